// The material file beside a source model ("<source>.matfile"): the materials the user gave the
// objects of a document and the material group words of their models' parts, so that a reopened
// source shows them again. Layout and reading rules: docs/converter-app.md.
#pragma once

#include "api/wrappers/object_wrappers.h"
#include "engine/scene/material_array.h"
#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// {E2C64DF9-9F51-4F13-A7F9-031A35BE3F07}
inline constexpr GUID kMaterialFileId = {
    0xE2C64DF9, 0x9F51, 0x4F13, {0xA7, 0xF9, 0x03, 0x1A, 0x35, 0xBE, 0x3F, 0x07}};
inline constexpr uint32_t kMaterialFileVersion = 1;
inline constexpr size_t kMaterialFileHeaderSize = 24; // identifier, version, word count

// Where the parts of a file lie; pointers into the caller's bytes.
struct MaterialFileLayout {
    bool identified = false;         // false: the whole file is a bare material array
    const BYTE* partTable = nullptr; // partWords little-endian 32-bit words
    uint32_t partWords = 0;
    const BYTE* materialArray = nullptr;
    size_t materialArraySize = 0;
};

enum class MaterialFileRead {
    kOk,
    kWrongVersion,
    kTruncated, // the part table the header announces does not fit the file
};

// Splits the bytes: shorter than the identifier or without it, the whole is a material array.
// The part table and the array are checked against the size before anything is read.
MaterialFileRead ReadMaterialFileLayout(const BYTE* data, size_t size, MaterialFileLayout* layout);

// The identifier, version 1, the word count and the words, then the encoded material array.
std::vector<BYTE> ComposeMaterialFile(const std::vector<int32_t>& partTable, const BYTE* materialArray,
                                      size_t materialArraySize);

// What applying a file did, for the caller's report and for tests.
struct MaterialFileApplied {
    bool read = false;       // the layout was sound and the material array read
    int materialObjects = 0; // objects whose slots got materials
    int partObjects = 0;     // objects whose models took their part words
};

// Applies the file to the objects in order: materials to every slot (stopping at the first object
// the array has too few materials left for), then each object's part words (stopping at the first
// entry that does not fit or that its model refuses). What was applied before a stop stays.
MaterialFileApplied ApplyMaterialFile(const BYTE* data, size_t size, qornvis::ObjectWrapperVector& objects);

// The file's bytes for the objects: the part words of every object's model, then the materials of
// every slot, object after object, encoded with the replacer (may be null). False when the
// materials cannot be encoded.
bool BuildMaterialFile(const qornvis::ObjectWrapperVector& objects, IP3DMatBlobReplaceName* replacer,
                       std::vector<BYTE>* bytes);

// The whole file, or empty when it cannot be read; files beyond maxSize are not read.
std::vector<BYTE> ReadWholeFile(const std::string& path, size_t maxSize);
