// Helpers shared by the GDI+ tests: streams over bytes, encoder lookup, pixel dumps.
#pragma once

#include "platform/com/stream.h"
#include "platform/gdiplus/gdiplus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gdiplus_test {

using namespace Gdiplus;

// A stream over a copy of the bytes, freed with the stream.
inline IStream* StreamOver(const std::vector<BYTE>& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
    }
    IStream* s = nullptr;
    CreateStreamOnHGlobal(h, TRUE, &s);
    // The block may be larger than the bytes; the stream's size is what was asked for.
    ULARGE_INTEGER size;
    size.QuadPart = bytes.size();
    s->SetSize(size);
    return s;
}

// Everything written to an HGLOBAL stream.
inline std::vector<BYTE> StreamBytes(IStream* s) {
    ULARGE_INTEGER end{};
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_END, &end);
    HGLOBAL h = nullptr;
    GetHGlobalFromStream(s, &h);
    const auto* p = static_cast<const BYTE*>(GlobalLock(h));
    std::vector<BYTE> out(p, p + end.QuadPart);
    GlobalUnlock(h);
    return out;
}

inline std::vector<ImageCodecInfo> CodecList(bool encoders, std::vector<BYTE>* storage) {
    UINT count = 0, size = 0;
    (encoders ? GdipGetImageEncodersSize : GdipGetImageDecodersSize)(&count, &size);
    storage->assign(size, 0);
    auto* info = reinterpret_cast<ImageCodecInfo*>(storage->data());
    EXPECT_EQ((encoders ? GdipGetImageEncoders : GdipGetImageDecoders)(count, size, info), Ok);
    return {info, info + count};
}

inline CLSID EncoderFor(const std::u16string& mime) {
    std::vector<BYTE> storage;
    for (const ImageCodecInfo& c : CodecList(true, &storage))
        if (mime == c.MimeType) return c.Clsid;
    ADD_FAILURE() << "no encoder";
    return GUID_NULL;
}

inline std::vector<BYTE> SaveToBytes(Image& image, const std::u16string& mime,
                                     const EncoderParameters* params = nullptr) {
    IStream* s = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &s);
    const CLSID clsid = EncoderFor(mime);
    EXPECT_EQ(image.Save(s, &clsid, params), Ok);
    std::vector<BYTE> bytes = StreamBytes(s);
    s->Release();
    return bytes;
}

// Decodes bytes through a stream that is released right away, as the engine does.
inline Bitmap* Load(const std::vector<BYTE>& bytes) {
    IStream* s = StreamOver(bytes);
    auto* bitmap = new Bitmap(s);
    s->Release();
    return bitmap;
}

// Every pixel as ARGB, top row first.
inline std::vector<ARGB> Pixels(Bitmap& b) {
    BitmapData data{};
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    std::vector<ARGB> out;
    for (UINT y = 0; y < data.Height; ++y) {
        const auto* row = static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        for (UINT x = 0; x < data.Width; ++x) {
            ARGB v;
            std::memcpy(&v, row + 4 * x, 4);
            out.push_back(v);
        }
    }
    b.UnlockBits(&data);
    return out;
}

// A new 32bppARGB bitmap holding these pixels (row-major).
inline Bitmap* FromPixels(INT w, INT h, const std::vector<ARGB>& px, PixelFormat format = PixelFormat32bppARGB) {
    auto* b = new Bitmap(w, h, format);
    for (INT y = 0; y < h; ++y)
        for (INT x = 0; x < w; ++x) b->SetPixel(x, y, Color(px[static_cast<size_t>(y * w + x)]));
    return b;
}

}  // namespace gdiplus_test
