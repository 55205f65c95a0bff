#!/usr/bin/env bash
# Fails when a tracked C++ file differs from .clang-format; `make format` fixes it.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "lint: clang-format is not installed" >&2
  exit 1
fi
bad=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "lint: these files differ from .clang-format (run 'make format'):" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
