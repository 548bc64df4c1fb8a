#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in ./build-fuzz and runs each for a
# bounded time (QM_FUZZ_SECONDS, default 30) on its seed corpus under fuzz/corpus/<name>/,
# with the dictionary fuzz/<name>_fuzzer.dict where there is one.
# A crash stops the script with the fuzzer's report and the crashing input.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QM_FUZZ_SECONDS:-30}
build=build-fuzz
if ! ls fuzz/*_fuzzer.cpp >/dev/null 2>&1; then
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_BUILD_FUZZERS=ON >/dev/null
targets=()
for source in fuzz/*_fuzzer.cpp; do targets+=(--target "$(basename "$source" .cpp)"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
for source in fuzz/*_fuzzer.cpp; do
  name=$(basename "$source" .cpp)
  work=$(mktemp -d)
  seeds="fuzz/corpus/${name%_fuzzer}"
  [[ -d "$seeds" ]] || seeds=""
  # Elements nested 200,000 deep take 1.4 MB of XML: the .docx target may grow that far.
  max_len=65536
  [[ $name == docx_open_fuzzer ]] && max_len=2097152
  dict="fuzz/$name.dict"
  [[ -f "$dict" ]] || dict=""
  echo "fuzzing $name for ${seconds}s"
  (cd "$work" && "$OLDPWD/$build/bin/$name" -max_total_time="$seconds" -rss_limit_mb=2048 \
     -max_len="$max_len" ${dict:+-dict="$OLDPWD/$dict"} -print_final_stats=0 "$work" \
     ${seeds:+"$OLDPWD/$seeds"} 2>"$work/log") || {
    tail -40 "$work/log"; exit 1; }
  tail -1 "$work/log"
  rm -rf "$work"
done
