// Helpers shared by the variant, safe-array and dispatch code of the layer.
#pragma once

#include "platform/com/variant.h"

namespace platform::com::detail {

// One of the base types a VARIANT may carry (without the VT_ARRAY / VT_BYREF flags).
bool IsAutomationType(VARTYPE base);
// A type a VARIANT may hold: a base type, or a base type with VT_BYREF or VT_ARRAY.
bool IsValidVariantType(VARTYPE vt);
// A copy with the same byte length (odd lengths and embedded zeros kept); null for null.
BSTR CopyBstr(BSTR source);
// The value a by-reference variant points at, as a shallow (non-owning) variant; a VT_VARIANT
// reference gives the variant it points at. E_INVALIDARG for a null pointer.
HRESULT Dereference(const VARIANT& source, VARIANT* value);

} // namespace platform::com::detail
