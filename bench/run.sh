#!/usr/bin/env bash
# Builds the app and its benchmarks and prints the speed table: every measure beside a baseline
# taken in the same run on the same machine, as a ratio. Goals are reported, never enforced: the
# script ends well whether they are met or missed.
#
# Usage: bash bench/run.sh [--quick] [--no-instructions] [--only WORD]
#   --quick            fewer rounds: a rougher table in a fraction of the time
#   --no-instructions  leave out the instruction counts (callgrind)
#   --only WORD        only the measures whose group is named with WORD (frame, install, ...); a
#                      WORD that names no group is an error that lists the groups
# The install is measured in a scratch folder under $TMPDIR (default /var/tmp, which is on disk
# where /tmp may be in memory); the folder is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
# Objects are shared between clones of the project (CI builds a fresh one).
export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
bash scripts/install-deps.sh
log=$(mktemp)
if ! { cmake --preset default && cmake --build --preset default --target companion companion_player speed_table; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"

scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/companion-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
build/default/bench/speed_table --content content --companion build/default/src/cli/companion \
  --player build/default/player --scratch "$scratch" "$@"
