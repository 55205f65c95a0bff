/*
 * Holds one owned automation value: constructors start from VT_EMPTY or take over another value's
 * bits, and the destructor releases whatever is held at the end. Copies go through VariantCopy and
 * text through SetString, while moves, Attach and Detach transfer the raw bits and reset the side
 * that gave them up, so a string or array keeps a single owner. A failed copy or Clear surfaces as
 * an MFC exception by way of Check.
 */
#include "platform/mfc/variant.h"

#include "platform/com/bstr.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/text.h"

#include <cstring>
#include <new>

namespace {

// A VARIANT operation that fails only for lack of memory or a bad type.
void Check(HRESULT hr) {
    // E_OUTOFMEMORY is itself a negative HRESULT, so it has to be tested before the general
    // failure check.
    if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
    if (hr < 0) AfxThrowInvalidArgException();
}

// The first call counts UTF-16 units including the terminator: "abc" gives 4 and a BSTR of 3,
// whose allocation has room for the terminator the second call writes. Null and empty text give 1,
// hence a zero-length BSTR; text that cannot be converted also ends up empty.
BSTR WideString(LPCSTR text) {
    const int n = text && *text ? MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0) : 1;
    if (n <= 0) return SysAllocString(u"");
    BSTR s = SysAllocStringLen(nullptr, static_cast<UINT>(n - 1));
    if (s == nullptr) AfxThrowMemoryException();
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, s, n);
    return s;
}

// The length is counted in bytes here, so "abc" has byte length 3, where WideString gives 6.
BSTR ByteString(LPCSTR text) {
    const size_t n = text ? std::strlen(text) : 0;
    BSTR s = SysAllocStringByteLen(text ? text : "", static_cast<UINT>(n));
    if (s == nullptr) AfxThrowMemoryException();
    return s;
}

} // namespace

COleVariant::COleVariant() {
    VariantInit(this);
}

// Delegating to the default constructor makes this a valid VT_EMPTY before VariantCopy clears it,
// and lets the destructor run if Check throws.
COleVariant::COleVariant(const VARIANT& varSrc) : COleVariant() {
    Check(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(const VARIANT* pSrc) : COleVariant() {
    if (pSrc) Check(VariantCopy(this, pSrc));
}

COleVariant::COleVariant(const COleVariant& varSrc) : COleVariant() {
    Check(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(COleVariant&& varSrc) noexcept {
    std::memcpy(static_cast<VARIANT*>(this), static_cast<const VARIANT*>(&varSrc), sizeof(VARIANT));
    // Resetting with VariantInit, not VariantClear, ends the source's claim without freeing the
    // string or array that now belongs here.
    VariantInit(&varSrc);
}

COleVariant::COleVariant(LPCSTR lpszSrc) : COleVariant() {
    SetString(lpszSrc, VT_BSTR);
}

COleVariant::COleVariant(LPCSTR lpszSrc, VARTYPE vtSrc) : COleVariant() {
    SetString(lpszSrc, vtSrc);
}

COleVariant::COleVariant(const CString& strSrc) : COleVariant() {
    SetString(strSrc, VT_BSTR);
}

COleVariant::COleVariant(BYTE nSrc) : COleVariant() {
    vt = VT_UI1;
    bVal = nSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) : COleVariant() {
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vtSrc == VT_I2) {
        vt = VT_I2;
        iVal = nSrc;
    } else {
        AfxThrowInvalidArgException();
    }
}

COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc) : COleVariant() {
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vtSrc == VT_ERROR) {
        vt = VT_ERROR;
        scode = lSrc;
    } else if (vtSrc == VT_I4) {
        vt = VT_I4;
        lVal = lSrc;
    } else {
        AfxThrowInvalidArgException();
    }
}

COleVariant::COleVariant(float fltSrc) : COleVariant() {
    vt = VT_R4;
    fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc) : COleVariant() {
    vt = VT_R8;
    dblVal = dblSrc;
}

COleVariant::~COleVariant() {
    VariantClear(this);
}

COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
    if (&varSrc != this) Check(VariantCopy(this, &varSrc));
    return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
    // The cast picks the VARIANT overload; without it this operator would call itself.
    return *this = static_cast<const VARIANT&>(varSrc);
}

