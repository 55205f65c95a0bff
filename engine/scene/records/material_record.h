// The plain record of a material that crosses the engine's flat interface: the material selector
// edits one, the databases store and compare them, the importers fill them and the file writers
// encode them (material_blob.h). The helpers here need no engine instance.
#pragma once

#include "platform/d3d9/d3d9types.h"

// --- Material flags: the bits of Material_::flags, each mirrored by a record byte.
constexpr uint32_t kMaterialKeepDiffuse = 0x1;    // diffuse not forced to white under a colour texture
constexpr uint32_t kMaterialAlphaTest = 0x2;      // colour-keyed texels are cut out
constexpr uint32_t kMaterialFlag4 = 0x4;          // carried
constexpr uint32_t kMaterialBumpFromColor = 0x8;  // the bump map is derived from the colour texture
constexpr uint32_t kMaterialSettingsBlock = 0x10; // a settings block is present
constexpr uint32_t kMaterialLayer0 = 0x20;        // colour layer
constexpr uint32_t kMaterialLayer1 = 0x40;        // bump layer
constexpr uint32_t kMaterialLayer2 = 0x80;        // reflection layer
constexpr uint32_t kMaterialAdditiveReflection = 0x100;
constexpr uint32_t kMaterialTransparency = 0x10000; // the transparency value is in force
constexpr uint32_t kMaterialLayered = 0x20000;      // the bump source is drawn as a second colour layer
constexpr uint32_t kMaterialLayeredModulate = 0x40000;
constexpr uint32_t kMaterialLayeredReflection = 0x80000;
constexpr uint32_t kMaterialFlag200000 = 0x200000; // carried
constexpr uint32_t kMaterialFlag400000 = 0x400000; // carried
constexpr uint32_t kMaterialLayer3 = 0x800000;     // fourth layer
constexpr uint32_t kMaterialLayerFlags[4] = {kMaterialLayer0, kMaterialLayer1, kMaterialLayer2,
                                             kMaterialLayer3};

constexpr int kTextureLayerCount = 4;
constexpr int kColorLayer = 0;
constexpr int kBumpLayer = 1;
constexpr int kReflectionLayer = 2;
constexpr int kFourthLayer = 3;
constexpr int kSettingsValueCount = 20; // and one further value
constexpr int kTextureEffectParamCount = 3;

// Places a texture with a transform and may animate it with one of the engine's texture effects.
// Copied as a whole between materials and records.
struct TextureLayer {
    D3DMATRIX matrix; // row vectors; a non-zero _14 marks a projected layer
    int32_t addressU; // D3DTEXTUREADDRESS; 0 is taken as wrap when the layer is applied
    int32_t addressV;
    uint32_t borderColor; // ARGB
    BYTE pointFilter;     // point magnification, no mip filtering
    BYTE effectOn;
    int32_t effectIndex; // into the engine's texture-effect table
    float effectParams[kTextureEffectParamCount];
    BYTE effectBytes[3]; // stored and compared, not interpreted
    float effectSpeed;   // cycles per second
    BYTE pingPong;       // every other cycle runs backwards
};

// The identity matrix with both address modes set to the given mode, everything else 0.
TextureLayer IdentityTextureLayer(int32_t addressMode);

struct MaterialRecord {
    D3DCOLORVALUE diffuse; // before a colour texture forces white
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE specular;
    D3DCOLORVALUE emissive;
    float power;
    // Owned new[] texts, or null.
    char* name;
    char* colorTextureName;
    char* bumpTextureName; // empty when the bump map is derived from the colour texture
    char* reflectionTextureName;
    char* attachedModelName;
    float reflectionStrength;
    float bumpStrength;
    // Flag bytes, each 0 or 1.
    BYTE keepDiffuse;
    BYTE alphaTest;
    BYTE flag4;
    BYTE hasSettingsBlock;
    BYTE bumpFromColor;
    BYTE hasLayer[kTextureLayerCount];
    BYTE additiveReflection;
    int32_t settings[kSettingsValueCount]; // meaningful with hasSettingsBlock
    int32_t settingsExtra;
    TextureLayer layers[kTextureLayerCount]; // colour, bump, reflection, fourth
    BYTE extraFlag;
    BYTE reflectionOnly; // the first texture is the reflection texture
    BYTE transparencyOn;
    float transparency;
    BYTE layered;
    BYTE layeredModulate;
    BYTE layeredReflection;
    BYTE stateCleared; // 1 when the material's state flag is 0
    BYTE flag400000;
    int32_t extraValue;
    BYTE flag200000;
    BYTE alphaMode; // 0 to 2
};

