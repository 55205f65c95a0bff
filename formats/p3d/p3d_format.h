// The P3D object file (".z3q"): constants of its layout and the fixed-size headers.
//
// Little-endian throughout, no padding anywhere:
//   file header (76):  signature (16: MD5 of kP3DSignatureValue), version 3, word 1, FILETIME (low,
//                      high), 8 zero bytes, format GUID, file GUID, 4 zero bytes
//   chunk header (20): word 1, chunk type, unpacked size, stored size, CRC-32 of the stored bytes;
//                      then the stored bytes (one bzip2 stream, or the records themselves)
//   end chunk:         a chunk header {1, kP3DChunkEnd, 0, 0, 0} without bytes
//   digest (64):       SHA-512 of every byte before it
// The unpacked bytes of a data chunk are records: type, payload size, payload (p3d_records.h).
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <string>

// --- Record types (the payload of each: p3d_records.h).
enum P3DRecordType : DWORD {
    RecLegacyMesh = 1,
    RecMaterialArray = 2,
    RecAnimation = 3,
    RecTextureV1 = 4,
    RecMeshV1 = 5,
    RecTexture = 6,
    RecModelData = 7,
    RecMesh = 8,
    RecLightSet = 9,
    RecLightSetList = 10,
    RecLightBufferOptions = 11,
    RecValueList = 12,
    RecFacePlanes = 13,
    RecMaterialEntries36 = 14,
    RecMaterialEntries76 = 15,
    RecDropOutData = 16,
};
constexpr DWORD kP3DFirstRecordType = RecLegacyMesh;
constexpr DWORD kP3DLastRecordType = RecDropOutData;
constexpr bool IsKnownP3DRecordType(DWORD type) {
    return type >= kP3DFirstRecordType && type <= kP3DLastRecordType;
}
// The record's name as the tables call it ("RecMesh"), or null for other types.
const char* P3DRecordTypeName(DWORD type);

// --- Sub-record types inside a model data record that the writer builds itself; every other
// sub-record type is a model's own typed data record, carried unchanged.
constexpr DWORD kP3DSubModelFirstPass = 272;   // a model's own type written with the first group
constexpr DWORD kP3DSubViewings32 = 273;       // viewings of 32 bytes
constexpr DWORD kP3DSubInformation = 275;      // information text
constexpr DWORD kP3DSubPartParams = 276;       // per-subset parameters, 38 bytes per material slot
constexpr DWORD kP3DSubBackground = 280;       // QVBG background record and texture names
constexpr DWORD kP3DSubViewings60 = 281;       // viewings of 60 bytes
constexpr DWORD kP3DSubPointList = 288;        // serialised point list
constexpr DWORD kP3DSubCurrentViewing = 24577; // the current viewing, 48 bytes
constexpr DWORD kP3DSubViewingNames = 65538;   // names of the viewings
// Model data types that the writer never copies into a file (animation block, and two types the
// model keeps for itself).
constexpr DWORD kP3DModelDataAnimationBlock = 20;
constexpr DWORD kP3DModelDataNotCopied = 256;
constexpr DWORD kP3DModelDataLights = 278; // left out when the caller gives light sets
// A short name of a sub-record type the writer builds ("current viewing"), or null.
const char* P3DSubRecordTypeName(DWORD type);

// --- Chunk types and header words.
constexpr DWORD kP3DChunkCompressed = 0x10000000; // one bzip2 stream
constexpr DWORD kP3DChunkStored = 0x20000000;
constexpr DWORD kP3DChunkEnd = 0x80008000;
constexpr DWORD kP3DChunkWord = 1;
constexpr DWORD kP3DFormatVersion = 3;
constexpr DWORD kP3DHeaderWord = 1;

// --- Sizes.
constexpr size_t kP3DSignatureSize = 16;
constexpr size_t kP3DFileHeaderSize = kP3DSignatureSize + 4 + 4 + 8 + 8 + 16 + 16 + 4;
static_assert(kP3DFileHeaderSize == 76);
constexpr size_t kP3DChunkHeaderSize = 5 * 4;
static_assert(kP3DChunkHeaderSize == 20);
constexpr size_t kP3DDigestSize = 64;
constexpr size_t kP3DRecordHeaderSize = 4 + 4;
static_assert(kP3DRecordHeaderSize == 8);
constexpr size_t kP3DSubRecordHeaderSize = 4 + 4 + 4;
static_assert(kP3DSubRecordHeaderSize == 12);
// Header, end chunk and digest: a file without data chunks.
constexpr size_t kP3DEmptyFileSize = kP3DFileHeaderSize + kP3DChunkHeaderSize + kP3DDigestSize;
static_assert(kP3DEmptyFileSize == 160);

