#!/usr/bin/env bash
# Builds the Debian package, build-deb/deb/qorvane_<version>_<arch>.deb, and prints its path.
# Installs what is missing first. Works from any directory. JOBS sets the build's parallelism.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build-deb"
"$top/tools/install-deps.sh" --package >&2 # stdout carries only the package's path
# shellcheck source=tools/script-lib.sh
source "$top/tools/script-lib.sh"
forget_foreign_cache "$build"

# Debian's own compiler and linker flags, with every hardening option; CMake does not read
# CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

# A game's launcher goes in /usr/games, which the menu entry then names in full.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQORVANE_TESTS=OFF \
  -DQORVANE_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DQORVANE_DESKTOP_FULL_PATH=ON >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" >&2
rm -rf "$build/deb"
(cd "$build" && cpack -G DEB >&2)
debs=("$build"/deb/qorvane_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || {
  echo "build-deb: cpack made no package in $build/deb" >&2
  exit 1
}
echo "${debs[0]}"
