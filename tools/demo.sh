#!/usr/bin/env bash
# The demo: runs the main job of the system as far as it exists.
set -euo pipefail
dir=${1:-build/release}
"$dir/tools/selfcheck/wq5selfcheck"
