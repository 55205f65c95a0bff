// Image buttons: the image each state shows (with the fallbacks to the normal image and the
// alternate mode), check states as the pressed state, backgrounds, sizes, the in-place editor
// picture, the text variant, and a row of buttons in their states written as "image_buttons.png".
#include "framework/controls/image_button.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/framework/controls/field_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fm = framework::messages;
namespace drv = platform::testing;

namespace {

// Puts image buttons into states through window messages and checks both the image object they
// report and the pixels they leave in a snapshot. The fixture gives each role a picture of its own
// colour, so a pointer or a pixel is enough to tell which role was drawn. Most tests run the same
// path: Make creates a button, SetAll or SetImages hands it pictures the fixture still owns, Put
// sets the state, and Shown forces a repaint before asking for the current image. That repaint
// matters, because the answer is the image of the last drawing.
const UINT kDrawChildBackground = fm::Register(fm::kDrawChildBackground);
const UINT kIAmAnImageButton = fm::Register(fm::kIAmAnImageButton);

// Alpha first, then red, green and blue, as GDI+ orders them. The erase brush below uses the same
// three colour values, so both ways of painting give the same pixel.
constexpr DWORD kGreen = 0xFF30A040;

// A parent that paints its background green behind children that ask.
class CPaintingParent : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kDrawChildBackground) {
            // With both parameters zero there is nothing to draw on: the sender is asking whether
            // this parent paints backgrounds, and 1 says yes.
            if (wParam == 0 && lParam == 0) return 1;
            // Must come before the cast, since wParam is a Graphics pointer just when the message
            // was sent with addresses.
            if (!fm::IsSentWithAddresses(message, wParam, lParam)) return 0;
            reinterpret_cast<Gdiplus::Graphics*>(wParam)->Clear(Gdiplus::Color(kGreen));
            return 1;
        }
        if (message == WM_ERASEBKGND) {
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            HBRUSH brush = ::CreateSolidBrush(RGB(0x30, 0xA0, 0x40));
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            ::DeleteObject(brush);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A solid picture with a transparent frame of two pixels, so that the background shows around it.
std::unique_ptr<Gdiplus::Bitmap> Picture(DWORD argb, int width = 20, int height = 20) {
    // The format needs an alpha channel, or the frame could not be transparent.
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(bitmap.get());
    g.Clear(Gdiplus::Color(0, 0, 0, 0));
    Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
    // For 20 x 20 this colours pixels 2 to 17 in both directions. Tests rely on it: offset 1 in
    // the picture is frame, offset 2 is colour.
    g.FillRectangle(&brush, 2, 2, width - 4, height - 4);
    return bitmap;
}

class ImageButtonTest : public fieldtest::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        normal_ = Picture(0xFF2060D0);
        pressed_ = Picture(0xFFD03020);
        disabled_ = Picture(0xFF909090);
        focus_ = Picture(0xFFE0C020);
        alternate_ = Picture(0xFF8030C0);
    }
    // The buttons are children of the fixture's parent window and draw with its pictures, so they
    // go first, before the base class tears down.
    void TearDown() override {
        buttons_.clear();
        FieldTest::TearDown();
    }
    template <typename Button = CQFImageButton>
    Button* Make(int x, int y, int w = 24, int h = 24, UINT id = 1200, CWnd* parent = nullptr) {
        auto button = std::make_unique<Button>();
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE(button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(x, y, x + w, y + h),
                                   parent ? parent : &parent_, id));
        // buttons_ owns the object, so the button must not delete itself too.
        button->SetAutoDelete(false);
        Button* raw = button.get();
        buttons_.push_back(std::move(button));
        return raw;
    }
    void SetAll(CQFImageButton* b) {
        b->SetImages(normal_.get(), pressed_.get(), disabled_.get(), focus_.get(), alternate_.get());
    }
    // The image the button drew last after a full repaint.
    static Gdiplus::Image* Shown(CQFImageButton* b) {
        // CurrentImage follows the drawing, so the paint has to be forced and pumped through
        // before it is read.
        b->Invalidate(TRUE);
        drv::PumpUntilIdle();
        return b->CurrentImage();
    }
    enum class State { Normal, Focused, Pressed, Disabled };
    // Enabling comes first because a disabled window does not take the focus. BM_SETSTATE is sent
    // for each state, so a press left from an earlier call is released. The focus is not taken
    // away here; a caller that needs an unfocused button has to move it first.
    static void Put(CQFImageButton* b, State state) {
        b->EnableWindow(state != State::Disabled);
        b->SendMessage(BM_SETSTATE, state == State::Pressed);
        if (state == State::Focused) b->SetFocus();
        drv::PumpUntilIdle();
    }

    std::unique_ptr<Gdiplus::Bitmap> normal_, pressed_, disabled_, focus_, alternate_;
    std::vector<std::unique_ptr<CQFImageButton>> buttons_;
};

