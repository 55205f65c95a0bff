// Two services the engine's drawing, start and teardown call: the cache of technique validations
// of a device's fixed-function replacement effect, and the default file loader of loader kind 3.
#pragma once

#include "platform/d3dx9/d3dx9effect.h"

class AllGlobals_;

// Technique slots of a device's effect.
constexpr UINT kTechniqueSlots = 4;

// The effect of one device and, per technique slot, whether it was validated and with what result.
struct DeviceEffectData {
    ID3DXEffect* effect = nullptr; // not owned
    struct Slot {
        BYTE known = 0;
        BYTE valid = 0;
    } slots[kTechniqueSlots];
};

// Sets the slot's technique when it is valid, validating it on first use; 1 when it is valid. The
// cache is kept per slot, not per name: the first technique validated for a slot decides for every
// technique asked for that slot. 0 without an effect or for a slot out of range.
BYTE SelectValidatedTechnique(DeviceEffectData& data, UINT slot, D3DXHANDLE technique);

// At engine start, right after the globals are made: registers their default file loader of kind 3
// unless it is registered.
void RegisterDefaultFileLoaderKind3(AllGlobals_& engine);
// At engine teardown: unregisters it when it is registered.
void UnregisterDefaultFileLoaderKind3(AllGlobals_& engine);
