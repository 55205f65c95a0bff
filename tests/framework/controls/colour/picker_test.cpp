// The colour picker dialog in the running application: the hex field, the handles of the RGB
// diagram, the wheel and the brightness bar, the opacity slider, the live update of a colour pick
// button, and a picture of the dialog.
#include "framework/controls/colour/color_pick_button.h"
#include "framework/controls/colour/colour_picker_dlg.h"
#include "platform/comctl32/commctrl.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace drv = platform::testing;
using qfcolour::Hsv;
using qfcolour::Rgb;

namespace {

// Holds one dialog at a time, together with the colour variable it is bound to. The tests act on
// the window as a user would, by text put into a field, mouse drags or a scroll message, and then
// compare the dialog's RGB and HSV state with what its fields show.
class PickerTest : public dlgtest::RunningApp {
protected:
    // Destroys the window while its C++ object still exists, then frees the object. It can run
    // twice or without a dialog, since both the pointer and the window handle are checked first.
    void TearDown() override {
        if (picker_ && picker_->m_hWnd) picker_->DestroyWindow();
        picker_.reset();
    }
    CQFColorPickerDlg& Open(uint32_t colour, bool alpha, int32_t live = 0, CWnd* owner = nullptr) {
        // The dialog gets the address of colour_, not of the parameter, so the variable lives as
        // long as the fixture.
        colour_ = colour;
        picker_ = std::make_unique<CQFColorPickerDlg>(&colour_, alpha, live, owner);
        // The template has to match the alpha flag given to the constructor. A fatal ASSERT needs
        // a function returning void, so a failure here is only recorded.
        EXPECT_TRUE(picker_->Create(
            alpha ? CQFColorPickerDlg::kAlphaTemplate : CQFColorPickerDlg::kPlainTemplate, nullptr));
        picker_->ShowWindow(SW_SHOW);
        drv::PumpUntilIdle();
        return *picker_;
    }
    std::string Text(UINT id) const {
        char text[64] = {};
        ::GetDlgItemTextA(picker_->m_hWnd, static_cast<int>(id), text, sizeof text);
        return text;
    }
    // Selecting from 0 to -1 marks the whole text, so the replacement swaps the old content for
    // the new in one edit. Fields that commit after a delay still need AdvanceClock afterwards, as
    // the green field does below.
    void Type(UINT id, const char* text) const {
        HWND field = ::GetDlgItem(picker_->m_hWnd, static_cast<int>(id));
        ::SendMessageA(field, EM_SETSEL, 0, -1);
        ::SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
        drv::PumpUntilIdle();
    }
    POINT At(const qfcolour::IntPoint& p) const { return {p.x, p.y}; }

