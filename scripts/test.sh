#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: a brief run of each
# fuzz target first, then the test suite.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" || exit 1
"$root/scripts/build.sh" || exit 1
build=${QM_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen

fuzz_status=0
if [ "${QM_SKIP_FUZZ:-0}" != 1 ]; then
  "$root/scripts/fuzz.sh" || fuzz_status=$?
fi

cd "$build" || exit 1
ctest --output-on-failure -j "${QM_JOBS:-$(nproc)}" --timeout 600
test_status=$?
if [ "$fuzz_status" -ne 0 ]; then
  echo "A fuzz target failed (see above)."
  exit "$fuzz_status"
fi
exit "$test_status"
