// The material blob: the stored form of a MaterialRecord in material files, QPMA material arrays
// and P3D files. Three versions are read (headers of 38, 44 and 96 bytes); version 3 is written.
//
// Version 3 header, little-endian: version (i32), blob size (u32), ambient, diffuse, specular and
// emissive colours (ARGB u32), power, reflection strength, bump strength (f32), flag word (u32),
// transparency (f32), offset of the variable part (u32, 96), projected-layer-0 byte, alpha mode
// byte, 2 zero bytes, six f32 of a projected layer (_31 _32 _14 _24 _34 _44), extra value (i32),
// four f32 of layer 3 (_13 _23 _33 _43). The variable part holds the name, the texture names (texts
// or u16 string-table indices), the 24-byte settings block and the 55-byte layers, as the flag
// word says.
#pragma once

#include "engine/scene/records/material_record.h"

#include <string>
#include <unordered_map>

constexpr int32_t kMaterialBlobVersion = 3;
constexpr DWORD kMaterialBlobHeaderSize = 96;
constexpr DWORD kMaterialBlobV1HeaderSize = 38;
constexpr DWORD kMaterialBlobV2HeaderSize = 44;
constexpr DWORD kMaterialBlobSettingsSize = 24;
constexpr DWORD kMaterialBlobLayerSize = 55;
// Version 1 blobs carry the first 17 settings values, later ones all 21.
constexpr int kMaterialBlobV1SettingsCount = 17;

// Bits of the blob's flag word beyond the material flags.
constexpr uint32_t kBlobReflectionOnly = 0x200;
constexpr uint32_t kBlobExtraFlag = 0x400;
constexpr uint32_t kBlobHasName = 0x800;
constexpr uint32_t kBlobHasColorTexture = 0x1000;
constexpr uint32_t kBlobHasBumpTexture = 0x2000;
constexpr uint32_t kBlobHasReflectionTexture = 0x4000;
constexpr uint32_t kBlobStringIndices = 0x8000; // texture names are u16 string-table indices
constexpr uint32_t kBlobHasAttachedModel = 0x100000;

// Texture names to the string-table indices a writer stores instead of texts.
using MaterialNameIndexMap = std::unordered_map<std::string, uint16_t>;

// Reads a blob of `size` bytes (the size of the data the caller has; nothing beyond it is read).
// On success *record is a new record (FreeMaterialRecord) and *usedSize the blob's own size. With
// string indices the names come from the table when one is given (stringCount above 0; an index
// past it gives no name), else they are skipped. False for an unknown version, a blob shorter
// than its header or its size field, and a variable part that does not fit the blob; no record is
// made then.
bool DecodeMaterialBlob(const BYTE* blob, DWORD size, MaterialRecord** record, const char* const* strings,
                        DWORD stringCount, DWORD* usedSize);

// Writes a version 3 blob (new[], the caller frees it). With a map the texture names are written as
// their indices; false (and no blob) when a name is missing from it or the blob would pass 4 GiB.
bool EncodeMaterialBlob(const MaterialRecord& record, const MaterialNameIndexMap* map, BYTE** blob,
                        DWORD* size);
