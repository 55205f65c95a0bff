#!/usr/bin/env bash
# Runs every benchmark program of a bench build; extra arguments go to each program.
set -euo pipefail
dir=${1:-build/bench}; shift || true
found=0
for prog in $(find "$dir/bench" -maxdepth 1 -type f -executable -name 'bench_*' | sort); do
  found=1
  echo "== $(basename "$prog")"
  "$prog" "$@"
done
[ $found -eq 1 ] || echo "bench: no benchmark programs yet"
