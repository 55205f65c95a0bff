// The converter's view with the viewer control of the wq5Player.ocx beside the program: the
// control runs on the converter's engine and shows the document; without the file the view shows
// its text instead and stays usable.
#include "tests/converter/app/conv_view_fixture.h"

#include "converter/app/material_drag.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "framework/messages/registered_messages.h"
#include "platform/mfc/print_preview.h"
#include "platform/win32/modules.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using convtest::ConvViewTest;
namespace drv = platform::testing;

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
    EXPECT_TRUE(
        view->FilterMessage(RegisterWindowMessageA(framework::messages::kDragMaterialDrop), 1, 0, &result));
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
    const convapp::OfferedMaterial offer(&material);
    result = 7;
    EXPECT_TRUE(view->FilterMessage(drag, reinterpret_cast<WPARAM>(&material), MAKELPARAM(1, 1), &result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(view->FilterMessage(WM_MOUSEMOVE, 0, 0, &result));
}

TEST_F(ConvViewTest, ADocumentOfAnAssimpColladaModelShowsIt) {
    Reopen("/usr/share/assimp/models/Collada/duck_triangulate.dae", {"duckCM.tga"});
    MakeView();
    ASSERT_NE(view->GetPrivate(), nullptr);
    drv::SaveSnapshot(frame.m_hWnd, "converter_view_duck");
    EXPECT_GT(Covered(drv::Snapshot(frame.m_hWnd)), 0.05);
}

TEST_F(ConvViewTest, ThePrintPreviewCommandShowsThePagesInTheFrameUntilClosed) {
    auto* host = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(host->Create(nullptr, "Converter", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 360)));
    const HWND hostWindow = host->m_hWnd;
    view = new Cwq5ConvChildView;
    CCreateContext context;
    context.m_pCurrentDoc = document;
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 480, 360}, host,
                             AFX_IDW_PANE_FIRST, &context));
    view->OnInitialUpdate();
    host->RecalcLayout();
    drv::PumpUntilIdle();

    view->SendMessage(WM_COMMAND, 57609);
    auto* preview = dynamic_cast<CPreviewView*>(
        CWnd::FromHandlePermanent(::GetDlgItem(hostWindow, static_cast<int>(AFX_IDW_PANE_FIRST))));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPrintView(), view);
    EXPECT_TRUE(preview->GetPrintInfo()->m_bPreview);
    EXPECT_FALSE(view->IsWindowVisible());
    drv::PumpUntilIdle();
    drv::SaveSnapshot(hostWindow, "converter_print_preview");
    const drv::Image shot = drv::Snapshot(preview->m_hWnd);
    // The page shows the view's picture across its middle; above and below it the paper.
    const CRect page = preview->GetPageRect(0);
    EXPECT_NE(shot.ColorAt(page.CenterPoint().x, page.CenterPoint().y), RGB(255, 255, 255));
    EXPECT_EQ(shot.ColorAt(page.CenterPoint().x, page.top + 4), RGB(255, 255, 255));
    EXPECT_EQ(shot.ColorAt(2, 2), ::GetSysColor(COLOR_APPWORKSPACE));

    // Escape gives the frame its view back.
    ::SendMessageA(preview->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    drv::PumpUntilIdle();
    EXPECT_EQ(::GetDlgItem(hostWindow, static_cast<int>(AFX_IDW_PANE_FIRST)), view->m_hWnd);
    EXPECT_TRUE(view->IsWindowVisible());
    ::DestroyWindow(hostWindow); // and the view with it
    view = nullptr;
}

TEST_F(ConvViewTest, AMaterialIsDroppedOnlyWhenADragOfTheViewsOwnThreadOffersIt) {
    MakeView();
    ASSERT_NE(view->GetPrivate(), nullptr);
    drv::Snapshot(frame.m_hWnd); // a frame, so that picks have a view
    COleControlSite* site = COleControlSite::FromWindow(view->GetPlayerWindow()->m_hWnd);
    ASSERT_NE(site, nullptr);
    HWND control = nullptr;
    ASSERT_EQ(site->m_pInPlaceObject->GetWindow(&control), S_OK);
    const UINT drop = RegisterWindowMessageA(framework::messages::kDragMaterialDrop);
    qornvis::qvhMaterialWrapper blue(0.1f, 0.2f, 0.9f);
    const LPARAM centre = MAKELPARAM(240, 180);
    Object_* written = document->GetJob()->GetWrittenList().Objects()[0].Get();
    auto materials = [written] {
        std::vector<Material_*> slots;
        for (DWORD slot = 0; slot < 2; ++slot) {
            Material_* material = nullptr;
            GetObjectMaterial(written, slot, &material, nullptr);
            slots.push_back(material);
            QVReleaseMaterial(&material);
        }
        return slots;
    };
    const std::vector<Material_*> before = materials();

    // Another thread of this process may not hand over a pointer, even one it offers.
    LRESULT foreign = -1;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        const convapp::OfferedMaterial offer(&blue);
        foreign = ::SendMessageA(control, drop, reinterpret_cast<WPARAM>(&blue), centre);
        sent = true;
    });
    // The send waits in this thread's queue until it is pumped.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!sent && std::chrono::steady_clock::now() < give_up) {
        drv::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(sent.load()) << "the send was never answered";
    sender.join();
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(materials(), before);

    // An address nobody offers, sent or posted (as any thread or program can post one), is not
    // read: a posted message names nothing that is still being dragged.
    EXPECT_EQ(::SendMessageA(control, drop, reinterpret_cast<WPARAM>(&blue), centre), 0);
    {
        const convapp::OfferedMaterial offer(&blue);
        ASSERT_TRUE(::PostMessageA(control, drop, reinterpret_cast<WPARAM>(&blue), centre));
    }
    drv::PumpUntilIdle();
    EXPECT_EQ(materials(), before);
    {
        // Offering one material does not vouch for another address.
        qornvis::qvhMaterialWrapper red(0.9f, 0.1f, 0.1f);
        const convapp::OfferedMaterial offer(&red);
        EXPECT_EQ(::SendMessageA(control, drop, reinterpret_cast<WPARAM>(&blue), centre), 0);
    }
    EXPECT_EQ(materials(), before);

    const convapp::OfferedMaterial offer(&blue);
    EXPECT_EQ(::SendMessageA(control, drop, reinterpret_cast<WPARAM>(&blue), centre), 1);
    const std::vector<Material_*> after = materials();
    EXPECT_TRUE(after[0] != before[0] || after[1] != before[1]);
    drv::SaveSnapshot(frame.m_hWnd, "converter_view_dropped_material");
}

} // namespace
