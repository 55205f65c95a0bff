// What a database gives a loaded part besides its bytes: the growth of a plant (from the start
// size to full size) and the object's properties. Both are kept with the part.
#pragma once

#include "engine/scene/loaded_part.h"

#include <cstdint>
#include <string>
#include <vector>

struct PlantGrowth {
    float diameterFrom = 0, diameterTo = 0, heightFrom = 0, heightTo = 0; // metres
    float speed = 0;
    float heightRatio = 1; // heightFrom / heightTo, 1 when heightTo is 0
    float widthRatio = 1;  // diameterFrom / diameterTo times heightRatio; heightRatio when diameterTo is 0
};

struct PartProperty {
    GUID guid{};
    std::string name;
    int32_t type = 0; // 1 number, anything else text
    int32_t subItem = 0;
    std::string text;
    double number = 0;
};

// E_FAIL when the engine is not started, E_INVALIDARG for a null part.
HRESULT SetPlantGrowth(LoadedPart_* part, float diameterFrom, float diameterTo, float heightFrom,
                       float heightTo, float speed);
HRESULT SetPartProperties(LoadedPart_* part, const std::vector<PartProperty>& properties);
// S_FALSE (and nothing) when the part has none; E_INVALIDARG for a null part or output.
HRESULT GetPlantGrowth(LoadedPart_* part, PlantGrowth* growth);
HRESULT GetPartProperties(LoadedPart_* part, std::vector<PartProperty>* properties);
