// CDialog: a derived dialog run modally with data exchange, answered by the test script as a
// user would answer it; the modeless form; the dialog as a picture.
#include "platform/mfc/dialog.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/message_box.h"
#include "tests/platform/mfc/resources/ids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::testing::Click;
using platform::testing::PressKey;

// Runs one order template through two CDialog subclasses and checks how values travel between
// members and controls. DoDataExchange serves both directions: opening a dialog fills the controls
// from the members, while OK or UpdateData(TRUE) reads them back and stops at the first entry that
// fails. The modal tests register their script before calling DoModal, because DoModal returns
// only when the dialog has ended and the script must act from inside its loop. The modeless tests
// call Create, work on the live window and destroy it themselves.
class COrderDialog : public CDialog {
public:
    COrderDialog() : CDialog(IDD_ORDER) {}
    CString m_name = "Widget";
    int m_count = 3;
    int m_express = 1;
    int m_size = 2;
    int m_initCalls = 0;

    // The base call comes first because it runs the exchange that fills the controls from the
    // members. The counter shows that one window is initialised once. Returning TRUE leaves the
    // initial focus to the dialog manager.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ++m_initCalls;
        SetDlgItemText(IDC_NOTE, "Prices include tax.");
        return TRUE;
    }
    // Order matters, since a failing entry abandons the rest. With a count of 100, name and count
    // are already stored when the range check fails, and m_express and m_size keep their old
    // values. The range check directly follows its own field because it reports on the control
    // exchanged last.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 99);
        DDX_Check(pDX, IDC_EXPRESS, m_express);
        // IDC_SMALL is the first button of the radio group and m_size a zero-based position in it:
        // 2 checks the large button, 0 the small one.
        DDX_Radio(pDX, IDC_SMALL, m_size);
    }
};

// Text beyond 63 characters is cut to fit the buffer. The zeroed buffer yields an empty string if
// nothing is read.
std::string ItemText(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

TEST(Dialogs, DoModalExchangesDataWithTheControlsAndValidatesOnOK) {
    COrderDialog dlg;
    struct Seen {
        std::string name, count, note;
        UINT express = 0, small = 0, large = 0;
        bool stillOpenAfterBadCount = false;
        int focusAfterBadCount = 0;
    } seen;
    platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        HWND d = loop.window;
        // Read before the edits below, which overwrite what the members put into the controls.
        seen.name = ItemText(d, IDC_NAME);
        seen.count = ItemText(d, IDC_COUNT);
        seen.note = ItemText(d, IDC_NOTE);
        seen.express = IsDlgButtonChecked(d, IDC_EXPRESS);
        seen.small = IsDlgButtonChecked(d, IDC_SMALL);
        seen.large = IsDlgButtonChecked(d, IDC_LARGE);
        platform::testing::SaveSnapshot(d, "mfc_order_dialog");
        // The user changes every value; the first count is not a number.
        SetDlgItemTextA(d, IDC_NAME, "Gadget");
        SetDlgItemTextA(d, IDC_COUNT, "12x");
        // One click flips the check box from its initial 1, so m_express comes back as 0.
        Click(GetDlgItem(d, IDC_EXPRESS), {3, 3});
        PressKey('S', {.alt = true}); // the mnemonic of "&Small"
        PressKey(VK_RETURN);
        // Sampled between the two Returns, because the second one closes the dialog and the state
        // would be lost.
        seen.stillOpenAfterBadCount = IsWindowVisible(d);
        seen.focusAfterBadCount = GetDlgCtrlID(GetFocus());
        // Blanks around the number are accepted: " 12 " is read as 12, which lies within 1 to 99.
        SetDlgItemTextA(d, IDC_COUNT, " 12 ");
        PressKey(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // What the dialog showed: the members.
    EXPECT_EQ(seen.name, "Widget");
    EXPECT_EQ(seen.count, "3");
    EXPECT_EQ(seen.note, "Prices include tax.");
    EXPECT_EQ(seen.express, BST_CHECKED);
    EXPECT_EQ(seen.small, BST_UNCHECKED);
    EXPECT_EQ(seen.large, BST_CHECKED);
    // The bad count kept the dialog open, focused the field and told the user.
    EXPECT_TRUE(seen.stillOpenAfterBadCount);
    EXPECT_EQ(seen.focusAfterBadCount, IDC_COUNT);
    const auto boxes = platform::testing::MessageBoxCalls();
    // One box in total means that only the first Return complained.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter an integer.");
    EXPECT_EQ(boxes[0].helpId, AFX_IDP_PARSE_INT);
    // What the user chose: back in the members.
    EXPECT_EQ(dlg.m_name, "Gadget");
    EXPECT_EQ(dlg.m_count, 12);
    EXPECT_EQ(dlg.m_express, 0);
    EXPECT_EQ(dlg.m_size, 0);
    EXPECT_EQ(dlg.m_initCalls, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is gone and the object let go of it";
}

TEST(Dialogs, AnOutOfRangeValueIsRefusedAndEscapeCancels) {
    COrderDialog dlg;
    platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        SetDlgItemTextA(loop.window, IDC_NAME, "Changed");
        // 100 is a valid integer, so it reaches m_count before the range check refuses it.
        SetDlgItemTextA(loop.window, IDC_COUNT, "100");
        PressKey(VK_RETURN); // refused: the count is out of range
        PressKey(VK_ESCAPE);
    });
    // Cancelling neither reads the controls again nor restores the members, so the values from the
    // refused OK remain.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The refused OK had already exchanged what came before the failing check.
    EXPECT_EQ(dlg.m_name, "Changed");
    EXPECT_EQ(dlg.m_count, 100);
    EXPECT_EQ(dlg.m_express, 1) << "nothing after the failing check was exchanged";
    const auto boxes = platform::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter an integer between 1 and 99.");
    EXPECT_EQ(boxes[0].helpId, AFX_IDP_PARSE_INT_RANGE);
}

TEST(Dialogs, AModelessDialogIsBoundToItsObjectUntilDestroyed) {
    CWinApp app;
    COrderDialog dlg;
    dlg.m_name = "Modeless";
    ASSERT_TRUE(dlg.Create(IDD_ORDER));
    // The permanent map holds only windows bound to a C++ object and creates no temporary wrapper,
    // so a match proves the binding to dlg itself.
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    EXPECT_EQ(dlg.m_initCalls, 1);
    EXPECT_EQ(ItemText(dlg.m_hWnd, IDC_NAME), "Modeless");
    // This changes the control alone; m_name follows only when UpdateData(TRUE) reads it back.
    dlg.SetDlgItemText(IDC_NAME, "Edited");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_name, "Edited");
    // The high word carries the DC_HASDEFID flag, so only the low word is compared with the
    // button's ID.
    EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);
    // Kept aside because destruction clears m_hWnd, and the old handle is needed to look in the
    // map.
    HWND h = dlg.m_hWnd;
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(Dialogs, AModelessDialogTakesItsKeysThroughTheApplicationsLoop) {
    CWinApp app;
    COrderDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_ORDER));
    dlg.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &dlg;
    dlg.SetDlgItemText(IDC_NAME, "Typed");
    HWND name = dlg.GetDlgItem(IDC_NAME)->m_hWnd;
    SetFocus(name);
    // Posted rather than sent, so that the key passes through PumpMessage and its pretranslation
    // instead of going straight to the edit control.
    PostMessageA(name, WM_KEYDOWN, VK_RETURN, 0);
    MSG msg;
    // The peek leaves the message for PumpMessage to take. Without it, PumpMessage would block
    // once the queue is empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        ASSERT_TRUE(app.PumpMessage());
    EXPECT_EQ(dlg.m_name, "Typed") << "Return reached OnOK through IsDialogMessage";
    // Ending a modeless dialog only hides it, so the window still has to be destroyed below.
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Cleared first because destroying the main window posts WM_QUIT, which would stay in the
    // thread's queue.
    app.m_pMainWnd = nullptr;
    dlg.DestroyWindow();
}

