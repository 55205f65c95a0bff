// The framework dialog's control helpers and the end of its subclassing, in the running
// application: a dialog bound entirely through the helpers gets its focus-bar grip only with
// application option 124 (asked once), its items follow the controls' notifications, and its
// static texts and unnumbered group boxes are wrapped in framework statics.
#include "framework/controls/check_box.h"
#include "framework/controls/image_button.h"
#include "framework/controls/qf_combo.h"
#include "framework/controls/qf_static.h"
#include "framework/controls/string_edit.h"
#include "framework/controls/toolbar/focus_bar.h"
#include "framework/controls/toolbar/focusbar/external_focus_bar.h"
#include "framework/controls/toolbar/focusbar/focus_bar_grip.h"
#include "framework/controls/unit_edit.h"
#include "framework/messages/registered_messages.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/controls/toolbar/focusbar/resources/ids.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace fm = framework::messages;

namespace {

// These numbers come from a call made at start-up, so they are const and not constexpr. The tests
// send them straight to the dialog through Notify, standing in for the controls that would report
// a change.
const UINT kEditFocusChanged = fm::Register(fm::kEditFocusChanged);
const UINT kCheckBoxStatusChanged = fm::Register(fm::kCheckBoxStatusChanged);
const UINT kComboBoxFocusChanged = fm::Register(fm::kComboBoxFocusChanged);
const UINT kComboBoxChanged = fm::Register(fm::kComboBoxChanged);
const UINT kRadioStatusChanged = fm::Register(fm::kRadioStatusChanged);
const UINT kCmdUI = fm::Register(fm::kCmdUI);

// Two separate bits of an item's flags. Masked together they tell three check states apart,
// because an unchecked item has neither of them set.
constexpr uint32_t kChecked = 0x10000;
constexpr uint32_t kIndeterminate = 0x100000;

// The bound integer holds an item's value, not its place in the list: "Best" has the value 3 but
// sits at list index 2. The tests select by index with CB_SETCURSEL, so they depend on the list
// keeping the order of the AddItem calls.
class CQualityBox : public CQFComboBoxTempl<int32_t, int32_t> {
public:
    explicit CQualityBox(int32_t* bound) : CQFComboBoxTempl(bound) {}
    void AddItems() override {
        AddItem("Draft", 1);
        AddItem("Normal", 2);
        AddItem("Best", 3);
    }
};

// The fields dialog bound through the helpers (combo boxes have none).
class CHelperFieldsDialog : public CQFDialogImpl {
public:
    // The dialog's variables are bound by address. Their default initializers have run by the time
    // this body starts, so the bindings see "Part" and the other start values. The six calls here
    // are the six control records that the first test counts.
    explicit CHelperFieldsDialog(CWnd* parent) : CQFDialogImpl(IDD_FB_FIELDS, parent) {
        AddControl(&qualityBox_, IDC_FB_QUALITY, nullptr, 0); // combo boxes do not delete themselves
        AddStringEdit(&name, IDC_FB_NAME);
        AddCheckBox(&shadows, IDC_FB_SHADOWS, nullptr, nullptr);
        // Both radio buttons share the variable mesh and differ in the number each stands for, 0
        // for coarse and 1 for fine, so the start value 0 belongs to coarse.
        AddRadioButton(&mesh, 4, 0, IDC_FB_COARSE, nullptr, nullptr);
        AddRadioButton(&mesh, 4, 1, IDC_FB_FINE, nullptr, nullptr);
        AddCheckBoxEx(&locked, 4, 0, 1, IDC_FB_LOCKED, nullptr, nullptr, false, false);
    }
    CString name = "Part";
    int32_t shadows = 0, mesh = 0, locked = 0, quality = 2;

private:
    // Declared after quality, whose address it keeps; members are destroyed in reverse order, so
    // the box goes before the integer it points to.
    CQualityBox qualityBox_{&quality};
};

// A dialog for the wrapping of static texts and for the angle edit. The background argument is
// what the opacity tests vary: with 1 the wrappers are expected to be see-through, with 0 to be
// opaque.
class CHelpersDialog : public CQFDialogImpl {
public:
    CHelpersDialog(CWnd* parent, UINT background)
        : CQFDialogImpl(IDD_FB_HELPERS, parent, nullptr, background, 0, 0) {
        // The returned pointer is kept because UpdateControl takes the control object itself, and
        // the angle test moves the value in both directions through it.
        angleEdit = AddAngleEdit(&angle, IDC_FB_ANGLE);
        AddControl(&boundText_, IDC_FB_BOUND_TEXT, nullptr, 0);
    }
    float angle = 1.0f;
    CQFUFloatEdit* angleEdit = nullptr;

private:
    CQFStatic boundText_{false};
};

// Keeps one host window and the dialogs opened in it for the length of a test. Tests get plain
// pointers from Open; the fixture remains the owner.
class DialogHelpersTest : public dlgtest::RunningApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 400, 100, 300,
                                   220, nullptr, nullptr));
        InstallFocusbarGrips();
    }
    // Windows go before their C++ objects, so messages sent during destruction still reach a
    // complete derived dialog. The host comes last, because destroying a parent window takes its
    // child windows along. The handle checks skip windows that were not created or are already
    // gone.
    void TearDown() override {
        for (auto& dialog : dialogs_)
            if (dialog->m_hWnd) dialog->DestroyWindow();
        dialogs_.clear();
        if (host_.m_hWnd) host_.DestroyWindow();
    }
    // Builds the dialog as a child of the host, gives it the host's size and pumps messages, so
    // that work queued during creation is done before the test looks. The creation check is an
    // EXPECT because gtest's ASSERT macros need a function returning void. The returned pointer
    // survives later calls: the vector may move its unique_ptrs, but not the dialogs they own.
    template <typename Dialog, typename... Args> Dialog* Open(UINT templateId, Args... args) {
        auto dialog = std::make_unique<Dialog>(&host_, args...);
        EXPECT_TRUE(dialog->Create(templateId, &host_));
        dialog->MoveWindow(0, 0, 300, 220);
        dlgtest::Pump();
        dialogs_.push_back(std::move(dialog));
        return static_cast<Dialog*>(dialogs_.back().get());
    }
    static HWND Item(CWnd* dialog, UINT id) { return ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id)); }
    // Sends synchronously, with the control's window as wParam and its new state as lParam, so the
    // result is the dialog's own answer and the items can be checked right after the call.
    static LRESULT Notify(CWnd* dialog, UINT message, HWND control, LPARAM value) {
        return dialog->SendMessage(message, reinterpret_cast<WPARAM>(control), value);
    }
    // Counts how often the application was asked for option 124, which shows whether a later
    // dialog repeats the question.
    static int QuestionsOf124(const apptest::CWq5ConverterApp& app) {
        return static_cast<int>(std::count(app.optionQuestions.begin(), app.optionQuestions.end(), 124));
    }

    CWnd host_;
    // Held through the base class, whose virtual destructor lets dialogs of different types share
    // the list.
    std::vector<std::unique_ptr<CQFDialogImpl>> dialogs_;
};

