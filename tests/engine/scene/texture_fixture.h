// Images and textures for the scene tests: PNG and BMP bytes made here, texels read back.
#pragma once

#include "engine/scene/blob_stream.h"
#include "engine/scene/texture.h"
#include "platform/win32/paths.h"
#include "tests/support/byte_writers.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wq5test {

// PNG bytes of a width x height image of ARGB pixels, row by row from the top.
inline std::string PngBytes(UINT width, UINT height, const std::vector<uint32_t>& argb) {
    Gdiplus::Bitmap bitmap(static_cast<INT>(width), static_cast<INT>(height), Gdiplus::PixelFormat32bppARGB);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            bitmap.SetPixel(static_cast<INT>(x), static_cast<INT>(y), Gdiplus::Color(argb[y * width + x]));
    CLSID png{};
    EXPECT_GE(FindImageEncoder(u"image/png", &png), 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    EXPECT_TRUE(EncodeImageToMemory(png, 100, &bitmap, &data, &size));
    std::string bytes(reinterpret_cast<char*>(data), size);
    delete[] data;
    return bytes;
}

// An 8-bit bottom-up BMP of width x height palette indices given top row first; palette entry i is
// grey level i. colorsUsed goes into the header as it is.
inline std::string Bmp8Bytes(UINT width, UINT height, const std::vector<BYTE>& indices,
                             DWORD colorsUsed = 256) {
    const UINT stride = (width + 3) & ~3u;
    const DWORD offset = 14 + 40 + 1024;
    std::string b;
    b += "BM";
    for (uint32_t v : {offset + stride * height, 0u, offset, 40u, width, height})
        PutU32(b, v);
    PutU16(b, 1);
    PutU16(b, 8);
    for (uint32_t v : {0u, stride * height, 2835u, 2835u, colorsUsed, 0u})
        PutU32(b, v);
    for (int i = 0; i < 256; ++i)
        b += static_cast<char>(i), b += static_cast<char>(i), b += static_cast<char>(i), b += '\0';
    for (UINT row = height; row-- > 0;) {
        for (UINT x = 0; x < width; ++x)
            b += static_cast<char>(indices[row * width + x]);
        b.append(stride - width, '\0');
    }
    return b;
}

// The texels of a level of the texture's main-device texture, as 32-bit words.
inline std::vector<uint32_t> Texels32(Texture_* texture, UINT level = 0) {
    std::vector<uint32_t> out;
    IDirect3DTexture9* t = texture ? texture->DefaultTexture() : nullptr;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (!t || FAILED(t->GetLevelDesc(level, &desc)) ||
        FAILED(t->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
        return out;
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x) {
            uint32_t v;
            std::memcpy(&v, static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
            out.push_back(v);
        }
    t->UnlockRect(level);
    return out;
}

inline D3DSURFACE_DESC LevelDesc(Texture_* texture, UINT level = 0) {
    D3DSURFACE_DESC desc{};
    if (texture && texture->DefaultTexture()) texture->DefaultTexture()->GetLevelDesc(level, &desc);
    return desc;
}

// A started engine and a temporary drive M: for image files.
class TextureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::win32::SetDriveRoot('M', files.path().string());
    }
    void TearDown() override {
        EngineTest::TearDown();
        platform::win32::ClearDriveRoot('M');
    }
    TempDir files;
};

struct TextureReleaser {
    void operator()(Texture_* t) const {
        if (t) QVReleaseTexture(&t);
    }
};
using TexturePtr = std::unique_ptr<Texture_, TextureReleaser>;

} // namespace wq5test
