// The enumeration combo boxes of the material selector's pages: texture address modes, the engine's
// texture effects and the shadow-casting options. Each fills itself with (text, value) items and
// binds one value through the framework dialogs' exchange.
#pragma once

#include "framework/controls/qf_combo.h"
#include "platform/d3d9/d3d9types.h"

#include <cstdint>

// A texture effect: an index into the engine's texture-effect table.
using Effect_TYP = int32_t;

// Bound to a 32-bit address mode (the D3DTEXTUREADDRESS values 1 to 4 of a texture layer).
class CD3DTEXTUREADDRESSCB : public CQFComboBoxTempl<int32_t, int32_t> {
public:
    explicit CD3DTEXTUREADDRESSCB(int32_t* bound) : CQFComboBoxTempl(bound) {}
    void AddItems() override;
};

// Bound to an effect type; one item per effect the engine reports (it must be started).
class CEffect_TYPCB : public CQFComboBoxTempl<Effect_TYP, Effect_TYP> {
public:
    explicit CEffect_TYPCB(Effect_TYP* bound) : CQFComboBoxTempl(bound) {}
    void AddItems() override;
};

// Bound to the shadow-casting option byte (0 to 2).
class CShadowCastOptionsCmb : public CQFComboBoxTempl<BYTE, BYTE> {
public:
    explicit CShadowCastOptionsCmb(BYTE* bound) : CQFComboBoxTempl(bound) {}
    void AddItems() override;
};

namespace matselector {
// The text of a string resource of the selector, empty when there is none.
CString SelectorText(UINT id);
} // namespace matselector
