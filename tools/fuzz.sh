#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while (default 60 s each), from its seed corpus.
set -euo pipefail
dir=${1:-build/fuzz}
secs=${2:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
found=0
for prog in $(find "$dir/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' | sort); do
  found=1
  name=$(basename "$prog")
  work="$dir/fuzz-corpus/$name"
  mkdir -p "$work"
  seeds="$src/fuzz/corpus/$name"
  echo "== $name for ${secs}s"
  if [ -d "$seeds" ]; then
    "$prog" -max_total_time="$secs" -print_final_stats=1 "$work" "$seeds"
  else
    "$prog" -max_total_time="$secs" -print_final_stats=1 "$work"
  fi
done
[ $found -eq 1 ] || echo "fuzz: no fuzz targets yet"
