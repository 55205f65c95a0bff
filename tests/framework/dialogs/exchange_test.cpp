// Bound controls of framework dialogs: the exchange on OK and Cancel, the quiet Finish query,
// controls without an item, and stored defaults.
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/message_box.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <functional>

namespace pt = platform::testing;
using dlgtest::CheckControl;
using dlgtest::TextControl;

namespace {

// A template with a text, a check box and a refusing control bound to the test's variables.
class ExchangeDialog : public CQFDialogImpl {
public:
    // The controls are added in the order in which the dialog later asks them, so the refusing one
    // comes last and a refusal happens after the text and the check box have already been checked.
    // Both text controls are also kept as plain pointers, which lets a test switch refuse or read
    // modes while the dialog holds them; the tests delete none of them.
    ExchangeDialog(std::string* text, int* check, std::string* other)
        : CQFDialogImpl(IDD_EXCHANGE), text_(new TextControl(text)), refusing_(new TextControl(other)) {
        AddControl(text_, IDC_TEXT, nullptr, 0);
        AddControl(new CheckControl(check), IDC_CHECK, nullptr, 0);
        AddControl(refusing_, IDC_REFUSING, nullptr, kNotInDefaults);
        // Refusal is the starting state, so a test that wants an OK to be accepted must clear it
        // first.
        refusing_->refuse = true;
    }
    TextControl* text_;
    TextControl* refusing_;
};

class Exchange : public dlgtest::RunningApp {
protected:
    // Runs the dialog modally; the script acts when its loop starts.
    INT_PTR Run(CQFDialogImpl& dialog, std::function<void(HWND)> script) {
        // Loops of another kind also reach this hook, and the test on the kind keeps the script
        // from running for them. The script is copied into the hook, but what it captured by
        // reference still belongs to the calling test.
        pt::OnModalLoop([script](const platform::user32::ModalLoop& loop) {
            if (loop.kind == MSGF_DIALOGBOX) script(loop.window);
        });
        // DoModal comes back only when the dialog ends, so every script has to finish with a
        // Cancel or an OK that is accepted.
        const INT_PTR result = dialog.DoModal();
        // The hook is removed before the test's local variables go, because a later modal loop
        // would otherwise run a script that refers to them.
        pt::OnModalLoop(nullptr);
        return result;
    }
};

} // namespace

TEST_F(Exchange, ARefusedOkWritesNothingAndCancelKeepsTheValuesOfTheOpening) {
    std::string text = "first", other = "kept";
    int check = 0;
    ExchangeDialog dialog(&text, &check, &other);
    HWND focusAfterOk = nullptr, refusingWindow = nullptr;
    CString shown;
    const INT_PTR result = Run(dialog, [&](HWND window) {
        dialog.GetDlgItem(IDC_TEXT)->GetWindowText(shown); // loaded when the dialog opened
        ::SetDlgItemTextA(window, IDC_TEXT, "changed");
        ::SendDlgItemMessageA(window, IDC_CHECK, BM_CLICK, 0, 0);
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
        // Focus and window handle are taken down while the dialog is open. After DoModal the
        // windows are gone, and neither could be asked for any more.
        focusAfterOk = ::GetFocus();
        refusingWindow = dialog.refusing_->m_hWnd;
        EXPECT_TRUE(::IsWindow(window)); // still open
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown, "first");
    EXPECT_EQ(focusAfterOk, refusingWindow);
    const auto boxes = pt::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, UINT(IDS_SELECTION_REQUIRED));
    EXPECT_EQ(boxes[0].text, "Please choose an entry from the list.");
    // Nothing was written: the controls before the refusing one only checked.
    EXPECT_EQ(text, "first");
    // The click ticked the box on screen, yet the variable keeps its 0 because the save pass never
    // started.
    EXPECT_EQ(check, 0);
    EXPECT_EQ(other, "kept");
}

