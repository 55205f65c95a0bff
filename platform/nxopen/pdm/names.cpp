/*
 * Converts part names between separate fields, the prefixed text and the command-line text.
 * DecodePartName is the one judge of a text: both command-line conversions run it and drop the
 * parsed fields, so they accept the same names. EncodePartName holds its input to the same
 * IsNameField rule, so what it writes decodes back. Outputs are written only on success.
 */
#include "platform/nxopen/pdm/names.h"

#include <vector>

namespace nxopen::pdm {

namespace {

constexpr std::string_view kPrefix = kEncodedPrefix;

// Gives one field more than there are slashes: empty text yields one empty field, "a//b" yields
// "a", "" and "b". The views point into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('/', start);
        fields.push_back(text.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return fields;
        start = slash + 1;
    }
}

} // namespace

const char* NameErrorText(NameError error) {
    switch (error) {
    case NameError::kNone:
        return "";
    case NameError::kNotEncoded:
        return "The name is not an encoded part file name";
    case NameError::kBadFields:
        return "An encoded part file name has a number and a revision, and a dataset type and name for a "
               "representation";
    case NameError::kEmptyField:
        return "A field of the encoded part file name is empty";
    case NameError::kBadCharacter:
        return "A field of the encoded part file name holds a control character";
    }
    return "Unknown name error";
}

bool IsNameField(std::string_view field) {
    if (field.empty()) return false;
    // Where char is signed, a byte of 0x80 or above would be negative without the cast, compare
    // below 0x20 and get non-ASCII names refused.
    for (const char c : field)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

bool EncodePartName(const PartName& name, std::string* encoded) {
    // One filled dataset field makes all four required, so a type without a name is refused, not
    // written as a master.
    const bool alternative = !name.datasetType.empty() || !name.datasetName.empty();
    if (!IsNameField(name.number) || !IsNameField(name.revision)) return false;
    if (alternative && (!IsNameField(name.datasetType) || !IsNameField(name.datasetName))) return false;
    std::string out(kPrefix);
    out += name.number;
    out += '/';
    out += name.revision;
    if (alternative) {
        out += '/';
        out += name.datasetType;
        out += '/';
        out += name.datasetName;
    }
    *encoded = std::move(out);
    return true;
}

NameError DecodePartName(std::string_view encoded, PartName* name) {
    if (!encoded.starts_with(kPrefix)) return NameError::kNotEncoded;
    const std::vector<std::string_view> fields = Split(encoded.substr(kPrefix.size()));
    // "@DB/" alone gives one empty field and "@DB/100/A/" gives three, so both are kBadFields
    // rather than kEmptyField.
    if (fields.size() != 2 && fields.size() != 4) return NameError::kBadFields;
    for (const std::string_view field : fields) {
        if (field.empty()) return NameError::kEmptyField;
        // Split leaves no slash in a field and empty ones are gone, so only a control character
        // fails here.
        if (!IsNameField(field)) return NameError::kBadCharacter;
    }
    PartName out;
    out.number = fields[0];
    out.revision = fields[1];
    if (fields.size() == 4) {
        out.datasetType = fields[2];
        out.datasetName = fields[3];
    }
    *name = std::move(out);
    return NameError::kNone;
}

NameError EncodedToCli(std::string_view encoded, std::string* cli) {
    PartName name;
    if (const NameError error = DecodePartName(encoded, &name); error != NameError::kNone) return error;
    *cli = std::string(encoded.substr(kPrefix.size()));
    return NameError::kNone;
}

// Text that already has the prefix is refused: "@DB/100/A" becomes "@DB/@DB/100/A", which has
// three fields.
NameError CliToEncoded(std::string_view cli, std::string* encoded) {
    std::string candidate(kPrefix);
    candidate += cli;
    PartName name;
    if (const NameError error = DecodePartName(candidate, &name); error != NameError::kNone) return error;
    *encoded = std::move(candidate);
    return NameError::kNone;
}

} // namespace nxopen::pdm
