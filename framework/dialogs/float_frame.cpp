// Floating container frames: creation, layout, moving and docking by drag and drop, and the numbered
// floater with its close hint, title editor and show timer.
#include "framework/dialogs/float_frame.h"

#include "framework/controls/check_box.h"
#include "framework/controls/qf_button.h"
#include "framework/controls/window_class.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "platform/mfc/bars.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <optional>
#include <string>

namespace fm = framework::messages;

namespace {

// The numbers of registered messages are known only at run time. ON_REGISTERED_MESSAGE stores the
// address of the variable, so the ones used in the message maps must be objects that live as long
// as the maps.
const UINT kDropTarget = fm::Register(fm::kFloatDropTarget);
const UINT kDropMark = fm::Register(fm::kFloatDropMark);
const UINT kDropUnmark = fm::Register(fm::kFloatDropUnmark);
const UINT kMagnetic = fm::Register(fm::kFloatContainerMagnetic);
const UINT kScreenPosChanged = fm::Register(fm::kScreenPosChanged);
const UINT kParentIsDlgCont = fm::Register(fm::kParentIsDlgCont);
const UINT kFloaterDoubleClick = fm::Register(fm::kFloaterDoubleClick);
const UINT kBandFlagsChanged = fm::Register(fm::kBandFlagsChanged);
const UINT kBandDropped = fm::Register(fm::kBandDropped);
const UINT kSizeChanged = fm::Register(fm::kSizeChanged);
const UINT kLastBandRemoved = fm::Register(fm::kLastBandRemoved);

constexpr char kClassName[] = "qfDlgContFloatFrame";
constexpr UINT kTitleBarId = 1;
constexpr UINT kRenameCommand = 3245;
constexpr UINT kDefaultTitleString = 2028;
constexpr UINT kJoinPrompt = 2018;
constexpr UINT kCloseHintTemplate = 2107;
constexpr UINT kCloseHintBox = 2101;
constexpr UINT kTitleEditTemplate = 2210;
constexpr UINT kTitleEdit = 2211;
// The docking state is kept as one bit among the title bar's visible buttons, so code that changes
// the button mask must carry this bit along.
constexpr uint32_t kDockingState = CQFDlgExpandButton::kExtraImage;

// Counts up with each numbered floater and is not lowered when one goes, so a number is not given
// out twice in one run.
int floatersMade = 0;
// Empty until the profile has been read; afterwards it holds the answer for the rest of the run.
std::optional<bool> closeHintOff;

std::string LoadString(UINT id) {
    // String resources are stored in blocks of 16, and the module is found by the block's number:
    // string 2028 is in block 2028 / 16 + 1 = 127. A string that is not found gives an empty text,
    // and a longer one is cut at 1023 characters.
    char text[1024] = {};
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    return text;
}

// The second line-feed separated field of a text, or the whole text without one.
std::string SecondField(const std::string& text) {
    const size_t end = text.find('\n');
    if (end == std::string::npos) return text;
    const std::string rest = text.substr(end + 1);
    // Without another line feed find answers npos and substr takes the rest, so "a\nb" gives "b"
    // just as "a\nb\nc" does.
    return rest.substr(0, rest.find('\n'));
}

bool Has(CWnd* window) {
    return window && window->m_hWnd;
}

CRect WorkAreaOf(const RECT& r) {
    // A rectangle outside all monitors gets the work area of the nearest one. The primary
    // monitor's area is the fallback when that cannot be asked.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (HMONITOR monitor = ::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST))
        if (::GetMonitorInfoA(monitor, &info)) return CRect(info.rcWork);
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return CRect(work);
}

} // namespace

std::string TitleFieldOfString(UINT id) {
    return SecondField(LoadString(id));
}

// --- CQFDlgContFloatFrmBase

IMPLEMENT_DYNAMIC(CQFDlgContFloatFrmBase, CQFDialogImpl)

BEGIN_MESSAGE_MAP(CQFDlgContFloatFrmBase, CQFDialogImpl)
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_NCHITTEST()
ON_WM_SETCURSOR()
ON_WM_GETMINMAXINFO()
ON_WM_CAPTURECHANGED()
ON_MESSAGE(1212, OnTitleExpanded)
ON_MESSAGE(1214, OnTitleForward)
ON_MESSAGE(1215, OnTitleForward)
ON_MESSAGE(1220, OnTitleForward)
ON_MESSAGE(1217, OnTitleStartDrag)
ON_MESSAGE(1221, OnTitleMenuQuery)
ON_MESSAGE(1222, OnTitleAccordion)
ON_MESSAGE(1223, OnTitleFrameHelp)
ON_MESSAGE(1225, OnKeepSize)
ON_REGISTERED_MESSAGE(kBandFlagsChanged, OnKeepSize)
ON_REGISTERED_MESSAGE(kBandDropped, OnNewSize)
ON_REGISTERED_MESSAGE(kSizeChanged, OnNewSize)
ON_REGISTERED_MESSAGE(kMagnetic, OnMagnetic)
ON_REGISTERED_MESSAGE(kParentIsDlgCont, OnParentIsDlgCont)
END_MESSAGE_MAP()

CQFDlgContFloatFrmBase::CQFDlgContFloatFrmBase(bool tabbedContainer, UINT templateId)
    : CQFDialogImpl(templateId), titleBar_(nullptr, nullptr, 2, 2), container_(tabbedContainer) {}

