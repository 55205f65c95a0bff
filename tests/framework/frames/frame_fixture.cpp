/*
 * Builds a controlled environment for a main frame and takes it down in a fixed order. A test
 * creates its frame and hands it to Adopt, gets a document template from Template and passes it to
 * Open, which returns the child frame of a new document. The fixture owns the templates, so those
 * pointers hold until its destructor. CookieView answers the registered layout messages, whose ids
 * are obtained once when the program loads.
 */
#include "tests/framework/frames/frame_fixture.h"

#include "framework/frames/main_frame_testing.h"
#include "framework/messages/registered_messages.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"

namespace frametest {

namespace fm = framework::messages;

IMPLEMENT_DYNCREATE(Doc, CDocument)
IMPLEMENT_DYNCREATE(CookieView, CView)

namespace {
const UINT kGetCookie = fm::Register(fm::kGetLayoutCookie);
const UINT kSetCookie = fm::Register(fm::kSetLayoutCookie);
} // namespace

BEGIN_MESSAGE_MAP(CookieView, CView)
ON_REGISTERED_MESSAGE(kGetCookie, OnGetCookie)
ON_REGISTERED_MESSAGE(kSetCookie, OnSetCookie)
END_MESSAGE_MAP()

LRESULT CookieView::OnGetCookie(WPARAM wParam, LPARAM lParam) {
    // A null address, or a message not sent through the route for addresses, is answered with 0
    // before lParam is written through. The answer 1 tells the sender that the cookie was stored.
    if (!lParam || !fm::IsSentWithAddresses(kGetCookie, wParam, lParam)) return 0;
    *reinterpret_cast<uint32_t*>(lParam) = cookie;
    return 1;
}

LRESULT CookieView::OnSetCookie(WPARAM wParam, LPARAM) {
    cookie = static_cast<uint32_t>(wParam);
    return 0;
}

Frames::Frames() {
    // A fixed tick count gives timers the same starting point in each test.
    platform::testing::SetTicks(100000);
    framework::frames::testing::ForgetCaptionMode();
    app_.folder = AppData().string();
    CWinApp::SetText(&app_.m_pszProfileName, (Folder() / "WQ5Converter.INI").string().c_str());
    SetToolBarManager(&manager_);
}

Frames::~Frames() {
    platform::testing::PumpUntilIdle();
    // The frame goes while the application, templates and manager are still in place. A test that
    // closes the frame itself sets frame_ to null, because this check reads through the pointer.
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    platform::testing::PumpUntilIdle();
    app_.m_pMainWnd = nullptr;
    templates_.clear();
    SetToolBarManager(nullptr);
    framework::frames::testing::SetDeviceReset(nullptr);
    framework::frames::testing::ForgetCaptionMode();
}

void Frames::Adopt(CQFMainFrame* frame, const RECT& rect) {
    frame_ = frame;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    app_.m_pMainWnd = frame;
}

CQFMultiDocTemplate* Frames::Template(uint32_t helpId) {
    templates_.push_back(std::make_unique<CQFMultiDocTemplate>(
        9120, RUNTIME_CLASS(Doc), RUNTIME_CLASS(CQFChildFrame), RUNTIME_CLASS(CookieView), helpId));
    templates_.back()->LoadTemplate();
    return templates_.back().get();
}

CQFChildFrame* Frames::Open(CQFMultiDocTemplate* docTemplate, Doc** document) {
    CDocument* made = docTemplate->OpenDocumentFile(nullptr);
    if (document) *document = dynamic_cast<Doc*>(made);
    // A document without a view has no frame to climb to, so the caller gets null, though the
    // document has already been handed out above.
    if (!made || made->GetViews().empty()) return nullptr;
    return dynamic_cast<CQFChildFrame*>(made->GetViews().front()->GetParentFrame());
}

std::string Frames::ProfileValue(const char* section, const char* entry) {
    return static_cast<const char*>(app_.GetProfileString(section, entry, ""));
}

} // namespace frametest
