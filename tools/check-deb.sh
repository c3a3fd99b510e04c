#!/usr/bin/env bash
# Builds the Debian package and checks it: lintian (no errors), appstreamcli validate --no-net and
# desktop-file-validate on what it installs, and then, in a brand-new minimal Debian 12 root,
# apt-get install, the menu entry started under Xvfb, and apt-get remove --purge
# (tools/deb-root-check.sh). Needs root, for the fresh root. Works from any directory.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
started=$SECONDS

deb=$(tools/build-deb.sh)
echo "package: $deb ($(stat -c %s "$deb") bytes, built in $((SECONDS - started)) s)"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "==== lintian"
lintian --fail-on error --display-info "$deb" || {
  echo "check-deb: lintian found errors (above)" >&2
  exit 1
}

echo "==== appstreamcli validate --no-net, desktop-file-validate"
dpkg-deb -x "$deb" "$tmp/tree"
metainfo=("$tmp"/tree/usr/share/metainfo/*.metainfo.xml)
[[ -f ${metainfo[0]} ]] || { echo "check-deb: the package has no AppStream file" >&2; exit 1; }
appstreamcli validate --no-net "${metainfo[@]}"
desktop-file-validate "$tmp/tree/usr/share/applications/qorvane.desktop"
echo "the menu entry is valid"

# The first room's picture, as the room table names it.
picture=$(sed -n 's/^ *{ *1,.*"data\/media\/img\/\([^"]*\.jpg\)".*/\1/p' content/room_table.cpp | head -n 1)
[[ -n $picture ]] || { echo "check-deb: cannot tell the first room's picture from content/room_table.cpp" >&2; exit 1; }

mkdir -p "$tmp/src/tools"
cp "$deb" "$tmp/src/"
cp tools/deb-root-check.sh tools/root-check-lib.sh tools/with-xvfb.sh "$tmp/src/tools/"
tools/fresh-root.sh run "$tmp/src" bash tools/deb-root-check.sh "$(basename "$deb")" "$picture"
echo "check-deb: the package passed every check ($((SECONDS - started)) s)"
