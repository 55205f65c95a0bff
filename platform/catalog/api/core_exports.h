// The exports of the catalog framework's core module ("TviaCore") and their calling forms.
//
// A service export takes the address of the caller's service pointer and stores there an interface
// pointer that holds one reference and stays valid until the process ends. Exports are looked up
// by name; each is extern "C".
#pragma once

#include "platform/catalog/api/engine.h"
#include "platform/catalog/api/file_services.h"
#include "platform/catalog/api/log_service.h"
#include "platform/catalog/api/string_service.h"
#include "platform/catalog/api/value_services.h"

inline constexpr char kCoreModuleName[] = "TviaCore";
inline constexpr char kGetStringServiceExport[] = "getStringService";
inline constexpr char kGetVariantServiceExport[] = "getVariantService";
inline constexpr char kGetVariantArrayServiceExport[] = "getVariantArrayService";
inline constexpr char kGetBinaryServiceExport[] = "getBinaryService";
inline constexpr char kGetDataStreamServiceExport[] = "getDataStreamService";
inline constexpr char kGetLogServiceExport[] = "getLogService";
inline constexpr char kGetResolverServiceExport[] = "getResolverService";
inline constexpr char kGetPathServiceExport[] = "getPathService";
inline constexpr char kGetFileServiceExport[] = "getFileService";
inline constexpr char kGetTextStreamServiceExport[] = "getTextStreamService";
inline constexpr char kGetEnvServiceExport[] = "getEnvService";
inline constexpr char kGetEngineExport[] = "mzComGetEngineRemote";

using mzGetStringServiceF = void (*)(mzIStringService** service);
// The other service exports have this form; the stored pointer is the service's interface.
using mzGetServiceF = void (*)(void** service);
// Stores the engine's export object (an mzIComEngineRemote) with one reference; 0 on success.
using mzComGetEngineRemoteF = mzStatus (*)(mzIUnknown** engine);
