// The background of framework dialogs with transparent buttons and static texts on it.
#include "engine/scene/imaging/colour_helpers.h"
#include "framework/controls/qf_button.h"
#include "framework/controls/qf_static.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/frames/main_frame.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace fm = framework::messages;
namespace fdt = framework::dialogs::testing;
namespace pt = platform::testing;

namespace {

// The message number is only known at run time, so this is a const filled in before the tests run
// and not a constexpr.
const UINT kDrawChildBackground = fm::Register(fm::kDrawChildBackground);

// The background dialog with its controls wrapped; counts the "QFCmdUI" it gets per control.
class BackgroundDialog : public CQFDialogImpl {
public:
    // An image id of 0 means that the dialog has no such image. The tests vary the three ids to
    // get solid, tiled and overlaid backgrounds from one template.
    BackgroundDialog(UINT background, UINT strip, UINT overlay, CWnd* parent = nullptr)
        : CQFDialogImpl(IDD_BACKGROUND, parent, nullptr, background, strip, overlay) {}
    // The base call comes first, then each wrapper takes over a control the dialog template has
    // already created. Nothing here deletes the wrappers. A CQFButton deletes itself with its
    // window unless SetAutoDelete(false) is called, so the pointers must not be used once the
    // dialog's window is gone.
    BOOL OnInitDialog() override {
        const BOOL result = CQFDialogImpl::OnInitDialog();
        check = new CQFButton;
        check->SubclassDlgItem(IDC_BG_CHECK, this);
        text = new CQFStatic;
        text->SubclassDlgItem(IDC_BG_STATIC, this);
        button = new CQFButton;
        button->SubclassDlgItem(IDC_BG_BUTTON, this);
        quiet = new CQFButton;
        quiet->SubclassDlgItem(IDC_NO_STRING, this);
        return result;
    }
    // The WPARAM carries the address of the control's wrapper, not its window handle, so an entry
    // can be compared directly with the button pointer. The base handler is not called.
    LRESULT OnControlCmdUI(WPARAM control, LPARAM) override {
        cmdUI.push_back(reinterpret_cast<CWnd*>(control));
        return 0;
    }
    // These four stay null until OnInitDialog has run, so a test may use them only after Create
    // has succeeded.
    CQFButton* check = nullptr;
    CQFStatic* text = nullptr;
    CQFButton* button = nullptr;
    CQFButton* quiet = nullptr;
    std::vector<CWnd*> cmdUI;
};

// The client area of a snapshot of the dialog, 0xAARRGGBB.
struct Client {
    pt::Image image;
    POINT origin;
    // The mask drops the alpha byte, so the result compares directly with the values from
    // BackgroundPixels and Rgb.
    uint32_t At(int x, int y) const { return image.At(origin.x + x, origin.y + y) & 0xFFFFFF; }
};

// The snapshot covers the whole window with its frame, so the origin is the distance from the
// window's corner to the client corner. With the window at (100, 100) and the client corner at
// (108, 130) on the screen, the origin is (8, 30) and At(0, 0) reads image pixel (8, 30).
Client SnapshotClient(CWnd& dialog) {
    Client c{pt::Snapshot(dialog.m_hWnd), {0, 0}};
    CRect frame;
    dialog.GetWindowRect(&frame);
    POINT corner{0, 0};
    dialog.ClientToScreen(&corner);
    c.origin = {corner.x - frame.left, corner.y - frame.top};
    return c;
}

// What the dialog paints behind its children, over its whole client area (RGB).
std::vector<uint32_t> BackgroundPixels(CQFDialogImpl& dialog, int* width) {
    CRect client;
    dialog.GetClientRect(&client);
    Gdiplus::Bitmap bitmap(client.Width(), client.Height(), Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before GetPixel reads the bitmap, so that all
        // drawing has reached it and the bitmap is no longer in use.
        Gdiplus::Graphics graphics(&bitmap);
        // DrawChildBackground takes its rectangle in screen coordinates, while the bitmap starts
        // at (0, 0) for the client corner.
        CRect screen = client;
        dialog.ClientToScreen(&screen);
        dialog.DrawChildBackground(&graphics, &screen);
    }
    // The pixels are stored row by row, so (x, y) is at y * width + x. With a width of 300, pixel
    // (5, 2) is element 605. Callers need the returned width for this.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            pixels.push_back(c.GetValue() & 0xFFFFFF);
        }
    *width = client.Width();
    return pixels;
}

