// Reference figures from OCCT itself, for the session's imports.
#pragma once

#include <string>

namespace nxtest {

// OCCT's own volume of what its readers make of a STEP (.step), IGES (.iges) or STL file.
double OcctVolume(const std::string& path);

} // namespace nxtest
