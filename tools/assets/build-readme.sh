#!/usr/bin/env bash
# Renders the player's manual, docs/readme.ms, to Qorvane_Readme.pdf at the
# top of the source tree (the file the game's Instructions button opens).
# Needs groff (with gropdf), the URW fonts that Debian's ghostscript brings,
# pdfinfo and img2pdf for the window figure (docs/screenshots/window-parts.png,
# made by tools/assets/take-screenshots.sh); gs itself, when present, shrinks the
# result. tools/install-deps.sh --docs installs them all.
# Works from any directory.
#   tools/assets/build-readme.sh [OUTPUT.pdf]   (default Qorvane_Readme.pdf at the top)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
src="$top/docs/readme.ms"
out="$(realpath -m "${1:-$top/Qorvane_Readme.pdf}")"

need_tools "groff poppler-utils img2pdf" groff gropdf tbl pdfinfo img2pdf
figure_png="$top/docs/screenshots/window-parts.png"
if [[ ! -f "$figure_png" ]]; then
  echo "build-readme: $figure_png is missing; tools/assets/take-screenshots.sh makes it" >&2
  exit 1
fi

# A fixed date keeps the PDF byte for byte the same from one build to the
# next, unless the caller sets one: the date of the manual's last commit, or
# of the file itself while it has none.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH="$(git -C "$top" log -1 --format=%ct -- docs/readme.ms 2>/dev/null || true)"
  if [[ -z "$SOURCE_DATE_EPOCH" ]]; then
    SOURCE_DATE_EPOCH="$(stat -c %Y "$src")"
  fi
fi
export SOURCE_DATE_EPOCH

tmp="$(mktemp "$(dirname "$out")/.Qorvane_Readme.XXXXXX.pdf")"
trap 'rm -f "$tmp"' EXIT

# The window figure goes in as a PDF page (gropdf places only PDF pictures);
# img2pdf wraps the PNG without re-encoding it.
figdir="$(mktemp -d)"
warnings="$(mktemp)"
trap 'rm -f "$tmp" "$warnings"; rm -rf "$figdir"' EXIT
img2pdf --nodate -o "$figdir/window-parts.pdf" "$figure_png"

# -t: tables; -ms -mpdf: ms with PDF bookmarks, links and document info;
# -ww: all warnings, treated as errors; A4 paper; -P-e embeds every font so
# the manual looks the same everywhere; -U lets .PDFPIC ask pdfinfo for the
# figure's size.
status=0
groff -U -Kutf8 -t -ms -mpdf -ww -dpaper=a4 -Tpdf -P-pa4 -P-e \
  -dfigure="$figdir/window-parts.pdf" "$src" >"$tmp" 2>"$warnings" || status=$?
if [[ -s "$warnings" || $status -ne 0 ]]; then
  cat "$warnings" >&2
  echo "build-readme: groff reported problems in $src" >&2
  exit 1
fi
if [[ "$(head -c 5 "$tmp")" != "%PDF-" ]]; then
  echo "build-readme: groff did not produce a PDF" >&2
  exit 1
fi

# gropdf embeds each font whole, which makes the file some 800 KB; when
# Ghostscript is there, rewrite it with only the glyphs the manual uses.
# (Writing to standard output keeps the random temporary name out of the
# file identifier that gs computes.)
if command -v gs >/dev/null 2>&1; then
  small="$(mktemp "$(dirname "$out")/.Qorvane_Readme.XXXXXX.pdf")"
  trap 'rm -f "$tmp" "$warnings" "$small"; rm -rf "$figdir"' EXIT
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dCompatibilityLevel=1.5 \
    -dSubsetFonts=true -dEmbedAllFonts=true -dAutoRotatePages=/None \
    -sOutputFile=- "$tmp" >"$small"
  mv "$small" "$tmp"
else
  echo "build-readme: gs not found; the fonts stay whole (a larger PDF)" >&2
fi
mv "$tmp" "$out"
chmod 644 "$out"
echo "build-readme: wrote $out ($(stat -c %s "$out") bytes)"
