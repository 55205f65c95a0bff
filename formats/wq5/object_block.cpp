// Laying out the object block: merged materials, coded parts and detected instances.
#include "formats/wq5/object_block.h"

#include "engine/render/all_globals.h"
#include "formats/wq5/part_geometry.h"
#include "platform/base/little_endian.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Turns an export model into the bytes of one object block. Materials and texture names are merged
// first; then each part is either coded into a stream or planned as an instance of an earlier
// coded part. With the plan fixed, the section sizes are summed up front, because the header holds
// offsets of sections that follow it. The bytes are then appended front to back through a
// little-endian writer that keeps a reference to the output vector, which must outlive it.
// EncodeObjectBlock wraps this for an engine object.
class BlockWriter {
public:
    explicit BlockWriter(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) { platform::base::AppendU16(out_, v); }
    void U32(uint32_t v) { platform::base::AppendU32(out_, v); }
    void F32(float v) { platform::base::AppendF32(out_, v); }
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }

private:
    std::vector<uint8_t>& out_;
};

// Walks records made of a type, a size and that many payload bytes: a record of size 12 at offset
// 0 puts the next header at 20. The walk ends at the all-zero end record, a cut header or a size
// that overruns the section.
bool HoldsRecord(const std::vector<uint8_t>& section, uint32_t wanted) {
    size_t at = 0;
    while (at + 8 <= section.size()) {
        const uint32_t type = platform::base::LoadU32(section.data() + at);
        const uint32_t size = platform::base::LoadU32(section.data() + at + 4);
        if (type == 0 && size == 0) return false;
        if (type == wanted) return true;
        if (size > section.size() - at - 8) return false;
        at += 8 + size;
    }
    return false;
}

// Packs five scattered export bits into bits 0 to 4 and drops the rest: the default 0x28 holds
// 0x08 and 0x20, the second and fourth entries, and gives 0x02 | 0x08 = 0x0A.
uint16_t ObjectFlagsOf(uint32_t exportFlags) {
    uint16_t flags = 0;
    const uint32_t from[5] = {0x04, 0x08, 0x10, 0x20, 0x80};
    for (int i = 0; i < 5; ++i)
        if (exportFlags & from[i]) flags |= static_cast<uint16_t>(1u << i);
    return flags;
}

struct PartPlan {
    bool instance = false;
    // Index of an earlier part that is coded itself; read when instance is set.
    uint32_t source = 0;
    float transform[12] = {};
    PartStream stream;
};

} // namespace

uint16_t QuantizeUnsigned16(float value, int fractionBits) {
    const float scale = static_cast<float>(1u << fractionBits);
    // The negated test sends NaN to 0 as well. The cap must come before the cast, since converting
    // a float outside the range of uint16_t is undefined. With 8 fraction bits 1.5 becomes 384.
    if (!(value >= 0)) return 0;
    if (value >= 65535.0f / scale) return 0xFFFF;
    return static_cast<uint16_t>(value * scale);
}

uint8_t ColourByte(float value) {
    // NaN gives 0 too; 0.5 gives 127, as 127.5 is truncated.
    if (!(value >= 0)) return 0;
    if (value > 1) return 255;
    return static_cast<uint8_t>(value * 255.0f);
}

