// Safe arrays: the SAFEARRAY descriptor with the platform's layout and the SafeArray* functions.
//
// Dimensions are numbered from 1 (the left-most) to cDims. The descriptor keeps its bounds in
// reverse: rgsabound[cDims - 1] is dimension 1 and rgsabound[0] the right-most one, which is the one
// SafeArrayRedim changes. Elements lie in column-major order (dimension 1 varies fastest), so a
// 5 x n array has the memory of a 5n vector. Index vectors (rgIndices) and the bounds given to
// SafeArrayCreate list dimension 1 first.
//
// A lock count guards the data: SafeArrayDestroy and SafeArrayRedim refuse a locked array with
// DISP_E_ARRAYISLOCKED.
#pragma once

#include "platform/com/variant.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};
using LPSAFEARRAYBOUND = SAFEARRAYBOUND*;

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;
static_assert(offsetof(SAFEARRAY, pvData) == (sizeof(void*) == 8 ? 16 : 12));
static_assert(sizeof(SAFEARRAY) == (sizeof(void*) == 8 ? 32 : 24));

constexpr USHORT FADF_AUTO = 0x0001;
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_EMBEDDED = 0x0004;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;
constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;
constexpr USHORT FADF_RESERVED = 0xF008;

// Zeroed elements of vt (not VT_EMPTY, VT_NULL, VT_RECORD or a reference); null for a bad type,
// no dimension, or a size that does not fit in memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the elements (strings, variants, interface references) and the array.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// Deep copy: strings and variants are copied, interfaces get a reference.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// New bounds of the right-most dimension; elements that fall away are freed, new ones are zero.
HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
// nDim from 1 to cDims, else DISP_E_BADINDEX.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);

// E_UNEXPECTED when the count would overflow (Lock) or is already 0 (Unlock).
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Lock plus the data pointer; UnaccessData unlocks.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// Address of one element; DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);

// Copies one element out: a string is copied (SysFreeString it), a variant is copied into pv (which
// is treated as uninitialised), an interface gets a reference.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// Stores a copy of one element, freeing the old one. As on the platform, pv is the BSTR itself for
// a string array and the interface pointer itself for an interface array; otherwise it points at
// the value (a VARIANT for a variant array).
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
