// The selector bar's window: creation, painting its buttons over the tiled background, the
// arrows of a bar too short for its buttons, the mouse, and the drop marks of dragged floaters.
#include "engine/scene/imaging/colour_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/qf_button.h"
#include "framework/controls/window_class.h"
#include "framework/dialogs/multi_dialog_container.h"
#include "framework/dialogs/selector_bar.h"
#include "framework/messages/registered_messages.h"
#include "framework/util/drawing_helpers.h"
#include "platform/base/utf.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"

#include <algorithm>
#include <cstring>

namespace fm = framework::messages;
using persistence::util::GetAppMainWnd;

namespace {

// Registered messages get their numbers at run time, so these are variables that the message map
// reads through ON_REGISTERED_MESSAGE, not constants usable as case labels.
const UINT kSelectorFrameOnClosed = fm::Register(fm::kSelectorFrameOnClosed);
const UINT kFloatDropTarget = fm::Register(fm::kFloatDropTarget);
const UINT kFloatDropMark = fm::Register(fm::kFloatDropMark);
const UINT kFloatDropUnmark = fm::Register(fm::kFloatDropUnmark);

// What OnDropMark answers once it has added the mark; a refused mark answers 0, so this has to
// stay nonzero.
constexpr LRESULT kDropPrompt = 2014;

// A picture that is missing counts as 0 pixels, which lets the arrow and tiling arithmetic run
// without a null test at each use.
int ImageWidth(Gdiplus::Image* image) {
    return image ? static_cast<int>(image->GetWidth()) : 0;
}
int ImageHeight(Gdiplus::Image* image) {
    return image ? static_cast<int>(image->GetHeight()) : 0;
}

} // namespace

IMPLEMENT_DYNAMIC(CQFDialogContainerSelectorBar, CControlBar)

BEGIN_MESSAGE_MAP(CQFDialogContainerSelectorBar, CControlBar)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_CREATE()
ON_WM_NCDESTROY()
ON_WM_WINDOWPOSCHANGED()
ON_REGISTERED_MESSAGE(kSelectorFrameOnClosed, OnFrameClosed)
ON_REGISTERED_MESSAGE(kFloatDropTarget, OnDropTarget)
ON_REGISTERED_MESSAGE(kFloatDropMark, OnDropMark)
ON_REGISTERED_MESSAGE(kFloatDropUnmark, OnDropUnmark)
END_MESSAGE_MAP()

