#!/usr/bin/env bash
# Installs what is missing, builds, creates the default database when absent and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${QM_BUILD_DIR:-$root/build}
# Creates the database on the first run; later runs add what a newer schema has.
"$build/platform/qmdbsetup"
exec "$build/app/quillmere" "$@"
