#!/usr/bin/env bash
# Puts each plate beside the sentences of every passage that shows it: docs/plates-contact-sheet.png.
#
# The rooms each plate serves come from content/room_table.cpp and their passages from the headers
# in content/, so the sheet follows the book as it stands. From each passage the sentences that name
# what the plate draws (the markers below) are quoted, the best few in reading order; a passage where
# no marker matches is quoted from its start and flagged, which means the markers need a look.
#
# Needs perl and ImageMagick (convert, montage) with the DejaVu fonts. Works from any directory.
# Usage: tools/assets/make-contact-sheet.sh [OUTPUT.png]   (default docs/plates-contact-sheet.png)
#        tools/assets/make-contact-sheet.sh --digest        (prints the digest of what the sheet is made of)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
root=$top # the Perl below reads it too
out="${1:-$root/docs/plates-contact-sheet.png}"

# Every SVG in art/ but the icon is a plate, shown in the folder's order. What each one draws, as
# case-insensitive Perl patterns; a plate without markers is quoted from each passage's start and
# flagged.
plates=()
for svg in "$root"/art/*.svg; do
  name="$(basename "$svg" .svg)"
  [[ $name == qorvane-icon ]] || plates+=("$name")
done

# What the sheet is made of: this script, the room table, the passages and the plates. The digest
# of them all goes into the sheet's comment, so a sheet made before one of them changed is told
# apart from a fresh one without drawing it again (tests/docs_pictures_test.sh).
sources_digest() {
  local files=(tools/assets/make-contact-sheet.sh content/room_table.cpp) p
  for p in "$root"/content/*.h; do files+=("content/${p##*/}"); done
  for p in "${plates[@]}"; do files+=("data/media/img/$p.jpg"); done
  (cd "$root" && sha256sum "${files[@]}") | sha256sum | cut -d' ' -f1
}
if [[ $out == --digest ]]; then
  sources_digest
  exit 0
fi

