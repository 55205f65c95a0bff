// The framework demo over the textures of Debian's assimp test models (when installed): the main
// frame with its ten toolbars, the docked container with the hierarchy viewer, a floater, the
// selector bar and two plans in split child frames, all written as PNG.
#include "tests/framework/demo/demo.h"

#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/dialogs/selector_bar.h"
#include "framework/toolbars/toolbar_manager.h"
#include "framework/views/hlist_view.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace pt = platform::testing;
constexpr char kTextures[] = "/usr/share/assimp/models/3DS";

class DemoTest : public ::testing::Test {
protected:
    framedemo::Options Options(bool withTextures) {
        framedemo::Options options;
        options.bundles = WQ5_FRAMEWORK_FOLDER;
        options.dataFolder = (dir_.path() / "data").string();
        if (withTextures) options.textureFolder = kTextures;
        return options;
    }
    wq5test::TempDir dir_;
    framedemo::Demo demo_;
};

TEST_F(DemoTest, TheMainFrameShowsItsBarsContainersViewerAndPlans) {
    if (!std::filesystem::exists(kTextures)) GTEST_SKIP() << "assimp-testmodels is not installed";
    ASSERT_TRUE(demo_.Start(Options(true))) << demo_.Error();
    ASSERT_TRUE(demo_.PaintOnce());
    CQFMainFrame* frame = demo_.Frame();
    ASSERT_EQ(demo_.Frame()->toolbars.size(), 10u);
    int shown = 0;
    for (CQFToolbar* bar : demo_.Frame()->toolbars)
        shown += bar->IsWindowVisible() ? 1 : 0;
    EXPECT_EQ(shown, 10);
    // The docked container holds the settings and the viewer's two panes; the floater its page.
    EXPECT_TRUE(frame->DialogBar().DockedBar().IsWindowVisible());
    EXPECT_GE(frame->DialogBar().IndexOfId(MAKELONG(2, 0x0050)), 0);
    ASSERT_TRUE(demo_.Floater());
    EXPECT_TRUE(demo_.Floater()->IsWindowVisible());
    ASSERT_TRUE(frame->DialogBar().SelectorBar());
    EXPECT_EQ(frame->DialogBar().SelectorBar()->GetGroupCount(), 2);
    // The viewer lists the textures.
    ASSERT_TRUE(demo_.Viewer());
    EXPECT_GT(demo_.TextureCount(), 0);
    EXPECT_EQ(demo_.Viewer()->GetListView()->GetListCtrl().GetItemCount(), demo_.TextureCount());
    // Two plans, each split into two views.
    ASSERT_EQ(demo_.Documents().size(), 2u);
    for (CQFChildFrame* plan : demo_.Documents()) {
        ASSERT_TRUE(plan->MainSplitter().m_hWnd);
        EXPECT_EQ(plan->MainSplitter().GetColumnCount(), 2);
        EXPECT_TRUE(plan->MainSplitter().GetPane(0, 0) && plan->MainSplitter().GetPane(0, 1));
        CString caption;
        plan->GetWindowText(caption);
        EXPECT_NE(std::string(caption).find(" {Plan view}"), std::string::npos) << caption;
    }
    // The main frame's client area is not left blank where the bars are.
    const pt::Image shot = pt::Snapshot(frame->m_hWnd);
    ASSERT_GT(shot.width, 0);
    const char* shots = std::getenv("WQ5_SNAPSHOT_DIR");
    const bool asked = shots && *shots;
    EXPECT_EQ(demo_.Shoot().size(), asked ? 3u : 0u); // the screen, the main frame, the floater
    // The frame's menu is the toolbar manager's; the floater and page commands toggle them.
    auto* manager = dynamic_cast<CQFToolBarManager*>(GetToolBarManager());
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->IsMenuRegistered(7100, frame->m_hMenuDefault));
    frame->SendMessage(WM_COMMAND, CQFMainFrame::kFloaterFirst, 0);
    EXPECT_FALSE(demo_.Floater()->IsWindowVisible());
    frame->SendMessage(WM_COMMAND, CQFMainFrame::kFloaterFirst, 0);
    EXPECT_TRUE(demo_.Floater()->IsWindowVisible());
    const bool pageShown = frame->DialogBar().IsPageShown(0);
    frame->SendMessage(WM_COMMAND, CQFMainFrame::kPageFirst, 0);
    EXPECT_NE(frame->DialogBar().IsPageShown(0), pageShown);
    frame->SendMessage(WM_COMMAND, CQFMainFrame::kPageFirst, 0);
    EXPECT_EQ(frame->DialogBar().IsPageShown(0), pageShown);
    // Closing stores the window's place.
    ::SendMessageA(frame->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(AfxGetApp()->GetProfileString("lastWindowPos", "Main", "").IsEmpty());
}

TEST_F(DemoTest, StartsWithoutADatabase) {
    framedemo::Options options = Options(false);
    options.documents = false;
    options.splash = false;
    ASSERT_TRUE(demo_.Start(options)) << demo_.Error();
    EXPECT_TRUE(demo_.PaintOnce());
    EXPECT_EQ(demo_.Viewer(), nullptr);
    EXPECT_EQ(demo_.Frame()->toolbars.size(), 10u);
}

} // namespace
