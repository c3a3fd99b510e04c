#!/usr/bin/env bash
# Renders the book's illustrations and the application icon from their SVG sources.
#
#   art/NAME.svg          -> data/media/img/NAME.jpg   (768x528 baseline JPEG, quality 90)
#   art/qorvane-icon.svg  -> data/icons/hicolor/SIZExSIZE/apps/qorvane.png and scalable/apps/qorvane.svg
#
# Needs rsvg-convert (librsvg2-bin), pngtopnm (netpbm) and cjpeg (libjpeg-turbo-progs).
# Usage: tools/assets/render-art.sh [NAME...]   (no names: every plate and the icon)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
art="$top/art"
img="$top/data/media/img"
icons="$top/data/icons/hicolor"

# Every SVG in art/ but the icon is a plate: a new picture is its SVG and the room that names it.
plates=()
for svg in "$art"/*.svg; do
    name="$(basename "$svg" .svg)"
    [ "$name" = qorvane-icon ] || plates+=("$name")
done
# Twice the 384x264 panel, so a plate stays sharp on a 2x high-density screen.
width=768
height=528
quality=90
# The window reads each plate whole. Flat drawn art grows about 2.5x when its pixels quadruple
# (the largest plate is near 117 KB), so 192 KB keeps the headroom the old 80 KB cap had and
# still stops a plate that has turned noisy or photographic.
max_bytes=196608

need_tools "librsvg2-bin netpbm libjpeg-turbo-progs" rsvg-convert pngtopnm cjpeg

if [ "$#" -gt 0 ]; then
    plates=("$@")
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$img"
for name in "${plates[@]}"; do
    src="$art/$name.svg"
    out="$img/$name.jpg"
    if [ ! -f "$src" ]; then
        echo "render-art: missing $src" >&2
        exit 1
    fi
    # Flatten on black so any uncovered edge reads as shadow, never as a white seam.
    rsvg-convert --width "$width" --height "$height" --background-color '#000000' \
        --format png --output "$tmp/$name.png" "$src"
    pngtopnm "$tmp/$name.png" > "$tmp/$name.ppm" 2>/dev/null
    # Sequential (baseline) JPEG with full-resolution colour so the red digits stay crisp.
    cjpeg -quality "$quality" -baseline -optimize -sample 1x1 -outfile "$out" "$tmp/$name.ppm"
    bytes=$(wc -c < "$out")
    if [ "$bytes" -ge "$max_bytes" ]; then
        echo "render-art: $out is $bytes bytes (limit $max_bytes)" >&2
        exit 1
    fi
    printf '%-22s %6d bytes\n' "$name.jpg" "$bytes"
done

# The icon is rendered only when every plate is (no names given).
if [ "$#" -eq 0 ]; then
    icon="$art/qorvane-icon.svg"
    for size in 16 32 48 64 128 256; do
        dir="$icons/${size}x${size}/apps"
        mkdir -p "$dir"
        rsvg-convert --width "$size" --height "$size" --format png \
            --output "$dir/qorvane.png" "$icon"
        printf '%-22s %6d bytes\n' "${size}x${size}/qorvane.png" "$(wc -c < "$dir/qorvane.png")"
    done
    mkdir -p "$icons/scalable/apps"
    cp "$icon" "$icons/scalable/apps/qorvane.svg"
fi
