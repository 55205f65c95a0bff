#!/usr/bin/env bash
# Registers the viewer control of a build folder, as an installer would: rundll32 runs its
# DllRegisterServer, which writes the control's classes and file types into the registry store
# (WQ5_REGISTRY_DIR, else ~/.config/wq5/registry). `make build` runs it; the stand-alone viewer
# needs it once.
set -euo pipefail
dir=$(cd "${1:-build/release}" && pwd)
"$dir/bin/converter/rundll32" "$dir/bin/converter/wq5Player.ocx,DllRegisterServer"
echo "registered the viewer control $dir/bin/converter/wq5Player.ocx"
