// The content tests of the model formats and their fixed order.
#include "formats/importers/records/content.h"
#include "formats/importers/records/bramo_file.h"
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/object_container.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// These tests recognise a model format from its leading bytes and return a yes or no without
// changing anything. Most compare a magic through one helper that also demands a least size, so a
// match tells the caller that this many bytes can be read. DetectModelContent runs the tests one
// after another and returns at the first hit, which makes their order part of the result.
bool Starts(const BYTE* data, DWORD size, const char* magic, DWORD least) {
    const size_t n = std::strlen(magic);
    return data && size >= least && size >= n && std::memcmp(data, magic, n) == 0;
}

} // namespace

bool IsP3DData(const BYTE* data, DWORD size) {
    return Starts(data, size, "QP3D", kP3DHeaderSize);
}

// The 20 bytes demanded equal the blob header, so code that has passed this test can load the
// lengths at offsets 12 and 16 without another size check.
bool IsModelBlob(const BYTE* data, DWORD size) {
    return Starts(data, size, "Q3DD", 20) || Starts(data, size, "Q3dD", 20);
}

bool IsSP3DData(const BYTE* data, DWORD size) {
    return Starts(data, size, "SP3D", 4);
}

bool IsDirectXData(const BYTE* data, DWORD size) {
    return Starts(data, size, "xof ", 4);
}

bool Is3dsData(const BYTE* data, DWORD size) {
    // Six bytes cover the 16-bit id and the 32-bit length read below.
    if (!data || size < 6) return false;
    const uint16_t id = LoadU16(data);
    return (id == 0x4D4D || id == 0xC23D) && LoadU32(data + 2) <= size;
}

bool IsColladaData(const BYTE* data, DWORD size) {
    if (!data) return false;
    // The tag must lie whole inside the examined part; one that straddles byte 512 is not found.
    const size_t examined = size < kColladaSniffLimit ? size : kColladaSniffLimit;
    if (examined < 10) return false;
    std::string text;
    const bool little = data[0] == 0xFF && data[1] == 0xFE;
    const bool big = data[0] == 0xFE && data[1] == 0xFF;
    if (little || big) {
        // The characters after the mark; only ASCII can be part of the tag, so the others become
        // '?' (a converted text would hold them as other bytes, which never match either).
        const size_t characters = std::min((examined - 2) / 2, examined / 2 - 1);
        // An odd last byte is left out: 511 examined bytes give 254 characters, 512 give 255.
        for (size_t i = 0; i < characters; ++i) {
            const BYTE* p = data + 2 + 2 * i;
            const uint16_t c = little ? static_cast<uint16_t>(p[0] | (p[1] << 8))
                                      : static_cast<uint16_t>(p[1] | (p[0] << 8));
            if (c == 0) break;
            text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
    } else {
        const char* bytes = reinterpret_cast<const char*>(data);
        text.assign(bytes, strnlen(bytes, examined));
    }
    return text.find("<COLLADA") != std::string::npos;
}

ModelContent DetectModelContent(const BYTE* data, DWORD size) {
    if (IsP3DData(data, size)) return ModelContent::P3D;
    if (IsModelBlob(data, size)) return ModelContent::ModelBlob;
    if (IsSP3DData(data, size)) return ModelContent::SP3D;
    if (IsDirectXData(data, size)) return ModelContent::DirectX;
    if (Is3dsData(data, size)) return ModelContent::ThreeDS;
    if (IsObjectContainerData(data, size)) return ModelContent::ObjectContainer;
    if (IsBramoObjectData(data, size)) return ModelContent::Bramo;
    if (IsObjectBlob(data, size)) return ModelContent::ObjectBlob;
    // This test searches for its tag instead of comparing the first bytes, so it comes last: a
    // text starting with "xof " that mentions "<COLLADA" stays DirectX.
    if (IsColladaData(data, size)) return ModelContent::Collada;
    return ModelContent::Unknown;
}
