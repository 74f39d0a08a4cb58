#!/usr/bin/env bash
# Runs a scenario script through the Java player: a desktop JVM that loads the app's native
# library and drives it as the phone's activity does (a frame at each vsync of its own virtual
# display, touches, the back key, focus), the script's world simulated around it. Its trace (on
# standard output) is the one `companion run` gives for the same script and seed; the app's debug
# log also goes to Android's log library, which prints it on standard error. With --shots DIR the
# app is handed a surface (an offscreen one: the desktop has no native window) and draws into it
# through the entry at each frame that changed; each shot of the script is the screen it drew,
# written into DIR as the same PNG file `companion run --shots DIR` writes.
#
# Usage: bash scripts/phone-player.sh [--build DIR] [--seed N] [--data DIR] [--shots DIR] SCRIPT
#   --build DIR  run the player of that build folder as it is (build/asan for AddressSanitizer);
#                without it the default preset's player is built first
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build)
      [ $# -ge 2 ] || { echo "phone-player.sh: --build needs a folder" >&2; exit 2; }
      build="$2"
      shift 2
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done

if [ -z "$build" ]; then
  build="$root/build/default"
  export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
  log="$(mktemp)"
  if ! (cd "$root" && cmake --preset default && cmake --build --preset default --target companion_player) >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "phone-player.sh: the build failed; its output is above" >&2
    exit 1
  fi
  rm -f "$log"
fi
player="$build/player"
if [ ! -f "$player/java.args" ]; then
  echo "phone-player.sh: $build has no player (build its target companion_player)" >&2
  exit 2
fi

# A library built with AddressSanitizer loads only into a process whose first library is the
# sanitizer's runtime: the JVM's launcher gets it preloaded, with the JVM's own allocations, which
# look leaked at exit, suppressed (tests/lsan.supp). LeakSanitizer's check at exit crashes reading
# the thread-local storage of the JVM's threads, so it looks at stacks, registers and globals but
# not at thread-local storage (which makes it stricter, if anything: what only a thread-local
# variable refers to is reported).
asan="$(ldd "$player/libcompanion.so" | awk '/libasan/ { print $3 }')"
if [ -n "$asan" ]; then
  export LD_PRELOAD="$asan${LD_PRELOAD:+ $LD_PRELOAD}"
  lsan="${LSAN_OPTIONS:-}"
  [[ $lsan == *suppressions=* ]] || lsan="${lsan:+$lsan:}suppressions=$root/tests/lsan.supp"
  export LSAN_OPTIONS="$lsan:use_tls=0:print_suppressions=0"
fi

# JNI's own checks are on, as Android's CheckJNI is in a debuggable app.
exec "${JAVA_HOME:+$JAVA_HOME/bin/}java" -Xcheck:jni "@$player/java.args" "${args[@]}"