constexpr size_t kP3DMatrixSize = 16 * 4;
constexpr size_t kP3DInstanceSize = 4 + 4 + kP3DMatrixSize; // without light-set number
static_assert(kP3DInstanceSize == 72);
constexpr size_t kP3DInstanceSizeWithLightSet = kP3DInstanceSize + 4; // what the writer stores
static_assert(kP3DInstanceSizeWithLightSet == 76);
constexpr size_t kP3DFacePlaneItemSize = 4 + 4 + 4 * 4 + 1;
static_assert(kP3DFacePlaneItemSize == 25);
constexpr size_t kP3DMaterialEntry36Size = (5 + 3 + 1) * 4;
static_assert(kP3DMaterialEntry36Size == 36);
constexpr size_t kP3DMaterialEntry76Size = (4 + 14 + 1) * 4;
static_assert(kP3DMaterialEntry76Size == 76);
constexpr size_t kP3DLightBufferOptionsSize = 6 * 4;
static_assert(kP3DLightBufferOptionsSize == 24);
constexpr size_t kP3DViewing32Size = (3 + 3 + 1 + 1) * 4;
static_assert(kP3DViewing32Size == 32);
constexpr size_t kP3DViewing60Size = (3 + 3 + 3 + 4 + 2) * 4;
static_assert(kP3DViewing60Size == 60);
constexpr size_t kP3DCurrentViewingCallerBytes = 12;
constexpr size_t kP3DCurrentViewingSize = 3 * 4 + 3 * 4 + kP3DCurrentViewingCallerBytes + 4 + 1 + 3 + 4;
static_assert(kP3DCurrentViewingSize == 48);
constexpr size_t kP3DPartProjectionSize = 34;
constexpr size_t kP3DPartParamsItemSize = 4 + kP3DPartProjectionSize;
static_assert(kP3DPartParamsItemSize == 38);
constexpr size_t kP3DBackgroundRecordSize = 172;
constexpr size_t kP3DLanguageTagSize = 2;
constexpr size_t kP3DInformationTextFields = 8;
constexpr uint32_t kP3DPointListMagic = 0x12344321;
constexpr BYTE kP3DTextSeparator = 0x01; // joins the information text fields, ends localised names

// --- Texture record flags.
constexpr DWORD kP3DTextureNoEmbed = 0x1;

// --- Format GUIDs of the system's writers.
// {C6471CB9-DB90-4B18-9D29-CD29FF58A42F}: object conversion (converter and command-line converters).
constexpr GUID kP3DFormatObjectConversion{
    0xC6471CB9, 0xDB90, 0x4B18, {0x9D, 0x29, 0xCD, 0x29, 0xFF, 0x58, 0xA4, 0x2F}};
// {04E945C9-2FAB-4AD4-BCBA-5F4186B47037}: saved by the built-in 3D viewer.
constexpr GUID kP3DFormatViewerSave{
    0x04E945C9, 0x2FAB, 0x4AD4, {0xBC, 0xBA, 0x5F, 0x41, 0x86, 0xB4, 0x70, 0x37}};
// Both, as the null-terminated list that readers take.
extern const GUID* const kP3DSystemFormats[3];

// --- Signature: the MD5 digest of these four bytes, the same in every writer and reader.
constexpr BYTE kP3DSignatureValue[4] = {'Q', 'P', '3', 'D'};
void GetP3DSignature(BYTE signature[kP3DSignatureSize]);

// The file header as its fields.
struct P3DFileHeader {
    BYTE signature[kP3DSignatureSize] = {};
    DWORD version = kP3DFormatVersion;
    DWORD word = kP3DHeaderWord;
    DWORD timeLow = 0; // FILETIME in UTC
    DWORD timeHigh = 0;
    DWORD reserved[2] = {}; // zero
    GUID formatGuid{};
    GUID fileGuid{};
    DWORD reserved2 = 0; // zero
};
// A header for a file written now: the signature, the system time and a fresh file GUID from the
// platform's seams.
P3DFileHeader MakeP3DFileHeader(const GUID& formatGuid);
void StoreP3DFileHeader(const P3DFileHeader& header, BYTE out[kP3DFileHeaderSize]);
// Reads the fields as they stand; false when fewer than 76 bytes are given.
bool LoadP3DFileHeader(const BYTE* data, size_t size, P3DFileHeader* header);

// The checks every reader makes, in this order; the first that fails is the answer.
enum class P3DHeaderCheck {
    kOk,
    kTooShort,          // under 76 bytes
    kBadSignature,      // the first 16 bytes are not the signature
    kBadVersion,        // not 3
    kFormatNotAccepted, // the format GUID is not in the caller's list (an empty list accepts none)
    kBadWord,           // the word at offset 20 is not 1
};
const char* P3DHeaderCheckText(P3DHeaderCheck check);
// accepted: a null-terminated array of pointers to format GUIDs (null accepts none). The header
// (when given) is filled whenever 76 bytes are there.
P3DHeaderCheck CheckP3DFileHeader(const BYTE* data, size_t size, const GUID* const* accepted,
                                  P3DFileHeader* header = nullptr);

struct P3DChunkHeader {
    DWORD word = kP3DChunkWord; // not examined by readers
    DWORD type = 0;
    DWORD unpackedSize = 0;
    DWORD storedSize = 0;
    DWORD crc = 0;
};
void StoreP3DChunkHeader(const P3DChunkHeader& header, BYTE out[kP3DChunkHeaderSize]);
bool LoadP3DChunkHeader(const BYTE* data, size_t size, P3DChunkHeader* header);
constexpr bool IsP3DDataChunk(DWORD type) {
    return type == kP3DChunkCompressed || type == kP3DChunkStored;
}

// The two-letter language tag of the writing user's default locale, upper case ("DE"); "XX" when
// the locale gives fewer than two letters.
std::string P3DLanguageTag();
