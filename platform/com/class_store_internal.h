// Reading the class store, shared by activation and the OLE registry calls.
#pragma once

#include "platform/win32/base.h"

#include <string>

namespace platform::com::detail {
// The default value of HKEY_CLASSES_ROOT\<path> as text; false when the key or value is missing
// or not text.
bool ClassesDefaultValue(const std::string& path, std::string* out);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
std::string GuidText(REFGUID guid);
} // namespace platform::com::detail
