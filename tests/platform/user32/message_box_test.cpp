// Message boxes as dialogs: shown and painted, answered by the modal script (keys, clicks) or,
// when the script leaves them open, by the seam or the default button; every call recorded.
#include "platform/testing/driver/driver.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"
#include "resources/ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace drv = platform::testing;

// Outlives a single test, so a test that counts help requests must clear it first.
std::vector<DWORD_PTR> g_help; // dwContextId of each WM_HELP the owner got

// The HELPINFO behind lParam is only borrowed for the call, so just the id is copied out.
// Returning TRUE ends the request here; DefWindowProcA would pass WM_HELP on to a parent.
LRESULT OwnerProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HELP) {
        g_help.push_back(reinterpret_cast<const HELPINFO*>(lParam)->dwContextId);
        return TRUE;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

// The result of RegisterClassA is not checked: when a second call finds the name taken, the window
// is still created from the class already registered.
HWND Owner() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "BoxOwner";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "BoxOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 400,
                           nullptr, nullptr, nullptr, nullptr);
}

std::string Text(HWND w) {
    char buffer[256] = {};
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
}

// GetWindowRect answers in screen coordinates, so both corners are mapped into the box's client
// area before the middle is taken. A button at (40, 60)-(115, 83) in the box is clicked at (77,
// 71).
void ClickButton(HWND box, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(box, id), &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    drv::Click(box, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

TEST(MessageBoxDialog, TheScriptAnswersWithKeysAndClicks) {
    HWND owner = Owner();
    struct Case {
        UINT type;
        std::function<void(HWND)> act;
        int answer;
    };
    // Escape answers IDCANCEL where there is a Cancel button, but IDOK in a box with OK alone.
    // MB_DEFBUTTON3 makes Return pick the third button, Ignore.
    const std::vector<Case> cases = {
        {MB_YESNO | MB_ICONQUESTION, [](HWND) { drv::PressKey('N'); }, IDNO},
        {MB_YESNOCANCEL, [](HWND) { drv::PressKey(VK_ESCAPE); }, IDCANCEL},
        {MB_OK | MB_ICONINFORMATION, [](HWND) { drv::PressKey(VK_ESCAPE); }, IDOK},
        {MB_RETRYCANCEL | MB_ICONWARNING, [](HWND box) { ClickButton(box, IDRETRY); }, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONERROR, [](HWND) { drv::PressKey(VK_RETURN); },
         IDIGNORE},
        {MB_OKCANCEL | MB_DEFBUTTON2,
         [](HWND) {
             // The focus starts on Cancel, the second button; Tab wraps round to OK and Space
             // presses it.
             drv::PressKey(VK_TAB);
             drv::PressKey(VK_SPACE);
         },
         IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        bool ran = false;
        // The script captures ran and c by reference, so it is installed afresh for each case and
        // removed after the loop.
        drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            ran = true;
            EXPECT_EQ(loop.kind, MSGF_MESSAGEBOX);
            EXPECT_TRUE(IsWindowVisible(loop.window));
            // The box disables its owner while it is open; the check after MessageBoxA sees that
            // the owner was enabled again.
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(Text(loop.window), "Caption");
            // The control with id 0xFFFF holds the message text.
            EXPECT_EQ(Text(GetDlgItem(loop.window, 0xFFFF)), "Some text to show.");
            c.act(loop.window);
        });
        EXPECT_EQ(MessageBoxA(owner, "Some text to show.", "Caption", c.type), c.answer);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    drv::OnModalLoop(nullptr);
    const auto calls = drv::MessageBoxCalls();
    // Stops the test before calls[0] and calls[3] are read if a call went unrecorded.
    ASSERT_EQ(calls.size(), cases.size());
    EXPECT_EQ(calls[0].answer, IDNO);
    EXPECT_EQ(calls[3].type, MB_RETRYCANCEL | MB_ICONWARNING);
    DestroyWindow(owner);
}

TEST(MessageBoxDialog, ABoxLeftOpenTakesTheSeamOrItsDefaultButton) {
    // No script is installed here, so the default button answers: the second of Yes/No is No.
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNOCANCEL), IDYES);
    // The seam's answer wins over the default button, which would have given IDYES as in the call
    // before.
    drv::SetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNOCANCEL), IDCANCEL);
    // Each box must have destroyed its windows by the time it returned, controls included.
    EXPECT_EQ(platform::user32::WindowCount(), 0u);
}

TEST(MessageBoxDialog, StringIdsAndTheHelpButton) {
    HWND owner = Owner();
    g_help.clear();
    HWND shown = nullptr;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // Kept so that the handle can be tested once the box has closed.
        shown = loop.window;
        EXPECT_EQ(Text(loop.window), "Hello");
        drv::SaveSnapshot(loop.window, "message_box_help");
        // Help asks the owner and leaves the box open; Escape means nothing without Cancel.
        ClickButton(loop.window, IDHELP);
        drv::PressKey(VK_ESCAPE);
        EXPECT_TRUE(IsWindowVisible(loop.window));
        // This must come last, as Alt+Y chooses Yes and ends the box.
        drv::PressKey('Y', {.alt = true});
    });
    MSGBOXPARAMSA params{};
    params.cbSize = sizeof params;
    params.hwndOwner = owner;
    // Text and caption are given as string ids, so the recorded call has to show both the ids and
    // the text loaded for them.
    params.lpszText = MAKEINTRESOURCEA(IDS_FAREWELL);
    params.lpszCaption = MAKEINTRESOURCEA(IDS_GREETING);
    params.dwStyle = MB_YESNO | MB_HELP | MB_ICONERROR;
    params.dwContextHelpId = 2191;
    EXPECT_EQ(MessageBoxIndirectA(&params), IDYES);
    drv::OnModalLoop(nullptr);
    // Without this check, a script that never ran would go unnoticed: IsWindow(nullptr) is false
    // as well.
    EXPECT_NE(shown, nullptr);
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_EQ(g_help, (std::vector<DWORD_PTR>{2191}));
    const auto calls = drv::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].textId, static_cast<UINT>(IDS_FAREWELL));
    EXPECT_EQ(calls[0].captionId, static_cast<UINT>(IDS_GREETING));
    EXPECT_EQ(calls[0].text, "Goodbye, \"friend\"\tsee you");
    EXPECT_EQ(calls[0].helpId, 2191u);
    EXPECT_EQ(calls[0].answer, IDYES);
    DestroyWindow(owner);
}

// The box as it shows: the icon at the top left, the text beside it, the buttons centred below.
TEST(MessageBoxDialog, Paints) {
    // The picture and button positions are kept outside the script because the box is gone when
    // MessageBoxA returns.
    drv::Image image;
    RECT yes{}, no{};
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        image = drv::Snapshot(loop.window);
        drv::SaveSnapshot(loop.window, "message_box_question");
        GetWindowRect(GetDlgItem(loop.window, IDYES), &yes);
        GetWindowRect(GetDlgItem(loop.window, IDNO), &no);
        // The space left of Yes must match the space right of No; two pixels are allowed for
        // rounding.
        RECT box;
        GetWindowRect(loop.window, &box);
        // Centred as a row.
        EXPECT_NEAR(yes.left - box.left, box.right - no.right, 2);
        // Yes is the first button and no other default is asked for, so Return answers IDYES.
        drv::PressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Save the changes to the document before closing?", "Question",
                          MB_YESNO | MB_ICONQUESTION),
              IDYES);
    drv::OnModalLoop(nullptr);
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(yes.bottom - yes.top, 23);
    EXPECT_EQ(no.left - yes.right, 6);
}

} // namespace
