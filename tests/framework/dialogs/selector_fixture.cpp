/*
 * Starts the application the selector tests run in, with its main frame, and makes their page
 * windows. The constructor places the language and skin DLLs before InitInstance and sets the
 * frame as main window afterwards; the destructor clears that pointer, destroys the frame and
 * calls ExitInstance if the start had succeeded.
 */
#include "tests/framework/dialogs/selector_fixture.h"

#include "framework/messages/registered_messages.h"
#include "platform/mfc/frame.h"

namespace fm = framework::messages;

namespace {
const UINT kGetMinWidth = fm::Register(fm::kDialogBandGetMinWidth);
} // namespace

namespace seltest {

LRESULT Page::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kGetMinWidth) return minWidth;
    return CWnd::WindowProc(message, wParam, lParam);
}

AppWithFrame::AppWithFrame() {
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    Place(WQ5_SKIN, "WQ5ConverterRes.dll");
    started_ = app_.InitInstance() != FALSE;
    EXPECT_TRUE(started_);
    frame_ = new CFrameWnd;
    frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700));
    app_.m_pMainWnd = frame_;
}

AppWithFrame::~AppWithFrame() {
    app_.m_pMainWnd = nullptr;
    // No delete follows: CFrameWnd deletes itself once its window is destroyed.
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
    if (started_) app_.ExitInstance();
}

Page* AppWithFrame::MakePage(CWnd* parent, int width, int height, int minWidth) {
    auto* page = new Page;
    page->minWidth = minWidth;
    page->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent->m_hWnd, nullptr);
    return page;
}

} // namespace seltest
