#!/usr/bin/env bash
# Makes the manual's picture of the game window with its parts named:
# docs/screenshots/window-parts.png, from the built game at section 2 under its own Xvfb.
# Needs xvfb-run, xdotool and ImageMagick (import, convert); builds the game if needed.
# Works from any directory.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/docs/screenshots/window-parts.png"

if [[ "${1:-}" != "--in-xvfb" ]]; then
  for tool in xvfb-run xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "make-manual-figure: '$tool' not found (apt-get install xvfb xauth xdotool imagemagick)" >&2
      exit 1
    fi
  done
  if [[ ! -f "$root/build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$root/build" >/dev/null
  fi
  cmake --build "$root/build" --target qorvane >/dev/null
  mkdir -p "$(dirname "$out")"
  # No window manager on this private display: the window sits undecorated near the corner.
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" --in-xvfb
fi

cd "$root" # the game reads data/media/img/ from its working directory
./build/qorvane >/dev/null &
game=$!
tmp="$(mktemp -d)"
trap 'kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; rm -rf "$tmp"' EXIT

win="$(timeout 20 xdotool search --sync --onlyvisible --name '^Qorvane, v1\.0$' | head -n 1)"
if [[ -z "$win" ]]; then
  echo "make-manual-figure: the game window did not appear" >&2
  exit 1
fi

# Presses choice button N (1 is the top one) of the column at window x 404..788, y 304 + 30(N-1).
choose() {
  xdotool mousemove --window "$win" 596 $((304 + 30 * ($1 - 1) + 14)) click 1
  sleep 0.3
}
choose 1 # section 1: Continue the adventure...
choose 1 # section 17: slit the tape along the top of the box
choose 4 # section 25: peel the silver foil away from the panel
xdotool mousemove 1020 764
sleep 0.5
import -window "$win" "$tmp/shot.png"

# Each part framed in its colour, with its name on a tag of the same colour.
draw=(-crop 800x600+0+0 +repage -font DejaVu-Sans-Bold -pointsize 16)
part() { # x0 y0 x1 y1 colour tag-x tag-y name
  draw+=(-fill none -stroke "$5" -strokewidth 4 -draw "rectangle $1,$2 $3,$4")
  draw+=(-stroke none -fill "$5" -draw "roundrectangle $6,$7 $(($6 + ${#8} * 10 + 16)),$(($7 + 26)) 6,6")
  draw+=(-fill white -annotate "+$(($6 + 8))+$(($7 + 19))" "$8")
}
part 3 3 398 597 '#c0392b' 120 286 '1 Story pane'
part 405 5 787 267 '#1f6fb2' 520 123 '2 Illustration'
part 405 303 787 452 '#1e8449' 500 466 '3 Choice buttons'
part 405 543 595 571 '#7d3c98' 408 507 '4 Web site'
part 597 543 787 571 '#b9770e' 612 507 '5 Instructions'
convert "$tmp/shot.png" "${draw[@]}" -alpha off -strip "$out"
echo "make-manual-figure: wrote docs/screenshots/window-parts.png ($(identify -format '%wx%h' "$out"))"
