#!/usr/bin/env bash
# tools/sanitize.sh [CTEST ARGS...]: builds the runtime and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ (apart from build/, so neither build spoils the
# other) and runs the whole suite there, with the private MariaDB server when it can start.
# Any sanitizer report fails the test that caused it. Extra arguments go to ctest (-R NAME).
# BUILD_DIR sets another folder; JOBS the parallel jobs (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-sanitize}
jobs=${JOBS:-$(nproc)}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DORV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -- -j"$jobs"

if [ -x "$root/tools/mariadb-test-server.sh" ]; then
  if server_env=$("$root/tools/mariadb-test-server.sh" start); then
    eval "$server_env"
    trap '"$root/tools/mariadb-test-server.sh" stop >/dev/null 2>&1 || true' EXIT
  else
    echo "sanitize.sh: the MariaDB test server did not start; its tests will fail" >&2
  fi
fi

# A sanitizer finding ends the test process with an error instead of scrolling past in a test
# that otherwise passes (UBSan alone would only print it). Set the variables to override.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$build/xdg-runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 1800 "$@"
