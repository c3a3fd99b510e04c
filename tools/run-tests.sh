#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs the whole test suite, each
# stage on a private Xvfb server of its own.
#
# Every stage is a CMake preset (CMakePresets.json holds what it needs, the sanitizers' settings
# among them) or CTest's memcheck with the settings the build records: the suite (release); with
# FLTK 1.4, the game as a native Wayland client under a headless compositor (wayland); the suite
# again under ASan and UBSan with the leak canary (asan); the picture-loader fuzzer (fuzz, clang);
# memcheck of the three endings. Each stage says how long it took; the last line counts the
# suite's tests, the Wayland ones too.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$top"

tools/install-deps.sh --tests
jobs="$(nproc)"
started=$SECONDS
took() { echo "   ($((SECONDS - started)) s)"; started=$SECONDS; }

# build PRESET WHAT [TARGET...], then tests PRESET [LOG]: one stage each.
build() {
  echo "== $2"
  build_preset "$1" "${@:3}"
  took
}
tests() {
  local preset=$1 log=${2:-/dev/null}
  tools/with-xvfb.sh ctest --preset "$preset" -j"$jobs" | tee "$log"
  took
}

build release "build (release preset: Release, warnings are errors)"
echo "== tests"
tests release build/ctest.log
# The soak's figures (presses, time, resident memory in its parts), which CTest shows only when a
# test fails.
grep -h '^\[ soak     \]' build/Testing/Temporary/LastTest.log || true

# Built only where FLTK is 1.4 or newer: each test under a headless sway of its own, no X server.
if [[ -x build/tests/wayland_test ]]; then
  echo "== wayland (the game under a headless sway at output scale 1 and 2)"
  rm -f build/ctest-wayland.log
  ctest --preset wayland -j"$jobs" | tee build/ctest-wayland.log
  took
fi

build asan "sanitizers: build (asan preset: clang, ASan + UBSan, Debug, warnings are errors)"
echo "== sanitizers: tests (the soak scaled down, the leak canary)"
# Reports also go to files, so one from any process (a forked child too) fails the stage.
reports="$top/build-asan/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
failed=0
export QORVANE_ASAN_OPTIONS="log_path=$reports/asan" QORVANE_UBSAN_OPTIONS="log_path=$reports/ubsan"
tests asan || failed=1
unset QORVANE_ASAN_OPTIONS QORVANE_UBSAN_OPTIONS
if compgen -G "$reports/*" >/dev/null; then
  cat "$reports"/*
  echo "sanitizer reports above"
  failed=1
fi
[[ $failed -eq 0 ]] || exit 1

build fuzz "fuzz: build (fuzz preset: clang, libFuzzer + ASan + UBSan, warnings are errors)" fuzz_picture
echo "== fuzz: picture loader for ${QORVANE_FUZZ_SECONDS:-60} s"
ctest --preset fuzz -V >build-fuzz/fuzz.log 2>&1 || {
  tail -n 80 build-fuzz/fuzz.log
  echo "the fuzzer found a fault; the input is saved in build-fuzz/"
  exit 1
}
grep -E 'Done [0-9]+ runs' build-fuzz/fuzz.log
took

echo "== memcheck: playthroughs to the three endings (release preset, CTest's memcheck)"
rm -f build/Testing/Temporary/MemoryChecker.*.log
if ! tools/with-xvfb.sh ctest --test-dir build -T memcheck -R 'ClicksLeadToTheEnding' -j"$jobs" \
  >build/memcheck.log 2>&1; then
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