CQFDlgContFloatFrmBase::~CQFDlgContFloatFrmBase() = default;

BOOL CQFDlgContFloatFrmBase::Create(CWnd* parent, CQFFloaterOwnerIF* owner, const RECT& rect, bool visible) {
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_THICKFRAME;
    // A floater whose parent is hidden starts hidden too, whatever the caller asked for.
    if (visible && parent && parent->m_hWnd && ::IsWindowVisible(parent->m_hWnd)) style |= WS_VISIBLE;
    if (!CWnd::CreateEx(0, framework::controls::FrameworkWindowClass(kClassName, CS_SAVEBITS | CS_DBLCLKS),
                        "", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        parent ? parent->m_hWnd : nullptr, nullptr))
        return FALSE;
    using B = CQFDlgExpandButton;
    if (!titleBar_.Create("", 0x5000000B, CRect(0, 0, 0, 0), this, kTitleBarId)) return FALSE;
    // Keeps the bar from sending WM_PARENTNOTIFY to the frame.
    titleBar_.ModifyStyleEx(0, WS_EX_NOPARENTNOTIFY);
    titleBar_.SetVisibleButtons(B::kHelp | B::kButton4 | B::kToggleA);
    CRect client;
    GetClientRect(&client);
    if (!container_.Create(this, &client, 0x56000000, 0)) return FALSE;
    container_.InitHeaderImages(&titleBar_);
    titleBar_.SetToggleAState(!expanded_);
    ::SetWindowPos(container_.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    parentWnd_ = parent;
    owner_ = owner;
    return TRUE;
}

void CQFDlgContFloatFrmBase::PostNcDestroy() {
    CQFDialogImpl::PostNcDestroy();
    // This is the last call the window makes on its object, so the object may delete itself here.
    // Nothing may touch it afterwards.
    if (deleteOnDestroy_) delete this;
}

void CQFDlgContFloatFrmBase::DestroyAndDelete() {
    // Must be set before the window is destroyed, because DestroyWindow runs PostNcDestroy before
    // it returns. After this call the object is gone, and callers have to return without using a
    // member.
    deleteOnDestroy_ = true;
    DestroyWindow();
}

void CQFDlgContFloatFrmBase::UpdateFrameStyle() {
    if (container_.HasResizablePage() || container_.HasStretchedResizablePage())
        ModifyStyle(WS_DLGFRAME, WS_THICKFRAME, SWP_FRAMECHANGED);
    else
        ModifyStyle(WS_THICKFRAME, WS_DLGFRAME, SWP_FRAMECHANGED);
}

void CQFDlgContFloatFrmBase::PlaceTitleBar(int x, int y, int width, int height) {
    titleBar_.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQFDlgContFloatFrmBase::PlaceContainer(int x, int y, int width, int height) {
    container_.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The outer window rectangle for the content, no narrower than the width the user gave. Adding the
// border moves the left edge below zero, so the width is counted from there: with edges -4 and 296
// and a user width of 340 the right edge becomes 336, while a user width of 200 changes nothing.
void CQFDlgContFloatFrmBase::CalcContentRect(RECT* rect) {
    *rect = RECT{0, 0, container_.GetContentWidth(true, true),
                 container_.CaptionHeight() + container_.GetContentHeight()};
    ::AdjustWindowRectEx(rect, GetStyle(), FALSE, GetExStyle());
    // The user width is a window width (WM_SIZE remembers the window's): it is not widened by the
    // frame again.
    rect->right = std::max(rect->right, rect->left + userWidth_);
}

void CQFDlgContFloatFrmBase::PlaceChildren() {
    // WM_SIZE already arrives while the frame is being created, before the bar and the container
    // exist.
    if (!m_hWnd || !container_.m_hWnd || !titleBar_.m_hWnd) return;
    if (!laidOut_) {
        container_.InitHeaderImages(&titleBar_);
        titleBar_.SetFonts(container_.ThinCaptionFont(), container_.BoldCaptionFont());
        laidOut_ = true;
    }
    CRect client;
    GetClientRect(&client);
    const int header = container_.CaptionHeight();
    PlaceTitleBar(0, 0, client.Width(), header);
    // A client area lower than the header gives the container height 0 instead of a negative one.
    PlaceContainer(0, header, client.Width(), std::max(0, client.Height() - header));
}

// Brings the frame in line with its pages: which buttons the title bar shows, help, title, border
// style and, unless keepSize is set, the window size. It answers -1 without pages, after placing
// the children. The order matters, because flags decide captions, captions decide heights, and
// heights and border decide the size.
int CQFDlgContFloatFrmBase::UpdateLayout(bool keepSize) {
    using B = CQFDlgExpandButton;
    PlaceChildren();
    std::vector<QFPageRecord>& pages = container_.m_pages;
    if (pages.empty()) return -1;
    // Starts from the current mask, so bits not dealt with here, such as the docking state,
    // survive.
    uint32_t areas = titleBar_.VisibleButtons();
    std::vector<uint32_t> flagsBefore;
    for (const QFPageRecord& page : pages)
        flagsBefore.push_back(page.flags);
    // A single page without tabs needs no caption of its own: the frame's title bar takes that
    // part and shows the page's buttons.
    if (pages.size() == 1 && pages[0].tabs.empty()) {
        QFPageRecord& only = pages[0];
        only.flags |= qfpage::kSoleWithoutCaption;
        if (!(only.flags & qfpage::kPlaceholder)) {
            areas &= ~static_cast<uint32_t>(B::kProps | B::kDefaults | B::kButton200 | B::kToggleB);
            if (only.flags & qfpage::kPropsButton) areas |= B::kProps;
            // These page flags go into the button mask unchanged, so their bits must have the same
            // values as the buttons of CQFDlgExpandButton.
            areas |= only.flags & (qfpage::kDefaultsButtons | qfpage::kButton200);
            // Either flag means that the page has the toggle; which one is set decides its state.
            if (only.flags & (qfpage::kToggleBOn | qfpage::kToggleBOff)) {
                areas |= B::kToggleB;
                titleBar_.SetToggleBState((only.flags & qfpage::kToggleBOn) != 0);
            }
        }
    } else {
        for (QFPageRecord& page : pages)
            page.flags &= ~qfpage::kSoleWithoutCaption;
        areas &= ~static_cast<uint32_t>(B::kToggleB | B::kProps | B::kDefaults);
    }
    int help = pages[0].GetHelpId(), titleId = pages[0].titleId;
    // A help or title number holds for the frame only when all pages share it: 7 and 7 give 7, 7
    // and 9 give 0. Once 0, it stays 0 for the remaining pages. A page with tabs also clears the
    // title number.
    for (const QFPageRecord& page : pages) {
        if (page.GetHelpId() != help) help = 0;
        if (page.titleId != titleId || !page.tabs.empty()) titleId = 0;
    }
    if (help) {
        titleBar_.SetTitleId(static_cast<UINT>(help));
        areas |= B::kHelp;
    } else {
        areas &= ~static_cast<uint32_t>(B::kHelp);
    }
    titleBar_.SetVisibleButtons(areas);
    CString title;
    if (titleId) title = SecondField(LoadString(static_cast<UINT>(titleId))).c_str();
    // The title shared by the pages comes first; the default, which for a numbered floater is the
    // user's title or its number, fills in when there is none.
    if (title.IsEmpty()) GetDefaultTitle(title);
    titleBar_.SetOverrideCaption(title);
    SetWindowText(title);
    // A page that gained or lost its caption bar needs a layout; the layout tells this frame of its
    // new size again, so only a change runs it.
    bool changed = false;
    for (size_t i = 0; i < pages.size(); ++i)
        changed = changed || pages[i].flags != flagsBefore[i];
    if (changed) {
        container_.UpdateHeaders(false);
        container_.RecalcLayout();
    }
    // CalcContentRect reads the window style for the border, so the style has to be settled before
    // the size is worked out.
    UpdateFrameStyle();
    if (!keepSize) {
        CRect content;
        CalcContentRect(&content);
        const int most = ::GetSystemMetrics(SM_CXVIRTUALSCREEN) - 10;
        const int mostHigh = ::GetSystemMetrics(SM_CYVIRTUALSCREEN) - 10;
        // Tells OnSize that this change does not come from the user. Otherwise the computed width
        // would be stored as the user's width and the frame could not become narrower again.
        sizeFlag_ = true;
        SetWindowPos(nullptr, 0, 0, std::min(content.Width(), most), std::min(content.Height(), mostHigh),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        sizeFlag_ = false;
    }
    return 0;
}

void CQFDlgContFloatFrmBase::ShowFloater(bool show) {
    if (show && !container_.HasVisibleContent()) return;
    // The wish is kept even while the parent is hidden; the window itself is touched only under a
    // visible parent. A request to show an empty container is dropped before that.
    shown_ = show;
    if (parentWnd_ && parentWnd_->m_hWnd && ::IsWindowVisible(parentWnd_->m_hWnd))
        ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

// Takes a screen point. The cursor's distance from the window's corner is kept for Track: grabbed
// at (510, 305) with the corner at (500, 300), it is (10, 5). The capture brings mouse moves here
// even when the cursor is outside the frame.
void CQFDlgContFloatFrmBase::StartDrag(int x, int y, bool tabDrag, LPARAM pageCookie, bool returnAllowed) {
    dragStart_ = POINT{x, y};
    POINT offset{x, y};
    CRect window;
    GetWindowRect(&window);
    dragOffset_ = POINT{offset.x - window.left, offset.y - window.top};
    tabDrag_ = tabDrag;
    pageCookie_ = pageCookie;
    returnAllowed_ = returnAllowed;
    SetCapture();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Set last, so that messages arriving while the capture and the window order change do not
    // count as part of the drag.
    dragging_ = true;
}

void CQFDlgContFloatFrmBase::SetOrigin(HWND container, int kind) {
    origin_ = container;
    originKind_ = kind;
}

void CQFDlgContFloatFrmBase::SetTitle(const CString& text) {
    // Stored first because GetDefaultTitle may read it. An empty text takes the user's title away
    // and brings the default back.
    userTitle_ = text;
    CString shown = text;
    if (shown.IsEmpty()) GetDefaultTitle(shown);
    titleBar_.SetOverrideCaption(shown);
    if (m_hWnd) SetWindowText(shown);
}

CString CQFDlgContFloatFrmBase::DragTitle() {
    if (!userTitle_.IsEmpty()) return userTitle_;
    CString text;
    if (m_hWnd) GetWindowText(text);
    return text;
}

// --- Moving

void CQFDlgContFloatFrmBase::OnSize(UINT nType, int cx, int cy) {
    CQFDialogImpl::OnSize(nType, cx, cy);
    PlaceChildren();
    // A minimised window has no meaningful width, and sizes set by UpdateLayout are not the
    // user's.
    if (!sizeFlag_ && nType != SIZE_MINIMIZED) {
        CRect window;
        GetWindowRect(&window);
        userWidth_ = window.Width();
    }
}

// Keeps enough of the title bar inside a work area for the user to grab it again. A move is
// allowed when the bar ends with enough in view. If the bar is already too far out, moves that do
// not shrink its visible part are allowed as well, so that it can be brought back.
bool CQFDlgContFloatFrmBase::CanMoveBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return true;
    CRect bar;
    titleBar_.GetWindowRect(&bar);
    const int w = bar.Width(), h = bar.Height();
    // For a bar 300 wide and 20 high and a system button width of 30, this is min(max(18, 30),
    // 300) = 30 pixels. The outer limit keeps a very small bar from needing more than its own
    // size.
    const int needW = std::min(std::max(h - 2, ::GetSystemMetrics(SM_CXSIZE)), w);
    const int needH = std::min(std::max(h - 2, ::GetSystemMetrics(SM_CYSIZE)), h);
    auto visible = [](CRect r) {
        // The monitor is chosen anew for the rectangle tested, so a frame can be dragged onto
        // another screen. A bar wholly outside gives a negative width or height, which fails the
        // tests below.
        const CRect work = WorkAreaOf(r);
        return CRect(std::max(r.left, work.left), std::max(r.top, work.top), std::min(r.right, work.right),
                     std::min(r.bottom, work.bottom));
    };
    CRect moved = bar;
    moved.OffsetRect(dx, dy);
    const CRect next = visible(moved);
    if (next.Width() >= needW && next.Height() >= needH) return true;
    const CRect now = visible(bar);
    // The bar is well placed now and would not be after the move, so the move is refused.
    if (now.Width() >= needW && now.Height() >= needH) return false;
    return next.Width() >= now.Width() && next.Height() >= now.Height();
}

void CQFDlgContFloatFrmBase::OnMouseMove(UINT nFlags, CPoint point) {
    if (!dragging_) {
        CQFDialogImpl::OnMouseMove(nFlags, point);
        return;
    }
    POINT cursor = point;
    // Track works in screen coordinates, since the frame moves under the cursor and client points
    // would shift with it.
    ClientToScreen(&cursor);
    Track(cursor);
}

// One step of a drag: moves the frame, tells the page windows and then looks after the drop
// target. A move that CanMoveBy refuses ends the step, so the target stays as it was.
void CQFDlgContFloatFrmBase::Track(POINT cursor) {
    CRect window;
    GetWindowRect(&window);
    POINT topLeft{cursor.x - dragOffset_.x, cursor.y - dragOffset_.y};
    if (!CanMoveBy(topLeft.x - window.left, topLeft.y - window.top)) return;
    if (magnetic_) {
        if (CWnd* main = AfxGetMainWnd())
            if (HWND client = ::FindWindowExA(main->m_hWnd, nullptr, "MDIClient", nullptr)) {
                RECT edges{};
                ::GetWindowRect(client, &edges);
                const int width = window.Width(), height = window.Height();
                // Edges snap within 9 pixels: with the client area's left edge at 100, 93 becomes
                // 100 and 90 stays. Right and bottom are tested after left and top, and win when
                // both are near.
                if (std::abs(topLeft.x - edges.left) < 10) topLeft.x = edges.left;
                if (std::abs(topLeft.y - edges.top) < 10) topLeft.y = edges.top;
                if (std::abs(topLeft.x + width - edges.right) < 10) topLeft.x = edges.right - width;
                if (std::abs(topLeft.y + height - edges.bottom) < 10) topLeft.y = edges.bottom - height;
            }
    }
    SetWindowPos(nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const QFPageRecord& page : container_.m_pages) {
        if (Has(page.wnd)) page.wnd->SendMessage(kScreenPosChanged, 0, 0);
        // A tab may share its window with the page, which has already been told.
        for (const QFPageRecord& tab : page.tabs)
            if (Has(tab.wnd) && tab.wnd != page.wnd) tab.wnd->SendMessage(kScreenPosChanged, 0, 0);
    }
    if (!CanDock()) return;
    // While the cursor stays in the marked area the target is kept, and its mark is not removed
    // and drawn again at each mouse move.
    if (dropTarget_ && CRect(dropMark_).PtInRect(cursor)) {
        ::SendMessageA(dropTarget_, kDropTarget, 0, tabDrag_ ? pageCookie_ : 0);
        return;
    }
    if (dropTarget_) {
        ::SendMessageA(dropTarget_, kDropUnmark, 0, 0);
        ResetStatusPrompt(m_hWnd);
        dropTarget_ = nullptr;
    }
    // The window's right edge lies just outside it, hence the 1: left 100 and width 300 give 399.
    ProbeDropTarget(topLeft, POINT{topLeft.x + window.Width() - 1, topLeft.y});
}

// Goes from the window under the point up through its parents and answers the first that accepts
// drops. Meeting this frame or a child of it ends the search, so a frame is not offered to itself.
HWND CQFDlgContFloatFrmBase::ProbeAt(POINT screen) {
    const WPARAM allowed = returnAllowed_ ? 1 : 0;
    const LPARAM cookie = tabDrag_ ? pageCookie_ : 0;
    for (HWND h = ::WindowFromPoint(screen); h; h = ::GetParent(h)) {
        if (h == m_hWnd || ::IsChild(m_hWnd, h)) return nullptr;
        if (::SendMessageA(h, kDropTarget, allowed, cookie)) return h;
    }
    return nullptr;
}

void CQFDlgContFloatFrmBase::ProbeDropTarget(POINT topLeft, POINT topRight) {
    // Remembers which top corner found the target; DropHere uses the same corner as the drop
    // point. The left one is tried first.
    rightProbe_ = false;
    POINT probe = topLeft;
    HWND target = ProbeAt(topLeft);
    if (!target) {
        target = ProbeAt(topRight);
        rightProbe_ = target != nullptr;
        probe = topRight;
    }
    if (!target) {
        SetDockingState(false);
        return;
    }
    // Goes out as a bare point and comes back as the area the target marked. Rectangle and title
    // are locals that live through the send, and SendWithAddresses lets the receiver recognise the
    // addresses as coming from this process.
    RECT mark{probe.x, probe.y, probe.x, probe.y};
    const CString title = DragTitle();
    const LRESULT prompt = framework::messages::SendWithAddresses(
        target, kDropMark, reinterpret_cast<WPARAM>(&mark), reinterpret_cast<LPARAM>(title.GetString()));
    // The answer is the number of the status text to show; zero means that the window does not
    // want the drop at this point.
    if (prompt) {
        dropTarget_ = target;
        // Two pixels are added on each side, so a mark from 10 to 50 holds the cursor from 8 up to
        // 52. Track tests the cursor against this larger area.
        dropMark_ = RECT{mark.left - 2, mark.top - 2, mark.right + 2, mark.bottom + 2};
        ShowStatusPrompt(m_hWnd, static_cast<UINT>(prompt));
        SetDockingState(true);
    } else {
        dropTarget_ = nullptr;
        ResetStatusPrompt(m_hWnd);
        SetDockingState(false);
    }
}

void CQFDlgContFloatFrmBase::SetDockingState(bool docking) {
    const uint32_t buttons = titleBar_.VisibleButtons();
    const uint32_t wanted = docking ? buttons | kDockingState : buttons & ~kDockingState;
    // Set only on a change, since this is called again and again during a drag.
    if (wanted != buttons) titleBar_.SetVisibleButtons(wanted);
}

// --- Dropping

void CQFDlgContFloatFrmBase::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!dragging_) {
        CQFDialogImpl::OnLButtonUp(nFlags, point);
        return;
    }
    DropHere();
}

void CQFDlgContFloatFrmBase::OnCaptureChanged(CWnd* pWnd) {
    // Losing the mouse ends a drag as a release would.
    if (dragging_ && (!pWnd || pWnd->m_hWnd != m_hWnd)) DropHere();
}

// Ends a drag in one of three ways: the pages go to a target and the frame is destroyed, they go
// back to where they came from in the same way, or the frame stays where it is as a floater.
void CQFDlgContFloatFrmBase::DropHere() {
    // Cleared before the capture is released. The release sends WM_CAPTURECHANGED, and
    // OnCaptureChanged would otherwise call this method a second time.
    dragging_ = false;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    OnDragFinished();
    CRect window;
    GetWindowRect(&window);
    POINT at{window.left + (rightProbe_ ? window.Width() : 0), window.top};
    // Without a target and with returning not allowed, the pages go back to their origin, at the
    // point where the drag began. The origin may have been closed meanwhile, so it is checked
    // first.
    if (!dropTarget_ && !returnAllowed_ && origin_ && ::IsWindow(origin_)) {
        dropTarget_ = origin_;
        at = dragStart_;
    }
    bool docked = false;
    if (CanDock() && dropTarget_) {
        HWND target = dropTarget_;
        // Finds only windows that have a C++ object in this thread. For others the casts give
        // null, and the target is merely told to remove its mark.
        CWnd* object = CWnd::FromHandlePermanent(target);
        CQFDialogContainer* into = dynamic_cast<CQFDialogContainer*>(object);
        // Another floating frame stands for the container inside it. The comparison further down
        // keeps a frame from docking into its own container.
        if (auto* frame = dynamic_cast<CQFDlgContFloatFrmBase*>(object)) into = &frame->container_;
        if (auto* bar = dynamic_cast<CQFFramePagesTargetIF*>(object)) {
            ::SendMessageA(target, kDropUnmark, 0, 0);
            std::vector<QFPageRecord> pages;
            container_.TakePages(&pages);
            bar->TakeFramePages(pages, DragTitle(), SIZE{window.Width(), window.Height()});
            docked = true;
        } else if (into && into != &container_) {
            std::vector<QFPageRecord> pages;
            container_.TakePages(&pages);
            into->InsertDroppedPages(at, pages);
            ::SendMessageA(target, kDropUnmark, 0, 0);
            docked = true;
        } else {
            ::SendMessageA(target, kDropUnmark, 0, 0);
        }
    }
    dropTarget_ = nullptr;
    if (docked) {
        // A frame made for a tab drag is not yet on the owner's list, so it is not taken off it.
        // One that stays afloat is added below and counts as an ordinary floater from then on.
        if (owner_ && !tabDrag_) owner_->RemoveFloater(this);
        DestroyAndDelete();
        return;
    }
    SetDockingState(false);
    ResetStatusPrompt(m_hWnd);
    if (tabDrag_ && owner_) owner_->AddFloater(this);
    tabDrag_ = false;
}

// Moves the pages out of the container before the frame is destroyed. The object no longer exists
// when this returns, so callers must not use members afterwards.
void CQFDlgContFloatFrmBase::ReturnPagesToOwner(POINT screen) {
    std::vector<QFPageRecord> pages;
    container_.TakePages(&pages);
    if (owner_) {
        owner_->ReturnPages(this, pages, originKind_ == kOriginSelectorBar, screen);
        owner_->RemoveFloater(this);
    }
    DestroyAndDelete();
}

LRESULT CQFDlgContFloatFrmBase::OnNcHitTest(CPoint point) {
    // Lets the mouse through to what lies below, so that WindowFromPoint in ProbeAt finds the
    // window under the frame and not the frame itself. The capture still brings the mouse moves
    // here.
    if (dragging_ && CanDock()) return HTTRANSPARENT;
    const LRESULT hit = CQFDialogImpl::OnNcHitTest(point);
    LPCSTR cursor = nullptr;
    // These are the system's border codes: 10 and 11 are left and right, 12 and 15 top and bottom,
    // 13 and 17 one pair of opposite corners, 14 and 16 the other.
    switch (hit) {
    case 10:
    case 11:
        cursor = IDC_SIZEWE;
        break;
    case 12:
    case 15:
        cursor = IDC_SIZENS;
        break;
    case 13:
    case 17:
        cursor = IDC_SIZENWSE;
        break;
    case 14:
    case 16:
        cursor = IDC_SIZENESW;
        break;
    default:
        break;
    }
    if (cursor) ::SetCursor(::LoadCursorA(nullptr, cursor));
    return hit;
}

BOOL CQFDlgContFloatFrmBase::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (dragging_) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CQFDialogImpl::OnSetCursor(pWnd, nHitTest, message);
}

void CQFDlgContFloatFrmBase::OnGetMinMaxInfo(MINMAXINFO* info) {
    // Adjusting an empty rectangle gives the border alone: a border of 4 makes it -4 to 4, so 8 is
    // added to the system's minimum.
    CRect frame(0, 0, 0, 0);
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    info->ptMinTrackSize.x = ::GetSystemMetrics(SM_CXMINTRACK) + frame.Width();
    info->ptMinTrackSize.y = ::GetSystemMetrics(SM_CYMINTRACK) + frame.Height();
}

// --- The title bar's messages

LRESULT CQFDlgContFloatFrmBase::OnTitleExpanded(WPARAM wParam, LPARAM) {
    expanded_ = wParam != 0;
    return 0;
}

LRESULT CQFDlgContFloatFrmBase::OnTitleForward(WPARAM wParam, LPARAM lParam) {
    // One handler serves three messages, so the number to pass on is taken from the message being
    // handled. 1214 and 1215 go on to the container only with lParam -1.
    const MSG* current = GetCurrentMessage();
    const UINT message = current ? current->message : 0;
    if ((message == 1214 || message == 1215) && lParam != -1) return 0;
    return container_.SendMessage(message, wParam, lParam);
}

LRESULT CQFDlgContFloatFrmBase::OnTitleStartDrag(WPARAM, LPARAM lParam) {
    if (!lParam) return 0;
    const POINT screen = *reinterpret_cast<const POINT*>(lParam);
    // The whole frame is dragged here, not a tab, and returnAllowed is set. DropHere therefore
    // leaves the frame afloat when it finds no target, instead of sending the pages back to their
    // origin.
    StartDrag(screen.x, screen.y, false, reinterpret_cast<LPARAM>(container_.m_hWnd), true);
    return 0;
}

LRESULT CQFDlgContFloatFrmBase::OnTitleMenuQuery(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    // Bits 1 and 8 are set in each answer, 2 comes with a caption written to lParam, and 4 with an
    // accordion container. With title help 50, wParam 40 and an accordion the answer is 15.
    LRESULT answer = 1 | 8;
    const UINT help = titleBar_.TitleId();
    if (help && help != static_cast<UINT>(wParam)) {
        *reinterpret_cast<CString*>(lParam) = titleBar_.Caption();
        answer |= 2;
    }
    if (container_.IsAccordion()) answer |= 4;
    return answer;
}

LRESULT CQFDlgContFloatFrmBase::OnTitleAccordion(WPARAM, LPARAM) {
    return container_.SendMessage(1222, 0, -1);
}

LRESULT CQFDlgContFloatFrmBase::OnTitleFrameHelp(WPARAM wParam, LPARAM) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(wParam, 0x0001);
    return 0;
}

