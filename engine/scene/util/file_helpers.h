// File, folder and path helpers and ";"-separated string lists shared by the converter line. Paths
// are 8-bit (UTF-8) text of any length. The colour and rectangle helpers are in
// engine/scene/imaging/colour_helpers.h.
#pragma once

#include "platform/win32/base.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// --- Files and folders (false for a null path)
bool FileExists(const char* path);      // exists and is not a folder
bool DirectoryExists(const char* path); // exists and is a folder
bool IsDirectory(const char* path);     // the same without the null test
bool IsFileReadable(const char* path);  // opens for reading, sharing reading
// Creates the folder and every missing parent.
bool EnsureDirectoryExists(const char* path);
// True for an existing file; otherwise creates the file's folder and its missing parents.
bool FileExistsOrCreateParentFolder(const char* path);

// --- Paths (new strings). CombinePath gives an empty string when the result does not fit a
// path of MAX_PATH characters; the two others work on paths of any length.
std::string CombinePath(const char* folder, const char* name);
std::string RenameExtension(const char* path, const char* extension);
std::string RemoveExtension(const char* path);

// --- String lists
using StringList = std::vector<std::string>;
// Empties the list and appends every non-empty piece of the text between ";".
void SplitStringList(StringList& list, const char* text);
// The non-empty strings joined with ";".
std::string JoinStringList(const StringList& list);
void JoinStringList(const StringList& list, std::string& out);
bool AppendNonEmpty(StringList& list, const std::string& text);
// Fewer than two strings: padded with empty ones to two. More: the first, and the second followed
// by ";" and every later non-empty string.
void CompactPathList(StringList& list);
// Appends every non-empty name of a model load-reference table to the list, in entry order. Any
// table with GetCount() and GetObject(16-bit identifier) fits (both forms of the persistence
// layer's query tables do); the name of an entry is read through ModelLoadRefName(entry), which
// the entry type's namespace supplies.
template <class Table> void CollectModelLoadRefNames(const Table& table, StringList& list) {
    // Identifiers are 16-bit: entries past the 65 536th cannot be addressed.
    const auto count = table.GetCount();
    for (decltype(+count) id = 0; id < count && id <= 0xFFFF; ++id) {
        const std::string name(ModelLoadRefName(table.GetObject(static_cast<unsigned short>(id))));
        AppendNonEmpty(list, name);
    }
}

// --- Objects
// The first pointer field of an object, the one accessor many classes share. The object's layout
// must put that field first (standard layout).
template <class Object> void* GetFirstField(const Object* object) {
    static_assert(std::is_standard_layout_v<Object> && sizeof(Object) >= sizeof(void*));
    if (!object) return nullptr;
    void* field = nullptr;
    std::memcpy(&field, object, sizeof field);
    return field;
}
