#!/usr/bin/env bash
# The set-up scripts when things go wrong: unknown options, no sudo, apt-get failing, a broken build
# and a build folder that came along with a moved checkout. Each must end with one clear line and
# a non-zero exit. dpkg-query and apt-get are replaced by recording stand-ins on PATH.
set -uo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch=$(mktemp -d)
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT
failures=0
passed=0

# check NAME WANT-STATUS WANT-LAST-LINE-PATTERN OUTPUT-FILE STATUS
check() {
  local name="$1" want_status="$2" pattern="$3" out="$4" status="$5" last
  last=$(tail -n 1 "$out")
  if [[ $status -ne $want_status || ! $last =~ $pattern ]]; then
    echo "FAIL $name: exit $status (want $want_status), last line: $last"
    sed 's/^/    | /' "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name: $last"
    passed=$((passed + 1))
  fi
}

# Stand-ins: every package is missing, or every one installed; apt-get cannot reach the archive.
fake="$scratch/fake"
mkdir -p "$fake/missing" "$fake/installed"
printf '#!/bin/sh\nexit 1\n' >"$fake/missing/dpkg-query"
printf '#!/bin/sh\necho "install ok installed"\n' >"$fake/installed/dpkg-query"
cat >"$fake/missing/apt-get" <<'EOF'
#!/bin/sh
echo "W: Failed to fetch http://deb.example.invalid/debian/dists/bookworm/InRelease  Temporary failure resolving 'deb.example.invalid'"
echo "W: Some index files failed to download. They have been ignored, or old ones used instead."
exit 0
EOF
chmod +x "$fake"/*/*

# 1. An unknown option is refused, not ignored.
"$src/tools/install-deps.sh" --test >"$scratch/out" 2>&1
check "install-deps refuses an unknown option" 2 "unknown option '--test'" "$scratch/out" $?

# 2. Not root and no sudo: one line saying what to install as root.
nosudo="$scratch/nosudo"
mkdir -p "$nosudo"
for tool in bash env grep id; do ln -s "$(command -v "$tool")" "$nosudo/$tool"; done
ln -s "$fake/missing/dpkg-query" "$nosudo/dpkg-query"
# A copy of the script, since the checkout itself may not be readable by nobody.
install -m 755 "$src/tools/install-deps.sh" "$nosudo/install-deps.sh"
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  setpriv --reuid=nobody --regid=nogroup --clear-groups env PATH="$nosudo" \
    bash "$nosudo/install-deps.sh" >"$scratch/out" 2>&1
  check "install-deps without sudo" 1 "as root, run: apt-get install g\+\+ cmake" "$scratch/out" $?
  # The package's build needs build-essential by name: nothing brings it without recommends.
  setpriv --reuid=nobody --regid=nogroup --clear-groups env PATH="$nosudo" \
    bash "$nosudo/install-deps.sh" --package >"$scratch/out" 2>&1
  check "install-deps --package names build-essential" 1 "apt-get install .* build-essential " \
    "$scratch/out" $?
  # ... and every build dependency debian/control declares, or one of its alternatives
  # (debhelper-compat is debhelper's).
  named=" $(sed -n 's/.*apt-get install //p' "$scratch/out" | tr '|' ' ') "
  unmet=$(perl -0ne 'print "$1\n" if /^Build-Depends:(.*?)\n(?=\S)/ms' "$src/debian/control" |
    tr -d '\n' | tr ',' '\n' | sed -e 's/([^)]*)//g' -e 's/<[^>]*>//g' -e 's/debhelper-compat/debhelper/' |
    while read -r relation; do
      [[ -n ${relation// /} ]] || continue
      found=0
      for alternative in ${relation//|/ }; do
        [[ $named == *" $alternative "* ]] && found=1
      done
      [[ $found -eq 1 ]] || echo "$relation"
    done)
  if [[ -z $unmet ]]; then
    echo "it names every build dependency" >"$scratch/unmet"
  else
    cat "$scratch/out" >"$scratch/unmet"
    echo "build dependencies in debian/control that it does not name: $unmet" >>"$scratch/unmet"
  fi
  check "install-deps --package names every build dependency" 0 "^it names every" "$scratch/unmet" 0
fi

# 3. apt-get cannot reach the archive: its words are shown, then one line each from the scripts.
PATH="$fake/missing:$PATH" "$src/tools/run-game.sh" >"$scratch/out" 2>&1
status=$?
grep -q "Temporary failure resolving" "$scratch/out" || echo "apt-get's own words are missing" >>"$scratch/out"
grep -q "could not read Debian's package lists" "$scratch/out" || echo "install-deps said nothing" >>"$scratch/out"
check "run-game with apt-get failing" 1 "^run-game: the packages the game needs are not installed" \
  "$scratch/out" "$status"

# 4. A copy of the checkout whose build-game/ names the folder it was copied from, and whose
# CMakeLists.txt is broken: the stale cache is noticed, and CMake's own error is shown.
copy="$scratch/moved checkout"
mkdir -p "$copy"
tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf -
mkdir -p "$copy/build-game"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$src" >"$copy/build-game/CMakeCache.txt"
echo 'this_is_not_cmake(' >>"$copy/CMakeLists.txt"
PATH="$fake/installed:$PATH" "$copy/tools/run-game.sh" >"$scratch/out" 2>&1
status=$?
grep -q "configuring it afresh" "$scratch/out" || echo "the moved build folder went unnoticed" >>"$scratch/out"
grep -q "CMakeCache.txt directory" "$scratch/out" && echo "CMake met the stale cache" >>"$scratch/out"
grep -q "Parse error" "$scratch/out" || echo "CMake's own error is missing" >>"$scratch/out"
check "run-game with a moved build folder and a broken build" 1 \
  "configuring the 'game' build failed \(CMake's output is above\)$" "$scratch/out" "$status"

# 5. A machine whose apt sources name no Debian archive: the fresh root is not made from an
# archive of the script's own choosing; it says so in one line. (As root, in a mount namespace of
# its own where /etc/apt is an empty stand-in; a stand-in debootstrap records any start.)
if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
  stand="$scratch/no-sources"
  mkdir -p "$stand/bin" "$stand/apt/sources.list.d"
  printf '#!/bin/sh
echo "debootstrap $*" >>"%s/started"
exit 1
' "$stand" >"$stand/bin/debootstrap"
  chmod +x "$stand/bin/debootstrap"
  # shellcheck disable=SC2016
  unshare -m bash -c 'mount --bind "$1/apt" /etc/apt &&
    PATH="$1/bin:$PATH" QORVANE_ROOT_CACHE="$1/cache" "$2/tools/release/fresh-root.sh" base' \
    sh "$stand" "$src" >"$scratch/out" 2>&1
  status=$?
  [[ -e $stand/started ]] && echo "debootstrap was started: $(cat "$stand/started")" >>"$scratch/out"
  check "fresh-root with no archive in the apt sources" 1 \
    "^fresh-root: this machine's apt sources .* name no Debian archive for [a-z]+: add one, or name one in QORVANE_ROOT_ARCHIVE$" \
    "$scratch/out" "$status"
fi

echo "scripts: $passed passed, $failures failed"
[[ $failures -eq 0 ]]
