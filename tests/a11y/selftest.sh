#!/usr/bin/env bash
# Checks the accessibility harness on the GTK stand-in: the scripts pass on a good book, the route
# script fails on a book that announces no move, and Orca's log is read as it was written.
#   tests/a11y/selftest.sh      (about 40 s, one Orca session)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
passed=0 failed=0
check() { # expected status, name, command...
  local want=$1 name=$2
  shift 2
  "$@" >"$log_dir/$name.out" 2>&1
  local got=$?
  if { [[ $want == 0 ]] && [[ $got == 0 ]]; } || { [[ $want != 0 ]] && [[ $got != 0 && $got != 125 ]]; }; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $name (status $got):"
    sed 's/^/  /' "$log_dir/$name.out" | grep -v dbus-daemon | tail -8
  fi
}
log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT
check 0 orca_log /usr/bin/python3 "$here/orca_log_test.py"
for script in first_screen click route; do
  check 0 "$script" "$here/session.sh" -- "$here/standin.py" --then "$here/$script.py"
done
check 1 route_unannounced "$here/session.sh" -- "$here/standin.py" --mute --then "$here/route.py"
check 0 route_spoken "$here/session.sh" --orca "$log_dir/orca.log" -- "$here/standin.py" --then "$here/route.py"
echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
