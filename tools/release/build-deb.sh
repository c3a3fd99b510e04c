#!/usr/bin/env bash
# Builds the Debian source and binary packages with dpkg-buildpackage from the committed tree
# (`git archive HEAD`; outside a Git checkout, the tree as it stands), into build-deb/: the
# upstream tarball, the source package and the binary packages. Prints the binary package's
# path. Installs what is missing first, unless QORVANE_NO_INSTALL=1 (a root that must hold only
# the build dependencies). Works from any directory.
#
#   tools/release/build-deb.sh [OUT-DIR]    (default build-deb/)
#
# JOBS sets the build's parallelism; DEB_BUILD_OPTIONS (nocheck, noopt, nostrip) is honoured.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
out="$(realpath -m "${1:-$top/build-deb}")"
if [[ ${QORVANE_NO_INSTALL:-0} != 1 ]]; then
  "$top/tools/install-deps.sh" --package >&2 # stdout carries only the package's path
fi
# Whatever debian/control asks for that is still missing is named here, before anything builds.
(cd "$top" && dpkg-checkbuilddeps) >&2

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
upstream=${version%-*}
arch=$(dpkg --print-architecture)
rm -rf "$out"
mkdir -p "$out"
src="$out/qorvane-$upstream"
# The upstream tarball is the tree without debian/; dpkg-source adds debian/ as its own tarball.
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$top" archive --prefix="qorvane-$upstream/" HEAD | tar -x -C "$out"
else
  mkdir "$src"
  tar -C "$top" --exclude='./build*' --exclude=./out --exclude=./.git -c . | tar -x -C "$src"
fi
epoch=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Timestamp)
tar -C "$out" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
  --exclude="qorvane-$upstream/debian" -c "qorvane-$upstream" | xz -6 -c >"$out/qorvane_$upstream.orig.tar.xz"
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${JOBS:-$(nproc)}"
(cd "$src" && dpkg-buildpackage -us -uc) >&2
deb="$out/qorvane_${version}_$arch.deb"
[[ -f $deb ]] || {
  echo "build-deb: dpkg-buildpackage made no $deb" >&2
  exit 1
}
echo "$deb"
