#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang with libFuzzer, AddressSanitizer and UBSan),
# replays their seeds and regression inputs, then fuzzes each target for SECONDS (default 60).
# Usage: scripts/fuzz.sh [SECONDS] [NAME...]   (names as in tests/fuzz/CMakeLists.txt)
#
# New inputs go to build/fuzz/work/corpus/NAME, so later runs start where this one stopped; the
# seeds in the tree are only read. The random seed is fixed (FUZZ_SEED, default 1), so that a
# fresh run, as in CI, makes the same inputs in the same order however fast the machine is;
# FUZZ_RUNS caps the inputs tried per target, so that such a run is exactly repeatable.
# An input that makes a target fail is left in build/fuzz/work/crashes/NAME/: once the fault is
# mended, keep it in tests/fuzz/regressions/NAME/, where every build's tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
seconds="${1:-60}"
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: SECONDS is a whole number, not \"$seconds\"" >&2
  echo "usage: scripts/fuzz.sh [SECONDS] [NAME...]" >&2
  exit 2
fi
bash scripts/install-deps.sh
cmake --preset fuzz
# The names are checked against the targets before anything is built.
targets=$(bash scripts/fuzz_targets.sh build/fuzz/tests/fuzz/fuzzers.txt "$@")
cmake --build --preset fuzz
ctest --preset fuzz

work=build/fuzz/work
failed=()
while read -r name binary seeds; do
  mkdir -p "$work/corpus/$name" "$work/crashes/$name"
  echo "fuzzing $name for ${seconds}s" >&2
  # shellcheck disable=SC2086 # the seed folders are words
  if ! "$binary" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" -seed="${FUZZ_SEED:-1}" \
    -timeout=20 \
    -artifact_prefix="$work/crashes/$name/" -print_final_stats=1 \
    "$work/corpus/$name" $seeds >"$work/$name.log" 2>&1; then
    failed+=("$name")
    tail -n 40 "$work/$name.log" >&2
  fi
  grep -E '^stat::number_of_executed_units' "$work/$name.log" >&2 || true
done <<<"$targets"

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (inputs in $work/crashes/)" >&2
  exit 1
fi
echo "no fuzz target failed" >&2
