#!/usr/bin/env bash
# The upstream tarball as tools/release/build-deb.sh makes it (the committed tree without debian/), with
# this checkout's uncommitted changes: it configures, builds the game and installs into a
# scratch prefix, the copyright file and the change log among the rest.
set -uo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake="${1:-cmake}"
if ! git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  echo "skip: $src is not a git checkout, so there is no tree to archive"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL $1"
  [[ -f $scratch/log ]] && sed 's/^/    | /' "$scratch/log"
  exit 1
}

# The working tree's tracked files as a commit of their own (HEAD when nothing has changed).
tree=$(git -C "$src" stash create 2>/dev/null)
git -C "$src" archive --prefix=qorvane/ "${tree:-HEAD}" | tar -x -C "$scratch" || fail "git archive"
rm -rf "$scratch/qorvane/debian"
"$cmake" -S "$scratch/qorvane" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
  -DQORVANE_TESTS=OFF -DQORVANE_BENCH=OFF >"$scratch/log" 2>&1 || fail "configuring the tree"
"$cmake" --build "$scratch/build" -j2 --target qorvane >"$scratch/log" 2>&1 || fail "building the game"
"$cmake" --install "$scratch/build" --prefix "$scratch/prefix" >"$scratch/log" 2>&1 ||
  fail "cmake --install of a tree without debian/"
doc="$scratch/prefix/share/doc/qorvane"
cmp -s "$doc/copyright" "$src/LICENSE" || fail "share/doc/qorvane/copyright is not LICENSE"
gzip -dc "$doc/changelog.gz" | cmp -s - "$src/CHANGELOG" || fail "changelog.gz is not CHANGELOG"
[[ -x $scratch/prefix/libexec/qorvane/qorvane ]] || fail "the game was not installed"
echo "ok   installed from a tree without debian/"
