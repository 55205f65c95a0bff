// The registry tree and its text form, one file per hive.
//
//   wq5 registry 1
//   ["Software\\Halvik\\WQ5 Player"]
//   "AutoSave"=dword:00000001
//   "ObjectPath"=sz:"C:\\Objects"
//   @=sz:"the default value"
//   "Blob"=hex(3):00ff10
//
// A key line holds the key's path below the hive root (keys without values appear only where
// no subkey implies them), a value line its name (@ for the default value), its type and its bytes. Strings
// are quoted with \\, \", \n, \r, \t and \xHH escapes (for control characters and bytes that are not UTF-8),
// so every name and every value round-trips exactly: sz, expand_sz and multi_sz are used only when the bytes
// are exactly a string (one terminating NUL) or a list of strings (each with its NUL, one NUL more at the
// end), dword and qword only for 4 and 8 bytes; everything else is written as hex(<type>) bytes.
//
// String values are kept in their narrow (UTF-8) form; subkeys are ordered by name without case
// (as Windows enumerates them), values in the order they were first set.
#pragma once

#include "platform/win32/registry.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32::reg {

// Bounds of what a hive may hold; the parser refuses anything beyond them.
constexpr size_t kMaxKeyNameBytes = 255 * 3;     // 255 UTF-16 characters
constexpr size_t kMaxValueNameBytes = 16383 * 3; // 16383 UTF-16 characters
constexpr size_t kMaxValueBytes = 16u << 20;
constexpr size_t kMaxDepth = 512;
constexpr size_t kMaxHiveBytes = 256u << 20;

struct Value {
    std::string name;
    DWORD type = 0;
    std::string data;
};

struct Key {
    std::string name;
    Key* parent = nullptr;
    bool deleted = false; // removed from the tree; open handles see ERROR_KEY_DELETED
    std::vector<Value> values;
    std::map<std::string, size_t> valueIndex;             // folded name -> position in values
    std::map<std::string, std::shared_ptr<Key>> children; // by folded name

    Value* FindValue(std::string_view name);
    const Value* FindValue(std::string_view name) const;
    void SetValue(std::string_view name, DWORD type, std::string data);
    bool DeleteValue(std::string_view name);
    Key* FindChild(std::string_view name) const;
    // The child of that name, created when missing (`created` tells which).
    Key* Child(std::string_view name, bool* created = nullptr);
    // Marks the key and everything below it deleted.
    void MarkDeleted();
};

struct ParseReport {
    size_t badLines = 0; // lines that were not understood and skipped
    bool headerMissing = false;
};

// Reads the text form into `root`, which is emptied first. Never fails: what cannot be read is
// skipped and counted.
ParseReport ParseHive(std::string_view text, Key& root);
// The text form of a key and everything below it, paths relative to that key. With the header
// line it is a hive file.
std::string WriteHive(const Key& root, bool withHeader = true);

bool IsStringType(DWORD type);

} // namespace platform::win32::reg