TEST_F(ImageButtonTest, EachStateShowsItsImageAndOnlyANormalImageShowsEverywhere) {
    CQFImageButton* all = Make(10, 10, 24, 24, 1200);
    SetAll(all);
    CQFImageButton* single = Make(50, 10, 24, 24, 1201);
    single->SetImages(normal_.get());
    struct Case {
        State state;
        bool alternate;
        Gdiplus::Image* expected;
    };
    // Alternate mode replaces the normal and the focus image, while pressed and disabled keep
    // their own: a pressed button in alternate mode still shows pressed_.
    const Case cases[] = {
        {State::Normal, false, normal_.get()},   {State::Focused, false, focus_.get()},
        {State::Pressed, false, pressed_.get()}, {State::Disabled, false, disabled_.get()},
        {State::Normal, true, alternate_.get()}, {State::Focused, true, alternate_.get()},
        {State::Pressed, true, pressed_.get()},  {State::Disabled, true, disabled_.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "state " << static_cast<int>(c.state) << " alternate " << c.alternate);
        for (CQFImageButton* b : {all, single}) {
            b->Redraw(c.alternate);
            ::SetFocus(parent_.m_hWnd);
            // The focus was just moved to the parent, so a button focused by an earlier case does
            // not count as focused in this one.
            Put(b, c.state);
            // The button with just a normal image must show it in all eight cases, alternate mode
            // included.
            EXPECT_EQ(Shown(b), b == all ? c.expected : normal_.get());
        }
    }
    // What shows is the image: the middle is its colour, the frame the button face.
    Put(all, State::Pressed);
    Shown(all);
    const drv::Image shot = drv::Snapshot(parent_.m_hWnd);
    // At returns an ARGB value and ColorAt a COLORREF, so the second check can be compared with
    // GetSysColor directly.
    EXPECT_EQ(shot.At(10 + 10, 10 + 10), 0xFFD03020u);
    EXPECT_EQ(shot.ColorAt(10, 10), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(ImageButtonTest, CheckStateOnePressesAndZeroOrTwoRelease) {
    CQFImageButton* b = Make(10, 10);
    SetAll(b);
    // The 1 before each of the other values matters: both 0 and 2 then have to release a button
    // that is really pressed.
    for (const auto& [check, pressed] : {std::pair{1, true}, {0, false}, {1, true}, {2, false}}) {
        SCOPED_TRACE(check);
        EXPECT_EQ(b->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)), 0);
        // The check state is reported through the pushed bit, not through the checked bits.
        EXPECT_EQ((b->SendMessage(BM_GETSTATE) & BST_PUSHED) != 0, pressed);
        EXPECT_EQ(Shown(b), pressed ? pressed_.get() : normal_.get());
    }
}

TEST_F(ImageButtonTest, AnswersItsIdentityAndDrawsNothingWithoutImages) {
    CQFImageButton* b = Make(10, 10);
    EXPECT_EQ(b->SendMessage(kIAmAnImageButton), kQFImageButtonAnswer);
    EXPECT_EQ(Shown(b), nullptr);
    // An image button's paint is the owner-draw path: a plain button answers nothing.
    CQFButton plain;
    ASSERT_TRUE(plain.Create("plain", WS_CHILD | WS_VISIBLE, CRect(60, 10, 100, 30), &parent_, 1202));
    // The button lives on the stack and must not be deleted with its window.
    plain.SetAutoDelete(false);
    EXPECT_EQ(plain.SendMessage(kIAmAnImageButton), 0);
    plain.DestroyWindow();
}

