// Reading and writing material blobs.
#include "engine/scene/records/material_blob.h"

#include "engine/scene/records/blob_cursor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using records::BlobCursor;
using records::BlobWriter;

// Header offsets of version 3.
constexpr size_t kOffsetProjectedByte = 48;
constexpr size_t kOffsetAlphaMode = 49;
// The writer seeks to these offsets while ReadHeader reads straight through, so both must agree:
// six floats from 52 end at 76, the extra value ends at 80, and four column floats end at 96.
constexpr size_t kOffsetProjected = 52;
constexpr size_t kOffsetExtraValue = 76;
constexpr size_t kOffsetLayer3Column = 80;
constexpr BYTE kMaxAlphaMode = 2;

// The six header values of a projected layer and layer 3's third column.
void ProjectedElements(D3DMATRIX& m, float* (&out)[6]) {
    // The pointers lead into m, so one list fixes the order for both directions: the decoder
    // stores through them and the encoder reads through them. They are valid only as long as m is.
    out[0] = &m._31;
    out[1] = &m._32;
    out[2] = &m._14;
    out[3] = &m._24;
    out[4] = &m._34;
    out[5] = &m._44;
}
void ThirdColumn(D3DMATRIX& m, float* (&out)[4]) {
    out[0] = &m._13;
    out[1] = &m._23;
    out[2] = &m._33;
    out[3] = &m._43;
}

// Layer bits of the 55-byte form.
constexpr BYTE kLayerEffectOn = 0x1;
constexpr BYTE kLayerPointFilter = 0x2;

// Reads exactly the bytes WriteLayer puts out, in the same order; a difference between the two
// would shift all later layers.
bool ReadLayer(BlobCursor& in, TextureLayer& layer) {
    layer = TextureLayer{};
    D3DMATRIX& m = layer.matrix;
    m._11 = in.F32();
    m._12 = in.F32();
    m._21 = in.F32();
    m._22 = in.F32();
    m._41 = in.F32();
    m._42 = in.F32();
    // These two are not among the six stored elements. For a projected layer or layer 3 the
    // decoder later replaces them with header values, _33 only for layer 3.
    m._33 = m._44 = 1.0f;
    layer.addressU = in.U8();
    layer.addressV = in.U8();
    layer.borderColor = in.U32();
    const BYTE bits = in.U8();
    layer.effectOn = (bits & kLayerEffectOn) ? 1 : 0;
    layer.pointFilter = (bits & kLayerPointFilter) ? 1 : 0;
    // A negative index is read as 0.
    layer.effectIndex = std::max(in.I32(), 0);
    for (float& p : layer.effectParams)
        p = in.F32();
    in.Bytes(layer.effectBytes, sizeof layer.effectBytes);
    layer.effectSpeed = in.F32();
    layer.pingPong = in.U8();
    // Reads past the end give zeros, so testing once after the last field is enough.
    return in.Ok();
}

void WriteLayer(BlobWriter& out, const TextureLayer& layer) {
    const D3DMATRIX& m = layer.matrix;
    for (float v : {m._11, m._12, m._21, m._22, m._41, m._42})
        out.F32(v);
    out.U8(static_cast<BYTE>(layer.addressU));
    out.U8(static_cast<BYTE>(layer.addressV));
    out.U32(layer.borderColor);
    // Any nonzero switch is written as its single bit and comes back as 1.
    out.U8(static_cast<BYTE>((layer.effectOn ? kLayerEffectOn : 0) |
                             (layer.pointFilter ? kLayerPointFilter : 0)));
    out.I32(layer.effectIndex);
    for (float p : layer.effectParams)
        out.F32(p);
    out.Bytes(layer.effectBytes, sizeof layer.effectBytes);
    out.F32(layer.effectSpeed);
    out.U8(layer.pingPong);
}

// The blob's header, turned into version 3 whatever the version read.
struct Header {
    int32_t version = 0; // as read
    DWORD size = 0;
    uint32_t colors[4] = {}; // ambient, diffuse, specular, emissive
    float power = 0, reflectionStrength = 0, bumpStrength = 0;
    uint32_t flags = 0;
    // Version 1 has no such field, so its materials keep this 0.5.
    float transparency = 0.5f;
    DWORD variableOffset = 0;
    BYTE projectedLayer0 = 0;
    BYTE alphaMode = 0;
    float projected[6] = {};
    int32_t extraValue = 0;
    float layer3Column[4] = {};
};

