// PNG files of 8-bit RGB pictures: how the session's renders and the test driver's snapshots are
// written.
#pragma once

#include <cstdint>
#include <string>

namespace platform::png {

// Writes width x height pixels of three bytes each (red, green, blue), rows top first and packed,
// as a PNG file; false when the file cannot be opened or libpng fails (a file opened is left as it
// stands).
bool WriteRgbFile(const std::string& path, int width, int height, const uint8_t* rgb);

} // namespace platform::png
