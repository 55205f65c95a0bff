// Material records: flags, colours, comparisons and the flat record functions.
#include "engine/scene/records/material_record.h"

#include "engine/scene/records/material_blob.h"
#include "platform/testing/seams.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Every caller in the process shares this one byte; ExchangeDiffuseAlphaSwitch writes it and
// DiffuseAlphaSwitch reads it.
BYTE g_diffuseAlphaSwitch = 0;
// The comma expression runs the registration during static initialisation and then yields true, so
// the constant exists only to give that call a place to happen.
const bool g_switchResetRegistered =
    (platform::testing::RegisterReset([] { g_diffuseAlphaSwitch = 0; }), true);

// The five owned names of a record.
struct NameSlots {
    // Holds addresses of the record's pointers, not the pointers themselves, so a loop can replace
    // or null each name in place. The slots point into the record and must not outlive it.
    char** slots[5];
    explicit NameSlots(MaterialRecord& r)
        : slots{&r.name, &r.colorTextureName, &r.bumpTextureName, &r.reflectionTextureName,
                &r.attachedModelName} {}
    char*** begin() { return slots; }
    char*** end() { return slots + 5; }
};

// Each pointer is nulled after its delete, so a second call on the same record does nothing.
void FreeNames(MaterialRecord& r) {
    for (char** name : NameSlots(r)) {
        delete[] * name;
        *name = nullptr;
    }
}

// Exact float comparison: 0.0 equals -0.0, and a NaN channel makes the colours unequal even to
// themselves.
bool ColorsEqual(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b, bool alpha) {
    return a.r == b.r && a.g == b.g && a.b == b.b && (!alpha || a.a == b.a);
}

// One channel of ColorValueToArgb.
uint32_t Channel(float v) {
    // Values above 1 are caught before the multiplication, so the result never passes 255 and
    // cannot spill into the neighbouring channel when shifted. 0.5 gives 127.5, cut to 127; a NaN
    // fails both tests and gives 0.
    if (v > 1.0f) return 255;
    if (v > 0.0f) return static_cast<uint32_t>(v * 255.0f);
    return 0;
}

// Independent of the C locale; bytes outside A to Z, including those of multi-byte characters,
// pass unchanged.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Pairs a flag bit with a pointer to member, so that both conversion directions run over one table
// and cannot disagree about a flag.
struct FlagByte {
    uint32_t bit;
    BYTE MaterialRecord::*field;
};

// Every material flag with its record byte (the layer bytes are an array and come apart).
constexpr FlagByte kFlagBytes[] = {
    {kMaterialKeepDiffuse, &MaterialRecord::keepDiffuse},
    {kMaterialAlphaTest, &MaterialRecord::alphaTest},
    {kMaterialFlag4, &MaterialRecord::flag4},
    {kMaterialBumpFromColor, &MaterialRecord::bumpFromColor},
    {kMaterialSettingsBlock, &MaterialRecord::hasSettingsBlock},
    {kMaterialAdditiveReflection, &MaterialRecord::additiveReflection},
    {kMaterialTransparency, &MaterialRecord::transparencyOn},
    {kMaterialLayered, &MaterialRecord::layered},
    {kMaterialLayeredModulate, &MaterialRecord::layeredModulate},
    {kMaterialLayeredReflection, &MaterialRecord::layeredReflection},
    {kMaterialFlag200000, &MaterialRecord::flag200000},
    {kMaterialFlag400000, &MaterialRecord::flag400000},
};

} // namespace

// The value initialisation zeroes the rest, which leaves the effect off, the point filter off and
// _14 at 0, so the layer is not projected.
TextureLayer IdentityTextureLayer(int32_t addressMode) {
    TextureLayer layer{};
    layer.matrix._11 = layer.matrix._22 = layer.matrix._33 = layer.matrix._44 = 1.0f;
    layer.addressU = layer.addressV = addressMode;
    return layer;
}

