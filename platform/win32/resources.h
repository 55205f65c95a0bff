// Resources of modules: found by type, name and language in the module's resource bundles
// (resource_bundle.h). A program's own bundles are linked into it (wq5_resources registers them);
// a resource-only library (a language or skin library) is a bundle file under its Windows name,
// which LoadLibrary opens as data, never as code.
//
// Without a language, look-ups follow the calling thread's UI language: that language, its
// primary language with SUBLANG_NEUTRAL, LANG_NEUTRAL, any sub-language of the primary language,
// the user's default UI language, English (United States), then the first language there is
// (docs/resources.md).
#pragma once

#include "platform/win32/base.h"

#include <cstdint>
#include <string>

inline LPSTR MakeResourceType(WORD id) {
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(id));
}
inline const LPSTR RT_CURSOR = MakeResourceType(1);
inline const LPSTR RT_BITMAP = MakeResourceType(2);
inline const LPSTR RT_ICON = MakeResourceType(3);
inline const LPSTR RT_MENU = MakeResourceType(4);
inline const LPSTR RT_DIALOG = MakeResourceType(5);
inline const LPSTR RT_STRING = MakeResourceType(6);
inline const LPSTR RT_FONTDIR = MakeResourceType(7);
inline const LPSTR RT_FONT = MakeResourceType(8);
inline const LPSTR RT_ACCELERATOR = MakeResourceType(9);
inline const LPSTR RT_RCDATA = MakeResourceType(10);
inline const LPSTR RT_MESSAGETABLE = MakeResourceType(11);
inline const LPSTR RT_GROUP_CURSOR = MakeResourceType(12);
inline const LPSTR RT_GROUP_ICON = MakeResourceType(14);
inline const LPSTR RT_VERSION = MakeResourceType(16);
inline const LPSTR RT_HTML = MakeResourceType(23);
inline const LPSTR RT_MANIFEST = MakeResourceType(24);

constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 1815;

// A null module is the program. Names and types are MAKEINTRESOURCE ids, "#123" or names (any
// case).
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The language given first, then its primary language with SUBLANG_NEUTRAL, then LANG_NEUTRAL.
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The resource's bytes stay where the bundle is while the module is loaded.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);
// String id of a table (RT_STRING blocks of 16). ANSI text is UTF-8: the buffer gets at most
// size - 1 bytes, cut at a character boundary, and the count of bytes copied is the answer; 0 when
// there is no such string. LoadStringW with size 0 stores a pointer to the read-only text in the
// buffer and answers its length.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);

namespace platform::win32 {

// Adds a bundle to the resources of the module its bytes lie in: the program's, or a shared
// library's (found by that library's handle). Called by the code wq5_resources generates, which
// takes the bundle back (UnregisterProgramResources) when its module goes; bundles added later are
// searched first.
void RegisterProgramResources(const uint8_t* data, size_t size);
void UnregisterProgramResources(const uint8_t* data);

// A data module from a bundle file; null with ERROR_BAD_EXE_FORMAT when the file is not a bundle.
HMODULE LoadDataModule(const std::string& path);
// Whether the handle is a data module, and one reference less (true when it was one).
bool IsDataModule(HMODULE module);
bool ReleaseDataModule(HMODULE module);
bool DataModulePath(HMODULE module, std::string* path);

// The resource whose bytes hold the address: its first byte and its size. For readers that are
// handed a pointer only (LoadMenuIndirect, CreateDialogIndirect).
bool ResourceExtent(const void* address, const uint8_t** begin, size_t* size);

} // namespace platform::win32
