#!/usr/bin/env bash
# The layers hold: builds every case of tests/CMakeLists.txt's table as its layer's target and
# checks that it fails for the reason named, or builds when none is.
# Usage: layers_test.sh CMAKE BUILD_DIR CASES_FILE
set -u
cmake=$1 build=$2 cases=$3
failed=0
while IFS='|' read -r name target why; do
  [ -n "$name" ] || continue
  out=$("$cmake" --build "$build" --target "$target" 2>&1)
  status=$?
  if [ -z "$why" ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAIL $name: should build, and did not:"; echo "$out" | tail -20; failed=1
    else
      echo "ok   $name: builds"
    fi
  elif [ "$status" -eq 0 ]; then
    echo "FAIL $name: built, though it should fail with: $why"; failed=1
  elif ! grep -qF -- "$why" <<<"$out"; then
    echo "FAIL $name: failed, but not with: $why"; echo "$out" | tail -20; failed=1
  else
    echo "ok   $name: fails with: $why"
  fi
done <"$cases"
exit "$failed"
