#!/usr/bin/env bash
# Builds and installs Verdano under ./demo, sets up the demo office with
# verdano-install the first time, and starts the main program there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# A folder of its own: build is the developers' Debug tree (scripts/test.sh).
# The programs, the tool and the library only: the tests are scripts/test.sh's.
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDANO_TESTS=OFF >/dev/null
cmake --build build-demo -j "$(nproc)"
prefix="$PWD/demo/install"
cmake --install build-demo --prefix "$prefix" >/dev/null
office="$PWD/demo/office"
# An office set up before keeps its documents and saved print options.
[ -e "$office/VERDANO.CFG" ] || "$prefix/bin/verdano-install" "$office"
cd "$office"
exec "$prefix/bin/verdano"
