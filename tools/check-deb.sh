#!/usr/bin/env bash
# Builds the Debian package for a release and checks it: lintian (no errors), appstreamcli
# validate --no-net and desktop-file-validate on what it installs, and then, in a brand-new
# minimal root of that release, apt-get install, the menu entry started under Xvfb, and apt-get
# remove --purge (tools/deb-root-check.sh). Needs root, for the fresh roots. Works from any
# directory.
#
#   tools/check-deb.sh [bookworm|trixie]    (default bookworm: Debian 12; trixie: Debian 13)
#
# The package is built on the release it is for, so that its dependencies are computed there: on
# this machine when it runs that release, else in a fresh root of it from `git archive HEAD`.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
started=$SECONDS

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Builds the package here, checks it, and prints its path.
build_and_lint() {
  local deb
  deb=$(tools/build-deb.sh) || exit 1
  echo "package: $deb ($(stat -c %s "$deb") bytes, built in $((SECONDS - started)) s)" >&2
  echo "==== lintian" >&2
  lintian --fail-on error --display-info "$deb" >&2 || {
    echo "check-deb: lintian found errors (above)" >&2
    exit 1
  }
  echo "==== appstreamcli validate --no-net, desktop-file-validate" >&2
  rm -rf "$tmp/tree"
  dpkg-deb -x "$deb" "$tmp/tree"
  metainfo=("$tmp"/tree/usr/share/metainfo/*.metainfo.xml)
  [[ -f ${metainfo[0]} ]] || { echo "check-deb: the package has no AppStream file" >&2; exit 1; }
  appstreamcli validate --no-net "${metainfo[@]}" >&2
  desktop-file-validate "$tmp/tree/usr/share/applications/qorvane.desktop" >&2
  echo "the menu entry is valid" >&2
  echo "$deb"
}

# Inside a fresh root of the release: build and check, and leave the package in out/.
if [[ ${1:-} == --build-here ]]; then
  deb=$(build_and_lint)
  mkdir -p out
  cp "$deb" out/
  exit 0
fi

release="${1:-bookworm}"
echo "==== the package for $release"
if [[ $release == "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" ]]; then
  deb=$(build_and_lint)
else
  mkdir -p "$tmp/build"
  chmod 755 "$tmp/build"
  git archive HEAD | tar -x -C "$tmp/build"
  tools/fresh-root.sh --release "$release" run "$tmp/build" bash tools/check-deb.sh --build-here
  debs=("$tmp"/build/out/qorvane_*.deb)
  [[ -f ${debs[0]} ]] || { echo "check-deb: the $release root made no package" >&2; exit 1; }
  deb="${debs[0]}"
  echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes), built on $release"
fi
dpkg-deb -f "$deb" Depends

# The first room's picture, as the room table names it.
picture=$(sed -n 's/^ *{ *1,.*"data\/media\/img\/\([^"]*\.jpg\)".*/\1/p' content/room_table.cpp | head -n 1)
[[ -n $picture ]] || { echo "check-deb: cannot tell the first room's picture from content/room_table.cpp" >&2; exit 1; }

mkdir -p "$tmp/src/tools"
cp "$deb" "$tmp/src/"
cp tools/deb-root-check.sh tools/root-check-lib.sh tools/with-xvfb.sh "$tmp/src/tools/"
tools/fresh-root.sh --release "$release" run "$tmp/src" \
  bash tools/deb-root-check.sh "$(basename "$deb")" "$picture"
echo "check-deb: the package for $release passed every check ($((SECONDS - started)) s)"
