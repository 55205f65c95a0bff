/*
 * Fills the settings record from the caller's arguments, then lets three application behaviours
 * override some of its flags. The behaviour answers are kept in one array shared by all records.
 */
#include "framework/controls/browser/hierarchy_view_settings.h"

#include "framework/app/qf_winapp.h"

#include <optional>

namespace {

// Each answer is asked once per run.
std::optional<bool> gBehaviours[3]; // 53, 119, 118

// An empty slot means not asked yet, which differs from a stored false. The slot is found by index
// alone, so an index must stay with one behaviour number.
bool Behaviour(int index, int32_t number) {
    if (!gBehaviours[index]) gBehaviours[index] = HasBehaviour(&number);
    return *gBehaviours[index];
}

} // namespace

void QFHierarchyViewSettings::Init(hierarchy::CHierarchy* tree, CNodeConstrInterface* nodeConstructor,
                                   int32_t valueArg, int32_t first, int32_t second) {
    *this = QFHierarchyViewSettings{};
    hierarchy = tree;
    constructor = nodeConstructor;
    value = valueArg;
    firstId = first;
    secondId = second;
    ApplyBehaviours();
}

void QFHierarchyViewSettings::InitEx(hierarchy::CHierarchy* tree, CNodeConstrInterface* nodeConstructor,
                                     int32_t valueArg, int32_t first, int32_t second, int32_t mask, bool a,
                                     bool b) {
    *this = QFHierarchyViewSettings{};
    hierarchy = tree;
    constructor = nodeConstructor;
    value = valueArg;
    firstId = first;
    secondId = second;
    modeMask = mask;
    flagA = a;
    flagB = b;
    // Comes after the caller's flags are stored, so behaviour 118 clears flagA and flagB even when
    // both were passed as true.
    ApplyBehaviours();
}

// In this order, so that 118 wins over 53.
void QFHierarchyViewSettings::ApplyBehaviours() {
    if (Behaviour(0, 53)) flagB = true;
    if (Behaviour(1, 119)) switches6[0] = true;
    if (Behaviour(2, 118)) flagA = flagB = false;
}

namespace framework::controls::testing {
void ResetViewSettingsBehaviours() {
    for (auto& answer : gBehaviours)
        answer.reset();
}
} // namespace framework::controls::testing
