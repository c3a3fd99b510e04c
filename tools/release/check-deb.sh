#!/usr/bin/env bash
# The Debian package for a release, end to end, in brand-new minimal roots of that release: what
# tools/install-deps.sh --package installs satisfies the build dependencies, in a root that starts
# without build-essential (tools/release/deb-deps-check.sh); the source package built from a root
# with only its build dependencies, twice, to show the binary package is reproducible; lintian on
# both, pedantic; the AppStream file and menu entry; autopkgtest (tools/release/deb-build-check.sh).
# Then, in another new root, apt-get install, the menu entry started under Xvfb, and apt-get
# remove --purge (tools/release/deb-root-check.sh). Needs root, for the fresh roots. Works from any
# directory.
#
#   tools/release/check-deb.sh [bookworm|trixie] [--no-deps-check]
#       (default bookworm: Debian 12; trixie: Debian 13). --no-deps-check leaves out the root that
#       starts without build-essential. CI leaves it out: its test suite checks that the names
#       install-deps.sh --package installs cover debian/control's build dependencies.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
cd "$top"
started=$SECONDS

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

release="${1:-bookworm}"
deps_check=1
[[ ${2:-} == --no-deps-check ]] && deps_check=0
echo "==== the package for $release, built from the committed tree (git archive HEAD)"
mkdir -p "$tmp/build"
chmod 755 "$tmp/build"
git archive HEAD | tar -x -C "$tmp/build"
# First what tools/release/build-deb.sh installs, in a root that starts without build-essential.
if [[ $deps_check -eq 1 ]]; then
  tools/release/fresh-root.sh --release "$release" run "$tmp/build" bash tools/release/deb-deps-check.sh
fi
tools/release/fresh-root.sh --release "$release" run "$tmp/build" bash tools/release/deb-build-check.sh
debs=("$tmp"/build/out/qorvane_*_amd64.deb)
[[ -f ${debs[0]} ]] || { echo "check-deb: the $release root made no package" >&2; exit 1; }
deb="${debs[0]}"
mkdir -p build-deb/"$release"
cp "$tmp"/build/out/* build-deb/"$release"/
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes), built on $release in $((SECONDS - started)) s; kept in build-deb/$release"
dpkg-deb -f "$deb" Depends

# The first room's picture, as the book's facts tool gives it. Checks of both releases may run at
# once: they take turns at this build folder.
tools/install-deps.sh
mkdir -p build-game
(
  flock 9
  build_preset game qorvane-facts
) 9>build-game/.lock
picture=$(basename "$(build-game/tools/qorvane-facts first-picture)")

mkdir -p "$tmp/src/tools/lib" "$tmp/src/tools/release"
cp "$deb" "$tmp/src/"
cp tools/with-xvfb.sh "$tmp/src/tools/"
cp tools/release/deb-root-check.sh "$tmp/src/tools/release/"
cp tools/lib/root-check.sh tools/lib/game-facts.sh tools/lib/common.sh "$tmp/src/tools/lib/"
tools/release/fresh-root.sh --release "$release" run "$tmp/src" \
  bash tools/release/deb-root-check.sh "$(basename "$deb")" "$picture"
echo "check-deb: the package for $release passed every check ($((SECONDS - started)) s)"
