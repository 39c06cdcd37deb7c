#!/usr/bin/env bash
# Peak memory of kapitel-pack on a big folder: slot folders (four drawings, two recordings each)
# up to SIZE bytes (default 1 GB) in a temporary folder, packed and unpacked under
# /usr/bin/time -v, side by side with gzip -6 and gzip -d on the same bytes. The folder is removed
# afterwards.
#   bench/pack_memory.sh [BUILD_DIR] [SIZE]
set -euo pipefail
build=${1:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
size=${2:-1000000000}
pack="$build/tools/kapitel-pack"
gen="$build/bench/pack_bench"
for tool in "$pack" "$gen" /usr/bin/time gzip; do
  [ -x "$tool" ] || command -v "$tool" >/dev/null || { echo "pack_memory: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kapitel-pack-memory-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$gen" --make-folder "$work/folder" "$size"

# NAME COMMAND...: runs the command, prints its wall time and peak memory.
measure() {
  local name=$1
  shift
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null
  local rss wall
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  printf '%-34s %10s   peak memory %7.1f MB\n' "$name" "$wall" "$(echo "$rss / 1024" | bc -l)"
}

measure "kapitel-pack FOLDER FILE" "$pack" "$work/folder" "$work/folder.kpk"
measure "kapitel-pack FILE FOLDER" "$pack" "$work/folder.kpk" "$work/unpacked"
gzip -dc "$work/folder.kpk" >"$work/content.raw"
measure "gzip -6 (the same bytes)" sh -c 'gzip -6 -c "$1" >"$1.gz"' sh "$work/content.raw"
measure "gzip -d (our package)" sh -c 'gzip -dc "$1" >"$2"' sh "$work/folder.kpk" "$work/gunzipped.raw"
printf 'content %s bytes; package %s bytes, gzip -6 %s bytes\n' "$(stat -c %s "$work/content.raw")" \
  "$(stat -c %s "$work/folder.kpk")" "$(stat -c %s "$work/content.raw.gz")"
diff -r -q "$work/folder" "$work/unpacked" >/dev/null && echo "unpacked folder equals the packed one"
