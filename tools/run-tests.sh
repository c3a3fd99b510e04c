#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs the whole test suite, each
# stage on a private Xvfb server of its own.
#
# Stages: the suite (release preset); with FLTK 1.4, the game as a native Wayland client under a
# headless compositor (wayland preset); the suite again under ASan and UBSan with the leak canary
# (asan preset); the picture-loader fuzzer (fuzz preset, clang); memcheck of the three endings.
# Each stage says how long it took; the last line counts the suite's tests, the Wayland ones too.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
source tools/script-lib.sh

tools/install-deps.sh --tests
jobs="$(nproc)"
rel=tests/reliability
started=$SECONDS
took() { echo "   ($((SECONDS - started)) s)"; started=$SECONDS; }

echo "== build (release preset: Release, warnings are errors)"
build_preset release
took

echo "== tests"
tools/with-xvfb.sh ctest --preset release -j"$jobs" | tee build/ctest.log
took

# Built only where FLTK is 1.4 or newer: the game as a native Wayland client, each test under a
# headless sway of its own and with no X server (the release preset above leaves them out).
if [[ -x build/tests/wayland_test ]]; then
  echo "== wayland (the game under a headless sway at output scale 1 and 2)"
  rm -f build/ctest-wayland.log
  ctest --preset wayland -j"$jobs" | tee build/ctest-wayland.log
  took
fi

echo "== sanitizers: build (asan preset: ASan + UBSan, Debug, warnings are errors)"
build_preset asan
took

asan_presses="${QORVANE_ASAN_SOAK_PRESSES:-3000}"
echo "== sanitizers: tests (the soak scaled down to $asan_presses presses)"
# Reports go to files, so one from any process (a forked child too) fails the stage.
reports="$top/build-asan/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
export LSAN_OPTIONS="suppressions=$top/$rel/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
failed=0
ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:log_path=$reports/asan" \
  QORVANE_SOAK_PRESSES="$asan_presses" \
  tools/with-xvfb.sh ctest --preset asan -j"$jobs" || failed=1
if compgen -G "$reports/*" >/dev/null; then
  cat "$reports"/*
  echo "sanitizer reports above"
  failed=1
fi
[[ $failed -eq 0 ]] || exit 1

# The suppressions must hide the toolkit's caches and nothing of ours: the canary loses exactly
# one block of 77 bytes from a callback of FLTK's event loop, and that one leak must be reported.
canary_log="$top/build-asan/leak-canary.log"
ASAN_OPTIONS="detect_leaks=1" tools/with-xvfb.sh build-asan/$rel/leak_canary >"$canary_log" 2>&1 || true
if ! grep -q 'SUMMARY: AddressSanitizer: 77 byte(s) leaked in 1 allocation(s)\.' "$canary_log" ||
  ! grep -q 'leak_canary\.cpp' "$canary_log"; then
  cat "$canary_log"
  echo "the leak canary's one leak was not reported alone: the suppressions hide too much or too little"
  exit 1
fi
echo "   leak canary: its 77-byte leak was reported, the toolkit's caches were not"
took

fuzz_seconds="${QORVANE_FUZZ_SECONDS:-60}"
echo "== fuzz: build (fuzz preset: clang, libFuzzer + ASan + UBSan, the whole tree, warnings are errors)"
build_preset fuzz
took

echo "== fuzz: picture loader for $fuzz_seconds s"
# New inputs go to a scratch folder; the seed corpus in the repository is only read.
scratch="$(mktemp -d)"
if ! build-fuzz/$rel/fuzz_picture -max_total_time="$fuzz_seconds" -print_final_stats=1 \
  -dict=$rel/jpeg.dict -artifact_prefix=build-fuzz/ "$scratch" $rel/fuzz-corpus \
  >build-fuzz/fuzz.log 2>&1; then
  tail -n 80 build-fuzz/fuzz.log
  rm -rf "$scratch"
  echo "the fuzzer found a fault; the input is saved in build-fuzz/"
  exit 1
fi
rm -rf "$scratch"
grep -E '^Done [0-9]+ runs' build-fuzz/fuzz.log
took

echo "== memcheck: playthroughs to the three endings (release preset, CTest's memcheck)"
rm -f build/Testing/Temporary/MemoryChecker.*.log
if ! tools/with-xvfb.sh ctest --test-dir build -T memcheck -R 'ClicksLeadToTheEnding' \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --track-origins=yes --num-callers=50" \
  --overwrite MemoryCheckSuppressionFile="$top/$rel/valgrind.supp" >build/memcheck.log 2>&1; then
  cat build/memcheck.log build/Testing/Temporary/MemoryChecker.*.log
  echo "memcheck failed on the way to an ending"
  exit 1
fi
grep -h 'ERROR SUMMARY' build/Testing/Temporary/MemoryChecker.*.log | sed 's/^==[0-9]*==/  /'
took

# One closing line for whoever reads the end of the log: the suite's count (every later stage
# above would have stopped the script had it failed).
passed=0 failed_count=0
for ctest_log in build/ctest.log build/ctest-wayland.log; do
  [[ -f $ctest_log && ($ctest_log == build/ctest.log || -x build/tests/wayland_test) ]] || continue
  summary=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$ctest_log" | tail -n 1)
  failed_count=$((failed_count + ${summary%% tests failed*}))
  passed=$((passed + ${summary##* out of } - ${summary%% tests failed*}))
done
echo "suite: $passed passed, $failed_count failed"
