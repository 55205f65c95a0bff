// A wheel notch over the viewer control at 1024 x 768 showing the sample house: the notch handled
// and its frame painted (WheelNotchToFrame) against one frame of the same view painted without
// input (RendererFrame), both through the OpenGL back end. The notch must show within one frame
// of the renderer: WheelNotchToFrame should not exceed RendererFrame by more than a small part of
// it. A notch in alternates with a wheel step of -129 out (1 + 129 x 0.07 / 120 undoes 0.93 to
// 2e-5), so the view stays where it was.
#include "bench/house_file.h"
#include "platform/axhost/axhost.h"
#include "platform/com/utf16.h"
#include "platform/d3d9/gl/opengl.h"
#include "player/control/control.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The control in a host window of its own with the house loaded and framed.
class HouseViewer {
public:
    HouseViewer() {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
            error_ = "no OpenGL here: " + reason;
            return;
        }
        platform::d3d9::gl::UseOpenGlBackend();
        const std::string file = bench::HouseObjectFile();
        if (file.empty()) {
            error_ = "the converter did not make the house";
            return;
        }
        CoInitialize(nullptr);
        host_ = platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, kWidth, kHeight}, {});
        IUnknown* unknown = nullptr;
        platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IUnknown,
                                                            reinterpret_cast<void**>(&unknown));
        if (host_ && unknown) {
            host_->AttachControl(unknown, nullptr, true);
            unknown->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(&player_));
        }
        if (unknown) unknown->Release();
        if (!player_) {
            error_ = "no control";
            return;
        }
        window_ = host_->ControlWindow();
        UpdateWindow(window_); // the first paint starts the engine and sizes the view
        const std::u16string name = platform::com::Utf8ToUtf16(file);
        BSTR path = SysAllocString(reinterpret_cast<const OLECHAR*>(name.c_str()));
        VARIANT_BOOL loaded = VARIANT_FALSE;
        const HRESULT load = player_->LoadObject(path, &loaded);
        SysFreeString(path);
        if (FAILED(load) || !loaded) {
            error_ = "the house does not load";
            return;
        }
        player_->ShowAll();
        Paint();
    }
    ~HouseViewer() {
        if (player_) player_->Release();
        if (host_) {
            host_->ReleaseControl();
            DestroyWindow(host_->Window());
        }
        if (host_ || player_) CoUninitialize();
    }
    const std::string& Error() const { return error_; }
    void Paint() const {
        InvalidateRect(window_, nullptr, FALSE);
        UpdateWindow(window_);
    }
    void Notch(int delta) const {
        POINT centre{kWidth / 2, kHeight / 2};
        ClientToScreen(window_, &centre);
        SendMessageA(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                     MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
        UpdateWindow(window_);
    }
    float EyeDistance() const {
        const player::ViewDescription& view = static_cast<player::CPreviewCtrl*>(player_)->View();
        const D3DXVECTOR3 d = view.camera - view.target;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }

private:
    platform::axhost::HostWindow* host_ = nullptr;
    IWQ5Player2* player_ = nullptr;
    HWND window_ = nullptr;
    std::string error_;
};

HouseViewer& Viewer() {
    static HouseViewer viewer;
    return viewer;
}

void RendererFrame(benchmark::State& state) {
    if (!Viewer().Error().empty()) {
        state.SkipWithError(Viewer().Error().c_str());
        return;
    }
    for (auto _ : state)
        Viewer().Paint();
}
BENCHMARK(RendererFrame)->Unit(benchmark::kMillisecond);

void WheelNotchToFrame(benchmark::State& state) {
    if (!Viewer().Error().empty()) {
        state.SkipWithError(Viewer().Error().c_str());
        return;
    }
    const float before = Viewer().EyeDistance();
    Viewer().Notch(120);
    if (!(std::fabs(Viewer().EyeDistance() / before - 0.93f) < 1e-3f)) {
        state.SkipWithError("a notch does not zoom");
        return;
    }
    Viewer().Notch(-129);
    bool in = true;
    for (auto _ : state) {
        Viewer().Notch(in ? 120 : -129);
        in = !in;
    }
}
BENCHMARK(WheelNotchToFrame)->Unit(benchmark::kMillisecond);

} // namespace
