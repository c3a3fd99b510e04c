#!/usr/bin/env bash
# The Debian package on a brand-new Debian 12 or 13, run inside the fresh root that tools/release/check-deb.sh
# makes: installed with apt-get as a user would, started from its menu entry under Xvfb, removed.
#
#   tools/release/deb-root-check.sh PACKAGE.deb FIRST-PICTURE   FIRST-PICTURE: the first room's, e.g. brownBox.jpg
#   tools/release/deb-root-check.sh --window FIRST-PICTURE     (under an X server: the window checks)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export DEBIAN_FRONTEND=noninteractive

check_name=package
source tools/lib/root-check.sh

data=/usr/share/qorvane

# Ids of the game's mapped windows, one a line.
game_windows() {
  xwininfo -root -tree 2>/dev/null | awk -v t="\"$game_title\":" '$2 " " $3 == t { print $1 }'
}

# Waits until there are n game windows; prints the newest one's id.
wait_for_windows() {
  local n="$1" pid="$2" log="$3" ids
  for _ in $(seq 300); do
    ids=$(game_windows)
    if [[ $(grep -c . <<<"$ids") -ge $n ]]; then
      tail -n 1 <<<"$ids"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the game ended before its window appeared"; }
    sleep 0.2
  done
  cat "$log" >&2
  fail "no window '$game_title' appeared within a minute"
}

# Starts a command in a folder of its own; prints its process id.
start_in() {
  local dir="$1" log="$2"
  shift 2
  (cd "$dir" && exec "$@") >"$log" 2>&1 &
  echo $!
}

window_checks() {
  local picture="$data/data/media/img/$1" exec_line id psnr
  tmp=$(mktemp -d) # global, as pids: the exit trap uses them
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$tmp"' EXIT
  [[ -f $picture ]] || fail "the package did not install $picture"
  mkdir "$tmp/elsewhere" "$tmp/links"

  # The menu entry's command, as a desktop runs it: split into words, no shell, from a folder
  # that has nothing to do with the game.
  exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/qorvane.desktop)
  [[ -n $exec_line && $exec_line != *%* && $exec_line != *[\'\"\\]* ]] ||
    fail "unexpected Exec line '$exec_line' in the menu entry"
  read -ra command <<<"$exec_line"
  pids+=("$(start_in "$tmp/elsewhere" "$tmp/game1.log" "${command[@]}")")
  id=$(wait_for_windows 1 "${pids[0]}" "$tmp/game1.log")
  echo "menu entry's '$exec_line' from $tmp/elsewhere: window $id"

  local class icons
  class=$(xprop -id "$id" WM_CLASS)
  [[ $class == 'WM_CLASS(STRING) = "qorvane", "qorvane"' ]] || fail "the window's class is: $class"
  icons=$(xprop -id "$id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  for side in 16 32 48 64; do
    [[ $icons == *"Icon ($side x $side)"* ]] || fail "no $side-pixel icon on the window (has: ${icons:-none})"
  done
  echo "$class; _NET_WM_ICON: $icons"

  # The first room's picture fills the panel.
  psnr=$(panel_shows "$id" "$picture")
  echo "the panel shows $1: PSNR $psnr dB against the installed file"

  # A second start, through a symbolic link to the launcher, opens a second window.
  ln -s "${command[0]}" "$tmp/links/qorvane"
  pids+=("$(start_in "$tmp/elsewhere" "$tmp/game2.log" "$tmp/links/qorvane")")
  wait_for_windows 2 "${pids[1]}" "$tmp/game2.log" >/dev/null
  kill -0 "${pids[0]}" || fail "the first copy ended when the second started"
  echo "a second copy, started through a symbolic link, has a window of its own"
  [[ ! -s $tmp/game1.log && ! -s $tmp/game2.log ]] ||
    fail "the game printed: $(cat "$tmp/game1.log" "$tmp/game2.log")"
}

if [[ ${1:-} == --window ]]; then
  window_checks "$2"
  exit 0
fi

[[ $# -eq 2 && -f $1 ]] || fail "usage: tools/release/deb-root-check.sh PACKAGE.deb FIRST-PICTURE"
deb_dir=$(cd "$(dirname "$1")" && pwd)
deb_name=$(basename "$1")
picture="$2"

step "apt-get install ./$deb_name"
apt-get update -qq
mapfile -t depends < <(dpkg-deb -f "$deb_dir/$deb_name" Depends | tr ',' '\n' |
  sed 's/^ *//; s/[ (|].*//' | grep .)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'; }
absent=()
for p in "${depends[@]}"; do installed "$p" || absent+=("$p"); done
(cd "$deb_dir" && apt-get install -y -qq "./$deb_name" >/dev/null)
installed qorvane || fail "qorvane is not installed after apt-get install"
for p in "${depends[@]}"; do installed "$p" || fail "dependency $p did not come in"; done
done_step "installed; dependencies that came in by themselves: ${absent[*]:-none}"

step "the launcher without its data folder"
mv "$data" "$data.away"
status=0
said=$(/usr/games/qorvane 2>&1) || status=$?
mv "$data.away" "$data"
[[ $status -eq 1 ]] || fail "exit status $status, not 1, when the data folder is missing"
[[ $(grep -c . <<<"$said") -eq 1 && $said == "qorvane: "* ]] ||
  fail "not one line of the launcher's own when the data folder is missing: $said"
done_step "one line, status 1: $said"

step "the menu entry under Xvfb"
with_window_tools tools/with-xvfb.sh bash tools/release/deb-root-check.sh --window "$picture"
done_step "started from the menu entry with its class, icons and first picture"

step "apt-get remove --purge qorvane"
dpkg -L qorvane >/tmp/qorvane.files
apt-get remove --purge -y -qq qorvane >/dev/null
installed qorvane && fail "qorvane is still installed"
left=()
kept=0
while IFS= read -r path; do
  [[ -e $path || -L $path ]] || continue
  # A folder that other packages share, or that still holds their files, may stay.
  if [[ -d $path && ! -L $path ]] && { dpkg -S "$path" >/dev/null 2>&1 || [[ -n $(ls -A "$path") ]]; }; then
    kept=$((kept + 1))
    continue
  fi
  left+=("$path")
done </tmp/qorvane.files
[[ ${#left[@]} -eq 0 ]] || fail "left behind after the purge: ${left[*]}"
done_step "of the package's $(grep -c . /tmp/qorvane.files) paths only $kept shared folders are left"
