/*
 * Implements the SafeArray functions over one allocation for the descriptor and a second one for
 * the elements. Creation fills in type, features, element size and bounds; the feature flags then
 * decide whether an element is copied and freed as a string, an interface, a variant or plain
 * bytes. Element access goes from an index vector through the bounds to a byte offset. The lock
 * count is a plain counter in the descriptor, changed without atomic operations, so threads that
 * share an array must take turns.
 */
#include "platform/com/safearray.h"

#include "platform/com/variant_internal.h"

#include <cstdlib>
#include <cstring>

namespace {

// The descriptor block: 16 bytes in front of the descriptor hold the element type (in the 4 bytes
// just before it, as on the platform), then the descriptor with its cDims bounds.
constexpr size_t kHeader = 16;
// 2 GiB. Products are checked against it before they are multiplied, so size_t does not wrap even
// where it has 32 bits.
constexpr size_t kMaxBytes = size_t{1} << 31;

// 0 marks a type that cannot be an element, and SafeArrayCreate answers it with null.
ULONG ElementSize(VARTYPE vt) {
    if (const size_t plain = platform::com::PlainValueSize(vt)) return static_cast<ULONG>(plain);
    switch (vt) {
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    case VT_DECIMAL:
        return sizeof(DECIMAL);
    default:
        return 0;
    }
}

// The flag tells the copy and clear code what an element owns. 0 means plain bytes, which includes
// VT_DECIMAL.
USHORT FeaturesOf(VARTYPE vt) {
    switch (vt) {
    case VT_BSTR:
        return FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_VARIANT;
    default:
        return 0;
    }
}

// Works only on a descriptor with the header in front of it, as AllocateDescriptor makes it.
VARTYPE* StoredType(SAFEARRAY* psa) {
    return reinterpret_cast<VARTYPE*>(reinterpret_cast<BYTE*>(psa) - 4);
}

// Bound of dimension `dim` (1 = left-most).
SAFEARRAYBOUND& Bound(SAFEARRAY* psa, UINT dim) {
    // With cDims 3, dimension 1 is rgsabound[2] and dimension 3 is rgsabound[0]. The range of dim
    // is not checked here.
    return psa->rgsabound[psa->cDims - dim];
}

// Elements in all dimensions; false when the bytes would not fit.
bool ElementCount(const SAFEARRAY* psa, size_t* count) {
    size_t n = 1;
    for (UINT i = 0; i < psa->cDims; ++i) {
        const size_t c = psa->rgsabound[i].cElements;
        // Dividing first keeps n * c from overflowing; the test for 0 keeps an empty dimension
        // from being a divisor.
        if (c != 0 && n > kMaxBytes / c) return false;
        n *= c;
    }
    // For 8-byte elements the limit is 2^31 / 8 = 268435456 elements.
    if (psa->cbElements != 0 && n > kMaxBytes / psa->cbElements) return false;
    *count = n;
    return true;
}

// With one of these flags the data lies in memory that did not come from calloc here, so it must
// not go to free or realloc.
bool OwnsData(const SAFEARRAY* psa) {
    return !(psa->fFeatures & (FADF_AUTO | FADF_STATIC | FADF_EMBEDDED));
}

// Frees what elements [first, first + count) own and zeroes them.
void ClearElements(SAFEARRAY* psa, size_t first, size_t count) {
    if (!psa->pvData || count == 0) return;
    BYTE* base = static_cast<BYTE*>(psa->pvData) + first * psa->cbElements;
    if (psa->fFeatures & FADF_BSTR) {
        auto* items = reinterpret_cast<BSTR*>(base);
        for (size_t i = 0; i < count; ++i)
            SysFreeString(items[i]);
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        auto* items = reinterpret_cast<IUnknown**>(base);
        for (size_t i = 0; i < count; ++i)
            if (items[i]) items[i]->Release();
    } else if (psa->fFeatures & FADF_VARIANT) {
        auto* items = reinterpret_cast<VARIANT*>(base);
        for (size_t i = 0; i < count; ++i)
            VariantClear(&items[i]);
    }
    // Leaves null strings, null pointers and VT_EMPTY variants, so clearing the same elements
    // again frees nothing twice.
    std::memset(base, 0, count * psa->cbElements);
}

// Copies elements with their ownership rules: strings copied, references added, variants copied.
HRESULT CopyElements(const SAFEARRAY* from, SAFEARRAY* to, size_t count) {
    // The elements of `to` must be zeroed beforehand: VariantCopy clears its target first, and
    // after a failure the caller destroys the partly filled copy.
    if (count == 0) return S_OK;
    const BYTE* src = static_cast<const BYTE*>(from->pvData);
    BYTE* dst = static_cast<BYTE*>(to->pvData);
    if (from->fFeatures & FADF_BSTR) {
        auto* s = reinterpret_cast<const BSTR*>(src);
        auto* d = reinterpret_cast<BSTR*>(dst);
        for (size_t i = 0; i < count; ++i) {
            d[i] = platform::com::detail::CopyBstr(s[i]);
            if (s[i] && !d[i]) return E_OUTOFMEMORY;
        }
    } else if (from->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        // The pointers are copied as bytes, then each non-null one gets the reference that the
        // copy will later release.
        std::memcpy(dst, src, count * from->cbElements);
        auto* d = reinterpret_cast<IUnknown**>(dst);
        for (size_t i = 0; i < count; ++i)
            if (d[i]) d[i]->AddRef();
    } else if (from->fFeatures & FADF_VARIANT) {
        auto* s = reinterpret_cast<const VARIANT*>(src);
        auto* d = reinterpret_cast<VARIANT*>(dst);
        for (size_t i = 0; i < count; ++i) {
            const HRESULT hr = VariantCopy(&d[i], &s[i]);
            if (FAILED(hr)) return hr;
        }
    } else {
        std::memcpy(dst, src, count * from->cbElements);
    }
    return S_OK;
}

SAFEARRAY* AllocateDescriptor(UINT cDims) {
    // SAFEARRAY already contains one bound, so cDims - 1 are added and cDims must be at least 1.
    // In a 64-bit build 3 dimensions take 16 + 32 + 2 * 8 = 64 bytes.
    const size_t bytes = kHeader + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
    BYTE* block = static_cast<BYTE*>(std::calloc(1, bytes));
    if (!block) return nullptr;
    auto* psa = reinterpret_cast<SAFEARRAY*>(block + kHeader);
    psa->cDims = static_cast<USHORT>(cDims);
    return psa;
}

void FreeDescriptor(SAFEARRAY* psa) {
    // The allocated block starts kHeader bytes before the descriptor, so psa itself must not be
    // passed to free.
    std::free(reinterpret_cast<BYTE*>(psa) - kHeader);
}

// Byte offset of an element; false outside the bounds.
bool ElementOffset(SAFEARRAY* psa, const LONG* rgIndices, size_t* offset) {
    size_t index = 0;
    size_t stride = 1;
    for (UINT dim = 1; dim <= psa->cDims; ++dim) {
        const SAFEARRAYBOUND& b = Bound(psa, dim);
        // Taken in 64 bits because the difference may not fit a LONG: index 2147483647 with lower
        // bound -1 gives 2147483648.
        const int64_t relative = int64_t{rgIndices[dim - 1]} - b.lLbound;
        if (relative < 0 || relative >= int64_t{b.cElements}) return false;
        // Dimension 1 has stride 1. With 5 x 3 elements and lower bounds 0, indices {3, 2} give 3
        // + 2 * 5 = 13, which is byte 52 for 4-byte elements.
        index += static_cast<size_t>(relative) * stride;
        stride *= b.cElements;
    }
    *offset = index * psa->cbElements;
    return true;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
    const ULONG size = ElementSize(vt);
    // The descriptor keeps cDims in a USHORT, hence the upper limit.
    if (size == 0 || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
    SAFEARRAY* psa = AllocateDescriptor(cDims);
    if (!psa) return nullptr;
    psa->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | FeaturesOf(vt));
    psa->cbElements = size;
    *StoredType(psa) = vt;
    for (UINT dim = 1; dim <= cDims; ++dim)
        Bound(psa, dim) = rgsabound[dim - 1];
    size_t count = 0;
    // Reads cbElements and the bounds, so both must be set by now.
    if (!ElementCount(psa, &count)) {
        FreeDescriptor(psa);
        return nullptr;
    }
    // An array without elements keeps a null pvData and is still valid; SafeArrayRedim can grow it
    // later.
    if (count > 0) {
        psa->pvData = std::calloc(count, size);
        if (!psa->pvData) {
            FreeDescriptor(psa);
            return nullptr;
        }
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    SAFEARRAYBOUND bound{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa) return S_OK;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    size_t count = 0;
    // Elements are cleared even when the data block is not ours; only freeing the block depends on
    // OwnsData.
    if (ElementCount(psa, &count)) ClearElements(psa, 0, count);
    if (OwnsData(psa)) std::free(psa->pvData);
    FreeDescriptor(psa);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa) return S_OK;
    size_t count = 0;
    if (!ElementCount(psa, &count)) return E_OUTOFMEMORY;
    SAFEARRAY* copy = AllocateDescriptor(psa->cDims);
    if (!copy) return E_OUTOFMEMORY;
    *StoredType(copy) = *StoredType(psa);
    // The copy gets its own data block below. If these flags carried over, SafeArrayDestroy would
    // not free it. cLocks stays 0 even when the source is locked.
    copy->fFeatures = static_cast<USHORT>(psa->fFeatures & ~(FADF_AUTO | FADF_STATIC | FADF_EMBEDDED));
    copy->cbElements = psa->cbElements;
    std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
    if (count > 0 && psa->pvData) {
        copy->pvData = std::calloc(count, psa->cbElements);
        if (!copy->pvData) {
            FreeDescriptor(copy);
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = CopyElements(psa, copy, count);
        if (FAILED(hr)) {
            // Also frees the elements copied before the failure.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
    if (!psa || !psaboundNew) return E_INVALIDARG;
    if (psa->cLocks > 0 || (psa->fFeatures & FADF_FIXEDSIZE)) return DISP_E_ARRAYISLOCKED;
    if (!OwnsData(psa)) return DISP_E_ARRAYISLOCKED;
    size_t oldCount = 0;
    if (!ElementCount(psa, &oldCount)) return E_UNEXPECTED;
    // The other dimensions stay as they are.
    size_t newCount = psaboundNew->cElements;
    // Starts at 1 because rgsabound[0] is the bound being replaced.
    for (UINT i = 1; i < psa->cDims; ++i) {
        const size_t c = psa->rgsabound[i].cElements;
        if (c != 0 && newCount > kMaxBytes / c) return E_OUTOFMEMORY;
        newCount *= c;
    }
    if (newCount > kMaxBytes / psa->cbElements) return E_OUTOFMEMORY;
    // The right-most dimension varies slowest, so its elements come and go at the end and the
    // others keep their place: 5 x 4 to 5 x 2 clears elements 10 to 19. This must precede realloc,
    // which would drop the pointers they own.
    if (newCount < oldCount) ClearElements(psa, newCount, oldCount - newCount);
    // What realloc does with a size of 0 differs between libraries, so the empty case is freed by
    // hand.
    if (newCount == 0) {
        std::free(psa->pvData);
        psa->pvData = nullptr;
    } else if (newCount != oldCount) {
        void* data = std::realloc(psa->pvData, newCount * psa->cbElements);
        if (!data) return E_OUTOFMEMORY;
        psa->pvData = data;
        if (newCount > oldCount) {
            // realloc leaves the added bytes undefined, and a later clear or put would take them
            // for pointers to free.
            std::memset(static_cast<BYTE*>(data) + oldCount * psa->cbElements, 0,
                        (newCount - oldCount) * psa->cbElements);
        }
    }
    // Set last, so an error return above keeps the old bounds. A change of only the lower bound
    // comes straight here.
    psa->rgsabound[0] = *psaboundNew;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) {
    return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa) {
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = Bound(psa, nDim).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = Bound(psa, nDim);
    *plUbound = static_cast<LONG>(int64_t{b.lLbound} + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
    if (!psa || !pvt) return E_INVALIDARG;
    // Without a stored type, the ownership flag tells it. Plain elements have no such flag and end
    // in E_INVALIDARG.
    if (psa->fFeatures & FADF_HAVEVARTYPE)
        *pvt = *StoredType(psa);
    else if (psa->fFeatures & FADF_BSTR)
        *pvt = VT_BSTR;
    else if (psa->fFeatures & FADF_UNKNOWN)
        *pvt = VT_UNKNOWN;
    else if (psa->fFeatures & FADF_DISPATCH)
        *pvt = VT_DISPATCH;
    else if (psa->fFeatures & FADF_VARIANT)
        *pvt = VT_VARIANT;
    else
        return E_INVALIDARG;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData) return E_INVALIDARG;
    // Each success needs one SafeArrayUnaccessData, or SafeArrayDestroy and SafeArrayRedim go on
    // refusing the array.
    const HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr)) return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
    return SafeArrayUnlock(psa);
}

// Takes no lock, so the address holds only until the array is resized or destroyed.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
    if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
    size_t offset = 0;
    if (!psa->pvData || !ElementOffset(psa, rgIndices, &offset)) return DISP_E_BADINDEX;
    *ppvData = static_cast<BYTE*>(psa->pvData) + offset;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    if (!psa || !rgIndices || !pv) return E_INVALIDARG;
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &element);
    if (FAILED(hr)) return hr;
    SafeArrayLock(psa);
    if (psa->fFeatures & FADF_BSTR) {
        const BSTR source = *static_cast<BSTR*>(element);
        BSTR copy = platform::com::detail::CopyBstr(source);
        if (source && !copy)
            hr = E_OUTOFMEMORY;
        else
            *static_cast<BSTR*>(pv) = copy;
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* item = *static_cast<IUnknown**>(element);
        if (item) item->AddRef();
        *static_cast<IUnknown**>(pv) = item;
    } else if (psa->fFeatures & FADF_VARIANT) {
        auto* out = static_cast<VARIANT*>(pv);
        VariantInit(out);
        hr = VariantCopy(out, static_cast<VARIANT*>(element));
    } else {
        std::memcpy(pv, element, psa->cbElements);
    }
    SafeArrayUnlock(psa);
    return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    // A null pv is not refused yet: for string and interface arrays it stores a null element.
    if (!psa || !rgIndices) return E_INVALIDARG;
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &element);
    if (FAILED(hr)) return hr;
    SafeArrayLock(psa);
    if (psa->fFeatures & FADF_BSTR) {
        const auto source = static_cast<BSTR>(pv);
        BSTR copy = platform::com::detail::CopyBstr(source);
        // The copy is made before the old string is freed, so a failure keeps the old element and
        // pv may be that very string.
        if (source && !copy) {
            hr = E_OUTOFMEMORY;
        } else {
            SysFreeString(*static_cast<BSTR*>(element));
            *static_cast<BSTR*>(element) = copy;
        }
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        auto* item = static_cast<IUnknown*>(pv);
        // The new reference comes first: if pv is the pointer already stored, releasing it first
        // could destroy the object.
        if (item) item->AddRef();
        IUnknown*& slot = *static_cast<IUnknown**>(element);
        if (slot) slot->Release();
        slot = item;
    } else if (!pv) {
        hr = E_INVALIDARG;
    } else if (psa->fFeatures & FADF_VARIANT) {
        hr = VariantCopy(static_cast<VARIANT*>(element), static_cast<VARIANT*>(pv));
    } else {
        std::memcpy(element, pv, psa->cbElements);
    }
    SafeArrayUnlock(psa);
    return hr;
}
