#!/usr/bin/env bash
# The pictures of the game in docs/ and the manual's PDF against what the game and its sources make
# now, so none of them goes stale when a plate, a passage or the manual changes.
#
#   docs_pictures_test.sh screenshots BUILD_DIR   every PNG in docs/screenshots/ against a fresh
#                                                 take of the built game (needs a display: it
#                                                 starts an Xvfb of its own)
#   docs_pictures_test.sh sheet                   the plates' contact sheet against its sources
#   docs_pictures_test.sh manual                  Qorvane_Readme.pdf against docs/readme.ms and
#                                                 the window figure, rebuilt in a scratch folder
set -uo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# Pixels of two same-sized pictures that differ by more than 2% in a channel. The same machine
# draws the same screen the same way; the small slack absorbs rounding, not a changed word.
differing_pixels() {
  compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1
}

# differ_little A B NAME: A and B are the same size and at most one pixel in 5000 differs.
differ_little() {
  local a="$1" b="$2" name="$3" size_a size_b n
  size_a=$(identify -format '%wx%h' "$a") size_b=$(identify -format '%wx%h' "$b")
  if [[ $size_a != "$size_b" ]]; then
    fail "$name: $size_a, but $size_b now"
    return
  fi
  n=$(differing_pixels "$a" "$b")
  local w=${size_a%x*} h=${size_a#*x}
  if ! [[ $n =~ ^[0-9.e+]+$ ]] || awk -v n="$n" -v all=$((w * h)) 'BEGIN { exit !(n * 5000 > all) }'; then
    fail "$name: $n of $((w * h)) pixels differ from what the game shows now"
  else
    echo "ok   $name ($n pixels differ)"
  fi
}

case "${1:-}" in
screenshots)
  build="$2"
  if ! "$src/tools/assets/take-screenshots.sh" --out "$scratch/now" --build "$build" >"$scratch/take.log" 2>&1; then
    cat "$scratch/take.log"
    fail "take-screenshots.sh could not take the pictures"
  else
    committed=$(cd "$src/docs/screenshots" && ls -- *.png)
    taken=$(cd "$scratch/now" && ls -- *.png)
    [[ $committed == "$taken" ]] || fail "docs/screenshots/ holds $(echo $committed), a take makes $(echo $taken)"
    for png in $committed; do
      [[ -f $scratch/now/$png ]] && differ_little "$src/docs/screenshots/$png" "$scratch/now/$png" "docs/screenshots/$png"
    done
  fi
  [[ $failures -eq 0 ]] || echo "retake them: tools/assets/take-screenshots.sh (then tools/assets/build-readme.sh for the manual's figure)"
  ;;
sheet)
  # Drawing the sheet takes half a minute, so it carries the digest of what it was made of.
  sheet="$src/docs/plates-contact-sheet.png"
  made_of=$(identify -format '%c' "$sheet")
  now="sources $("$src/tools/assets/make-contact-sheet.sh" --digest)"
  if [[ $made_of != "$now" ]]; then
    fail "docs/plates-contact-sheet.png was made of other plates, passages or rooms (its comment: '${made_of:-none}', now: '$now'): run tools/assets/make-contact-sheet.sh"
  else
    echo "ok   docs/plates-contact-sheet.png: $now"
  fi
  ;;
manual)
  committed="$src/Qorvane_Readme.pdf"
  if ! "$src/tools/assets/build-readme.sh" "$scratch/now.pdf" >"$scratch/build.log" 2>&1; then
    cat "$scratch/build.log"
    fail "build-readme.sh could not build the manual"
  else
    pages=$(pdfinfo "$committed" | awk '/^Pages:/ { print $2 }')
    pages_now=$(pdfinfo "$scratch/now.pdf" | awk '/^Pages:/ { print $2 }')
    groff_was=$(pdfinfo "$committed" | sed -n 's/^Creator: *//p')
    groff_now=$(pdfinfo "$scratch/now.pdf" | sed -n 's/^Creator: *//p')
    if [[ $groff_was == "$groff_now" ]]; then
      # The same groff sets the same lines on the same pages.
      [[ $pages == "$pages_now" ]] || fail "Qorvane_Readme.pdf has $pages pages, the manual now $pages_now"
      for ((p = 1; p <= pages && p <= pages_now; p++)); do
        pdftotext -f $p -l $p -layout "$committed" "$scratch/was-$p.txt"
        pdftotext -f $p -l $p -layout "$scratch/now.pdf" "$scratch/now-$p.txt"
        if ! diff -u "$scratch/was-$p.txt" "$scratch/now-$p.txt" >"$scratch/page-$p.diff"; then
          head -n 40 "$scratch/page-$p.diff"
          fail "page $p of Qorvane_Readme.pdf is not what docs/readme.ms makes now"
        else
          echo "ok   page $p's text"
        fi
      done
    else
      # Another groff breaks lines and pages elsewhere, and sets the running heads in another
      # order: the words, with hyphenated ones joined, counted regardless of their order.
      words() { pdftotext "$1" - | perl -0pe 's/-\n(?=[a-z])//g' | tr -s '[:space:]' '\n' | sort; }
      if ! diff -u <(words "$committed") <(words "$scratch/now.pdf") >"$scratch/words.diff"; then
        head -n 40 "$scratch/words.diff"
        fail "the text of Qorvane_Readme.pdf ($groff_was) is not what docs/readme.ms makes now ($groff_now)"
      else
        echo "ok   the text, in words ($groff_was then, $groff_now now)"
      fi
    fi
    # The window figure: the PDF holds it as a JPEG, so the slack is wider than for a screenshot,
    # but a changed passage or plate is still thousands of pixels.
    pdfimages -png "$committed" "$scratch/was"
    pdfimages -png "$scratch/now.pdf" "$scratch/now"
    figures_was=("$scratch"/was-*.png) figures_now=("$scratch"/now-*.png)
    if [[ ${#figures_was[@]} -ne 1 || ! -f ${figures_was[0]} || ${#figures_now[@]} -ne 1 ]]; then
      fail "Qorvane_Readme.pdf holds ${#figures_was[@]} pictures, the manual now ${#figures_now[@]}: want the one figure"
    else
      n=$(compare -metric AE -fuzz 12% "${figures_was[0]}" "${figures_now[0]}" null: 2>&1)
      if ! [[ $n =~ ^[0-9.e+]+$ ]] || awk -v n="$n" 'BEGIN { exit !(n > 480) }'; then
        fail "the figure in Qorvane_Readme.pdf is not docs/screenshots/window-parts.png ($n pixels differ)"
      else
        echo "ok   the figure ($n pixels differ)"
      fi
    fi
  fi
  [[ $failures -eq 0 ]] || echo "rebuild it: tools/assets/build-readme.sh"
  ;;
*)
  echo "usage: docs_pictures_test.sh screenshots BUILD_DIR | sheet | manual" >&2
  exit 2
  ;;
esac
exit $((failures > 0))
