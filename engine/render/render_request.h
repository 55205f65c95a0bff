// The render request: one record describes every picture the engine draws (where, with which
// camera, background, fog, lights and options) and where the outputs of the drawing go. Callers
// zero the whole record and set what they need. Also the fog settings and the lighting environment
// a request refers to. Plain data; the renderer reads it.
#pragma once

#include "engine/scene/records/light_record.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class BackBuffer_;
class View_;
class Background_;
class Texture_;
class Object_;
struct CaptureInfo;

// Render modes (bits 0 to 11 of the flags).
constexpr uint32_t kRenderModeMask = 0xFFF;
constexpr uint32_t kRenderModeLightImage = 3;    // white clear, depth 0, depth test greater
constexpr uint32_t kRenderModeMirrorPrepass = 6; // depth and stencil only
constexpr uint32_t kRenderModeDepthFirst = 7;    // depth of the depth-first objects (internal)
constexpr uint32_t kRenderModeIdentifierA = 8;   // identifier colours: black clear, no background
constexpr uint32_t kRenderModeIdentifierB = 9;
constexpr uint32_t kRenderModeWhiteUnlit = 10; // white clear, no background, no lighting
constexpr uint32_t kRenderModeOutlineFirst = 256;
constexpr uint32_t kRenderModeOutlineLast = 259;
// Option bits.
constexpr uint32_t kRenderNoModelTiling = 0x8000;
constexpr uint32_t kRenderWireframe = 0x10000;
constexpr uint32_t kRenderMirrors = 0x20000;
constexpr uint32_t kRenderFinalMirrorPass = 0x40000; // set internally after the mirror passes

inline uint32_t RenderMode(uint32_t flags) {
    return flags & kRenderModeMask;
}
// The fog of a scene (reference counted). Start and end are distances added to the near plane;
// the end to the far plane instead when endFromFar is set, else to the start.
class Fog_ {
public:
    Fog_() = default;
    // Enabled, count 1; without a colour the colour is zero.
    Fog_(float start, float end, const float* colour, BYTE replacesBackground, BYTE endFromFar);
    // Linear table fog for the scene's near and far distances; nothing is cleared.
    void Apply(float nearDistance, float farDistance, IDirect3DDevice9* device) const;
    // Fog on, the target cleared with the fog colour (through the stencil fill when fill is set),
    // then Apply; S_OK.
    HRESULT ApplyWithClear(float nearDistance, float farDistance, IDirect3DDevice9* device, BYTE fill,
                           BYTE inner) const;

    float start = 0;
    float end = 0;
    float colour[4] = {}; // red, green, blue, alpha
    D3DCOLOR packedColour = 0;
    BYTE replacesBackground = 0; // the fog clears the target in place of the background
    BYTE enabled = 0;
    BYTE endFromFar = 0;
    int32_t refCount = 1;
};
using FogSettings = Fog_;
// E_FAIL before the engine is started, E_INVALIDARG for a null pointer; drops one reference (the
// fog is freed at 0) and nulls the pointer.
HRESULT ReleaseFog(Fog_** fog);

// The lights of one use of a lighting environment.
struct LightSet {
    enum Slot { kSun, kFill, kHead, kTop, kExtraTemplate, kSlotCount };
    LightDesc lights[kSlotCount];
    float materialAdjustment[6]; // handed to the per-part material colour scaling
    // Sun, fill, head, top, extra lights, and the pass-through of the caller's lights.
    BYTE enabled[6];
};

// A lighting environment from which the lights and the fog of a request are built (the caller
// owns it).
struct LightingEnvironment {
    BYTE fogEnabled;
    BYTE fogEndFromFar;
    BYTE fogReplacesBackground;
    float fogStart;
    float fogEnd;
    float fogColour[4];
    float sunAzimuth; // radians
    float sunElevation;
    float sunAzimuthOffset;
    LightSet sceneLights; // ordinary rendering
    LightSet bakeLights;  // the light-buffer computation
    float bakeIntensity;
    float bakeAmbientIntensity;
    uint32_t bakeAmbientOcclusion;
    const float* sunDirection; // 3 floats, or null: the direction comes from the angles
    uint32_t extraLightCount;  // forced to 0 when the positions are null
    const D3DXVECTOR3* extraLightPositions;
};

