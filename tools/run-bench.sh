#!/usr/bin/env bash
# Builds the game and its benchmarks in Release if needed and runs them under a private Xvfb.
#
#   tools/run-bench.sh [--scale F] [driver options...]
#
# Without --scale it measures at factor 1 and, on FLTK 1.4, which draws at the desktop's factor,
# at factor 2 as well (FLTK 1.3 has factor 1 only); one table for each.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$top"

tools/install-deps.sh --bench

# A build folder of its own (the bench preset: Release, without the tests), so the benchmark never
# measures a debug or sanitizer build that another script configured.
build=build-bench
build_preset bench qorvane qorvane_bench_game qorvane_bench_minimal qorvane_bench_driver

fltk=$(fltk-config --version 2>/dev/null || echo '?')
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores," \
  "$(free -h | awk '/^Mem:/ {print $2}') memory, Debian $(cat /etc/debian_version)," \
  "FLTK $fltk"

scales=(1)
[[ $fltk == 1.4* ]] && scales+=(2)
options=()
while [[ $# -gt 0 ]]; do
  if [[ $1 == --scale ]]; then
    [[ $# -ge 2 ]] || { echo "run-bench: --scale needs a factor" >&2; exit 2; }
    scales=("$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done

driver=("$build/bench/qorvane_bench_driver" --game "$build/bench/qorvane_bench_game"
  --minimal "$build/bench/qorvane_bench_minimal" --real "$build/qorvane")
status=0
for scale in "${scales[@]}"; do
  echo
  echo "== No screen reader (the desktop's accessibility switch off), factor $scale"
  # The game reads its pictures relative to the working directory: the drivers run from here.
  tools/with-xvfb.sh "${driver[@]}" --scale "$scale" "${options[@]}" || status=$?
done
# The same figures with Orca on: the game loads its accessibility module and serves the screen
# reader, which speaks every move. Inside a private accessibility desktop (tests/a11y/session.sh).
for scale in "${scales[@]}"; do
  echo
  echo "== With Orca on (the game on the accessibility tree, every move spoken), factor $scale;"
  echo "   the idle window starts 6 s after the first room, once its opening has been read"
  # The desktop's own messages go to a log, shown when the pass fails.
  session_log="$top/$build/a11y-session.log"
  if ! tests/a11y/session.sh --orca "$top/$build/orca-bench.log" -- \
    "${driver[@]}" --scale "$scale" --idle-after 6 "${options[@]}" 2>"$session_log"; then
    cat "$session_log" >&2
    status=1
  fi
done
exit "$status"
