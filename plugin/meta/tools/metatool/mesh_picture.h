// The picture of a mesh document: every placed mesh part drawn lit through the Direct3D 9 layer (on
// its OpenGL back end), the document's stored box drawn as lines, written into a PNG file.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <string>

namespace metatool {

// Draws a MESHPART or MESHASM at the given pixel width (the height follows the view of the
// document). An empty string on success, else the reason.
std::string WriteMeshPicture(metaTreePtrT document, const std::string& path, int width);

} // namespace metatool
