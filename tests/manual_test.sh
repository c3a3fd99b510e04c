#!/usr/bin/env bash
# The commands the player's manual sets apart (.CMD in docs/readme.ms), checked as a reader meets them.
#
#   tests/manual_test.sh          each command's program exists, and an install command installs the
#                                 folder that an earlier command of the manual builds in
#   tests/manual_test.sh --run    the commands are also performed, in order, in this tree: a command
#                                 that starts the game passes once the game has run for a few seconds
#                                 under a private Xvfb; the install goes to a scratch prefix, where
#                                 the files the manual names are looked for and the installed
#                                 qorvane command is started the same way
#
# The italic word in a command (PREFIX) is the reader's own choice: a scratch folder stands in for it.
set -uo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
run=0
[[ ${1:-} == --run ]] && run=1
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# One command a line, groff escapes undone; the placeholder becomes <PREFIX>.
mapfile -t commands < <(perl -ne '
  next unless s/^\.CMD\s+//;
  s/\\f\(CI(.*?)\\f[PR]/<$1>/g;
  s/\\f(\(..|.)//g; s/\\[%:&]//g; s/\\~/ /g; s/\\-/-/g;
  s/\s+$//; print "$_\n";' "$src/docs/readme.ms")
[[ ${#commands[@]} -gt 0 ]] || fail "docs/readme.ms sets apart no command (.CMD)"

# The folder a configure preset builds in, from CMakePresets.json.
preset_dir() {
  perl -MJSON::PP -e '
    local $/; open my $f, "<", "$ARGV[0]/CMakePresets.json" or die; my $j = decode_json(<$f>);
    for (@{$j->{configurePresets}}) {
      next unless $_->{name} eq $ARGV[1];
      (my $d = $_->{binaryDir}) =~ s/\$\{sourceDir\}\/?//; print $d; }' "$src" "$1"
}

built=() # folders that the commands so far build in, relative to the top of the tree
for cmd in "${commands[@]}"; do
  read -r -a words <<<"$cmd"
  program=${words[0]}
  if [[ $program == */* ]]; then
    [[ -f $src/$program && -x $src/$program ]] || fail "'$cmd': $program is not an executable file of the tree"
    # A script of the tree that builds a preset makes that preset's folder.
    for preset in $(grep -oE '^[[:space:]]*build_preset [a-z]+' "$src/$program" 2>/dev/null | awk '{print $2}'); do
      built+=("$(preset_dir "$preset")")
    done
  else
    command -v "$program" >/dev/null || fail "'$cmd': no program $program on PATH"
  fi
  if [[ $program == cmake && ${words[1]:-} == --install ]]; then
    dir=${words[2]:-}
    found=0
    for b in "${built[@]}"; do [[ $b == "$dir" ]] && found=1; done
    [[ $found -eq 1 ]] || fail "'$cmd': no earlier command of the manual builds in $dir (they build in: ${built[*]:-nothing})"
    [[ " $cmd " == *" --prefix <PREFIX> "* ]] || fail "'$cmd': the reader's prefix is not the one given"
  fi
done

# Runs one command line in the tree under a private X server. Passes when it ends with status 0, or
# when the game it starts has run for five seconds; the command's process group is stopped after.
game_runs() { # LABEL COMMAND...
  local label="$1" log pid i alive=0
  shift
  log=$(mktemp)
  setsid "$src/tools/with-xvfb.sh" "$@" >"$log" 2>&1 &
  pid=$!
  for ((i = 0; i < 1200; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      local status=$?
      [[ $status -eq 0 ]] || { fail "$label: exit $status"; sed 's/^/    | /' "$log"; }
      rm -f "$log"
      return
    fi
    if pgrep -s "$pid" -x qorvane >/dev/null; then
      alive=$((alive + 1))
      [[ $alive -ge 10 ]] && break
    else
      alive=0
    fi
    sleep 0.5
  done
  kill -- -"$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [[ $alive -ge 10 ]] || { fail "$label: the game was not running after 10 minutes"; sed 's/^/    | /' "$log"; }
  rm -f "$log"
}

if [[ $run -eq 1 && $failures -eq 0 ]]; then
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' EXIT
  cd "$src" || exit 1
  for cmd in "${commands[@]}"; do
    line=${cmd//<PREFIX>/$prefix}
    read -r -a words <<<"$line"
    echo "run  $cmd"
    game_runs "'$cmd'" "${words[@]}"
  done
  for f in bin/qorvane share/qorvane/Qorvane_Readme.pdf share/qorvane/data/media/img/brownBox.jpg; do
    [[ -e $prefix/$f ]] || fail "the manual names PREFIX/$f, which the install did not make"
  done
  [[ -x $prefix/bin/qorvane ]] && game_runs "the installed qorvane command" "$prefix/bin/qorvane"
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures of the manual's commands do not work as written"
  exit 1
fi
echo "ok   ${#commands[@]} commands of the manual: ${commands[*]}"
