// Reading the class store, shared by activation and the OLE registry calls.
#pragma once

#include "platform/win32/base.h"
#include "platform/win32/registry.h"

#include <string>

namespace platform::com::detail {
// Opens HKEY_CLASSES_ROOT\<path> for reading as Windows' merged view does: the current user's
// classes (HKEY_CURRENT_USER\Software\Classes, where registration writes) first, then the
// machine's. The key's status code.
LONG OpenClassesKey(const std::string& path, REGSAM access, HKEY* key);
// The default value of HKEY_CLASSES_ROOT\<path> (merged view) as text; false when the key or value is missing
// or not text.
bool ClassesDefaultValue(const std::string& path, std::string* out);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
std::string GuidText(REFGUID guid);
} // namespace platform::com::detail
