// The converter's view over a document of the house sample, in a top-level window of its own,
// drawn through the OpenGL back end.
#pragma once

#include "converter/app/conv_view.h"

#include "converter/app/conv_doc.h"
#include "engine/render/all_globals.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace convtest {

namespace fs = std::filesystem;
namespace drv = platform::testing;

inline constexpr COLORREF kGrey = 0xA4A4A4;        // the view's own background
inline constexpr COLORREF kControlGrey = 0xC0C0C0; // the control's

class ConvViewTest : public dlgtest::RunningApp {
protected:
    void SetUp() override {
        platform::d3d9::gl::UseOpenGlBackend();
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); // the application may have begun it
        fs::create_directories(dir_.path() / "models");
        for (const char* file : {"house.dae", "brick.png", "roof.png"})
            fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / file, dir_.path() / "models" / file);
        platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
        document = new Cwq5ConvDoc;
        document->m_bAutoDelete = FALSE;
        InvalidateLoaderKind(kLoaderKindModel);
        ASSERT_TRUE(document->OnOpenDocument((dir_.path() / "models" / "house.dae").string().c_str()));
        ASSERT_TRUE(frame.CreateEx(0, "STATIC", "Converter", WS_POPUP | WS_VISIBLE, 0, 0, 480, 360, nullptr,
                                   nullptr));
    }
    void TearDown() override {
        if (view && ::IsWindow(view->m_hWnd)) view->DestroyWindow();
        drv::PumpUntilIdle();
        if (frame.m_hWnd) frame.DestroyWindow();
        delete document;
        CoUninitialize();
        wq5test::StopEngine();
    }
    // The document shows another model, copied with its neighbours into the models folder.
    void Reopen(const fs::path& model, const std::vector<std::string>& beside) {
        for (const std::string& file : beside)
            fs::copy_file(model.parent_path() / file, dir_.path() / "models" / file);
        const fs::path copy = dir_.path() / "models" / model.filename();
        fs::copy_file(model, copy);
        InvalidateLoaderKind(kLoaderKindModel);
        ASSERT_TRUE(document->OnOpenDocument(copy.string().c_str()));
    }
    void MakeView() {
        view = new Cwq5ConvChildView;
        CCreateContext context;
        context.m_pCurrentDoc = document;
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 480, 360}, &frame,
                                 AFX_IDW_PANE_FIRST, &context));
        view->OnInitialUpdate();
        drv::PumpUntilIdle();
    }
    // The share of pixels of the view that are not the background grey.
    double Covered(const drv::Image& image) const {
        long covered = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                covered += image.ColorAt(x, y) != kGrey && image.ColorAt(x, y) != kControlGrey ? 1 : 0;
        return static_cast<double>(covered) / (static_cast<double>(image.width) * image.height);
    }

    Cwq5ConvDoc* document = nullptr;
    CWnd frame;
    Cwq5ConvChildView* view = nullptr;
};

} // namespace convtest
