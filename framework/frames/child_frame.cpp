/*
 * Gives MDI child frames their captions, help, full view and split layouts. A document template
 * stores a layout as grid sizes plus one cookie per view, and ApplyTemplateLayout hands it to
 * ApplyLayout. That method parks the present views in viewPool_, destroys the splitters, builds
 * new ones and fills the panes by cookie, creating a view where the pool has no match and
 * destroying what is left over. Full view moves the active view out of its splitter to cover the
 * frame, and it has to end before a layout is changed.
 */
#include "framework/frames/child_frame.h"

#include "framework/app/qf_winapp.h"
#include "framework/frames/main_frame.h"
#include "framework/frames/main_frame_testing.h"
#include "framework/messages/registered_messages.h"
#include "framework/toolbars/toolbar_manager.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace fm = framework::messages;

namespace {

const UINT kGetLayoutCookie = fm::Register(fm::kGetLayoutCookie);
const UINT kSetLayoutCookie = fm::Register(fm::kSetLayoutCookie);

constexpr DWORD kSplitterStyle = WS_CHILD | WS_VISIBLE;

// Null when no manager is installed or the installed one is of another type.
CQFToolBarManager* InstalledManager() {
    return dynamic_cast<CQFToolBarManager*>(GetToolBarManager());
}

// The lines of a string resource, split at "\n".
std::vector<std::string> Lines(const std::string& text) {
    // The result has at least one entry: an empty text gives one empty line, and "a\n" gives "a"
    // and an empty line.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Behaviour 232 and feature 84 together, asked once.
std::optional<bool> gEasyMark;

bool EasyMarkMode() {
    // The answer is kept for the rest of the process, so later changes to the behaviour or the
    // feature do not show until ForgetCaptionMode resets it.
    if (!gEasyMark) {
        const int32_t behaviour = CQFChildFrame::kBehaviourEasyMark;
        const int32_t feature = CQFChildFrame::kFeatureEasyMark;
        gEasyMark = HasBehaviour(&behaviour) && IsFeatureEnabled(&feature);
    }
    return *gEasyMark;
}

// Returns a list instead of acting during the walk, because Park gives each view a new parent and
// so would break the GW_HWNDNEXT chain. FromHandlePermanent finds only windows that already have a
// C++ object; nested splitters and other children fail the cast and are skipped.
std::vector<CView*> ChildViews(CWnd* parent) {
    std::vector<CView*> views;
    for (HWND child = ::GetWindow(parent->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(child))) views.push_back(view);
    return views;
}

} // namespace

namespace framework::frames::testing {
void ForgetCaptionMode() {
    gEasyMark.reset();
}
} // namespace framework::frames::testing

IMPLEMENT_DYNAMIC(CQFSplitterWnd, CSplitterWnd)

// --- CQFMultiDocTemplate

IMPLEMENT_DYNAMIC(CQFMultiDocTemplate, CMultiDocTemplate)

CQFMultiDocTemplate::CQFMultiDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                         const CRuntimeClass* frameClass, const CRuntimeClass* viewClass,
                                         uint32_t frameHelpId)
    : CMultiDocTemplate(resourceId, documentClass, frameClass, viewClass), frameHelpId_(frameHelpId) {}

void CQFMultiDocTemplate::SetLayout(const QFSplitLayout& layout) {
    sideBySide_ = layout.sideBySide;
    cols1_ = layout.cols1;
    rows1_ = layout.rows1;
    cols2_ = layout.cols2;
    rows2_ = layout.rows2;
    layoutViews_ = layout.cookies;
    // A layout without cookies counts as none: 2 columns and 1 row with an empty list make
    // GetLayout answer false.
    layoutEnabled_ = !layout.cookies.empty();
}

bool CQFMultiDocTemplate::GetLayout(bool* sideBySide, int32_t* cols1, int32_t* rows1, int32_t* cols2,
                                    int32_t* rows2, std::vector<int32_t>* cookies) const {
    // On false the output arguments are left untouched.
    if (!layoutEnabled_ || layoutViews_.empty()) return false;
    *sideBySide = sideBySide_;
    *cols1 = cols1_;
    *rows1 = rows1_;
    *cols2 = cols2_;
    *rows2 = rows2_;
    cookies->clear();
    for (int32_t cookie : layoutViews_)
        cookies->push_back(cookie);
    return true;
}

