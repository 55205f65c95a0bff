/*
 * Turns the file header and chunk header structs into little-endian bytes and back, and judges
 * whether a file header can be accepted. The Store functions write at offsets they name, while the
 * Load functions take the same fields one after another through a P3DCursor, so a change to one
 * side must be made in the other. CheckP3DFileHeader builds on LoadP3DFileHeader and
 * GetP3DSignature, and MakeP3DFileHeader fills a header that StoreP3DFileHeader can write. The
 * rest gives names for types and check results, the language tag, and the cursor and buffer
 * helpers for GUIDs and CRCs. Nothing here keeps state between calls.
 */
#include "formats/p3d/p3d_format.h"

#include "formats/codec/digests.h"
#include "formats/p3d/p3d_cursor.h"
#include "platform/com/objbase.h"
#include "platform/win32/guid.h"
#include "platform/win32/locale.h"
#include "platform/win32/time.h"

#include <cctype>
#include <cstring>

const GUID* const kP3DSystemFormats[3] = {&kP3DFormatObjectConversion, &kP3DFormatViewerSave, nullptr};

const char* P3DRecordTypeName(DWORD type) {
    switch (type) {
    case RecLegacyMesh:
        return "RecLegacyMesh";
    case RecMaterialArray:
        return "RecMaterialArray";
    case RecAnimation:
        return "RecAnimation";
    case RecTextureV1:
        return "RecTextureV1";
    case RecMeshV1:
        return "RecMeshV1";
    case RecTexture:
        return "RecTexture";
    case RecModelData:
        return "RecModelData";
    case RecMesh:
        return "RecMesh";
    case RecLightSet:
        return "RecLightSet";
    case RecLightSetList:
        return "RecLightSetList";
    case RecLightBufferOptions:
        return "RecLightBufferOptions";
    case RecValueList:
        return "RecValueList";
    case RecFacePlanes:
        return "RecFacePlanes";
    case RecMaterialEntries36:
        return "RecMaterialEntries36";
    case RecMaterialEntries76:
        return "RecMaterialEntries76";
    case RecDropOutData:
        return "RecDropOutData";
    default:
        return nullptr;
    }
}

// Null is also the answer for kP3DSubModelFirstPass and for a model's own types, so callers must
// test the result before printing it.
const char* P3DSubRecordTypeName(DWORD type) {
    switch (type) {
    case kP3DSubViewings32:
        return "viewings (32 bytes each)";
    case kP3DSubInformation:
        return "information text";
    case kP3DSubPartParams:
        return "part parameters";
    case kP3DSubBackground:
        return "background";
    case kP3DSubViewings60:
        return "viewings (60 bytes each)";
    case kP3DSubPointList:
        return "point list";
    case kP3DSubCurrentViewing:
        return "current viewing";
    case kP3DSubViewingNames:
        return "viewing names";
    default:
        return nullptr;
    }
}

// The digest is computed anew on each call; signature must have room for 16 bytes.
void GetP3DSignature(BYTE signature[kP3DSignatureSize]) {
    Md5Digest md5;
    md5.Update(kP3DSignatureValue, sizeof kP3DSignatureValue);
    md5.Final(signature);
}

// Version, word and the reserved fields keep the defaults of the struct, which are the values
// CheckP3DFileHeader expects where it looks at them.
P3DFileHeader MakeP3DFileHeader(const GUID& formatGuid) {
    P3DFileHeader header;
    GetP3DSignature(header.signature);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    header.timeLow = now.dwLowDateTime;
    header.timeHigh = now.dwHighDateTime;
    header.formatGuid = formatGuid;
    // A failed GUID does not stop the writing: the file then carries the null GUID, and
    // CheckP3DFileHeader does not look at this field.
    if (FAILED(CoCreateGuid(&header.fileGuid))) header.fileGuid = GUID_NULL;
    return header;
}

