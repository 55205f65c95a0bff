// COleVariant: a VARIANT that owns its value (platform/com's VARIANT, BSTR and SAFEARRAY).
//
// Text: COleVariant(text) and COleVariant(text, VT_BSTR) hold the text as UTF-16, as automation
// expects; COleVariant(text, VT_BSTRT) keeps the 8-bit bytes themselves in the BSTR
// (SysAllocStringByteLen), which is how the database classes exchange text.
#pragma once

#include "platform/com/safearray.h"
#include "platform/com/variant.h"
#include "platform/mfc/cstring.h"

// The 8-bit text flavour of VT_BSTR, as MFC names it in builds without _UNICODE.
constexpr VARTYPE VT_BSTR_BLOB = 0x0FFF;
constexpr VARTYPE VT_BSTRT = VT_BSTR_BLOB;

class COleVariant : public tagVARIANT {
public:
    COleVariant();
    COleVariant(const VARIANT& varSrc);
    COleVariant(const VARIANT* pSrc);
    COleVariant(const COleVariant& varSrc);
    COleVariant(COleVariant&& varSrc) noexcept;
    COleVariant(LPCSTR lpszSrc);
    COleVariant(LPCSTR lpszSrc, VARTYPE vtSrc); // VT_BSTR or VT_BSTRT
    COleVariant(const CString& strSrc);
    COleVariant(BYTE nSrc);
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2); // VT_I2 or VT_BOOL
    COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);  // VT_I4, VT_ERROR or VT_BOOL
    COleVariant(float fltSrc);
    COleVariant(double dblSrc);
    ~COleVariant();

    COleVariant& operator=(const VARIANT& varSrc);
    COleVariant& operator=(const COleVariant& varSrc);
    COleVariant& operator=(COleVariant&& varSrc) noexcept;
    COleVariant& operator=(LPCSTR lpszSrc);
    COleVariant& operator=(const CString& strSrc);
    COleVariant& operator=(BYTE nSrc);
    COleVariant& operator=(short nSrc);
    COleVariant& operator=(LONG lSrc);
    COleVariant& operator=(float fltSrc);
    COleVariant& operator=(double dblSrc);

    // Same type and value; strings by their bytes, byte arrays by their elements.
    BOOL operator==(const VARIANT& varSrc) const;
    BOOL operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }

    void Clear();
    // Takes over the value of varSrc, which is left VT_EMPTY.
    void Attach(VARIANT& varSrc);
    // Hands the value to the caller and leaves this one VT_EMPTY.
    VARIANT Detach();
    void SetString(LPCSTR lpszSrc, VARTYPE vtSrc); // VT_BSTR or VT_BSTRT

    operator VARIANT*() { return this; }
    operator const VARIANT*() const { return this; }
};