bool WriteObjectBlock(const ExportModel& model, const ObjectBlockOptions& options, ObjectBlock* out) {
    *out = ObjectBlock{};
    if (model.faces.empty()) return true;
    const MergedMaterials merged =
        MergeExportMaterials(model, options.mergeMaterials, options.mergeTextureNames);
    const uint32_t partCount = static_cast<uint32_t>(model.parts.size());
    std::vector<PartPlan> plan(partCount);
    std::vector<std::optional<PartAreas>> areas(partCount);
    // Computes a part's areas on first use. The vector has its full size already, so references to
    // two parts stay valid together.
    auto areasOf = [&](uint32_t part) -> const PartAreas& {
        if (!areas[part]) areas[part] = SortedPartAreas(model, part);
        return *areas[part];
    };
    PartCoderScratch scratch(model);
    for (uint32_t i = 0; i < partCount; ++i) {
        // An instance is neither coded nor used as a source, which rules out chains: with parts 0,
        // 1 and 2 alike, 1 and 2 both point to 0.
        if (plan[i].instance) continue;
        if (!EncodePartGeometry(model, merged, i, scratch, &plan[i].stream)) return false;
        if (plan[i].stream.vertexCount > 0xFFFF || plan[i].stream.faceCount > 0xFFFF ||
            plan[i].stream.wordCount > 0xFFFF)
            return false;
        for (uint32_t k = i + 1; k < partCount; ++k) {
            if (plan[k].instance || model.parts[k].faceCount != model.parts[i].faceCount) continue;
            if (FindPartInstance(model, merged, i, areasOf(i), k, areasOf(k), plan[k].transform)) {
                plan[k].instance = true;
                plan[k].source = i;
            }
        }
        areas[i].reset(); // no later part compares with it again
    }
    // The texture name list: zero-terminated names and one more zero.
    std::vector<uint8_t> list;
    if (options.writeTextureNames && !merged.textureNames.empty()) {
        // Each terminator is copied with its name: "A" and "BC" give 2 + 3 + 1 = 6 bytes.
        for (const std::string& name : merged.textureNames)
            list.insert(list.end(), name.c_str(), name.c_str() + name.size() + 1);
        list.push_back(0);
    }
    const std::string& name = options.name;
    if (name.size() + 1 > 0xFFFF || list.size() > 0xFFFF || model.points.size() > 0xFFFF ||
        merged.materials.size() > 0xFFFF || merged.textureNames.size() > 0xFFFF || partCount > 0xFFFF)
        return false;
    // An instance adds its source's vertices and faces, as if expanded, but no stream bytes. 64
    // bits keep the sums from wrapping before the range check.
    uint64_t vertexTotal = 0, faceTotal = 0, streamBytes = 0, instances = 0;
    for (const PartPlan& p : plan) {
        const PartStream& s = p.instance ? plan[p.source].stream : p.stream;
        vertexTotal += s.vertexCount;
        faceTotal += s.faceCount;
        if (p.instance)
            ++instances;
        else
            streamBytes += p.stream.bytes.size();
    }
    // A coded record takes 1 + 24 + 16 + 6 = 47 bytes and an instance record 1 + 48 + 2 = 51,
    // hence 4 more for each instance.
    const uint64_t objectSize = kObjectDataHeadSize + name.size() + 1 + list.size() +
                                kObjectPointRecordSize * model.points.size() +
                                kObjectMaterialRecordSize * merged.materials.size() +
                                kObjectCodedPartSize * partCount + 4 * instances + streamBytes;
    const uint64_t previewSize = options.preview.empty() ? 0 : 4 + uint64_t{options.preview.size()};
    const uint64_t total = kObjectBodyHeaderSize + previewSize + objectSize + options.recordSection.size();
    if (total > 0xFFFFFFFFu || vertexTotal > 0xFFFFFFFFu || faceTotal > 0xFFFFFFFFu) return false;
    std::vector<uint8_t>& bytes = out->bytes;
    bytes.reserve(static_cast<size_t>(total));
    BlockWriter w(bytes);
    const uint32_t objectOffset = static_cast<uint32_t>(kObjectBodyHeaderSize + previewSize);
    const uint32_t recordOffset = static_cast<uint32_t>(objectOffset + objectSize);
    w.Bytes(kObjectBodyMagic, 4);
    w.U32(static_cast<uint32_t>(total));
    w.U32(kObjectBodyVersion);
    // Offset 0 stands for no preview.
    w.U32(previewSize ? static_cast<uint32_t>(kObjectBodyHeaderSize) : 0);
    w.U32(static_cast<uint32_t>(options.preview.size()));
    w.U32(objectOffset);
    w.U32(static_cast<uint32_t>(objectSize));
    w.U32(recordOffset);
    w.U32(static_cast<uint32_t>(options.recordSection.size()));
    w.U32(0);
    if (previewSize) {
        w.U32(static_cast<uint32_t>(options.preview.size()));
        w.Bytes(options.preview.data(), options.preview.size());
    }
    // Object data head.
    for (float f : model.box)
        w.F32(f);
    w.F32(model.modelValue);
    uint16_t objectFlags = ObjectFlagsOf(model.exportFlags);
    if (HoldsRecord(options.recordSection, kWq5RecordAnimation)) objectFlags |= kObjectFlagAnimation;
    w.U16(objectFlags);
    w.U32(static_cast<uint32_t>(vertexTotal));
    w.U32(static_cast<uint32_t>(faceTotal));
    w.U16(static_cast<uint16_t>(name.size() + 1));
    w.U16(static_cast<uint16_t>(list.size()));
    w.U16(static_cast<uint16_t>(model.points.size()));
    w.U16(static_cast<uint16_t>(merged.materials.size()));
    w.U16(static_cast<uint16_t>(merged.textureNames.size()));
    w.U16(static_cast<uint16_t>(partCount));
    w.Bytes(name.c_str(), name.size() + 1);
    w.Bytes(list.data(), list.size());
    for (const ExportPoint& p : model.points) {
        for (float c : p.second)
            w.U8(ColourByte(c));
        for (float c : p.position)
            w.F32(c);
    }
    for (const ExportMaterial& m : merged.materials) {
        for (float c : m.colour)
            w.U8(ColourByte(c));
        for (float c : m.specular)
            w.U8(ColourByte(c));
        // Opacity has 16 fraction bits, so 1.0 meets the cap 0xFFFF and 0.5 gives 0x8000; the next
        // four values have 8.
        w.U16(QuantizeUnsigned16(m.opacity, 16));
        w.U16(QuantizeUnsigned16(m.ambientRatio, 8));
        w.U16(QuantizeUnsigned16(m.diffuseFactor, 8));
        w.U16(QuantizeUnsigned16(m.specularFactor, 8));
        w.U16(QuantizeUnsigned16(m.power, 8));
        w.U16(m.textureIndex < 0 ? 0xFFFF : static_cast<uint16_t>(m.textureIndex));
        w.U8(kWq5MaterialRecordTag);
        // Bit 0x40 is derived here, not taken from the flags: a strongest component of 0.5 with
        // factor 0.8 gives 0.4 and sets it, with factor 0.5 it gives 0.25 and does not.
        const float specular = std::max({m.specular[0], m.specular[1], m.specular[2]});
        w.U8(static_cast<uint8_t>((m.flags & 0x3F) | (specular * m.specularFactor > 0.3f ? 0x40 : 0)));
    }
    for (uint32_t i = 0; i < partCount; ++i) {
        const PartPlan& p = plan[i];
        if (p.instance) {
            w.U8(1);
            for (float f : p.transform)
                w.F32(f);
            w.U16(static_cast<uint16_t>(p.source));
            continue;
        }
        w.U8(0);
        for (float f : model.parts[i].box)
            w.F32(f);
        for (float f : p.stream.uvRange)
            w.F32(f);
        w.U16(static_cast<uint16_t>(p.stream.vertexCount));
        w.U16(static_cast<uint16_t>(p.stream.faceCount));
        w.U16(static_cast<uint16_t>(p.stream.wordCount));
    }
    // The part records store no stream offset or byte length, so the streams must follow in the
    // order of the coded records.
    for (const PartPlan& p : plan)
        if (!p.instance) w.Bytes(p.stream.bytes.data(), p.stream.bytes.size());
    w.Bytes(options.recordSection.data(), options.recordSection.size());
    // Fails when a record layout and its size constant disagree, which would make the header's
    // offsets wrong.
    if (bytes.size() != total) return false;
    out->textureNames = merged.textureNames;
    return true;
}

HRESULT EncodeObjectBlock(Object_* object, const ObjectBlockOptions& options, ObjectBlock* out) {
    if (!object || !out) return E_INVALIDARG;
    *out = ObjectBlock{};
    // Must come before the model is built, which needs a started engine. A model without faces
    // still ends in S_OK, with empty bytes.
    if (!StartedEngine()) return E_FAIL;
    const std::unique_ptr<ExportModel> model = BuildExportModel(object);
    if (!model) return E_FAIL;
    return WriteObjectBlock(*model, options, out) ? S_OK : E_FAIL;
}
