#!/usr/bin/env bash
# Builds the app and runs it headless on its typical road, printing the trace.
# Any arguments go to `companion run` (a script file, --data DIR, --editor).
set -euo pipefail
cd "$(dirname "$0")/.."
# Objects are shared between clones of the project (CI builds a fresh one).
export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
exec build/default/src/cli/companion run "$@"