BOOL CQFDialogContainerSelectorBar::Create(CWnd* parent, UINT id) {
    const char* windowClass =
        framework::controls::FrameworkWindowClass(kSelectorBarClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    // A floating bar is a popup made directly through CreateEx at size 0 by 0; only a docked bar
    // goes through CreateBar and takes its child style from m_dwBarStyle.
    if (m_bFloating)
        return CWnd::CreateEx(0, windowClass, kSelectorBarName, WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 0, 0, 0,
                              0, parent ? parent->m_hWnd : nullptr, nullptr);
    if (!CreateBar(m_dwBarStyle | WS_CHILD | WS_VISIBLE, parent, id, windowClass)) return FALSE;
    SetWindowText(kSelectorBarName);
    return TRUE;
}

int CQFDialogContainerSelectorBar::OnCreate(LPCREATESTRUCTA lpCreateStruct) {
    // The mask keeps just the control bar bits. GetGroupFrameRect later reads the alignment from
    // m_dwStyle, so it has to be filled from m_dwBarStyle here.
    m_dwStyle = m_dwBarStyle & CBRS_ALL;
    if (CControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    CreateCaptionFont();
    const SIZE sample = MeasureCaption(kSelectorSampleText);
    m_nMinButtonLength = sample.cx;
    // The sample caption fixes the bar's thickness for CalcFixedLayout: a text 14 pixels high
    // gives a bar 18 thick.
    m_nThickness = sample.cy + 4;
    m_bNeedMeasure = true;
    return 0;
}

CSize CQFDialogContainerSelectorBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    // 32767 asks for the whole length of the side the bar is docked to; the frame's layout cuts it
    // down to the room there is.
    return bHorz ? CSize(32767, m_nThickness) : CSize(m_nThickness, 32767);
}

DWORD CQFDialogContainerSelectorBar::ModifyBarStyle(DWORD remove, DWORD add) {
    // Bits are removed before others are added, so a bit named in both arguments ends up set.
    m_dwBarStyle = (m_dwBarStyle & ~remove) | add;
    return m_dwBarStyle;
}

void CQFDialogContainerSelectorBar::RepositionFloating() {
    if (!m_bFloating || !m_hWnd || !IsWindowVisible()) return;
    CWnd* main = GetAppMainWnd();
    if (!main || !main->m_hWnd) return;
    // With this child present the bar goes to its corner, otherwise to the corner of the main
    // window's client area. That rectangle has to be converted, since a popup is positioned in
    // screen coordinates.
    CWnd* pane = main->GetDlgItem(0xE900);
    CRect r(0, 0, 0, 0);
    if (pane) {
        pane->GetWindowRect(&r);
    } else {
        main->GetClientRect(&r);
        main->ClientToScreen(&r);
    }
    SetWindowPos(nullptr, r.left + 5, r.top + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Works out, in screen coordinates, where the frame of a group belongs, using the size stored in
// the group. The result does not report success: true means that the group has no size yet (both
// 0), while a bad index or a null rectangle gives false and leaves the rectangle untouched.
bool CQFDialogContainerSelectorBar::GetGroupFrameRect(int index, RECT* rect) {
    if (index < 0 || index >= static_cast<int>(m_groups.size()) || !rect) return false;
    // A group opened before the next paint (a dialog coming back, an activation) needs its button.
    if (m_bNeedMeasure) MeasureAndPlace();
    const QFSelectorGroup& g = m_groups[static_cast<size_t>(index)];
    const RECT& b = g.rcButton;
    POINT p{0, 0};
    if (m_bFloating) {
        p = {0, b.bottom + 2};
    } else if (IsHorizontal()) {
        p.x = b.left;
        // The frame opens away from the docked edge, 2 pixels off the button. Below a bar at the
        // top that is the button's bottom plus 2; otherwise the frame's own height is taken off,
        // so a button at 600 and a frame 200 high give 398.
        p.y = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)) ? b.bottom + 2 : b.top - g.cy - 2;
    } else {
        p.x = IsAlignedRight() ? b.left - g.cx - 2 : b.right + 2;
        // Button rectangles are stored unscrolled, so a vertical bar has to take the scroll
        // position off.
        p.y = b.top - m_nScroll + 2;
    }
    if (m_hWnd) ClientToScreen(&p);
    *rect = {p.x, p.y, p.x + g.cx, p.y + g.cy};
    if (HWND main = FindQFMainFrame(m_hWnd)) {
        CRect mainRect;
        ::GetWindowRect(main, &mainRect);
        // A frame reaching below the main window is moved up whole and keeps its height: a bottom
        // of 1040 against 1000 shifts both edges by -40. The other edges are not tested.
        if (rect->bottom > mainRect.bottom) {
            const LONG up = mainRect.bottom - rect->bottom;
            rect->top += up;
            rect->bottom += up;
        }
    }
    return g.cx == 0 && g.cy == 0;
}

// --- Painting

BOOL CQFDialogContainerSelectorBar::OnEraseBkgnd(CDC* pDC) {
    Paint(pDC);
    return TRUE;
}

void CQFDialogContainerSelectorBar::OnPaint() {
    // Everything is painted with the background; the control bar's own fill must not follow.
    CPaintDC dc(this);
}

// Draws the bar into m_cache and copies that to the device context. The picture is rebuilt only
// when it is missing or m_bNeedRepaint is set, so code that changes the scroll position has to set
// the flag too. A null context still rebuilds the cache, the button positions and the scroll
// steps.
void CQFDialogContainerSelectorBar::Paint(CDC* dc) {
    LoadImages();
    if (m_bNeedRepaint) {
        delete m_cache;
        m_cache = nullptr;
    }
    CRect client;
    GetClientRect(&client);
    // An empty client area leaves before the flags are cleared at the end, so the pending
    // measuring and drawing are done by a later paint.
    if (client.Width() <= 0 || client.Height() <= 0) return;
    if (!m_cache) {
        m_cache = new Gdiplus::Bitmap(client.Width(), client.Height(), Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics g(m_cache);
        if (g.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit) != Gdiplus::Ok)
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        // Both sizes must be above 0 because they are the loop steps; a step of 0 would never
        // reach the edge.
        if (const int tw = ImageWidth(m_imgBackground), th = ImageHeight(m_imgBackground); tw > 0 && th > 0) {
            for (int y = 0; y < client.Height(); y += th)
                for (int x = 0; x < client.Width(); x += tw)
                    g.DrawImage(m_imgBackground, x, y, tw, th);
        } else {
            g.Clear(Gdiplus::Color(ColorRefToArgb(::GetSysColor(COLOR_BTNFACE))));
        }
        // Button rectangles must be current before the loops below read them.
        MeasureAndPlace();
        // Scrolling runs along the buttons' tops and bottoms, so a horizontal bar draws them all.
        const bool horizontal = IsHorizontal();
        const int end = horizontal ? client.Width() : client.Height();
        const int upHeight = ImageHeight(m_imgArrowUp);
        const int downHeight = ImageHeight(m_imgArrowDown);
        // A scroll position no larger than the up arrow is dropped, since the arrow would take up
        // the room that was gained.
        if (m_nScroll <= upHeight) m_nScroll = 0;
        int shift = 0;
        if (m_nScroll > 0) {
            g.DrawImage(m_imgArrowUp, 1, 1, ImageWidth(m_imgArrowUp), upHeight);
            // Places the first drawn button just under the arrow. With an arrow 12 high and a
            // scroll of 40 the shift is 26, so the button stored at 40 is drawn at 14, and the
            // arrow covers 1 to 13.
            shift = m_nScroll - 2 - upHeight;
        }
        Gdiplus::StringFormat format;
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        int lastVisible = -1;
        for (size_t i = 0; i < m_groups.size(); ++i)
            if (m_groups[i].visible) lastVisible = static_cast<int>(i);
        bool undrawn = false;
        int drawn = 0;
        int previous = 0;
        // The scroll positions for the next arrow clicks, found while drawing: next is the start
        // of the second button drawn, previous the start of the last one skipped. With buttons at
        // 0, 30, 60 and 90 and a scroll of 30, they become 60 and 0.
        m_nScrollNext = m_nScrollPrev = 0;
        for (size_t i = 0; i < m_groups.size(); ++i) {
            QFSelectorGroup& grp = m_groups[i];
            if (!grp.visible) continue;
            const int start = horizontal ? grp.rcButton.left : grp.rcButton.top;
            if (start < m_nScroll) {
                previous = start;
                continue;
            }
            CRect r(grp.rcButton);
            if (!horizontal) r.OffsetRect(0, -shift);
            const int stop = horizontal ? r.right : r.bottom;
            // A button that others follow must leave room for the down arrow, but the last visible
            // one may use it. In a bar 200 high with an arrow of 12, the others must end by 188
            // and the last by 200.
            const int limit = static_cast<int>(i) == lastVisible || horizontal ? end : end - downHeight;
            if (!horizontal && stop > limit) {
                undrawn = true;
                break;
            }
            // GDI+ draws the right and bottom lines of an outline at x plus width and y plus
            // height, so one pixel less keeps them inside the button.
            const Gdiplus::Rect box(r.left, r.top, r.Width() - 1, r.Height() - 1);
            g.FillRectangle(m_brushButton, box);
            g.DrawRectangle(m_pen, static_cast<float>(box.X), static_cast<float>(box.Y),
                            static_cast<float>(box.Width), static_cast<float>(box.Height));
            if (grp.standard && m_imgButton) g.DrawImage(m_imgButton, r.left, r.top, r.Width(), r.Height());
            const std::u16string text = platform::base::Utf8ToUtf16(grp.caption.GetString());
            if (horizontal) {
                g.DrawString(text.c_str(), static_cast<INT>(text.size()), m_font,
                             Gdiplus::RectF(static_cast<float>(r.left + 4), 2.0f,
                                            static_cast<float>(r.Width() - 8),
                                            static_cast<float>(r.Height())),
                             &format, m_brushText);
            } else {
                // The origin moves to the button's bottom left corner and turns by -90 degrees, so
                // the text runs upwards and the button's height becomes the text's width. A button
                // from 20 to 100 has its caption between 96 and 24. Without the restore, the next
                // buttons would be drawn turned as well.
                Gdiplus::GraphicsState state = g.Save();
                g.TranslateTransform(static_cast<float>(r.left), static_cast<float>(r.bottom));
                g.RotateTransform(-90.0f);
                g.DrawString(text.c_str(), static_cast<INT>(text.size()), m_font,
                             Gdiplus::RectF(4.0f, 2.0f, static_cast<float>(r.Height() - 8),
                                            static_cast<float>(r.Width())),
                             &format, m_brushText);
                g.Restore(state);
            }
            // Kept as drawn, after the shift; OnLButtonDown adds the shift back before comparing.
            m_nContentEnd = stop;
            if (drawn == 1) m_nScrollNext = start;
            if (drawn == 0) m_nScrollPrev = previous;
            ++drawn;
        }
        if (undrawn) {
            g.DrawImage(m_imgArrowDown, 1, client.Height() - downHeight, ImageWidth(m_imgArrowDown),
                        downHeight);
            m_bMoreBelow = true;
        } else {
            m_bMoreBelow = false;
        }
    }
    m_bNeedMeasure = m_bNeedRepaint = false;
    if (dc) {
        Gdiplus::Graphics target(dc->GetSafeHdc());
        target.DrawImage(m_cache, 0, 0, client.Width(), client.Height());
    }
}

// --- Mouse

void CQFDialogContainerSelectorBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (IsFrameBusy()) return;
    CRect client;
    GetClientRect(&client);
    const int downHeight = ImageHeight(m_imgArrowDown);
    const int upHeight = ImageHeight(m_imgArrowUp);
    // The arrows are tested before the buttons, because they lie over the strip where button
    // rectangles can also be.
    if (m_bMoreBelow && point.y >= client.bottom - downHeight) {
        // GetGroupFrameRect derives a frame's place from the scroll position, so an open frame
        // would no longer line up with its button after the change.
        CloseFrame(false, 0, true);
        m_nScroll = m_nScrollNext;
        m_bNeedRepaint = true;
        Relayout();
        return;
    }
    if (m_nScroll > 0 && point.y < upHeight) {
        CloseFrame(false, 0, true);
        m_nScroll = m_nScrollPrev < downHeight ? 0 : m_nScrollPrev;
        m_bNeedRepaint = true;
        Relayout();
        return;
    }
    m_ptPress = point;
    CPoint at = point;
    // The same shift as in Paint, turning a window point back into stored button coordinates: with
    // a scroll of 40 and an arrow of 12, a click at 14 is tested at 40.
    const int offset = m_nScroll > 0 ? m_nScroll - 2 - upHeight : 0;
    if (IsHorizontal())
        at.x += offset;
    else
        at.y += offset;
    // Buttons that did not fit still have rectangles beyond the last drawn one; this keeps a click
    // on the empty end from hitting them.
    if ((IsHorizontal() ? at.x : at.y) > m_nContentEnd + offset) return;
    const int group = HitTestGroup(at.x, at.y);
    // A press on the open group's own button leaves its frame alone; a press on another button, or
    // on none, closes it.
    if (group != m_nCurrentGroup) CloseFrame(false, 0, true);
    if (group >= 0) {
        // The mouse state is 0 when idle, 1 while a button is pressed and 2 while a drag is being
        // started.
        m_nMouseState = 1;
        m_nPressedGroup = group;
        SetCapture();
    } else {
        m_nMouseState = 0;
    }
    (void)nFlags;
}

void CQFDialogContainerSelectorBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_nMouseState == 1 && m_bAllowGroupDrag) {
        // Smaller movements still count as a click. With a system drag distance of 4, a press at
        // 100 becomes a drag at 104, not at 103.
        if (std::abs(point.x - m_ptPress.x) >= ::GetSystemMetrics(SM_CXDRAG) ||
            std::abs(point.y - m_ptPress.y) >= ::GetSystemMetrics(SM_CYDRAG)) {
            m_nMouseState = 2;
            CloseFrame(false, 0, true);
            ::ReleaseCapture();
            // Back to idle before the owner takes over, so that a later button release does not
            // also open the group.
            m_nMouseState = 0;
            // The owner, the multi-dialog container, turns the group into a floater.
            if (auto* multi = dynamic_cast<CQFMultiDlgContainer*>(m_pOwner)) {
                CPoint screen = point;
                ClientToScreen(&screen);
                multi->DragSelectorEntry(this, m_nPressedGroup, screen.x, screen.y);
            }
            return;
        }
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CQFDialogContainerSelectorBar::OnLButtonUp(UINT, CPoint) {
    if (IsFrameBusy()) return;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // The state is saved and reset before ShowGroup, so messages handled during that call find the
    // mouse idle.
    const int state = m_nMouseState;
    m_nMouseState = 0;
    // The index was stored at the press, and the groups may have changed since, so it is checked
    // again.
    if (state == 1 && m_nPressedGroup >= 0 && m_nPressedGroup < static_cast<int>(m_groups.size()))
        ShowGroup(m_nPressedGroup, false, !m_groups[static_cast<size_t>(m_nPressedGroup)].standard);
}

INT_PTR CQFDialogContainerSelectorBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    if (m_nMouseState != 0) return -1;
    auto* self = const_cast<CQFDialogContainerSelectorBar*>(this);
    const int group = self->HitTestGroup(point.x, point.y);
    if (group < 0 || group == m_nCurrentGroup) {
        ResetStatusPrompt(m_hWnd);
        return -1;
    }
    const QFSelectorGroup& g = m_groups[static_cast<size_t>(group)];
    if (pTI) {
        pTI->uFlags = 0x40000000;
        pTI->hwnd = m_hWnd;
        // Index plus 1, the same value as the result: group 0 gives 1, and moving to another
        // button changes the code, which makes MFC renew the tip.
        pTI->uId = static_cast<UINT_PTR>(group + 1);
        pTI->rect = g.rcButton;
        const size_t length = static_cast<size_t>(g.caption.GetLength());
        // MFC releases the tip text with free, so it has to come from malloc and not from new.
        char* text = static_cast<char*>(malloc(length + 1));
        if (text) std::memcpy(text, g.caption.GetString(), length + 1);
        pTI->lpszText = text;
    }
    ShowStatusText(m_hWnd, g.caption);
    return group + 1;
}

void CQFDialogContainerSelectorBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    // The cached picture survives a resize if it covers the new size, nothing is scrolled or left
    // out, and each visible button still ends inside. With the last button ending at 250,
    // shrinking to 260 keeps it and shrinking to 240 redraws.
    bool fits = m_cache && static_cast<int>(m_cache->GetWidth()) >= cx &&
                static_cast<int>(m_cache->GetHeight()) >= cy && m_nScroll == 0 && !m_bMoreBelow;
    if (fits) {
        const int length = IsHorizontal() ? cx : cy;
        for (const QFSelectorGroup& g : m_groups)
            if (g.visible && (IsHorizontal() ? g.rcButton.right : g.rcButton.bottom) > length) fits = false;
    }
    if (!fits) {
        m_bNeedRepaint = true;
        Relayout();
    }
}

void CQFDialogContainerSelectorBar::OnNcDestroy() {
    // Must come before the base class call, which detaches the window handle from this object.
    DestroyStoredDialogs();
    CControlBar::OnNcDestroy();
}

void CQFDialogContainerSelectorBar::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    CControlBar::OnWindowPosChanged(lpwndpos);
    if (m_bFloating && m_nCurrentGroup == -1 && m_pFrame && m_pFrame->m_hWnd) m_pFrame->ShowWindow(SW_HIDE);
}