// Gives client coordinates, the same system that Client::At and the background pixels use. The id
// must belong to an existing control, as the result of GetDlgItem is used unchecked.
CRect ItemRect(CWnd& dialog, int id) {
    CRect r;
    dialog.GetDlgItem(id)->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
}

// A COLORREF keeps red in its lowest byte, the image values keep blue there. RGB(0x33, 0x66, 0x99)
// is the COLORREF 0x00996633 and becomes 0x336699.
uint32_t Rgb(COLORREF colour) {
    return static_cast<uint32_t>(GetRValue(colour)) << 16 | static_cast<uint32_t>(GetGValue(colour)) << 8 |
           GetBValue(colour);
}

// A child that counts the requests to drop its cached background.
class DropCounter : public CWnd {
public:
    int drops = 0;

protected:
    LRESULT OnDrop(WPARAM, LPARAM) {
        ++drops;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DropCounter, CWnd)
ON_MESSAGE(WM_USER + 282, OnDrop)
END_MESSAGE_MAP()

class Background : public dlgtest::RunningApp {};

// Runs the same dialog with another skin, in which background image 1 has a single colour.
class UniformBackground : public dlgtest::RunningApp {
protected:
    UniformBackground() : dlgtest::RunningApp(WQ5_UNIFORM_SKIN) {}
};

} // namespace

TEST_F(UniformBackground, AOneColourImageCountsAsSolidInItsColour) {
    BackgroundDialog dialog(1, 0, 1); // the uniform skin has no overlay
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND));
    DWORD colour = 0;
    EXPECT_TRUE(dialog.GetSolidBackgroundColor(&colour));
    // The colour comes back as ARGB with a full alpha byte, so it is compared here without a mask.
    EXPECT_EQ(colour, 0xFF336699u);
}

TEST_F(Background, WithoutImagesTheBackgroundIsTheSolidButtonFace) {
    BackgroundDialog dialog(0, 0, 0);
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND));
    DWORD colour = 0;
    EXPECT_TRUE(dialog.GetSolidBackgroundColor(&colour));
    EXPECT_EQ(colour, ColorRefToArgb(::GetSysColor(COLOR_BTNFACE)));
    int width = 0;
    const auto pixels = BackgroundPixels(dialog, &width);
    // The first and last elements are the top left and bottom right corners of the client area.
    EXPECT_EQ(pixels[0], colour & 0xFFFFFF);
    EXPECT_EQ(pixels.back(), colour & 0xFFFFFF);
    // An opaque static (as the dialog's static wrapping makes them on the button face) erases
    // nothing and leaves its colours to the parent.
    dialog.text->SetOpaque(true);
    HDC dc = ::GetDC(dialog.text->m_hWnd);
    // An answer of 0 to WM_ERASEBKGND tells Windows that the background was not erased.
    EXPECT_EQ(dialog.text->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 0);
    ::ReleaseDC(dialog.text->m_hWnd, dc);
    // An overlay, given later or from the start, makes it more than one colour.
    dialog.SetOverlayImage(1);
    EXPECT_FALSE(dialog.GetSolidBackgroundColor(&colour));
    BackgroundDialog overlaid(0, 0, 1);
    ASSERT_TRUE(overlaid.Create(IDD_BACKGROUND));
    EXPECT_FALSE(overlaid.GetSolidBackgroundColor(&colour));
}

TEST_F(Background, TheNoBackgroundFlagAnswersButPaintsNothing) {
    BackgroundDialog dialog(1, 0, 1);
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND));
    dialog.SetNoBackground(true);
    Gdiplus::Bitmap bitmap(20, 20, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    // The bitmap starts fully transparent, so anything painted at the tested pixel would make it
    // differ from 0 below.
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    CRect screen(0, 0, 20, 20);
    dialog.ClientToScreen(&screen);
    EXPECT_EQ(fm::SendWithAddresses(dialog.m_hWnd, kDrawChildBackground, reinterpret_cast<WPARAM>(&graphics),
                                    reinterpret_cast<LPARAM>(&screen)),
              1);
    // Even with null arguments the answer is 1, so with the flag set the handler must not depend
    // on them.
    EXPECT_EQ(dialog.SendMessage(kDrawChildBackground, 0, 0), 1);
    Gdiplus::Color c;
    bitmap.GetPixel(10, 10, &c);
    EXPECT_EQ(c.GetValue(), 0u);
}

