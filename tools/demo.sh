#!/usr/bin/env bash
# The demo: runs the main job of the system as far as it exists.
set -euo pipefail
dir=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
"$dir/tools/selfcheck/wq5selfcheck"

# The catalog installation of the build folder, which catalog-script uses when VELTRA names none:
# the core and meta-tree modules, the plug-in's sample setup with the catalog's script package,
# and a user folder.
catalog="$dir/catalog"
rm -rf "$catalog"
mkdir -p "$catalog/bin/x86/64" "$catalog/user"
cp "$dir/platform/catalog/core/platform_catalog_core/TviaCore.dll" "$catalog/bin/x86/64/"
cp "$dir/platform/catalog/metatree/platform_catalog_metatree_module/TviaMetaApi.dll" "$catalog/bin/x86/64/"
cp -r "$root/samples/cadlink/setup" "$catalog/setup"
mkdir -p "$catalog/setup/scripts"
cp -r "$root/platform/catalog/script/package" "$catalog/setup/scripts/"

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
"$dir/tools/wq5render/wq5render" "$out/house.z3q" "$out/house.png" --size 1024x768 --supersample 2

# The NX plug-in in the CAD host: the first start writes NX's menu files from the sample
# installation's framework menu; NX started again reads them, shows the plug-in's buttons, and a
# pressed button runs its framework entry; the Weigh button weighs the sample block. The listing
# window is printed at the end of each run.
# The installation variables must name absolute folders.
mkdir -p "$out/cadlink/inst/bin/x86/64" "$out/cadlink/user"
plugin=$(cd "$out/cadlink" && pwd)
cp "$dir/platform/catalog/core/platform_catalog_core/TviaCore.dll" "$plugin/inst/bin/x86/64/"
cp -r "$root/samples/cadlink/setup" "$plugin/setup"
nxhost="$dir/platform/nxopen/tools/nxhost"
library="$dir/plugin/cadlink/cadlink1872_64.so"
export VELTRA="$plugin/inst" VELTRA_SETUP="$plugin/setup" VELTRA_USER="$plugin/user" VELTRA_NOSTARTENV=1
echo
echo "nxhost --library cadlink1872_64.so (first start)"
"$nxhost" --library "$library"
echo
echo "nxhost --menus $plugin/user/menus --library cadlink1872_64.so --buttons --new demo.prt --press VLT_BTN5"
"$nxhost" --menus "$plugin/user/menus" --library "$library" --buttons --new "$plugin/demo.prt" --press VLT_BTN5 \
  --module 40 --context Assemblies.Component

# The Weigh entry (key 9) is a framework script: it calls the proxy's mass calculation for the
# sample block, whose weight the dump shows as MT_WEIGHT; the mass exit writes to the system log.
cp "$root/samples/cadlink/parts/block.prt" "$plugin/block.prt"
echo
echo "nxhost --menus $plugin/user/menus --library cadlink1872_64.so --open block.prt --press VLT_BTN9 --dump"
"$nxhost" --menus "$plugin/user/menus" --variable "MT_MASS_ALLOWED_TYPES=STD;NORM" \
  --variable MT_VELTRA_PART_TYPE=std --variable "MT_MASS_REFSET=Entire Part" \
  --variable "MT_VELTRA_DENSITY_FILE=$plugin/setup/density.txt" --library "$library" \
  --open "$plugin/block.prt" --press VLT_BTN9 --dump

# A script of the catalog's script host, over the installation prepared above (not the plug-in's).
echo
echo "catalog-script samples/catalog/scripts/hello.lua World 3"
env -u VELTRA -u VELTRA_SETUP -u VELTRA_USER -u VELTRA_NOSTARTENV \
  "$dir/tools/catalog-script/catalog-script" "$root/samples/catalog/scripts/hello.lua" World 3

echo
echo "The demo's picture of the house: $out/house.png"
echo "The house in the converter application:"
echo "  $dir/bin/converter/WQ5Converter $out/house.dae"
echo "and in the stand-alone viewer:"
echo "  $dir/bin/converter/rundll32 \"$dir/bin/converter/wq5Player.ocx,DisplayObject\" $out/house.z3q"
echo "README.md (\"Using it\") shows how to start every program."
