// Check boxes and radio buttons over bound integers in a parent window: bits and inversion, the
// check-only exchange, the controls that follow a box's state, and the notifications of clicks.
#include "framework/controls/check_box.h"
#include "framework/messages/registered_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fm = framework::messages;

namespace {

// Registered message numbers are known only at run time, so they are looked up once here and
// compared with if rather than used as case labels.
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kCheckBoxStatusChanged = fm::Register(fm::kCheckBoxStatusChanged);
const UINT kRadioStatusChanged = fm::Register(fm::kRadioStatusChanged);
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kUpdateData = fm::Register(fm::kUpdateData);

class CParent : public CWnd {
public:
    std::vector<UINT> messages;
    // Only the three notifications under test are recorded; every message, recorded or not, still
    // goes on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kUpdateDisplay || message == kCheckBoxStatusChanged || message == kRadioStatusChanged)
            messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }
};

// Empties the thread's message queue, so that posted notifications have reached the parent before
// a test counts them.
void Pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
}

class ChoicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            parent_.CreateEx(0, nullptr, "Choices", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        // These ids match the kChecked and kUnchecked lists below, through which the boxes find
        // the controls that follow them.
        for (UINT id : {1007u, 1008u}) {
            auto dependant = std::make_unique<CButton>();
            ASSERT_TRUE(dependant->Create("dependant", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                          CRect(0, 100, 60, 120), &parent_, id));
            dependants_.push_back(std::move(dependant));
        }
    }
    void TearDown() override {
        // The buttons go first, while their parent window still exists.
        dependants_.clear();
        parent_.DestroyWindow();
    }
    template <typename T> void Place(T& control, UINT id, DWORD style) {
        ASSERT_TRUE(
            control.Create("choice", WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 100, 20), &parent_, id));
        // The controls are local variables of the tests, so they must not delete themselves when
        // their window is destroyed.
        control.SetAutoDelete(false);
    }
    // In these tests mode 0 loads the variable into the control, 1 and 3 store the control's
    // state, and 5 only checks without writing.
    static LRESULT Exchange(CWnd& control, WPARAM mode) { return control.SendMessage(kUpdateData, mode, 0); }
    bool Enabled(UINT id) {
        return ::IsWindowEnabled(::GetDlgItem(parent_.m_hWnd, static_cast<int>(id))) != 0;
    }
    bool Visible(UINT id) {
        // The style bit is read directly because IsWindowVisible would also depend on the
        // visibility of the parent.
        return (::GetWindowLongA(::GetDlgItem(parent_.m_hWnd, static_cast<int>(id)), GWL_STYLE) &
                WS_VISIBLE) != 0;
    }

    CParent parent_;
    std::vector<std::unique_ptr<CButton>> dependants_;
};

// Both id lists end with a zero, which is how their length is known.
const UINT kChecked[] = {1007, 0};
const UINT kUnchecked[] = {1008, 0};