TEST_F(ImageButtonTest, ParentBackgroundAndCentring) {
    CPaintingParent parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "Painting", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CQFImageButton* face = Make(10, 10, 40, 40, 1210, &parent);
    CQFImageButton* transparent = Make(60, 10, 40, 40, 1211, &parent);
    for (CQFImageButton* b : {face, transparent}) {
        b->SetImages(normal_.get());
        b->SetCentred(true);
    }
    // Both buttons have the same size and picture, so a difference in their backgrounds comes from
    // this setting alone.
    transparent->SetParentBackground(true);
    Shown(face);
    Shown(transparent);
    const drv::Image shot = drv::Snapshot(parent.m_hWnd);
    // Centred: the 20-pixel picture lies at (10, 10) inside the 40-pixel buttons.
    EXPECT_EQ(shot.At(10 + 12, 10 + 12), 0xFF2060D0u);
    EXPECT_EQ(shot.At(60 + 12, 10 + 12), 0xFF2060D0u);
    // Offset 2 lies outside the centred picture, which starts at (40 - 20) / 2 = 10. The first
    // button shows its own face colour there, the second the parent's green.
    EXPECT_EQ(shot.ColorAt(10 + 2, 10 + 2), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(shot.At(60 + 2, 10 + 2), kGreen);
    // Around the picture's own transparent frame the parent shows too.
    EXPECT_EQ(shot.At(60 + 11, 10 + 11), kGreen);
    // These buttons are children of a local window, which is gone by the time TearDown runs, so
    // they have to be destroyed and released here, before it.
    for (auto& b : buttons_)
        b->DestroyWindow();
    buttons_.clear();
    parent.DestroyWindow();
}

TEST_F(ImageButtonTest, SizeToImageKeepsTheCentreWhenAsked) {
    CQFImageButton* b = Make(10, 10, 60, 40);
    b->SizeToImage(true); // without an image nothing changes
    CRect r;
    b->GetWindowRect(&r);
    parent_.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 10, 70, 50));
    b->SetImages(normal_.get());
    b->SizeToImage(true);
    b->GetWindowRect(&r);
    parent_.ScreenToClient(&r);
    // The button spanned (10, 10) to (70, 50) with its centre at (40, 30). A 20 x 20 picture
    // around that centre spans (30, 20) to (50, 40).
    EXPECT_EQ(r, CRect(30, 20, 50, 40));
    // The size already fits, so the call without centring must leave the position alone as well.
    b->SizeToImage(false);
    b->GetWindowRect(&r);
    parent_.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(30, 20, 50, 40));
}

TEST_F(ImageButtonTest, LoadImagesTakesTheNormalIdForZero) {
    CQFImageButton* b = Make(10, 10);
    b->LoadImages(IDB_SELECTOR_LIST_CLOSED, IDB_SELECTOR_LIST_CLOSED_PRESSED, 0, 0, IDB_SELECTOR_LIST_OPEN);
    // Has to be fatal: if nothing had loaded, both sides of the next comparison would be null and
    // it would pass.
    ASSERT_NE(b->NormalImage(), nullptr);
    EXPECT_EQ(b->CurrentImage(), b->NormalImage());
    Put(b, State::Disabled);
    // The disabled id was given as 0, so the normal image stands in for it.
    EXPECT_EQ(Shown(b), b->NormalImage());
    Put(b, State::Pressed);
    EXPECT_NE(Shown(b), b->NormalImage());
    // The press is released first because a pressed button shows its pressed image even in
    // alternate mode, which would hide what Redraw(true) does.
    Put(b, State::Normal);
    b->Redraw(true);
    EXPECT_NE(Shown(b), b->NormalImage());
    // In alternate mode a new set starts with its alternate image.
    b->LoadImages(IDB_SELECTOR_LIST_CLOSED, 0, 0, 0, IDB_SELECTOR_LIST_OPEN);
    EXPECT_NE(b->CurrentImage(), b->NormalImage());
}

TEST_F(ImageButtonTest, EditorPictureIsCentredWhenNarrowAndStretchedOtherwise) {
    // This button never gets a window; the editor functions work from its images alone.
    CQFImageButton b;
    CString text;
    EXPECT_TRUE(b.GetEditorText(text)); // without images: a plain button's answers
    b.SetImages(normal_.get());
    EXPECT_FALSE(b.GetEditorText(text));
    Gdiplus::Bitmap* picture = nullptr;
    ASSERT_TRUE(b.GetEditorImage(60, 30, 0, &picture));
    // The caller owns the returned bitmap, and each successful call hands out another one.
    std::unique_ptr<Gdiplus::Bitmap> owned(picture);
    Gdiplus::Color c;
    // In 60 x 30 the picture starts at ((60 - 20) / 2, (30 - 20) / 2) = (20, 5), so this is its
    // middle. The point (10, 15) below lies to its left and stays transparent.
    picture->GetPixel(20 + 10, 5 + 10, &c);
    EXPECT_EQ(c.GetValue(), 0xFF2060D0u);
    picture->GetPixel(10, 15, &c);
    EXPECT_EQ(c.GetAlpha(), 0);
    // A width of 10 is less than the picture's 20, so the picture is scaled down. Its frame
    // shrinks to about one pixel and the middle keeps its colour.
    ASSERT_TRUE(b.GetEditorImage(10, 10, 0, &picture));
    owned.reset(picture);
    picture->GetPixel(5, 5, &c);
    EXPECT_EQ(c.GetValue(), 0xFF2060D0u);

    RECT low{0, 0, 50, 12};
    // The rectangle grows to the picture's height, 12 to 20, and the result tells that it changed.
    // A height of 30 is enough and is left as it is.
    EXPECT_TRUE(b.AdjustEditorRect(low, 0));
    EXPECT_EQ(low.bottom, 20);
    RECT tall{0, 0, 50, 30};
    EXPECT_FALSE(b.AdjustEditorRect(tall, 0));
    EXPECT_EQ(tall.bottom, 30);
}

