// The light description's defaults, the light record and the light block.
#include "engine/scene/records/light_record.h"

#include "engine/scene/records/scene_record_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

using scene_records::RecordReader;
using scene_records::RecordWriter;

namespace {

// Converts light descriptions to and from two byte forms: a single fixed-size record, written and
// read here, and a block of entries that is only read. The record's writer and reader go through
// the same fields in the same order, so a change on one side needs its counterpart on the other.
// One function supplies the defaults; they stay in the caller's description when no record is
// found or one is refused, and they are the starting point of both lights made from a block entry.
// Nothing is kept between calls.
constexpr float kDefaultTheta = 0.6283185f; // pi / 5
constexpr float kDefaultPhi = 1.5707964f;   // pi / 2

LightDesc DefaultLightDesc() {
    LightDesc d{};
    d.light.Type = D3DLIGHT_POINT;
    d.light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    d.light.Specular = {0.6f, 0.6f, 0.6f, 1.0f};
    d.light.Ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    d.light.Position = {0.0f, 0.0f, 0.0f};
    d.light.Direction = {0.0f, 0.0f, -1.0f};
    d.light.Range = 50.0f;
    d.light.Falloff = 1.0f;
    d.light.Attenuation0 = 0.0f;
    d.light.Attenuation1 = 1.0f;
    d.light.Attenuation2 = 0.0f;
    d.light.Theta = kDefaultTheta;
    d.light.Phi = kDefaultPhi;
    d.useDiffuse = d.useSpecular = d.useAmbient = 1;
    d.spotSoftEdge = 0;
    d.attenuationPreset = 4;
    d.flareType = kNoFlare;
    d.lensFlareType = kNoLensFlare;
    d.flareSize = 1.0f;
    d.lensFlareSize = 30.0f;
    d.colorScale = 1.0f;
    d.lensFlareIntensity = 0.5f;
    d.flareAlpha = 0.5f;
    d.auxFlag = 1;
    d.auxValue = 1.0f;
    return d;
}

// Colours of the light block may exceed 1: the largest component of the group is taken out as a
// factor. Gives that factor (1 when none exceeds 1).
float NormaliseColors(std::initializer_list<D3DCOLORVALUE*> colors) {
    float largest = 0.0f;
    // One factor serves the whole group, so the proportions between its colours survive. With
    // largest components 0.5 and 2 the group is divided by 2, giving 0.25 and 1.
    for (const D3DCOLORVALUE* c : colors)
        largest = std::max({largest, c->r, c->g, c->b});
    // Colours already within 1 are not scaled up: a group whose largest component is 0.5 stays as
    // it is.
    if (!(largest > 1.0f)) return 1.0f;
    for (D3DCOLORVALUE* c : colors) {
        c->r /= largest;
        c->g /= largest;
        c->b /= largest;
    }
    return largest;
}

D3DCOLORVALUE OpaqueColor(const D3DVECTOR& v) {
    return {v.x, v.y, v.z, 1.0f};
}

// Block directions point the other way in x and y.
D3DVECTOR BlockDirection(const D3DVECTOR& v) {
    return {-v.x, -v.y, v.z};
}

} // namespace

HRESULT InitLightDesc(LightDesc* desc) {
    if (!desc) return E_INVALIDARG;
    *desc = DefaultLightDesc();
    return S_OK;
}

HRESULT EncodeLightRecord(const LightDesc* desc, BYTE** buffer, DWORD* size) {
    if (!desc || !buffer || !size) return E_INVALIDARG;
    // The writer fills this buffer exactly: 8 header bytes, 104 of the light, 4 bytes, 3 integers,
    // 5 floats, 1 byte and 1 float make 153. A new field has to raise kLightRecordSize too.
    auto* out = new (std::nothrow) BYTE[kLightRecordSize]();
    if (!out) return E_OUTOFMEMORY;
    RecordWriter w(out);
    w.Bytes(kLightRecordMagic, sizeof kLightRecordMagic);
    w.U32(kLightRecordSize);
    w.Light(desc->light);
    w.U8(desc->useDiffuse);
    w.U8(desc->useSpecular);
    w.U8(desc->useAmbient);
    w.U8(desc->spotSoftEdge);
    w.I32(desc->attenuationPreset);
    w.I32(desc->flareType);
    w.I32(desc->lensFlareType);
    w.F32(desc->flareSize);
    w.F32(desc->lensFlareSize);
    w.F32(desc->colorScale);
    w.F32(desc->lensFlareIntensity);
    w.F32(desc->flareAlpha);
    // The last two fields are stored so that zero bytes mean the defaults: flag 1 is written as 0,
    // and a value of 1.0 as 0.0. A record too short to hold them therefore decodes to 1 and 1.0.
    w.U8(desc->auxFlag == 0 ? 1 : 0);
    w.F32(1.0f - desc->auxValue);
    *buffer = out;
    *size = kLightRecordSize;
    return S_OK;
}