TEST_F(Background, AResizeRebuildsTheCacheOnceAndTellsTheChildren) {
    BackgroundDialog dialog(1, 0, 1);
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND));
    DropCounter child;
    // The child is created without WS_VISIBLE, so the drop request has to reach hidden children as
    // well.
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 5, 5, dialog.m_hWnd, nullptr));
    dialog.ShowWindow(SW_SHOW);
    pt::PumpUntilIdle();
    // The counter lives outside the dialog, so the test takes its value after the first paint as a
    // baseline and checks only the increase.
    const int built = fdt::BackgroundBuilds();
    dialog.Invalidate();
    pt::PumpUntilIdle();
    EXPECT_EQ(fdt::BackgroundBuilds(), built); // warm: the cache is used
    CRect frame;
    dialog.GetWindowRect(&frame);
    // Width and height change in a single call, so one rebuild and one drop request are expected,
    // not one for each direction.
    dialog.SetWindowPos(nullptr, 0, 0, frame.Width() + 40, frame.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
    pt::PumpUntilIdle();
    EXPECT_EQ(fdt::BackgroundBuilds(), built + 1);
    EXPECT_EQ(child.drops, 1);
    dialog.Invalidate();
    pt::PumpUntilIdle();
    EXPECT_EQ(fdt::BackgroundBuilds(), built + 1);
    child.DestroyWindow();
}

TEST_F(Background, TiledImageStripAndOverlayShowThroughTransparentControls) {
    BackgroundDialog dialog(1, IDB_SMALL, 1);
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND));
    dialog.ShowWindow(SW_SHOW);
    pt::PumpUntilIdle();
    pt::SaveSnapshot(dialog.m_hWnd, "framework_dialog_background");
    const Client shot = SnapshotClient(dialog);
    int width = 0;
    const auto background = BackgroundPixels(dialog, &width);
    auto bg = [&](int x, int y) { return background[static_cast<size_t>(y) * width + x]; };
    CRect client;
    dialog.GetClientRect(&client);

    // The tile repeats every 48 pixels across; the overlay lightens the top more than the bottom.
    const int x = 200, y = client.Height() - 10; // below every control
    EXPECT_EQ(bg(x, y), bg(x + 48, y));
    // Without this search a flat image would also pass the check above. At least one of the 47
    // pixels between the two equal ones must differ.
    bool band = false; // the diagonal band of the tile
    for (int i = 1; i < 48 && !band; ++i)
        band = bg(x + i, y) != bg(x, y);
    EXPECT_TRUE(band);
    // Rows 2 and 50 lie 48 pixels apart, the same step as the tile's period, so the difference in
    // red is put down to the overlay. Red is bits 16 to 23 of the RGB value.
    const int r0 = (bg(x, 2) >> 16) & 0xFF, r1 = (bg(x, 2 + 48) >> 16) & 0xFF;
    EXPECT_GT(r0, r1);
    // The strip covers the left edge: there the tile's period breaks.
    EXPECT_NE(bg(2, y), bg(2 + 48, y));
    // The dialog shows its background where no control is.
    EXPECT_EQ(shot.At(x, y), bg(x, y));

    // The check box is transparent around its box and its label ...
    const CRect check = ItemRect(dialog, IDC_BG_CHECK);
    // The point lies 3 pixels inside the right edge at half height, where neither the box nor the
    // label is expected.
    const int cx = check.right - 3, cy = check.top + check.Height() / 2;
    EXPECT_EQ(shot.At(cx, cy), bg(cx, cy));
    // ... and draws its label in black.
    bool ink = false;
    // Both loops stop at the first pure black pixel, as one is enough to show that the label was
    // drawn.
    for (int i = check.left; i < check.right && !ink; ++i)
        for (int j = check.top; j < check.bottom && !ink; ++j)
            ink = shot.At(i, j) == 0x000000;
    EXPECT_TRUE(ink);
    // The static text shows the background between its letters.
    const CRect text = ItemRect(dialog, IDC_BG_STATIC);
    EXPECT_EQ(shot.At(text.right - 2, text.top + 1), bg(text.right - 2, text.top + 1));
    // A push button keeps its face.
    const CRect button = ItemRect(dialog, IDC_BG_BUTTON);
    // The point is just inside the border, left of the centred caption, so it shows the face
    // alone.
    EXPECT_EQ(shot.At(button.left + 4, button.top + 3), Rgb(::GetSysColor(COLOR_BTNFACE)));
}