bool ReadHeader(const BYTE* blob, DWORD size, Header& h) {
    BlobCursor in(blob, size, 0);
    const int32_t version = h.version = in.I32();
    DWORD headerSize = 0;
    // Versions 1 to 3 are accepted. Data too short for the version field reads as 0 and is refused
    // here as well.
    switch (version) {
    case 1:
        headerSize = kMaterialBlobV1HeaderSize;
        break;
    case 2:
        headerSize = kMaterialBlobV2HeaderSize;
        break;
    case kMaterialBlobVersion:
        headerSize = kMaterialBlobHeaderSize;
        break;
    default:
        return false;
    }
    // The whole header must be there, and the blob's own size must cover it and fit the data.
    if (!in.Ok() || size < headerSize) return false;
    h.size = in.U32();
    // The blob may be smaller than the data, since other blobs can follow it, but it may not reach
    // past the end.
    if (h.size < headerSize || h.size > size) return false;
    for (uint32_t& c : h.colors)
        c = in.U32();
    h.power = in.F32();
    h.reflectionStrength = in.F32();
    h.bumpStrength = in.F32();
    // The fields up to here are common to all versions. Version 1 goes on with only 16 flag bits,
    // so the higher flags read as clear.
    if (version == 1) {
        h.flags = in.U16();
        h.variableOffset = kMaterialBlobV1HeaderSize;
        return in.Ok();
    }
    h.flags = in.U32();
    h.transparency = in.F32();
    if (version == 2) {
        // Versions 1 and 2 store no offset; their variable part starts right behind the header.
        h.variableOffset = kMaterialBlobV2HeaderSize;
        return in.Ok();
    }
    h.variableOffset = in.U32();
    h.projectedLayer0 = in.U8();
    // Values above 2 are read as 2 instead of refusing the blob.
    h.alphaMode = std::min(in.U8(), kMaxAlphaMode);
    in.Skip(2);
    for (float& v : h.projected)
        v = in.F32();
    h.extraValue = in.I32();
    for (float& v : h.layer3Column)
        v = in.F32();
    // An offset equal to the size is allowed and means an empty variable part.
    return in.Ok() && h.variableOffset <= h.size;
}

// Texture names in the variable part, in their stored order.
struct TextureNameSlot {
    uint32_t bit;
    char* MaterialRecord::*field;
};
// This order is part of the format, as the names are stored one after another without any tag.
// Decoder and encoder both loop over this table.
constexpr TextureNameSlot kTextureNames[] = {
    {kBlobHasColorTexture, &MaterialRecord::colorTextureName},
    {kBlobHasBumpTexture, &MaterialRecord::bumpTextureName},
    {kBlobHasReflectionTexture, &MaterialRecord::reflectionTextureName},
    {kBlobHasAttachedModel, &MaterialRecord::attachedModelName},
};

// Whether the name of a slot is stored: the bump name only when it is not derived from the colour.
bool NameStored(const TextureNameSlot& slot, uint32_t flags) {
    if (!(flags & slot.bit)) return false;
    // The presence bit alone is not enough: a derived bump texture may have its bit set while no
    // name is stored. Using this one test for sizing, writing and reading keeps the three in step.
    return slot.bit != kBlobHasBumpTexture || !(flags & kMaterialBumpFromColor);
}

// Frees a partly filled record when the decoder returns early.
struct RecordDeleter {
    void operator()(MaterialRecord* r) const { FreeMaterialRecord(&r); }
};

} // namespace