    uint32_t colour_ = 0;
    std::unique_ptr<CQFColorPickerDlg> picker_;
};

TEST_F(PickerTest, HexFieldSetsEveryValueAndRefusesASeventhDigit) {
    CQFColorPickerDlg& picker = Open(0xFF204060, false);
    EXPECT_EQ(Text(CQFColorPickerDlg::kHexEdit), "204060");
    Type(CQFColorPickerDlg::kHexEdit, "FF0000");
    EXPECT_EQ(picker.CurrentRgb(), (Rgb{255, 0, 0}));
    EXPECT_EQ(picker.CurrentHsv(), (Hsv{0, 255, 255}));
    const std::pair<UINT, const char*> fields[] = {
        {CQFColorPickerDlg::kRedEdit, "255"},        {CQFColorPickerDlg::kGreenEdit, "0"},
        {CQFColorPickerDlg::kBlueEdit, "0"},         {CQFColorPickerDlg::kHueEdit, "0"},
        {CQFColorPickerDlg::kSaturationEdit, "255"}, {CQFColorPickerDlg::kValueEdit, "255"}};
    for (const auto& [id, text] : fields)
        EXPECT_EQ(Text(id), text) << id;
    // Cutting off the last digit and going back to the earlier text both give FF0000 here.
    Type(CQFColorPickerDlg::kHexEdit, "FF00001");
    EXPECT_EQ(Text(CQFColorPickerDlg::kHexEdit), "FF0000");
    EXPECT_EQ(picker.CurrentRgb(), (Rgb{255, 0, 0}));
    // An edit of a field after the hex text goes on from the hex colour.
    Type(CQFColorPickerDlg::kGreenEdit, "128");
    drv::AdvanceClock(300); // the field commits after its delay
    EXPECT_EQ(picker.CurrentRgb(), (Rgb{255, 128, 0}));
    // Red is the largest channel, so the hue is 60 * (128 - 0) / 255 = 30.1, kept as 30.
    EXPECT_EQ(picker.CurrentHsv().h, 30);
}

TEST_F(PickerTest, AlphaOnlyWithTheVariant) {
    // Without the alpha variant the incoming 0x80 is replaced by 0xFF, and the other three bytes
    // stay.
    EXPECT_EQ(Open(0x80336699, false).GetColor(), 0xFF336699u);
    // Takes the first dialog down before Open puts a second one into picker_ and overwrites
    // colour_.
    TearDown();
    CQFColorPickerDlg& picker = Open(0x80336699, true);
    EXPECT_EQ(picker.GetColor(), 0x80336699u);
    const std::pair<int, const char*> positions[] = {{0, "100%"}, {100, "0%"}, {25, "75%"}};
    for (const auto& [position, label] : positions) {
        // TBM_SETPOS moves the thumb without telling the parent, so the scroll message is sent by
        // hand to make the dialog take the new position.
        picker.SendDlgItemMessage(CQFColorPickerDlg::kAlphaSlider, TBM_SETPOS, TRUE, position);
        picker.SendMessage(WM_VSCROLL, TB_THUMBTRACK, 0);
        EXPECT_EQ(Text(CQFColorPickerDlg::kAlphaLabel), label) << position;
    }
    // Position 25 comes last in the list, so this alpha belongs to it: 25 * 255 / 100 = 63.75,
    // which becomes 64. The label counts the other way and shows 75%.
    EXPECT_EQ(picker.GetColor() >> 24, 64u); // 25 % of 255, rounded
}

TEST_F(PickerTest, RedHandleStopsAtTheCentreAndTheCorner) {
    CQFColorPickerDlg& picker = Open(0xFF808080, false);
    const qfcolour::IntPoint centre = picker.DiagramCentre(), corner = picker.Corner(0);
    // The drag ends 30 pixels below the centre, beyond the low end of the red axis. Red stops at 0
    // while green and blue keep their 128.
    drv::Drag(picker.m_hWnd, At(picker.Handle(0)), {centre.x + 7, centre.y + 30});
    EXPECT_EQ(picker.CurrentRgb(), (Rgb{0, 128, 128}));
    EXPECT_EQ(Text(CQFColorPickerDlg::kRedEdit), "0");
    // The handle's place is asked for again because the first drag moved it.
    drv::Drag(picker.m_hWnd, At(picker.Handle(0)), {corner.x - 4, corner.y - 40});
    EXPECT_EQ(picker.CurrentRgb().r, 255);
    EXPECT_EQ(picker.Handle(0), corner);
    EXPECT_EQ(Text(CQFColorPickerDlg::kHexEdit), "FF8080");
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(PickerTest, WheelAndBarDragsAndWhereAPressStartsNone) {
    CQFColorPickerDlg& picker = Open(0xFF0000FF, false);
    const qfcolour::IntPoint c = picker.WheelCentre();
    const int buildsAtStart = picker.BarBuilds();
    // Straight up from the centre at the rim: hue 90, full saturation.
    drv::Drag(picker.m_hWnd, {c.x + 10, c.y}, {c.x, c.y - 100});
    // The dialog started as pure blue, hue 240, so the hue really had to change.
    EXPECT_EQ(picker.CurrentHsv(), (Hsv{90, 255, 255}));
    // Hue 90 is halfway between yellow (60) and green (120), so red is halfway down: 127.5, cut to
    // 127.
    EXPECT_EQ(picker.CurrentRgb(), (Rgb{127, 255, 0}));
    const int afterWheel = picker.BarBuilds();
    // The bar's picture depends on hue and saturation, so the wheel drag must rebuild it. Only
    // growth is checked, since one drag may rebuild it more than once.
    EXPECT_GT(afterWheel, buildsAtStart);
    // The bar changes the brightness only, and its picture stays.
    const CRect bar = picker.BarRect();
    drv::Drag(picker.m_hWnd, {bar.left + 5, bar.top + 5}, {bar.left + 5, bar.bottom});
    // Hue and saturation survive at brightness 0. Working them out again from the black RGB value
    // would give {0, 0, 0}, and the way back up the bar would lose the colour.
    EXPECT_EQ(picker.CurrentHsv(), (Hsv{90, 255, 0}));
    drv::Drag(picker.m_hWnd, {bar.left + 5, bar.bottom}, {bar.left + 5, bar.top - 30});
    EXPECT_EQ(picker.CurrentHsv().v, 255);
    EXPECT_EQ(picker.BarBuilds(), afterWheel);
    // More than 100 pixels from the centre and left of the bar's hit area: nothing.
    const Hsv before = picker.CurrentHsv();
    const POINT off{c.x + 105, c.y};
    ASSERT_LT(off.x, bar.left - 10);
    // Press and release are sent separately so that drag mode and capture can be looked at while
    // the button is down.
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(off.x, off.y));
    EXPECT_EQ(picker.CurrentDragMode(), CQFColorPickerDlg::kNoDrag);
    EXPECT_NE(::GetCapture(), picker.m_hWnd);
    picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(off.x, off.y));
    EXPECT_EQ(picker.CurrentHsv(), before);
}

