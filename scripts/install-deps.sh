#!/usr/bin/env bash
# Installs from Debian's archive whatever the build and the tests need and is missing.
set -euo pipefail
packages=(cmake ninja-build g++ make googletest libgtest-dev libbenchmark-dev
          g++-mingw-w64-x86-64-posix wine wine64 xvfb x11-utils imagemagick clang
          libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