void CQFMultiDocTemplate::LoadTemplate() {
    // The base call loads the shared menu, so it has to come before the test.
    CMultiDocTemplate::LoadTemplate();
    if (m_hMenuShared)
        if (CQFToolBarManager* manager = InstalledManager())
            manager->RegisterMenu(m_nIDResource, m_hMenuShared);
}

CFrameWnd* CQFMultiDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    CWinApp* app = AfxGetApp();
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(app ? app->m_pMainWnd : nullptr)) {
        // A maximised active child is restored before the new frame is created. The flag is
        // initialised because there may be no active child to report on.
        BOOL maximised = FALSE;
        if (CMDIChildWnd* active = main->MDIGetActive(&maximised); active && maximised) {
            main->MDIRestore(active);
            main->UpdateWindow();
        }
    }
    CFrameWnd* frame = CMultiDocTemplate::CreateNewFrame(document, other);
    // Set after the base call, since loading the frame puts the resource id into the same member.
    // The caption code also uses this id to look up its mark.
    if (frame) frame->m_nIDHelp = frameHelpId_;
    return frame;
}

// --- CQFChildFrame

IMPLEMENT_DYNCREATE(CQFChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CQFChildFrame, CMDIChildWnd)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_WM_GETMINMAXINFO()
ON_WM_SIZE()
END_MESSAGE_MAP()

CQFChildFrame::~CQFChildFrame() {
    // Pooled views live only between the steps of one layout change; none may outlive the frame.
    for (auto& [view, cookie] : viewPool_)
        if (view->m_hWnd) view->DestroyWindow();
}

BOOL CQFChildFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    CWinApp* app = AfxGetApp();
    // Only a child created while no other is active starts visible and maximised; later ones keep
    // the styles they came with.
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(app ? app->m_pMainWnd : nullptr);
        main && !main->MDIGetActive())
        cs.style |= WS_VISIBLE | WS_MAXIMIZE;
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CQFChildFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    // The base call comes first because the overhang is added to the values it leaves. ptMaxSize
    // is not changed here.
    CMDIChildWnd::OnGetMinMaxInfo(info);
    info->ptMaxPosition.x += kMaximisedOverhang;
    info->ptMaxPosition.y += kMaximisedOverhang;
    info->ptMaxTrackSize.x += kMaximisedOverhang;
    info->ptMaxTrackSize.y += kMaximisedOverhang;
}

LRESULT CQFChildFrame::OnCommandHelp(WPARAM, LPARAM lParam) {
    DWORD_PTR id = static_cast<DWORD_PTR>(lParam);
    // The first non-zero id wins: the one passed in, then the command being tracked, then the
    // frame's own. With 0, 0 and 500 the topic is 500; with none the message is reported as
    // unhandled.
    if (id == 0) id = m_nIDTracking != 0 ? m_nIDTracking : m_nIDHelp;
    if (id == 0) return 0;
    CWinApp* app = AfxGetApp();
    if (auto* main = dynamic_cast<CQFMainFrame*>(app ? app->m_pMainWnd : nullptr))
        main->WinHelp(id, 1);
    else if (app)
        app->WinHelp(id, 1);
    return 1;
}

void CQFChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(bAddToTitle);
    // The main frame's title is refreshed even when this frame does not build a caption of its
    // own.
    if (!(GetStyle() & FWS_ADDTOTITLE) || !bAddToTitle) return;
    CDocument* document = GetActiveDocument();
    CString caption = document ? document->GetTitle() : m_strTitle;
    std::string mark;
    // Here the mark appears only while easy mode is off. In the other branch it comes from the
    // string with the frame's help id: "a\nb\nc" gives "c", "a\nb" gives "b", and a single line
    // gives no mark.
    if (EasyMarkMode()) {
        CQFWinApp* app = GetQFApp();
        if (!(app && app->IsEasyModeOn())) LoadAppString(kEasyModeMark, &mark);
    } else if (m_nIDHelp != 0) {
        std::string text;
        if (LoadAppString(m_nIDHelp, &text)) {
            const std::vector<std::string> lines = Lines(text);
            if (lines.size() > 2)
                mark = lines[2];
            else if (lines.size() == 2)
                mark = lines[1];
        }
    }
    if (m_nWindow > 0) {
        char number[16];
        // A colon, up to ten digits and the terminator need 12 bytes, so the number is never cut.
        std::snprintf(number, sizeof number, ":%d", m_nWindow);
        caption += number;
    }
    CString suffix;
    GetTitleSuffix(suffix);
    // The parts are added in a fixed order: title "Plan", window 2, suffix "x" and mark "y" give
    // "Plan:2 [x] {y}".
    if (!suffix.IsEmpty()) caption += CString(" [") + suffix + "]";
    if (!mark.empty()) caption += CString(" {") + mark.c_str() + "}";
    SetWindowText(caption);
}

// --- Full view

void CQFChildFrame::SetFullView(bool on) {
    CView* view = GetActiveView();
    if (on) {
        // Nothing happens when full view is already on or there is no active view to enlarge.
        if (IsFullView() || !view) return;
        // The panes are hidden as well as the splitters, including the active view, which is shown
        // again once it belongs to the frame.
        for (CQFSplitterWnd* splitter : {&firstSplitter_, &secondSplitter_, &mainSplitter_}) {
            if (!splitter->m_hWnd) continue;
            for (HWND pane = ::GetWindow(splitter->m_hWnd, GW_CHILD); pane;
                 pane = ::GetWindow(pane, GW_HWNDNEXT))
                ::ShowWindow(pane, SW_HIDE);
            splitter->ShowWindow(SW_HIDE);
        }
        // Remembered before the move, because this is the window the view must go back to.
        fullViewParent_ = view->GetParent();
        view->SetParent(this);
        CRect client;
        GetClientRect(&client);
        view->MoveWindow(client);
        view->ShowWindow(SW_SHOW);
        return;
    }
    if (!IsFullView()) return;
    if (view) view->SetParent(fullViewParent_);
    // Cleared before the layout is recalculated below, since RecalcLayout returns at once while
    // full view is on.
    fullViewParent_ = nullptr;
    // The panes and splitters that full view hid come back with the layout.
    for (CQFSplitterWnd* splitter : {&mainSplitter_, &firstSplitter_, &secondSplitter_}) {
        if (!splitter->m_hWnd) continue;
        for (HWND pane = ::GetWindow(splitter->m_hWnd, GW_CHILD); pane; pane = ::GetWindow(pane, GW_HWNDNEXT))
            ::ShowWindow(pane, SW_SHOW);
        splitter->ShowWindow(SW_SHOW);
        splitter->RecalcLayout();
    }
    RecalcLayout();
}