LRESULT CQFDlgContFloatFrmBase::OnKeepSize(WPARAM, LPARAM) {
    UpdateLayout(true);
    return 0;
}

LRESULT CQFDlgContFloatFrmBase::OnNewSize(WPARAM, LPARAM) {
    UpdateLayout(false);
    return 0;
}

LRESULT CQFDlgContFloatFrmBase::OnMagnetic(WPARAM wParam, LPARAM) {
    magnetic_ = (wParam & 1) != 0;
    return 0;
}

// Handles a double click reported from inside the frame. On the title bar it sends the pages back
// to the owner, unless the sole page window takes the click for itself.
LRESULT CQFDlgContFloatFrmBase::OnParentIsDlgCont(WPARAM wParam, LPARAM lParam) {
    struct MousePoint {
        int32_t x, y, flags;
    };
    // lParam is read as an address, so it is accepted only while a SendWithAddresses of this very
    // message is under way.
    if (wParam != WM_LBUTTONDBLCLK || !lParam || !fm::IsSentWithAddresses(kParentIsDlgCont, wParam, lParam))
        return 0;
    const auto* mouse = reinterpret_cast<const MousePoint*>(lParam);
    POINT screen{mouse->x, mouse->y};
    CRect bar;
    titleBar_.GetWindowRect(&bar);
    if (!bar.PtInRect(screen)) return 0;
    const std::vector<QFPageRecord>& pages = container_.m_pages;
    if (pages.size() <= 1 &&
        (pages.empty() || ((pages[0].flags & qfpage::kSoleWithoutCaption) && pages[0].tabs.empty()))) {
        // A page window that answers 42 has dealt with the double click itself, and the frame
        // stays.
        if (!pages.empty() && Has(pages[0].wnd) && pages[0].wnd->SendMessage(kFloaterDoubleClick, 0, 0) == 42)
            return 1;
    }
    // The frame is deleted in this call, so only a constant may follow.
    ReturnPagesToOwner(screen);
    return 1;
}

