// The "QFTOOLBAR" resource: the words that describe a framework toolbar's content (head, background
// image sets and the element records), and the record they are parsed into.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>
#include <vector>

struct QFToolbarResource {
    struct Background {
        uint32_t mainImage = 0, firstTileImage = 0, endCapImage = 0, modeMask = 0;
    };
    struct Gradient {
        uint32_t mode = 0;
        uint32_t insets[4] = {};               // left, top, right, bottom
        uint32_t startColor = 0, endColor = 0; // ARGB
        uint32_t modeMask = 0;
    };
    struct StateImageSet {
        uint32_t id = 0;
        uint32_t images[8] = {};
    };
    struct PlacedEntry {
        uint32_t image = 0, x = 0, y = 0;
    };
    struct PlacedImageSet {
        uint32_t id = 0;
        PlacedEntry entries[8] = {};
    };
    struct Item {
        uint32_t command = 0;
        PlacedEntry states[8] = {}; // image id and offset per state slot
        uint32_t stateImageSet = 0, placedImageSet = 0;
        uint32_t x = 0, y = 0;
        RECT text{};
        int32_t pressedDx = 0, pressedDy = 0;
        RECT hit{};
        uint32_t modeMask = 0, flags = 0, featureKey = 0;
        uint8_t featureIndex = 0;
        uint8_t groupBits = 0;
    };
    struct Control {
        uint32_t id = 0;
        RECT rect{};
        uint32_t modeMask = 0;
        uint32_t kept32 = 0, kept16 = 0; // kept, not read
        uint32_t flags = 0;              // bit 1: resizable
        uint32_t minWidth = 0, minHeight = 0;
    };
    struct Image {
        uint32_t id = 0;
        RECT rect{};
        uint32_t modeMask = 0;
        uint32_t kept32 = 0, kept16 = 0;
        uint32_t imageFlags = 0; // bit 0: keeps its designed place
    };

    uint32_t toolbarFlags = 0;
    uint32_t value = 0; // words 12-13, not read
    uint32_t featureKey = 0;
    uint32_t fontFace[2] = {}, fontWeight[2] = {};
    COLORREF textColor[2] = {};
    uint32_t orientation = 0; // 0 free, 1 vertical, 2 horizontal

    std::vector<Background> backgrounds;
    std::vector<Gradient> gradients;
    std::vector<StateImageSet> stateImageSets;
    std::vector<PlacedImageSet> placedImageSets;
    std::vector<Item> items;
    std::vector<Control> controls;
    std::vector<Image> images;

    void Clear();
};

// Parses count words into the record; false for a malformed resource (the record may then hold
// what was read before the fault).
bool ParseToolbarResource(const uint16_t* words, size_t count, QFToolbarResource* out);
// The resource of type "QFTOOLBAR" with the id through the application's resource finder.
bool LoadToolbarResource(uint32_t id, QFToolbarResource* out);
// Whether the resource exists and is not empty.
bool HasToolbarResource(uint32_t id);