HRESULT DecodeLightRecord(const BYTE* data, DWORD size, LightDesc* desc, DWORD* used) {
    if (!data || !desc) return E_INVALIDARG;
    *desc = DefaultLightDesc();
    // The size is tested first, so memcmp does not run on fewer than four bytes.
    if (size < sizeof kLightRecordMagic ||
        std::memcmp(data, kLightRecordMagic, sizeof kLightRecordMagic) != 0)
        return S_OK;
    RecordReader header(data, size);
    header.Seek(sizeof kLightRecordMagic);
    const uint32_t length = header.U32();
    // A length that cannot hold its own header would make a reader of consecutive records stand
    // still; one beyond the data would be read past its end.
    if (!header.Ok() || length < kLightRecordHeaderSize || length > size) return E_FAIL;

    // Older, shorter records: the fields they lack read as zero bytes.
    BYTE record[kLightRecordSize] = {};
    // A 112-byte record leaves the last 41 bytes zero; of a 200-byte record only the first 153 are
    // taken.
    std::memcpy(record, data, std::min<uint32_t>(length, kLightRecordSize));
    RecordReader r(record, sizeof record);
    r.Seek(kLightRecordHeaderSize);
    LightDesc d{};
    d.light = r.Light();
    d.useDiffuse = r.U8();
    d.useSpecular = r.U8();
    d.useAmbient = r.U8();
    d.spotSoftEdge = r.U8();
    d.attenuationPreset = r.I32();
    d.flareType = r.I32();
    d.lensFlareType = r.I32();
    d.flareSize = r.F32();
    d.lensFlareSize = r.F32();
    d.colorScale = r.F32();
    d.lensFlareIntensity = r.F32();
    d.flareAlpha = r.F32();
    d.auxFlag = r.U8() == 0 ? 1 : 0;
    d.auxValue = 1.0f - r.F32();
    // A missing field and a stored 0 look alike here, so an intensity or alpha of 0 does not
    // survive a round trip.
    if (d.lensFlareIntensity == 0.0f) d.lensFlareIntensity = kLightRecordAlphaDefault;
    if (d.flareAlpha == 0.0f) d.flareAlpha = kLightRecordAlphaDefault;
    *desc = d;
    // The declared length is reported, even above 153, so that a caller can step to whatever
    // follows the record.
    if (used) *used = length;
    return S_OK;
}

HRESULT ReadLightBlock(const BYTE* block, DWORD size, std::vector<LightBlockPair>* pairs, float* ambient) {
    if (!block || !pairs) return E_INVALIDARG;
    RecordReader r(block, size);
    const uint32_t count = r.U32();
    // The product needs 64 bits: 71 582 789 entries of 60 bytes would wrap to 44 in 32 bits and
    // pass the test below. The test also limits the reserve to what the data can hold.
    const uint64_t entriesEnd = 4 + uint64_t{count} * kLightBlockEntrySize;
    if (!r.Ok() || entriesEnd > size) return E_FAIL;

    pairs->reserve(pairs->size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        D3DCOLORVALUE colorA = OpaqueColor(r.Vector());
        const D3DVECTOR direction1 = r.Vector();
        D3DCOLORVALUE colorB = OpaqueColor(r.Vector());
        const D3DVECTOR direction2 = r.Vector();
        D3DCOLORVALUE colorC = OpaqueColor(r.Vector());

        LightBlockPair pair{DefaultLightDesc(), DefaultLightDesc()};
        LightDesc& first = pair.first;
        first.light.Type = D3DLIGHT_DIRECTIONAL;
        // This must run before the colours are copied into the light, because it divides them in
        // place.
        first.colorScale = NormaliseColors({&colorA, &colorB});
        first.light.Ambient = colorA;
        first.light.Diffuse = first.light.Specular = colorB;
        first.light.Direction = BlockDirection(direction1);
        first.useAmbient = 1;
        // Entries count from 0, so it is the second one in the block that gets 0.
        first.auxFlag = i == 1 ? 0 : 1;

        LightDesc& second = pair.second;
        second.light.Type = D3DLIGHT_DIRECTIONAL;
        second.colorScale = NormaliseColors({&colorC});
        second.light.Diffuse = second.light.Specular = colorC;
        second.light.Direction = BlockDirection(direction2);
        second.useAmbient = 0;
        second.auxFlag = 0;
        pairs->push_back(pair);
    }
    if (ambient) {
        // The count and entries were checked before the loop, so a failed read here only means
        // that fewer than four bytes follow them.
        const float level = r.F32();
        *ambient = r.Ok() ? level : kLightBlockDefaultAmbient;
    }
    return S_OK;
}

HRESULT FreeBuffer(BYTE** buffer) {
    if (!buffer) return E_INVALIDARG;
    // delete[] accepts a null pointer, and since the pointer is nulled afterwards, a second call
    // deletes nothing.
    delete[] * buffer;
    *buffer = nullptr;
    return S_OK;
}
