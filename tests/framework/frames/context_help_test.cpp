// Context help of the main frame: the window under the cursor decides what a help request asks.
#include "framework/frames/context_help.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/frame.h"
#include "platform/system_modules/htmlhelp.h"
#include "tests/framework/app/app_fixture.h"
#include "tests/framework/frames/resources/ids.h"

#include <gtest/gtest.h>

namespace {

// Answers a help query with the id and popup flag given at construction, so each case can drive
// one branch of RouteContextHelp. The flag is written through the pointer unchecked: the caller
// passes a valid address.
class HelpFrame : public CFrameWnd, public CQFHelpIdSource {
public:
    HelpFrame(uint32_t id, bool popup) : id_(id), popup_(popup) {}
    uint32_t GetContextHelpId(bool* popup) override {
        *popup = popup_;
        return id_;
    }

private:
    uint32_t id_;
    bool popup_;
};

class ContextHelp : public apptest::ProgramFolder {
protected:
    // Both modules are put in the program folder before InitInstance runs. The result is kept in
    // started_ because a failed EXPECT does not stop the constructor, and the destructor calls
    // ExitInstance only after a successful start.
    ContextHelp() {
        Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
        Place(WQ5_SKIN, "WQ5ConverterRes.dll");
        started_ = app_.InitInstance() != FALSE;
        EXPECT_TRUE(started_);
    }
    ~ContextHelp() override {
        if (started_) app_.ExitInstance();
    }
    // GetWindowRect and SetCursorPos both use screen coordinates, so no conversion is needed. A
    // frame at 60, 60, 260, 260 puts the cursor at 160, 160.
    static void PointAt(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    apptest::CWq5ConverterApp app_;
    bool started_ = false;
};

TEST_F(ContextHelp, TheWindowUnderTheCursorChoosesTheHelp) {
    using Calls = std::vector<std::pair<DWORD_PTR, UINT>>;
    // Other commands go to the application unchanged.
    RouteContextHelp(0x10007, 3);
    EXPECT_EQ(app_.helpCalls, (Calls{{0x10007, 3}}));

    // A dialog's field shows the first line of its string as a popup.
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_HELP, nullptr));
    const HWND field = ::GetDlgItem(dialog.m_hWnd, IDC_TEST_HELP_FIELD);
    ASSERT_TRUE(field);
    // Brings the dialog to the top, so that no other window of the same level covers the field's
    // centre when the cursor is put there.
    SetWindowPos(dialog.m_hWnd, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
    PointAt(field);
    app_.helpCalls.clear();
    // The list of HtmlHelp calls grows across requests, so the test compares against the count
    // taken just before.
    const size_t before = platform::system_modules::HtmlHelpCalls().size();
    RouteContextHelp(0x10007, 1);
    auto calls = platform::system_modules::HtmlHelpCalls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().command, HH_DISPLAY_TEXT_POPUP);
    EXPECT_EQ(calls.back().popupText, "Type the name of the part here.");
    EXPECT_TRUE(app_.helpCalls.empty());
    dialog.DestroyWindow();

    // A frame with a help string shows it; one whose string is missing asks for the id instead.
    struct Case {
        uint32_t id;
        bool popup;
        size_t popups;
        Calls help;
    };
    // Each case gives the id, the popup flag, the expected number of popups and the expected
    // application calls. Id 9199 wants a popup but has no string, so it ends as the call {9199,
    // 1}; id 0 names no help, so the request's own 0x10007 goes through.
    for (const Case& c : {Case{IDS_TEST_FRAME_HELP, true, 1, {}}, Case{9199, true, 0, {{9199, 1}}},
                          Case{9198, false, 0, {{9198, 1}}}, Case{0, false, 0, {{0x10007, 1}}}}) {
        SCOPED_TRACE(c.id);
        auto* frame = new HelpFrame(c.id, c.popup);
        ASSERT_TRUE(
            frame->Create(nullptr, "Plan", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 60, 260, 260)));
        SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PointAt(frame->m_hWnd);
        app_.helpCalls.clear();
        const size_t popups = platform::system_modules::HtmlHelpCalls().size();
        RouteContextHelp(0x10007, 1);
        EXPECT_EQ(platform::system_modules::HtmlHelpCalls().size() - popups, c.popups);
        EXPECT_EQ(app_.helpCalls, c.help);
        // Nothing here deletes the frame: as in MFC, a CFrameWnd frees itself once its window is
        // destroyed.
        frame->DestroyWindow();
    }

    // A child window with an id of a plain frame asks for that id.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 400, 300)));
    CWnd child;
    // For a child window the menu argument carries the control id, which is how 4711 becomes the
    // id that the help request finds.
    ASSERT_TRUE(child.CreateEx(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, frame->m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(4711))));
    SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PointAt(child.m_hWnd);
    app_.helpCalls.clear();
    RouteContextHelp(0x10007, 1);
    EXPECT_EQ(app_.helpCalls, (Calls{{4711, 1}}));
    child.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace
