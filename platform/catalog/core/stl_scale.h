// Rescaling of STL files for the geometry-format manager: every vertex multiplied by one factor,
// binary files (80-byte header, count, 50 bytes a triangle) and ASCII files ("vertex x y z" lines)
// alike; normals keep their direction.
#pragma once

#include <string>
#include <string_view>

namespace platform::catalog::core {

// The STL bytes with every vertex scaled; false (out untouched) for bytes that are no STL file: a
// binary file whose size is not 84 + 50 × its count, an ASCII file that does not begin with
// "solid", does not end with "endsolid" or has a vertex line without three numbers, and a vertex
// that is no number or that the factor takes out of range. The factor must be finite and positive.
bool ScaleStl(std::string_view bytes, double factor, std::string& out);

// Reads source, writes the scaled file to target through a temporary file beside it and a rename,
// so a failure leaves target as it was (source and target may be one file). Files above 1 GiB
// are refused. Error is set when false.
bool ScaleStlFile(const std::string& source, const std::string& target, double factor, std::string& error);

} // namespace platform::catalog::core
