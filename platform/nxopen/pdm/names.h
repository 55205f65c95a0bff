// The encoded part file names of items in the store: "@DB/" + number + "/" + revision for the
// master of a revision, followed by "/" + dataset type + "/" + dataset name for an alternative
// representation. The command-line form drops the "@DB/" prefix and is turned back losslessly.
#pragma once

#include <string>
#include <string_view>

namespace nxopen::pdm {

inline constexpr std::string_view kEncodedPrefix = "@DB/";

struct PartName {
    std::string number;
    std::string revision;
    std::string datasetType; // empty for the master
    std::string datasetName; // empty for the master

    bool IsMaster() const { return datasetType.empty(); }
    bool operator==(const PartName&) const = default;
};

// Why a name did not decode.
enum class NameError : int {
    kNone = 0,
    kNotEncoded,  // no "@DB/" prefix
    kBadFields,   // not two or four fields after the prefix
    kEmptyField,  // a field of no characters
    kBadCharacter // a control character in a field
};
const char* NameErrorText(NameError error);

// Whether a text may stand as one field: non-empty, no "/", no control characters.
bool IsNameField(std::string_view field);

// False when a field is not a name field (the name would not decode back).
bool EncodePartName(const PartName& name, std::string* encoded);
NameError DecodePartName(std::string_view encoded, PartName* name);

// "@DB/a/b" <-> "a/b"; both refuse what does not decode.
NameError EncodedToCli(std::string_view encoded, std::string* cli);
NameError CliToEncoded(std::string_view cli, std::string* encoded);

} // namespace nxopen::pdm
