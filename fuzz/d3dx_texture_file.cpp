// Image file bytes through D3DXGetImageInfoFromFileInMemory and
// D3DXCreateTextureFromFileInMemoryEx: at the file's size with a full mip chain, and resized into
// the file's own format (DXT files stay DXT), reading every level back.
#include "fuzz/fuzz_device.h"
#include "platform/d3dx9/d3dx9tex.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadBack(IDirect3DTexture9* t) {
    for (UINT level = 0; level < t->GetLevelCount(); ++level) {
        D3DLOCKED_RECT l{};
        if (SUCCEEDED(t->LockRect(level, &l, nullptr, D3DLOCK_READONLY))) t->UnlockRect(level);
    }
    t->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info))) return 0;
    IDirect3DTexture9* t = nullptr;
    if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(FuzzDevice(), data, static_cast<UINT>(size), 0, 0, 0, 0,
                                                      D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE,
                                                      D3DX_FILTER_BOX, 0xFF000000, &info, nullptr, &t)))
        ReadBack(t);
    // A size of its own (at most 64 x 64, so that large images stay quick) in the file's format.
    const UINT w = info.Width % 64 + 1, h = info.Height % 64 + 1;
    if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(FuzzDevice(), data, static_cast<UINT>(size), w, h,
                                                      D3DX_FROM_FILE, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_LINEAR | D3DX_FILTER_MIRROR,
                                                      D3DX_FILTER_POINT, 0, nullptr, nullptr, &t)))
        ReadBack(t);
    return 0;
}