TEST_F(Exchange, TheRefusingControlHoldsTheFocusAndAnAcceptedOkWritesEveryControl) {
    std::string text = "first", other = "kept";
    int check = 0;
    ExchangeDialog dialog(&text, &check, &other);
    TextControl* refusing = dialog.refusing_;
    TextControl* first = dialog.text_;
    std::vector<WPARAM> firstModes;
    const INT_PTR result = Run(dialog, [&](HWND window) {
        ::SetDlgItemTextA(window, IDC_TEXT, "changed");
        ::SendDlgItemMessageA(window, IDC_CHECK, BM_CLICK, 0, 0);
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(::GetFocus(), refusing->m_hWnd);
        // The same OK is sent twice, and only this flag differs between them, so the second
        // outcome can be put down to the refusal alone.
        refusing->refuse = false;
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
        // The recorded modes are copied inside the script, so the comparison below does not depend
        // on the control outliving the dialog's windows.
        firstModes = first->modes;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(text, "changed");
    EXPECT_EQ(check, 1);
    EXPECT_EQ(other, "kept");
    // Load on opening; a check that stopped at the refusing control; then check and save.
    const std::vector<WPARAM> expected{qfexchange::kLoad, qfexchange::kSave | qfexchange::kCheckOnly,
                                       qfexchange::kSave | qfexchange::kCheckOnly, qfexchange::kSave};
    EXPECT_EQ(firstModes, expected);
}

TEST_F(Exchange, TheFinishQueryChecksQuietlyWithoutWriting) {
    std::string text = "first", other = "kept";
    int check = 0;
    ExchangeDialog dialog(&text, &check, &other);
    // Each flag starts as the opposite of the value expected at the end, so a query that leaves
    // its output alone makes the test fail.
    bool enabledWhileRefusing = true, enabledWhenAccepting = false, visible = false;
    bool wizardButton = false, handledOther = true;
    Run(dialog, [&](HWND window) {
        ::SetDlgItemTextA(window, IDC_TEXT, "typed");
        // The answer is worked out from the controls on each query: it is false while one of them
        // refuses and turns true as soon as refuse is cleared, with no other change to the dialog.
        dialog.QueryCommandState(12325, &enabledWhileRefusing, &visible);
        dialog.refusing_->refuse = false;
        dialog.QueryCommandState(12325, &enabledWhenAccepting, &visible);
        dialog.QueryCommandState(12323, &wizardButton, &visible);
        bool untouched = true;
        // For a command it does not know, the dialog returns false and must leave the enabled flag
        // as the caller set it, here true.
        handledOther = dialog.QueryCommandState(4711, &untouched, &visible);
        EXPECT_TRUE(untouched);
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(enabledWhileRefusing);
    EXPECT_TRUE(enabledWhenAccepting);
    EXPECT_TRUE(wizardButton);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(handledOther);
    EXPECT_TRUE(pt::MessageBoxCalls().empty()); // quiet
    EXPECT_EQ(text, "first");
}

TEST_F(Exchange, WithoutAWindowUpdatesSucceedAndValidationAsksWindowlessControls) {
    std::string text = "first", other = "kept";
    int check = 0;
    ExchangeDialog dialog(&text, &check, &other);
    // Run is not called, so no control has a window. The updates report success without reaching
    // the controls, which the empty modes list confirms, whereas validation does ask them and
    // fails on the one that refuses.
    EXPECT_TRUE(dialog.UpdateControls(true, false));
    EXPECT_TRUE(dialog.UpdateControl(dialog.text_, true, false));
    EXPECT_FALSE(dialog.ValidateControls());
    EXPECT_TRUE(dialog.text_->modes.empty());
}

TEST_F(Exchange, AControlWithoutItsItemIsDeletedWhenSubclassingEnds) {
    std::string text = "first", other = "kept", lost;
    int check = 0;
    bool deleted = false;
    ExchangeDialog dialog(&text, &check, &other);
    // With this refusal out of the way, only the control whose item is missing can make the
    // validation fail.
    dialog.refusing_->refuse = false;
    dialog.AddControl(new TextControl(&lost, &deleted), IDC_MISSING, nullptr, 0);
    bool deletedAtOpening = false, validated = true;
    const INT_PTR result = Run(dialog, [&](HWND window) {
        // Reading the flag here shows that the control was deleted by the time the dialog's loop
        // began, and not only when the dialog object was destroyed.
        deletedAtOpening = deleted;
        validated = dialog.ValidateControls();
        ::SendMessageA(window, WM_COMMAND, IDOK, 0); // refused: the missing control answers nothing
        EXPECT_TRUE(::IsWindow(window));
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(deletedAtOpening);
    EXPECT_FALSE(validated);
    // The record outlives its control and holds null, so code that walks the records has to expect
    // a null control.
    EXPECT_EQ(dialog.ControlRecords().back().control, nullptr);
}

TEST_F(Exchange, StoredDefaultsGoToTheTemplatesSectionAndANewInstanceRestoresThem) {
    std::string text = "first", other = "kept";
    int check = 0;
    {
        // The inner scope destroys the first dialog before the second is built, so the restored
        // text can come only from the profile.
        ExchangeDialog dialog(&text, &check, &other);
        CString section;
        dialog.GetDefaultsSection(section);
        EXPECT_EQ(section, "Defaul Dlg Contents fa0");
        CString loadCaption, storeCaption;
        Run(dialog, [&](HWND window) {
            dialog.GetDlgItem(2126)->GetWindowText(loadCaption);
            dialog.GetDlgItem(2127)->GetWindowText(storeCaption);
            ::SetDlgItemTextA(window, IDC_TEXT, "stored text");
            ::SetDlgItemTextA(window, IDC_REFUSING, "not stored");
            ::SendMessageA(window, WM_COMMAND, 2127, 0);
            ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(loadCaption, "Load defaults");
        EXPECT_EQ(storeCaption, "Store as defaults");
    }
    // The value was written when the store command ran; the Cancel that followed does not take it
    // back.
    EXPECT_EQ(app_.GetProfileString("Defaul Dlg Contents fa0", "CV3e9", ""), "stored text");
    // The fallback "none" tells a key that was never written from one written with an empty value.
    EXPECT_EQ(app_.GetProfileString("Defaul Dlg Contents fa0", "CV3eb", "none"), "none"); // flag bit 0
    ExchangeDialog again(&text, &check, &other);
    CString restored;
    Run(again, [&](HWND window) {
        ::SendMessageA(window, WM_COMMAND, 2126, 0);
        again.GetDlgItem(IDC_TEXT)->GetWindowText(restored);
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(restored, "stored text");
    EXPECT_EQ(text, "first"); // loading sets the controls only
}
