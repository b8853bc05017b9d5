#!/bin/sh
# Runs a test program with its output through a file, printed once it ends: Wine's helper
# processes that a test program starts (the desktop's explorer) keep the output they inherit
# open after the program ends, and a runner reading a pipe would wait for them to its timeout.
# Usage: run_wine_test.sh <output file> <command> [arguments]
out=$1
shift
"$@" >"$out" 2>&1
status=$?
cat "$out"
exit $status