void CQFChildFrame::OnSize(UINT nType, int cx, int cy) {
    if (IsFullView()) {
        // Skips the child frame's own handling, which would lay out the hidden splitters, and fits
        // the view to the client area instead.
        CWnd::OnSize(nType, cx, cy);
        if (CView* view = GetActiveView())
            view->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CMDIChildWnd::OnSize(nType, cx, cy);
}

void CQFChildFrame::RecalcLayout(BOOL bNotify) {
    if (IsFullView()) return;
    CMDIChildWnd::RecalcLayout(bNotify);
}

// --- Layouts

bool CQFChildFrame::GetTemplateLayout(CDocTemplate* docTemplate, bool* sideBySide, int32_t* cols1,
                                      int32_t* rows1, int32_t* cols2, int32_t* rows2,
                                      std::vector<int32_t>* cookies) {
    // A template of another type fails the cast and so has no layout.
    auto* qf = dynamic_cast<CQFMultiDocTemplate*>(docTemplate);
    return qf && qf->GetLayout(sideBySide, cols1, rows1, cols2, rows2, cookies);
}

bool CQFChildFrame::ApplyTemplateLayout(CDocTemplate* docTemplate) {
    bool sideBySide = false;
    int32_t cols1 = 0, rows1 = 0, cols2 = 0, rows2 = 0;
    std::vector<int32_t> cookies;
    // False here means nothing was touched; false from ApplyLayout can leave the panes changed.
    if (!GetTemplateLayout(docTemplate, &sideBySide, &cols1, &rows1, &cols2, &rows2, &cookies)) return false;
    return ApplyLayout(sideBySide, cols1, rows1, cols2, rows2, cookies);
}

CView* CQFChildFrame::CreatePaneView(CWnd* parent, UINT paneId, SIZE size, int32_t cookie,
                                     CCreateContext* context) {
    // Without a view class, as when ApplyLayout found no view to model on, no view can be made.
    if (!context || !context->m_pNewViewClass) return nullptr;
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), parent, paneId,
                      context))
        return nullptr; // the view deleted itself
    // The view joins a frame that is already running, so it and its descendants get their initial
    // update here.
    view->SendMessage(WM_INITIALUPDATE, 0, 0);
    view->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    const int32_t behaviour = kBehaviourLayoutCookies;
    // Posted, not sent, so the view receives the cookie only when messages are next processed,
    // after the layout code has moved on.
    if (HasBehaviour(&behaviour)) view->PostMessage(kSetLayoutCookie, static_cast<WPARAM>(cookie), 0);
    return view;
}

void CQFChildFrame::Park(CView* view) {
    // ApplyLayout may pass a null active view, which is simply ignored.
    if (!view || !view->m_hWnd) return;
    view->ShowWindow(SW_HIDE);
    CWinApp* app = AfxGetApp();
    // Parked under the main window with no pane id, so that no layout takes it for a pane.
    view->SetParent(app && app->m_pMainWnd ? app->m_pMainWnd : this);
    view->SetDlgCtrlID(0);
    // Stays 0 when the view does not answer, so such a view later matches a pane whose cookie is
    // 0.
    uint32_t cookie = 0;
    fm::SendWithAddresses(view->m_hWnd, kGetLayoutCookie, 0, reinterpret_cast<LPARAM>(&cookie));
    viewPool_.emplace_back(view, cookie);
}

void CQFChildFrame::ParkPanes(CQFSplitterWnd& splitter) {
    // Takes direct child views only; the views of a nested splitter are parked by that splitter's
    // own call.
    for (CView* view : ChildViews(&splitter))
        Park(view);
}

CView* CQFChildFrame::PaneView(CWnd* parent, UINT paneId, const RECT& rect, int32_t cookie,
                               CCreateContext* context) {
    // The cookie is compared as unsigned, so -1 matches a stored 0xFFFFFFFF.
    const auto it = std::find_if(viewPool_.begin(), viewPool_.end(), [cookie](const auto& entry) {
        return entry.second == static_cast<uint32_t>(cookie);
    });
    if (it != viewPool_.end()) {
        CView* view = it->first;
        // Removed as soon as it is placed, so one view never fills two panes: if two panes ask for
        // cookie 7 and the pool holds one such view, the second gets a new view. The pointer is
        // copied first because erasing invalidates the iterator.
        viewPool_.erase(it);
        view->SetDlgCtrlID(static_cast<int>(paneId));
        view->SetParent(parent);
        view->MoveWindow(&rect);
        view->ShowWindow(SW_SHOW);
        return view;
    }
    return CreatePaneView(parent, paneId, CSize(rect.right - rect.left, rect.bottom - rect.top), cookie,
                          context);
}

bool CQFChildFrame::FillGrid(CQFSplitterWnd& splitter, int rows, int cols, SIZE pane,
                             const std::vector<int32_t>& cookies, size_t* next, CCreateContext* context,
                             CView** last) {
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            // Cookies are taken row by row, and next carries on across calls, so a second grid
            // starts where the first stopped. Panes beyond the end of the list get cookie 0.
            const int32_t cookie = *next < cookies.size() ? cookies[(*next)++] : 0;
            // With panes of 100 x 50, row 1 and column 0 give the rectangle (0, 50)-(100, 100).
            const CRect rect(col * pane.cx, row * pane.cy, (col + 1) * pane.cx, (row + 1) * pane.cy);
            splitter.SetColumnInfo(col, pane.cx, 0);
            splitter.SetRowInfo(row, pane.cy, 0);
            CView* view = PaneView(&splitter, static_cast<UINT>(splitter.IdFromRowCol(row, col)), rect,
                                   cookie, context);
            // Stops at the first failure, with the grid partly filled and last still naming the
            // view placed before it.
            if (!view) return false;
            *last = view;
        }
    return true;
}

