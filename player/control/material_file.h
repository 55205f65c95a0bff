// Material files as the control reads them: a binary form that starts with its class identifier
// (version 0, a fixed record with names stored as file offsets; version 1, a material blob) and a
// text form in ini syntax whose [Material] section names the section with the values.
#pragma once

#include "engine/scene/records/material_record.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace player {

// {7B36EF45-4106-4B5E-8D54-14375213545D} in the usual GUID byte order.
inline constexpr BYTE kMaterialFileClassId[16] = {0x45, 0xEF, 0x36, 0x7B, 0x06, 0x41, 0x5E, 0x4B,
                                                  0x8D, 0x54, 0x14, 0x37, 0x52, 0x13, 0x54, 0x5D};
// The two record sizes of version 0; the record starts with 32 bytes that are not read.
inline constexpr uint32_t kMaterialFileRecordSizeShort = 508;
inline constexpr uint32_t kMaterialFileRecordSizeLong = 524;
inline constexpr uint32_t kMaterialFileRecordLead = 32;
// The size of the record image the file's record maps onto (the 32-bit layout of MaterialRecord).
inline constexpr size_t kMaterialRecordImageSize = 648;

enum class BinaryMaterial {
    NotBinary, // no class identifier, or a header of another kind: the text form is tried
    Read,      // the record is filled
    Refused,   // a binary file whose counts, offsets or sizes do not fit it: nothing read
};

// The binary form. The record is cleared first and must hold no names; on Refused it stays clear.
BinaryMaterial ReadBinaryMaterial(std::span<const BYTE> file, MaterialRecord* record);

// The text form of a file: false (record clear) when [Material] names no section or kdiffus or
// kambient are present but empty. Numbers are read in the "C" number format.
bool ReadTextMaterial(const std::string& file, MaterialRecord* record);

// The file in either form; false when it is neither (the record is then clear). The record must
// hold no names.
bool LoadMaterialFile(const std::string& file, MaterialRecord* record);

// "r,g,b" as three numbers 0..1, and as three integers 0..255 divided by 255; alpha 1. A missing
// comma gives black (alpha 1) and false.
bool ParseColorFloats(std::string_view text, D3DCOLORVALUE* colour);
bool ParseColorBytes(std::string_view text, D3DCOLORVALUE* colour);

// Where a texture a material file names is looked for: its file name joined with "/" to the
// material file's folder; the bare file name when the material file's name has no folder.
std::string MaterialTexturePath(const std::string& materialFile, const std::string& textureName);

} // namespace player
