// Any bytes through Bitmap(IStream*): format detection, every decoder, and then what callers do
// with a decoded image (frames, properties, pixel access, re-encoding small images).
#include "platform/com/stream.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace Gdiplus;

namespace {

// Copies the input into global memory that the stream owns and frees on its last release. Returns
// null if either cannot be made.
IStream* StreamOver(const uint8_t* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) return nullptr;
    // A zero-size movable block has no memory to lock, so the copy is skipped.
    if (size) {
        std::memcpy(GlobalLock(h), data, size);
        GlobalUnlock(h);
    }
    IStream* s = nullptr;
    if (FAILED(CreateStreamOnHGlobal(h, TRUE, &s))) return nullptr;
    // The global block may be larger than asked for; setting the size makes the stream end exactly
    // where the input does.
    ULARGE_INTEGER exact;
    exact.QuadPart = size;
    s->SetSize(exact);
    return s;
}

void Exercise(Bitmap& b) {
    std::vector<BYTE> storage;
    const UINT count = b.GetPropertyCount();
    std::vector<PROPID> ids(count);
    if (count && b.GetPropertyIdList(count, ids.data()) == Ok) {
        for (PROPID id : ids) {
            const UINT size = b.GetPropertyItemSize(id);
            // One buffer serves all the properties, resized and zeroed for each item.
            storage.assign(size, 0);
            if (size) b.GetPropertyItem(id, size, reinterpret_cast<PropertyItem*>(storage.data()));
        }
    }
    GUID dimension;
    if (b.GetFrameDimensionsList(&dimension, 1) != Ok) return;
    const UINT frames = b.GetFrameCount(&dimension);
    // The frame count comes from the image, so at most 64 frames are visited.
    for (UINT i = 0; i < frames && i < 64; ++i) {
        if (b.SelectActiveFrame(&dimension, i) != Ok) break;
        BitmapData data{};
        if (b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data) == Ok) {
            // The last byte of the last row: for 3 x 2 pixels and a stride of 12, offset 12 + 11 =
            // 23. The signed cast keeps a negative stride working.
            const auto* last = static_cast<const BYTE*>(data.Scan0) +
                               static_cast<ptrdiff_t>(data.Height - 1) * data.Stride + (data.Width * 4 - 1);
            // Volatile keeps the otherwise unused read from being optimised away.
            volatile BYTE sink = *last;
            (void)sink;
            b.UnlockBits(&data);
        }
    }
    // An image of 64 x 64 is still re-encoded, one of 65 x 64 is not.
    if (b.GetWidth() * b.GetHeight() > 4096) return;
    UINT n = 0, size = 0;
    GdipGetImageEncodersSize(&n, &size);
    // The size is in bytes and exceeds n entries, because the strings the entries point to share
    // the buffer.
    storage.assign(size, 0);
    auto* encoders = reinterpret_cast<ImageCodecInfo*>(storage.data());
    GdipGetImageEncoders(n, size, encoders);
    for (UINT i = 0; i < n; ++i) {
        IStream* out = nullptr;
        CreateStreamOnHGlobal(nullptr, TRUE, &out);
        b.Save(out, &encoders[i].Clsid);
        out->Release();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IStream* stream = StreamOver(data, size);
    if (!stream) return 0;
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromStream(stream));
    // Drops only this function's reference; the bitmap holds its own for as long as it reads from
    // the stream.
    stream->Release();
    if (bitmap->GetLastStatus() == Ok) Exercise(*bitmap);
    return 0;
}
