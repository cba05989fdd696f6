#!/usr/bin/env bash
# Builds Verdano twice (plain, and with AddressSanitizer + UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for variant in build build-asan; do
  extra=()
  [ "$variant" = build-asan ] && extra=(-DVERDANO_SANITIZE=ON)
  cmake -S . -B "$variant" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${extra[@]}" >/dev/null
  cmake --build "$variant" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$variant" --output-on-failure -j "$jobs" </dev/null
done
