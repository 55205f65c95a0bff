// The selector bar's groups, the opening and closing of its frame and its state chunk; the
// bar's layout, painting and mouse are in selector_bar_paint.cpp.
#include "framework/dialogs/selector_bar.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/app/system_version.h"
#include "framework/controls/qf_button.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "framework/util/drawing_helpers.h"
#include "platform/base/utf.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/geometry.h"
#include "platform/win32/time.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fm = framework::messages;
using persistence::util::CreateGdiplusFontFromSpec;
using persistence::util::GetAppMainWnd;
using persistence::util::GetColorSpecOr;

namespace {

// Sent with SendMessage to a window that AttachDialog receives with the standard-band flag. The
// value comes from a call at program start, so it can't be used as a case label.
const UINT kBandIsStandard = fm::Register(fm::kBandIsStandard);

// Passed by address to IsFeatureEnabled. The second feature has no effect without the first, see
// FeaturePositions.
constexpr int32_t kFeatureSizes = 18;
constexpr int32_t kFeaturePositions = 19;
constexpr UINT kStringUntitledGroup = 2212;
constexpr UINT kStringButtonColour = 2199;
constexpr UINT kStringOutlineColour = 2200;
constexpr UINT kStringFontSpec = 2201;
constexpr UINT kStringFontFace = 2202;
constexpr UINT kStringTextColour = 2203;
constexpr UINT kStringDefaultFace = 2124;
// Semicolon-separated text; CreateCaptionFont takes the font height from its field 3, counting
// from 0.
constexpr UINT kStringDefaultFontSpec = 2125;
// The next image stands in when this one can't be loaded.
constexpr uint32_t kImageBarBackground = 3247;
constexpr uint32_t kImageDialogBackground = 3248;
constexpr uint32_t kImageStandardButton = 3250;
constexpr uint32_t kImageArrowUp = 3347;
constexpr uint32_t kImageArrowDown = 3348;
constexpr uint32_t kImageArrowRight = 3349;
constexpr uint32_t kImageArrowLeft = 3350;

// Cuts a resource text at its first line break, so "Layers\nShow the layers" gives "Layers". A
// text without a break is kept whole, because find then returns npos. Id 0 is not looked up and
// gives an empty caption.
CString FirstLine(UINT id) {
    std::string text;
    if (id != 0) persistence::util::LoadResourceText(id, text);
    return CString(text.substr(0, text.find('\n')).c_str());
}

bool IsStandard(const QFPageRecord& p) {
    return (p.flags & qfpage::kStandardBand) != 0;
}

// The common group value of a tabbed page's sub-pages: the first non-zero high word, 0 when a
// later one differs.
int SubPageValue(const QFPageRecord& page) {
    // High words 0, 12, 12 give 12, as zeros are passed over; 12, 13 gives 0. A page whose tabs
    // all have a zero high word gives 0 too, so the caller can't tell "none" from "conflicting".
    int value = 0;
    for (const QFPageRecord& t : page.tabs) {
        const int v = HIWORD(static_cast<DWORD>(t.id));
        if (value == 0)
            value = v;
        else if (v != 0 && v != value)
            return 0;
    }
    return value;
}

// Frame positions are stored relative to the main window's client area, so a restored frame
// follows the main window. Without a main window the point stays in screen coordinates;
// ToScreenFromMain skips its conversion in the same case, so the pair stays symmetrical.
void ToMainClient(POINT* point) {
    if (CWnd* main = GetAppMainWnd(); main && main->m_hWnd) main->ScreenToClient(point);
}

void ToScreenFromMain(POINT* point) {
    if (CWnd* main = GetAppMainWnd(); main && main->m_hWnd) main->ClientToScreen(point);
}

} // namespace

// The pen has to exist before RecolourFromStrings runs, since that call changes its colour in
// place; the two brushes are deleted and created again there.
template <class TBase> CQFDialogContainerSelectorImpl<TBase>::CQFDialogContainerSelectorImpl() {
    m_pen = new Gdiplus::Pen(Gdiplus::Color(255, 0, 0, 0), 1.0f);
    m_brushButton = new Gdiplus::SolidBrush(Gdiplus::Color(255, 0, 0, 0));
    m_brushText = new Gdiplus::SolidBrush(Gdiplus::Color(255, 0, 0, 0));
    RecolourFromStrings();
}