namespace {

// Lowest byte first whatever the machine's own byte order: 0x10000000 becomes 00 00 00 10.
void Store32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

// The fields leave no gaps: the GUIDs take 40 to 55 and 56 to 71, and the last word ends at 76.
// Reserved words are written as the struct holds them, not forced to zero.
void StoreP3DFileHeader(const P3DFileHeader& header, BYTE out[kP3DFileHeaderSize]) {
    std::memcpy(out, header.signature, kP3DSignatureSize);
    Store32(out + 16, header.version);
    Store32(out + 20, header.word);
    Store32(out + 24, header.timeLow);
    Store32(out + 28, header.timeHigh);
    Store32(out + 32, header.reserved[0]);
    Store32(out + 36, header.reserved[1]);
    platform::win32::GuidToBytes(header.formatGuid, out + 40);
    platform::win32::GuidToBytes(header.fileGuid, out + 56);
    Store32(out + 72, header.reserved2);
}

bool LoadP3DFileHeader(const BYTE* data, size_t size, P3DFileHeader* header) {
    P3DCursor c(data, size);
    // With the size settled here, none of the reads below can run out, so their results are not
    // tested. On false the header is left untouched.
    if (size < kP3DFileHeaderSize) return false;
    c.Bytes(header->signature, kP3DSignatureSize);
    c.U32(&header->version);
    c.U32(&header->word);
    c.U32(&header->timeLow);
    c.U32(&header->timeHigh);
    c.U32(&header->reserved[0]);
    c.U32(&header->reserved[1]);
    ReadGuid(c, &header->formatGuid);
    ReadGuid(c, &header->fileGuid);
    c.U32(&header->reserved2);
    return true;
}

const char* P3DHeaderCheckText(P3DHeaderCheck check) {
    switch (check) {
    case P3DHeaderCheck::kOk:
        return "ok";
    case P3DHeaderCheck::kTooShort:
        return "shorter than the header";
    case P3DHeaderCheck::kBadSignature:
        return "wrong signature";
    case P3DHeaderCheck::kBadVersion:
        return "wrong version";
    case P3DHeaderCheck::kFormatNotAccepted:
        return "format not accepted";
    case P3DHeaderCheck::kBadWord:
        return "wrong header word";
    }
    // Reached only by a value that is none of the enumerators, since each case returns.
    return "?";
}

P3DHeaderCheck CheckP3DFileHeader(const BYTE* data, size_t size, const GUID* const* accepted,
                                  P3DFileHeader* header) {
    P3DFileHeader local;
    // The caller's header is filled before the checks, so its fields can be read even when a later
    // check refuses the file.
    P3DFileHeader& h = header ? *header : local;
    // Null data is reported as too short, whatever size says.
    if (!data || !LoadP3DFileHeader(data, size, &h)) return P3DHeaderCheck::kTooShort;
    BYTE signature[kP3DSignatureSize];
    GetP3DSignature(signature);
    if (std::memcmp(signature, h.signature, kP3DSignatureSize) != 0) return P3DHeaderCheck::kBadSignature;
    if (h.version != kP3DFormatVersion) return P3DHeaderCheck::kBadVersion;
    bool known = false;
    // Ends at the first match or at the null terminator; without the terminator it would run past
    // the array.
    for (const GUID* const* g = accepted; g && *g && !known; ++g)
        known = **g == h.formatGuid;
    if (!known) return P3DHeaderCheck::kFormatNotAccepted;
    if (h.word != kP3DHeaderWord) return P3DHeaderCheck::kBadWord;
    return P3DHeaderCheck::kOk;
}

// The end chunk {1, kP3DChunkEnd, 0, 0, 0} becomes 01 00 00 00, 00 80 00 80 and twelve zero bytes.
void StoreP3DChunkHeader(const P3DChunkHeader& header, BYTE out[kP3DChunkHeaderSize]) {
    Store32(out, header.word);
    Store32(out + 4, header.type);
    Store32(out + 8, header.unpackedSize);
    Store32(out + 12, header.storedSize);
    Store32(out + 16, header.crc);
}

// Only the length is checked. The type and both sizes come straight from the data, so the caller
// must test them before using them.
bool LoadP3DChunkHeader(const BYTE* data, size_t size, P3DChunkHeader* header) {
    P3DCursor c(data, size);
    if (size < kP3DChunkHeaderSize) return false;
    c.U32(&header->word);
    c.U32(&header->type);
    c.U32(&header->unpackedSize);
    c.U32(&header->storedSize);
    c.U32(&header->crc);
    return true;
}

std::string P3DLanguageTag() {
    char name[16] = {};
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, name, sizeof name);
    // The length counts the terminator.
    if (length < 3 || !name[0] || !name[1]) return "XX";
    std::string tag(name, 2);
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (char& ch : tag)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return tag;
}

// --- Cursor and buffer helpers that need the GUID layout or the CRC.

bool ReadGuid(P3DCursor& in, GUID* guid) {
    BYTE bytes[16];
    // guid is written only once all 16 bytes were there, so a failed read leaves it as it was.
    if (!in.Bytes(bytes, sizeof bytes)) return false;
    *guid = platform::win32::GuidFromBytes(bytes);
    return true;
}

// Uses the same byte conversion as StoreP3DFileHeader, so GUIDs in records and in the header share
// one layout.
void P3DByteBuffer::AppendGuid(const GUID& guid) {
    BYTE bytes[16];
    platform::win32::GuidToBytes(guid, bytes);
    Append(bytes, sizeof bytes);
}

DWORD P3DByteBuffer::Crc32() const {
    Crc32Accumulator crc;
    crc.Update(bytes_.data(), bytes_.size());
    return crc.GetValue();
}
