// Records and sub-records of P3D files: readers that walk them inside a chunk, views of each
// record's payload read through the bounds-checked cursor, and writers that append them.
//
// A record is {u32 type, u32 payload size, payload}; a sub-record inside a model data record is
// {u32 type, u32 data size, u32 model number, data}. Payloads (all fields u32 unless stated):
//   1  legacy mesh:      G, geometry (G), N, N instances of 72 bytes
//   2  material array:   a QPMA block, whole payload
//   3  animation:        model number, QPAN data
//   4  texture (old):    as 6 without the flags word
//   5  mesh (old):       G, N, N instances of 72 bytes, geometry (G)
//   6  texture:          flags, L, name (L bytes with its zero), image bytes to the end
//   7  model data:       sub-records to the end
//   8  mesh:             G, N, instance size S, N instances of S bytes, geometry (G)
//   9  light set:        entries to the end: light slot, size B, serialised light (B bytes)
//   10 light-set list:   K, K sets of {M, M serialised lights, each self-delimiting}
//   11 light buffer:     light-set word, OnWhat, Resolution, f32 Intensity, f32 Ambient Intensity, flags
//   12 value list:       u32 values to the end
//   13 face planes:      entries to the end: object slot, C, C items of 25 bytes
//   14 material entries: N, material array number, E, N entries of E bytes (36 written)
//   15 material entries: N, caller value, material array number, E, N entries of E bytes (76 written)
//   16 drop-out data:    drop-out data of the next mesh record of type 5 or 8
// An instance is object slot, material array number (1-based, 0 none), world matrix (16 f32),
// and when the instance size is above 72 the light-set number (1-based, 0 none).
#pragma once

#include "formats/p3d/p3d_cursor.h"
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_format.h"

#include <string>
#include <string_view>
#include <vector>

// --- Walking records and sub-records.

struct P3DRecord {
    DWORD type = 0;
    size_t offset = 0; // of the record header within the chunk's unpacked bytes
    P3DCursor payload;
};

// Steps through the records of a chunk's unpacked bytes. Unknown types are handed out too (a
// reader skips them by their size). Reading stops at a header or payload that reaches past the
// end; the records before it stay valid and Damaged() says so.
class P3DRecordReader {
public:
    P3DRecordReader(const BYTE* data, size_t size) : cursor_(data, size) {}
    explicit P3DRecordReader(P3DCursor bytes) : cursor_(bytes) {}
    bool Next(P3DRecord* record);
    bool Damaged() const { return damaged_; }

private:
    P3DCursor cursor_;
    bool damaged_ = false;
};

// The records of the file's sound chunks in file order, each handed to visit until it answers
// false. Answers how many chunks had a record walk that stopped at damage.
template <class Visit> size_t ForEachSoundRecord(P3DFileReader& reader, Visit&& visit) {
    size_t damaged = 0;
    P3DChunkInfo info;
    P3DCursor records;
    while (reader.NextChunk(&info, &records)) {
        if (info.state != P3DChunkState::kSound) continue;
        P3DRecordReader walk(records);
        P3DRecord record;
        while (walk.Next(&record))
            if (!visit(record)) return damaged;
        if (walk.Damaged()) ++damaged;
    }
    return damaged;
}

struct P3DSubRecord {
    DWORD type = 0;
    DWORD model = 0;
    size_t offset = 0; // of the sub-record header within the model data payload
    P3DCursor data;
};

// The same over the payload of a model data record.
class P3DSubRecordReader {
public:
    explicit P3DSubRecordReader(P3DCursor payload) : cursor_(payload) {}
    bool Next(P3DSubRecord* subRecord);
    bool Damaged() const { return damaged_; }

private:
    P3DCursor cursor_;
    bool damaged_ = false;
};

// --- Writing records.

