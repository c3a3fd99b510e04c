#!/usr/bin/env bash
# Builds the game and its benchmarks in Release if needed and runs them under a private Xvfb.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
source tools/script-lib.sh

tools/install-deps.sh --bench

# A build folder of its own (the bench preset: Release, without the tests), so the benchmark never
# measures a debug or sanitizer build that another script configured.
build=build-bench
build_preset bench qorvane qorvane_bench_game qorvane_bench_minimal qorvane_bench_driver

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores," \
  "$(free -h | awk '/^Mem:/ {print $2}') memory, Debian $(cat /etc/debian_version)," \
  "FLTK $(fltk-config --version 2>/dev/null || echo '?')"

# The game reads its pictures relative to the working directory: the drivers run from here.
tools/with-xvfb.sh "$build/bench/qorvane_bench_driver" \
  --game "$build/bench/qorvane_bench_game" \
  --minimal "$build/bench/qorvane_bench_minimal" \
  --real "$build/qorvane" "$@"
