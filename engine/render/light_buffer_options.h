// The options of the light-buffer computation, as the flat entry, the scene files and the P3D
// object files carry them.
#pragma once

#include "platform/win32/base.h"

struct LightingEnvironment;
class View_;

struct LightBufOptions {
    uint32_t OnWhat;     // 0 none; 1 to 3 select the part kinds that get light buffers
    uint32_t Resolution; // texel size class
    float Intensity;
    BYTE AmbientOcclusion;
    float AmbientIntensity; // the share of each light that feeds the sky
    BYTE KeepExisting;      // keep light buffers that exist instead of computing them again
    LightingEnvironment* environment;
    View_* view;
};

// Zeroes the record, then OnWhat 3, Resolution 2, Intensity 0.75, Ambient Intensity 0.5.
// E_INVALIDARG for null.
inline HRESULT InitLightBufOptions(LightBufOptions* options) {
    if (!options) return E_INVALIDARG;
    *options = {};
    options->OnWhat = 3;
    options->Resolution = 2;
    options->Intensity = 0.75f;
    options->AmbientIntensity = 0.5f;
    return S_OK;
}