// Opens a record: writes its type and a size that EndP3DRecord fills in. Returns the record's offset.
size_t BeginP3DRecord(P3DByteBuffer& out, DWORD type);
// Closes the record opened at offset. False when the payload would exceed 4 GiB.
bool EndP3DRecord(P3DByteBuffer& out, size_t offset);
void AppendP3DRecord(P3DByteBuffer& out, DWORD type, const void* payload, size_t size);
void AppendP3DSubRecord(P3DByteBuffer& out, DWORD type, DWORD model, const void* data, size_t size);

// --- Meshes (types 1, 5 and 8).

struct P3DInstance {
    DWORD objectSlot = 0;
    DWORD materialArray = 0; // 1-based number of a material array record, 0 = the model's own
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    DWORD lightSet = 0; // 1-based number of a light set record, 0 = none
};

struct P3DMeshRecord {
    DWORD type = RecMesh;
    DWORD instanceCount = 0;
    DWORD instanceSize = kP3DInstanceSize; // as stored: 72 for types 1 and 5
    P3DCursor instances;                   // instanceCount x instanceSize bytes
    P3DCursor geometry;                    // the geometry container
    // Reads instance i (i < instanceCount); the light-set number is 0 unless the size is above 72.
    P3DInstance Instance(DWORD index) const;
};
// False when a count or size reaches past the payload, or the type is not 1, 5 or 8. Instance
// sizes below 72 in a type 8 record are refused (the matrix would not fit).
bool ParseP3DMeshRecord(DWORD type, P3DCursor payload, P3DMeshRecord* mesh);
// Writes a mesh record of the given type; type 8 stores instances of instanceSize bytes (72 or
// 76), types 1 and 5 always 72.
void AppendP3DMeshRecord(P3DByteBuffer& out, DWORD type, const BYTE* geometry, DWORD geometrySize,
                         const P3DInstance* instances, DWORD instanceCount,
                         DWORD instanceSize = kP3DInstanceSizeWithLightSet);

// --- Animation (type 3).

struct P3DAnimationRecord {
    DWORD model = 0;
    P3DCursor qpan;
};
bool ParseP3DAnimationRecord(P3DCursor payload, P3DAnimationRecord* animation);
void AppendP3DAnimationRecord(P3DByteBuffer& out, DWORD model, const BYTE* qpan, size_t size);

// --- Textures (types 4 and 6).

struct P3DTextureRecord {
    DWORD flags = 0;       // kP3DTextureNoEmbed; always 0 for type 4
    std::string_view name; // the name up to its zero (the stored length may hold more)
    DWORD nameLength = 0;  // L as stored, terminator included
    P3DCursor image;       // the image bytes, possibly empty
};
bool ParseP3DTextureRecord(DWORD type, P3DCursor payload, P3DTextureRecord* texture);
// Type 6, or type 4 (the flags are then not stored).
void AppendP3DTextureRecord(P3DByteBuffer& out, DWORD type, DWORD flags, std::string_view name,
                            const BYTE* image, size_t imageSize);

// --- Light sets (type 9) and light-set lists (type 10).

struct P3DLightSetEntry {
    DWORD slot = 0;
    P3DCursor light; // one serialised light
};
// Entries to the end of the payload; false (with the entries read so far) when one does not fit.
bool ParseP3DLightSet(P3DCursor payload, std::vector<P3DLightSetEntry>* entries);
void AppendP3DLightSetEntry(P3DByteBuffer& out, DWORD slot, const BYTE* light, DWORD size);

// Lights in a light-set list carry no size of their own in the record: each serialised light
// says how long it is. This is that rule, kept here until the light reader decides it: the
// record's second word is its length (at least the 8 bytes of magic and length) and the light
// must fit what remains. 0 when it does not.
size_t P3DSerializedLightSize(const BYTE* light, size_t available);

