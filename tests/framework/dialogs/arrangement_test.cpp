// The arrangement of a plain MDI frame's dialogs saved as a block and restored: into a fresh frame
// (the same pages, order, tabs, expansion, heights, floater place, title and open state, and the
// same picture on the screen), into a narrower frame, with dialogs the block does not name, and
// refused blocks that change nothing.
#include "framework/dialogs/arrangement_block.h"
#include "framework/dialogs/multi_dialog_container.h"
#include "framework/dialogs/selector_bar.h"
#include "platform/mfc/mdi.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/selector_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;

namespace {

constexpr int kDocked = 0x00060000;
constexpr int kTools = 0x00070000;
constexpr int kOther = 0x00080000;

class Arrangement : public apptest::ProgramFolder {
protected:
    Arrangement() {
        Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
        Place(WQ5_SKIN, "WQ5ConverterRes.dll");
        started_ = app_.InitInstance() != FALSE;
        EXPECT_TRUE(started_);
    }
    ~Arrangement() override {
        CloseFrame();
        if (started_) app_.ExitInstance();
    }
    // The main frame, width pixels wide at the screen's corner, with its multi-dialog container.
    void OpenFrame(int width) {
        CloseFrame();
        frame_ = new CMDIFrameWnd;
        ASSERT_TRUE(
            frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, 700)));
        app_.m_pMainWnd = frame_;
        multi_ = std::make_unique<CQFMultiDlgContainer>(2090);
        ASSERT_TRUE(multi_->Create(frame_, 2090, 0x56000000));
        multi_->SetDropTargetMode(2);
        multi_->Docked()->SetAccordion(false);
    }
    void CloseFrame() {
        multi_.reset();
        pt::PumpUntilIdle();
        app_.m_pMainWnd = nullptr;
        if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
        frame_ = nullptr;
    }
    CWnd* Dialog(const char* text, int height) {
        auto* page = new CWnd;
        page->CreateEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE, 0, 0, 220, height, frame_->m_hWnd, nullptr);
        return page;
    }
    bool Add(int id, const char* text, int height, int placement) {
        return multi_->AddDialog(id, Dialog(text, height), 0, &placement, 0);
    }
    // The screen with the main frame active, as the user sees the arrangement.
    pt::Image Screen() {
        ::SetActiveWindow(frame_->m_hWnd);
        pt::PumpUntilIdle();
        return pt::Snapshot(nullptr);
    }
    std::vector<uint8_t> Save() {
        uint8_t* block = nullptr;
        size_t size = 0;
        EXPECT_TRUE(multi_->SaveArrangement(&block, &size));
        std::vector<uint8_t> bytes(block, block + size);
        delete[] block;
        return bytes;
    }
    bool Restore(const std::vector<uint8_t>& block, bool dissolve = false) {
        const bool restored = multi_->RestoreArrangement(block.data(), block.size(), dissolve);
        pt::PumpUntilIdle();
        return restored;
    }
    // The ids of a container's pages, a tab group as its tabs' ids in braces.
    static std::string Ids(const CQFDialogContainer& container) {
        std::string text;
        for (const QFPageRecord& page : container.m_pages) {
            if (!text.empty()) text += ' ';
            if (page.tabs.empty()) {
                text += std::to_string(page.id & 0xFFFF);
                continue;
            }
            text += '{';
            for (const QFPageRecord& tab : page.tabs)
                text += std::to_string(tab.id & 0xFFFF) + (&tab == &page.tabs.back() ? "" : " ");
            text += '}';
        }
        return text;
    }
    // The docked container with two plain pages, the second collapsed, and a floater titled
    // "Tools" with a tab group of three dialogs.
    void BuildArrangement() {
        ASSERT_TRUE(Add(kDocked | 1, "Docked one", 80, 0));
        ASSERT_TRUE(Add(kDocked | 2, "Docked two", 60, 0));
        ASSERT_TRUE(multi_->ExpandDialog(kDocked | 2, false));
        ASSERT_TRUE(Add(kTools | 1, "Tool one", 120, 1));
        int floater = CQFMultiDlgContainer::kFloater;
        for (int tab : {2, 3})
            ASSERT_TRUE(
                multi_->AddDialogAsTab(kTools | 1, kTools | tab, Dialog("Tool tab", 120), 0, &floater, 0));
        ASSERT_EQ(multi_->Floaters().size(), 1u);
        CQFDlgContFloatFrame* tools = multi_->Floaters()[0];
        tools->SetTitle("Tools");
        tools->SetWindowPos(nullptr, 420, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        tools->UpdateLayout(false);
        pt::PumpUntilIdle();
    }
    // The same dialogs as a fresh start adds them: all docked.
    void AddAllDocked() {
        ASSERT_TRUE(Add(kDocked | 1, "Docked one", 80, 0));
        ASSERT_TRUE(Add(kDocked | 2, "Docked two", 60, 0));
        ASSERT_TRUE(Add(kTools | 1, "Tool one", 120, 0));
        ASSERT_TRUE(Add(kTools | 2, "Tool tab", 120, 0));
        ASSERT_TRUE(Add(kTools | 3, "Tool tab", 120, 0));
        pt::PumpUntilIdle();
    }

    seltest::FeatureApp app_;
    bool started_ = false;
    CMDIFrameWnd* frame_ = nullptr;
    std::unique_ptr<CQFMultiDlgContainer> multi_;
};

