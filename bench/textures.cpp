// Texture creation from image bytes (GDI+ decode, the in-memory BMP, D3DX with a full mip chain),
// material blob coding, and many small writes into the write stream as image encoders make them.
#include "engine/render/all_globals.h"
#include "engine/scene/blob_stream.h"
#include "engine/scene/records/material_blob.h"
#include "engine/scene/texture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Image bytes of a size x size gradient in the encoder's format.
std::string ImageBytes(int size, const char16_t* mime) {
    Gdiplus::Bitmap bitmap(size, size, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            bitmap.SetPixel(
                x, y,
                Gdiplus::Color(255, static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(x ^ y)));
    CLSID clsid{};
    FindImageEncoder(mime, &clsid);
    BYTE* data = nullptr;
    DWORD n = 0;
    EncodeImageToMemory(clsid, 90, &bitmap, &data, &n);
    std::string bytes(reinterpret_cast<char*>(data), n);
    delete[] data;
    return bytes;
}

void TextureFromImage(benchmark::State& state, const char16_t* mime) {
    InitEngine(nullptr);
    const std::string bytes = ImageBytes(static_cast<int>(state.range(0)), mime);
    for (auto _ : state) {
        Texture_* texture = nullptr;
        CreateTextureFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                nullptr, &texture, nullptr);
        QVReleaseTexture(&texture);
    }
    state.SetItemsProcessed(state.iterations());
    ExitEngine();
}

void PngTexture(benchmark::State& state) {
    TextureFromImage(state, u"image/png");
}
void JpegTexture(benchmark::State& state) {
    TextureFromImage(state, u"image/jpeg");
}
BENCHMARK(PngTexture)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegTexture)->Arg(1024)->Unit(benchmark::kMillisecond);

void SmallWrites(benchmark::State& state) {
    const std::vector<BYTE> chunk(64, 7);
    for (auto _ : state) {
        auto* stream = new CWriteBlobStream();
        for (int64_t i = 0; i < state.range(0); ++i)
            stream->Write(chunk.data(), static_cast<ULONG>(chunk.size()), nullptr);
        benchmark::DoNotOptimize(stream->length());
        stream->Release();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 64);
}
BENCHMARK(SmallWrites)->Arg(1 << 10)->Arg(1 << 16);

void MaterialBlobRoundTrip(benchmark::State& state) {
    MaterialRecord record{};
    char name[] = "maps\\textures\\wood.png";
    record.colorTextureName = name;
    for (BYTE& layer : record.hasLayer)
        layer = 1;
    for (auto _ : state) {
        BYTE* blob = nullptr;
        DWORD size = 0;
        EncodeMaterialBlob(record, nullptr, &blob, &size);
        MaterialRecord* back = nullptr;
        DecodeMaterialBlob(blob, size, &back, nullptr, 0, nullptr);
        FreeMaterialRecord(&back);
        delete[] blob;
    }
}
BENCHMARK(MaterialBlobRoundTrip);

} // namespace
