// The exports of the catalog framework's core module ("TviaCore") and their calling forms.
//
// A service export takes the address of the caller's service pointer and stores there an interface
// pointer that holds one reference and stays valid until the process ends. Exports are looked up
// by name; each is extern "C".
#pragma once

#include "platform/catalog/api/string_service.h"

inline constexpr char kCoreModuleName[] = "TviaCore";
inline constexpr char kGetStringServiceExport[] = "getStringService";

using mzGetStringServiceF = void (*)(mzIStringService** service);
