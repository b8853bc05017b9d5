#!/usr/bin/env bash
# The long mutation pass: TRIES damaged files per reader (default 100000), JOBS child processes at
# once (default 3), and the table of tried / clean error / accepted / crashed / hung per reader.
# READER=<name> runs one reader only. Builds the test program first.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/setup.sh"

build_tree >/dev/null || { echo "Build failed"; exit 1; }
wine_env
trap stop_services EXIT
start_xvfb || { echo "Unable to start Xvfb"; exit 1; }
start_wineserver
export ORRELIN_MUTATION_TRIES=${TRIES:-100000}
export ORRELIN_MUTATION_JOBS=${JOBS:-3}
[ -n "${READER:-}" ] && export ORRELIN_MUTATION_READER="$READER"
cd "$BUILD/tests/mutation" && "$WINELOADER" ./mutation_tests.exe.so "Damaged files never crash or hang a reader"
