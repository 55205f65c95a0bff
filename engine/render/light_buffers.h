// Baked light buffers of planar parts: the flat entry over a scene, the two surface models the bake
// draws the lit surface with, the views from a light through a part's rectangle and the quads that
// combine the images on the device.
#pragma once

#include "engine/render/light_buffer_options.h"
#include "platform/d3d9/d3d9.h"

#include <cstdint>

class Light_;
class Model_;
class Object_;

// The progress of a bake between 0 and 1; false cancels it.
using LightBufferProgress = bool (*)(float progress, void* context);

// The argument block of ComputeSceneLightBuffers.
struct LightBufferJob {
    UINT objectCount;
    Object_* const* objects; // entries may be null
    UINT lightCount;
    Light_* const* lights;   // entries may be null
    const float* lightScale; // factor of every light's intensity, or null
    const LightBufOptions* options;
    LightBufferProgress progress; // optional
    void* context;                // handed to progress
    uint32_t mode;                // callers set 0
    uint32_t reserved[2];
};

// Computes the light buffers of the job's objects. 0 also when there was nothing to light;
// E_INVALIDARG for a null job, object array or options (with objects); E_ABORT when the progress
// callback cancelled (the objects after it are not looked at); E_FAIL when a part could not be
// computed (the other objects are still computed). Records keep their state in every case: a part
// that failed is not marked computed.
HRESULT ComputeSceneLightBuffers(const LightBufferJob* job);

// The surface models of a bake: a unit square of 360 x 360 vertices (x = u = column / 359, y = v
// = row / 359, 257 762 triangles) and a unit quad, one reference each. E_INVALIDARG for null
// outputs, E_FAIL when a model cannot be built (outputs null).
HRESULT BuildLightBufferModels(Model_** grid, Model_** quad);

constexpr UINT kLightGridSide = 360;

// Draws the image over (0, 0, width, height) of the target with the depth surface, multiplied by
// the modulating texture when given, else by the colour (red, green, blue) when given; added to
// the target with add set, replacing it otherwise. False when the main device is lost or the
// quad's buffer cannot be made.
bool ComposeLightBufferImage(IDirect3DSurface9* target, IDirect3DSurface9* depth, UINT width, UINT height,
                             BOOL add, IDirect3DBaseTexture9* image, IDirect3DBaseTexture9* modulator,
                             const float* colour);

// Soft-shadow sampling of a light: n x n jittered positions spread over up to `spread` plane
// units; directional lights always take one sample.
struct ShadowSampling {
    int n;
    float spread;
};
ShadowSampling ShadowSamplingFor(float hardness, bool directional);
// Sky directions of ambient occlusion for a buffer size: 32 to 256.
int SkyDirectionCount(UINT width, UINT height);

// What the bakes of this thread rendered: light samples (visibility images from a light), sky
// passes and lit-surface passes. Reset by the caller.
struct LightBakeCounts {
    uint32_t lightSamples = 0;
    uint32_t skyDirections = 0; // tried; those below the part's plane render nothing
    uint32_t skyPasses = 0;
    uint32_t surfacePasses = 0;
};
LightBakeCounts& ThreadLightBakeCounts();
