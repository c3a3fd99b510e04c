#!/usr/bin/env bash
# One timed run of the picture-loader fuzzer, as CTest runs it: QORVANE_FUZZ_SECONDS long (60 by
# default). New inputs go to a scratch folder, the seed corpus is only read, and a crashing input
# is kept in ARTIFACTS.
#   fuzz_run.sh FUZZER DICT ARTIFACTS CORPUS
set -euo pipefail
fuzzer=$1 dict=$2 artifacts=$3 corpus=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" -max_total_time="${QORVANE_FUZZ_SECONDS:-60}" -print_final_stats=1 -dict="$dict" \
  -artifact_prefix="$artifacts/" "$scratch" "$corpus"