// --- CQFDlgContFloatFrame

IMPLEMENT_DYNAMIC(CQFDlgContFloatFrame, CQFDlgContFloatFrmBase)

BEGIN_MESSAGE_MAP(CQFDlgContFloatFrame, CQFDlgContFloatFrmBase)
ON_WM_TIMER()
ON_MESSAGE(1213, OnClose)
ON_COMMAND(kRenameCommand, OnRename)
ON_REGISTERED_MESSAGE(kDropTarget, OnDropTarget)
ON_REGISTERED_MESSAGE(kLastBandRemoved, OnLastBandRemoved)
ON_REGISTERED_MESSAGE(kDropMark, OnDropMark)
ON_REGISTERED_MESSAGE(kDropUnmark, OnDropUnmark)
END_MESSAGE_MAP()

CQFDlgContFloatFrame::CQFDlgContFloatFrame() : CQFDlgContFloatFrmBase(false, 0), instance_(++floatersMade) {}

void CQFDlgContFloatFrame::GetDefaultTitle(CString& title) {
    if (!userTitle_.IsEmpty()) {
        title = userTitle_;
        return;
    }
    const std::string format = SecondField(LoadString(kDefaultTitleString));
    // The format comes from a resource and takes one number: for the third floater "Bar %d" gives
    // "Bar 3".
    title = framework::resources::FormatChecked(format, "%d", {framework::resources::Arg(instance_)}).c_str();
}

