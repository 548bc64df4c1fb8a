#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillmere
# need, and only those that are missing, so that a second run takes seconds.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libqt6test6 qt6-qpa-plugins libqt6svg6
  libzip-dev libpugixml-dev libsqlite3-dev libicu-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libreoffice-writer-nogui
  python3-docx
  poppler-utils imagemagick
  desktop-file-utils dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