// The material flags the record's bytes stand for (every bit of the table above).
uint32_t MaterialFlagsOfRecord(const MaterialRecord& record);
// Sets the record's flag bytes from material flags.
void SetRecordFlags(MaterialRecord& record, uint32_t flags);

// --- Colours: ARGB words (alpha in bits 24 to 31) and four floats 0..1.
// Each channel 255 above 1, trunc(value x 255) above 0, else 0 (so 0.999 gives 254).
uint32_t ColorValueToArgb(const D3DCOLORVALUE& color);
void ArgbToColorValue(uint32_t argb, D3DCOLORVALUE* color);

// A texture coordinate under an address mode (1 wrap, 2 mirror, 3 clamp, 4 border, 5 mirror once;
// other modes give 0). outside is set for a border-mode coordinate outside [0, 1).
float WrapTexCoord(float x, int32_t addressMode, BYTE* outside);

// --- Comparisons
// All seventeen floats equal.
bool MaterialColorsEqual(const D3DMATERIAL9& a, const D3DMATERIAL9& b);
// The same without the alpha of ambient, specular and emissive.
bool MaterialColorsEquivalent(const D3DMATERIAL9& a, const D3DMATERIAL9& b);
// Every field equal; matrices bit for bit, other floats as numbers.
bool TextureLayersEqual(const TextureLayer& a, const TextureLayer& b);
// Matrix bit for bit, address modes, the border colour when either mode is border, point filter
// and effect switch; the effect's values only when it is on.
bool TextureLayersEquivalent(const TextureLayer& a, const TextureLayer& b);
// The same pointer, or both given and equal ignoring ASCII case.
bool NamesEqualNoCase(const char* a, const char* b);
// A record's own copy of a name (freed with the record), null for null.
char* CopyMaterialName(const char* text);

// The record's colours and power as a Direct3D material.
D3DMATERIAL9 MaterialColorsOfRecord(const MaterialRecord& record);

// --- Flat interface. E_INVALIDARG for a null argument; none of these needs a started engine.

// Copies every field; the destination gets its own copies of the names. Its previous names are
// not freed: it must be empty or cleared.
HRESULT CopyMaterialRecord(const MaterialRecord* source, MaterialRecord* destination);
// A null inner pointer gives 0; frees the names and the record and nulls the pointer.
HRESULT FreeMaterialRecord(MaterialRecord** record);
// Frees the names and zero-fills the record.
HRESULT ClearMaterialRecord(MaterialRecord* record);
// *equal = 1 when the records agree in everything the databases compare: colours, power, names
// (ignoring case), strengths, the flag bytes but layer 3's and those of bits 0x20000 and up, the
// settings, the four layers, extra flag, reflection only, transparency flag and transparency.
HRESULT MaterialRecordsEqual(const MaterialRecord* a, const MaterialRecord* b, BYTE* equal);
// A new record (FreeMaterialRecord) from a material blob; E_INVALIDARG for size 0, E_FAIL when the
// blob cannot be read.
HRESULT MaterialRecordFromBlob(const BYTE* blob, DWORD size, MaterialRecord** record);
// Decodes into the caller's record, whose previous names are not freed; E_FAIL (record untouched)
// when the blob cannot be read.
HRESULT DecodeMaterialBlobInto(const BYTE* blob, DWORD size, MaterialRecord* record);
// A new[] blob (the caller frees it) of the record; E_FAIL when it cannot be written.
HRESULT MaterialRecordToBlob(const MaterialRecord* record, BYTE** blob, DWORD* size);

// The process-wide switch (0 at start) that decides whether transparency materials keep their
// diffuse alpha: stores the caller's byte and hands the previous value back through it.
HRESULT ExchangeDiffuseAlphaSwitch(BYTE* value);
BYTE DiffuseAlphaSwitch();