// The option list is left as the fixture provides it. Each kind of notification is sent once, to
// show that the handlers cope with a dialog that has no grip.
TEST_F(DialogHelpersTest, WithoutOption124NoGripIsMadeAndNotificationsAnswerZero) {
    auto* dialog = Open<CHelperFieldsDialog>(IDD_FB_FIELDS);
    EXPECT_EQ(dialog->FocusbarGrip(), nullptr);
    EXPECT_EQ(::GetDlgItem(dialog->m_hWnd, 2215), nullptr); // no grip window
    const HWND name = Item(dialog, IDC_FB_NAME), shadows = Item(dialog, IDC_FB_SHADOWS);
    const HWND quality = Item(dialog, IDC_FB_QUALITY), fine = Item(dialog, IDC_FB_FINE);
    EXPECT_EQ(Notify(dialog, kEditFocusChanged, name, 1), 0);
    EXPECT_EQ(Notify(dialog, kCheckBoxStatusChanged, shadows, 1), 0);
    EXPECT_EQ(Notify(dialog, kComboBoxFocusChanged, quality, 1), 0);
    EXPECT_EQ(Notify(dialog, kComboBoxChanged, quality, 1), 0);
    EXPECT_EQ(Notify(dialog, kRadioStatusChanged, fine, 0), 0);
    EXPECT_EQ(Notify(dialog, kCmdUI, name, 0), 0);
    // The helpers bound every field: the dialog's values reach the windows.
    EXPECT_EQ(dialog->ControlRecords().size(), 6u);
    char text[16] = {};
    ::GetWindowTextA(name, text, sizeof text);
    EXPECT_STREQ(text, "Part");
}

