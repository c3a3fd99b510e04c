#!/usr/bin/env bash
# What a new user does on a brand-new Debian 12 or 13, run inside the fresh root that
# tools/release/check-fresh-machine.sh makes: the README's two commands, exactly as the README gives them.
#
#   tools/release/fresh-machine-steps.sh GAME-COMMAND TESTS-COMMAND
#   tools/release/fresh-machine-steps.sh --window GAME-COMMAND     (under an X server: the window check)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

check_name="fresh machine"
source tools/lib/root-check.sh

# With a display: the game's window appears and shows the first room's picture, pixel for pixel
# as near as JPEG decoders agree.
window_check() {
  local game_cmd="$1" id picture psnr
  tmp=$(mktemp -d) # global: the exit trap removes it
  bash -c "$game_cmd" >"$tmp/game.log" 2>&1 &
  game=$! # global: the exit trap ends it
  trap 'kill "$game" 2>/dev/null; rm -rf "$tmp"' EXIT
  for _ in $(seq 600); do
    id=$(xwininfo -name "$game_title" 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p') || true
    [[ -n $id ]] && break
    kill -0 "$game" 2>/dev/null || { cat "$tmp/game.log"; fail "the game ended before its window appeared"; }
    sleep 0.5
  done
  [[ -n $id ]] || { cat "$tmp/game.log"; fail "no window '$game_title' appeared within 5 minutes"; }
  # The first room's picture, from the book's facts tool, built beside the game the command built.
  cmake --build build-game --target qorvane-facts >"$tmp/facts-build.log" 2>&1 ||
    { cat "$tmp/facts-build.log"; fail "the facts tool did not build in build-game/"; }
  picture=$(build-game/tools/qorvane-facts first-picture) || true
  [[ -f $picture ]] || fail "the facts tool (build-game/tools/qorvane-facts) names no first picture"
  psnr=$(panel_shows "$id" "$picture")
  echo "window '$game_title' ($id) shows $picture: PSNR $psnr dB against the file"
}

if [[ ${1:-} == --window ]]; then
  window_check "$2"
  exit 0
fi

[[ $# -eq 2 ]] || fail "usage: tools/release/fresh-machine-steps.sh GAME-COMMAND TESTS-COMMAND"
game_cmd="$1"
tests_cmd="$2"
export DEBIAN_FRONTEND=noninteractive

step "$game_cmd, with no display"
status=0
bash -c "$game_cmd" >/tmp/game-no-display.log 2>&1 || status=$?
cat /tmp/game-no-display.log
last=$(tail -n 1 /tmp/game-no-display.log)
[[ $status -ne 0 ]] || fail "the game command succeeded without a display"
[[ $last == *"no X display"* ]] || fail "the game command did not end with its line about the missing display"
done_step "installed, built, and stopped at the missing display (exit $status)"

step "$game_cmd, under Xvfb"
with_window_tools tools/with-xvfb.sh bash tools/release/fresh-machine-steps.sh --window "$game_cmd"
done_step "the game's window appeared with the first room's picture"

step "$tests_cmd"
bash -c "$tests_cmd"
done_step "the whole suite passed"
