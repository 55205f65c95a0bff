// The "WQ51" object block of a "wq5!" container: a 40-byte header, the optional preview record,
// the object data (a 50-byte head, the name, texture names, points, materials, part records and
// the geometry streams of the coded parts) and the record section.
#pragma once

#include "formats/importers/records/object_body.h"
#include "formats/wq5/export_model.h"

#include <cstdint>
#include <string>
#include <vector>

class Object_;

constexpr uint8_t kWq5MaterialRecordTag = 11;
constexpr uint32_t kWq5RecordAnimation = 20;
constexpr uint32_t kWq5RecordTextureTable = 256;
constexpr size_t kWq5EndRecordSize = 8;

struct ObjectBlockOptions {
    std::string name;
    std::vector<uint8_t> preview;       // JPEG bytes, or empty
    std::vector<uint8_t> recordSection; // typed records closed by the end record
    bool mergeTextureNames = false;
    bool mergeMaterials = false;
    bool writeTextureNames = true;
};

struct ObjectBlock {
    std::vector<uint8_t> bytes; // empty: the model had no faces
    std::vector<std::string> textureNames;
};

// Lays the block out. False when a count or length passes its 16-bit field or a part's stream
// fails; the model is not changed.
bool WriteObjectBlock(const ExportModel& model, const ObjectBlockOptions& options, ObjectBlock* out);

// The block of one object. E_INVALIDARG for a null object or output, E_FAIL when the engine is not
// started, the export model cannot be made or the block cannot be written.
HRESULT EncodeObjectBlock(Object_* object, const ObjectBlockOptions& options, ObjectBlock* out);

// Quantisation of the material record: a negative value gives 0, one of at least 65535 / 2^bits
// gives 0xFFFF, others are truncated.
uint16_t QuantizeUnsigned16(float value, int fractionBits);
// A colour component as a byte: 0 below 0, 255 above 1, else truncate(value x 255).
uint8_t ColourByte(float value);
