#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: a brief run of each
# fuzz target first, then the test suite, then the suite again under the address and
# undefined-behaviour sanitizers (scripts/sanitize.sh; the fuzz targets' build folder).
#   QM_SKIP_FUZZ=1 / QM_SKIP_SANITIZERS=1  leave out the fuzz run / the sanitizer run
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

san_status=0
if [ "${QM_SKIP_SANITIZERS:-0}" != 1 ]; then
  "$root/scripts/sanitize.sh" test || san_status=$?
fi

if [ "$fuzz_status" -ne 0 ]; then
  echo "A fuzz target failed (see above)."
  exit "$fuzz_status"
fi
if [ "$test_status" -ne 0 ]; then
  exit "$test_status"
fi
if [ "$san_status" -ne 0 ]; then
  echo "The test suite failed under the sanitizers (see above)."
  exit "$san_status"
fi
