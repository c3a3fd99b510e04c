#!/usr/bin/env bash
# Runs a command against a private Xvfb server of its own, stopped again when the command ends.
#
#   tools/with-xvfb.sh COMMAND...
#
# The server picks a free display number itself (-displayfd) and reports it only once it accepts
# connections, so two runs side by side never race for one number and nothing starts too early.
# The screen holds the window at twice its size, for the scale tests.
# -noreset: by default the server resets whenever its last client leaves, and a test that connects
# during that reset is refused ("Can't open display").
set -euo pipefail

[[ $# -gt 0 ]] || { echo "usage: tools/with-xvfb.sh COMMAND..." >&2; exit 2; }
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools xvfb Xvfb

dir=$(mktemp -d)
server=""
stop() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp -noreset 3>"$dir/display" \
  2>"$dir/server.log" &
server=$!
for _ in $(seq 200); do
  [[ -s $dir/display ]] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
number=$(tr -dc 0-9 <"$dir/display")
if [[ -z $number ]]; then
  cat "$dir/server.log" >&2
  echo "with-xvfb: Xvfb did not start (its log is above)" >&2
  exit 1
fi
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
