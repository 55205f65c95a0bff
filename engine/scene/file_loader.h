// The default file loader: finds a name in a list of folders (and, when asked, their sub-folders),
// in the current folder of the kind, and last as a path of its own.
//
// A name it found comes back as the folder it searched, a greater-than sign and the rest of the
// path ("C:\MAPS>TEX\WOOD.PNG"); given back later, that form is read from the same folder first.
#pragma once

#include "engine/scene/loaders.h"

#include <string>

struct DefaultFileLoaderRecord {
    std::string searchPaths;   // folders separated by ";", upper-cased before use
    std::string currentFolder; // upper case; tried for plain file names
    int32_t recurse = 0;       // low byte non-zero: sub-folders of the search paths too
};

// Sub-folders deeper than this below a search path are not searched; with the record of folders
// already searched it ends the walk through a tree whose links lead back into itself.
constexpr int kMaxSearchDepth = 64;

// The read callback; user data is the DefaultFileLoaderRecord. -1 at once, outputs untouched, for a
// null name, a loader reference (beginning with "*") and the name " ".
int DefaultFileLoaderRead(const LoaderRequest* request, BYTE** data, DWORD* size, char** reportedName,
                          DWORD* cookie);
// Frees what the read callback delivered.
void DefaultFileLoaderFree(void* userData, BYTE* data, char* reportedName, DWORD cookie, LoadedPart_* part);

// Reads folder + subFolder + file (the file alone when it already begins with the folder and the
// sub-folder is empty). 0 with a new[] buffer, its size and the reported name (new[]); -1 when the
// file does not open; -2 when it cannot be read whole.
int ReadWholeFile(const std::string& folder, const std::string& subFolder, const std::string& file,
                  BYTE** data, DWORD* size, char** reportedName);
// ReadWholeFile in the folder, then depth first in its sub-folders (names beginning with "." are
// skipped), each folder once.
int SearchFolderTree(const std::string& folder, const std::string& subFolder, const std::string& file,
                     BYTE** data, DWORD* size, char** reportedName);
