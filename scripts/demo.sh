#!/usr/bin/env bash
# Builds and installs Verdano under ./demo, prepares a demo office directory with the
# sample library, and starts the main program there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
cmake --install build --prefix "$PWD/demo/install" >/dev/null
office="$PWD/demo/office"
mkdir -p "$office"
# The sample library's files, without replacing any the office already has.
for file in "$PWD"/demo/install/share/verdano/sample/*; do
  [ -e "$office/$(basename "$file")" ] || cp "$file" "$office/"
done
cd "$office"
exec "$OLDPWD/demo/install/bin/verdano"
