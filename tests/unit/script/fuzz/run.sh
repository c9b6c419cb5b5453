#!/usr/bin/env bash
# Builds the script fuzzer with clang (libFuzzer + AddressSanitizer + UBSan) and runs it.
# Usage: tests/unit/script/fuzz/run.sh [SECONDS]   (default 600)
# Local use only, not for CI. Seeds: the golden test scripts and the shared corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../../.." && pwd)"
out="${FUZZ_OUT:-/tmp/orv-script-fuzz}"
seconds="${1:-600}"
mkdir -p "$out/corpus"
qt_inc=$(pkg-config --cflags Qt6Core)
qt_lib=$(pkg-config --libs Qt6Core)
srcs=("$root"/src/script/engine/*.cpp "$root"/src/core/FormatSettings.cpp "$root"/src/core/rtl/*.cpp)
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $qt_inc -o "$out/script_fuzzer" "$root/tests/unit/script/fuzz/script_fuzzer.cc" \
  "${srcs[@]}" $qt_lib -lz
# Seeds: sources as they are (first byte < 128 selects the compiler).
for f in "$root"/tests/unit/script/data/*.pas "$root"/../shared/corpus/script/*.pas; do
  [ -f "$f" ] && { printf '\x01'; cat "$f"; } > "$out/corpus/$(basename "$f").seed"
done
cd "$out"
exec ./script_fuzzer -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 corpus
