/*
 * Applies the ownership rules of automation values: which types are accepted, what clearing
 * releases and what copying duplicates. Clear and copy first check the type, then let its flags
 * and base decide whether an array, a string or an interface reference is involved. Both copy
 * functions finish a local value before they clear the destination, so a failure on the way leaves
 * the destination as it was. VariantCopyInd first resolves the reference with Dereference and then
 * duplicates the result through VariantCopy.
 */
#include "platform/com/variant.h"

#include "platform/com/dispatch.h"
#include "platform/com/safearray.h"
#include "platform/com/variant_internal.h"

namespace platform::com::detail {

bool IsAutomationType(VARTYPE base) {
    switch (base) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool IsValidVariantType(VARTYPE vt) {
    // The low 12 bits are the base type, the rest are flags. 0x2003 (array of VT_I4) passes and
    // 0x1003 (VT_VECTOR) does not; VT_VARIANT is valid only behind VT_BYREF or VT_ARRAY.
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE flags = vt & ~VT_TYPEMASK;
    if (!IsAutomationType(base)) return false;
    if (flags == 0) return base != VT_VARIANT;
    if (flags == VT_BYREF) return base != VT_EMPTY && base != VT_NULL;
    if (flags == VT_ARRAY || flags == (VT_ARRAY | VT_BYREF)) return base != VT_EMPTY && base != VT_NULL;
    return false;
}

BSTR CopyBstr(BSTR source) {
    if (!source) return nullptr;
    // Copies by byte length, so embedded nulls and an odd number of bytes survive.
    return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
}

} // namespace platform::com::detail

using platform::com::detail::IsValidVariantType;

void VariantInit(VARIANTARG* pvarg) {
    if (pvarg) pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
    if (!pvarg) return E_INVALIDARG;
    const VARTYPE vt = pvarg->vt;
    if (!IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(pvarg->parray);
            if (FAILED(hr)) return hr;
        } else if (vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
            // One branch serves both types: the pointers share the union's storage, and IDispatch
            // extends IUnknown.
            if (pvarg->punkVal) pvarg->punkVal->Release();
        }
    }
    pvarg->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;
    const VARTYPE vt = pvargSrc->vt;
    if (!IsValidVariantType(vt)) return DISP_E_BADVARTYPE;

    // The structure copy completes plain and by-reference values. Owned pointers are still shared
    // with the source until the branches below replace or AddRef them.
    VARIANT copy = *pvargSrc;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            if (pvargSrc->parray) {
                const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (vt == VT_BSTR) {
            copy.bstrVal = platform::com::detail::CopyBstr(pvargSrc->bstrVal);
            // A null string copies as null; only a null copy of a real string means that
            // allocation failed.
            if (pvargSrc->bstrVal && !copy.bstrVal) return E_OUTOFMEMORY;
        } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
            if (copy.punkVal) copy.punkVal->AddRef();
        }
    }
    // Cleared last, because the source may live in something the destination owns, such as an
    // element of its array.
    const HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
    if (!pvarDest || !pvargSrc) return E_INVALIDARG;
    if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
    if (!IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
    VARIANT value;
    const HRESULT deref = platform::com::detail::Dereference(*pvargSrc, &value);
    if (FAILED(deref)) return deref;
    VARIANT copy;
    VariantInit(&copy);
    // value only borrows what the reference points at, so it is duplicated here and never cleared.
    HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr)) return hr;
    hr = VariantClear(pvarDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvarDest = copy;
    return S_OK;
}

namespace platform::com {
void ClearExcepInfo(EXCEPINFO* info) {
    if (!info) return;
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    *info = EXCEPINFO{};
}
} // namespace platform::com

namespace platform::com {
size_t PlainValueSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    // VT_DECIMAL ends up here too: it overlays the VARIANT from its first byte, not from the value
    // at offset 8.
    default:
        return 0;
    }
}
} // namespace platform::com