using P3DLightList = std::vector<P3DCursor>; // serialised lights, in set order
// False (with the sets read so far) when a count cannot be read or a light does not fit.
bool ParseP3DLightSetList(P3DCursor payload, std::vector<P3DLightList>* sets);
// One set: its light count, then the lights (each already in its serialised form).
void AppendP3DLightSetListSet(P3DByteBuffer& out, const std::vector<std::vector<BYTE>>& lights);

// --- Light buffer options (type 11).

struct P3DLightBufferOptionsRecord {
    INT lightSetWord = 0;
    INT onWhat = 0;
    INT resolution = 0;
    float intensity = 0;
    float ambientIntensity = 0;
    DWORD flags = 0; // bit 0: ambient occlusion
};
constexpr DWORD kP3DAmbientOcclusion = 0x1;
// False for a payload under 24 bytes (a reader then keeps the defaults).
bool ParseP3DLightBufferOptions(P3DCursor payload, P3DLightBufferOptionsRecord* options);
void AppendP3DLightBufferOptions(P3DByteBuffer& out, const P3DLightBufferOptionsRecord& options);

// --- Value list (type 12).

// False unless the payload is a positive multiple of 4 bytes.
bool ParseP3DValueList(P3DCursor payload, std::vector<DWORD>* values);
void AppendP3DValueList(P3DByteBuffer& out, const DWORD* values, size_t count);

// --- Face planes (type 13).

struct P3DFacePlaneItem {
    DWORD part = 0;
    DWORD face = 0;
    float plane[4] = {}; // a, b, c, d
    BYTE flags = 0;      // kP3DFacePlane...
};
constexpr BYTE kP3DFacePlanePrimary = 0x1;
constexpr BYTE kP3DFacePlaneSecondary = 0x2;
constexpr BYTE kP3DFacePlanePrimaryFlag = 0x4;
struct P3DFacePlaneEntry {
    DWORD objectSlot = 0;
    std::vector<P3DFacePlaneItem> items;
};
// Entries while bytes remain; false (with what was read, the cut entry holding its whole items)
// when an entry or an item does not fit.
bool ParseP3DFacePlanes(P3DCursor payload, std::vector<P3DFacePlaneEntry>* entries);
void AppendP3DFacePlaneEntry(P3DByteBuffer& out, const P3DFacePlaneEntry& entry);

// --- Material entry tables (types 14 and 15).

struct P3DMaterialEntry36 {
    DWORD values[5] = {};
    DWORD moreValues[3] = {};
    DWORD flags = 0; // bits 0 and 1
};
struct P3DMaterialEntry76 {
    DWORD values[4] = {};
    DWORD moreValues[14] = {};
    DWORD flags = 0; // bits 0 to 6
};
struct P3DMaterialEntries36Record {
    DWORD materialArray = 0;
    DWORD entrySize = kP3DMaterialEntry36Size;
    DWORD declaredCount = 0;
    std::vector<P3DMaterialEntry36> entries;
};
struct P3DMaterialEntries76Record {
    DWORD callerValue = 0;
    DWORD materialArray = 0;
    DWORD entrySize = kP3DMaterialEntry76Size;
    DWORD declaredCount = 0;
    std::vector<P3DMaterialEntry76> entries;
};
// The header must be there (12 or 16 bytes); then up to the declared count of entries, each of
// entry size bytes of which the first min(size, 36 or 76) are read into a zeroed entry, while a
// whole entry remains. An entry size of 0 gives no entries.
bool ParseP3DMaterialEntries36(P3DCursor payload, P3DMaterialEntries36Record* record);
bool ParseP3DMaterialEntries76(P3DCursor payload, P3DMaterialEntries76Record* record);
void AppendP3DMaterialEntries36(P3DByteBuffer& out, DWORD materialArray, const P3DMaterialEntry36* entries,
                                DWORD count);
void AppendP3DMaterialEntries76(P3DByteBuffer& out, DWORD callerValue, DWORD materialArray,
                                const P3DMaterialEntry76* entries, DWORD count);