// Answers whether the target must be cleared completely before a picture.
class RenderTargetQuery {
public:
    virtual bool MustClearCompletely() = 0;

protected:
    ~RenderTargetQuery() = default;
};

// Further alternative keys of a request.
class AlternativeSelector {
public:
    virtual uint32_t Count() const = 0;
    virtual const uint32_t* Key(uint32_t index) const = 0;

protected:
    ~AlternativeSelector() = default;
};

using CaptureCallback = void(WINAPI*)(void* context, CaptureInfo* info);

// Fields in order; inputs unless marked out.
struct RenderRequest {
    BackBuffer_* backBuffer; // required
    View_* view;             // required
    Background_* background; // null: a default background for each part
    Fog_* fog;
    const float* lightScale; // factor of every light's intensity; null means 1
    void* captureContext;
    CaptureCallback captureCallback; // set: parts go to the callback instead of being presented
    const D3DXPLANE* clipPlane;      // user clip plane 0 for objects that honour clipping
    uint32_t flags;                  // render mode and option bits
    BYTE shadows;                    // planar shadows
    uint32_t edgeColour;             // ARGB of the edges of parts with edge lists
    uint32_t lineAmbient;            // ambient while parts with edge lists are drawn
    BYTE headlight;                  // without lights: one white light along the viewing direction
    BYTE* outStillChanging;          // out: an animated part was drawn
    BYTE* outAnimatedTiling;         // out: an animated texture-space tiling was drawn
    BYTE* outLightsFit;              // out: cleared when a light had to be left off
    float impostorSize;              // pixels below which large instance groups draw impostors
    uint32_t alternativeMask;        // selects model and material alternatives by key (0: none)
    AlternativeSelector* alternativeSelector;
    int32_t mirrorLevel; // 0 to 3: which surfaces may act as mirrors
    float intensity;     // of the light-image passes
    BYTE edgeTriangles;  // triangles of edge-list parts also when not opaque
    const D3DXPLANE* extraClipPlanes;
    float minMirrorReflectivity;
    float minTranslucentMirrorReflectivity;
    uint32_t* outMirrorCount; // set: only count mirror planes, draw nothing
    Object_* const* depthFirstObjects;
    uint32_t outLightCount;       // out: device lights the last part used
    uint32_t extraClipPlaneCount; // 0 with an array counts as 1
    BYTE noPresent;
    const LightingEnvironment* environment;
    Texture_** outTexture; // out: render-to-texture mode
    BYTE* outMirrorVisible;
    BYTE managedTextureCopy; // render to texture: a managed-pool copy instead of the target
    // What the material drawing reads besides.
    RenderTargetQuery* targetQuery;
    D3DCOLOR tintColour;      // the viewer sets 0xFFFFFFFF
    float fillFactor;         // pass kind 3
    uint32_t fixedEffectTime; // non-zero: texture effects reuse the stored effect time
    BYTE averageColour;       // untextured pass kinds 1 and 5 use the colour texture's average
};

// The alternative of a part (a material or a texture, whose alternatives are pairs of part and
// key) that the request asks for: the first whose key equals the request's key, else, for each of the
// request's further keys in order, the first whose key masked by it equals the request's key
// masked by it; the part itself without a key (0), without alternatives or when none matches.
template <class Part> Part* RequestedAlternative(Part* part, const RenderRequest* request) {
    if (!part || !request || request->alternativeMask == 0 || part->alternatives.empty()) return part;
    const auto& alternatives = part->alternatives;
    const uint32_t key = request->alternativeMask;
    for (const auto& [alternative, own] : alternatives)
        if (alternative && static_cast<uint32_t>(own) == key) return alternative;
    if (const AlternativeSelector* selector = request->alternativeSelector)
        for (uint32_t i = 0; i < selector->Count(); ++i) {
            const uint32_t* mask = selector->Key(i);
            if (!mask) continue;
            for (const auto& [alternative, own] : alternatives)
                if (alternative && (static_cast<uint32_t>(own) & *mask) == (key & *mask)) return alternative;
        }
    return part;
}