// Places the floater beside the command button that asked for it, on the inner side of the bar
// holding the button, with a gap of 2. Without a pending command or a button it shows where it is.
// Frames of the same group are hidden only when an owner was passed in.
void CQFDlgContFloatFrame::ShowNextToButton(CQFFloaterOwnerIF* owner) {
    RECT button{}, client{};
    DWORD alignment = 0;
    CQFFloaterOwnerIF* finder = owner ? owner : owner_;
    if (pendingCommand_ && finder &&
        finder->FindCommandButton(pendingCommand_, &button, &alignment, &client)) {
        CRect window;
        GetWindowRect(&window);
        const int width = window.Width(), height = window.Height();
        int x = window.left, y = window.top;
        if (alignment & CBRS_ALIGN_TOP) {
            // For a bar at the top: client right 1000 and width 200 give x = 798, and button
            // bottom 60 gives y = 62.
            x = client.right - width - 2;
            y = button.bottom + 2;
        } else if (alignment & CBRS_ALIGN_BOTTOM) {
            x = client.right - width - 2;
            y = button.top - height - 2;
        } else if (alignment & CBRS_ALIGN_LEFT) {
            x = button.right + 2;
            y = client.top + 2;
        } else if (alignment & CBRS_ALIGN_RIGHT) {
            x = button.left - width - 2;
            y = client.top + 2;
        }
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The place is used once; later shows leave the floater where the user has moved it.
        pendingCommand_ = 0;
    } else {
        ShowWindow(SW_SHOWNA);
    }
    if (owner) owner->HideOtherFramesOfGroup(this);
}

