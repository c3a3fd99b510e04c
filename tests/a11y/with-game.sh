#!/usr/bin/env bash
# Runs a tree script beside the game, inside tests/a11y/session.sh:
#
#   tests/a11y/with-game.sh GAME SCRIPT [ARG...]
#
# The game is started in the background, the script (with the system's python3, where pyatspi
# is) plays or reads it through the accessibility tree, and then the game must still be running
# and must have written nothing on standard output or error.
set -uo pipefail
game=$1
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out=$(mktemp)
trap 'kill "$pid" 2>/dev/null; rm -f "$out"' EXIT
"$game" >"$out" 2>&1 &
pid=$!
/usr/bin/python3 "$here/$1" "${@:2}"
status=$?
if ! kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the game ended while the script ran" >&2
  status=1
fi
if [[ -s $out ]]; then
  echo "FAIL: the game wrote:" >&2
  cat "$out" >&2
  status=1
fi
exit "$status"
