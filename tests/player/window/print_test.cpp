// Drawing the control into other contexts: a printed page with the house, the notice of a device
// that cannot take the picture, and a paint before the control has its window.
#include "platform/gdi/print.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"

#include <gtest/gtest.h>

namespace {

using playertest::TestHost;
using ControlPrintTest = playertest::HostTest;

// Prints one page through the control's view object and reads the page back.
// With intoTarget the container draws into its target context itself (the target context is the
// drawing context).
platform::testing::Image PrintPage(IUnknown* control, const std::filesystem::path& output, const RECT& bounds,
                                   bool intoTarget = false) {
    platform::testing::Image page;
    IViewObject* view = nullptr;
    EXPECT_EQ(control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)), S_OK);
    if (!view) return page;
    HDC printer = CreateDCW(u"WINSPOOL", u"Page printer", nullptr, nullptr);
    const std::u16string name = output.u16string();
    DOCINFOW doc{sizeof doc, u"house", name.c_str(), nullptr, 0};
    EXPECT_GT(StartDocW(printer, &doc), 0);
    StartPage(printer);
    const RECTL rect{bounds.left, bounds.top, bounds.right, bounds.bottom};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, intoTarget ? printer : nullptr, printer,
                         &rect, nullptr, nullptr, 0),
              S_OK);
    EndPage(printer);
    EndDoc(printer);
    DeleteDC(printer);
    view->Release();
    EXPECT_TRUE(platform::testing::ReadPng(output.string() + ".1.png", &page));
    return page;
}

int CountNotWhite(const platform::testing::Image& image, const RECT& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += image.ColorAt(x, y) != 0xFFFFFFu;
    return count;
}

TEST_F(ControlPrintTest, APrintedPageShowsTheHouseInTheBoundsAndOnlyThere) {
    TestHost host(160, 120);
    ShowHouse(host);
    const RECT bounds{100, 200, 740, 680}; // four tiles across, four down
    const platform::testing::Image page = PrintPage(host.Player(), dir_.path() / "house", bounds);
    platform::testing::SaveImage(page, "player_printed_page");
    ASSERT_FALSE(page.pixels.empty());
    // The picture fills the bounds: the back colour at its corners, the house in its middle.
    EXPECT_EQ(page.ColorAt(105, 205), 0xC0C0C0u);
    EXPECT_EQ(page.ColorAt(735, 675), 0xC0C0C0u);
    const uint32_t middle = page.ColorAt(420, 440);
    EXPECT_NE(middle, 0xC0C0C0u);
    EXPECT_NE(middle, 0xFFFFFFu);
    // Outside the bounds the page stays white.
    EXPECT_EQ(CountNotWhite(page, RECT{0, 0, 100, 200}), 0);
    EXPECT_EQ(CountNotWhite(page, RECT{741, 681, 900, 900}), 0);
    EXPECT_FALSE(host.Control()->Printing());
    EXPECT_EQ(host.Control()->CurrentStatus(), nullptr);
}

// The picture has half the bounds' pixels each way when the control prints, a quarter when a
// container draws into its target context, and is stretched over the whole bounds either way.
TEST_F(ControlPrintTest, ThePictureIsRenderedAtAFractionOfTheBoundsAndStretchedOverThem) {
    TestHost host(160, 120);
    ShowHouse(host);
    const RECT bounds{100, 200, 740, 680};
    struct Case {
        bool intoTarget;
        SIZE picture;
    } const cases[] = {{false, {320, 240}}, {true, {160, 120}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intoTarget);
        const platform::testing::Image page =
            PrintPage(host.Player(), dir_.path() / (c.intoTarget ? "target" : "own"), bounds, c.intoTarget);
        ASSERT_FALSE(page.pixels.empty());
        const SIZE picture = host.Control()->PrintedPictureSize();
        EXPECT_EQ(picture.cx, c.picture.cx);
        EXPECT_EQ(picture.cy, c.picture.cy);
        if (c.intoTarget) platform::testing::SaveImage(page, "player_printed_page_container");
        EXPECT_EQ(page.ColorAt(105, 205), 0xC0C0C0u);
        EXPECT_EQ(page.ColorAt(735, 675), 0xC0C0C0u);
        EXPECT_NE(page.ColorAt(420, 440), 0xC0C0C0u);
        EXPECT_EQ(CountNotWhite(page, RECT{741, 681, 900, 900}), 0);
    }
}

TEST_F(ControlPrintTest, ADeviceWithoutStretchingGetsTheNoticeInstead) {
    TestHost host(160, 120);
    ShowHouse(host);
    HDC probe = CreateDCW(u"WINSPOOL", u"Page printer", nullptr, nullptr);
    const int caps = GetDeviceCaps(probe, RASTERCAPS);
    DeleteDC(probe);
    platform::testing::SetPrinterRasterCaps(caps & ~RC_STRETCHBLT);
    const RECT bounds{50, 50, 450, 350};
    const platform::testing::Image page = PrintPage(host.Player(), dir_.path() / "notice", bounds);
    platform::testing::SetPrinterRasterCaps(caps);
    platform::testing::SaveImage(page, "player_printed_notice");
    ASSERT_FALSE(page.pixels.empty());
    // Black text at the top of the bounds on white; no picture.
    EXPECT_GT(CountNotWhite(page, RECT{50, 50, 450, 80}), 30);
    EXPECT_EQ(CountNotWhite(page, RECT{50, 150, 450, 350}), 0);
}

TEST_F(ControlPrintTest, APaintBeforeTheWindowExistsDrawsNothingAndDoesNotStartUp) {
    platform::axhost::HostWindow* window =
        platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, 80, 60}, {});
    ASSERT_NE(window, nullptr);
    auto control = playertest::NewControl();
    // Something to show, or the container's drawing only paints the control white.
    playertest::Ctrl(control)->SetObjectURLText("later.z3q");
    IViewObject* view = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)), S_OK);
    HDC dc = GetDC(window->Window());
    ASSERT_NE(dc, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    const RECT all{0, 0, 80, 60};
    FillRect(dc, &all, green);
    DeleteObject(green);
    const RECTL bounds{0, 0, 80, 60};
    const LONG users = player::Globals().engineUsers;
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    EXPECT_EQ(GetPixel(dc, 40, 30), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
    ReleaseDC(window->Window(), dc);
    EXPECT_FALSE(playertest::Ctrl(control)->Started());
    EXPECT_EQ(player::Globals().engineUsers, users); // no engine start
    EXPECT_EQ(playertest::Ctrl(control)->EngineView(), nullptr);
    view->Release();
    DestroyWindow(window->Window());
}

} // namespace
