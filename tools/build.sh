#!/usr/bin/env bash
# Configures (once) and builds the runtime and its tests in build/ with Ninja.
# BUILD_DIR and CMAKE_ARGS may be set to build elsewhere or with other options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja ${CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$build" -- -j"$(nproc)"
