// The window and dialog bases: a window tied to its object from creation to its last message, and
// dialogs from the module's templates.
#include "platform/atl/window.h"

#include "platform/gdi/gdi.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/standard_controls.h"
#include "platform/win32/modules.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Keeps a log of the messages in order of arrival and handles only WM_PAINT itself; false leaves
// the others to default processing.
class Recorder final : public platform::atl::CWindowImpl {
public:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) override {
        messages.push_back(message);
        // Holds even for the first message, so the handle must be stored in the object before
        // Create returns.
        EXPECT_EQ(window, m_hWnd);
        if (message == WM_PAINT) {
            PAINTSTRUCT paint{};
            // BeginPaint validates the update region. Claiming WM_PAINT without it would leave the
            // window invalid and the message would keep coming.
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            result = 0;
            return true;
        }
        return false;
    }
    void OnFinalMessage(HWND window) override { final = window; }
    std::vector<UINT> messages;
    HWND final = nullptr;
};

TEST(WindowBase, WindowBelongsToItsObjectUntilItsLastMessage) {
    HWND parent = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    Recorder window;
    const HWND made = window.Create(parent, RECT{5, 5, 105, 55}, "child", WS_CHILD | WS_VISIBLE);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(window.m_hWnd, made);
    // A refused second Create must also leave the first window attached, which the checks below
    // rely on.
    EXPECT_EQ(window.Create(parent, RECT{0, 0, 1, 1}, "again", WS_CHILD), nullptr) << "one window per object";
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.front(), WM_NCCREATE);
    // Sends WM_PAINT straight to the window procedure, so the test needs no message loop.
    UpdateWindow(made);
    EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), WM_PAINT), window.messages.end());

    EXPECT_TRUE(window.DestroyWindow());
    // The log outlives the window because the object does. The final callback still gets the old
    // handle, although m_hWnd is null once destruction is over.
    EXPECT_EQ(window.messages.back(), WM_NCDESTROY);
    EXPECT_EQ(window.final, made);
    EXPECT_EQ(window.m_hWnd, nullptr);
    DestroyWindow(parent);
}

// A window that wants double clicks names a class of its own with that style; the module's end
// unregisters every class the bases registered.
class DoubleClicking final : public platform::atl::CWindowImpl {
public:
    bool ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT&) override {
        // Only presses are logged, not releases, and false lets default processing go on.
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) messages.push_back(message);
        return false;
    }
    std::vector<UINT> messages;

protected:
    LPCSTR WindowClassName() const override { return "WQ5AtlDoubleClicking"; }
    // Without this class style the system sends a second WM_LBUTTONDOWN in place of
    // WM_LBUTTONDBLCLK.
    UINT WindowClassStyle() const override { return CS_DBLCLKS; }
};

TEST(WindowBase, AClassOfItsOwnGetsItsStyleAndGoesWithTheModule) {
    DoubleClicking clicking;
    Recorder plain;
    // The two popups lie side by side, 0 to 100 and 200 to 300, so neither covers the other.
    ASSERT_NE(clicking.Create(nullptr, RECT{0, 0, 100, 100}, "clicks", WS_POPUP | WS_VISIBLE), nullptr);
    ASSERT_NE(plain.Create(nullptr, RECT{200, 0, 300, 100}, "plain", WS_POPUP | WS_VISIBLE), nullptr);
    EXPECT_EQ(GetClassLongA(clicking.m_hWnd, GCL_STYLE) & CS_DBLCLKS, static_cast<DWORD>(CS_DBLCLKS));
    EXPECT_EQ(GetClassLongA(plain.m_hWnd, GCL_STYLE) & CS_DBLCLKS, 0u);
    platform::testing::DoubleClick(clicking.m_hWnd, POINT{10, 10});
    EXPECT_EQ(clicking.messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    // Both windows go first, because a class cannot be unregistered while a window of it exists.
    clicking.DestroyWindow();
    plain.DestroyWindow();
    platform::atl::CWindowImplBase::UnregisterClasses();
    // The bases are compiled into this program: its module is theirs.
    static const char marker = 0;
    HMODULE module = nullptr;
    // The address of a static object lies inside this module's image; a plain local would be on
    // the stack and belong to no module. The reference count is left unchanged, so there is
    // nothing to free.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   &marker, &module));
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    for (const char* name : {"WQ5AtlDoubleClicking", "WQ5AtlWindow"})
        EXPECT_FALSE(GetClassInfoExA(module, name, &info)) << name;
    // Registered again by the next window.
    Recorder again;
    EXPECT_NE(again.Create(nullptr, RECT{0, 0, 10, 10}, "again", WS_POPUP), nullptr);
}

TEST(WindowBase, ObjectGoingAwayTakesItsWindow) {
    HWND made = nullptr;
    {
        // The inner scope ends the object's life while its handle survives outside for the check.
        Recorder window;
        made = window.Create(nullptr, RECT{0, 0, 50, 50}, "top", WS_OVERLAPPED);
        ASSERT_NE(made, nullptr);
    }
    EXPECT_FALSE(IsWindow(made));
}

class Dialog final : public platform::atl::CDialogImpl {
public:
    Dialog() : CDialogImpl(200) {}
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        if (message == WM_INITDIALOG) {
            initialised = true;
            // TRUE lets the system give the focus to the dialog's first control.
            result = TRUE;
            return true;
        }
        // The low word carries the control's id; the high word, the notification code, is ignored.
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            EndDialog(7);
            return true;
        }
        return false;
    }
    bool initialised = false;
};

