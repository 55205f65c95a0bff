// RenderViewToBitmap with a tile renderer that hands out a ready tile at once, so that what is
// measured is the picture's own work: assembling tiles into bands, the supersampling reduction
// and writing BMP or JPEG rows; and the JPEG coder alone. Counters: supersampled megapixels per
// second through the whole export, final megapixels per second, and the peak resident memory the
// export added (VmHWM, reset before each run).
#include "player/engine/player_engine.h"
#include "bench/resident_memory.h"
#include "player/engine/picture_writers.h"

#include "engine/render/render_scene.h"
#include "engine/scene/view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Feeds RenderViewToBitmap from one prefilled block of pixels in place of real rendering, and
// separately times a picture writer without the export around it. Export registers a ReadyTiles,
// points a PictureTarget at a temporary file and repeats the export; the BMP and JPEG benchmarks
// differ in the target kind they pass and in their registered sizes. BM_JpegCoder skips the
// renderer and drives a writer through Open, WriteRows and Finish. Both loops read VmRSS, reset
// the peak and read VmHWM after the work, so buffers filled before the loop belong to the
// baseline.
class ReadyTiles final : public PictureTileRenderer {
public:
    explicit ReadyTiles(UINT side) : side_(side), tile_(size_t{side} * side * 4) {
        // Keeps the low byte of the sum, so the pixels vary without a random source: byte 1 is 7,
        // and byte 1024 is 1, as 7168 is a multiple of 256 and the shift adds 1.
        for (size_t i = 0; i < tile_.size(); ++i)
            tile_[i] = static_cast<BYTE>(i * 7 + (i >> 10));
    }
    bool HasDevice() override { return true; }
    // RenderTile relies on this limit: tile_ holds side_ x side_ pixels, so a larger request would
    // be read past its end.
    HRESULT GetMaxBackBufferSize(UINT* width, UINT* height) override {
        *width = *height = side_;
        return S_OK;
    }
    HRESULT RenderTile(RenderRequest*, const ViewDesc&, UINT width, UINT height, UINT, Object_* const*, UINT,
                       Light_* const*, void* context, CaptureCallback capture) override {
        CaptureInfo info{};
        info.partCount = 1;
        info.backBufferRect = info.partRect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        info.format = D3DFMT_X8R8G8B8;
        // The stride is that of the whole block, 2048 * 4 = 8192 bytes here, even when a narrower
        // tile is asked for.
        info.pitch = static_cast<INT>(side_ * 4);
        info.bits = tile_.data();
        // Called before returning because info lives on this stack frame; the pixels belong to the
        // ReadyTiles object.
        capture(context, &info);
        return S_OK;
    }

private:
    UINT side_;
    std::vector<BYTE> tile_;
};

void Export(benchmark::State& state, int32_t kind) {
    const auto width = static_cast<uint16_t>(state.range(0));
    const auto height = static_cast<uint16_t>(state.range(1));
    const auto factor = static_cast<uint32_t>(state.range(2));
    ReadyTiles tiles(2048);
    SetPictureTileRenderer(&tiles);
    ViewDesc desc{};
    desc.eye = D3DXVECTOR3(0, 0, 5);
    desc.up = D3DXVECTOR3(0, 1, 0);
    desc.extents = ViewExtents{-1, 1, 0.75f, -0.75f};
    desc.nearPlane = 1;
    desc.farPlane = 10;
    View_ view(desc);
    RenderRequest request{};
    request.view = &view;
    // A named string, since target.fileName only points into it and must stay valid through the
    // loop.
    const std::string file = (std::filesystem::temp_directory_path() /
                              (kind == kPictureTargetBmp ? "bench_picture.bmp" : "bench_picture.jpg"))
                                 .string();
    PictureTarget target{};
    target.width = width;
    target.height = height;
    target.supersampling = factor;
    target.fileName = file.c_str();
    target.kind = kind;
    target.jpegQuality = 0.8f;
    double peak = 0;
    for (auto _ : state) {
        // Taken anew for each iteration, so memory still held from an earlier export is not
        // counted as added.
        const double before = wq5bench::ProcStatusMiB("VmRSS:");
        wq5bench::ResetPeakResident();
        if (RenderViewToBitmap(&request, 0, nullptr, 0, nullptr, &target) != S_OK)
            state.SkipWithError("export failed");
        peak = std::max(peak, wq5bench::ProcStatusMiB("VmHWM:") - before);
    }
    // Must come before tiles goes out of scope, or the registered pointer would dangle.
    SetPictureTileRenderer(nullptr);
    std::remove(file.c_str());
    // Converting width first makes the whole product a double; 8000 x 6000 at factor 4 gives 768
    // million pixels.
    const double supersampled = double(width) * height * factor * factor;
    state.counters["super_MPix_per_s"] =
        benchmark::Counter(supersampled / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["final_MPix_per_s"] =
        benchmark::Counter(double(width) * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_added_MiB"] = peak;
}

void BM_ExportBmp(benchmark::State& state) {
    Export(state, kPictureTargetBmp);
}
void BM_ExportJpeg(benchmark::State& state) {
    Export(state, kPictureTargetJpeg);
}

// The JPEG coder alone on ready rows: final megapixels per second and the peak resident memory
// the coder added (its progressive coefficients page through a temporary file).
void BM_JpegCoder(benchmark::State& state) {
    const UINT width = 8000, height = 6000, band = 480;
    std::vector<BYTE> rows(size_t{width} * band * 4);
    // A smooth grey ramp, the same value in all four bytes of a pixel: column 320 of row 5 gives
    // 10 + 5 = 15.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<BYTE>((i / 4 % width) / 32 + (i / 4 / width));
    const std::string file = (std::filesystem::temp_directory_path() / "bench_coder.jpg").string();
    PictureTarget target{};
    target.width = width;
    target.height = height;
    target.fileName = file.c_str();
    target.kind = kPictureTargetJpeg;
    target.jpegQuality = 0.8f;
    double peak = 0;
    for (auto _ : state) {
        const double before = wq5bench::ProcStatusMiB("VmRSS:");
        wq5bench::ResetPeakResident();
        auto writer = MakePictureWriter(target);
        if (!writer->Open()) state.SkipWithError("open failed");
        for (UINT y = 0; y < height; y += band)
            writer->WriteRows(rows.data(), band);
        writer->Finish();
        // Read while the writer still exists, after Finish, so the peak covers the whole coding
        // run.
        peak = std::max(peak, wq5bench::ProcStatusMiB("VmHWM:") - before);
    }
    std::remove(file.c_str());
    state.counters["final_MPix_per_s"] =
        benchmark::Counter(double(width) * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_added_MiB"] = peak;
}

} // namespace

// The second case uses the largest width a uint16_t holds, with few rows, to exercise very wide
// bands: 65535 * 8 = 524280 supersampled pixels across.
BENCHMARK(BM_ExportBmp)
    ->Args({8000, 6000, 4})
    ->Args({65535, 100, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ExportJpeg)->Args({8000, 6000, 4})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JpegCoder)->Unit(benchmark::kMillisecond)->Iterations(1);
