// Internal to the OpenGL back end: the fixed-function pipeline as generated GLSL.
//
// Every state that changes the code of the pipeline goes into a PipelineKey; the numbers a state
// carries (matrices, colours, fog distances, the alpha reference, ...) go into one array of vec4
// uniforms whose layout the Slot constants give. Programs are cached by key.
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace platform::d3d9::gl {

constexpr int kMaxLights = 8;
constexpr int kMaxStages = 8;
constexpr int kMaxClipPlanes = 8;

// Attribute locations of the vertex elements the pipeline reads.
enum AttributeLocation : int {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrPointSize = 2,
    kAttrDiffuse = 3,
    kAttrSpecular = 4,
    kAttrTexCoord0 = 5, // .. 12
};

// Offsets (in vec4) into the uniform array.
namespace Slot {
constexpr int kWorldViewProj = 0; // 4
constexpr int kWorldView = 4;     // 4
constexpr int kNormal = 8;        // 3: inverse transpose of the world-view matrix
constexpr int kWorld = 11;        // 4
constexpr int kScreen = 15;       // transformed vertices: (X - 0.5, Y - 0.5, 2 / W, 2 / H)
// 16 is free
constexpr int kMaterialDiffuse = 17;
constexpr int kMaterialAmbient = 18;
constexpr int kMaterialSpecular = 19;
constexpr int kMaterialEmissive = 20;
constexpr int kMaterialPower = 21; // x
constexpr int kGlobalAmbient = 22;
constexpr int kFog = 23; // start, end, density
constexpr int kFogColour = 24;
constexpr int kTextureFactor = 25;
constexpr int kAlphaRef = 26;  // x: reference 0..255
constexpr int kPointSize = 27; // size, min, max
constexpr int kLights = 28;    // kLightSlots per light
constexpr int kLightSlots =
    7; // diffuse, specular, ambient, position+range, direction+falloff, attenuation, spot cones
constexpr int kTextureMatrix = kLights + kMaxLights * kLightSlots; // 4 per stage
constexpr int kClipPlanes = kTextureMatrix + 4 * kMaxStages;
constexpr int kStageConstant = kClipPlanes + kMaxClipPlanes;
constexpr int kBumpMatrix = kStageConstant + kMaxStages; // m00, m01, m10, m11 per stage
// Lighting in object space (PipelineKey::objectLighting): the colour every vertex starts from,
// emissive + ambient x (global ambient + the lights' ambient), with the diffuse alpha.
constexpr int kLitConstant = kBumpMatrix + kMaxStages;
constexpr int kCount = kLitConstant + 1;
} // namespace Slot

enum class ColourSource : uint8_t { Material, Diffuse, Specular };

struct StageKey {
    uint8_t colourOp;     // D3DTOP_*; DISABLE ends the chain
    uint8_t colourArg[3]; // arg0, arg1, arg2 with modifier bits
    uint8_t alphaOp;
    uint8_t alphaArg[3];
    uint8_t resultTemp;     // RESULTARG is TEMP
    uint8_t texture;        // a texture is bound
    uint8_t coordSet;       // TEXCOORDINDEX low bits
    uint8_t coordGen;       // TEXCOORDINDEX high word >> 16
    uint8_t coordSize;      // components of the set in the vertex (0 when absent)
    uint8_t transformCount; // D3DTTFF_COUNTn, 0 when disabled
    uint8_t projected;
    uint8_t identityTransform; // the texture matrix is the identity: nothing to multiply
};

// Everything that changes the generated code. Compared and hashed as bytes: keep it free of
// padding surprises (all members are bytes) and zero it before filling.
struct PipelineKey {
    // Vertex layout
    uint8_t transformed;  // XYZRHW / POSITIONT
    uint8_t positionSize; // components of the position element
    uint8_t hasNormal;
    uint8_t hasDiffuse;
    uint8_t hasSpecular;
    uint8_t hasPointSize;
    // Lighting
    uint8_t lighting;
    uint8_t lightCount;
    uint8_t lightType[kMaxLights]; // D3DLIGHTTYPE of each enabled light
    uint8_t localViewer;
    uint8_t normalizeNormals;
    // Some enabled light has a specular colour and the material (or vertex) a specular source:
    // without it the highlights are zero and are not computed.
    uint8_t specularLight;
    // Points are drawn: only then is the point size an output.
    uint8_t points;
    // Directional lights only, without highlights, colours from the material, no coordinates
    // generated from the normal, and normals either not normalised or turned by a rotation and
    // one scale: the light directions then go into object space (per light slot, the direction
    // towards the light, and the diffuse colour times the material's), the vertex's own normal
    // is used and the colour terms that are the same for every vertex are summed once
    // (Slot::kLitConstant).
    uint8_t objectLighting;
    ColourSource diffuseSource, ambientSource, specularSource, emissiveSource;
    // Fog: vertex fog mode, table fog mode, table fog from eye distance (w) rather than depth (z)
    uint8_t fogEnable;
    uint8_t vertexFog;
    uint8_t tableFog;
    uint8_t rangeFog;
    uint8_t tableFogW;
    // Pixel stage
    uint8_t stageCount;
    uint8_t specularEnable;
    uint8_t alphaFunc; // D3DCMPFUNC, 0 when the alpha test is off
    uint8_t flatShading;
    uint8_t clipPlanes; // enabled user clip planes
    StageKey stages[kMaxStages];

    bool operator==(const PipelineKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(PipelineKey) % 1 == 0 && alignof(PipelineKey) == 1);

struct PipelineKeyHash {
    size_t operator()(const PipelineKey& k) const {
        const auto* p = reinterpret_cast<const unsigned char*>(&k);
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof k; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

struct ShaderSources {
    std::string vertex;
    std::string fragment;
};

ShaderSources GenerateShaders(const PipelineKey& key);

} // namespace platform::d3d9::gl
