// The framework's helper objects that the neutral model creates by class name: "vuredoru.helpfu"
// (digest names, "MD5Calculate"), "vuredoru.pathname" (a path text with "append", "Ext", "native",
// "unlink" and the objects "Path" and "Name") and "vuredoru.geoformatmgr" (file conversion,
// "convertFile", which really rescales STL files). Every call is journalled ("call pathname2
// append(\"C:\\out\")") and answered first from a test's script row (kind "helpfu", "pathname" or
// "geoformatmgr"; code: the member in lower case, for "convertFile" the (target) format), else by the object
// itself. A test can leave a class unregistered, so that creating it fails or a class registered elsewhere
// takes its place.
#pragma once

#include "platform/catalog/api/mz_unknown.h"

#include <span>
#include <string_view>

namespace platform::catalog::core {

// Script kinds of the helper objects' rows.
inline constexpr char kScriptHelpfu[] = "helpfu";
inline constexpr char kScriptPathName[] = "pathname";
inline constexpr char kScriptGeoFormat[] = "geoformatmgr";

// The class name of a registered helper class, or null.
const char* HelperClassName(const mzIIDS& classId);
// All the names of helper classes, registered or not.
std::span<const char* const> HelperClassNames();
// A new object of the class (one HelperClassName gave).
mzIUnknown* CreateHelperObject(std::string_view className);
// Whether the class is offered; every helper class is at first and after a reset. False for a name
// that is no helper class.
bool SetHelperClassRegistered(const char* name, bool registered);
void ResetHelperObjects();

} // namespace platform::catalog::core