void CQFDlgContFloatFrame::ShowForCommand(UINT command, bool show) {
    RECT button{}, client{};
    DWORD alignment = 0;
    // Only notes the command for the next ShowNextToButton. A command already waiting is not
    // replaced, and one without a button is not noted.
    if (owner_ && !pendingCommand_ && owner_->FindCommandButton(command, &button, &alignment, &client))
        pendingCommand_ = command;
    hiddenByUser_[0] = hiddenByUser_[1] = !show;
    if (m_hWnd) ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

void CQFDlgContFloatFrame::RequestShow(CQFFloaterOwnerIF* owner) {
    showOwner_ = owner;
    // Setting the same timer again restarts it, so several requests within 250 milliseconds lead
    // to one show, with the last owner passed.
    if (m_hWnd) SetTimer(kShowTimer, 250, nullptr);
}

void CQFDlgContFloatFrame::OnTimer(UINT_PTR id) {
    if (id != kShowTimer) {
        CQFDlgContFloatFrmBase::OnTimer(id);
        return;
    }
    // The timer would repeat by itself; it is stopped to fire once per request.
    KillTimer(kShowTimer);
    if (!container_.HasVisibleContent()) {
        ShowWindow(SW_HIDE);
        return;
    }
    // Looked at when the timer fires, not when the show was requested, so a hide in between wins.
    if (shown_ && !hiddenByUser_[0]) ShowNextToButton(showOwner_);
}

// True means that closing may go on. Anything but OK in the hint keeps the floater open, and
// ticking the box stores the choice in the profile and for this run.
bool CQFDlgContFloatFrame::RunCloseHint() {
    if (!closeHintOff) {
        CWinApp* app = AfxGetApp();
        closeHintOff = app && app->GetProfileInt("Container", "NoCloseHint", 0) != 0;
    }
    if (*closeHintOff) return true;
    CQFHideContFirstTimeDlg hint(this);
    if (hint.DoModal() != IDOK) return false;
    if (hint.neverAgain) {
        if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Container", "NoCloseHint", 1);
        closeHintOff = true;
    }
    return true;
}

LRESULT CQFDlgContFloatFrame::OnClose(WPARAM, LPARAM) {
    if (RunCloseHint()) ShowFloater(false);
    return 0;
}

void CQFDlgContFloatFrame::OnRename() {
    // Without a title from the user the editor starts with the caption on show. Clearing the text
    // and choosing OK brings the default title back through SetTitle.
    CFltTitleEditDlg editor(this, userTitle_.IsEmpty() ? titleBar_.Caption() : userTitle_);
    if (editor.DoModal() == IDOK) SetTitle(editor.title);
}

LRESULT CQFDlgContFloatFrame::OnDropTarget(WPARAM, LPARAM) {
    // Agrees to be asked; whether a drop fits the point is decided in OnDropMark.
    return 1;
}

LRESULT CQFDlgContFloatFrame::OnLastBandRemoved(WPARAM, LPARAM) {
    return 1;
}

LRESULT CQFDlgContFloatFrame::OnDropMark(WPARAM wParam, LPARAM lParam) {
    // wParam and lParam are addresses that are read and written below, so this test has to come
    // first.
    if (!wParam || !framework::messages::IsSentWithAddresses(kDropMark, wParam, lParam)) return 0;
    auto* mark = reinterpret_cast<RECT*>(wParam);
    // The rectangle arrives holding just the probe point and leaves holding the marked area.
    const POINT probe{mark->left, mark->top};
    const std::vector<QFPageRecord>& pages = container_.m_pages;
    CRect bar, inside;
    titleBar_.GetWindowRect(&bar);
    container_.GetWindowRect(&inside);
    // With no page, or one without its own caption and tabs, the title bar stands in for the
    // page's caption and takes the drop.
    const bool headerless =
        pages.size() <= 1 &&
        (pages.empty() || (pages[0].tabs.empty() && (pages[0].flags & qfpage::kSoleWithoutCaption)));
    if (headerless && bar.PtInRect(probe)) {
        titleBar_.AddTextTab(lParam ? reinterpret_cast<const char*>(lParam) : "", 0);
        // Tells OnDropUnmark that the mark is a tab on the title bar and not one inside the
        // container.
        dropOnTitle_ = true;
        *mark = bar;
        return kJoinPrompt;
    }
    // Passed on with the same parameters, so IsSentWithAddresses still holds for the container
    // while the outer send is under way.
    if (inside.PtInRect(probe)) return container_.SendMessage(kDropMark, wParam, lParam);
    return 0;
}

// Undoes what OnDropMark did, in whichever place it made the mark.
LRESULT CQFDlgContFloatFrame::OnDropUnmark(WPARAM, LPARAM) {
    if (dropOnTitle_) {
        titleBar_.RemoveLastTab();
        dropOnTitle_ = false;
        return 0;
    }
    return container_.SendMessage(kDropUnmark, 0, 0);
}

// --- The small dialogs

CQFHideContFirstTimeDlg::CQFHideContFirstTimeDlg(CWnd* parent) : CQFDialogImpl(kCloseHintTemplate, parent) {}

void CQFHideContFirstTimeDlg::CreateControls() {
    // The check box is bound to neverAgain, which RunCloseHint reads after OK.
    AddControl(new CQFCheckBox(&neverAgain, 1, 0, 1, nullptr, nullptr), kCloseHintBox, nullptr, 0);
}

CFltTitleEditDlg::CFltTitleEditDlg(CWnd* parent, const CString& text)
    : CQFDialogImpl(kTitleEditTemplate, parent), title(text) {}

BOOL CFltTitleEditDlg::OnInitDialog() {
    const BOOL answer = CQFDialogImpl::OnInitDialog();
    SetDlgItemText(kTitleEdit, title);
    return answer;
}

void CFltTitleEditDlg::OnOK() {
    // The text is fetched before the base class ends the dialog, while the edit field still
    // exists.
    GetDlgItemText(kTitleEdit, title);
    CQFDialogImpl::OnOK();
}

namespace framework::dialogs::testing {
void ForgetCloseHintSetting() {
    // The next close hint reads the profile again.
    closeHintOff.reset();
}
} // namespace framework::dialogs::testing