void CQFChildFrame::DestroyPool(CView* lastPlaced) {
    std::vector<std::pair<CView*, uint32_t>> pool;
    // The pool is emptied first, so anything that reaches it while a view is being destroyed
    // cannot disturb this loop.
    pool.swap(viewPool_);
    for (auto& [view, cookie] : pool) {
        // The active view is switched away before its window goes, so the frame never keeps a
        // destroyed view active. lastPlaced may be null, which leaves no active view.
        if (GetActiveView() == view) SetActiveView(lastPlaced, FALSE);
        if (view->m_hWnd) view->DestroyWindow();
    }
}

bool CQFChildFrame::ApplyLayout(bool sideBySide, int32_t cols1, int32_t rows1, int32_t cols2, int32_t rows2,
                                const std::vector<int32_t>& cookies) {
    // The active view must be back in its pane before the panes are parked.
    if (IsFullView()) SetFullView(false);
    // The views of the new layout are made like the active one.
    CView* active = GetActiveView();
    // With no active view, the first pooled one serves as the pattern for class, document and
    // template.
    CView* model = active ? active : (viewPool_.empty() ? nullptr : viewPool_.front().first);
    CCreateContext context;
    if (model) {
        context.m_pNewViewClass = model->GetRuntimeClass();
        context.m_pCurrentDoc = model->GetDocument();
        context.m_pNewDocTemplate = context.m_pCurrentDoc ? context.m_pCurrentDoc->m_pDocTemplate : nullptr;
    }
    context.m_pCurrentFrame = this;

    // Without any splitter the active view is a direct child of the frame and needs parking by
    // itself; otherwise ParkPanes collects it.
    if (!mainSplitter_.m_hWnd && !firstSplitter_.m_hWnd && !secondSplitter_.m_hWnd) Park(active);
    // The inner splitters come first because they are children of the main one: destroying that
    // first would take them and their views with it.
    for (CQFSplitterWnd* splitter : {&firstSplitter_, &secondSplitter_, &mainSplitter_}) {
        if (!splitter->m_hWnd) continue;
        ParkPanes(*splitter);
        splitter->DestroyWindow();
    }

    CRect client;
    GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    CView* last = nullptr;
    size_t next = 0;
    // Each failure ends here: views still parked are destroyed, while those already placed stay
    // where they are.
    const auto fail = [&] {
        DestroyPool(last);
        return false;
    };

    const auto atMostOne = [](int32_t value) { return value <= 1; };
    // Two cookies with no count above 1 mean two plain panes. A client area of 800 x 600 gives two
    // of 400 x 600 side by side, or two of 800 x 300 stacked.
    if (cookies.size() == 2 && atMostOne(cols1) && atMostOne(rows1) && atMostOne(cols2) && atMostOne(rows2)) {
        if (!mainSplitter_.CreateStatic(this, sideBySide ? 1 : 2, sideBySide ? 2 : 1, kSplitterStyle,
                                        kFirstPane))
            return fail();
        const SIZE pane = sideBySide ? SIZE{width / 2, height} : SIZE{width, height / 2};
        if (!FillGrid(mainSplitter_, sideBySide ? 1 : 2, sideBySide ? 2 : 1, pane, cookies, &next, &context,
                      &last))
            return fail();
    } else if (cookies.empty() && cols1 == 0 && rows1 == 0 && cols2 == 0 && rows2 == 0) {
        // One view, a direct child of the frame.
        auto it = std::find_if(viewPool_.begin(), viewPool_.end(),
                               [active](const auto& entry) { return entry.first == active; });
        // The view that was active is preferred, then any pooled one. For an empty pool begin
        // equals end, so the next test leads to a new view.
        if (it == viewPool_.end()) it = viewPool_.begin();
        CView* view = nullptr;
        if (it != viewPool_.end()) {
            view = it->first;
            viewPool_.erase(it);
            view->SetParent(this);
            view->SetDlgCtrlID(static_cast<int>(kFirstPane));
            view->MoveWindow(client);
            view->ShowWindow(SW_SHOW);
        } else {
            view = CreatePaneView(this, kFirstPane, CSize(width, height), 0, &context);
        }
        if (!view) return fail();
        last = view;
        SetActiveView(view, FALSE);
    } else if (cols2 == 0 && rows2 == 0) {
        // A count of 0 is raised to 1, which also keeps the divisions below valid: 2 rows and 0
        // columns in 800 x 600 give two panes of 800 x 300.
        const int rows = std::max(rows1, 1), cols = std::max(cols1, 1);
        if (!mainSplitter_.CreateStatic(this, rows, cols, kSplitterStyle, kFirstPane)) return fail();
        if (!FillGrid(mainSplitter_, rows, cols, SIZE{width / cols, height / rows}, cookies, &next, &context,
                      &last))
            return fail();
    } else {
        if (!mainSplitter_.CreateStatic(this, sideBySide ? 1 : 2, sideBySide ? 2 : 1, kSplitterStyle,
                                        kFirstPane))
            return fail();
        const SIZE part = sideBySide ? SIZE{width / 2, height} : SIZE{width, height / 2};
        // Only the first part is given a size here, half of the client area in the direction of
        // the split.
        mainSplitter_.SetColumnInfo(0, part.cx, 0);
        mainSplitter_.SetRowInfo(0, part.cy, 0);
        const int secondRow = sideBySide ? 0 : 1, secondCol = sideBySide ? 1 : 0;
        // Fills one half of the main splitter, either with a single view or with an inner splitter
        // that takes the pane's id and so sits in that pane. In a half of 400 x 600, 2 rows and 1
        // column give inner panes of 400 x 300.
        const auto placePart = [&](CQFSplitterWnd& inner, bool single, int rows, int cols, int row, int col) {
            const UINT paneId = static_cast<UINT>(mainSplitter_.IdFromRowCol(row, col));
            if (single) {
                const int32_t cookie = next < cookies.size() ? cookies[next++] : 0;
                const CRect rect(0, 0, part.cx, part.cy);
                CView* view = PaneView(&mainSplitter_, paneId, rect, cookie, &context);
                if (view) last = view;
                return view != nullptr;
            }
            rows = std::max(rows, 1);
            cols = std::max(cols, 1);
            if (!inner.CreateStatic(&mainSplitter_, rows, cols, kSplitterStyle, paneId)) return false;
            return FillGrid(inner, rows, cols, SIZE{part.cx / cols, part.cy / rows}, cookies, &next, &context,
                            &last);
        };
        // The first part uses up its cookies before the second: with 2 rows in the first and a
        // single view in the second, cookies 0 and 1 go to the first part and cookie 2 to the
        // second.
        if (!placePart(firstSplitter_, rows1 <= 1 && cols1 <= 1, rows1, cols1, 0, 0)) return fail();
        if (!placePart(secondSplitter_, rows2 <= 1 && cols2 < 2, rows2, cols2, secondRow, secondCol))
            return fail();
    }

    // Goes from the outside in, because each inner splitter is sized by the pane the outer one
    // gives it.
    RecalcLayout();
    for (CQFSplitterWnd* splitter : {&mainSplitter_, &firstSplitter_, &secondSplitter_})
        if (splitter->m_hWnd) splitter->RecalcLayout();
    // Must be asked before DestroyPool, which empties the pool and may change the active view.
    const bool activeGoes = std::any_of(viewPool_.begin(), viewPool_.end(),
                                        [this](const auto& entry) { return entry.first == GetActiveView(); });
    DestroyPool(last);
    // An active view that found a place in the new layout stays active; otherwise the last one
    // placed takes over.
    if (activeGoes || !GetActiveView()) SetActiveView(last, FALSE);
    return true;
}
