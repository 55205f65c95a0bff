// The modules the system looks up by name. "D2D1.DLL" is deliberately not among them: Direct2D is
// absent, so its LoadLibrary fails and callers take their path without it. Being linked in, these
// names are never looked for on disk, so no file of the same name beside the program or in the
// current folder is loaded in their place.
#include "platform/win32/modules.h"
#include "platform/system_modules/shlwapi.h"
#include "platform/system_modules/uxtheme.h"

namespace {

using platform::win32::Export;

const bool g_registered = [] {
    platform::win32::RegisterLinkedModule("UxTheme", {Export("IsAppThemed", &IsAppThemed),
                                                      Export("IsThemeActive", &IsThemeActive),
                                                      Export("OpenThemeData", &OpenThemeData),
                                                      Export("DrawThemeBackground", &DrawThemeBackground),
                                                      Export("CloseThemeData", &CloseThemeData)});
    platform::win32::RegisterLinkedModule("Shlwapi", {Export("DllGetVersion", &DllGetVersion)});
    return true;
}();

} // namespace

// The symbol the library's link option asks for, so that this object (and its registration) is in
// every program that links the library.
extern "C" const bool* wq5_system_modules_registered();
extern "C" const bool* wq5_system_modules_registered() {
    return &g_registered;
}
