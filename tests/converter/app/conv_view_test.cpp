// The converter's view with the viewer control of the wq5Player.ocx beside the program: the
// control runs on the converter's engine and shows the document; without the file the view shows
// its text instead and stays usable.
#include "converter/app/conv_view.h"

#include "converter/app/conv_doc.h"
#include "engine/render/all_globals.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "framework/messages/registered_messages.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/win32/modules.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace drv = platform::testing;

constexpr COLORREF kGrey = 0xA4A4A4;        // the view's own background
constexpr COLORREF kControlGrey = 0xC0C0C0; // the control's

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

TEST_F(ConvViewTest, TheControlBesideTheProgramRunsOnTheConvertersEngineAndShowsTheModel) {
    AllGlobals_* engine = CurrentEngine();
    const int32_t foreignBefore = engine->foreignUserCount;
    MakeView();
    ASSERT_NE(view->GetPlayer(), nullptr);
    ASSERT_NE(view->GetPrivate(), nullptr);
    EXPECT_EQ(view->GetFallbackWindow(), nullptr);
    EXPECT_GT(engine->foreignUserCount, foreignBefore); // the control started on this instance
    LONG menus = 0;
    EXPECT_EQ(view->GetPlayer()->get_EnabledMenus(&menus), S_OK);
    EXPECT_EQ(menus & 0x70000, 0);
    VARIANT_BOOL loadMenu = VARIANT_TRUE;
    view->GetPlayer()->get_LoadObjectMenuEnabled(&loadMenu);
    EXPECT_EQ(loadMenu, VARIANT_FALSE);

    const std::string png = drv::SaveSnapshot(frame.m_hWnd, "converter_view_house");
    EXPECT_FALSE(png.empty());
    EXPECT_GT(Covered(drv::Snapshot(frame.m_hWnd)), 0.02);

    // The material selector gets the same creator; the view state it asks for comes from the control.
    CQMSViewState state;
    view->GetCurrentViewState(&state);
    EXPECT_FLOAT_EQ(state.zoom, 1.0f);
    EXPECT_FALSE(view->GetStoredViewState(&state));
    view->StoreViewState(&state);
    EXPECT_TRUE(view->GetStoredViewState(&state));

    view->DestroyWindow();
    view = nullptr;
    EXPECT_EQ(engine->foreignUserCount, foreignBefore); // given back at teardown
}

TEST_F(ConvViewTest, WithoutTheControlFileTheViewShowsItsTextAndStaysUsable) {
    platform::win32::SetModuleAbsent(ViewerControlPath());
    MakeView();
    EXPECT_EQ(view->GetPlayer(), nullptr);
    EXPECT_EQ(view->GetPrivate(), nullptr);
    ASSERT_NE(view->GetFallbackWindow(), nullptr);
    CString text;
    view->GetFallbackWindow()->GetWindowText(text);
    CString expected;
    platform::mfc::LoadResourceString(728, expected);
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(std::string(text.GetString()), std::string(expected.GetString()));
    // The commands that need the control do nothing.
    view->ShowDocumentObjects();
    ::MoveWindow(view->m_hWnd, 0, 0, 300, 200, TRUE);
    LRESULT result = 5;
    EXPECT_TRUE(view->FilterMessage(RegisterWindowMessageA(framework::messages::kDragMaterialDrop), 1, 0, &result));
    EXPECT_EQ(result, 0);
    drv::SaveSnapshot(frame.m_hWnd, "converter_view_without_control");
}

TEST_F(ConvViewTest, MaterialDragsAnswerOnlyWhatTheyMayAndNothingOverEmptySpace) {
    MakeView();
    ASSERT_NE(view->GetPrivate(), nullptr);
    LRESULT result = 7;
    const UINT targetOk = RegisterWindowMessageA(framework::messages::kDragMaterialTargetOk);
    EXPECT_TRUE(view->FilterMessage(targetOk, 3, 0, &result));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(view->FilterMessage(targetOk, 0, 0, &result));
    EXPECT_EQ(result, 0);
    const UINT getTarget = RegisterWindowMessageA(framework::messages::kDragMaterialGetTargetInterface);
    EXPECT_FALSE(view->FilterMessage(getTarget, 0, 0, &result));
    // The corner of the view shows no object: no drop target there.
    const UINT drag = RegisterWindowMessageA(framework::messages::kDragMaterialDrag);
    qornvis::qvhMaterialWrapper material;
    result = 7;
    EXPECT_TRUE(view->FilterMessage(drag, reinterpret_cast<WPARAM>(&material), MAKELPARAM(1, 1), &result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(view->FilterMessage(WM_MOUSEMOVE, 0, 0, &result));
}

} // namespace
