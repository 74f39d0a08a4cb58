#!/usr/bin/env bash
# Builds the app and runs it headless on its typical road, printing the trace.
# Any arguments go to `companion run` (a script file, --data DIR, --editor).
set -euo pipefail
cd "$(dirname "$0")/.."
# Objects are shared between clones of the project (CI builds a fresh one).
export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
bash scripts/install-deps.sh
# Quiet when the build goes well; its own messages when it does not (a bad setting in
# config/app.toml, a compile error). Only the command is built: tests and benchmarks wait
# for scripts/test.sh.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { cmake --preset default && cmake --build --preset default --target companion; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed; its output is above" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec build/default/src/cli/companion run "$@"
