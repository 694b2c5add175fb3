#!/usr/bin/env bash
# Configures and builds into build/ (or $QM_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QM_BUILD_DIR:-$root/build}
jobs=${QM_JOBS:-$(nproc)}
# Let ccache hit across checkouts in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QM_BUILD_TYPE:-RelWithDebInfo} "$@"
fi
cmake --build "$build" -j "$jobs"
