// The material selector dialog: opening it with its pages and the hosted preview (at most 300 ms),
// and one edit of the material shown on the repainted 256 x 256 preview (at most 50 ms).
#include "converter/matselector/matselector.h"
#include "bench/framework_bench_app.h"
#include "converter/matselector/matsel_dialog.h"
#include "engine/render/engine_api.h"
#include "engine/scene/records/material_record.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "tests/converter/matselector/linked_viewer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Runs its steps once per process, outside the timed loops. The OpenGL back end is chosen before
// InitEngine, so the engine starts on it.
void Start() {
    static bool started = [] {
        framework_bench::App("matselector");
        CoInitialize(nullptr);
        platform::d3d9::gl::UseOpenGlBackend();
        InitEngine(nullptr);
        matseltest::UseLinkedViewer();
        return true;
    }();
    (void)started;
}

// Fields not set here stay zero from the braces. The caller owns the record and frees it with
// FreeMaterialRecord.
MaterialRecord* NewRecord() {
    auto* record = new MaterialRecord{};
    record->diffuse = {0, 0, 1, 1};
    record->ambient.a = 1;
    record->specular = {1, 1, 1, 1};
    record->emissive.a = 1;
    record->power = 14;
    for (TextureLayer& layer : record->layers)
        layer = IdentityTextureLayer(1);
    return record;
}

// The record is made before the dialog, which receives its pointer, and is freed only after the
// dialog is gone.
struct OpenDialog {
    MaterialRecord* record = NewRecord();
    std::unique_ptr<CMatSelectorMainDlg> dialog;
    OpenDialog() {
        dialog = std::make_unique<CMatSelectorMainDlg>(record, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                                       nullptr, nullptr, 0);
        dialog->Create(CMatSelectorMainDlg::kTemplateId);
        // Create returns without waiting for the dialog to close. UpdateWindow then paints what is
        // pending at once, so that painting counts as part of opening.
        dialog->ShowWindow(SW_SHOW);
        dialog->UpdateWindow();
    }
    ~OpenDialog() {
        dialog->DestroyWindow();
        dialog.reset();
        FreeMaterialRecord(&record);
    }
};

void BM_OpenDialogWithPreview(benchmark::State& state) {
    Start();
    for (auto _ : state) {
        // Built and destroyed inside the loop, so the time includes closing the dialog as well as
        // opening it.
        OpenDialog open;
        benchmark::DoNotOptimize(open.dialog->Viewer());
    }
}
BENCHMARK(BM_OpenDialogWithPreview)->Unit(benchmark::kMillisecond);

void BM_EditRepaintsPreview256(benchmark::State& state) {
    Start();
    OpenDialog open;
    // The pages take 300 pixels on the left; the preview gets 256 x 256.
    CRect window, client;
    open.dialog->GetWindowRect(&window);
    open.dialog->GetClientRect(&client);
    // Window size less client size is the frame. With a frame of 16 x 39 the window becomes 572 x
    // 335, leaving a client area of 556 x 296. SWP_NOMOVE makes the two zeros for the position
    // irrelevant.
    open.dialog->SetWindowPos(nullptr, 0, 0, 300 + 256 + window.Width() - client.Width(),
                              256 + 40 + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    CRect preview;
    // Measured after the resize and reported below, so the results show the size the preview
    // really had.
    open.dialog->ViewerHost()->GetClientRect(&preview);
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Red runs through 1/255, 2/255 up to 1 and then back to 0, so each edit differs from the
        // one before. The record is changed in place, and the call below takes the change to the
        // preview.
        open.dialog->PageData().record->diffuse = {static_cast<float>(step % 256) / 255.0f, 0.5f, 0.25f, 1};
        open.dialog->ApplyMaterialToPreview();
    }
    state.counters["preview_width"] = preview.Width();
    state.counters["preview_height"] = preview.Height();
}
BENCHMARK(BM_EditRepaintsPreview256)->Unit(benchmark::kMillisecond);

} // namespace
