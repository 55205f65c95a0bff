// What DllRegisterServer and DllUnregisterServer add to the registrar scripts: the control's two
// component categories of a control safe for pages, and the importers' file types .dae and .kmz
// mapped to the class of .wq5 where no other application holds them.
#pragma once

#include "platform/win32/base.h"

namespace player {

// Registers the categories and the control's membership; failures are not reported.
void RegisterSafeCategories();
// Removes the control's membership in both categories (the categories stay); the first failure.
HRESULT UnregisterSafeCategories();

// The file-type class name of .wq5, when it reads (read it before the scripts delete .wq5).
bool ReadFileTypeClass(char (&name)[256]);
// Maps .dae and .kmz to the class where the key or its default value is missing.
void RegisterImporterFileTypes(const char* className);
// Removes the default value of .dae and .kmz where it is the class (any letter case), and the key
// when nothing else is left in it.
void UnregisterImporterFileTypes(const char* className);

} // namespace player