need_tools "perl imagemagick fonts-dejavu-core" perl convert montage
declare -A markers=(
  [brownBox]='bulb|corridor|peephole|parcel|envelope|cutters|box-knife|string|brown paper|door'
  [paperNote]='typed|sheet|kneel|corridor|envelope|parcel|brown paper|string'
  [3switches]='display|\d:\d\d|push switch|label|panel|foil|wire|flaps'
  [electronics]='gr[ae]y|blocks?|battery|cells|transmitter|antenna|board|red|yellow|blue|detonator|black case|coil|scratch|wheel|foil|bundle|panel|switch'
  [tunerCircuit]='wheel|scratch|numbers|scale|leads|silver|antenna|green light|copper|notch'
  [CarryingBox]='park|dumpster|street|sidewalk|lamp|arms|carry|lift|dawn|sky'
  [fire-escape]='stair|steps|flight|floor|rail|landing|bells|alarm|slipper|count'
  [buildingExplosion]='fifth floor|window|orange|building|street|park|neighbors|roof|brick|glass|smoke|(?:floors|flights?) above|blows apart'
  [flames]='blast|white|\blight\b|flame|\bfire\b(?! bells)|heat|explo|goes up|comes apart|roar|\bflash\b|\bgone\b|spark|smoke|lifts you|orange'
)
# Sentences quoted from each passage: more when a plate serves one room, fewer when it serves many.
# A losing room ends on its death, so its last sentence is always quoted.
font=DejaVu-Sans
font_bold=DejaVu-Sans-Bold

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# One line per quoted sentence: plate <TAB> room <TAB> flag ("-" for none) <TAB> sentence.
export QV_MARKERS
QV_MARKERS="$(for p in "${plates[@]}"; do printf '%s\t%s\n' "$p" "${markers[$p]:-}"; done)"
perl -e '
  use strict; use warnings;
  my ($root) = @ARGV;
  my %marker = map { split /\t/, $_, 2 } split /\n/, $ENV{QV_MARKERS};
  local $/;
  my %text;   # passage identifier -> its text
  for my $h (glob "$root/content/*.h") {
    open my $f, "<", $h or die "$h: $!";
    my $src = <$f>;
    while ($src =~ /(\w+)\[\]\s*=\s*R"~\((.*?)\)~"/sg) { $text{$1} = $2; }
  }
  open my $t, "<", "$root/content/room_table.cpp" or die "room_table.cpp: $!";
  my $table = <$t>;
  my (@rows, %serves);
  while ($table =~ /\{\s*(\d+)\s*,[^"]*"data\/media\/img\/([^"]+)\.jpg"\s*,\s*"[^"]*"\s*,\s*(\w+)\s*\}/g) {
    push @rows, [$1, $2, $3];
    $serves{$2}++;
  }
  die "make-contact-sheet: no rooms found in content/room_table.cpp\n" unless @rows;
  for my $row (@rows) {
    my ($room, $plate, $id) = @$row;
    die "make-contact-sheet: no passage $id for room $room\n" unless defined $text{$id};
    my $per_room = $serves{$plate} == 1 ? 5 : $serves{$plate} <= 4 ? 3 : 2;
    my $re = $marker{$plate} or next;
    my $body = $text{$id};
    $body =~ s/^\s+|\s+$//g;
    $body =~ s/\s*\n\s*/ /g;
    # Split into sentences; a full stop after a title does not end one.
    my @s = grep { length } split /(?<!\bMrs\.)(?<!\bMr\.)(?<!\bDr\.)(?:(?<=[.!?])|(?<=[.!?]["\x27]))\s+(?=["\x27]?[A-Z0-9])/, $body;
    my @scored;
    for my $i (0 .. $#s) {
      my %hit; $hit{lc $1}++ while $s[$i] =~ /($re)/gi;
      push @scored, [$i, scalar keys %hit];
    }
    my @best = grep { $_->[1] > 0 } sort { $b->[1] <=> $a->[1] || $a->[0] <=> $b->[0] } @scored;
    my $flag = "-";
    if ($plate eq "flames") {
      @best = grep { $_->[0] != $#s } @best;
      splice @best, $per_room - 1 if @best > $per_room - 1;
      push @best, [$#s, 1];
    }
    if (!@best) { @best = ([0, 0]); $flag = "no marker"; }
    splice @best, $per_room if @best > $per_room;
    for my $p (sort { $a->[0] <=> $b->[0] } @best) {
      (my $line = $s[$p->[0]]) =~ s/\t/ /g;
      print join("\t", $plate, $room, $flag, $line), "\n";
    }
  }
' "$root" >"$tmp/quotes.tsv"

# One row per plate: the picture, then its rooms and quotes wrapped beside it.
rows=()
for plate in "${plates[@]}"; do
  img="$root/data/media/img/$plate.jpg"
  [[ -f "$img" ]] || { echo "make-contact-sheet: missing $img" >&2; exit 1; }
  rooms="$(awk -F'\t' -v p="$plate" '$1 == p { print $2 }' "$tmp/quotes.tsv" | uniq | paste -sd, - | sed 's/,/, /g')"
  [[ -n "$rooms" ]] || { echo "make-contact-sheet: no room shows $plate" >&2; exit 1; }
  noun=rooms
  [[ $rooms == *,* ]] || noun=room
  convert -background '#f4f1ea' -fill '#1a1530' -font "$font_bold" -pointsize 15 \
    label:"$plate.jpg  -  $noun $rooms" -gravity West -extent 640x "$tmp/$plate-head.png"
  # One caption per sentence (long captions overflow ImageMagick's size check). ImageMagick reads %
  # and \ in a caption as escapes; the passages are plain ASCII prose.
  parts=()
  n=0
  while IFS=$'\t' read -r _ room flag sentence; do
    if [[ "$room" != "${last:-}" ]]; then
      [[ "$flag" == "-" ]] && flag=""
      head="Room $room${flag:+ [$flag]}:  "
    else
      head="        "
    fi
    last="$room"
    text="$(printf '%s%s' "$head" "$sentence" | sed -e 's/%/%%/g' -e 's/\\/\\\\/g')"
    n=$((n + 1))
    convert -background '#f4f1ea' -fill '#1a1530' -font "$font" -pointsize 12 \
      -size 640x caption:"$text" "$tmp/$plate-q$n.png"
    parts+=("$tmp/$plate-q$n.png")
  done < <(awk -F'\t' -v p="$plate" '$1 == p' "$tmp/quotes.tsv")
  unset last
  convert "${parts[@]}" -background '#f4f1ea' -append "$tmp/$plate-text.png"
  convert "$tmp/$plate-head.png" -size 640x6 xc:'#f4f1ea' "$tmp/$plate-text.png" -append \
    +set label "$tmp/$plate-side.png"
  convert "$img" -bordercolor '#1a1530' -border 1 "$tmp/$plate-pic.png"
  montage -font "$font" "$tmp/$plate-pic.png" "$tmp/$plate-side.png" -tile 2x1 -geometry +8+8 -gravity North \
    -background '#f4f1ea' "$tmp/$plate-row.png"
  rows+=("$tmp/$plate-row.png")
done

convert -background '#f4f1ea' -fill '#1a1530' -font "$font_bold" -pointsize 18 \
  label:"  Qorvane - each plate beside the passages that show it" -gravity West -extent 1056x40 \
  +set label "$tmp/title.png"
montage -font "$font" "$tmp/title.png" "${rows[@]}" -tile 1x -geometry +0+2 -gravity West -background '#d8d3c6' \
  "$tmp/sheet.png"
mkdir -p "$(dirname "$out")"
# A palette of 256 colours keeps the sheet small; the plates are flat-colour drawings.
convert "$tmp/sheet.png" -dither None -colors 256 -define png:compression-level=9 \
  -set comment "sources $(sources_digest)" "$out"
flags="$(awk -F'\t' '$3 != "-" { print "room " $2 " (" $1 ")" }' "$tmp/quotes.tsv" | paste -sd, -)"
[[ -z "$flags" ]] || echo "make-contact-sheet: no marker matched in $flags; quoted from the start" >&2
echo "make-contact-sheet: wrote $out ($(wc -c <"$out") bytes)"
