// Modules: loading by name or path, exports by name and ordinal, module identity of addresses.
//
// A module is found first in the registry of linked-in modules (component libraries the programs
// carry linked in, and the system modules that platform folders stand in for), then as a shared
// object on disk. A bare name "X" or "X.dll" is looked for beside the program, then in the current
// folder, as X.dll, libX.so and X.so; a path (with "\" or "/", mapped by the path mapper) names the
// folder to look in, with the same three file names. A file named X.dll that is a shared object
// loads as it is. A name without extension gets ".dll", as on Windows.
//
// A module handle of a shared object is its load address, so that LoadLibrary, GetModuleHandle and
// the module of an address agree; a linked-in module has a handle of its own.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <string_view>
#include <vector>

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x00000001;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

// Small integers in the place of a name: resource ids, and export ordinals for GetProcAddress.
inline bool IS_INTRESOURCE(const void* p) {
    return reinterpret_cast<uintptr_t>(p) <= 0xFFFF;
}
inline LPSTR MAKEINTRESOURCEA(WORD id) {
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(id));
}
inline LPWSTR MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(id));
}

// LOAD_WITH_ALTERED_SEARCH_PATH is accepted: a shared object finds its own dependencies through its
// run path ($ORIGIN) anyway. LOAD_LIBRARY_AS_DATAFILE (and the image-resource and exclusive forms)
// load a resource bundle as a data module and refuse anything else, a shared object too; a plain
// load of a file that is a bundle gives a data module as well (resources.h). Other flags and a file
// handle are refused (ERROR_INVALID_PARAMETER).
// Loading a module again counts a reference; FreeLibrary unloads a shared object at the last one.
// A file that exists but does not load gives ERROR_BAD_EXE_FORMAT (the reason goes to the debug
// output), no file ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// By name, or by ordinal (MAKEINTRESOURCEA). A shared object declares its ordinals in a table
// named by kExportOrdinalsSymbol. A missing export gives null with ERROR_PROC_NOT_FOUND; only the
// module's own symbols count, not those of its dependencies.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// Null is the program; a name answers only when that module is already loaded.
HMODULE GetModuleHandleA(LPCSTR name);
HMODULE GetModuleHandleW(LPCWSTR name);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, name is an address: the module whose image holds it
// (code of linked-in modules belongs to the program); an address in no module fails with
// ERROR_MOD_NOT_FOUND.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module);
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module);
// Null is the program's file (/proc/self/exe). A linked-in module reports a file of its name beside
// the program. The length without terminator; a buffer that is too small gets the name cut to
// size - 1 characters and terminated, and the result is size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace platform::testing {
// The file the program module reports (GetModuleFileName of null or of the program), as a host
// program named after another executable sees it; empty gives /proc/self/exe again. Reset before
// every test.
void SetProgramFileName(const std::string& path);
} // namespace platform::testing

// The process-status calls over the loaded shared objects (the program first). Linked-in modules
// have no image of their own and are not listed.
struct MODULEINFO {
    LPVOID lpBaseOfDll;
    DWORD SizeOfImage;
    LPVOID EntryPoint;
};
using LPMODULEINFO = MODULEINFO*;
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, LPDWORD bytesNeeded);
BOOL GetModuleInformation(HANDLE process, HMODULE module, LPMODULEINFO info, DWORD bytes);

namespace platform::win32 {

struct LinkedExport {
    std::string name;
    void* address;
    WORD ordinal = 0; // 0: by name only
};
template <class Function> LinkedExport Export(std::string name, Function* function, WORD ordinal = 0) {
    return {std::move(name), reinterpret_cast<void*>(function), ordinal};
}

// Registers (or extends) a linked-in module. Names compare without case, with or without ".dll";
// export names compare exactly, as on Windows. Register from code that runs before the lookups (a
// static initialiser in a library may be dropped by the linker when nothing else of its file is used).
void RegisterLinkedModule(std::string_view name, const std::vector<LinkedExport>& exports);
// Exports of the program itself (GetProcAddress on GetModuleHandle(nullptr)).
void RegisterProgramExports(const std::vector<LinkedExport>& exports);

// The ordinal table a shared object exports under kExportOrdinalsSymbol (extern "C"), ended by a
// record with ordinal 0.
struct ExportOrdinal {
    WORD ordinal;
    const char* name;
};
inline constexpr char kExportOrdinalsSymbol[] = "wq5_export_ordinals";

// Turns a module path as the system writes it into a host path. The default turns "\" into "/";
// the path layer installs its own (drive letters, case-insensitive lookup).
using ModulePathMapper = std::string (*)(std::string_view path);
void SetModulePathMapper(ModulePathMapper mapper);

// Test seams, reset before every test: a module made absent is neither loaded nor found; the count
// of attempts to load a shared object from disk.
void SetModuleAbsent(std::string_view name, bool absent = true);
uint32_t ModuleFileLoadAttempts();

} // namespace platform::win32
