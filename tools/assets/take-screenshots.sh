#!/usr/bin/env bash
# Takes the README's screenshots: the first screen and section 2, from the built game under Xvfb.
#
#   docs/screenshots/first-screen.png   section 1 as the game opens
#   docs/screenshots/later-room.png     section 2 (Continue, slit the tape, peel the foil)
#   docs/screenshots/window-parts.png   the same screen with the window's parts framed and named,
#                                       for the manual
#
# Needs Xvfb, xdotool and ImageMagick's import and convert; builds the game (build-game/) if needed.
# Works from any directory.
#
#   tools/assets/take-screenshots.sh [--out DIR] [--build DIR]
#
# --out writes the three pictures to DIR instead of docs/screenshots/; --build takes the game and
# qorvane-facts from that build folder, already built, instead of building build-game/ (the
# screenshot test compares a fresh set with the committed one this way).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
out="$top/docs/screenshots"
build=""
while [[ $# -gt 0 && "$1" != "--in-xvfb" ]]; do
  case "$1" in
  --out) out="$(realpath -m "$2")" && shift 2 ;;
  --build) build="$(realpath -m "$2")" && shift 2 ;;
  *)
    echo "take-screenshots: unknown option '$1' (usage: tools/assets/take-screenshots.sh [--out DIR] [--build DIR])" >&2
    exit 2
    ;;
  esac
done

if [[ "${1:-}" != "--in-xvfb" ]]; then
  need_tools "xvfb xdotool imagemagick" Xvfb xdotool import convert
  if [[ -z $build ]]; then
    build_preset game qorvane qorvane-facts
    build="$(preset_dir game)"
  fi
  mkdir -p "$out"
  # A private X server of our own: no window manager, so the window sits at (1,20) undecorated.
  exec "$top/tools/with-xvfb.sh" "$0" --in-xvfb "$out" "$build"
fi
out="$2"
build="$3"

cd "$top" # the game reads data/media/img/ from its working directory
"$build/qorvane" >/dev/null &
game=$!
trap 'kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true' EXIT

facts="$build/tools/qorvane-facts"
title="$($facts title)"
read -r col_x col_top col_w btn_h btn_step <<<"$($facts column)"
read -r win_w win_h <<<"$($facts window)"
win="$(timeout 20 xdotool search --sync --onlyvisible --name "^$(sed 's/[.[\*^$]/\\&/g' <<<"$title")\$" | head -n 1)"
if [[ -z "$win" ]]; then
  echo "take-screenshots: the game window did not appear" >&2
  exit 1
fi

# Keeps the pointer in a corner of the root window, off every button.
park() {
  xdotool mousemove 1020 764
  sleep 0.5
}

# Presses choice button N (1 is the top one) of the column, in the middle of the button.
# (No --sync: xdotool would wait for a move that never comes when the pointer is already there.)
choose() {
  xdotool mousemove --window "$win" $((col_x + col_w / 2)) $((col_top + btn_step * ($1 - 1) + btn_h / 2)) click 1
  # Two clicks on one spot within a second are one double click, which counts as one press.
  sleep 1.2
}

# Writes the whole window to a PNG without time stamps, so a retake of the same screen is the
# same file.
shoot() {
  import -window "$win" "$out/.shot.png"
  convert "$out/.shot.png" -crop "${win_w}x${win_h}+0+0" +repage -strip "$out/$1"
  rm -f "$out/.shot.png"
  echo "take-screenshots: wrote $out/$1 ($(identify -format '%wx%h' "$out/$1"))"
}

park
shoot first-screen.png

choose 1 # section 1: Continue the adventure...
choose 1 # section 17: slit the tape along the top of the box
choose 4 # section 25: peel the silver foil away from the panel
park
shoot later-room.png

# The manual's figure: each part framed in its colour, with its name on a tag of the same colour.
draw=(-font DejaVu-Sans-Bold -pointsize 16)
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
convert "$out/later-room.png" "${draw[@]}" -alpha off -strip "$out/window-parts.png"
echo "take-screenshots: wrote $out/window-parts.png"