uint32_t Word(const std::vector<uint8_t>& block, size_t index) {
    uint32_t w = 0;
    for (int k = 3; k >= 0; --k)
        w = (w << 8) | block[4 * index + static_cast<size_t>(k)];
    return w;
}

TEST_F(Arrangement, RoundTripIntoAFreshFrame) {
    OpenFrame(1000);
    BuildArrangement();
    CRect toolsRect;
    multi_->Floaters()[0]->GetWindowRect(&toolsRect);
    const pt::Image before = Screen();
    pt::SaveImage(before, "arrangement_saved");
    const std::vector<uint8_t> block = Save();

    // The header, byte by byte: magic, version 5, no external layouts, the docked container, no
    // selector-bar groups and one floater, no radio frames.
    ASSERT_GE(block.size(), 28u);
    const uint8_t header[] = {0xD0, 0x0D, 0xEF, 0xFE, 5, 0, 0, 0, 0, 0, 0, 0,
                              2,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < sizeof header; ++i)
        EXPECT_EQ(block[i], header[i]) << "byte " << i;
    EXPECT_EQ(Word(block, 6) * 4 + 8, block.size()); // "Tools" and its zero, padded, after the text start
    EXPECT_EQ(block.size() % 4, 0u);

    OpenFrame(1000);
    AddAllDocked();
    ASSERT_TRUE(Restore(block));
    CQFDialogContainer* docked = multi_->Docked();
    EXPECT_EQ(Ids(*docked), "1 2");
    EXPECT_EQ(docked->m_pages[0].expanded, 1);
    EXPECT_EQ(docked->m_pages[1].expanded, 0);
    ASSERT_EQ(multi_->Floaters().size(), 1u);
    CQFDlgContFloatFrame* tools = multi_->Floaters()[0];
    EXPECT_EQ(Ids(tools->Container()), "{1 2 3}");
    EXPECT_EQ(tools->UserTitle(), "Tools");
    EXPECT_TRUE(tools->IsWindowVisible());
    CRect restored;
    tools->GetWindowRect(&restored);
    EXPECT_TRUE(restored == toolsRect);
    for (const QFPageRecord& tab : tools->Container().m_pages[0].tabs)
        EXPECT_EQ(tab.height, 120);

    // The same block again, and the same picture.
    EXPECT_EQ(Save(), block);
    const pt::Image after = Screen();
    pt::SaveImage(after, "arrangement_restored");
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    size_t differing = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
        differing += before.pixels[i] != after.pixels[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(Arrangement, TheDockedWidthStaysWithinHalfTheWindow) {
    struct Case {
        int saved;
        int window;
        int restored;
    };
    for (const Case c : {Case{900, 1000, 500}, Case{300, 1000, 300}}) {
        OpenFrame(1600);
        ASSERT_TRUE(Add(kDocked | 1, "Docked one", 80, 0));
        multi_->DockedBar().SetRememberedWidth(c.saved);
        const std::vector<uint8_t> block = Save();
        EXPECT_EQ(static_cast<int>(Word(block, 7 + 3)), c.saved); // the docked record's width word

        // A frame whose client area is c.window pixels wide.
        OpenFrame(c.window);
        CRect client;
        frame_->GetClientRect(&client);
        OpenFrame(2 * c.window - client.Width());
        frame_->GetClientRect(&client);
        ASSERT_EQ(client.Width(), c.window);
        ASSERT_TRUE(Add(kDocked | 1, "Docked one", 80, 0));
        ASSERT_TRUE(Restore(block));
        EXPECT_EQ(multi_->DockedBar().RememberedWidth(), c.restored);
    }
}

TEST_F(Arrangement, DialogsTheBlockDoesNotNameGoBackToTheirKindOfHost) {
    for (const bool dissolve : {false, true}) {
        SCOPED_TRACE(dissolve ? "dissolving" : "keeping");
        OpenFrame(1000);
        ASSERT_TRUE(Add(kDocked | 1, "Docked one", 80, 0));
        ASSERT_TRUE(Add(kTools | 1, "Tool one", 100, 1));
        const std::vector<uint8_t> block = Save();

        // Later: one more dialog in each kind of host.
        ASSERT_TRUE(Add(kDocked | 2, "Docked two", 60, 0));
        ASSERT_TRUE(Add(kOther | 1, "Other", 70, 1));
        ASSERT_TRUE(Add(kDocked | 3, "Selector", 50, 2));
        ASSERT_EQ(multi_->Floaters().size(), 2u);
        CQFDialogContainerSelectorBarBase* selector = multi_->SelectorBar();
        ASSERT_TRUE(selector && selector->ContainsDialog(kDocked | 3));

        ASSERT_TRUE(Restore(block, dissolve));
        EXPECT_EQ(Ids(*multi_->Docked()), "1 2");
        EXPECT_EQ(Ids(multi_->Floaters()[0]->Container()), "1");
        EXPECT_TRUE(multi_->Floaters()[0]->Container().HasDialog(kTools | 1));
        EXPECT_TRUE(selector->ContainsDialog(kDocked | 3));
        // The floater of the other group: the one the block does not name, or a new one in its
        // place when that was dissolved.
        ASSERT_EQ(multi_->Floaters().size(), 2u);
        EXPECT_TRUE(multi_->Floaters()[1]->Container().HasDialog(kOther | 1));
    }
}

TEST_F(Arrangement, AHandMadeVersionTwoBlockApplies) {
    OpenFrame(1000);
    ASSERT_TRUE(Add(kDocked | 1, "Docked one", 80, 0));
    ASSERT_TRUE(Add(kDocked | 2, "Docked two", 60, 0));
    ASSERT_TRUE(Add(kTools | 1, "Tool one", 100, 0));
    // Magic, version 2, no external layouts, two containers, no selector-bar records; the docked
    // container with the two docked dialogs the other way round, the first collapsed; a hidden
    // floater with the tool. References are id and height only.
    const uint32_t words[] = {0xFEEF0DD0, 2, 0, 2, 0,
                              // docked: header style, two bands shown, width 240
                              0, 0x80000002, 240, 0, 0, 0, 1, kDocked | 2, 60, 0x80000001, kDocked | 1, 80,
                              // floater: one band, not shown, its rectangle
                              0, 1, 300, 200, 600, 400, 0x80000001, kTools | 1, 100};
    std::vector<uint8_t> block;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k)
            block.push_back(static_cast<uint8_t>(w >> (8 * k)));
    ASSERT_TRUE(Restore(block));
    EXPECT_EQ(Ids(*multi_->Docked()), "2 1");
    EXPECT_EQ(multi_->Docked()->m_pages[0].expanded, 0);
    EXPECT_EQ(multi_->Docked()->m_pages[0].modeMask, 0xFFFFFFFFu);
    ASSERT_EQ(multi_->Floaters().size(), 1u);
    EXPECT_EQ(Ids(multi_->Floaters()[0]->Container()), "1");
    EXPECT_FALSE(multi_->Floaters()[0]->IsWindowVisible());
    EXPECT_FALSE(multi_->Floaters()[0]->IsShownFlag());
}

TEST_F(Arrangement, RefusedBlocksChangeNothing) {
    OpenFrame(1000);
    BuildArrangement();
    const std::vector<uint8_t> good = Save();
    auto with = [&](size_t index, uint32_t value) {
        std::vector<uint8_t> block = good;
        for (int k = 0; k < 4; ++k)
            block[4 * index + static_cast<size_t>(k)] = static_cast<uint8_t>(value >> (8 * k));
        return block;
    };
    // The docked container back to one page, so that any change would show.
    ASSERT_TRUE(multi_->ExpandDialog(kDocked | 2, true));
    const std::vector<uint8_t> now = Save();
    QFArrangement many;
    many.containers.resize(1 + 101);
    const std::vector<uint8_t> manyFloaters = WriteArrangementBlock(many);
    const struct {
        const char* what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"wrong magic", with(0, 0xFEEF0DD1)},
        {"version 1", with(1, 1)},
        {"containers past the size", with(3, 0x10000)},
        {"docked bands past the size", with(9, 0x80000000u | 5000)},
        {"cut", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"more floaters than the frame has commands for", manyFloaters},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Restore(c.block)) << c.what;
        EXPECT_EQ(Save(), now) << c.what;
        EXPECT_EQ(multi_->Floaters().size(), 1u) << c.what;
        EXPECT_TRUE(multi_->Floaters()[0]->IsWindowVisible()) << c.what;
    }
}

} // namespace