TEST_F(ChoicesTest, BitsInversionAndTheCheckOnlyExchange) {
    // The value 5 has bit 4 set, so the box loads as checked. Storing it unchecked clears just
    // that bit and leaves 1, so the neighbouring bit survives.
    uint8_t byte = 5;
    CQFCheckBox box(&byte, 1, 0, 4, nullptr, nullptr);
    Place(box, 1001, BS_AUTOCHECKBOX);
    EXPECT_EQ(Exchange(box, 0), 1);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    box.SetCheck(BST_UNCHECKED);
    EXPECT_EQ(Exchange(box, 5), 1); // a check writes nothing
    EXPECT_EQ(byte, 5);
    EXPECT_EQ(Exchange(box, 1), 1);
    EXPECT_EQ(byte, 1);

    int16_t flags = 0;
    // The final argument inverts the meaning: a clear bit shows as checked, and unchecking the box
    // stores 0x100.
    CQFCheckBox inverted(&flags, 2, 0, 0x100, nullptr, nullptr, false, false, true);
    Place(inverted, 1002, BS_AUTOCHECKBOX);
    Exchange(inverted, 0);
    EXPECT_EQ(inverted.GetCheck(), BST_CHECKED);
    // GetState reports the state behind the inversion, so it is 0 while the mark itself is set.
    EXPECT_EQ(inverted.GetState(), 0);
    Exchange(inverted, 1);
    EXPECT_EQ(flags, 0);
    inverted.SetCheck(BST_UNCHECKED);
    Exchange(inverted, 3);
    EXPECT_EQ(flags, 0x100);

    int32_t odd = 0;
    // Three bytes is not a width the box can bind. Loading still answers 1, but storing and
    // checking both answer 0.
    CQFCheckBox wrongWidth(&odd, 3, 0, 1, nullptr, nullptr);
    Place(wrongWidth, 1003, BS_AUTOCHECKBOX);
    EXPECT_EQ(Exchange(wrongWidth, 0), 1);
    EXPECT_EQ(Exchange(wrongWidth, 1), 0);
    EXPECT_EQ(Exchange(wrongWidth, 5), 0);

    CString text;
    box.SetCheck(BST_CHECKED);
    // With wParam 1 the box writes its state into the text as "1" or "0"; with 0 it takes its
    // state from the text.
    box.SendMessage(kSaveOrLoad, 1, reinterpret_cast<LPARAM>(&text));
    EXPECT_STREQ(static_cast<LPCSTR>(text), "1");
    text = "0";
    box.SendMessage(kSaveOrLoad, 0, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
}

TEST_F(ChoicesTest, DependantsFollowTheStateAndTheBoxesOwnEnabling) {
    uint8_t value = 1;
    // The list for the unchecked state comes before the one for the checked state.
    CQFCheckBox box(&value, kUnchecked, kChecked);
    Place(box, 1001, BS_AUTOCHECKBOX);
    Exchange(box, 0);
    EXPECT_TRUE(Enabled(1007));
    EXPECT_FALSE(Enabled(1008));
    value = 0;
    Exchange(box, 0);
    EXPECT_FALSE(Enabled(1007));
    EXPECT_TRUE(Enabled(1008));

    uint8_t shown = 1;
    // With both flags set, the box shows and hides its controls instead of enabling them, and it
    // also takes its own enabled state into account.
    CQFCheckBox hiding(&shown, nullptr, kChecked, true, true);
    Place(hiding, 1002, BS_AUTOCHECKBOX);
    Exchange(hiding, 0);
    EXPECT_TRUE(Visible(1007));
    shown = 0;
    Exchange(hiding, 0);
    EXPECT_FALSE(Visible(1007));
    // Following its own enabling, a disabled box does not switch its state's controls on.
    shown = 1;
    hiding.EnableWindow(FALSE);
    Exchange(hiding, 0);
    EXPECT_FALSE(Visible(1007));
    // Enabling the box is enough to show the control, without another exchange, because the value
    // 1 was already loaded while it was disabled.
    hiding.EnableWindow(TRUE);
    EXPECT_TRUE(Visible(1007));
}

TEST_F(ChoicesTest, ClicksNotifyTheParent) {
    uint8_t value = 0;
    CQFCheckBox box(&value, kUnchecked, kChecked);
    Place(box, 1001, BS_AUTOCHECKBOX);
    Exchange(box, 0);
    // Messages from creation and loading are drained and forgotten, so the counts below belong to
    // the click alone.
    Pump();
    parent_.messages.clear();
    box.SendMessage(BM_CLICK);
    Pump();
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    EXPECT_EQ(parent_.Count(kUpdateDisplay), 1);
    EXPECT_EQ(parent_.Count(kCheckBoxStatusChanged), 1);
    EXPECT_TRUE(Enabled(1007));
    EXPECT_FALSE(Enabled(1008));
}

TEST_F(ChoicesTest, RadioGroupsShareTheirVariable) {
    int32_t choice = 1;
    const UINT second[] = {1007, 0};
    // All three buttons bind the same four-byte variable and differ in the value they stand for:
    // 0, 1 and 2. Only the middle one has controls that follow it.
    CQFRadioBtn a(&choice, 4, 0, nullptr, nullptr), b(&choice, 4, 1, second, kUnchecked),
        c(&choice, 4, 2, nullptr, nullptr);
    // WS_GROUP on the first button alone makes the three one group for Windows.
    Place(a, 1001, BS_AUTORADIOBUTTON | WS_GROUP);
    Place(b, 1002, BS_AUTORADIOBUTTON);
    Place(c, 1003, BS_AUTORADIOBUTTON);
    Pump();
    parent_.messages.clear();
    for (CWnd* button : {static_cast<CWnd*>(&a), static_cast<CWnd*>(&b), static_cast<CWnd*>(&c)})
        EXPECT_EQ(Exchange(*button, 0), 1);
    Pump();
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
    EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
    EXPECT_TRUE(parent_.messages.empty()); // loading does not notify
    EXPECT_FALSE(Enabled(1007));
    EXPECT_TRUE(Enabled(1008));

    // SetCheck does not clear the other buttons of a group, so the old choice is switched off by
    // hand first.
    b.SetCheck(BST_UNCHECKED);
    c.SetCheck(BST_CHECKED);
    Pump();
    // One notification comes from the button switched off and one from the button switched on.
    EXPECT_EQ(parent_.Count(kRadioStatusChanged), 2);
    // The check-only exchange succeeds and leaves the variable at 1, although the third button is
    // now the marked one.
    EXPECT_EQ(Exchange(c, 5), 1);
    EXPECT_EQ(choice, 1);
    for (CWnd* button : {static_cast<CWnd*>(&a), static_cast<CWnd*>(&b), static_cast<CWnd*>(&c)})
        Exchange(*button, 1);
    // After all three have stored, the variable holds 2, the value of the only checked button.
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(c.SendMessage(kRadioStatusChanged), kQFRadioButtonAnswer);
}

} // namespace
