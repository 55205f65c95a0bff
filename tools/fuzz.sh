#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while (default 60 s each), from its seed corpus.
# One input may run and take memory as much as cmake/Wq5.cmake lets every seed in the replays of
# the test build (10 s, 2 GiB).
set -euo pipefail
dir=${1:-build/fuzz}
secs=${2:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
limit() { sed -n "s/^set($1 \([0-9]*\))$/\1/p" "$src/cmake/Wq5.cmake"; }
limits=(-timeout="$(limit WQ5_FUZZ_TIMEOUT_SECONDS)" -rss_limit_mb="$(limit WQ5_FUZZ_RSS_LIMIT_MB)")
[ "${limits[0]}" != "-timeout=" ] && [ "${limits[1]}" != "-rss_limit_mb=" ] || { echo "fuzz: no limits in cmake/Wq5.cmake"; exit 1; }
found=0
for prog in $(find "$dir/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' | sort); do
  found=1
  name=$(basename "$prog")
  work="$dir/fuzz-corpus/$name"
  mkdir -p "$work"
  seeds="$src/fuzz/corpus/$name"
  echo "== $name for ${secs}s"
  if [ -d "$seeds" ]; then
    "$prog" "${limits[@]}" -max_total_time="$secs" -print_final_stats=1 "$work" "$seeds"
  else
    "$prog" "${limits[@]}" -max_total_time="$secs" -print_final_stats=1 "$work"
  fi
done
[ $found -eq 1 ] || echo "fuzz: no fuzz targets yet"
