#!/usr/bin/env bash
# Every build the presets name configures with CMake's warnings about variables read before they
# are set turned on, and without a single CMake warning. Each preset is configured in a scratch
# folder, so no build folder of the checkout is touched.
set -uo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake="${1:-cmake}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
cd "$src" || exit 1
for preset in $("$cmake" --list-presets=configure | sed -n 's/^  "\([^"]*\)".*/\1/p'); do
  out="$scratch/$preset.log"
  if [[ $preset == fuzz ]] && ! command -v clang++ >/dev/null; then
    echo "skip $preset: no clang++ on this machine"
    continue
  fi
  # A file CMake reads after the project's first line, which reads a variable no one sets: its
  # warning says that the preset has the warnings on. (It lies in the build folder: CMake warns
  # only of files in the source and build folders.)
  mkdir -p "$scratch/$preset"
  echo 'set(probe "${qorvane_probe_never_set}")' >"$scratch/$preset/probe.cmake"
  "$cmake" --preset "$preset" -B "$scratch/$preset" \
    -DCMAKE_PROJECT_INCLUDE="$scratch/$preset/probe.cmake" >"$out" 2>&1
  status=$?
  if [[ $status -ne 0 ]]; then
    echo "FAIL $preset: configuring ended with status $status"
  elif ! grep -q "uninitialized variable 'qorvane_probe_never_set'" "$out"; then
    echo "FAIL $preset: the preset does not turn on --warn-uninitialized"
  elif grep "^CMake Warning" "$out" | grep -qv "probe.cmake"; then
    echo "FAIL $preset: CMake warns"
  else
    echo "ok   $preset"
    continue
  fi
  # Each warning of the project's own, up to the blank line that ends it.
  awk '/^CMake Warning/ { show = $0 !~ /probe\.cmake/ } show { print "    | " $0 } /^$/ { show = 0 }' "$out"
  failures=$((failures + 1))
done
exit $((failures > 0))
