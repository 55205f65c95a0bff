// Test side: DXF drawings (read by Debian's dxflib) as neutral model drawings. Every block becomes a
// figure, and so do the entities of the drawing itself; lines, arcs, circles, ellipses, polylines (as
// point curves, bulges sampled finely), texts and hatches (loops of lines, arcs, elliptic arcs and
// polylines) are converted; every other kind is counted as skipped by its name.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <map>
#include <string>

namespace wq5test {

struct DxfConversion {
    metaTreePtrT drawing = nullptr; // detached, the caller's
    int figures = 0;
    int shapes = 0;
    int hatches = 0;
    std::map<std::string, int> skipped; // entity kind -> count
};

// False when the file cannot be read as DXF; the drawing is then null.
bool ConvertDxf(const std::string& path, DxfConversion& out);

} // namespace wq5test
