#!/usr/bin/env bash
# Builds Verdano with warnings as errors and runs the tests:
#  - build:         GCC, Debug, every test (the benchmarks are built, so that they keep
#                   compiling);
#  - build-asan:    clang, Debug with AddressSanitizer + UBSan, every test: the whole tree
#                   compiled once with the second compiler;
#  - build-release: the build type scripts/demo.sh builds, what it installs and the
#                   end-to-end tests against it and its installation; its Debian
#                   package, checked by lintian, and the installation tests again
#                   against the package's unpacked tree;
#  - build-fuzz:    clang, the fuzz targets, each given a short deterministic run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
common=(-G Ninja -DVERDANO_WARNINGS_AS_ERRORS=ON)
# The build type of the README's run command.
demo_type=$(sed -n 's/.*-DCMAKE_BUILD_TYPE=\([A-Za-z]*\).*/\1/p' scripts/demo.sh)

cmake -S . -B build "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DVERDANO_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" </dev/null

CC=clang CXX=clang++ cmake -S . -B build-asan "${common[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DVERDANO_SANITIZE=ON -DVERDANO_BENCH=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" </dev/null

cmake -S . -B build-release "${common[@]}" -DCMAKE_BUILD_TYPE="$demo_type" >/dev/null
# What the run command builds and installs, and the end-to-end tests; the unit tests
# already ran above.
cmake --build build-release -j "$jobs" --target menu/all interview/all document/all \
  library/all man/all packaging/all tests/e2e/all
ctest --test-dir build-release --output-on-failure -j "$jobs" -L e2e </dev/null
# The package holds what that build installs, so it cannot drift from the install.
rm -f build-release/verdano_*.deb
(cd build-release && cpack -G DEB >/dev/null)
deb=$(echo build-release/verdano_*_*.deb)
lintian --fail-on error "$deb"
rm -rf build-release/unpacked && dpkg-deb -x "$deb" build-release/unpacked
VERDANO_E2E_PREFIX="$PWD/build-release/unpacked/usr" \
  ctest --test-dir build-release --output-on-failure -R '^InstallTest\.' </dev/null

CC=clang CXX=clang++ cmake -S . -B build-fuzz "${common[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVERDANO_FUZZ=ON -DVERDANO_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz/seeds.sh build-fuzz build-fuzz/seeds
for fuzzer in build-fuzz/fuzz/*_fuzz; do
  echo "fuzz smoke: $(basename "$fuzzer")"
  smoke=("$fuzzer" -runs=20000 -seed=1 -max_len=4096 "build-fuzz/seeds/$(basename "$fuzzer")")
  "${smoke[@]}" >/dev/null 2>&1 || { echo "fuzz target failed: $fuzzer" >&2; "${smoke[@]}"; exit 1; }
done
echo "all tests passed"