TEST(DialogBase, ModalDialogEndsWithItsResult) {
    Dialog dialog;
    // Must be set up before DoModal, which does not return until the dialog ends. The callback
    // runs inside the modal loop and presses OK by message. The 7 differs from IDOK, so the result
    // can only come from EndDialog.
    platform::testing::OnModalLoop(
        [&](const platform::user32::ModalLoop&) { SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(DialogBase, ModelessDialogIsMadeFromTheTemplate) {
    Dialog dialog;
    HWND made = dialog.Create(nullptr);
    ASSERT_NE(made, nullptr);
    // WM_INITDIALOG is sent during creation, so the flag is already set here without a message
    // loop.
    EXPECT_TRUE(dialog.initialised);
    EXPECT_NE(GetDlgItem(made, IDOK), nullptr);
    ShowWindow(made, SW_SHOW);
    ASSERT_TRUE(platform::testing::WritePng(platform::testing::Snapshot(made),
                                            (wq5test::ScratchFolder() / "atl_dialog.png").string()));
    // A modeless dialog is ended by destroying its window, not by EndDialog. Going through the
    // plain system call shows that the object notices it without being told.
    DestroyWindow(made);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// A dialog class answers with its result: a list box's questions and the colour messages as the
// procedure's value, a hit test or a notification through DWLP_MSGRESULT.
class Answering final : public platform::atl::CDialogImpl {
public:
    Answering() : CDialogImpl(200) {}
    // No case reads the message's parameters, which is why the test below can send zeros, even for
    // messages that normally carry a pointer.
    bool ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override {
        switch (message) {
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
            result = -2;
            return true;
        case WM_COMPAREITEM:
            result = -1;
            return true;
        case WM_CTLCOLORSTATIC:
            // A stock brush has one fixed handle and needs no deletion, so the test can fetch it
            // again and compare.
            result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
            return true;
        case WM_NCHITTEST:
            result = HTCAPTION;
            return true;
        case WM_NOTIFY:
            result = 5;
            return true;
        default:
            return false;
        }
    }
};

TEST(DialogBase, HandledMessagesAnswerTheirResult) {
    Answering dialog;
    HWND made = dialog.Create(nullptr);
    ASSERT_NE(made, nullptr);
    struct Case {
        UINT message;
        LRESULT answer;
    } cases[] = {
        {WM_VKEYTOITEM, -2},
        {WM_CHARTOITEM, -2},
        {WM_COMPAREITEM, -1},
        {WM_CTLCOLORSTATIC, reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH))},
        {WM_NCHITTEST, HTCAPTION},
        {WM_NOTIFY, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // SendMessage returns the final answer whichever way the dialog procedure delivered it, so
        // one check covers both ways.
        EXPECT_EQ(SendMessageA(made, c.message, 0, 0), c.answer);
    }
    DestroyWindow(made);
}

} // namespace
