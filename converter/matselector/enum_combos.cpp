/*
 * Fills the selector's combo boxes with pairs of a shown text and a stored value. The address
 * modes and shadow options come from fixed tables, while the effect list is asked of the engine
 * each time its box is filled. Texts are read from string resources through SelectorText.
 */
#include "converter/matselector/enum_combos.h"

#include "converter/matselector/layer_rules.h"
#include "engine/scene/material_entries.h"
#include "framework/resources/checked_format.h"
#include "framework/util/drawing_helpers.h"

#include <string>

namespace matselector {

CString SelectorText(UINT id) {
    std::string text;
    if (!persistence::util::LoadResourceText(id, text)) return CString();
    return CString(text.c_str());
}

} // namespace matselector

void CD3DTEXTUREADDRESSCB::AddItems() {
    for (const matselector::ComboItem& item : matselector::kAddressModeItems)
        AddItem(matselector::SelectorText(item.stringId), item.value);
}

void CEffect_TYPCB::AddItems() {
    int32_t count = 0;
    // If the engine cannot report a count, the box is left without items.
    if (FAILED(GetTextureEffectCount(&count))) return;
    for (Effect_TYP type = 0; type < count; ++type) {
        const uint32_t id = matselector::EffectNameString(type);
        const CString text = matselector::SelectorText(id);
        if (id != matselector::kEffectNumberedName) {
            AddItem(text, type);
            continue;
        }
        // Numbered names count from one while the stored value counts from zero: type 0 is passed
        // to the format as 1.
        const std::string named = framework::resources::FormatChecked(static_cast<LPCSTR>(text), "Effect %d",
                                                                      {framework::resources::Arg(type + 1)});
        AddItem(named.c_str(), type);
    }
}

void CShadowCastOptionsCmb::AddItems() {
    for (const matselector::ComboItem& item : matselector::kShadowCastItems)
        AddItem(matselector::SelectorText(item.stringId), static_cast<BYTE>(item.value));
}
