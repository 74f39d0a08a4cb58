#!/usr/bin/env bash
# Builds the project and runs every test. Usage: scripts/test.sh [PRESET]  (default, asan, clang,
# tsan: the host and command-line tests only, or device: the device library and its checks)
set -euo pipefail
cd "$(dirname "$0")/.."
# Objects are shared between clones of the project (CI builds a fresh one).
export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
preset="${1:-default}"
bash scripts/install-deps.sh "$preset"
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
