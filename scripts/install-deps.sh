#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# Uses sudo only when not run as root.
set -euo pipefail
# libhpdf-dev and fonts-dejavu-core: PDF files; poppler-utils reads them back in the
# tests. dpkg-dev (dpkg-shlibdeps) and file: the Debian package; lintian checks it.
packages=(build-essential cmake ninja-build pkg-config libncurses-dev libvterm-dev
          libyaml-cpp-dev libgtest-dev libgmock-dev libbenchmark-dev clang
          libhpdf-dev fonts-dejavu-core poppler-utils dpkg-dev file lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
