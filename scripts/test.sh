#!/usr/bin/env bash
# Builds Verdano with warnings as errors and runs the tests:
#  - build:         Debug, every test (the benchmarks are built, so that they keep compiling);
#  - build-asan:    Debug with AddressSanitizer + UBSan, every test;
#  - build-release: the build type scripts/demo.sh builds, the end-to-end tests against it
#                   and its installation;
#  - build-fuzz:    the whole tree with clang, and each fuzz target given a short
#                   deterministic run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
common=(-G Ninja -DVERDANO_WARNINGS_AS_ERRORS=ON)
# The build type of the README's run command.
demo_type=$(sed -n 's/.*-DCMAKE_BUILD_TYPE=\([A-Za-z]*\).*/\1/p' scripts/demo.sh)

for variant in build build-asan; do
  extra=(-DVERDANO_BENCH=ON)
  [ "$variant" = build-asan ] && extra=(-DVERDANO_SANITIZE=ON)
  cmake -S . -B "$variant" "${common[@]}" -DCMAKE_BUILD_TYPE=Debug "${extra[@]}" >/dev/null
  cmake --build "$variant" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$variant" --output-on-failure -j "$jobs" </dev/null
done

cmake -S . -B build-release "${common[@]}" -DCMAKE_BUILD_TYPE="$demo_type" >/dev/null
# What the run command builds and installs, and the end-to-end tests; the unit tests
# already ran above.
cmake --build build-release -j "$jobs" --target menu/all interview/all document/all \
  library/all tests/e2e/all
ctest --test-dir build-release --output-on-failure -j "$jobs" -L e2e </dev/null

# Tests and benchmarks are compiled too, so that the whole tree keeps building with clang.
CC=clang CXX=clang++ cmake -S . -B build-fuzz "${common[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVERDANO_FUZZ=ON -DVERDANO_BENCH=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
for fuzzer in build-fuzz/fuzz/*_fuzz; do
  echo "fuzz smoke: $(basename "$fuzzer")"
  "$fuzzer" -runs=20000 -seed=1 -max_len=4096 >/dev/null 2>&1 ||
    { echo "fuzz target failed: $fuzzer" >&2; "$fuzzer" -runs=20000 -seed=1 -max_len=4096; exit 1; }
done
echo "all tests passed"
