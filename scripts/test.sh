#!/usr/bin/env bash
# Builds the project and runs every test. Usage: scripts/test.sh [PRESET]  (default, asan, clang,
# tsan: the host and command-line tests only, or device: the device library and its checks)
#
# The terminal gets the tests' progress, each failure as it happens (its name and what it
# printed) and a summary naming every test that failed; everything the tests printed is in
# build/PRESET/test.log.
set -euo pipefail
cd "$(dirname "$0")/.."
# Objects are shared between clones of the project (CI builds a fresh one).
export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
preset="${1:-default}"
bash scripts/install-deps.sh "$preset"
cmake --preset "$preset"
cmake --build --preset "$preset"

# Every preset builds in build/PRESET (CMakePresets.json).
log="build/$preset/test.log"
tty=0
width=100
if [ -t 1 ]; then
  tty=1
  width=$(tput cols 2>/dev/null || echo 100)
fi
set +e
ctest --preset "$preset" 2>&1 |
  awk -v logfile="$log" -v tty="$tty" -v width="$width" -f scripts/test-progress.awk
statuses=("${PIPESTATUS[@]}")
set -e
ctest_status=${statuses[0]}
status=${statuses[1]}
# ctest failing with no test failed (no tests found, a bad preset): its own words say why.
if [ "$ctest_status" -ne 0 ] && ! grep -q '^The following tests FAILED:' "$log"; then
  echo "ctest failed (exit code $ctest_status) before or besides the tests; the end of $log:" >&2
  tail -n 30 "$log" >&2
fi
[ "$ctest_status" -ne 0 ] && exit "$ctest_status"
exit "$status"