// Any non-zero byte counts as set. A record with keepDiffuse and hasLayer[1] gives 0x1 | 0x40 =
// 0x41.
uint32_t MaterialFlagsOfRecord(const MaterialRecord& record) {
    uint32_t flags = 0;
    for (const FlagByte& f : kFlagBytes)
        if (record.*f.field) flags |= f.bit;
    for (int i = 0; i < kTextureLayerCount; ++i)
        if (record.hasLayer[i]) flags |= kMaterialLayerFlags[i];
    return flags;
}

// Clears bytes as well as setting them, so flags from an earlier call do not linger. Bits without
// a table entry are ignored, and bytes such as extraFlag, reflectionOnly and stateCleared stay as
// they are.
void SetRecordFlags(MaterialRecord& record, uint32_t flags) {
    for (const FlagByte& f : kFlagBytes)
        record.*f.field = (flags & f.bit) ? 1 : 0;
    for (int i = 0; i < kTextureLayerCount; ++i)
        record.hasLayer[i] = (flags & kMaterialLayerFlags[i]) ? 1 : 0;
}

// Alpha 1, red 0.5, green and blue 0 give 0xFF7F0000.
uint32_t ColorValueToArgb(const D3DCOLORVALUE& c) {
    return Channel(c.a) << 24 | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

void ArgbToColorValue(uint32_t argb, D3DCOLORVALUE* color) {
    if (!color) return;
    color->a = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    color->r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    color->g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    color->b = static_cast<float>(argb & 0xFF) / 255.0f;
}

// The outside byte is cleared before the mode is looked at, so it is valid after every mode and
// not just border.
float WrapTexCoord(float x, int32_t mode, BYTE* outside) {
    if (outside) *outside = 0;
    switch (mode) {
    case 1: // wrap
        // floor rounds towards minus infinity, so negative coordinates wrap upwards: -0.25 - (-1)
        // = 0.75.
        return x - std::floor(x);
    case 2: { // mirror
        // The pattern repeats every 2 units: x is reduced to its place in that period, 0 to 2, and
        // the second half is folded back. For 1.25 this is 0.625, then 1.25, then 2 - 1.25 = 0.75.
        float y = x / 2.0f - std::floor(x / 2.0f);
        y = 2.0f * y;
        return y <= 1.0f ? y : 2.0f - y;
    }
    case 3: // clamp
        return x < 0.0f ? 0.0f : x >= 1.0f ? 1.0f : x;
    case 4: // border
        // The coordinate itself is returned unchanged; only the byte tells the caller to use the
        // border colour. Exactly 1.0 already counts as outside.
        if (outside && (x < 0.0f || x >= 1.0f)) *outside = 1;
        return x;
    case 5: // mirror once
        // One reflection about 0, clamped beyond it: -0.5 gives 0.5, while -3 and 3 both give 1.
        return x < -1.0f || x >= 1.0f ? 1.0f : std::fabs(x);
    default:
        return 0.0f;
    }
}

bool MaterialColorsEqual(const D3DMATERIAL9& a, const D3DMATERIAL9& b) {
    return ColorsEqual(a.Diffuse, b.Diffuse, true) && ColorsEqual(a.Ambient, b.Ambient, true) &&
           ColorsEqual(a.Specular, b.Specular, true) && ColorsEqual(a.Emissive, b.Emissive, true) &&
           a.Power == b.Power;
}

bool MaterialColorsEquivalent(const D3DMATERIAL9& a, const D3DMATERIAL9& b) {
    // Only the diffuse alpha takes part.
    return ColorsEqual(a.Diffuse, b.Diffuse, true) && ColorsEqual(a.Ambient, b.Ambient, false) &&
           ColorsEqual(a.Specular, b.Specular, false) && ColorsEqual(a.Emissive, b.Emissive, false) &&
           a.Power == b.Power;
}

namespace {

// Looks at the effect values whether or not the effect is on; TextureLayersEquivalent checks the
// switch first. The fields are compared one by one because the structure has padding bytes whose
// content is undefined.
bool EffectsEqual(const TextureLayer& a, const TextureLayer& b) {
    for (int i = 0; i < kTextureEffectParamCount; ++i)
        if (a.effectParams[i] != b.effectParams[i]) return false;
    return a.effectIndex == b.effectIndex &&
           std::memcmp(a.effectBytes, b.effectBytes, sizeof a.effectBytes) == 0 &&
           a.effectSpeed == b.effectSpeed && a.pingPong == b.pingPong;
}

// Stricter than comparing floats in one way, as 0.0 and -0.0 differ, and looser in another, as a
// NaN matches the same NaN bits.
bool MatricesIdentical(const D3DMATRIX& a, const D3DMATRIX& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

bool TextureLayersEqual(const TextureLayer& a, const TextureLayer& b) {
    return MatricesIdentical(a.matrix, b.matrix) && a.addressU == b.addressU && a.addressV == b.addressV &&
           a.borderColor == b.borderColor && a.pointFilter == b.pointFilter && a.effectOn == b.effectOn &&
           EffectsEqual(a, b);
}

bool TextureLayersEquivalent(const TextureLayer& a, const TextureLayer& b) {
    constexpr int32_t kBorder = 4;
    if (!MatricesIdentical(a.matrix, b.matrix) || a.addressU != b.addressU || a.addressV != b.addressV)
        return false;
    // One border axis is enough to make the colour matter; with neither, differing border colours
    // are ignored.
    const bool border = a.addressU == kBorder || a.addressV == kBorder;
    if (border && a.borderColor != b.borderColor) return false;
    if (a.pointFilter != b.pointFilter || a.effectOn != b.effectOn) return false;
    // Values left behind by an effect that is switched off do not make layers differ.
    return !a.effectOn || EffectsEqual(a, b);
}

char* CopyMaterialName(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text);
    // The extra char holds the terminator. An empty text thus becomes an owned one-char array and
    // stays distinct from null, a difference NamesEqualNoCase also observes.
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

bool NamesEqualNoCase(const char* a, const char* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
    // The loop ends when either text does, so this is true only if both ended together: "abc"
    // against "ABCD" compares the terminator with 'D' and fails.
    return *a == *b;
}

// The initialiser is positional and follows D3DMATERIAL9's member order: diffuse, ambient,
// specular, emissive, power.
D3DMATERIAL9 MaterialColorsOfRecord(const MaterialRecord& r) {
    return D3DMATERIAL9{r.diffuse, r.ambient, r.specular, r.emissive, r.power};
}

// ---------------------------------------------------------------------------------------------
// Flat interface

HRESULT CopyMaterialRecord(const MaterialRecord* source, MaterialRecord* destination) {
    if (!source || !destination) return E_INVALIDARG;
    // Copying a record onto itself must stop here, since the loop below would replace its names
    // with copies and lose the originals.
    if (source == destination) return S_OK;
    *destination = *source;
    // After the assignment both records point at the same texts; each shared pointer is replaced
    // by a copy so that either record can be freed alone.
    for (char** name : NameSlots(*destination))
        *name = CopyMaterialName(*name);
    return S_OK;
}

HRESULT FreeMaterialRecord(MaterialRecord** record) {
    if (!record) return E_INVALIDARG;
    if (!*record) return S_OK;
    // The names go first, as the record holds the only pointers to them here.
    FreeNames(**record);
    delete *record;
    *record = nullptr;
    return S_OK;
}

HRESULT ClearMaterialRecord(MaterialRecord* record) {
    if (!record) return E_INVALIDARG;
    // Must precede the zero fill, which would overwrite the pointers.
    FreeNames(*record);
    *record = MaterialRecord{};
    return S_OK;
}

// The result is set to 0 up front, so each early S_OK means "different" and an invalid record
// pointer also leaves 0. A record equals itself by address, even when it holds a NaN.
HRESULT MaterialRecordsEqual(const MaterialRecord* a, const MaterialRecord* b, BYTE* equal) {
    if (!equal) return E_INVALIDARG;
    *equal = 0;
    if (!a || !b) return E_INVALIDARG;
    if (a == b) {
        *equal = 1;
        return S_OK;
    }
    if (!MaterialColorsEqual(MaterialColorsOfRecord(*a), MaterialColorsOfRecord(*b))) return S_OK;
    if (!NamesEqualNoCase(a->name, b->name) || !NamesEqualNoCase(a->colorTextureName, b->colorTextureName) ||
        !NamesEqualNoCase(a->bumpTextureName, b->bumpTextureName) ||
        !NamesEqualNoCase(a->reflectionTextureName, b->reflectionTextureName) ||
        !NamesEqualNoCase(a->attachedModelName, b->attachedModelName))
        return S_OK;
    if (a->reflectionStrength != b->reflectionStrength || a->bumpStrength != b->bumpStrength) return S_OK;
    // Bytes are compared as stored, so 1 and 2 differ although MaterialFlagsOfRecord treats both
    // as set.
    if (a->keepDiffuse != b->keepDiffuse || a->alphaTest != b->alphaTest || a->flag4 != b->flag4 ||
        a->hasSettingsBlock != b->hasSettingsBlock || a->bumpFromColor != b->bumpFromColor ||
        a->hasLayer[0] != b->hasLayer[0] || a->hasLayer[1] != b->hasLayer[1] ||
        a->hasLayer[2] != b->hasLayer[2] || a->additiveReflection != b->additiveReflection)
        return S_OK;
    // Compared even when hasSettingsBlock is 0 in both records, so leftover values count as a
    // difference.
    if (std::memcmp(a->settings, b->settings, sizeof a->settings) != 0 ||
        a->settingsExtra != b->settingsExtra)
        return S_OK;
    // The strict comparison is used, and also for layers whose hasLayer byte is 0.
    for (int i = 0; i < kTextureLayerCount; ++i)
        if (!TextureLayersEqual(a->layers[i], b->layers[i])) return S_OK;
    if (a->extraFlag != b->extraFlag || a->reflectionOnly != b->reflectionOnly ||
        a->transparencyOn != b->transparencyOn || a->transparency != b->transparency)
        return S_OK;
    *equal = 1;
    return S_OK;
}

HRESULT MaterialRecordFromBlob(const BYTE* blob, DWORD size, MaterialRecord** record) {
    if (!record) return E_INVALIDARG;
    *record = nullptr;
    if (!blob || size == 0) return E_INVALIDARG;
    DWORD used = 0;
    // No string table is passed, so texture names stored as indices are skipped and stay out of
    // the record.
    return DecodeMaterialBlob(blob, size, record, nullptr, 0, &used) ? S_OK : E_FAIL;
}

// Decoding goes through a temporary record, which keeps the caller's one intact on failure. Size 0
// is not singled out here: it fails in the decoder and gives E_FAIL, unlike in
// MaterialRecordFromBlob.
HRESULT DecodeMaterialBlobInto(const BYTE* blob, DWORD size, MaterialRecord* record) {
    if (!blob || !record) return E_INVALIDARG;
    MaterialRecord* decoded = nullptr;
    DWORD used = 0;
    if (!DecodeMaterialBlob(blob, size, &decoded, nullptr, 0, &used)) return E_FAIL;
    // The names move over with the rest.
    *record = *decoded;
    // Only the shell is deleted. FreeMaterialRecord would also free the names that the caller's
    // record now owns.
    delete decoded;
    return S_OK;
}

HRESULT MaterialRecordToBlob(const MaterialRecord* record, BYTE** blob, DWORD* size) {
    if (!record || !blob || !size) return E_INVALIDARG;
    *blob = nullptr;
    *size = 0;
    // Without an index map the texture names are written as texts, so the blob can be read back
    // without a string table.
    return EncodeMaterialBlob(*record, nullptr, blob, size) ? S_OK : E_FAIL;
}

// Calling it twice with the same variable restores the switch: with 0 stored and 1 passed in, the
// first call leaves 1 stored and 0 in the variable, the second puts the 0 back.
HRESULT ExchangeDiffuseAlphaSwitch(BYTE* value) {
    if (!value) return E_INVALIDARG;
    const BYTE previous = g_diffuseAlphaSwitch;
    g_diffuseAlphaSwitch = *value;
    *value = previous;
    return S_OK;
}

BYTE DiffuseAlphaSwitch() {
    (void)g_switchResetRegistered;
    return g_diffuseAlphaSwitch;
}
