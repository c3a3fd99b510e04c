#!/usr/bin/env bash
# Regenerates the story map: docs/storymap.dot from the content tables, and docs/storymap.svg from it.
# Builds the map printer in the game's own build folder (build-game/) if needed; needs Graphviz's dot.
# Works from any directory.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

need_tools graphviz dot
build_preset game qorvane-storymap

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$(preset_dir game)/tools/qorvane-storymap" >"$tmp/storymap.dot"
dot -Tsvg "$tmp/storymap.dot" >"$tmp/plain.svg"
# The SVG says what it is right after its XML declaration (which must stay the first line).
sed '1a <!-- Qorvane story map, drawn by tools/assets/make-storymap.sh from docs/storymap.dot: do not edit. -->' \
  "$tmp/plain.svg" >"$tmp/storymap.svg"

mv "$tmp/storymap.dot" "$top/docs/storymap.dot"
mv "$tmp/storymap.svg" "$top/docs/storymap.svg"
chmod 644 "$top/docs/storymap.dot" "$top/docs/storymap.svg"
echo "make-storymap: wrote docs/storymap.dot and docs/storymap.svg"
