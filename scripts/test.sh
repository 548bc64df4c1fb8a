#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/fuzz.sh
ctest --test-dir "${QM_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
