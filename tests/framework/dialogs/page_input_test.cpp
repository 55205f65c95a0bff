// Input of framework dialogs: Tab, Return and Escape in pages inside a container and in dialogs
// without OK, and the mouse handed up to the container.
#include "framework/messages/registered_messages.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace fm = framework::messages;
namespace pt = platform::testing;

namespace {

const UINT kNoDialogSpecialKey = fm::Register(fm::kNoDialogSpecialKey);
const UINT kDialogSpecialKey = fm::Register(fm::kDialogSpecialKey);
const UINT kParentIsDlgCont = fm::Register(fm::kParentIsDlgCont);

// A container window: takes every special key a page hands up (as containers move the focus or
// press OK for their pages) and counts them.
class Container : public CWnd {
public:
    int keys = 0;
    struct Mouse {
        UINT message;
        POINT screen;
    };
    std::vector<Mouse> mouse;
    bool takesCursor = false;

protected:
    LRESULT OnSpecialKey(WPARAM, LPARAM) {
        ++keys;
        return 12;
    }
    LRESULT OnPageMouse(WPARAM message, LPARAM point) {
        const auto* p = reinterpret_cast<const int32_t*>(point);
        mouse.push_back({static_cast<UINT>(message), {p[0], p[1]}});
        return message == WM_SETCURSOR && takesCursor ? 1 : 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Container, CWnd)
ON_REGISTERED_MESSAGE(kDialogSpecialKey, OnSpecialKey)
ON_REGISTERED_MESSAGE(kParentIsDlgCont, OnPageMouse)
END_MESSAGE_MAP()

// A multi-line edit that wants Return keeps it from the dialog, as the framework's string edits do.
class NotesEdit : public CWnd {
protected:
    void PostNcDestroy() override { delete this; }
    LRESULT OnNoSpecialKey(WPARAM key, LPARAM wanted) {
        if (key == VK_RETURN && (GetStyle() & ES_WANTRETURN)) *reinterpret_cast<int32_t*>(wanted) = 0;
        return 12;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(NotesEdit, CWnd)
ON_REGISTERED_MESSAGE(kNoDialogSpecialKey, OnNoSpecialKey)
END_MESSAGE_MAP()

class PageInput : public dlgtest::RunningApp {
protected:
    // A key as the application's loop sees it: offered to the dialog first, else dispatched; then
    // what it caused (characters, paints) is pumped.
    static void Offer(CQFDialogImpl& dialog, HWND target, UINT key) {
        MSG msg{target, WM_KEYDOWN, key, 0, 0, {0, 0}};
        if (!dialog.PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        pt::PumpUntilIdle();
    }
};

} // namespace

TEST_F(PageInput, ReturnInAMultiLineEditThatWantsItBreaksTheLineAndOtherKeysGoToTheContainer) {
    Container container;
    ASSERT_TRUE(
        container.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CQFDialogImpl page(IDD_PAGE, &container);
    ASSERT_TRUE(page.Create(IDD_PAGE, &container));
    page.ShowWindow(SW_SHOW);
    auto* notes = new NotesEdit;
    ASSERT_TRUE(notes->SubclassDlgItem(IDC_NOTES, &page));
    ::SetWindowTextA(notes->m_hWnd, "first");
    notes->SetFocus();
    notes->SendMessage(EM_SETSEL, 5, 5);

    Offer(page, notes->m_hWnd, VK_RETURN);
    CString text;
    notes->GetWindowText(text);
    EXPECT_EQ(text, "first\r\n");
    EXPECT_EQ(container.keys, 0);

    // A single-line edit does not answer: the key goes up to the container, which takes it.
    HWND line = ::GetDlgItem(page.m_hWnd, IDC_LINE);
    Offer(page, line, VK_RETURN);
    Offer(page, line, VK_TAB);
    EXPECT_EQ(container.keys, 2);
    Offer(page, line, 'A'); // not a special key
    EXPECT_EQ(container.keys, 2);
    page.DestroyWindow();
    container.DestroyWindow();
}

TEST_F(PageInput, ADialogWithoutAnOkButtonIgnoresReturn) {
    CQFDialogImpl dialog(IDD_NO_OK);
    bool openAfterReturn = false;
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        ::SetFocus(::GetDlgItem(loop.window, IDC_LINE));
        pt::PressKey(VK_RETURN);
        openAfterReturn = ::IsWindowVisible(loop.window) != FALSE;
        ::SendMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    pt::OnModalLoop(nullptr);
    EXPECT_TRUE(openAfterReturn);
}

TEST_F(PageInput, MouseInputOnAPagesOwnAreaGoesUpToTheContainer) {
    Container container;
    ASSERT_TRUE(container.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, 50, 40, 400, 300, nullptr,
                                   nullptr));
    CQFDialogImpl page(IDD_PAGE, &container);
    ASSERT_TRUE(page.Create(IDD_PAGE, &container));
    page.ShowWindow(SW_SHOW);
    CRect notes;
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, IDC_NOTES), &notes);
    page.ScreenToClient(&notes);
    const POINT empty{notes.right + 2, notes.top + 2}; // beside the edits: the page itself
    pt::Click(page.m_hWnd, empty);
    POINT screen = empty;
    page.ClientToScreen(&screen);
    std::vector<UINT> messages;
    for (const auto& m : container.mouse)
        if (m.message != WM_SETCURSOR) messages.push_back(m.message);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.back(), UINT(WM_LBUTTONUP));
    EXPECT_NE(std::find(messages.begin(), messages.end(), UINT(WM_LBUTTONDOWN)), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), UINT(WM_MOUSEMOVE)), messages.end());
    EXPECT_EQ(container.mouse.back().screen.x, screen.x);
    EXPECT_EQ(container.mouse.back().screen.y, screen.y);
    // A press on an edit stays with the edit.
    container.mouse.clear();
    pt::Click(::GetDlgItem(page.m_hWnd, IDC_LINE), {3, 3});
    for (const auto& m : container.mouse)
        EXPECT_NE(m.message, UINT(WM_LBUTTONDOWN));
    page.DestroyWindow();
    container.DestroyWindow();
}