// --- Material arrays (type 2): what the format layer reads of a QPMA block's header.

struct P3DQpmaHeader {
    DWORD version = 0;
    DWORD entryCount = 0;
    DWORD materialCount = 0;
    DWORD stringCount = 0;
    DWORD stringTableSize = 0;
};
constexpr size_t kP3DQpmaHeaderSize = 28;
// Magic "QPMA" and version 0 or 1; the block itself is read by the material array reader.
bool ReadP3DQpmaHeader(P3DCursor block, P3DQpmaHeader* header);

// --- Sub-records of model data (type 7) that the writer builds.

struct P3DViewing32 { // sub-record 273, one per viewing
    float target[3] = {};
    float eye[3] = {};
    float tanHalfFieldOfView = 0;
};
struct P3DViewing60 { // sub-record 281, one per viewing
    float eye[3] = {};
    float target[3] = {};
    float up[3] = {};
    float left = 0, right = 0, bottom = 0, top = 0;
    float nearDistance = 0, farDistance = 0;
};
// Whole viewings only; false when the data is not a multiple of the viewing size.
bool ParseP3DViewings32(P3DCursor data, std::vector<P3DViewing32>* viewings);
bool ParseP3DViewings60(P3DCursor data, std::vector<P3DViewing60>* viewings);
void AppendP3DViewing32(P3DByteBuffer& out, const P3DViewing32& viewing);
void AppendP3DViewing60(P3DByteBuffer& out, const P3DViewing60& viewing);

struct P3DCurrentViewing { // sub-record 24577
    float eye[3] = {};
    float target[3] = {};
    BYTE callerBytes[kP3DCurrentViewingCallerBytes] = {};
    float fieldOfView = 0; // radians
    BYTE currentFlag = 0;
};
bool ParseP3DCurrentViewing(P3DCursor data, P3DCurrentViewing* viewing);
void AppendP3DCurrentViewing(P3DByteBuffer& out, const P3DCurrentViewing& viewing);

// Sub-record 65538: each name and its zero, then one more zero. A localised name is the
// two-letter language tag, the name and the byte 0x01 before its zero.
struct P3DViewingName {
    std::string name;
    std::string language; // empty for a plain name
};
void AppendP3DViewingNames(P3DByteBuffer& out, const std::vector<P3DViewingName>& names);
// The names in order (the closing zero is not a name). False when the last name has no zero.
bool ParseP3DViewingNames(P3DCursor data, std::vector<P3DViewingName>* names);

// Sub-record 276: one item per material slot.
struct P3DPartParams {
    DWORD value = 0;
    BYTE projection[kP3DPartProjectionSize] = {};
};
bool ParseP3DPartParams(P3DCursor data, std::vector<P3DPartParams>* items); // whole items only
void AppendP3DPartParams(P3DByteBuffer& out, const P3DPartParams& item);

// Sub-record 280: the QVBG record, then (optional) texture names joined by "\n" with a zero.
struct P3DBackgroundSubRecord {
    P3DCursor record; // kP3DBackgroundRecordSize bytes
    std::vector<std::string_view> textureNames;
};
bool ParseP3DBackground(P3DCursor data, P3DBackgroundSubRecord* background);
void AppendP3DBackground(P3DByteBuffer& out, const BYTE record[kP3DBackgroundRecordSize],
                         const std::vector<std::string>& textureNames);

// Sub-record 275: language tag (2 bytes), a float, eight texts joined by 0x01, a zero.
struct P3DInformationText {
    char language[kP3DLanguageTagSize] = {'X', 'X'};
    float value = 0;
    std::string fields[kP3DInformationTextFields];
};
// False when the tag or float is missing or the texts lack their zero; missing fields are empty.
bool ParseP3DInformationText(P3DCursor data, P3DInformationText* text);
void AppendP3DInformationText(P3DByteBuffer& out, const P3DInformationText& text);
