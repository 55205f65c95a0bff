/*
 * Looks up a named resource in a module and hands its bytes out as an IStream. The out pointer is
 * nulled before any lookup, so every later failure leaves it null.
 */
#include "player/services/blob_stream.h"

#include "platform/win32/resources.h"

namespace player {

HRESULT OpenResourceStream(HMODULE module, const char* name, IStream** stream) {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    if (!name) return E_INVALIDARG;
    HRSRC found = FindResourceA(module, name, "IMAGE");
    if (!found) found = FindResourceA(module, name, RT_HTML);
    if (!found) return E_FAIL;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return E_FAIL;
    *stream = new CSimpleBlobStream(static_cast<const BYTE*>(bytes), SizeofResource(module, found), 0);
    return S_OK;
}

} // namespace player