TEST_F(PickerTest, LiveUpdateWritesAnOpaqueColourToTheButton) {
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 600, 500, 120, 60, nullptr, nullptr));
    uint32_t bound = 0xFF000000;
    auto* button = new CQFColorPickButton(&bound, CQFColorPickButton::kArgb, false);
    ASSERT_TRUE(button->Create("", WS_CHILD | WS_VISIBLE, CRect(5, 5, 105, 35), &host, 300));
    // The button's own variable is the picker's colour, as when the button opens it.
    picker_ = std::make_unique<CQFColorPickerDlg>(&bound, false, 1, button);
    ASSERT_TRUE(picker_->Create(CQFColorPickerDlg::kPlainTemplate, nullptr));
    picker_->ShowWindow(SW_SHOW);
    drv::PumpUntilIdle();
    Type(CQFColorPickerDlg::kHexEdit, "123456");
    // Both checks come before the dialog closes, so the new value and the repaint are due to the
    // live update. Point (50, 15) is the middle of the 100 by 30 button.
    EXPECT_EQ(bound, 0xFF123456u);
    EXPECT_EQ(drv::Snapshot(button->m_hWnd).At(50, 15), 0xFF123456u);
    // The dialog goes first because the button it was given as owner is a child of host and is
    // destroyed with it.
    picker_->DestroyWindow();
    host.DestroyWindow();
}

TEST_F(PickerTest, PictureOfTheDialog) {
    CQFColorPickerDlg& picker = Open(0xC0E07020, true);
    drv::SaveSnapshot(picker.m_hWnd, "colour_picker");
    const drv::Image image = drv::Snapshot(picker.m_hWnd);
    // The wheel's centre is white; the bar's top is the colour at full brightness.
    const qfcolour::IntPoint c = picker.WheelCentre();
    CRect client;
    picker.GetClientRect(&client);
    CPoint origin(0, 0);
    picker.ClientToScreen(&origin);
    CRect window;
    picker.GetWindowRect(&window);
    // The picker gives its points in client coordinates, while the snapshot starts at the window's
    // corner. This offset, the border and caption, converts one to the other.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    // The offset only fits a picture that covers the whole window, so the pixel check is skipped
    // for another width.
    if (image.width == window.Width()) {
        const uint32_t centre = image.At(c.x + dx, c.y + dy + 12);
        // Only the red byte is compared, and loosely, because 12 pixels off the centre the white
        // already has a slight tint.
        EXPECT_GT(centre >> 16 & 0xFF, 200u);
    }
    // 0xE07020 is (224, 112, 32), so the hue is 60 * (112 - 32) / (224 - 32) = 25.
    EXPECT_EQ(picker.CurrentHsv().h, 25);
}

} // namespace