bool DecodeMaterialBlob(const BYTE* blob, DWORD size, MaterialRecord** record, const char* const* strings,
                        DWORD stringCount, DWORD* usedSize) {
    // The outputs are cleared before anything can fail, so after a refusal the caller sees null
    // and 0.
    if (record) *record = nullptr;
    if (usedSize) *usedSize = 0;
    if (!blob || !record) return false;
    Header h;
    if (!ReadHeader(blob, size, h)) return false;
    // The table counts only when it has entries; otherwise names stored as indices cannot be
    // resolved.
    const bool useTable = strings && stringCount > 0;

    std::unique_ptr<MaterialRecord, RecordDeleter> r(new MaterialRecord{});
    D3DCOLORVALUE* colors[4] = {&r->ambient, &r->diffuse, &r->specular, &r->emissive};
    for (int i = 0; i < 4; ++i)
        ArgbToColorValue(h.colors[i], colors[i]);
    r->power = h.power;
    r->reflectionStrength = h.reflectionStrength;
    r->bumpStrength = h.bumpStrength;
    r->transparency = h.transparency;
    r->extraValue = h.extraValue;
    r->alphaMode = h.alphaMode;
    SetRecordFlags(*r, h.flags);
    // These two bits are handled apart from SetRecordFlags, just as the encoder adds them after
    // MaterialFlagsOfRecord.
    r->reflectionOnly = (h.flags & kBlobReflectionOnly) ? 1 : 0;
    r->extraFlag = (h.flags & kBlobExtraFlag) ? 1 : 0;

    // The variable part ends where the blob does.
    BlobCursor in(blob, h.size, h.variableOffset);
    // The material's own name is stored as text even when the texture names are indices.
    if (h.flags & kBlobHasName) r->name = in.Text();
    for (const TextureNameSlot& slot : kTextureNames) {
        if (!NameStored(slot, h.flags)) continue;
        if (!(h.flags & kBlobStringIndices)) {
            (*r).*slot.field = in.Text();
        } else {
            // The index is consumed whether or not it can be resolved, so the next field is read
            // from the right place. An index outside the table does not fail the blob.
            const uint16_t index = in.U16();
            if (useTable && index < stringCount) (*r).*slot.field = CopyMaterialName(strings[index]);
        }
    }
    if (h.flags & kMaterialSettingsBlock) {
        BYTE block[kMaterialBlobSettingsSize] = {};
        // The whole block is taken even when fewer values are used, which leaves the cursor at the
        // first layer.
        in.Bytes(block, sizeof block);
        const int count = h.version == 1 ? kMaterialBlobV1SettingsCount : kSettingsValueCount + 1;
        for (int i = 0; i < count; ++i) {
            // The bytes are signed: 0xFF becomes -1.
            const int32_t value = static_cast<signed char>(block[i]);
            if (i < kSettingsValueCount)
                r->settings[i] = value;
            else
                r->settingsExtra = value;
        }
    }
    for (int i = 0; i < kTextureLayerCount; ++i) {
        // A bump layer derived from the colour layer occupies no bytes even with its flag set;
        // reading it would consume the layer after it. Layers that are not stored get the
        // identity.
        const bool stored =
            (h.flags & kMaterialLayerFlags[i]) && (i != kBumpLayer || !(h.flags & kMaterialBumpFromColor));
        if (!stored) {
            r->layers[i] = IdentityTextureLayer(1);
            continue;
        }
        if (!ReadLayer(in, r->layers[i])) return false;
    }
    // Catches names or a settings block cut off by the end of the blob; the record is then freed,
    // not handed out half filled.
    if (!in.Ok()) return false;

    float* elements[6];
    // The header values go in after the layers are read, since ReadLayer resets the whole layer
    // and would wipe them.
    if (h.flags & kMaterialLayer3) {
        ProjectedElements(r->layers[kFourthLayer].matrix, elements);
        for (int i = 0; i < 6; ++i)
            *elements[i] = h.projected[i];
        float* column[4];
        ThirdColumn(r->layers[kFourthLayer].matrix, column);
        for (int i = 0; i < 4; ++i)
            *column[i] = h.layer3Column[i];
    }
    // Only the value 1 marks a projected colour layer. It takes its elements from the same six
    // header values as layer 3.
    if (h.projectedLayer0 == 1) {
        ProjectedElements(r->layers[kColorLayer].matrix, elements);
        for (int i = 0; i < 6; ++i)
            *elements[i] = h.projected[i];
    }
    *record = r.release();
    // The blob's declared size is reported, not the position reached, so a caller lands on the
    // next blob even if some bytes were not read.
    if (usedSize) *usedSize = h.size;
    return true;
}