TEST_F(ImageButtonTest, TextButtonDrawsItsTextInRedOverTheImage) {
    auto* b = Make<CQFImageTextButton>(10, 10, 80, 30);
    auto wide = Picture(0xFFFFFFFF, 80, 30);
    b->SetImages(wide.get());
    b->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    b->SetText("WWW");
    Shown(b);
    const drv::Image shot = drv::Snapshot(parent_.m_hWnd);
    // The white plate fails the green and blue limits, so what gets counted comes from the text.
    // Smoothing mixes red with white, hence limits instead of one exact colour.
    int red = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 90; ++x)
            if (const COLORREF c = shot.ColorAt(x, y);
                GetRValue(c) > 200 && GetGValue(c) < 160 && GetBValue(c) < 160)
                ++red; // the text is smoothed over the white picture
    EXPECT_GT(red, 10);
    EXPECT_TRUE(b->IsKindOf(RUNTIME_CLASS(CQFImageButton)));
    CQFDimImageButton dim;
    CQFCustomImageButton custom;
    // The two classes are siblings: neither may pass for the other in a runtime type check.
    EXPECT_FALSE(dim.IsKindOf(RUNTIME_CLASS(CQFCustomImageButton)));
    EXPECT_FALSE(custom.IsKindOf(RUNTIME_CLASS(CQFDimImageButton)));
}

// A look at the states: normal, focused (with its focus rectangle), pressed, checked, disabled,
// alternate mode, and the selector toggle pictures of the language library.
TEST_F(ImageButtonTest, PictureOfTheStates) {
    std::vector<CQFImageButton*> row;
    // Indices 0 to 5 become normal, focused, pressed, checked, disabled and alternate further
    // down; button i stands at x = 10 + 40 * i.
    for (int i = 0; i < 6; ++i) {
        CQFImageButton* b = Make(10 + i * 40, 20, 28, 28, 1220 + static_cast<UINT>(i));
        SetAll(b);
        b->SetCentred(true);
        row.push_back(b);
    }
    CQFImageButton* toggleClosed = Make(10, 70, 24, 24, 1230);
    toggleClosed->LoadImages(IDB_SELECTOR_LIST_CLOSED, IDB_SELECTOR_LIST_CLOSED_PRESSED,
                             IDB_SELECTOR_LIST_CLOSED_DISABLED);
    toggleClosed->SetCentred(true);
    CQFImageButton* toggleOpen = Make(50, 70, 24, 24, 1231);
    toggleOpen->LoadImages(IDB_SELECTOR_LIST_OPEN, IDB_SELECTOR_LIST_OPEN_PRESSED,
                           IDB_SELECTOR_LIST_OPEN_DISABLED);
    toggleOpen->SetCentred(true);
    auto* text = Make<CQFImageTextButton>(90, 64, 100, 36, 1232);
    auto plate = Picture(0xFFF0F0F0, 100, 36);
    text->SetImages(plate.get());
    text->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    text->SetText("Take over");

    // No later step moves the focus, so row[1] still has it when the messages are pumped and the
    // picture is taken.
    row[1]->SetFocus();
    row[2]->SendMessage(BM_SETSTATE, TRUE);
    row[3]->SendMessage(BM_SETCHECK, 1);
    row[4]->EnableWindow(FALSE);
    row[5]->Redraw(true);
    drv::PumpUntilIdle();
    EXPECT_EQ(row[1]->CurrentImage(), focus_.get());
    EXPECT_EQ(row[3]->CurrentImage(), pressed_.get());
    drv::SaveSnapshot(parent_.m_hWnd, "image_buttons");
}

} // namespace
