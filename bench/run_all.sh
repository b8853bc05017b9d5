#!/usr/bin/env bash
# Runs every benchmark of bench/ pinned to one core and prints one table of their ratios.
# Usage: bench/run_all.sh [core]   (BUILD names the build tree, ./build by default)
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/setup.sh"
CORE=${1:-3}

install_packages || { echo "Package installation failed"; exit 1; }
build_tree >/dev/null || { echo "Build failed"; exit 1; }
wine_env
trap stop_services EXIT
start_xvfb || { echo "Unable to start Xvfb"; exit 1; }
start_wineserver
# The benchmarks of real files find ../shared/data/public from the repository.
export ORRELIN_ROOT=${ORRELIN_ROOT:-$ROOT}

results=$(mktemp)
for program in "$BUILD"/bench/*_bench.exe.so; do
  name=$(basename "$program" .exe.so)
  echo "== $name (core $CORE)"
  # A benchmark stopped at a message box would wait for a click for ever.
  timeout 900 taskset -c "$CORE" /usr/lib/wine/wine64 "$program" </dev/null | tee -a "$results" | grep -v '^result '
  [ "${PIPESTATUS[0]}" -eq 124 ] && echo "$name did not finish within 15 minutes"
done
echo
# A retired target is one given up as out of reach: its ratio is shown, not judged.
printf '%-34s %7s %7s %7s %7s  %s\n' benchmark ratio min max target verdict
grep '^result ' "$results" | while read -r _ name ratio lo hi target _; do
  if [ "$target" = retired ]; then
    verdict=retired
  else
    verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? "met" : "over" }')
  fi
  printf '%-34s %7s %7s %7s %7s  %s\n' "$name" "$ratio" "$lo" "$hi" "$target" "$verdict"
done
rm -f "$results"