// Runs in two passes: the first works out flags, indices and the exact size, the second writes.
// The conditions for what is stored must be the same in both.
bool EncodeMaterialBlob(const MaterialRecord& record, const MaterialNameIndexMap* map, BYTE** blob,
                        DWORD* size) {
    if (!blob || !size) return false;
    *blob = nullptr;
    *size = 0;

    uint32_t flags = MaterialFlagsOfRecord(record);
    if (record.reflectionOnly) flags |= kBlobReflectionOnly;
    if (record.extraFlag) flags |= kBlobExtraFlag;
    if (record.name) flags |= kBlobHasName;
    bool anyTextureName = false;
    for (const TextureNameSlot& slot : kTextureNames)
        if (record.*slot.field) {
            flags |= slot.bit;
            anyTextureName = true;
        }
    // A map alone does not set the flag; a material without texture names has no indices to
    // announce.
    if (map && anyTextureName) flags |= kBlobStringIndices;

    // Sizes and indices first, so that a failure writes nothing.
    uint64_t total = kMaterialBlobHeaderSize;
    if (record.name) total += std::strlen(record.name) + 1;
    uint16_t indices[std::size(kTextureNames)] = {};
    for (size_t i = 0; i < std::size(kTextureNames); ++i) {
        const TextureNameSlot& slot = kTextureNames[i];
        const char* name = record.*slot.field;
        if (!NameStored(slot, flags)) continue;
        if (map) {
            auto it = map->find(name);
            // A name missing from the map refuses the blob while nothing has been allocated yet.
            if (it == map->end()) return false;
            indices[i] = it->second;
            total += 2;
        } else {
            total += std::strlen(name) + 1;
        }
    }
    if (record.hasSettingsBlock) total += kMaterialBlobSettingsSize;
    for (int i = 0; i < kTextureLayerCount; ++i)
        if (record.hasLayer[i] && (i != kBumpLayer || !record.bumpFromColor)) total += kMaterialBlobLayerSize;
    // The sum is kept in 64 bits so that this test sees the true size before it is narrowed to the
    // 32-bit size field.
    if (total > std::numeric_limits<DWORD>::max()) return false;

    // Zeroed because the writer seeks over some bytes: the two behind the alpha mode, the
    // projected values when no layer supplies them, and the rest of the settings block.
    auto* data = new BYTE[total]();
    BlobWriter out(data);
    out.I32(kMaterialBlobVersion);
    out.U32(static_cast<DWORD>(total));
    for (const D3DCOLORVALUE* c : {&record.ambient, &record.diffuse, &record.specular, &record.emissive})
        out.U32(ColorValueToArgb(*c));
    out.F32(record.power);
    out.F32(record.reflectionStrength);
    out.F32(record.bumpStrength);
    out.U32(flags);
    out.F32(record.transparency);
    out.U32(kMaterialBlobHeaderSize);
    out.Seek(kOffsetAlphaMode);
    out.U8(record.alphaMode);
    out.Seek(kOffsetExtraValue);
    out.I32(record.extraValue);

    // A projected colour layer keeps its projective values in the header; layer 3 takes the same
    // slots when it is present (a blob with both keeps layer 3's).
    auto writeProjected = [&out](const D3DMATRIX& matrix) {
        // Works on a copy because ProjectedElements needs a matrix it may hand out writable
        // pointers to.
        D3DMATRIX m = matrix;
        float* elements[6];
        ProjectedElements(m, elements);
        out.Seek(kOffsetProjected);
        for (float* e : elements)
            out.F32(*e);
    };
    // A nonzero _14 is what counts as projected. This step has to come before layer 3's, which
    // overwrites the shared slots.
    if (record.hasLayer[kColorLayer] && record.layers[kColorLayer].matrix._14 != 0.0f) {
        out.Seek(kOffsetProjectedByte);
        out.U8(1);
        writeProjected(record.layers[kColorLayer].matrix);
    }
    if (record.hasLayer[kFourthLayer]) {
        writeProjected(record.layers[kFourthLayer].matrix);
        D3DMATRIX m = record.layers[kFourthLayer].matrix;
        float* column[4];
        ThirdColumn(m, column);
        out.Seek(kOffsetLayer3Column);
        for (float* e : column)
            out.F32(*e);
    }

    // The steps above leave the position at different places in the header, so it is set to the
    // start of the variable part.
    out.Seek(kMaterialBlobHeaderSize);
    if (record.name) out.Text(record.name);
    for (size_t i = 0; i < std::size(kTextureNames); ++i) {
        const TextureNameSlot& slot = kTextureNames[i];
        if (!NameStored(slot, flags)) continue;
        if (map)
            out.U16(indices[i]);
        else
            out.Text(record.*slot.field);
    }
    if (record.hasSettingsBlock) {
        // Only the low byte is kept. Values from -128 to 127 survive a round trip; 200 would come
        // back as -56.
        for (int32_t v : record.settings)
            out.U8(static_cast<BYTE>(v));
        out.U8(static_cast<BYTE>(record.settingsExtra));
        // Moves to the end of the fixed-size block, where the reader expects the first layer.
        out.Seek(out.position() + kMaterialBlobSettingsSize - (kSettingsValueCount + 1));
    }
    // The same condition as in the size sum; a layer written but not counted there would run past
    // the buffer.
    for (int i = 0; i < kTextureLayerCount; ++i)
        if (record.hasLayer[i] && (i != kBumpLayer || !record.bumpFromColor))
            WriteLayer(out, record.layers[i]);

    *blob = data;
    *size = static_cast<DWORD>(total);
    return true;
}
