// The table of texture effects that the engine makes at its first start. The effect classes
// (floating, sub-picture animation, spiral) fill it; until they are there it stays empty.
#include "engine/render/all_globals.h"

void CreateTextureEffects(AllGlobals_& engine) {
    engine.texEffectCount = 0;
    engine.texEffects = nullptr;
}

void DestroyTextureEffects(AllGlobals_& engine) {
    delete[] engine.texEffects;
    engine.texEffects = nullptr;
    engine.texEffectCount = 0;
}