COleVariant& COleVariant::operator=(COleVariant&& varSrc) noexcept {
    if (&varSrc != this) {
        VariantClear(this);
        std::memcpy(static_cast<VARIANT*>(this), static_cast<const VARIANT*>(&varSrc), sizeof(VARIANT));
        VariantInit(&varSrc);
    }
    return *this;
}

COleVariant& COleVariant::operator=(LPCSTR lpszSrc) {
    SetString(lpszSrc, VT_BSTR);
    return *this;
}

COleVariant& COleVariant::operator=(const CString& strSrc) {
    SetString(strSrc, VT_BSTR);
    return *this;
}

COleVariant& COleVariant::operator=(BYTE nSrc) {
    return *this = COleVariant(nSrc);
}

COleVariant& COleVariant::operator=(short nSrc) {
    return *this = COleVariant(nSrc);
}

COleVariant& COleVariant::operator=(LONG lSrc) {
    return *this = COleVariant(lSrc);
}

COleVariant& COleVariant::operator=(float fltSrc) {
    return *this = COleVariant(fltSrc);
}

COleVariant& COleVariant::operator=(double dblSrc) {
    return *this = COleVariant(dblSrc);
}

BOOL COleVariant::operator==(const VARIANT& other) const {
    if (vt != other.vt) return FALSE;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return TRUE;
    case VT_UI1:
        return bVal == other.bVal;
    case VT_I2:
        return iVal == other.iVal;
    case VT_BOOL:
        return boolVal == other.boolVal;
    case VT_I4:
    case VT_ERROR:
        return lVal == other.lVal;
    case VT_R4:
        return fltVal == other.fltVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == other.dblVal;
    case VT_CY:
        return cyVal.int64 == other.cyVal.int64;
    case VT_BSTR: {
        // SysStringByteLen gives 0 for null, so a null BSTR equals an empty one, and embedded
        // zeros count.
        const UINT n = SysStringByteLen(bstrVal);
        return n == SysStringByteLen(other.bstrVal) &&
               (n == 0 || std::memcmp(bstrVal, other.bstrVal, n) == 0);
    }
    case VT_ARRAY | VT_UI1: {
        if (parray == nullptr || other.parray == nullptr) return parray == other.parray;
        if (parray->cDims != 1 || other.parray->cDims != 1) return FALSE;
        const ULONG n = parray->rgsabound[0].cElements;
        return n == other.parray->rgsabound[0].cElements &&
               (n == 0 || std::memcmp(parray->pvData, other.parray->pvData, n) == 0);
    }
    default:
        // For types not listed the raw payload decides: two pointers match only when they hold the
        // same address.
        return std::memcmp(&llVal, &other.llVal, sizeof(llVal)) == 0;
    }
}

void COleVariant::Clear() {
    Check(VariantClear(this));
}

void COleVariant::Attach(VARIANT& varSrc) {
    Clear();
    std::memcpy(static_cast<VARIANT*>(this), &varSrc, sizeof(VARIANT));
    VariantInit(&varSrc);
}

VARIANT COleVariant::Detach() {
    VARIANT out;
    std::memcpy(&out, static_cast<const VARIANT*>(this), sizeof(VARIANT));
    // Without this reset the destructor would release the value that the caller now owns and has
    // to clear.
    VariantInit(this);
    return out;
}

void COleVariant::SetString(LPCSTR lpszSrc, VARTYPE vtSrc) {
    if (vtSrc != VT_BSTR && vtSrc != VT_BSTRT) AfxThrowInvalidArgException();
    // The new string is made before the old value is cleared, so a failed allocation leaves that
    // value intact and lpszSrc may point into the string being replaced. Both flavours are stored
    // as VT_BSTR.
    BSTR s = vtSrc == VT_BSTRT ? ByteString(lpszSrc) : WideString(lpszSrc);
    VariantClear(this);
    vt = VT_BSTR;
    bstrVal = s;
}