TEST_F(Background, ChangingTheTextOfATransparentStaticLeavesNoTraceOfTheOldOne) {
    BackgroundDialog dialog(1, 0, 1);
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND));
    dialog.ShowWindow(SW_SHOW);
    dialog.text->SetWindowText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // The long text must really be painted before it is replaced. Without this pump both changes
    // could end in a single paint, and the test would pass without ever having an old text to
    // remove.
    pt::PumpUntilIdle();
    dialog.text->SetWindowText("i");
    pt::PumpUntilIdle();
    const Client shot = SnapshotClient(dialog);
    int width = 0;
    const auto background = BackgroundPixels(dialog, &width);
    const CRect text = ItemRect(dialog, IDC_BG_STATIC);
    int differing = 0;
    // The first 12 pixels of each row are left out because the new "i" is drawn there. Everything
    // to their right was covered by the old text or was empty, and must now equal the background.
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left + 12; x < text.right; ++x)
            if (shot.At(x, y) != background[static_cast<size_t>(y) * width + x]) ++differing;
    EXPECT_EQ(differing, 0);
}

namespace {

// The framework's main frame, recording the prompts its status bar would show.
class PromptFrame : public CQFMainFrame {
public:
    bool UsesToolBarManager() override { return false; }
    // Each entry is the message and its WPARAM, in order of arrival, so setting and resetting a
    // prompt can be told apart.
    std::vector<std::pair<UINT, WPARAM>> prompts;

protected:
    LRESULT OnSetMessage(WPARAM w, LPARAM) {
        prompts.emplace_back(WM_SETMESSAGESTRING, w);
        return 0;
    }
    LRESULT OnPopMessage(WPARAM w, LPARAM) {
        prompts.emplace_back(WM_POPMESSAGESTRING, w);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
// MFC searches the derived class's map first, so these handlers replace those of CQFMainFrame and
// the prompts are only recorded.
BEGIN_MESSAGE_MAP(PromptFrame, CQFMainFrame)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessage)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessage)
END_MESSAGE_MAP()

} // namespace

TEST_F(Background, TooltipsComeFromTheIdsStringAndThePromptFromTheId) {
    auto* frame = new PromptFrame; // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
    BackgroundDialog dialog(1, 0, 1, frame);
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND, frame));
    dialog.ShowWindow(SW_SHOW);
    pt::PumpUntilIdle();

    TOOLINFO info{};
    // -1 means no tool was hit. The structure was zeroed, so a text pointer that is still null
    // shows that no string was allocated.
    EXPECT_EQ(dialog.quiet->OnToolHitTest(CPoint(2, 2), &info), -1);
    EXPECT_EQ(info.lpszText, nullptr);
    EXPECT_EQ(dialog.button->OnToolHitTest(CPoint(2, 2), &info), INT_PTR(IDC_BG_BUTTON));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "Starts it\nStart");
    EXPECT_EQ(info.uFlags, 0x40000000u);
    EXPECT_EQ(info.hwnd, dialog.button->m_hWnd);
    // The hit test hands over a malloc'd copy of the text. MFC's tooltip code normally frees it,
    // but here the test is the caller and has to.
    std::free(info.lpszText);

    // Without a string the hover still shows the prompt of the id, and leaving resets it.
    pt::MoveMouse(dialog.quiet->m_hWnd, {5, 5});
    // A second move within the same button must not send the prompt again, which the size check
    // below relies on.
    pt::MoveMouse(dialog.quiet->m_hWnd, {6, 5});
    ASSERT_FALSE(frame->prompts.empty());
    EXPECT_EQ(frame->prompts.front(), std::make_pair(UINT(WM_SETMESSAGESTRING), WPARAM(IDC_NO_STRING)));
    EXPECT_EQ(frame->prompts.size(), 1u); // armed once while the mouse stays
    pt::MoveMouse(dialog.m_hWnd, {2, 2});
    EXPECT_EQ(frame->prompts.back(), std::make_pair(UINT(WM_POPMESSAGESTRING), WPARAM(0xE001)));
    // The dialog is closed before its parent frame. After the next line the frame object has
    // deleted itself and its pointer is dead.
    dialog.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(Background, DisablingAButtonPostsExactlyOneCmdUI) {
    BackgroundDialog dialog(1, 0, 1);
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND));
    dialog.ShowWindow(SW_SHOW);
    pt::PumpUntilIdle();
    // Discards what creation and the first showing have posted, so that the count covers only the
    // changes below.
    dialog.cmdUI.clear();
    dialog.button->EnableWindow(FALSE);
    // The notification is posted, not sent, so it arrives only when the queue is pumped.
    pt::PumpUntilIdle();
    ASSERT_EQ(dialog.cmdUI.size(), 1u);
    EXPECT_EQ(dialog.cmdUI[0], dialog.button);
    dialog.button->EnableWindow(TRUE);
    pt::PumpUntilIdle();
    // The list was not cleared in between, so enabling the button has added exactly one more
    // entry.
    EXPECT_EQ(dialog.cmdUI.size(), 2u);
}

