# Shared by the checks that run inside a fresh root (fresh-machine-steps.sh, deb-root-check.sh):
# step headings, failing with one line, and whether the game's window shows a picture.
# Set `check_name` before sourcing. The game's title and panel come from game-facts.sh.

source "$(dirname "${BASH_SOURCE[0]}")/game-facts.sh"

step_started=$SECONDS
step() {
  echo
  echo "==== $check_name: $*"
  step_started=$SECONDS
}
done_step() { echo "==== ($((SECONDS - step_started)) s) $*"; }
fail() {
  echo "$check_name: $*" >&2
  exit 1
}

# Runs a command with the few packages only the window checks need, and removes them again, so
# that nothing later can lean on them.
with_window_tools() {
  local tools=(xvfb x11-utils x11-apps netpbm)
  apt-get install -y -qq --no-install-recommends "${tools[@]}" >/dev/null
  "$@"
  apt-get purge -y -qq --autoremove "${tools[@]}" >/dev/null
}

# Fails unless window ID shows PICTURE in its picture panel (at scale 1, game-facts.sh), as near
# as two JPEG decoders and scalers agree (PSNR of 30 dB or more; the plates are drawn at twice the
# panel's size and shrunk for it); the picture may take a moment after the window maps.
# Prints the PSNR.
panel_shows() {
  local id="$1" picture="$2" dir psnr=""
  dir=$(mktemp -d)
  jpegtopnm "$picture" 2>/dev/null | pamscale -width "$panel_w" -height "$panel_h" >"$dir/expected.ppm" 2>/dev/null
  for _ in $(seq 20); do
    xwd -id "$id" -silent | xwdtopnm 2>/dev/null |
      pamcut -left "$panel_x" -top "$panel_y" -width "$panel_w" -height "$panel_h" >"$dir/shown.ppm" 2>/dev/null || true
    psnr=$(pnmpsnr -machine "$dir/shown.ppm" "$dir/expected.ppm" 2>/dev/null |
      awk '{ print ($1 ~ /inf/ ? 99 : int($1)) }') || true
    [[ -n $psnr && $psnr -ge 30 ]] && break
    sleep 0.5
  done
  rm -rf "$dir"
  [[ -n $psnr && $psnr -ge 30 ]] || fail "the picture panel does not show $picture (PSNR ${psnr:-none} dB)"
  echo "$psnr"
}
