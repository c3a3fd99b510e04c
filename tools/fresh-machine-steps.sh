#!/usr/bin/env bash
# What a new user does on a brand-new Debian 12, run inside the fresh root that
# tools/check-fresh-machine.sh makes: the README's two commands, exactly as the README gives them.
#
#   tools/fresh-machine-steps.sh GAME-COMMAND TESTS-COMMAND
#   tools/fresh-machine-steps.sh --window GAME-COMMAND     (under an X server: the window check)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

step_started=$SECONDS
step() {
  echo
  echo "==== fresh machine: $*"
  step_started=$SECONDS
}
done_step() { echo "==== ($((SECONDS - step_started)) s) $*"; }
fail() {
  echo "fresh machine: $*" >&2
  exit 1
}

# With a display: the game's window appears and shows the first room's picture, pixel for pixel
# as near as JPEG decoders agree.
window_check() {
  local game_cmd="$1" id picture psnr
  tmp=$(mktemp -d) # global: the exit trap removes it
  bash -c "$game_cmd" >"$tmp/game.log" 2>&1 &
  game=$! # global: the exit trap ends it
  trap 'kill "$game" 2>/dev/null; rm -rf "$tmp"' EXIT
  for _ in $(seq 600); do
    id=$(xwininfo -name 'Qorvane, v1.0' 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p') || true
    [[ -n $id ]] && break
    kill -0 "$game" 2>/dev/null || { cat "$tmp/game.log"; fail "the game ended before its window appeared"; }
    sleep 0.5
  done
  [[ -n $id ]] || { cat "$tmp/game.log"; fail "no window 'Qorvane, v1.0' appeared within 5 minutes"; }
  picture=$(sed -n 's/^ *{ *1,.*"\(data\/media\/img\/[^"]*\.jpg\)".*/\1/p' content/room_table.cpp | head -n 1)
  [[ -f $picture ]] || fail "cannot tell the first room's picture from content/room_table.cpp"
  jpegtopnm "$picture" >"$tmp/expected.ppm" 2>/dev/null
  # The picture may take a moment after the window is mapped.
  for _ in $(seq 20); do
    xwd -id "$id" -silent | xwdtopnm 2>/dev/null |
      pamcut -left 404 -top 4 -width 384 -height 264 >"$tmp/shown.ppm" 2>/dev/null || true
    psnr=$(pnmpsnr -machine "$tmp/shown.ppm" "$tmp/expected.ppm" 2>/dev/null | awk '{ print ($1 ~ /inf/ ? 99 : int($1)) }') || true
    [[ -n $psnr && $psnr -ge 30 ]] && break
    sleep 0.5
  done
  [[ -n $psnr && $psnr -ge 30 ]] || fail "the picture panel does not show $picture (PSNR ${psnr:-none} dB)"
  echo "window 'Qorvane, v1.0' ($id) shows $picture: PSNR $psnr dB against the file"
}

if [[ ${1:-} == --window ]]; then
  window_check "$2"
  exit 0
fi

[[ $# -eq 2 ]] || fail "usage: tools/fresh-machine-steps.sh GAME-COMMAND TESTS-COMMAND"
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
# Only this check needs these; they go again after it, so that the test command below has to
# install what it needs itself.
check_packages=(xvfb x11-utils x11-apps netpbm)
apt-get install -y -qq --no-install-recommends "${check_packages[@]}" >/dev/null
tools/with-xvfb.sh bash tools/fresh-machine-steps.sh --window "$game_cmd"
apt-get purge -y -qq --autoremove "${check_packages[@]}" >/dev/null
done_step "the game's window appeared with the first room's picture"

step "$tests_cmd"
bash -c "$tests_cmd"
done_step "the whole suite passed"
