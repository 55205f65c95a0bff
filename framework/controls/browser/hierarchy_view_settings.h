// The record whoever opens a hierarchy viewer fills: the hierarchy, the node constructor that makes
// the view items, the ids of the viewer's windows, a value, display flags and a mode mask. Three
// display defaults follow the application's behaviours 53, 119 and 118.
#pragma once

#include "framework/hierarchy/hierarchy.h"
#include "framework/views/items/node_constructors.h"

#include <cstdint>

struct QFHierarchyViewSettings {
    hierarchy::CRef<hierarchy::CHierarchy> hierarchy;
    hierarchy::CRef<CNodeConstrInterface> constructor;
    int32_t firstId = 0;
    int32_t secondId = 0;
    int32_t value = 0;
    int32_t words[3] = {};
    bool flagA = true;
    bool flagB = false;
    int32_t modeMask = -1;
    int32_t option = -1;
    int32_t size = 0;
    int32_t word = 0;
    bool switches[3] = {};
    int32_t words2[3] = {};
    bool switches6[6] = {};

    void Init(hierarchy::CHierarchy* tree, CNodeConstrInterface* nodeConstructor, int32_t value,
              int32_t firstId, int32_t secondId);
    void InitEx(hierarchy::CHierarchy* tree, CNodeConstrInterface* nodeConstructor, int32_t value,
                int32_t firstId, int32_t secondId, int32_t modeMask, bool flagA, bool flagB);
    // Every field; the copy holds its own references.
    void Copy(const QFHierarchyViewSettings& other) { *this = other; }

private:
    void ApplyBehaviours();
};

namespace framework::controls::testing {
// The three behaviour answers are asked again at the next Init.
void ResetViewSettingsBehaviours();
} // namespace framework::controls::testing
