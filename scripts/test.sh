#!/usr/bin/env bash
# Builds Verdano twice (plain, and with AddressSanitizer + UBSan) and runs every test,
# then builds the fuzz targets with clang and gives each a short deterministic run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for variant in build build-asan; do
  extra=(-DVERDANO_BENCH=ON)  # the benchmarks are built, so that they keep compiling
  [ "$variant" = build-asan ] && extra=(-DVERDANO_SANITIZE=ON)
  cmake -S . -B "$variant" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${extra[@]}" >/dev/null
  cmake --build "$variant" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$variant" --output-on-failure -j "$jobs" </dev/null
done

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVERDANO_FUZZ=ON -DVERDANO_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
for fuzzer in build-fuzz/fuzz/*_fuzz; do
  echo "fuzz smoke: $(basename "$fuzzer")"
  "$fuzzer" -runs=20000 -seed=1 -max_len=4096 >/dev/null 2>&1 ||
    { echo "fuzz target failed: $fuzzer" >&2; "$fuzzer" -runs=20000 -seed=1 -max_len=4096; exit 1; }
done
echo "all tests passed"
