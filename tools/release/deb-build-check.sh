#!/usr/bin/env bash
# The Debian source package in a brand-new root of a release, run inside it by tools/release/check-deb.sh:
# built from a root that holds only build-essential and its declared build dependencies, built a
# second time under other conditions to show the binary package comes out byte for byte the same,
# then lintian (source and binary, pedantic), the AppStream file and menu entry, and autopkgtest
# with its own runner. What it makes goes to out/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export DEBIAN_FRONTEND=noninteractive
check_name=package
source tools/lib/root-check.sh
top=$PWD
mkdir -p out

# A failed build's log: CMake's and the compiler's errors first (debhelper prints CMake's whole
# cache after them), then its end.
show_failure() {
  grep -E -B2 -A12 'CMake Error|error:|Error [0-9]|FAILED|\(Failed\)' "$1" | head -n 120 || true
  echo "..."
  tail -n 30 "$1"
}

step "build-essential and debian/control's build dependencies, nothing else"
apt-get update -qq
apt-get install -y -qq --no-install-recommends build-essential dpkg-dev >/dev/null
apt-get build-dep -y -qq --no-install-recommends ./ >/dev/null
dpkg-checkbuilddeps
done_step "$(dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed') packages in the root"

step "first build: dpkg-buildpackage, with the tests that need no display"
first=/build/qorvane
mkdir -p "$first"
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 JOBS=2 QORVANE_NO_INSTALL=1 tools/release/build-deb.sh "$first") \
  >out/build1.log 2>&1 || { show_failure out/build1.log; fail "the first build failed"; }
grep -E '^[0-9]+% tests passed' out/build1.log || fail "the build ran no tests"
done_step "$(cd "$first" && ls ./*.dsc ./*.deb | tr '\n' ' ')"

# What reprotest varies: the build folder, the user, the time zone, the locale, the umask, the
# number of jobs, the host name, and here also the tests (nocheck), which must not change the
# package. The date is the changelog's, through SOURCE_DATE_EPOCH, in both.
step "second build: another folder, user, time zone, locale, umask, host name, one job, nocheck"
id builder >/dev/null 2>&1 || useradd -m builder
second=/tmp/another/much/longer/build/folder
mkdir -p "$second" /home/builder/src
cp -a "$top/." /home/builder/src/
rm -rf /home/builder/src/out
chown -R builder: "$second" /home/builder/src /tmp/another
unshare --uts sh -c 'hostname reproducible-check && exec runuser -u builder -- env \
  TZ=XYZ-14:30 LC_ALL=C LANG=C DEB_BUILD_OPTIONS=nocheck JOBS=1 QORVANE_NO_INSTALL=1 \
  sh -c "umask 002 && /home/builder/src/tools/release/build-deb.sh $1"' sh "$second" \
  >out/build2.log 2>&1 || { show_failure out/build2.log; fail "the second build failed"; }
a=$(sha256sum "$first"/qorvane_*_*.deb | grep -v dbgsym | cut -d' ' -f1)
b=$(sha256sum "$second"/qorvane_*_*.deb | grep -v dbgsym | cut -d' ' -f1)
echo "first:  $a"
echo "second: $b"
if [[ $a != "$b" ]]; then
  diff <(dpkg-deb -c "$first"/qorvane_*_amd64.deb | awk '{print $1, $2, $3, $6}') \
    <(dpkg-deb -c "$second"/qorvane_*_amd64.deb | awk '{print $1, $2, $3, $6}') || true
  fail "the two builds differ"
fi
done_step "the binary package is byte for byte the same: sha256 $a"

step "lintian --pedantic on the source and binary packages"
apt-get install -y -qq --no-install-recommends lintian appstream desktop-file-utils >/dev/null
lintian --pedantic --display-info --display-experimental --fail-on error,warning \
  "$first"/qorvane_*.changes 2>&1 | tee out/lintian.txt
echo "tags: $(grep -c . out/lintian.txt || true) (none an error or a warning)"
rm -rf /tmp/tree
dpkg-deb -x "$first"/qorvane_*_amd64.deb /tmp/tree
appstreamcli validate --no-net /tmp/tree/usr/share/metainfo/*.metainfo.xml
desktop-file-validate /tmp/tree/usr/share/applications/qorvane.desktop
done_step "lintian, the AppStream file and the menu entry pass"

step "autopkgtest, its own runner with the null server"
apt-get install -y -qq --no-install-recommends autopkgtest >/dev/null
autopkgtest --output-dir /tmp/autopkgtest "$first"/qorvane_*_amd64.deb "$first"/qorvane-*/ -- null \
  >out/autopkgtest.log 2>&1 || { tail -n 80 out/autopkgtest.log; fail "autopkgtest failed"; }
grep -E '^(suite|smoke) +(PASS|FAIL|SKIP)' out/autopkgtest.log || true
done_step "autopkgtest passed"

cp "$first"/qorvane_* out/
