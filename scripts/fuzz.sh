#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/fuzz_*.cpp) in the sanitizer build (scripts/sanitize.sh) and
# runs each briefly on a copy of its seed corpus fuzz/corpus/<name>/, as many at a time as QM_JOBS
# (default: every core).
# Fails when a target crashes or cannot be built.
#   QM_BUILD_DIR     base build folder (the sanitizer build goes to "$QM_BUILD_DIR-fuzz", default build-fuzz)
#   QM_FUZZ_SECONDS  run time per target (default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QM_BUILD_DIR:-$root/build}-fuzz
secs=${QM_FUZZ_SECONDS:-15}
jobs=${QM_JOBS:-$(nproc)}
# Fonts keep process-wide caches in system libraries; the tests' suppressions list only those.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

targets=()
for src in "$root"/fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi

# The sanitizer build folder: the libraries carry the address and undefined-behaviour sanitizers
# and the fuzzers' coverage hooks.
"$root/scripts/sanitize.sh" build "${targets[@]}"

# One target per core at a time; each keeps its own log and reports in the targets' order.
run_target() {
  local t=$1 name=${1#fuzz_} work rc=0
  work=$(mktemp -d)
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -r "$root/fuzz/corpus/$name"/. "$work"/
  fi
  "$build/fuzz/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$build/fuzz/$t-" "$work" 2>"$build/fuzz/$t.log" || rc=$?
  echo "$rc" >"$build/fuzz/$t.rc"
  rm -rf "$work"
}

echo "fuzz: ${#targets[@]} targets for ${secs}s each, $jobs at a time"
running=0
for t in "${targets[@]}"; do
  rm -f "$build/fuzz/$t.rc"
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
for t in "${targets[@]}"; do
  if [ "$(cat "$build/fuzz/$t.rc" 2>/dev/null)" != 0 ]; then
    tail -n 60 "$build/fuzz/$t.log"
    echo "fuzz: $t FAILED (crash input saved beside $build/fuzz/$t-*)"
    failed=$((failed + 1))
  else
    echo "fuzz: $t $(grep -E "^Done" "$build/fuzz/$t.log" | tail -n 1)"
  fi
done
passed=$(( ${#targets[@]} - failed ))
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
