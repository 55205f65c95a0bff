// Part files: the session's own text form of a part (docs/nxopen-part-files.md).
//
// A part file holds the part's records (objects, attributes, the feature history, expressions,
// reference sets, instances of components) and the bodies as OCCT BREP text, and ends with a
// digest of everything before it. A file that is cut, altered or not a part file, has a field its
// record does not have, or shape text that does not hold, is refused with a message before
// anything of it reaches the session.
#pragma once

#include "platform/nxopen/model/model.h"

#include <string>
#include <string_view>
#include <vector>

namespace nxopen::model {

constexpr std::string_view kPartFileMagic = "NXPART 1";
// A part keeps its newest saves up to this many.
constexpr size_t kMaxHistoryEvents = 1000;
// Components load this many levels below the part opened, as deep as an assembly may nest.
constexpr size_t kMaxComponentDepth = 64;

// The part as text.
std::string WritePart(Tag part);
// Text of records closed with its digest line, as WritePart closes it.
std::string SealPartText(std::string records);

struct ReadResult {
    Tag part = kNullTag;
    std::string error;                // why the file was refused ("" when read)
    std::vector<std::string> missing; // component files that could not be loaded
};
// Reads part text into the session as a new loaded part with the given path. Components are
// loaded through openChild (a path relative to the part's folder or absolute); a part that is
// already loaded is used as it is. A component that is one of the parts being read (a part that
// names itself, or A > B > A) or lies deeper than kMaxComponentDepth stays unloaded and is listed
// in `missing` with the reason, as one that cannot be found is.
ReadResult ReadPart(std::string_view text, const std::string& path);

// The part's own attributes as a part file holds them, read without loading the part.
// False, with the reason, for text that is not a whole part file.
bool ReadPartAttributes(std::string_view text, std::vector<Attribute>* attributes, std::string* error);

// Part files kept outside the file system (the data-management vault): the names a vault
// claims are read, written and looked up through it instead of as paths.
class PartVault {
public:
    virtual ~PartVault() = default;
    virtual bool Claims(const std::string& name) const = 0;
    virtual bool Exists(const std::string& name) = 0;
    // 0, or the session's code with the reason.
    virtual int Read(const std::string& name, std::string* text, std::string* error) = 0;
    virtual int Write(const std::string& name, const std::string& text, int attributeCount,
                      std::string* error) = 0;
};
// The vault in use (null: none); the caller keeps it alive while it is set.
void SetPartVault(PartVault* vault);
bool IsVaultName(const std::string& name);

// Files (or vault names): write the text, read and check it. Open also loads the components.
int SavePartFile(Tag part, const std::string& path, std::string* error);
ReadResult OpenPartFile(const std::string& path);
bool PartFileExists(const std::string& path);
// The text of a part file or vault name; 0 or the session's code.
int ReadPartText(const std::string& path, std::string* text, std::string* error);

} // namespace nxopen::model