// The same template read as numbers, with its check box bound to an object.
class CNumbersDialog : public CDialog {
public:
    CNumbersDialog() : CDialog(IDD_ORDER) {}
    UINT m_unsigned = 0;
    double m_number = 0;
    CButton m_check;
    void DoDataExchange(CDataExchange* pDX) override {
        // The first exchange, made during Create, attaches m_check to the control's window; later
        // exchanges find it already attached.
        DDX_Control(pDX, IDC_EXPRESS, m_check);
        DDX_Text(pDX, IDC_NAME, m_unsigned);
        DDX_Text(pDX, IDC_COUNT, m_number);
    }
};

TEST(Dialogs, NumbersAreTakenWholeOrRefused) {
    CNumbersDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_ORDER));
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_EXPRESS)->m_hWnd), &dlg.m_check);
    dlg.m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_EXPRESS), BST_CHECKED);
    // Each row gives two texts and the members expected afterwards. 4294967295 is the largest
    // 32-bit value; one more is refused, and "-1" is not wrapped around. A bad first field leaves
    // both members at 0, while a bad second field keeps the 5 already stored.
    const struct {
        const char* unsignedText;
        const char* numberText;
        bool ok;
        UINT unsignedValue;
        double number;
    } cases[] = {
        {"7", "1.5", true, 7, 1.5},       {" 4294967295 ", " 2e3 ", true, 4294967295u, 2000},
        {"4294967296", "1", false, 0, 0}, {"-1", "1", false, 0, 0},
        {"5", "1,5", false, 5, 0},        {"5", "", false, 5, 0},
    };
    for (const auto& c : cases) {
        // Reset for each row, so that a refused field shows 0 and not a value left by the row
        // before.
        dlg.m_unsigned = 0;
        dlg.m_number = 0;
        dlg.SetDlgItemText(IDC_NAME, c.unsignedText);
        dlg.SetDlgItemText(IDC_COUNT, c.numberText);
        EXPECT_EQ(dlg.UpdateData(TRUE), c.ok) << c.unsignedText << " " << c.numberText;
        EXPECT_EQ(dlg.m_unsigned, c.unsignedValue) << c.unsignedText;
        EXPECT_EQ(dlg.m_number, c.number) << c.numberText;
    }
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_check.m_hWnd, nullptr) << "the bound control let go with its window";
}

TEST(Dialogs, AMissingTemplateFailsBothWays) {
    CDialog dlg(9999);
    // -1 reports that no dialog could be created, which keeps it apart from the IDOK and IDCANCEL
    // results.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(9999));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

} // namespace