TEST_F(Background, ButtonsAndStaticsExchangeNothingAndAutoDeleteCanBeTurnedOff) {
    BackgroundDialog dialog(1, 0, 1);
    ASSERT_TRUE(dialog.Create(IDD_BACKGROUND));
    const UINT updateData = fm::Register(fm::kUpdateData);
    // Both controls answer 1 to saving and to loading, though they have no data to exchange.
    EXPECT_EQ(dialog.button->SendMessage(updateData, qfexchange::kSave), 1);
    EXPECT_EQ(dialog.text->SendMessage(updateData, qfexchange::kLoad), 1);
    CQFButton kept;
    // This button is a local object, so it must not delete itself when its window goes. The flag
    // has to be set before DestroyWindow.
    kept.SetAutoDelete(false);
    ASSERT_TRUE(kept.CreateEditor(&dialog, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), 4999));
    CString caption;
    EXPECT_TRUE(kept.GetEditorText(caption));
    // CreateEditor was given no caption, so this is the text the button picks for itself as an
    // editor.
    EXPECT_EQ(caption, "...");
    EXPECT_FALSE(kept.IsTextEditor());
    EXPECT_TRUE(kept.ActivateEditor());
    EXPECT_EQ(kept.GetCmdTarget(), kept.GetCmdTarget());
    kept.DestroyWindow();
    EXPECT_EQ(kept.m_hWnd, nullptr); // the object outlived its window
}

TEST_F(Background, APageInsideAFrameworkDialogShowsTheParentsBackground) {
    BackgroundDialog outer(1, 0, 1);
    ASSERT_TRUE(outer.Create(IDD_BACKGROUND));
    // The page has no images of its own, so what it shows must come from the outer dialog.
    CQFDialogImpl page(IDD_PAGE, &outer, nullptr, 0, 0, 0);
    ASSERT_TRUE(page.Create(IDD_PAGE, &outer));
    // The offset (30, 20) is used again in the comparison below, and the two must be changed
    // together.
    page.SetWindowPos(nullptr, 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    DWORD colour = 0;
    EXPECT_FALSE(page.GetSolidBackgroundColor(&colour)); // the parent's overlay shows through
    int outerWidth = 0, pageWidth = 0;
    const auto outerPixels = BackgroundPixels(outer, &outerWidth);
    // Drawing the outer dialog has already recorded a depth, so it is reset to measure the page
    // alone. The expected 2 stands for the page and its parent.
    fdt::ResetBackgroundDepth();
    const auto pagePixels = BackgroundPixels(page, &pageWidth);
    EXPECT_EQ(fdt::DeepestBackgroundChain(), 2); // the page asked its parent
    CRect client;
    page.GetClientRect(&client);
    int differing = 0;
    // Every third pixel in both directions is compared. Page pixel (3, 6) must equal outer pixel
    // (33, 26), which shows that the parent's picture is shifted to the page's place and not
    // started anew at its corner.
    for (int y = 0; y < client.Height(); y += 3)
        for (int x = 0; x < client.Width(); x += 3)
            if (pagePixels[static_cast<size_t>(y) * pageWidth + x] !=
                outerPixels[static_cast<size_t>(y + 20) * outerWidth + x + 30])
                ++differing;
    EXPECT_EQ(differing, 0);
}
