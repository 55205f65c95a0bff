// Names that a P3D file uses (textures of its material arrays and background, attached models)
// come from whoever wrote the file. They are looked for inside the file (its texture records) or
// in the file's own folder and below it, never as a path of their own: an absolute, drive or
// network name, or one that climbs out with "..", could make a reader open any file on the machine
// or contact a host.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

enum class P3DNameRefusal {
    kNone,
    kEmpty,           // nothing left after the separators
    kAbsolute,        // begins with a separator
    kNetwork,         // begins with two separators (a share, or a device path)
    kDrive,           // holds a colon (a drive, or a stream of a file)
    kParent,          // a ".." component
    kLoaderReference, // begins with "*": a name for the loaders, not a file
};
const char* P3DNameRefusalText(P3DNameRefusal refusal);

// The name as a relative path below a folder: separators "\" and "/" both split, "." and empty
// components go, the result is joined with "/". False (and the reason) for the names above.
bool NormaliseP3DLocalName(std::string_view name, std::string* relative, P3DNameRefusal* refusal = nullptr);

// The folder of a file path: everything before its last "\" or "/" (the root keeps its
// separator), or empty for a bare name.
std::string P3DFileFolder(std::string_view filePath);

// Resolves the names of one file.
class P3DNameResolver {
public:
    // filePath: the P3D file whose names these are (its folder is where names are looked for).
    explicit P3DNameResolver(std::string_view filePath);

    // A name that a texture record of the file carries; compared without regard to ASCII case.
    // The first record of a name wins.
    void AddEmbedded(std::string_view name, size_t recordIndex);

    struct Result {
        enum class Kind { kEmbedded, kBesideFile, kRefused } kind = Kind::kRefused;
        size_t recordIndex = 0; // kEmbedded: the texture record
        std::string path;       // kBesideFile: the file's folder joined with the relative name
        P3DNameRefusal refusal = P3DNameRefusal::kNone;
    };
    // The file's own record first, then the path below the file's folder.
    Result Resolve(std::string_view name) const;
    // Only the record; false when the file carries none of that name.
    bool FindEmbedded(std::string_view name, size_t* recordIndex) const;
    // Only the path; empty when the name is refused.
    std::string PathBesideFile(std::string_view name, P3DNameRefusal* refusal = nullptr) const;

private:
    std::string folder_;
    std::map<std::string, size_t> embedded_; // upper-cased name -> record
};
