// The colour pick button in the running application: its three bound forms, the exchange text,
// the standard custom colours, a chosen and a cancelled pick, and its drop-down.
#include "framework/controls/colour/color_pick_button.h"
#include "framework/controls/colour/colour_picker_dlg.h"
#include "framework/controls/colour/custom_color_dlg.h"
#include "framework/messages/registered_messages.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace drv = platform::testing;
namespace fm = framework::messages;
namespace pu = platform::user32;

namespace {

const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kOpenStdModalDlg = fm::Register(fm::kOpenStdModalDlg);

// Counts the display updates that reach the parent, which is how the tests see whether a pick was
// reported.
class CDisplayParent : public CWnd {
public:
    int displays = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kUpdateDisplay) ++displays;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ButtonTest : public dlgtest::RunningApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 200, 200, 300, 200, nullptr,
                                     nullptr));
    }
    void TearDown() override {
        // The modal loop script is removed first, because it may refer to local variables of a
        // test that has already ended.
        drv::OnModalLoop(nullptr);
        if (parent_.m_hWnd) parent_.DestroyWindow();
    }
    CQFColorPickButton* Place(CQFColorPickButton* button) {
        EXPECT_TRUE(button->Create("Colour", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &parent_, 300));
        // Creation and first painting are finished here, so later clicks and snapshots meet a
        // settled button.
        drv::PumpUntilIdle();
        return button;
    }
    static std::string Profile(const char* key) {
        // The default is an empty string, so a missing key reads as "", which the tests for absent
        // keys rely on.
        return AfxGetApp()->GetProfileString("COLORS", key, "").GetString();
    }
    // The picker's modal loop: the script, then OK or Cancel.
    void OnPicker(const char* hex, bool ok) {
        // The script runs later, inside the click that opens the picker, so it captures by value.
        // The text pointer itself must stay valid until then, as the string literals used here do.
        drv::OnModalLoop([hex, ok](const pu::ModalLoop& loop) {
            // Modal loops of other kinds, such as menus, are left alone.
            if (loop.kind != MSGF_DIALOGBOX) return;
            if (hex) ::SetDlgItemTextA(loop.window, CQFColorPickerDlg::kHexEdit, hex);
            // The picker handles the typed text before the closing command arrives.
            drv::PumpUntilIdle();
            ::SendMessageA(loop.window, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
    }

    CDisplayParent parent_;
};

TEST_F(ButtonTest, BoundFormsBecomeTheWorkingColour) {
    // The stored black is 0, yet the working colour has 1 in red, green and blue, while alpha 1.0
    // becomes 0xFF.
    float floats[4] = {0, 0, 0, 1};
    CQFColorPickButton fromFloats(floats, CQFColorPickButton::kFloats, true);
    EXPECT_EQ(fromFloats.WorkingColor(), 0xFF010101u); // every channel at least 1
    const uint8_t bytes[4] = {0x30, 0x20, 0x10, 0xFF}; // blue, green, red, alpha
    uint8_t bound[4];
    std::memcpy(bound, bytes, 4);
    // The bytes are in the order of a little-endian ARGB value: 0x30 ends up lowest and 0xFF
    // highest, giving 0xFF102030.
    CQFColorPickButton fromBytes(bound, CQFColorPickButton::kBytes, true);
    EXPECT_EQ(fromBytes.WorkingColor(), 0xFF102030u);
    uint32_t argb = 0x80123456;
    CQFColorPickButton direct(&argb, CQFColorPickButton::kArgb, true);
    EXPECT_EQ(direct.WorkingColor(), 0x80123456u);
}

TEST_F(ButtonTest, ExchangeTextLoadsAndSavesBackIdentically) {
    float floats[4] = {0, 0, 0, 1};
    CQFColorPickButton* button = Place(new CQFColorPickButton(floats, CQFColorPickButton::kFloats, true));
    // The text holds alpha, red, green and blue in hexadecimal, while the float array starts with
    // red and ends with alpha. So 10 becomes 16 / 255 in element 0 and 30 becomes 48 / 255 in
    // element 2.
    CString text = "ff,10,20,30";
    EXPECT_EQ(button->SendMessage(kSaveOrLoad, 0, reinterpret_cast<LPARAM>(&text)), 1);
    EXPECT_EQ(button->WorkingColor(), 0xFF102030u);
    EXPECT_FLOAT_EQ(floats[0], 16 / 255.0f);
    EXPECT_FLOAT_EQ(floats[2], 48 / 255.0f);
    EXPECT_FLOAT_EQ(floats[3], 1.0f);
    CString saved;
    EXPECT_EQ(button->SendMessage(kSaveOrLoad, 1, reinterpret_cast<LPARAM>(&saved)), 1);
    EXPECT_EQ(std::string(saved.GetString()), "ff,10,20,30");
    // A text that is not a colour changes nothing.
    CString broken = "ff,10";
    EXPECT_EQ(button->SendMessage(kSaveOrLoad, 0, reinterpret_cast<LPARAM>(&broken)), 0);
    EXPECT_EQ(button->WorkingColor(), 0xFF102030u);
}

TEST_F(ButtonTest, StandardColoursOnlyIntoANewSection) {
    // Constructing a button is enough to write the standard colours; no window is created in this
    // test.
    uint32_t argb = 0;
    { CQFColorPickButton first(&argb, CQFColorPickButton::kArgb, false); }
    const char* expected[] = {"0xFFFFFFFF", "0xFF000000", "0xFFFF0000", "0xFF00FF00",
                              "0xFF0000FF", "0xFFFFFF00", "0xFFFF00FF", "0xFF00FFFF"};
    for (int i = 0; i < 8; ++i) {
        const std::string key = "COLOR0" + std::to_string(i);
        EXPECT_EQ(Profile(key.c_str()), expected[i]) << key;
    }
    EXPECT_EQ(Profile("COLOR08"), "");
    // Once the section exists, a changed key and a deleted one stay as the user left them.
    AfxGetApp()->WriteProfileString("COLORS", "COLOR03", "0x80123456");
    // A null value deletes the key. The second button must not bring it back, because the section
    // still exists.
    AfxGetApp()->WriteProfileString("COLORS", "COLOR05", nullptr);
    { CQFColorPickButton second(&argb, CQFColorPickButton::kArgb, false); }
    EXPECT_EQ(Profile("COLOR03"), "0x80123456");
    EXPECT_EQ(Profile("COLOR05"), "");
}

TEST_F(ButtonTest, ACancelledPickWritesNothingAndAChosenOneOnce) {
    float floats[4] = {0, 0, 0, 1};
    CQFColorPickButton* button = Place(new CQFColorPickButton(floats, CQFColorPickButton::kFloats, false));
    // A colour is typed even though the dialog is cancelled, so a picker that wrote through while
    // typing would be noticed.
    OnPicker("C08040", false);
    drv::Click(button->m_hWnd, {50, 15});
    // The working colour of this black is 0xFF010101, so writing it back on cancel would turn 0
    // into 1 / 255.
    EXPECT_EQ(floats[0], 0.0f); // the stored black stays black
    EXPECT_EQ(floats[1], 0.0f);
    EXPECT_EQ(parent_.displays, 0);
    OnPicker("C08040", true);
    drv::Click(button->m_hWnd, {50, 15});
    EXPECT_FLOAT_EQ(floats[0], 0xC0 / 255.0f);
    EXPECT_FLOAT_EQ(floats[1], 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(floats[2], 0x40 / 255.0f);
    // The count covers both picks, so the cancelled one added nothing and the accepted one
    // reported exactly once.
    EXPECT_EQ(parent_.displays, 1);
    // The mask drops the top byte and compares red, green and blue only, at a point inside the 100
    // by 30 button.
    EXPECT_EQ(drv::Snapshot(button->m_hWnd).At(50, 20) & 0xFFFFFF, 0xC08040u);
    drv::SaveSnapshot(parent_.m_hWnd, "colour_pick_button");
}

TEST_F(ButtonTest, ADropDownButtonOpensOnePopupAtATime) {
    uint32_t argb = 0xFF336699;
    CQFColorPickButton* button = Place(
        new CQFColorPickButton(&argb, CQFColorPickButton::kArgb, true, CQFColorPickButton::kDropDownMode));
    int loops = 0;
    // The script runs inside the popup's own modal loop and captures by reference, which works
    // because the click below does not return before that loop ends.
    drv::OnModalLoop([&](const pu::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        ++loops;
        // A failed assertion leaves only this lambda, not the test around it.
        ASSERT_NE(button->OpenDropDown(), nullptr);
        // Below the button's lower left corner.
        CRect popup, own;
        ::GetWindowRect(loop.window, &popup);
        button->GetWindowRect(&own);
        EXPECT_EQ(popup.left, own.left);
        EXPECT_EQ(popup.top, own.bottom);
        // Asking for the dialog again while the popup is open must not start a second one; the
        // loop count of 1 at the end confirms it.
        button->SendMessage(kOpenStdModalDlg, 0, 0);
        drv::Click(button->m_hWnd, {50, 15}); // closes the popup; its release does not reopen it
        drv::PumpUntilIdle();
    });
    drv::Click(button->m_hWnd, {50, 15});
    drv::PumpUntilIdle();
    EXPECT_EQ(loops, 1);
    // The pointer is cleared once the popup has closed, so it can tell an open drop-down from a
    // closed one.
    EXPECT_EQ(button->OpenDropDown(), nullptr);
    // Closing the popup without choosing leaves the bound colour as it was.
    EXPECT_EQ(argb, 0xFF336699u);
}

} // namespace
