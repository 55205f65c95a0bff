// NX's legacy material library: a binary file of material names and densities (layout in
// docs/nxopen.md), read from the file the session variable UGII_LEGACY_MATERIAL_LIBRARY names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nxopen::model {

// The session variable that names the legacy library file.
constexpr char kLegacyLibraryVariable[] = "UGII_LEGACY_MATERIAL_LIBRARY";
// The longest name a record may hold.
constexpr size_t kLegacyNameMax = 127;

// The mass density (kg/m³) of the material of the name (compared exactly) in the bytes of a
// legacy library; nothing, with the reason, when the bytes are no such library (every count,
// offset and length is checked against the bytes), the material is missing, or its density is
// not a positive finite number.
std::optional<double> LegacyDensity(std::string_view bytes, std::string_view name, std::string* error);

} // namespace nxopen::model
