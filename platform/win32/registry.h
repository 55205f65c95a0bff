// The registry: a tree of keys and typed values with Windows' calls and results.
//
// Key and value names compare without case. The hives HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and
// HKEY_USERS are kept each in a text file (registry_file.h) in the folder named by WQ5_REGISTRY_DIR,
// else $XDG_CONFIG_HOME/wq5/registry, else ~/.config/wq5/registry. HKEY_CLASSES_ROOT is the key
// HKEY_LOCAL_MACHINE\Software\Classes. A hive is read on first use and written again, atomically,
// after each change; a change that cannot be stored returns ERROR_CANTWRITE (it stays in memory).
// A hive file that is damaged is read as far as it can be and kept beside the new one as
// "<hive>.txt.damaged" before it is first replaced.
//
// Subkeys are enumerated in name order (without case), values in the order they were created.
// Last-write times and classes are not kept (zero and empty). Volatile keys are stored like others.
#pragma once

#include "platform/win32/base.h"
#include "platform/win32/files.h"

#include <string>

using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000000u))))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000001u))))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000002u))))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000003u))))

// Value types
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = 0x00020019;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

// Options and dispositions
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM desired,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCloseKey(HKEY key);
// A null or empty name is the key's default value. With data null and size given, only the size
// is reported; a buffer that is too small gives ERROR_MORE_DATA and the size needed.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
// Deletes a subkey without subkeys of its own (ERROR_ACCESS_DENIED otherwise); "" deletes `key`.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes a subkey with everything below it; a null subkey empties `key` itself.
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey);
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classLength, LPFILETIME lastWriteTime);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD reserved,
                   LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                      LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                      LPFILETIME lastWriteTime);
// The default value of a subkey as a string ("" when it is not set).
LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LPLONG dataSize);
// Sets the default value of a subkey (created when missing); the type must be REG_SZ.
LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize);

namespace platform::win32 {
// The text form of a key and everything below it, paths relative to the key (for golden tests).
// "" for an invalid key.
std::string DumpRegistry(HKEY key);
} // namespace platform::win32

namespace platform::testing {
// Every test starts with an empty registry in a fresh temporary folder of its own.
// Points the registry at a folder and forgets the tree in memory (handles opened before then
// fail with ERROR_KEY_DELETED).
void UseRegistryFolder(const std::string& hostFolder);
std::string RegistryFolder();
// Forgets the tree in memory, so that the next call reads the hive files again, as a new process would.
void ReloadRegistry();
} // namespace platform::testing
