// The picture of a 2D document: its figures' items, hatch lines, exploded dimensions, texts as their
// boxes, drawn through the GDI+ layer into a PNG file.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace metatool {

// Draws the document at the given pixel width (the height follows the drawing). An empty string on
// success, else the reason.
std::string WritePicture(metaTreePtrT document, const std::string& path, int width);

// Writes 32-bit ARGB pixels (rows top-down) as a PNG file through GDI+. An empty string on success,
// else the reason.
std::string SaveArgbPng(const std::string& path, int width, int height, std::vector<uint32_t>& pixels);

} // namespace metatool