template <class TBase> CQFDialogContainerSelectorImpl<TBase>::~CQFDialogContainerSelectorImpl() {
    // The window is destroyed before its C++ object is deleted. The dialogs listed in m_groups are
    // not deleted by this destructor; that is the work of DestroyStoredDialogs.
    if (m_pFrame) {
        if (m_pFrame->m_hWnd) m_pFrame->DestroyWindow();
        delete m_pFrame;
    }
    delete m_cache;
    delete m_imgButton;
    delete m_imgBackground;
    delete m_imgArrowDown;
    delete m_imgArrowUp;
    delete m_font;
    delete m_pen;
    delete m_brushButton;
    delete m_brushText;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::FeatureSizes() {
    // A negative value means "not asked yet". The answer is kept for the life of the bar, so a
    // feature switched later has no effect on an existing bar.
    if (featureSizes_ < 0) featureSizes_ = IsFeatureEnabled(&kFeatureSizes) ? 1 : 0;
    return featureSizes_ == 1;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::FeaturePositions() {
    if (featurePositions_ < 0) featurePositions_ = IsFeatureEnabled(&kFeaturePositions) ? 1 : 0;
    // Positions are stored in the same records as sizes, so this feature counts as off whenever
    // FeatureSizes is off.
    return FeatureSizes() && featurePositions_ == 1;
}

// --- Finding pages

template <class TBase>
typename CQFDialogContainerSelectorImpl<TBase>::Found
CQFDialogContainerSelectorImpl<TBase>::FindById(int id) {
    // The result points into the page vectors: adding, erasing or moving pages makes it stale, so
    // look the page up again afterwards. A top-level page is tested before its tabs. The first tab
    // made by AddDialogAsTab has the same id as its page, and for that id the page is returned,
    // with a null owner.
    for (size_t g = 0; g < m_groups.size(); ++g)
        for (QFPageRecord& p : m_groups[g].pages) {
            if (p.id == id) return {static_cast<int>(g), &p, nullptr};
            for (QFPageRecord& t : p.tabs)
                if (t.id == id) return {static_cast<int>(g), &t, &p};
        }
    return {};
}

template <class TBase>
typename CQFDialogContainerSelectorImpl<TBase>::Found
CQFDialogContainerSelectorImpl<TBase>::FindByWnd(CWnd* window) {
    if (!window || !window->m_hWnd) return {};
    const HWND handle = window->m_hWnd;
    for (size_t g = 0; g < m_groups.size(); ++g)
        for (QFPageRecord& p : m_groups[g].pages) {
            // Tabs are tested before their page, the reverse of FindById. A tabbed page can hold
            // the same window as one of its tabs, and the caller needs the tab together with its
            // owner.
            for (QFPageRecord& t : p.tabs)
                if (t.wnd && t.wnd->m_hWnd == handle) return {static_cast<int>(g), &t, &p};
            if (p.wnd && p.wnd->m_hWnd == handle) return {static_cast<int>(g), &p, nullptr};
        }
    return {};
}

template <class TBase> QFSelectorSavedSize* CQFDialogContainerSelectorImpl<TBase>::FindSaved(int id) {
    // Id 0 marks a group without a caption string; such groups have no saved size. The returned
    // pointer goes stale when m_savedSizes grows.
    if (id == 0) return nullptr;
    for (QFSelectorSavedSize& s : m_savedSizes)
        if (s.id == id) return &s;
    return nullptr;
}

// --- Groups

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::RecomputeGroup(int index) {
    if (index < 0 || index >= static_cast<int>(m_groups.size())) return;
    QFSelectorGroup& g = m_groups[static_cast<size_t>(index)];
    // The caption string is chosen from the page ids. Take id 0x000C0834, with high word 12 and
    // low word 2100. Alone in its group the page gives string 2100, its own name, and groupValue
    // 12. Next to a second page whose high word is also 12, both give 12 and the group is named by
    // string 12. If the second page has 13, the two disagree and candidate becomes 0, which leads
    // to the numbered caption below.
    const bool several = g.pages.size() > 1;
    int candidate = 0;
    for (const QFPageRecord& p : g.pages) {
        // Tabs that agree on a value speak for their page; otherwise the page's own id is used.
        int n = p.tabs.empty() ? 0 : SubPageValue(p);
        if (several) {
            if (n == 0) {
                n = HIWORD(static_cast<DWORD>(p.id));
                g.groupValue = n;
            }
            if (candidate != 0 && candidate != n) n = 0;
        } else if (n == 0) {
            n = LOWORD(static_cast<DWORD>(p.id));
            g.groupValue = HIWORD(static_cast<DWORD>(p.id));
        }
        candidate = n;
    }
    // A page with tabs is judged by its tabs and its own flag is ignored. One non-standard dialog
    // makes the whole group non-standard.
    g.standard = std::all_of(g.pages.begin(), g.pages.end(), [](const QFPageRecord& p) {
        if (p.tabs.empty()) return IsStandard(p);
        return std::all_of(p.tabs.begin(), p.tabs.end(), IsStandard);
    });
    // A caption set by the caller stays, and with it the group's size: the saved sizes are looked
    // up by caption string id, which such a group doesn't get here.
    if (g.fixedCaption) return;
    if (candidate != 0) {
        g.caption = FirstLine(static_cast<UINT>(candidate));
        g.captionId = candidate;
        // Sizes are remembered per caption string, not per group index, so they survive
        // regrouping, and groups with the same caption id share one entry. This overwrites g.cx
        // and g.cy; a caller with a size of its own has to set it again afterwards.
        if (FeatureSizes())
            if (const QFSelectorSavedSize* s = FindSaved(candidate)) {
                g.cx = s->cx;
                g.cy = s->cy;
                if (FeaturePositions()) {
                    g.x = s->x;
                    g.y = s->y;
                }
            }
    } else {
        // Caption id 0 keeps CloseFrame from recording a size for a group that has only a number
        // as its name.
        g.captionId = 0;
        const std::string text = framework::resources::FormatChecked(
            FirstLine(kStringUntitledGroup).GetString(), "%d", {framework::resources::Arg(index)});
        g.caption = text.c_str();
    }
}

template <class TBase>
void CQFDialogContainerSelectorImpl<TBase>::StorePage(QFPageRecord& page, CWnd* window) {
    page.wnd = window;
    // A window not created yet is stored without measurements. The page's width then keeps its
    // initial value, and AttachDialog measures the window later if that is 0.
    if (!window || !window->m_hWnd) return;
    CRect r;
    window->GetWindowRect(&r);
    // The window's size at the time of adding becomes the page's normal, expanded and minimum
    // height alike.
    page.height = page.expandedHeight = page.minHeight = r.Height();
    page.width = r.Width();
    // The dialog is parked, hidden, in the frame's container until its group is opened. The move
    // to 0,0 comes after SetParent because a child's position is relative to its parent.
    if (m_pFrame && m_pFrame->Container().m_hWnd) window->SetParent(&m_pFrame->Container());
    window->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::AddDialog(int id, CWnd* window, uint32_t flags, int titleId) {
    // Called first because StorePage moves the window into the frame's container, which needs a
    // created frame.
    EnsureSelectorFrame();
    flags |= FramedLookFlag(window);
    QFSelectorGroup g;
    // Caption, caption id and standard flag are provisional: RecomputeGroup works them out again
    // from the page once the group is in the list.
    g.caption = FirstLine(LOWORD(static_cast<DWORD>(id)));
    g.standard = (flags & qfpage::kStandardBand) != 0;
    g.visible = true;
    g.captionId = id;
    QFPageRecord page;
    page.flags = flags;
    // Without a title of its own the page is titled by the string in the low word of its id.
    page.titleId = titleId ? titleId : LOWORD(static_cast<DWORD>(id));
    page.id = id;
    page.expanded = 1;
    page.hidden = 0;
    StorePage(page, window);
    g.pages.push_back(std::move(page));
    m_groups.push_back(std::move(g));
    RecomputeGroup(static_cast<int>(m_groups.size()) - 1);
    m_bNeedMeasure = true;
    Relayout();
    return true;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags,
                                                           int titleId) {
    // Tested before the frame is closed, so an unknown anchor leaves an open group as it is.
    if (!FindById(anchorId).page) return false;
    CloseFrame(false, 0, true);
    Found anchor = FindById(anchorId); // the close moved the pages back
    if (!anchor.page) return false;
    // Tabs are one level deep. If the anchor is itself a tab, the new dialog becomes its sibling
    // under the same page.
    QFPageRecord* a = anchor.owner ? anchor.owner : anchor.page;
    // The first added tab turns a plain page into a tabbed one. The page's former content is
    // copied into tab 0 and the new dialog becomes tab 1. The copy's own tab list is cleared so
    // that tabs don't nest. The caption bar now belongs to tab 0, so the page's pointer is reset;
    // otherwise two records would claim the same header and it could be deleted twice.
    if (a->tabs.empty()) {
        QFPageRecord copy = *a;
        copy.tabs.clear();
        a->tabs.push_back(copy);
        // The group keeps its first page's id and its layout values; its dialog fields follow
        // the active tab once a container shows it.
        a->header = nullptr;
        a->ClearMirror();
    }
    QFPageRecord page;
    page.flags = flags | FramedLookFlag(window);
    page.titleId = titleId ? titleId : LOWORD(static_cast<DWORD>(id));
    page.id = id;
    page.expanded = 1;
    StorePage(page, window);
    a->tabs.push_back(std::move(page));
    RecomputeGroup(anchor.group);
    m_bNeedMeasure = true;
    Relayout();
    return true;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::AddDialogFromFactory(CQFDialogFactoryIF* factory, int id,
                                                                 CWnd* param, uint32_t flags, int titleId) {
    // With a factory, param is handed to its Create method and the result is the dialog; without
    // one, param is the dialog itself.
    CWnd* window = factory ? factory->Create(param, this) : param;
    return AddDialog(id, window, flags, titleId);
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::AddDialogAsTabFromFactory(CQFDialogFactoryIF* factory,
                                                                      int anchorId, int id, CWnd* param,
                                                                      uint32_t flags, int titleId) {
    CWnd* window = factory ? factory->Create(param, this) : param;
    return AddDialogAsTab(anchorId, id, window, flags, titleId);
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::AddGroupFromPages(const char* caption,
                                                              const std::vector<QFPageRecord>& pages, int cx,
                                                              int cy) {
    EnsureSelectorFrame();
    QFSelectorGroup g;
    g.visible = true;
    // A single page without tabs takes its caption from its own id, so the caption argument is
    // ignored here.
    if (pages.size() == 1 && pages[0].tabs.empty()) {
        g.standard = IsStandard(pages[0]);
    } else {
        bool standard = true;
        for (const QFPageRecord& p : pages) {
            if (p.tabs.empty()) standard = standard && IsStandard(p);
            for (const QFPageRecord& t : p.tabs)
                standard = standard && IsStandard(t);
        }
        g.standard = standard;
        // A given caption is marked fixed, which stops RecomputeGroup from replacing it.
        if (caption) {
            g.caption = caption;
            g.fixedCaption = true;
        }
    }
    g.cx = cx;
    g.cy = cy;
    g.pages = pages;
    // The pages may arrive with windows that are children of another container. Headers, dialogs
    // and tab dialogs are moved to this bar's container; headers of the tabs are not moved here.
    CWnd* container = m_pFrame ? &m_pFrame->Container() : nullptr;
    if (container && container->m_hWnd)
        for (QFPageRecord& p : g.pages) {
            if (p.header && p.header->m_hWnd) p.header->SetParent(container);
            if (p.wnd && p.wnd->m_hWnd) p.wnd->SetParent(container);
            for (QFPageRecord& t : p.tabs)
                if (t.wnd && t.wnd->m_hWnd) t.wnd->SetParent(container);
        }
    m_groups.push_back(std::move(g));
    RecomputeGroup(static_cast<int>(m_groups.size()) - 1);
    // Set a second time because RecomputeGroup may have put a saved size in their place. The
    // caller's size wins over the remembered one.
    m_groups.back().cx = cx;
    m_groups.back().cy = cy;
    m_bNeedMeasure = true;
    Relayout();
    return true;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::RemoveGroup(int index) {
    if (index < 0 || index >= static_cast<int>(m_groups.size())) return false;
    // Removes the records without destroying a window. A caller that still needs the pages has to
    // fetch them with GetGroup beforehand.
    m_groups.erase(m_groups.begin() + index);
    if (m_nCurrentGroup >= index) --m_nCurrentGroup;
    m_bNeedMeasure = true;
    Relayout();
    return true;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::GetGroup(int index, std::vector<QFPageRecord>* pages,
                                                     CString* caption) {
    if (index < 0 || index >= static_cast<int>(m_groups.size())) return false;
    const QFSelectorGroup& g = m_groups[static_cast<size_t>(index)];
    // Copied from the bar's own records; the frame's container isn't asked, even if it is showing
    // this group. A computed caption is returned as an empty string, so that only a caller-given
    // one is passed on.
    if (pages) *pages = g.pages;
    if (caption) *caption = g.fixedCaption ? g.caption : CString();
    return true;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::TakeAllGroups(std::vector<std::vector<QFPageRecord>>* groups) {
    if (!groups) return false;
    // The frame has to give its pages back first, or the open group would be handed over without
    // its current state. The groups are appended to the caller's list, which isn't cleared.
    CloseFrame(false, 0, true);
    for (QFSelectorGroup& g : m_groups) {
        groups->push_back(std::move(g.pages));
        g.pages.clear();
    }
    m_groups.clear();
    m_bNeedMeasure = true;
    Relayout();
    return true;
}

template <class TBase> std::vector<QFPageRecord>* CQFDialogContainerSelectorImpl<TBase>::AppendEmptyGroup() {
    // The caller fills the returned vector. It stays valid until m_groups changes. Caption,
    // standard flag and layout aren't worked out here, so RecomputeGroup and Relayout are still
    // due after filling.
    m_groups.emplace_back();
    return &m_groups.back().pages;
}

// --- Showing, hiding, attaching

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::Show(Found f, bool show, bool open) {
    if (!f.page) return false;
    QFSelectorGroup& g = m_groups[static_cast<size_t>(f.group)];
    const bool current = f.group == m_nCurrentGroup;
    CQFDialogContainer* container = m_pFrame ? &m_pFrame->Container() : nullptr;
    // For a group with one top-level page, the page's visibility and that of the group's button
    // are the same thing.
    if (!f.owner && g.pages.size() == 1) {
        g.visible = show;
        f.page->hidden = show ? 0 : 1;
        // Opens the group only while no other is open, so showing a dialog doesn't close the one
        // the user is working in.
        if (open && show && m_nCurrentGroup == -1) {
            ShowGroup(f.group, true, true);
            return true;
        }
        m_bNeedMeasure = true;
        Relayout();
        if (current && !show) CloseFrame(false, 0, true);
        return true;
    }
    // While the group is open the container works on the pages, so the change goes to it; the
    // bar's records are brought up to date when the frame closes.
    if (current && container) return container->ShowDialog(f.page->id, show);
    f.page->hidden = show ? 0 : 1;
    if (f.owner) {
        // A tabbed page is hidden once its last shown tab is. With tabs A hidden and B shown,
        // hiding B hides the page, and if no other page of the group is shown, the group's button
        // goes as well. Showing either tab brings both back.
        f.owner->hidden = std::all_of(f.owner->tabs.begin(), f.owner->tabs.end(),
                                      [](const QFPageRecord& t) { return t.hidden != 0; })
                              ? 1
                              : 0;
        if (g.visible != show) {
            g.visible =
                std::any_of(g.pages.begin(), g.pages.end(), [](const QFPageRecord& p) { return !p.hidden; });
            RecomputeGroup(f.group);
            m_bNeedMeasure = true;
            Relayout();
        }
    }
    return true;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::ActivateDialog(int id) {
    Found f = FindById(id);
    if (!f.page || !f.page->wnd) return false;
    // Closing sets m_nCurrentGroup to -1, which Show requires before it opens a group. The found
    // record isn't used after this point, because closing can replace the page records; the id is
    // enough.
    CloseFrame(false, 0, true);
    return ShowAndOpenDialog(id, true);
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::ActivateDialog(CWnd* window) {
    Found f = FindByWnd(window);
    if (!f.page) return false;
    return ActivateDialog(f.page->id);
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::IsDialogCreated(int id) {
    Found f = FindById(id);
    // A page can be listed without a window, for instance after DetachDialog or before
    // AttachDialog.
    return f.page && f.page->wnd;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::AttachDialog(int id, CWnd* window, uint32_t flags, int titleId,
                                                         int) {
    EnsureSelectorFrame();
    if (window && window->m_hWnd && (flags & qfpage::kStandardBand))
        window->SendMessage(kBandIsStandard, 1, 0);
    flags |= FramedLookFlag(window);
    Found f = FindById(id);
    if (!f.page) return false;
    // For the open group the container is asked to take the window through ReplaceDialogWnd first,
    // and only if that fails is the dialog added as a new one.
    if (f.group == m_nCurrentGroup && m_pFrame) {
        CQFDialogContainer& c = m_pFrame->Container();
        return c.ReplaceDialogWnd(nullptr, window) || c.AddDialog(id, window, flags, nullptr, titleId);
    }
    QFSelectorGroup& g = m_groups[static_cast<size_t>(f.group)];
    // Read before anything changes: a page that already has a width keeps its sizes, and only a
    // page never measured takes them from the window.
    const bool hadWidth = f.page->width != 0;
    if (window) {
        f.page->hidden = 0;
        if (f.owner) f.owner->hidden = 0;
    }
    f.page->wnd = window;
    if (titleId) f.page->titleId = titleId;
    f.page->flags = flags;
    if (!hadWidth && window && window->m_hWnd) {
        CRect r;
        window->GetWindowRect(&r);
        f.page->height = f.page->expandedHeight = f.page->minHeight = r.Height();
        f.page->width = r.Width();
        // A tabbed page without a window of its own takes over the first attached tab's window and
        // measurements, so the page has a size before a container shows it.
        if (f.owner && !f.owner->wnd) {
            f.owner->wnd = window;
            f.owner->height = f.owner->expandedHeight = f.owner->minHeight = r.Height();
            f.owner->width = r.Width();
            f.owner->expanded = 1;
            f.owner->hidden = 0;
        }
    }
    if (window && window->m_hWnd) {
        g.visible = true;
        window->ShowWindow(SW_HIDE);
        if (m_pFrame && m_pFrame->Container().m_hWnd) window->SetParent(&m_pFrame->Container());
    }
    RecomputeGroup(f.group);
    // When DetachDialog removes the last visible page of the open group, CloseFrame notes that
    // page's id and the time. If the same id is attached again within kReopenWindowMs, the group
    // opens again, so a dialog that is rebuilt doesn't close the frame for good. Id 0 stands for
    // an ordinary close. The unsigned difference stays right when the tick count wraps: closed at
    // 0xFFFFFFF0 and attached at 0x10 gives 32 ms.
    if (m_nCurrentGroup == -1 && m_nClosedForId == id && m_nClosedForId != 0) {
        if (::GetTickCount() - m_dwClosedTick < kReopenWindowMs)
            ShowGroup(f.group, true, true);
        else
            ForgetClosing();
    }
    m_bNeedMeasure = true;
    Relayout();
    return true;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::DetachDialog(CWnd* window) {
    Found f = FindByWnd(window);
    if (!f.page) {
        // The open container may know a window that the bar's records don't hold, so it gets a try
        // before the call fails.
        if (m_nCurrentGroup != -1 && m_pFrame) return m_pFrame->Container().RemoveDialog(window);
        return false;
    }
    return DetachDialog(f.page->id) != nullptr;
}

template <class TBase> CWnd* CQFDialogContainerSelectorImpl<TBase>::DetachDialog(int id) {
    Found f = FindById(id);
    if (!f.page) return nullptr;
    CWnd* former = f.page->wnd;
    QFSelectorGroup& g = m_groups[static_cast<size_t>(f.group)];
    // While the group is open the container's record is the one to empty. The window is neither
    // destroyed nor deleted; it is returned to the caller, and the page stays listed for a later
    // AttachDialog.
    if (f.group == m_nCurrentGroup && m_pFrame) {
        CQFDialogContainer& c = m_pFrame->Container();
        const int index = c.IndexOfId(id);
        if (index >= 0) {
            QFPageRecord* p = c.GetPage(index);
            former = p->wnd;
            p->wnd = nullptr;
            p->hidden = 1;
        }
        if (c.GetVisiblePageCount() == 0) {
            // The id is passed so that attaching the same dialog soon afterwards opens the group
            // again. The visibility is set after the close, which takes the pages back into the
            // group.
            CloseFrame(false, id, true);
            g.visible = false;
            m_bNeedMeasure = true;
            Relayout();
        }
        return former;
    }
    f.page->wnd = nullptr;
    f.page->hidden = 1;
    // A group without a shown page keeps its place in the list but loses its button. AttachDialog
    // makes it visible again.
    g.visible = std::any_of(g.pages.begin(), g.pages.end(), [](const QFPageRecord& p) { return !p.hidden; });
    m_bNeedMeasure = true;
    Relayout();
    return former;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::RemoveDialog(CWnd* window) {
    Found f = FindByWnd(window);
    if (!f.page) return false;
    // The bar takes the focus before the window goes, so that the keyboard focus isn't left in a
    // dialog that no longer belongs here.
    if (window->IsWindowVisible() && ::GetFocus() == window->m_hWnd) this->SetFocus();
    const int group = f.group;
    QFSelectorGroup& g = m_groups[static_cast<size_t>(group)];
    const bool current = group == m_nCurrentGroup && m_pFrame;
    // Outside the frame the bar owns the caption bars of its pages; the window goes to the caller.
    auto dropHeader = [](QFPageRecord& page) {
        if (!page.header) return;
        if (page.header->m_hWnd) page.header->DestroyWindow();
        delete page.header;
        page.header = nullptr;
    };
    if (f.owner) {
        // In the open group the container also handles the caption bar, which is why dropHeader is
        // used only when the group is closed.
        if (current) m_pFrame->Container().RemoveDialog(window);
        auto& tabs = f.owner->tabs;
        if (!current) dropHeader(*f.page);
        tabs.erase(tabs.begin() + (f.page - tabs.data()));
        // A page with a single tab left becomes a plain page again. The tab is copied to a local
        // first: assigning to the page replaces the tabs vector in which the tab itself lives.
        if (tabs.size() == 1) {
            QFPageRecord only = tabs.front();
            if (!current) dropHeader(*f.owner);
            *f.owner = only;
        }
    } else if (current) {
        m_pFrame->Container().RemoveDialog(window);
        g.pages.erase(g.pages.begin() + (f.page - g.pages.data()));
        // Closed without saving, since the group has no pages left to take back. This also sets
        // m_nCurrentGroup to -1, so the index correction below doesn't apply to it.
        if (g.pages.empty()) CloseFrame(true, 0, true);
    } else {
        dropHeader(*f.page);
        g.pages.erase(g.pages.begin() + (f.page - g.pages.data()));
    }
    if (m_groups[static_cast<size_t>(group)].pages.empty()) {
        m_groups.erase(m_groups.begin() + group);
        // Groups behind the erased one move down by one: with group 3 open, erasing group 1 makes
        // the open one group 2.
        if (m_nCurrentGroup >= group) --m_nCurrentGroup;
    } else {
        RecomputeGroup(group);
    }
    m_bNeedMeasure = true;
    Relayout();
    return true;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::ReplaceDialogWindow(CWnd* oldWindow, CWnd* newWindow) {
    Found f = FindByWnd(oldWindow);
    if (!f.page) return false;
    if (f.group == m_nCurrentGroup && m_pFrame)
        return m_pFrame->Container().ReplaceDialogWnd(oldWindow, newWindow);
    // In a closed group only the pointer changes. The new window is not measured, hidden or moved
    // to the container, and the page keeps the old sizes.
    f.page->wnd = newWindow;
    return true;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::ModifyDialogFlags(CWnd* window, uint32_t remove, uint32_t add) {
    Found f = FindByWnd(window);
    if (!f.page) return false;
    return ModifyDialogFlags(f.page->id, remove, add);
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::ModifyDialogFlags(int id, uint32_t remove, uint32_t add) {
    Found f = FindById(id);
    if (!f.page) return false;
    // Bits are removed first and added second, so a bit named in both ends up set. Flags 0x5 with
    // remove 0x1 and add 0x2 become 0x6. The open container gets the same change as the touched
    // bits followed by those of them to set.
    f.page->flags = (f.page->flags & ~remove) | add;
    if (f.group == m_nCurrentGroup && m_pFrame) m_pFrame->Container().SetDialogFlags(id, remove | add, add);
    return true;
}

template <class TBase> int CQFDialogContainerSelectorImpl<TBase>::GetDialogFlags(CWnd* window) {
    Found f = FindByWnd(window);
    if (!f.page) return 0;
    // The container's flags are the current ones while the group is open.
    if (f.group == m_nCurrentGroup && m_pFrame)
        return static_cast<int>(m_pFrame->Container().GetDialogFlagsByWnd(window));
    return static_cast<int>(f.page->flags);
}

template <class TBase> int CQFDialogContainerSelectorImpl<TBase>::GetDialogTitleId(CWnd* window) {
    Found f = FindByWnd(window);
    return f.page ? f.page->titleId : 0;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::SetDialogTitleId(CWnd* window, int titleId) {
    Found f = FindByWnd(window);
    if (!f.page) return false;
    f.page->titleId = titleId;
    // The bar's record and the container's are changed together, so the title is the same before
    // and after the frame closes.
    if (f.group == m_nCurrentGroup && m_pFrame) m_pFrame->Container().SetTitleIdOfWnd(window, titleId);
    return true;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::SetDialogData(int id, void* data) {
    if (!FindById(id).page) return false;
    // Kept by id beside the page records, so it isn't affected when records are copied or move
    // between bar and frame. An unknown id is refused.
    pageData_[id] = data;
    return true;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::IsDialogShown(CWnd* window) {
    // A dialog counts as shown only while the frame itself is on screen; a page not marked hidden
    // in a closed group gives false.
    if (!m_pFrame || !m_pFrame->m_hWnd || !m_pFrame->IsWindowVisible()) return false;
    return m_pFrame->Container().IsDialogShownByWnd(window, false);
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::IsDialogShown(int id) {
    if (!m_pFrame || !m_pFrame->m_hWnd || !m_pFrame->IsWindowVisible()) return false;
    return m_pFrame->Container().IsDialogShown(id, false);
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::LockLayout(bool unlock) {
    // Mind the sense of the argument: false locks and true unlocks. Locks nest, so two locks need
    // two unlocks before the single Relayout at the end. An unlock without a lock is ignored.
    // While locked, Relayout returns at once and m_bNeedMeasure keeps its value for that last
    // call.
    if (!unlock) {
        ++m_nLayoutLock;
        return;
    }
    if (m_nLayoutLock > 0 && --m_nLayoutLock == 0) Relayout();
}

// --- The frame

template <class TBase>
CQFSelectorFrame* CQFDialogContainerSelectorImpl<TBase>::CreateSelectorFrame(bool containerFlag) {
    return new CQFSelectorFrame(containerFlag, 0);
}

template <class TBase> CQFSelectorFrame* CQFDialogContainerSelectorImpl<TBase>::EnsureSelectorFrame() {
    // The C++ object and its window are created separately, and a later call creates the window if
    // it is still lacking. If Create fails the frame is returned without a window, so callers have
    // to test m_hWnd and not just the pointer.
    if (!m_pFrame) m_pFrame = CreateSelectorFrame(false);
    if (!m_bAllowGroupDrag) m_pFrame->DisableDrag();
    if (!m_pFrame->m_hWnd) {
        CRect rect(0, 0, 200, 200);
        // RestoreState leaves a position here when there was no frame window to move. It is used
        // if both coordinates are non-zero, and m_bKeepFramePos then stops ShowGroup from placing
        // a horizontal bar's frame anew.
        if (m_ptFrame.x != 0 && m_ptFrame.y != 0) {
            POINT p = m_ptFrame;
            ToScreenFromMain(&p);
            rect.OffsetRect(p.x, p.y);
            m_bKeepFramePos = true;
        }
        CWnd* parent = this->GetParent();
        if (!m_pFrame->Create(parent, m_pOwner, rect, false)) return m_pFrame;
        m_pFrame->SetupTitleBar(m_pFrame->Container().BoldCaptionFont(),
                                m_pFrame->Container().ThinCaptionFont());
        m_pFrame->SetOwnerBar(this);
    }
    return m_pFrame;
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::IsFrameBusy() {
    return m_pFrame && m_pFrame->m_hWnd && m_pFrame->IsWindowVisible() && m_pFrame->HasTemplate();
}

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::MovePagesToFrame(QFSelectorGroup& group) {
    return m_pFrame->Container().SetPages(group.pages);
}

template <class TBase>
void CQFDialogContainerSelectorImpl<TBase>::TakePagesFromFrame(QFSelectorGroup& group) {
    m_pFrame->Container().TakePages(&group.pages);
}

template <class TBase>
void CQFDialogContainerSelectorImpl<TBase>::ShowGroup(int index, bool immediate, bool openFlag) {
    ForgetClosing();
    // Read before CloseFrame resets it. Asking for the group that is already open therefore just
    // closes it, which makes a button work as a toggle; an index out of range closes as well.
    const int before = m_nCurrentGroup;
    CloseFrame(false, 0, immediate);
    if (index < 0 || index >= static_cast<int>(m_groups.size()) || index == before) return;
    OnBeforeShowGroup(immediate);
    CQFSelectorFrame* frame = EnsureSelectorFrame();
    if (!frame || !frame->m_hWnd) return;
    QFSelectorGroup& g = m_groups[static_cast<size_t>(index)];
    // Done before the frame is sized, since the layout below needs the pages in the container.
    const bool changed = MovePagesToFrame(g);
    CRect rc;
    const bool sizeNotSet = GetGroupFrameRect(index, &rc);
    // A horizontal bar whose frame position is to be kept changes only the frame's size.
    const bool keepPlace = IsHorizontal() && m_bKeepFramePos;
    if (keepPlace)
        frame->SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        frame->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    frame->UpdateLayout(!(sizeNotSet || changed));
    if (sizeNotSet || changed) {
        // UpdateLayout may have given the frame a size other than the one asked for, so the real
        // rectangle is read back and the frame placed by it.
        CRect actual;
        frame->GetWindowRect(&actual);
        CRect moved = actual;
        if (!keepPlace) {
            // The right edge stays where it was planned and the left edge follows the real width,
            // but not below 0. With rc.right 1000 and width 250, left is 750; with rc.right 200 it
            // is 0.
            if (IsAlignedRight()) {
                moved.left = std::max(0L, static_cast<long>(rc.right - actual.Width()));
                moved.right = moved.left + actual.Width();
            }
            g.cx = moved.Width();
            g.cy = moved.Height();
            // -1 in either coordinate means that no position was saved. A saved one overrides the
            // place worked out above.
            if (FeaturePositions() && g.x != -1 && g.y != -1) {
                POINT p{g.x, g.y};
                ToScreenFromMain(&p);
                moved.OffsetRect(p.x - moved.left, p.y - moved.top);
            }
            // Pulls the frame back inside the main frame along the direction in which the buttons
            // run. A bottom edge of 820 with the main frame ending at 800 moves it up by 20. Done
            // after the saved position is applied, so that position is corrected too.
            HWND main = FindQFMainFrame(this->m_hWnd);
            if (main) {
                CRect mainRect;
                ::GetWindowRect(main, &mainRect);
                if (IsAlignedRight() && moved.bottom > mainRect.bottom)
                    moved.OffsetRect(0, mainRect.bottom - moved.bottom);
                if (IsHorizontal() && moved.right > mainRect.right)
                    moved.OffsetRect(mainRect.right - moved.right, 0);
            }
            if (moved != actual)
                frame->SetWindowPos(nullptr, moved.left, moved.top, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } else if (FeaturePositions() && g.x != -1 && g.y != -1) {
        POINT p{g.x, g.y};
        ToScreenFromMain(&p);
        CRect actual;
        frame->GetWindowRect(&actual);
        if (actual.left != p.x || actual.top != p.y)
            frame->SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    frame->SetOpenFlag(openFlag ? 1 : 0);
    frame->StartCloseTimer(false);
    if (immediate)
        frame->ShowWindow(SW_SHOW);
    else
        AnimateShowWindow(frame->m_hWnd, true, 0, 200);
    // Set last: if the frame can't be created, the early return leaves -1 from CloseFrame, and no
    // group counts as open.
    m_nCurrentGroup = index;
}

template <class TBase>
int CQFDialogContainerSelectorImpl<TBase>::CloseFrame(bool noSave, int closedForId, bool immediate) {
    if (m_pFrame) m_pFrame->PrepareClose();
    // Returns 0 when there was nothing to close, 1 otherwise. PrepareClose is called in both cases
    // if a frame exists.
    if (m_nCurrentGroup < 0) return 0;
    if (m_nCurrentGroup < static_cast<int>(m_groups.size()) && m_pFrame && m_pFrame->m_hWnd) {
        QFSelectorGroup& g = m_groups[static_cast<size_t>(m_nCurrentGroup)];
        if (!noSave) {
            // Brings the pages and their current state back into the bar's record. Callers that
            // change a group afterwards depend on this and must look up their page pointers again.
            TakePagesFromFrame(g);
            if (FeatureSizes()) {
                CRect r;
                m_pFrame->GetWindowRect(&r);
                g.cx = r.Width();
                g.cy = r.Height();
                // Recorded by caption id, where RecomputeGroup and the state chunk find it. A new
                // entry starts with position -1, -1, so with the position feature off it stays
                // marked as unset.
                if (g.captionId != 0) {
                    QFSelectorSavedSize* s = FindSaved(g.captionId);
                    if (!s) {
                        m_savedSizes.push_back({g.captionId, -1, -1, 0, 0});
                        s = &m_savedSizes.back();
                    }
                    s->cx = g.cx;
                    s->cy = g.cy;
                    if (FeaturePositions()) {
                        POINT p{r.left, r.top};
                        ToMainClient(&p);
                        s->x = g.x = p.x;
                        s->y = g.y = p.y;
                    }
                }
            }
        } else {
            // The caller is discarding the group's pages, so the container's records are dropped
            // instead of being copied back.
            m_pFrame->Container().m_pages.clear();
        }
        if (immediate)
            m_pFrame->ShowWindow(SW_HIDE);
        else
            AnimateShowWindow(m_pFrame->m_hWnd, false, 0, 200);
    }
    m_nCurrentGroup = -1;
    // Read by AttachDialog to decide whether to open the group again; 0 means that no dialog is
    // awaited.
    m_nClosedForId = closedForId;
    m_dwClosedTick = ::GetTickCount();
    return 1;
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::StartFrameTimeout() {
    // Starts the 100 ms timer for a visible frame if the timeout is enabled and the frame isn't
    // busy. Calling this again while the timer runs restarts it, because SetTimer replaces a timer
    // with the same id.
    if (m_pFrame && m_pFrame->m_hWnd && m_pFrame->IsWindowVisible() && GetTabsTimeoutEnabled() &&
        !IsFrameBusy())
        m_pFrame->SetTimer(CQFSelectorFrame::kLeaveTimer, 100, nullptr);
}

// --- The state chunk

template <class TBase> bool CQFDialogContainerSelectorImpl<TBase>::SaveState(std::vector<uint8_t>* stream) {
    if (!stream || !FeatureSizes() || m_groups.empty()) return false;
    QFSelectorState state;
    // A kept position is written relative to the main window, as in CloseFrame. Without a frame
    // window the flag is written with the state's initial coordinates.
    state.keepFramePos = m_bKeepFramePos;
    if (m_bKeepFramePos && m_pFrame && m_pFrame->m_hWnd) {
        CRect r;
        m_pFrame->GetWindowRect(&r);
        POINT p{r.left, r.top};
        ToMainClient(&p);
        state.left = p.x;
        state.top = p.y;
    }
    // The sizes are those noted by CloseFrame or read by RestoreState. The current size of an open
    // group is not included until its frame has been closed.
    state.sizes = m_savedSizes;
    WriteSelectorChunk(state, stream);
    return true;
}

template <class TBase>
bool CQFDialogContainerSelectorImpl<TBase>::RestoreState(size_t size, const uint8_t* bytes) {
    if (!FeatureSizes()) return false;
    // Read into a table of its own: a rejected chunk leaves the saved sizes as they were.
    QFSelectorState state;
    if (!ReadSelectorChunk(bytes, size, &state)) return false;
    m_savedSizes = std::move(state.sizes);
    // Lets the existing groups pick up the new sizes by caption id. Groups with a fixed caption
    // are left alone by this.
    for (size_t i = 0; i < m_groups.size(); ++i)
        RecomputeGroup(static_cast<int>(i));
    if (state.keepFramePos) {
        if (m_pFrame && m_pFrame->m_hWnd) {
            POINT p{state.left, state.top};
            ToScreenFromMain(&p);
            m_pFrame->SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_bKeepFramePos = true;
        } else {
            // No window to move yet: the point is kept in main-window coordinates and
            // EnsureSelectorFrame applies it on creation. The flag stays false until then, and
            // that method sets it.
            m_ptFrame = {state.left, state.top};
            m_bKeepFramePos = false;
        }
    }
    return true;
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::DestroyStoredDialogs() {
    for (size_t gi = 0; gi < m_groups.size(); ++gi) {
        if (static_cast<int>(gi) == m_nCurrentGroup) continue; // the frame's container holds them
        for (QFPageRecord& p : m_groups[gi].pages) {
            for (QFPageRecord& t : p.tabs) {
                // A tabbed page can point to the same window or header as one of its tabs. The
                // page's pointer is cleared before the tab's objects are deleted, so the loop
                // after the tabs doesn't delete them a second time.
                if (t.wnd == p.wnd) p.wnd = nullptr;
                if (t.header == p.header) p.header = nullptr;
                for (CWnd* w : {static_cast<CWnd*>(t.header), t.wnd})
                    if (w) {
                        if (w->m_hWnd) w->DestroyWindow();
                        delete w;
                    }
            }
            for (CWnd* w : {static_cast<CWnd*>(p.header), p.wnd})
                if (w) {
                    if (w->m_hWnd) w->DestroyWindow();
                    delete w;
                }
        }
    }
    m_groups.clear();
}

// --- Layout, colours, images

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::RecolourFromStrings() {
    // Strings can override the colours; without a usable one the button takes the system's button
    // face colour, and outline and text are black.
    const Gdiplus::Color face(ColorRefToArgb(::GetSysColor(COLOR_BTNFACE)));
    delete m_brushButton;
    m_brushButton = new Gdiplus::SolidBrush(GetColorSpecOr(kStringButtonColour, face));
    m_pen->SetColor(GetColorSpecOr(kStringOutlineColour, Gdiplus::Color(255, 0, 0, 0)));
    delete m_brushText;
    m_brushText = new Gdiplus::SolidBrush(GetColorSpecOr(kStringTextColour, Gdiplus::Color(255, 0, 0, 0)));
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::CreateCaptionFont() {
    delete m_font;
    m_font = CreateGdiplusFontFromSpec(kStringFontFace, kStringFontSpec);
    // GDI+ reports a bad font through its status, not with an exception, so a non-null pointer
    // isn't proof of a usable font. On failure the LOGFONT below is built from the default
    // strings.
    if (m_font && m_font->GetLastStatus() == Gdiplus::Ok) return;
    delete m_font;
    LOGFONTA lf{};
    const CString face = FirstLine(kStringDefaultFace);
    // The structure is zeroed, so copying at most LF_FACESIZE - 1 characters leaves the
    // terminating zero in place.
    std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    int height = 10;
    CString fontText = FirstLine(kStringDefaultFontSpec);
    // Walks the semicolon-separated fields up to number 3, counting from 0. "Arial;0;0;14;1" gives
    // height 14. With fewer fields, or a value that isn't a positive number, the height stays 10.
    // At the last field start moves past the length, which ends the loop.
    for (int field = 0, start = 0; start <= fontText.GetLength(); ++field) {
        int end = fontText.Find(';', start);
        if (end < 0) end = fontText.GetLength();
        if (field == 3) {
            const int value = atoi(fontText.Mid(start, end - start).GetString());
            if (value > 0) height = value;
            break;
        }
        start = end + 1;
    }
    // A negative lfHeight asks for the character height; a positive one would mean the cell
    // height, including internal leading.
    lf.lfHeight = -height;
    lf.lfWeight = FW_LIGHT;
    // GDI+ can build a font only from TrueType faces, so the font mapper is told not to pick
    // another kind.
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfCharSet = DEFAULT_CHARSET;
    HDC dc = ::GetDC(nullptr);
    m_font = new Gdiplus::Font(dc, &lf);
    ::ReleaseDC(nullptr, dc);
}

template <class TBase> SIZE CQFDialogContainerSelectorImpl<TBase>::MeasureCaption(const CString& caption) {
    if (!m_font) CreateCaptionFont();
    HDC dc = ::GetDC(nullptr);
    SIZE size{0, 0};
    {
        // The Graphics object lives in its own block so that it is gone before the device context
        // is released.
        Gdiplus::Graphics graphics(dc);
        const std::u16string wide = platform::base::Utf8ToUtf16(caption.GetString());
        Gdiplus::RectF box;
        graphics.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), m_font,
                               Gdiplus::RectF(0, 0, 1000, 1000), nullptr, &box);
        // Fractions are cut off, so a box 41.8 wide counts as 41.
        size = {static_cast<LONG>(box.Width), static_cast<LONG>(box.Height)};
    }
    ::ReleaseDC(nullptr, dc);
    return size;
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::LoadImages() {
    if (imagesLoaded_) return;
    // Set before loading, so there is one attempt per bar, even if no application object exists or
    // an image is lacking. The arrow images follow the bar's direction at that moment and aren't
    // reloaded if it changes.
    imagesLoaded_ = true;
    CQFWinApp* app = GetQFApp();
    if (!app) return;
    const bool horizontal = IsHorizontal();
    m_imgButton = app->LoadImageResource(kImageStandardButton);
    m_imgBackground = app->LoadImageResource(kImageBarBackground);
    if (!m_imgBackground) m_imgBackground = app->LoadImageResource(kImageDialogBackground);
    m_imgArrowDown = app->LoadImageResource(horizontal ? kImageArrowRight : kImageArrowDown);
    m_imgArrowUp = app->LoadImageResource(horizontal ? kImageArrowLeft : kImageArrowUp);
}

template <class TBase> int CQFDialogContainerSelectorImpl<TBase>::HitTestGroup(int x, int y) {
    const POINT p{x, y};
    // Hidden groups are skipped because their rcButton may still hold an earlier rectangle. -1
    // means that no button was hit.
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].visible && CRect(m_groups[i].rcButton).PtInRect(p)) return static_cast<int>(i);
    return -1;
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::MeasureAndPlace() {
    if (!m_font) CreateCaptionFont();
    CRect client(0, 0, 0, 0);
    if (this->m_hWnd) this->GetClientRect(&client);
    const bool horizontal = IsHorizontal();
    const int available = horizontal ? client.Width() : client.Height();
    // The layout gets MeasureCaption as a callback and writes its results into m_groups. It
    // returns the thickness, which is fed back as the starting value of the next run.
    const QFSelectorLayout layout =
        LayoutSelectorButtons(m_groups, available, horizontal, m_nMinButtonLength, m_nThickness, !m_bFloating,
                              [this](const CString& caption) { return MeasureCaption(caption); });
    m_nThickness = layout.thickness;
    // Once the buttons fit there is nothing to scroll to, and an old offset would push them out of
    // view.
    if (layout.fitsAfterShrinking) m_nScroll = 0;
    if (m_bFloating) {
        PlaceFloating();
        return;
    }
    // A thicker docked bar needs more room from its parent, which has to arrange its bars again.
    if (layout.thicknessGrew && this->m_hWnd)
        if (auto* frame = dynamic_cast<CFrameWnd*>(this->GetParent())) frame->RecalcLayout(TRUE);
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::PlaceFloating() {
    if (!this->m_hWnd) return;
    // The length is 1 plus each visible button's length and a gap of 4: buttons of 60 and 80 give
    // 1 + 64 + 84 = 149. The thickness is the tallest caption plus 4.
    int total = 1, maxHeight = 0;
    bool any = false;
    for (QFSelectorGroup& g : m_groups) {
        if (!g.visible) continue;
        any = true;
        const SIZE size = MeasureCaption(g.caption);
        g.length = SelectorButtonLength(size.cx, m_nMinButtonLength);
        total += g.length + 4;
        maxHeight = std::max(maxHeight, static_cast<int>(size.cy));
    }
    if (!any) {
        this->ShowWindow(SW_HIDE);
        return;
    }
    const bool horizontal = IsHorizontal();
    CRect rect = horizontal ? CRect(0, 0, total, maxHeight + 4) : CRect(0, 0, maxHeight + 4, total);
    // Turns the size needed for the client area into the window size, including the borders.
    this->CalcWindowRect(&rect);
    CWnd* main = GetAppMainWnd();
    if (!main || !main->m_hWnd) return;
    CRect area;
    main->GetClientRect(&area);
    // Looks for the view to float over: a point 15 pixels inside the pane picks the child window
    // there, and its parents are followed up to a frame window with an active view. If this finds
    // nothing, the main window's whole client area is used. The bar then goes 5 pixels in from the
    // area's top left corner.
    if (CWnd* pane = main->GetDlgItem(0xE900)) {
        CRect paneRect;
        pane->GetWindowRect(&paneRect);
        main->ScreenToClient(&paneRect);
        POINT probe{paneRect.left + 15, paneRect.top + 15};
        CWnd* child = main->ChildWindowFromPoint(probe);
        for (CWnd* w = child; w && w != main; w = w->GetParent())
            if (auto* frame = dynamic_cast<CFrameWnd*>(w)) {
                if (CView* view = frame->GetActiveView()) {
                    view->GetClientRect(&area);
                    view->ClientToScreen(&area);
                    main->ScreenToClient(&area);
                }
                break;
            }
    }
    POINT corner{area.left + 5, area.top + 5};
    main->ClientToScreen(&corner);
    CRect now;
    this->GetWindowRect(&now);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    if (now.Width() == rect.Width() && now.Height() == rect.Height()) flags |= SWP_NOSIZE;
    this->SetWindowPos(nullptr, corner.x, corner.y, rect.Width(), rect.Height(), flags);
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::Relayout() {
    // While the layout is locked nothing happens; the last unlock in LockLayout makes up for it.
    if (m_nLayoutLock != 0) return;
    // A floating bar sets its own window size, so it has to be measured at once. A docked bar is
    // just repainted here and m_bNeedMeasure stays set.
    if (m_bFloating && m_bNeedMeasure) {
        MeasureAndPlace();
        return;
    }
    // Dropped before the repaint, so that painting can't use a cache from before the change.
    delete m_cache;
    m_cache = nullptr;
    if (this->m_hWnd) this->Invalidate(TRUE);
    if (m_bFloating && this->m_hWnd) {
        const bool any =
            std::any_of(m_groups.begin(), m_groups.end(), [](const QFSelectorGroup& g) { return g.visible; });
        this->ShowWindow(any ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

template <class TBase> void CQFDialogContainerSelectorImpl<TBase>::SetOwner(CQFFloaterOwnerIF* owner) {
    CQFWinApp* app = GetQFApp();
    // With this setting on, the owner is left unchanged. EnsureSelectorFrame passes m_pOwner to
    // the frame when it creates the window, so a later change doesn't reach an existing frame from
    // here.
    if (app && app->DisablesSelectorDrops()) return;
    m_pOwner = owner;
}

// The member functions are defined in a source file, so the base class in use has to be
// instantiated explicitly. This must stay at the end: it covers just the members defined above it,
// and those defined in another source file need to be instantiated there.
template class CQFDialogContainerSelectorImpl<CControlBar>;
