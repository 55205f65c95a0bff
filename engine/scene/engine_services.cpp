// The technique validity cache and the kind-3 default file loader.
#include "engine/scene/engine_services.h"

#include "engine/render/all_globals.h"

// Validates a technique once per slot and remembers the result, so that later calls only set it or
// return 0; the other two functions pass the kind-3 loader constant to the engine.
BYTE SelectValidatedTechnique(DeviceEffectData& data, UINT slot, D3DXHANDLE technique) {
    if (!data.effect || slot >= kTechniqueSlots) return 0;
    DeviceEffectData::Slot& entry = data.slots[slot];
    if (!entry.known) {
        data.effect->SetTechnique(technique);
        // A result other than S_OK is remembered as invalid and not tried again while known stays
        // set.
        entry.valid = data.effect->ValidateTechnique(technique) == S_OK ? 1 : 0;
        entry.known = 1;
    } else if (entry.valid) {
        data.effect->SetTechnique(technique);
    }
    return entry.valid;
}

void RegisterDefaultFileLoaderKind3(AllGlobals_& engine) {
    engine.RegisterDefaultLoader(kLoaderKindConstruction);
}

void UnregisterDefaultFileLoaderKind3(AllGlobals_& engine) {
    engine.UnregisterDefaultLoader(kLoaderKindConstruction);
}
