// The placement dialog's descriptions as working script objects that a test fills:
// "vuredoru.placement" (name, type, preview path, parameters, component path),
// "vuredoru.placementcollection" (a name and an ordered list of placements) and
// "vuredoru.placementparameter" (name, type, value). Besides the getters the plug-in calls, each
// answers "SetName" (and "SetType", "SetPreviewPath" where it has them) so that a test can fill it.
// A look-up by a name nobody has answers an empty value; an index out of range fails.
#pragma once

#include "platform/catalog/api/mz_unknown.h"

#include <span>
#include <string_view>

namespace platform::catalog::core {

const char* PlacementClassName(const mzIIDS& classId);
std::span<const char* const> PlacementClassNames();
// A new object of the class (one PlacementClassName gave).
mzIUnknown* CreatePlacementObject(std::string_view className);

} // namespace platform::catalog::core
