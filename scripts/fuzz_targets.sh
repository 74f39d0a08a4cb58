#!/usr/bin/env bash
# The lines of a list of fuzz targets (fuzzers.txt in a build's tests/fuzz: NAME BINARY SEEDS...)
# for the names given, in the list's order; every line when no name is given. A name that is no
# target is an error that lists the targets (exit code 2), so that nothing is fuzzed by mistake.
# Usage: scripts/fuzz_targets.sh LIST [NAME...]
set -euo pipefail
list="$1"
shift
known=()
while read -r name _; do
  known+=("$name")
done <"$list"
unknown=0
for wanted in "$@"; do
  if [[ " ${known[*]} " != *" $wanted "* ]]; then
    echo "fuzz.sh: no fuzz target is called \"$wanted\"" >&2
    unknown=1
  fi
done
if [ $unknown -ne 0 ]; then
  echo "fuzz.sh: the targets are: ${known[*]}" >&2
  exit 2
fi
while read -r name rest; do
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  echo "$name $rest"
done <"$list"
