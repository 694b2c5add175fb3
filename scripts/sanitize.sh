#!/usr/bin/env bash
# The sanitizer build: every library, the fuzz targets and the tests compiled with clang's
# address and undefined-behaviour sanitizers in one folder ($QM_BUILD_DIR-fuzz, default build-fuzz).
# Any report stops the program with an error, so a test that meets one fails.
#   sanitize.sh build [TARGET...]   configure when needed and build the targets (default: all)
#   sanitize.sh test                build everything and run the test suite
#   sanitize.sh env                 print the environment the tests run with, as exports for eval (by hand)
#   sanitize.sh thread [PROGRAM...] ThreadSanitizer over the test programs whose tests start threads
#                                   (the report thread, timers, the animator) in $QM_BUILD_DIR-tsan;
#                                   run by hand, not part of the test command
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QM_BUILD_DIR:-$root/build}-fuzz
jobs=${QM_JOBS:-$(nproc)}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

# Leaks inside system libraries (fontconfig, Qt's caches) are listed in tests/lsan.supp; nothing of ours.
# The X keyboard library hands strndup buffers without a terminator (real-X tests); its reads stay
# inside what it owns, so that one interceptor is off.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1:detect_odr_violation=1:intercept_strndup=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

# Configured every time, so a folder made with other settings is brought in line.
configure() {
  # fuzzer-no-link gives the libraries the fuzzers' coverage hooks; the tests run with them too.
  local flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_BUILD_FUZZ=ON -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
}

# ThreadSanitizer cannot share a folder with the address sanitizer.
configure_thread() {
  local flags="-fsanitize=thread -fno-omit-frame-pointer"
  CC=clang CXX=clang++ cmake -S "$root" -B "$tbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_BUILD_FUZZ=OFF -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
}
tbuild=${QM_BUILD_DIR:-$root/build}-tsan

mode=${1:-test}
[ $# -gt 0 ] && shift
case "$mode" in
  env)
    # As exports, so that eval "$(scripts/sanitize.sh env)" hands them to the test programs.
    for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS QT_QPA_PLATFORM; do printf 'export %s=%q\n' "$v" "${!v}"; done
    ;;
  build)
    configure
    if [ $# -gt 0 ]; then
      cmake --build "$build" -j "$jobs" --target "$@"
    else
      cmake --build "$build" -j "$jobs"
    fi
    ;;
  test)
    configure
    cmake --build "$build" -j "$jobs"
    cd "$build"
    ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 900
    ;;
  thread)
    programs=("$@")
    [ ${#programs[@]} -gt 0 ] || programs=(test_platform_core test_controls test_report_engine)
    configure_thread
    cmake --build "$tbuild" -j "$jobs" --target "${programs[@]}"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
    status=0
    for p in "${programs[@]}"; do
      echo "== $p"
      "$tbuild/tests/$p" --gtest_shuffle --gtest_brief=1 || status=1
    done
    exit $status
    ;;
  *)
    echo "usage: sanitize.sh build [TARGET...] | test | env | thread [PROGRAM...]" >&2
    exit 2
    ;;
esac