TEST_F(DialogHelpersTest, WithOption124TheGripItemsFollowTheControls) {
    // Has to be set before the first dialog opens, since the option is asked for while a dialog is
    // being made.
    app_.appOptions = {124};
    auto* dialog = Open<CHelperFieldsDialog>(IDD_FB_FIELDS);
    // The cast gives null both for a missing grip and for one of another type, so the assertion
    // covers both before the pointer is used.
    auto* grip = dynamic_cast<CQFFocusbarGrip*>(dialog->FocusbarGrip());
    ASSERT_NE(grip, nullptr);
    CQFFocusbar* bar = grip->ExternalBar()->Focusbar();
    ASSERT_NE(bar, nullptr);
    // Looks the item up and reads its flags anew on each call. An item carries the id of its field
    // as its command, which is why a control id can be used for the search.
    const auto flags = [&](UINT id) { return bar->GetButtonFlags(bar->FindCommandIndex(id)); };
    const HWND name = Item(dialog, IDC_FB_NAME), shadows = Item(dialog, IDC_FB_SHADOWS);
    const HWND quality = Item(dialog, IDC_FB_QUALITY), fine = Item(dialog, IDC_FB_FINE);

    Notify(dialog, kEditFocusChanged, name, 1);
    EXPECT_TRUE(flags(IDC_FB_NAME) & kChecked);
    Notify(dialog, kEditFocusChanged, name, 0);
    EXPECT_FALSE(flags(IDC_FB_NAME) & kChecked);
    // An edit notification for a check box's item changes nothing (kinds 1 and 8 only).
    const uint32_t before = flags(IDC_FB_SHADOWS);
    Notify(dialog, kEditFocusChanged, shadows, 1);
    EXPECT_EQ(flags(IDC_FB_SHADOWS), before);

    struct Case {
        LPARAM state;
        uint32_t expected;
    };
    // The order makes each step clear what the one before it set: 2 sets 0x100000, 1 must replace
    // that with 0x10000, and 0 must leave neither. Masking with both bits exposes a leftover one.
    for (const Case& c : {Case{2, kIndeterminate}, Case{1, kChecked}, Case{0, 0}}) {
        Notify(dialog, kCheckBoxStatusChanged, shadows, c.state);
        EXPECT_EQ(flags(IDC_FB_SHADOWS) & (kChecked | kIndeterminate), c.expected) << "state " << c.state;
    }

    // The value sent is 0 and the item still becomes checked, so for a radio button the value does
    // not carry the check state as it does for a check box.
    Notify(dialog, kRadioStatusChanged, fine, 0);
    EXPECT_TRUE(flags(IDC_FB_FINE) & kChecked);

    ::SendMessageA(quality, CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL sends no selection notification to the parent, so the item learns of the new
    // choice only through the messages sent here.
    Notify(dialog, kComboBoxChanged, quality, 0); // not changed: the text stays
    EXPECT_NE(bar->Item(bar->FindCommandIndex(IDC_FB_QUALITY)).displayText, L"Best");
    Notify(dialog, kComboBoxChanged, quality, 1);
    EXPECT_EQ(bar->Item(bar->FindCommandIndex(IDC_FB_QUALITY)).displayText, L"Best");
    Notify(dialog, kComboBoxFocusChanged, quality, 1);
    EXPECT_TRUE(flags(IDC_FB_QUALITY) & kChecked);

    // A window that is not one of the dialog's changes nothing, even with a field's id.
    CWnd stranger;
    // Has the same id as the name field but is a child of the host, so a lookup by id alone would
    // wrongly check the name item.
    ASSERT_TRUE(stranger.CreateEx(0, "Edit", "", WS_CHILD, CRect(0, 0, 10, 10), &host_, IDC_FB_NAME));
    Notify(dialog, kEditFocusChanged, stranger.m_hWnd, 1);
    EXPECT_FALSE(flags(IDC_FB_NAME) & kChecked);
    stranger.DestroyWindow();

    // A second dialog gets its grip without asking the application again.
    auto* second = Open<CHelperFieldsDialog>(IDD_FB_FIELDS);
    EXPECT_NE(second->FocusbarGrip(), nullptr);
    EXPECT_EQ(QuestionsOf124(app_), 1);
}

// The option alone is not enough: the grip stays null here although the application answers yes.
TEST_F(DialogHelpersTest, AGripNeedsTheDialogsFocusBarResource) {
    app_.appOptions = {124};
    auto* helpers = Open<CHelpersDialog>(IDD_FB_HELPERS, 1u); // no QFTOOLBAR of its id
    EXPECT_EQ(helpers->FocusbarGrip(), nullptr);
}

TEST_F(DialogHelpersTest, StaticTextsAndUnnumberedGroupBoxesAreWrapped) {
    auto* dialog = Open<CHelpersDialog>(IDD_FB_HELPERS, 1u);
    // Compares window handles, because several of the controls looked for have no id of their own.
    // The wrapper list is fetched anew on each call.
    const auto wrapped = [&](HWND window) {
        const auto& wrappers = dialog->StaticWrappers();
        return std::any_of(wrappers.begin(), wrappers.end(),
                           [&](CQFStatic* s) { return s->m_hWnd == window; });
    };
    HWND plainText = nullptr, plainGroup = nullptr, plainButton = nullptr;
    // Controls without an id of their own cannot be found with GetDlgItem, so the direct children
    // are walked and recognised by their captions.
    for (HWND child = ::GetWindow(dialog->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[64] = {};
        ::GetWindowTextA(child, text, sizeof text);
        if (std::string(text) == "Angle") plainText = child;
        if (std::string(text) == "Plain group") plainGroup = child;
        if (std::string(text) == "Unnumbered") plainButton = child;
    }
    ASSERT_TRUE(plainText && plainGroup && plainButton);
    EXPECT_TRUE(wrapped(plainText));
    EXPECT_TRUE(wrapped(Item(dialog, IDC_FB_NUMBERED_TEXT))); // a static text with its own id too
    EXPECT_TRUE(wrapped(plainGroup));
    EXPECT_FALSE(wrapped(Item(dialog, IDC_FB_NUMBERED_GROUP)));
    // A group box and a push button share the window class "Button", so the class name cannot be
    // what decides on wrapping.
    EXPECT_FALSE(wrapped(plainButton));
    EXPECT_FALSE(wrapped(Item(dialog, IDC_FB_BOUND_TEXT))); // a bound control keeps its own object
    // The three are the plain text, the numbered text and the plain group box; the total would
    // reveal a wrapper around some further control.
    EXPECT_EQ(dialog->StaticWrappers().size(), 3u);
    for (CQFStatic* wrapper : dialog->StaticWrappers())
        EXPECT_FALSE(wrapper->IsOpaque()); // the skin's background is a picture
}

TEST_F(DialogHelpersTest, OnThePlainButtonFaceTheWrappersAreOpaque) {
    auto* dialog = Open<CHelpersDialog>(IDD_FB_HELPERS, 0u);
    DWORD solid = 0;
    ASSERT_TRUE(dialog->GetSolidBackgroundColor(&solid));
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(dialog->StaticWrappers().empty());
    for (CQFStatic* wrapper : dialog->StaticWrappers())
        EXPECT_TRUE(wrapper->IsOpaque());
}

// A full turn is about 6.2832 radians, so 6.28 lies just inside the limit and 6.3 just outside, in
// both directions.
TEST_F(DialogHelpersTest, AnAngleEditStaysWithinOneTurnEitherWay) {
    auto* dialog = Open<CHelpersDialog>(IDD_FB_HELPERS, 1u);
    struct Case {
        float angle;
        bool accepted;
    };
    for (const Case& c : {Case{6.28f, true}, Case{-6.28f, true}, Case{0, true}, Case{6.3f, false},
                          Case{-6.3f, false}, Case{7, false}}) {
        // The value shown in the system's angle unit, then typed again.
        dialog->angle = c.angle;
        // With false as its second argument UpdateControl writes the variable to the window; with
        // true, further down, it reads the window back into the variable.
        ASSERT_TRUE(dialog->UpdateControl(dialog->angleEdit, false, true));
        CString shown;
        dialog->angleEdit->GetWindowText(shown);
        dialog->angleEdit->SetWindowText(shown);
        // Overwrites the variable, so the comparison below can succeed only if the reading back
        // really stored the angle.
        dialog->angle = 0.5f;
        EXPECT_EQ(dialog->UpdateControl(dialog->angleEdit, true, true), c.accepted) << c.angle;
        if (c.accepted) {
            // The tolerance allows for the angle having passed through displayed text, where it is
            // rounded and may be in another unit: 6.28 radians is about 359.817 degrees.
            EXPECT_NEAR(dialog->angle, c.angle, 1e-3f);
        }
    }
}

} // namespace
