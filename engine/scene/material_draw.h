// Putting a material on the device: the draw context the renderer fills for every material slot it
// draws, the optional decal layer of a model's extra drawing passes, and the pass kinds that decide
// which textures take part (material_draw.cpp). The texture-stage layouts and their choice are in
// stage_recipes.h.
#pragma once

#include "engine/scene/stage_validation.h"
#include "platform/d3d9/d3d9.h"

class Material_;
class Object_;
class Texture_;
struct ID3DXEffect;
struct RenderRequest;

// Pass kinds: the low 12 bits of the pass word.
constexpr uint32_t kPassKindMask = 0xFFF;
constexpr uint32_t kPassStandard = 0;
constexpr uint32_t kPassUntextured = 1;
constexpr uint32_t kPassColourOnly = 2;
constexpr uint32_t kPassFill = 3;
constexpr uint32_t kPassFlat = 4;
constexpr uint32_t kPassUntexturedFlat = 5;
constexpr uint32_t kPassColourOnlyB = 6;
constexpr uint32_t kPassIdentifierA = 8;
constexpr uint32_t kPassIdentifierB = 9;
constexpr uint32_t kPassLightMapOnly = 10;
constexpr uint32_t kPassStandardB = 0x101;
constexpr uint32_t kPassTinted = 0x103;

// Filled by the caller for each call of Material_::ApplyDeviceStates; the section drawing of the
// renderer reads the stage outputs from it.
struct MaterialDrawContext {
    IDirect3DDevice9* device = nullptr;         // never null
    ID3DXEffect* effect = nullptr;              // the fixed-function replacement effect, or null
    StageValidationTable* validation = nullptr; // of this device; never null
    Object_* object = nullptr;                  // never null
    uint32_t pass = 0;                          // the pass kind in the low 12 bits
    RenderRequest* request = nullptr;           // may be null
    Texture_* lightMap = nullptr;               // drawn with the second coordinate set, or null
    BYTE useTransparency = 0;         // with material flag 0x10000 the transparency decides the opacity
    BYTE fullQuality = 0;             // out: 0 when features were dropped or a reflection blend rejected
    D3DCOLOR identificationColor = 0; // pass kinds 8 and 9
    BYTE plainLayer = 0;              // the colour texture without its colour layer; translucency halved
    // Out: the stages of the colour textures and light maps, -1 for none; counted without the decal
    // stage (with a decal the device stage is one higher).
    int32_t colorStage = -1;
    int32_t secondColorStage = -1;
    int32_t lightMapStage = -1;
    int32_t secondLightMapStage = -1;
};

// The second argument of ApplyDeviceStates in a model's extra drawing passes.
struct DecalLayer {
    Material_* material = nullptr;                // its colour texture and colours count with a light map
    IDirect3DBaseTexture9* maskTexture = nullptr; // its alpha cuts the layer out; used directly
    float maskTransform[4] = {1.0f, 1.0f, 0.0f, 0.0f}; // scale u, scale v, offset u, offset v
};
