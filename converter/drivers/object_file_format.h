// The converter's object file format (P3D object files, ".z3q") as the framework and the object
// loader see it, and the file-name rules of conversions.
#pragma once

#include "platform/win32/base.h"

#include <string>

struct ObjectFileFormat {
    GUID format; // written into every object file
    DWORD reserved;
    const char* extensionWithDot;
    const char* extension;
    const char* filterTail;
    const char* secondExtensionWithDot;
    const char* secondExtension;
    const char* secondFilterTail;
};

// {C6471CB9-DB90-4B18-9D29-CD29FF58A42F}
constexpr GUID kP3DFormatGuid = {
    0xC6471CB9, 0xDB90, 0x4B18, {0x9D, 0x29, 0xCD, 0x29, 0xFF, 0x58, 0xA4, 0x2F}};

inline constexpr ObjectFileFormat kObjectFileFormat = {
    kP3DFormatGuid, 0, ".z3q", "z3q", " |*.z3q||", ".rtr", "rtr", " |*.rtr||",
};

// The object file formats the decoder takes for conversions (null-terminated).
inline constexpr const GUID* kObjectFileFormats[] = {&kObjectFileFormat.format, nullptr};

// The source extensions of directory conversions, in the order in which they are processed.
inline constexpr const char* kDirectorySourceExtensions[] = {"wq5", "jqo",  "lmo", "p3d",
                                                             "x",   "sp3d", "3ds", "prj"};

// The path with its extension replaced by ".z3q" (appended to a path without extension).
std::string MakeObjectFileName(const std::string& path);
// "z3q".
const char* GetObjectFileExtension();
// The text of string resource 740 ("Z3Q Object" when the resources have none) and " |*.z3q||";
// built once.
const std::string& GetObjectFileFilter();
// True when the path has no extension or one other than ".z3q" (compared without case).
bool HasNoObjectFileExtension(const std::string& path);

// The id of the filter's name among the string resources.
constexpr int kObjectFileFilterStringId = 740;