// --- Registered messages

LRESULT CQFDialogContainerSelectorBar::OnFrameClosed(WPARAM wParam, LPARAM) {
    // A nonzero wParam asks for a close that can be declined: while the frame is disabled, or
    // while the cursor is on the open group's button, where the press and release handlers decide.
    // With 0 the frame is closed without these tests.
    if (wParam != 0) {
        if (m_pFrame && m_pFrame->m_hWnd && !m_pFrame->IsWindowEnabled()) return 0;
        if (m_nCurrentGroup >= 0 && m_nCurrentGroup < static_cast<int>(m_groups.size())) {
            POINT cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            if (CRect(m_groups[static_cast<size_t>(m_nCurrentGroup)].rcButton).PtInRect(cursor)) return 0;
        }
    }
    CloseFrame(false, 0, false);
    return 0;
}

LRESULT CQFDialogContainerSelectorBar::OnDropTarget(WPARAM wParam, LPARAM) {
    CQFWinApp* app = GetQFApp();
    // Only a wParam of 1 can be accepted, and a missing application object does not forbid the
    // drop.
    return wParam == 1 && !(app && app->DisablesSelectorDrops()) ? 1 : 0;
}

LRESULT CQFDialogContainerSelectorBar::OnDropMark(WPARAM wParam, LPARAM lParam) {
    // The rectangle and the caption are addresses: answered only when a frame of this process sent them.
    if (!framework::messages::IsSentWithAddresses(kFloatDropMark, wParam, lParam)) return 0;
    // The sender gets the bar's screen rectangle as it is before the mark is added and the layout
    // changes.
    if (wParam) GetWindowRect(reinterpret_cast<RECT*>(wParam));
    // The mark is an ordinary group at the end of the list, which is where OnDropUnmark looks for
    // it.
    QFSelectorGroup g;
    g.visible = true;
    g.caption = lParam ? reinterpret_cast<const char*>(lParam) : "";
    g.fixedCaption = true;
    m_groups.push_back(std::move(g));
    m_bNeedMeasure = true;
    Relayout();
    return kDropPrompt;
}

void CQFDialogContainerSelectorBar::TakeFramePages(std::vector<QFPageRecord>& pages, const CString& title,
                                                   SIZE size) {
    AddGroupFromPages(title.IsEmpty() ? nullptr : title.GetString(), pages, size.cx, size.cy);
    // The records now belong to the new group, so the caller's list is emptied and no page is held
    // twice.
    pages.clear();
}

LRESULT CQFDialogContainerSelectorBar::OnDropUnmark(WPARAM, LPARAM) {
    // Takes back the mark by removing the last group, so it must be paired with OnDropMark, with
    // no group appended in between.
    if (!m_groups.empty()) m_groups.pop_back();
    // The open group's index must not point past the shortened list.
    if (m_nCurrentGroup >= static_cast<int>(m_groups.size())) m_nCurrentGroup = -1;
    m_bNeedMeasure = true;
    Relayout();
    return 0;
}
