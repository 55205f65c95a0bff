#!/usr/bin/env bash
# The demo: runs the main job of the system as far as it exists.
set -euo pipefail
dir=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
"$dir/tools/selfcheck/wq5selfcheck"

# The sample house (a COLLADA document with two textures) converted to an object file and listed.
out="$dir/demo"
rm -rf "$out"
mkdir -p "$out"
cp "$root"/samples/house/* "$out/"
echo
echo "WQ5ConvertObject $out/house.dae /S:30"
"$dir/cli/WQ5ConvertObject/WQ5ConvertObject" "$out/house.dae" /S:30
echo "wrote $out/house.z3q ($(wc -c < "$out/house.z3q") bytes)"
echo
"$dir/formats/p3d/tools/p3ddump/p3ddump" "$out/house.z3q"

# The converted house rendered into a picture.
echo
echo "wq5render $out/house.z3q $out/house.png"
"$dir/engine/wrappers/tools/wq5render/wq5render" "$out/house.z3q" "$out/house.png" --size 1024x768 --supersample 2
