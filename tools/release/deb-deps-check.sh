#!/usr/bin/env bash
# What tools/release/build-deb.sh installs is enough to build the package: run inside a brand-new root of
# a release by tools/release/check-deb.sh. The root starts without build-essential, as a minimal Debian
# does; tools/install-deps.sh --package alone must then satisfy dpkg-checkbuilddeps.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export DEBIAN_FRONTEND=noninteractive
check_name=package-deps
source tools/lib/root-check.sh

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'; }

step "a root without build-essential, then tools/install-deps.sh --package"
! installed build-essential || fail "the new root already holds build-essential: it proves nothing"
tools/install-deps.sh --package || fail "tools/install-deps.sh --package failed"
dpkg-checkbuilddeps || fail "tools/install-deps.sh --package leaves build dependencies unmet (above)"
done_step "dpkg-checkbuilddeps is satisfied"
