#!/usr/bin/env bash
# Builds the project-file readers' fuzzer with clang (libFuzzer + AddressSanitizer + UBSan) and
# runs it on one reader.
# Usage: tests/fuzz/run.sh forms|tables|settings|pack|report [SECONDS]   (default 600)
# Local use only, not for CI. Seeds: the examples' files, the test data and the shared corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
target="${1:?forms, tables, settings, pack or report}"
seconds="${2:-600}"
out="${FUZZ_OUT:-/tmp/orv-readers-fuzz}"
case "$target" in
  forms) tag='\x00' ;; tables) tag='\x01' ;; settings) tag='\x02' ;; pack) tag='\x03' ;;
  report) tag='\x04' ;; *) echo "unknown target $target" >&2; exit 2 ;;
esac
mkdir -p "$out/corpus-$target"
if [ ! -x "$out/readers_fuzzer" ] || [ -n "${FUZZ_REBUILD:-}" ]; then
  mapfile -t srcs < <(find "$root/src/core" "$root/src/db" "$root/src/reports/model" -name '*.cpp'
                      echo "$root/src/forms/check/XmlTree.cpp")
  # shellcheck disable=SC2046
  clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$root/src" \
    $(pkg-config --cflags Qt6Core Qt6Gui libsecret-1 libmariadb sqlite3 libpcre2-16 2>/dev/null) \
    -o "$out/readers_fuzzer" "$root/tests/fuzz/readers_fuzzer.cc" "${srcs[@]}" \
    $(pkg-config --libs Qt6Core Qt6Gui libsecret-1 libmariadb sqlite3 2>/dev/null) -lz -lrt
fi
seed() { for f in "$@"; do [ -f "$f" ] && { printf "$tag"; cat "$f"; } >"$out/corpus-$target/$(echo "$f" | md5sum | cut -c1-12)"; done; true; }
case "$target" in
  forms) seed "$root"/examples/*/forms.xml "$root"/tests/gui/forms/data/*.xml ;;
  tables) seed "$root"/examples/*/tables.ini ;;
  settings) seed "$root"/examples/*/settings.ini ;;
  pack) seed "$root"/examples/*/graphics.dll ;;
  report) seed "$root"/examples/*/Report/*.fr3 "$root"/../shared/corpus/*/*.fr3 ;;
esac
cd "$out"
exec ./readers_fuzzer -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 "corpus-$target"
