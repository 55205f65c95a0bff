/*
 * Implements a toolbar that loads items, controls, images and backgrounds from a resource,
 * hit-tests them, and turns mouse input into posted commands. Loading clears the old elements,
 * orders the records along the bar's direction, loads pictures and then computes sizes. Elements
 * live in vectors addressed by index, so pressedIndex_, previousChecked_ and selectedIndex_ have
 * meaning only for the current load. Mouse handlers add the scroll offset to reach content
 * coordinates before testing. Idle updates pass each visible item through a command UI object,
 * which writes back through the bar's own setters.
 */
#include "framework/controls/toolbar/qf_toolbar.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/qf_button.h"
#include "framework/controls/toolbar/toolbar_internal.h"
#include "framework/controls/toolbar/toolbar_manager.h"
#include "framework/controls/window_class.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/draw.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/resources.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cstring>

namespace {

const UINT kDrawChildBackground = framework::messages::Register(framework::messages::kDrawChildBackground);
constexpr UINT kDockBarFloatId = 0xE81F;
constexpr UINT kDefaultToolbarId = 0xE800;
constexpr UINT kIdleMessageId = 0xE001;

} // namespace

namespace qftoolbar {

// Turns the ordered sources into layout entries, folding a run of grouped items into one entry. A
// run starts at an item with non-zero group bits and ends at the first later item whose two low
// bits are the complement: bits 1 are closed by 2, and bits 2 by 1. If no closing item follows,
// the run extends to the end of the order. Each value in order must be a valid index into items.
std::vector<LayoutEntry> GroupEntries(const std::vector<LayoutSource>& items, const std::vector<int>& order,
                                      bool vertical, int type) {
    std::vector<LayoutEntry> entries;
    for (size_t k = 0; k < order.size(); ++k) {
        const LayoutSource& s = items[order[k]];
        LayoutEntry e;
        e.type = type;
        e.index = order[k];
        const uint32_t bits = s.groupBits & 3;
        if (bits != 0) {
            const uint32_t closer = ~bits & 3;
            size_t last = k;
            while (last + 1 < order.size()) {
                ++last;
                if ((items[order[last]].groupBits & 3) == closer) break;
            }
            int left = s.x, top = s.y, right = s.x + s.width, bottom = s.y + s.height;
            for (size_t j = k; j <= last; ++j) {
                const LayoutSource& m = items[order[j]];
                left = std::min(left, m.x);
                top = std::min(top, m.y);
                right = std::max(right, m.x + m.width);
                bottom = std::max(bottom, m.y + m.height);
            }
            e.groupCount = static_cast<int>(last - k + 1);
            // The first member's offset inside the group's box, which need not be zero. If the
            // first item is at x 50 and another member at x 40, the box starts at 40 and firstX is
            // 10.
            e.firstX = s.x - left;
            e.firstY = s.y - top;
            e.boxWidth = right - left;
            e.boxHeight = bottom - top;
            // A group sorts by the near edge of its whole box, not by its first member's position,
            // so it moves as one block.
            e.key = vertical ? top : left;
            e.extent = vertical ? e.boxHeight : e.boxWidth;
            for (size_t j = k + 1; j <= last; ++j)
                e.members.push_back(order[j]);
            // Skips the members just taken; the loop's own increment then goes to the item after
            // the group.
            k = last;
        } else {
            e.key = vertical ? s.y : s.x;
            e.extent = vertical ? s.height : s.width;
            e.boxWidth = s.width;
            e.boxHeight = s.height;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// The sort is stable, so entries that start at the same coordinate keep their incoming order.
void SortEntries(std::vector<LayoutEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LayoutEntry& a, const LayoutEntry& b) { return a.key < b.key; });
}

CString ResourceString(UINT id) {
    // String resources are stored in blocks of 16, so the module is searched for the block that
    // would hold the id: id 100 is in block 100 / 16 + 1 = 7. The buffer starts zeroed, so a
    // missing string yields an empty result, and a string over 1023 bytes is cut.
    char text[1024] = {};
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    return CString(text);
}

// Returns the n-th part of a text split at line feeds, counted from 0. For "a\nb", part 1 is "b"
// and part 2 is empty because there are too few separators. The last part runs to the end of the
// text.
CString SubString(const CString& text, int n) {
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const int next = text.Find('\n', start);
        if (next < 0) return CString();
        start = next + 1;
    }
    const int end = text.Find('\n', start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

// A null pointer is treated as an empty string. The UTF-16 units are copied one for one, which
// fits the 16-bit wchar_t of Windows.
std::wstring Wide(const char* utf8) {
    const std::u16string w = platform::win32::wide::FromUtf8(utf8 ? utf8 : "");
    return std::wstring(w.begin(), w.end());
}

// The caller takes ownership of the result: the loaders here put it straight into owning pointers.
// Without a framework application, or for id 0, the result is null and the element simply has no
// picture.
Gdiplus::Image* LoadOwnedImage(uint32_t id) {
    CQFWinApp* app = GetQFApp();
    return app && id != 0 ? app->LoadImageResource(id) : nullptr;
}

Gdiplus::Image* LoadSharedImage(uint32_t id) {
    CQFWinApp* app = GetQFApp();
    return app && id != 0 ? app->LoadImageResourceEx(id, nullptr, 0) : nullptr;
}

} // namespace qftoolbar

using namespace qftoolbar;

// --- Items

QFToolbarItem QFToolbarItem::Clone() const {
    QFToolbarItem c;
    c.displayText = displayText;
    c.text = text;
    // A state's picture may be owned by the item or only referred to. Both kinds are cloned into
    // pictures the copy owns, so the copy does not depend on how long the source item lives.
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].owned)
            c.states[i].Own(states[i].owned->Clone());
        else if (states[i].image)
            c.states[i].Own(states[i].image->Clone());
    }
    c.hitMask = hitMask;
    c.textRect = textRect;
    c.hitRect = hitRect;
    c.pressedDx = pressedDx;
    c.pressedDy = pressedDy;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.modeMask = modeMask;
    c.featureKey = featureKey;
    c.groupBits = groupBits;
    c.command = command;
    c.resourceId = resourceId;
    c.stateImageSet = stateImageSet;
    c.placedImageSet = placedImageSet;
    c.rightClickCommand = rightClickCommand;
    c.entries = entries;
    c.flags = flags;
    c.userValue = userValue;
    c.groupPosition = groupPosition;
    c.currentSlot = currentSlot;
    c.imagesLoaded = imagesLoaded;
    return c;
}

// Takes a point in the same coordinates as the item's x and y. A non-empty hit rectangle decides
// alone; the mask is used only without one, and an item with neither can never be hit.
bool QFToolbarItem::HitTest(int px, int py) const {
    const bool hasRect = hitRect.right > hitRect.left && hitRect.bottom > hitRect.top;
    if (!hasRect && hitMask.empty()) return false;
    const int rx = px - x, ry = py - y;
    if (rx < 0 || ry < 0 || rx >= width || ry >= height) return false;
    if (hasRect) return rx >= hitRect.left && rx < hitRect.right && ry >= hitRect.top && ry < hitRect.bottom;
    // Each mask byte covers eight rows of one column, with the lowest bit at the top. For a
    // 20-pixel-wide item and the relative point (3, 10), the byte is 20 * 1 + 3 = 23 and the bit
    // is 2. Points past the end of the mask miss.
    const size_t byte = static_cast<size_t>(width) * static_cast<size_t>(ry / 8) + static_cast<size_t>(rx);
    return byte < hitMask.size() && (hitMask[byte] & (1u << (ry % 8))) != 0;
}

// --- Command UI

void CQFToolCmdUI::Enable(BOOL bOn) {
    // Set even when the index is out of range: CCmdUI reads this flag to tell whether a handler
    // has decided the state, and otherwise may disable the item itself.
    m_bEnableChanged = TRUE;
    if (!toolbar || static_cast<int>(m_nIndex) >= toolbar->GetItemCount()) return;
    uint32_t flags = toolbar->GetButtonFlags(static_cast<int>(m_nIndex));
    if (bOn) {
        flags &= ~QFTBI_DISABLED;
    } else {
        flags |= QFTBI_DISABLED;
        // A disabled radio item loses its pressed look but keeps its check, so the group's current
        // choice is not lost.
        if (flags & QFTBI_RADIO) flags &= ~QFTBI_DOWN;
    }
    toolbar->SetButtonFlags(static_cast<int>(m_nIndex), flags);
}

void CQFToolCmdUI::SetCheck(int nCheck) {
    if (!toolbar || static_cast<int>(m_nIndex) >= toolbar->GetItemCount()) return;
    const int index = static_cast<int>(m_nIndex);
    // The item being held by the mouse is left alone; an idle update during a press would
    // otherwise undo the pressed look.
    if (toolbar->PressedIndex() == index) return;
    // A check value equal to the hidden flag is a request to hide the command rather than a check
    // state.
    if (nCheck == static_cast<int>(QFTBI_HIDDEN)) {
        toolbar->ShowCommand(toolbar->Item(index).command, false);
        return;
    }
    uint32_t flags = toolbar->GetButtonFlags(index);
    // Radio items show their state through the checked and indeterminate flags, with 1 and 2
    // picking one of them. For other items any non-zero value means down, so 1 and 2 look alike.
    if (flags & QFTBI_RADIO) {
        flags &= ~(QFTBI_CHECKED | QFTBI_INDETERMINATE);
        if (nCheck == 1) flags |= QFTBI_CHECKED;
        if (nCheck == 2) flags |= QFTBI_INDETERMINATE;
    } else {
        flags &= ~(QFTBI_CHECKED | QFTBI_DOWN);
        if (nCheck != 0) flags |= QFTBI_DOWN;
    }
    toolbar->SetButtonFlags(index, flags);
}

void CQFToolCmdUI::SetText(LPCSTR lpszText) {
    if (toolbar) toolbar->SetButtonTextByIndex(static_cast<int>(m_nIndex), lpszText);
}

// --- The bar

IMPLEMENT_DYNAMIC(CQFToolbar, CControlBar)

BEGIN_MESSAGE_MAP(CQFToolbar, CControlBar)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_RBUTTONDOWN()
ON_WM_CAPTURECHANGED()
ON_WM_VSCROLL()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMessage)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
ON_MESSAGE(WM_QFTB_IDENTIFY, OnIdentify)
ON_MESSAGE(WM_QFTB_OVERLAYS, OnOverlays)
ON_MESSAGE(WM_QFTB_DROP_CACHES, OnDropCaches)
ON_MESSAGE(WM_QFTB_HOT, OnHot)
ON_MESSAGE(WM_QFTB_RESIZE_CONTROL, OnResizeControl)
ON_REGISTERED_MESSAGE(kDrawChildBackground, OnDrawChildBackground)
END_MESSAGE_MAP()

CQFToolbar::CQFToolbar() {
    format_.SetFormatFlags(0x5000);
    format_.SetAlignment(Gdiplus::StringAlignmentCenter);
    format_.SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

CQFToolbar::~CQFToolbar() {
    // Covers a bar that never had a window; after a normal window teardown PostNcDestroy has
    // already emptied everything, and clearing again does no harm.
    ClearElements();
}

void CQFToolbar::PostNcDestroy() {
    ClearElements();
    CControlBar::PostNcDestroy();
}

// Drops every loaded element, font, background and cache. The pressed and previously checked
// indexes are not touched here; LoadSharedRecords resets them once the new items are in place.
void CQFToolbar::ClearElements() {
    designedItems_.clear();
    designedControls_.clear();
    designedImages_.clear();
    designed_ = false;
    items_.clear();
    images_.clear();
    controls_.clear();
    normalFont_.reset();
    secondFont_.reset();
    backgrounds_.clear();
    backgroundIndex_ = -1;
    rowBreaks_.clear();
    backgroundCache_.reset();
    contentCache_.reset();
}

bool CQFToolbar::HasStyle(DWORD bit) const {
    // False without a window, since the styles are read from the window itself. A bar loaded
    // before its creation therefore behaves as if none of these style bits were set.
    return m_hWnd && (GetStyle() & bit) != 0;
}

bool CQFToolbar::IsWrapBar() const {
    return (toolbarFlags_ & QFTB_CUSTOMIZABLE) && HasStyle(QFTBS_WRAP);
}

// All bits set means the modes are ignored. Otherwise the manager's mode, when there is a manager,
// takes precedence over the bar's own mode_. Hit testing and the visible-item searches read mode_
// directly.
uint32_t CQFToolbar::LayoutMode() const {
    if (toolbarFlags_ & QFTB_IGNORE_MODES) return 0xFFFFFFFF;
    IQFToolBarManager* manager = GetToolBarManager();
    return manager ? manager->GetMode() : mode_;
}

BOOL CQFToolbar::CreateBar(CWnd* parent, DWORD controlStyle, DWORD style, const RECT& borders, UINT id) {
    SetBorders(borders.left, borders.top, borders.right, borders.bottom);
    style |= WS_CLIPCHILDREN;
    // The control-bar bits are kept in the member because MFC reads them from there; the window
    // style gets a separately masked value below.
    m_dwStyle = style & CBRS_ALL;
    if (id == kDefaultToolbarId) m_dwStyle |= CBRS_HIDE_INPLACE;
    // The cast gives null when the parent is not a frame window, for example a dialog, and the bar
    // then has no dock site.
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    const DWORD windowStyle = (style & 0xFFBF004E) | controlStyle | 0x4E;
    CWnd::CreateEx(0, nullptr, nullptr, windowStyle, borders, parent, id);
    return m_hWnd != nullptr;
}

BOOL CQFToolbar::PreCreateWindow(CREATESTRUCTA& cs) {
    // With double clicks enabled, a quick second press arrives as WM_LBUTTONDBLCLK, which
    // WindowProc handles like a first press, so fast clicking loses none.
    cs.lpszClass = framework::controls::FrameworkWindowClass("qfCustomizableToolbar", CS_DBLCLKS);
    return TRUE;
}

int CQFToolbar::OnCreate(LPCREATESTRUCTA cs) {
    m_dwStyle |= CBRS_TOOLTIPS;
    EnableToolTips(TRUE);
    // Calls CWnd's handler directly and so passes over the one in CControlBar. The tooltip style
    // and tooltips are set up before it runs.
    return CWnd::OnCreate(cs) == -1 ? -1 : 0;
}

void CQFToolbar::SetTextBrushes(COLORREF normal, COLORREF second) {
    auto opaque = [](COLORREF c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); };
    normalBrush_ = std::make_unique<Gdiplus::SolidBrush>(opaque(normal));
    secondBrush_ = std::make_unique<Gdiplus::SolidBrush>(opaque(second));
    // The disabled colour is the normal one moved halfway towards white: a channel of 0 becomes
    // 128, 200 becomes 228, and 255 stays 255.
    disabledBrush_ = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(
        255, static_cast<BYTE>(128 + GetRValue(normal) / 2), static_cast<BYTE>(128 + GetGValue(normal) / 2),
        static_cast<BYTE>(128 + GetBValue(normal) / 2)));
}

// A resource that cannot be read leaves the present elements in place, because clearing starts
// only in LoadFromResource.
bool CQFToolbar::LoadResource(uint32_t resourceId) {
    QFToolbarResource resource;
    if (!LoadToolbarResource(resourceId, &resource)) return false;
    return LoadFromResource(resource, resourceId);
}

bool CQFToolbar::LoadFromResource(const QFToolbarResource& r, uint32_t resourceId) {
    ClearElements();
    resourceId_ = resourceId;
    toolbarFlags_ = r.toolbarFlags;
    // A zero in the resource keeps the orientation the bar already has. Either value is replaced
    // by DeriveOrientation below unless the fixed-orientation flag is set.
    if (r.orientation != 0) orientation_ = static_cast<int>(r.orientation);
    gradients_ = r.gradients;
    backArrow_ = forwardArrow_ = RECT{};
    scrollX_ = scrollY_ = 0;
    SetTextBrushes(r.textColor[0], r.textColor[1]);
    const bool ignoreModes = (toolbarFlags_ & QFTB_IGNORE_MODES) != 0;

    {
        // Items contribute only their start positions here, since their sizes are not known until
        // the pictures load in FinishLoad. Controls add their right and bottom edges in
        // DeriveOrientation.
        long maxX = 0, maxY = 0;
        for (const auto& i : r.items) {
            maxX = std::max<long>(maxX, i.x);
            maxY = std::max<long>(maxY, i.y);
        }
        DeriveOrientation(maxX, maxY, r.controls);
    }
    const bool vertical = orientation_ == 1;

    // Items in the order of their (sorted) layout entries, groups kept together.
    std::vector<LayoutSource> sources;
    // The sources get zero width and height for the same reason, so only the entries' keys and
    // members are used from the result, not their extents.
    std::vector<int> order;
    for (size_t i = 0; i < r.items.size(); ++i) {
        const auto& it = r.items[i];
        sources.push_back({static_cast<int>(it.x), static_cast<int>(it.y), 0, 0, it.groupBits});
        order.push_back(static_cast<int>(i));
    }
    std::vector<LayoutEntry> entries = GroupEntries(sources, order, vertical, kToolbarItem);
    // With orientation 0 the resource order stands; grouping still applies.
    if (orientation_ != 0) SortEntries(entries);
    for (const LayoutEntry& e : entries) {
        // Flattens an entry back into single records, first item then members, so a group's items
        // end up next to each other in items_.
        std::vector<int> records{e.index};
        records.insert(records.end(), e.members.begin(), e.members.end());
        for (size_t k = 0; k < records.size(); ++k) {
            const auto& rec = r.items[records[k]];
            QFToolbarItem item;
            item.command = rec.command;
            for (size_t s = 0; s < 8; ++s)
                item.entries[s] = rec.states[s];
            item.stateImageSet = static_cast<int32_t>(rec.stateImageSet);
            item.placedImageSet = static_cast<int32_t>(rec.placedImageSet);
            item.resourceId = static_cast<int32_t>(resourceId);
            item.x = static_cast<int>(rec.x);
            item.y = static_cast<int>(rec.y);
            item.textRect = rec.text;
            item.pressedDx = rec.pressedDx;
            item.pressedDy = rec.pressedDy;
            item.hitRect = rec.hit;
            // When modes are ignored, every bit is set in the element's mask, so it passes the
            // mode test whatever mode_ holds.
            item.modeMask = ignoreModes ? 0xFFFFFFFF : rec.modeMask;
            item.flags = rec.flags;
            item.featureKey = rec.featureKey;
            if (rec.groupBits != 0) item.groupBits = rec.groupBits;
            // Keeps the record's index in the resource, which would otherwise be lost in the
            // sorting. If record 5 sorts to the front it becomes item 0 with user value 5.
            item.userValue = records[k];
            // Counts from 0 within a group; -1 marks an item that stands alone.
            item.groupPosition = e.groupCount > 0 ? static_cast<int>(k) : -1;
            items_.push_back(std::move(item));
        }
    }

    std::vector<QFToolbarControlRecord> controls;
    for (const auto& c : r.controls)
        controls.push_back({static_cast<int32_t>(c.id), c.modeMask, c.rect, static_cast<int32_t>(c.minWidth),
                            static_cast<int32_t>(c.minHeight), c.flags});
    std::vector<QFToolbarImageRecord> images;
    for (const auto& i : r.images)
        images.push_back(
            {static_cast<int32_t>(i.id), i.modeMask, i.rect, static_cast<int32_t>(i.imageFlags)});
    std::vector<QFToolbarBackgroundRecord> backgrounds;
    for (const auto& b : r.backgrounds)
        backgrounds.push_back({b.modeMask, b.mainImage, b.firstTileImage, b.endCapImage});
    LoadSharedRecords(controls, images, backgrounds);

    // Without a background the load goes on only for a combo bar created without one, which takes
    // its size from the client area. Any other bar gets zero sizes and false; its records remain
    // loaded, but FinishLoad is skipped, so it has no fonts or item pictures.
    if (backgroundIndex_ < 0) {
        if (HasStyle(QFTBS_COMBO) && HasStyle(QFTBS_NO_BACKGROUND)) {
            CRect client;
            GetClientRect(&client);
            width_ = client.Width();
            height_ = client.Height();
        } else {
            backgroundWidth_ = backgroundHeight_ = width_ = height_ = 0;
            return false;
        }
    }
    FinishLoad(backgroundIndex_ >= 0, r.fontFace[0], r.fontWeight[0], r.fontFace[1], r.fontWeight[1]);
    return true;
}

void CQFToolbar::FinishLoad(bool anyBackground, uint32_t face1, uint32_t weight1, uint32_t face2,
                            uint32_t weight2) {
    if (anyBackground && backgroundIndex_ >= 0) {
        Gdiplus::Image* main = backgrounds_[static_cast<size_t>(backgroundIndex_)].main.get();
        backgroundWidth_ = main ? static_cast<int>(main->GetWidth()) : 0;
        backgroundHeight_ = main ? static_cast<int>(main->GetHeight()) : 0;
        width_ = backgroundWidth_;
        height_ = backgroundHeight_;
    }
    // Fonts are created before the items' pictures are loaded, and item widths are read only after
    // LoadImages has run for that item.
    CreateFonts(face1, weight1, face2, weight2);
    int right = 0, bottom = 0;
    for (QFToolbarItem& item : items_) {
        LoadImages(item);
        right = std::max(right, item.x + item.width);
        bottom = std::max(bottom, item.y + item.height);
    }
    for (QFToolbarImage& image : images_) {
        right = std::max(right, static_cast<int>(image.x + image.width));
        bottom = std::max(bottom, static_cast<int>(image.y + image.height));
    }
    // A wrapping bar is as large as its elements' far edges. Any other bar is never smaller than
    // its background: with a background 300 wide and elements ending at 120, the width is 120 for
    // the first and 300 for the second.
    if (IsWrapBar()) {
        width_ = right;
        height_ = bottom;
    } else {
        width_ = std::max(width_, right);
        height_ = std::max(height_, bottom);
    }
    HandleSize(0, 0);
    if (toolbarFlags_ & QFTB_CUSTOMIZABLE) {
        scrollX_ = scrollY_ = 0;
        Arrange(true);
    }
    if (m_hWnd) Redraw();
}

template <typename Controls>
void CQFToolbar::DeriveOrientation(long maxX, long maxY, const Controls& controls) {
    // A fixed orientation is left as it is. Otherwise the further-reaching axis decides: furthest
    // points of 40 across and 200 down give 1 (vertical), while a tie gives 2 (horizontal).
    if (toolbarFlags_ & QFTB_FIXED_ORIENTATION) return;
    for (const auto& c : controls) {
        maxX = std::max<long>(maxX, c.rect.right);
        maxY = std::max<long>(maxY, c.rect.bottom);
    }
    orientation_ = maxX < maxY ? 1 : 2;
}
// The template's body is in this source file, so both record types are instantiated here; code
// elsewhere that calls either one can then link to it.
template void CQFToolbar::DeriveOrientation(long, long, const std::vector<QFToolbarResource::Control>&);
template void CQFToolbar::DeriveOrientation(long, long, const std::vector<QFToolbarControlRecord>&);

// Fills the controls, images and backgrounds from plain records. The orientation and toolbar flags
// have to be settled first, since they decide the sort axis and the mode masks. Controls and
// images are appended, so the caller clears the old ones beforehand.
void CQFToolbar::LoadSharedRecords(const std::vector<QFToolbarControlRecord>& controls,
                                   const std::vector<QFToolbarImageRecord>& images,
                                   const std::vector<QFToolbarBackgroundRecord>& backgrounds) {
    const bool ignoreModes = (toolbarFlags_ & QFTB_IGNORE_MODES) != 0;
    const bool vertical = orientation_ == 1;
    // Controls and images, each in the order of their own (stably sorted) entries.
    auto sortedOrder = [&](size_t count, auto startOf) {
        // Pairs each start coordinate with the record's original index. The index survives the
        // sort, so the loops below can both fetch the record and store its index as the user
        // value.
        std::vector<std::pair<int, int>> keyed;
        for (size_t i = 0; i < count; ++i)
            keyed.push_back({startOf(i), static_cast<int>(i)});
        if (orientation_ != 0)
            std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        return keyed;
    };
    for (auto [key, i] : sortedOrder(controls.size(), [&](size_t i) {
             return static_cast<int>(vertical ? controls[i].rect.top : controls[i].rect.left);
         })) {
        const QFToolbarControlRecord& rec = controls[static_cast<size_t>(i)];
        QFToolbarCtrl c;
        c.id = rec.id;
        c.modeMask = ignoreModes ? 0xFFFFFFFF : rec.modeMask;
        c.rect = rec.rect;
        c.minWidth = rec.minWidth;
        c.minHeight = rec.minHeight;
        c.curWidth = rec.rect.right - rec.rect.left;
        c.curHeight = rec.rect.bottom - rec.rect.top;
        c.resizable = (rec.flags & 2) != 0;
        c.userValue = i;
        controls_.push_back(std::move(c));
    }
    for (auto [key, i] : sortedOrder(images.size(), [&](size_t i) {
             return static_cast<int>(vertical ? images[i].rect.top : images[i].rect.left);
         })) {
        const QFToolbarImageRecord& rec = images[static_cast<size_t>(i)];
        QFToolbarImage image;
        image.imageId = rec.id;
        image.image.reset(LoadOwnedImage(static_cast<uint32_t>(rec.id)));
        image.modeMask = ignoreModes ? 0xFFFFFFFF : rec.modeMask;
        image.x = static_cast<float>(rec.rect.left);
        image.y = static_cast<float>(rec.rect.top);
        image.width = static_cast<float>(rec.rect.right - rec.rect.left);
        image.height = static_cast<float>(rec.rect.bottom - rec.rect.top);
        image.imageFlags = rec.imageFlags;
        image.userValue = i;
        images_.push_back(std::move(image));
    }
    backgrounds_.clear();
    // A bar with the no-background style loads none, leaving backgroundIndex_ at the value set
    // when the elements were cleared. Otherwise the first set is current until SetMode picks one
    // by its mask.
    if (!HasStyle(QFTBS_NO_BACKGROUND)) {
        for (const QFToolbarBackgroundRecord& b : backgrounds) {
            QFToolbarBackground set;
            set.modeMask = b.modeMask;
            set.main.reset(LoadOwnedImage(b.mainImage));
            set.firstTile.reset(LoadOwnedImage(b.firstTileImage));
            set.endCap.reset(LoadOwnedImage(b.endCapImage));
            backgrounds_.push_back(std::move(set));
        }
        if (!backgrounds_.empty()) backgroundIndex_ = 0;
    }
    // These are positions in items_, whose contents have just been replaced.
    pressedIndex_ = previousChecked_ = -1;
}

// Switches to the mode given by mask and returns whether a background fits it. An element belongs
// to a mode when it has all of the mask's bits: an element mask of 6 matches mode 2 but not mode
// 1, and a mask of 0 matches everything. On a bar that ignores modes the value is stored and
// nothing else happens.
bool CQFToolbar::SetMode(uint32_t mask) {
    mode_ = mask;
    if (toolbarFlags_ & QFTB_IGNORE_MODES) return false;
    backgroundIndex_ = -1;
    for (size_t i = 0; i < backgrounds_.size(); ++i)
        if ((backgrounds_[i].modeMask & mask) == mask) {
            backgroundIndex_ = static_cast<int>(i);
            Redraw();
            break;
        }
    // The controls are windows of the bar's parent, siblings of the bar, so they are looked up
    // there. One hidden by ShowCommand stays hidden in every mode because its shown flag is tested
    // too.
    for (QFToolbarCtrl& c : controls_) {
        const bool show = (c.modeMask & mask) == mask && c.shown;
        if (m_hWnd)
            if (HWND w = ::GetDlgItem(::GetParent(m_hWnd), c.id)) ::ShowWindow(w, show ? SW_SHOWNA : SW_HIDE);
    }
    if (toolbarFlags_ & QFTB_CUSTOMIZABLE) {
        scrollX_ = scrollY_ = 0;
        Arrange(true);
    }
    HandleSize(0, 0);
    return backgroundIndex_ >= 0;
}

// --- Element access

uint32_t CQFToolbar::GetButtonFlags(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[static_cast<size_t>(index)].flags : 0;
}

uint32_t CQFToolbar::GetCommandFlags(uint32_t command) const {
    const int index = FindCommandIndex(command);
    return index >= 0 ? items_[static_cast<size_t>(index)].flags : 0;
}

// Returns the first match. Where several items share a command, callers using this index act on
// the first one only.
int CQFToolbar::FindCommandIndex(uint32_t command) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].command == command) return static_cast<int>(i);
    return -1;
}

bool CQFToolbar::HasElement(int type, int32_t id) const {
    switch (type) {
    case kToolbarItem:
        return FindCommandIndex(static_cast<uint32_t>(id)) >= 0;
    case kToolbarControl:
        return std::any_of(controls_.begin(), controls_.end(),
                           [&](const QFToolbarCtrl& c) { return c.id == id; });
    case kToolbarImage:
        return std::any_of(images_.begin(), images_.end(),
                           [&](const QFToolbarImage& i) { return i.imageId == id; });
    default:
        return false;
    }
}

uint32_t CQFToolbar::GetToolbarItemCommand(int index, int type) const {
    if (index < 0) return 0;
    const auto i = static_cast<size_t>(index);
    if (type == kToolbarItem && i < items_.size()) return items_[i].command;
    if (type == kToolbarControl && i < controls_.size()) return static_cast<uint32_t>(controls_[i].id);
    if (type == kToolbarImage && i < images_.size()) return static_cast<uint32_t>(images_[i].imageId);
    return 0;
}

// An unknown type gives -1, while an index out of range gives 0. Since 0 is also the value of the
// first record, callers must not take it as proof that the element is absent.
int32_t CQFToolbar::GetElementUserValue(int type, int index) const {
    if (type < kToolbarItem || type > kToolbarImage) return -1;
    if (index < 0) return 0;
    const auto i = static_cast<size_t>(index);
    if (type == kToolbarItem) return i < items_.size() ? items_[i].userValue : 0;
    if (type == kToolbarControl) return i < controls_.size() ? controls_[i].userValue : 0;
    return i < images_.size() ? images_[i].userValue : 0;
}

// Both the id and the old value must match, which tells elements with the same id apart.
void CQFToolbar::ReplaceElementUserValue(int type, int32_t oldValue, int32_t id, int32_t newValue) {
    if (type == kToolbarItem)
        for (QFToolbarItem& i : items_)
            if (i.command == static_cast<uint32_t>(id) && i.userValue == oldValue) i.userValue = newValue;
    if (type == kToolbarControl)
        for (QFToolbarCtrl& c : controls_)
            if (c.id == id && c.userValue == oldValue) c.userValue = newValue;
    if (type == kToolbarImage)
        for (QFToolbarImage& i : images_)
            if (i.imageId == id && i.userValue == oldValue) i.userValue = newValue;
}

// For controls the shown flag counts as well. For items only the mask is tested, so one with the
// hidden flag can still be in the mode.
bool CQFToolbar::IsElementInMode(int type, int index, uint32_t mask) const {
    if (index < 0) return false;
    const auto i = static_cast<size_t>(index);
    if (type == kToolbarItem) return i < items_.size() && (items_[i].modeMask & mask) == mask;
    if (type == kToolbarControl)
        return i < controls_.size() && controls_[i].shown && (controls_[i].modeMask & mask) == mask;
    if (type == kToolbarImage) return i < images_.size() && (images_[i].modeMask & mask) == mask;
    return false;
}

int CQFToolbar::GetGroupPosition(int type, int index) const {
    if (type != kToolbarItem || index < 0 || index >= GetItemCount()) return -1;
    return items_[static_cast<size_t>(index)].groupPosition;
}

void CQFToolbar::GetItemRect(int index, RECT* rect) const {
    *rect = index >= 0 && index < GetItemCount() ? items_[static_cast<size_t>(index)].Rect() : RECT{};
}

void CQFToolbar::SetButtonFlags(int index, uint32_t flags) {
    if (index < 0 || index >= GetItemCount()) return;
    QFToolbarItem& item = items_[static_cast<size_t>(index)];
    if (item.flags == flags) return;
    // Checking an unchecked radio item moves the check within its group. On this path only the
    // checked flag is added to the item; other changed bits in flags are not taken over.
    if (item.IsRadio() && !(item.flags & QFTBI_CHECKED) && (flags & QFTBI_CHECKED)) {
        const int found = FindCheckedInGroup(index);
        // Remembered so that CancelPress can give the check back if the press is abandoned.
        previousChecked_ = found;
        // If the group's checked item is the one held by the mouse, it keeps its check and the new
        // item gets none; only the press state is dropped.
        if (found >= 0 && found == pressedIndex_) {
            pressedIndex_ = previousChecked_ = -1;
        } else {
            if (found >= 0) items_[static_cast<size_t>(found)].flags &= ~(QFTBI_CHECKED | QFTBI_DOWN);
            item.flags |= QFTBI_CHECKED;
        }
    } else {
        item.flags = flags;
    }
    if (m_hWnd) {
        // The position of items anchored to the far end depends on the bar's size, so they need
        // the size handling to run again; for the rest a redraw is enough.
        if (item.flags & (QFTBI_FAR_INNER | QFTBI_FAR_OUTER))
            HandleSize(0, 0);
        else
            Redraw();
    }
}

int CQFToolbar::FindCheckedInGroup(int index) const {
    // Backwards up to and including the group's first item, then forwards to the next group.
    const bool startsGroup = (items_[static_cast<size_t>(index)].flags & QFTBI_GROUP) != 0;
    // With items 0 to 4 all radio and the group flag on 0 and 3, a search from 1 looks at 0, then
    // at 2, and stops at 3. An item that itself starts a group has nothing to look for backwards,
    // so this loop does not run.
    for (int i = index - 1; i >= 0 && !startsGroup; --i) {
        const QFToolbarItem& it = items_[static_cast<size_t>(i)];
        if (!it.IsRadio()) break;
        if (it.flags & QFTBI_CHECKED) return i;
        if (it.flags & QFTBI_GROUP) break;
    }
    for (int i = index + 1; i < GetItemCount(); ++i) {
        const QFToolbarItem& it = items_[static_cast<size_t>(i)];
        if (!it.IsRadio() || (it.flags & QFTBI_GROUP)) break;
        if (it.flags & QFTBI_CHECKED) return i;
    }
    return -1;
}

// Applies to a control window of that id and to the first item with that command; either may exist
// without the other. The result tells only whether an item was found, so a call that affected just
// a control returns false.
bool CQFToolbar::ShowCommand(uint32_t command, bool show) {
    if (m_hWnd)
        if (HWND w = ::GetDlgItem(::GetParent(m_hWnd), static_cast<int>(command))) {
            ::ShowWindow(w, show ? SW_SHOWNA : SW_HIDE);
            for (QFToolbarCtrl& c : controls_)
                if (c.id == static_cast<int32_t>(command)) c.shown = show;
        }
    const int index = FindCommandIndex(command);
    if (index < 0) return false;
    QFToolbarItem& item = items_[static_cast<size_t>(index)];
    if (show)
        item.flags &= ~QFTBI_HIDDEN;
    else
        item.flags |= QFTBI_HIDDEN;
    // A customizable bar closes or opens the gap by arranging again. Far-anchored items then need
    // the size handling, others only a redraw.
    if (toolbarFlags_ & QFTB_CUSTOMIZABLE) Arrange(false);
    if (item.IsFarAnchored())
        HandleSize(0, 0);
    else
        Redraw();
    return true;
}

// Unlike ShowCommand, this marks every item with the command and neither rearranges nor redraws
// the bar.
void CQFToolbar::HideCommand(uint32_t command) {
    for (QFToolbarItem& i : items_)
        if (i.command == command) i.flags |= QFTBI_HIDDEN;
}

void CQFToolbar::SetCommandText(uint32_t command, int type, const char* text) {
    if (type != kToolbarItem) return;
    const int index = FindCommandIndex(command);
    if (index >= 0) items_[static_cast<size_t>(index)].text = text ? text : "";
}

bool CQFToolbar::SetButtonTextByIndex(int index, const char* text) {
    if (index < 0 || index >= GetItemCount()) return false;
    QFToolbarItem& item = items_[static_cast<size_t>(index)];
    // An item without a text rectangle has nowhere to draw the text, so the text is dropped and
    // the call still succeeds. Unchanged text causes no redraw, which matters because command
    // updates may set it again and again.
    if (item.textRect.right > item.textRect.left && item.textRect.bottom > item.textRect.top) {
        std::wstring w = Wide(text);
        if (w != item.displayText) {
            item.displayText = std::move(w);
            Redraw();
        }
    }
    return true;
}

void CQFToolbar::SetRightClickCommand(uint32_t command, uint32_t rightCommand) {
    for (QFToolbarItem& i : items_)
        if (i.command == command) i.rightClickCommand = rightCommand;
}

// Makes one command the chosen one among the items sharing a feature key. The flags are written
// directly, so no radio group is searched and previousChecked_ is unaffected. The result is false
// when no item has the key.
bool CQFToolbar::CheckFeatureCommand(uint32_t featureKey, uint32_t command) {
    bool any = false;
    for (QFToolbarItem& i : items_) {
        if (i.featureKey != featureKey) continue;
        any = true;
        if (i.command == command)
            i.flags |= QFTBI_CHECKED | QFTBI_DOWN;
        else
            i.flags &= ~(QFTBI_CHECKED | QFTBI_DOWN);
    }
    if (any) Redraw();
    return any;
}

void CQFToolbar::SetLifted(int type, int index, bool on) {
    liftedType_ = on ? type : 0;
    liftedIndex_ = on ? index : -1;
    Redraw();
}

bool CQFToolbar::HasHotImages() const {
    // Looks for a picture in the two state slots tested here. OnToolHitTest asks this first, so a
    // bar without such pictures is not redrawn as the mouse moves over it.
    return std::any_of(items_.begin(), items_.end(),
                       [](const QFToolbarItem& i) { return i.states[2].image || i.states[6].image; });
}

bool CQFToolbar::HasSeveralVisibleItems() const {
    int count = 0;
    for (const QFToolbarItem& i : items_)
        if ((i.modeMask & mode_) == mode_ && !(i.flags & QFTBI_HIDDEN) && ++count > 1) return true;
    return false;
}

// Both ends of the range are included, and an invalid or empty range gives -1. With downOnly, an
// item counts when it is either down or checked.
int CQFToolbar::FindVisibleItem(int from, int to, bool downOnly) const {
    if (from < 0 || to >= GetItemCount() || from > to) return -1;
    for (int i = from; i <= to; ++i) {
        const QFToolbarItem& it = items_[static_cast<size_t>(i)];
        if ((it.modeMask & mode_) != mode_ || (it.flags & QFTBI_HIDDEN)) continue;
        if (downOnly && !(it.flags & (QFTBI_DOWN | QFTBI_CHECKED))) continue;
        return i;
    }
    return -1;
}

void CQFToolbar::SetSelectedIndex(int index) {
    selectedIndex_ = index;
    Redraw();
}

// --- Hit testing

std::vector<int> CQFToolbar::RadioDrawOrder() const {
    // Per radio group: the items before the checked one from the first, those after it from the
    // last, the checked one last; a group without a checked item from its last to its first.
    std::vector<int> before, after, checked;
    const int n = GetItemCount();
    int i = 0;
    while (i < n) {
        if (!items_[static_cast<size_t>(i)].IsRadio()) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < n && items_[static_cast<size_t>(end)].IsRadio() &&
               !(items_[static_cast<size_t>(end)].flags & QFTBI_GROUP))
            ++end;
        int c = -1;
        // A hidden item does not count as checked here. If several visible items of the group are
        // checked, the last one wins.
        for (int k = i; k < end; ++k)
            if ((items_[static_cast<size_t>(k)].flags & (QFTBI_CHECKED | QFTBI_HIDDEN | QFTBI_RADIO)) ==
                (QFTBI_CHECKED | QFTBI_RADIO))
                c = k;
        if (c < 0) {
            for (int k = end - 1; k >= i; --k)
                after.push_back(k);
        } else {
            for (int k = i; k < c; ++k)
                before.push_back(k);
            for (int k = end - 1; k > c; --k)
                after.push_back(k);
            checked.push_back(c);
        }
        i = end;
    }
    // The three lists are joined across all groups, so every checked item comes after every
    // unchecked one. For one group 0 to 4 with 2 checked the order is 0, 1, 4, 3, 2; with none
    // checked it is 4, 3, 2, 1, 0.
    std::vector<int> order = before;
    order.insert(order.end(), after.begin(), after.end());
    order.insert(order.end(), checked.begin(), checked.end());
    return order;
}

// Returns the item at a point in content coordinates, that is with the scroll offset already
// added, or -1. The held item is asked first, so it keeps the mouse where it overlaps a neighbour.
int CQFToolbar::HitTestAt(int x, int y) const {
    if (pressedIndex_ >= 0 && pressedIndex_ < GetItemCount() &&
        items_[static_cast<size_t>(pressedIndex_)].HitTest(x, y))
        return pressedIndex_;
    if (HasStyle(QFTBS_COMBO)) {
        if (selectedIndex_ < 0 || selectedIndex_ >= GetItemCount()) return -1;
        const QFToolbarItem& s = items_[static_cast<size_t>(selectedIndex_)];
        // A combo bar shows just its selected item, at the client's top left, so the point is
        // shifted to where that item lies in the layout. For an item at x 120 and no scrolling, a
        // click at 5 is tested as 125.
        return s.HitTest(x - scrollX_ + s.x, y - scrollY_ + s.y) ? selectedIndex_ : -1;
    }
    const POINT p = UnwrapPoint({x, y});
    const bool scrolledUnwrapped = rowBreaks_.empty() && orientation_ != 0;
    auto skipped = [&](const QFToolbarItem& it) {
        if ((it.modeMask & mode_) != mode_ || (it.flags & QFTBI_HIDDEN)) return true;
        // On an unwrapped bar, items starting past the visible stretch cannot be hit. With 200
        // visible pixels and a scroll of 50, an item at x 260 is at 210 and is skipped.
        // Far-anchored items are exempt.
        if (scrolledUnwrapped && !it.IsFarAnchored() && visibleExtent_ > 0) {
            const int start = orientation_ == 1 ? it.y : it.x;
            if (start - (orientation_ == 1 ? scrollY_ : scrollX_) >= visibleExtent_) return true;
        }
        return false;
    };
    // Goes from last to first, so the later of two overlapping items wins. Unchecked radio items
    // wait for the second pass, which lets a checked radio item win over the unchecked ones it
    // overlaps.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        const QFToolbarItem& it = items_[static_cast<size_t>(i)];
        if (skipped(it) || (it.IsRadio() && !(it.flags & QFTBI_CHECKED))) continue;
        if (it.HitTest(p.x, p.y)) return i;
    }
    // Unchecked radio items, in the reverse of their drawing order.
    const std::vector<int> order = RadioDrawOrder();
    for (auto k = order.rbegin(); k != order.rend(); ++k) {
        const QFToolbarItem& it = items_[static_cast<size_t>(*k)];
        if (skipped(it) || (it.flags & QFTBI_CHECKED)) continue;
        if (it.HitTest(p.x, p.y)) return *k;
    }
    return -1;
}

// Adds tolerance at the left edge of the screen: a miss within its first four columns is tried
// again 3 pixels further right, so a mouse pushed against the edge still reaches the item.
// OnLButtonUp widens the item's rectangle by the same 3 pixels.
int CQFToolbar::HitTestItem(int x, int y) const {
    const int hit = HitTestAt(x, y);
    if (hit >= 0 || !m_hWnd) return hit;
    POINT screen{x - scrollX_, y - scrollY_};
    ::ClientToScreen(m_hWnd, &screen);
    return screen.x < 4 ? HitTestAt(x + 3, y) : -1;
}

// --- Commands

CWnd* CQFToolbar::GetCommandTarget() {
    CWnd* parent = GetParent();
    // A floating bar sits in a floating dock bar, so its commands go to the main frame instead. If
    // no such frame is found, the parent is used after all.
    if (parent && parent->GetDlgCtrlID() == static_cast<int>(kDockBarFloatId)) {
        if (HWND frame = FindQFMainFrame(parent->m_hWnd)) return CWnd::FromHandle(frame);
    }
    return parent;
}

void CQFToolbar::PostCommand(UINT id) {
    // Posted rather than sent, so the command runs after the mouse or timer handler has returned
    // and may change or destroy the bar.
    if (CWnd* target = GetCommandTarget()) ::PostMessageA(target->m_hWnd, WM_COMMAND, id, 0);
}

void CQFToolbar::ExecuteItem(QFToolbarItem& item) {
    PostCommand(item.command);
}

void CQFToolbar::ExecuteOnRelease(QFToolbarItem& item) {
    // The manager learns the new feature choice before the command is posted.
    if (item.featureKey != 0)
        if (IQFToolBarManager* manager = GetToolBarManager())
            manager->SelectFeatureCommand(item.featureKey, item.command);
    // The index comes from the item's address, so the argument must be an element of items_ itself
    // and not a copy.
    const int index = static_cast<int>(&item - items_.data());
    const bool wasChecked = item.IsRadio() && index == previousChecked_;
    // Items without a down picture already ran when pressed. Only those with one run on release,
    // so a click does not post its command twice.
    if (!wasChecked && item.HasDownImage()) ExecuteItem(item);
}

void CQFToolbar::OnLButtonDown(UINT, int x, int y) {
    pressX_ = x;
    pressY_ = y;
    // The arrows' rectangles and the items are in content coordinates, while pressX_ and pressY_
    // keep client coordinates for the drag handling.
    const int cx = x + scrollX_, cy = y + scrollY_;
    const POINT content{cx, cy};
    if (Contains(backArrow_, content)) {
        ScrollBy(-25);
        return;
    }
    if (Contains(forwardArrow_, content)) {
        if (HasStyle(QFTBS_COMBO))
            ShowDropDown({x, y});
        else
            ScrollBy(25);
        return;
    }
    const int index = HitTestItem(cx, cy);
    if (index < 0) {
        // A press on an empty part of a docked bar may become a drag. Capture keeps the moves
        // coming here until OnMouseMove starts dragging or scrolling, or the button is released.
        if (!IsFloating()) {
            barDragPending_ = true;
            SetCapture();
        }
        return;
    }
    if (HasStyle(QFTBS_COMBO)) {
        if (index == selectedIndex_) ShowDropDown({x, y});
        return;
    }
    QFToolbarItem& item = items_[static_cast<size_t>(index)];
    if ((item.flags & QFTBI_HIDDEN) || (!overlays_ && (item.flags & QFTBI_DISABLED))) return;
    // Cleared before the call to SetButtonFlags, which stores the group's former choice in it when
    // a radio item is newly checked.
    previousChecked_ = -1;
    if (item.IsRadio()) {
        if (!(item.flags & QFTBI_CHECKED)) SetButtonFlags(index, item.flags | QFTBI_CHECKED);
    } else if (!(item.flags & QFTBI_DOWN)) {
        SetButtonFlags(index, item.flags | QFTBI_DOWN);
    } else {
        Redraw();
    }
    pressedIndex_ = index;
    SetCapture();
    // A repeating item runs at once, then after 500 ms, and from then on every 90 ms (see
    // OnTimer). The release does not run it again.
    if (item.flags & QFTBI_REPEAT) {
        ExecuteItem(item);
        SetTimer(kRepeatTimer, 500);
    } else if (!item.HasDownImage()) {
        ExecuteItem(item);
    }
}

void CQFToolbar::OnLButtonUp(UINT, int x, int y) {
    if (barDragPending_) {
        barDragPending_ = false;
        ::ReleaseCapture();
        return;
    }
    if (pressedIndex_ >= 0 && pressedIndex_ < GetItemCount()) {
        KillTimer(kRepeatTimer);
        repeatStarted_ = false;
        const int index = pressedIndex_;
        QFToolbarItem& item = items_[static_cast<size_t>(index)];
        // Momentary items spring back on release. A radio item keeps the check it got when
        // pressed.
        if (!item.IsRadio()) SetButtonFlags(index, item.flags & ~(QFTBI_CHECKED | QFTBI_DOWN));
        const POINT p = UnwrapPoint({x + scrollX_, y + scrollY_});
        RECT r = item.Rect();
        // A combo's item is drawn at the client origin, so its rectangle is moved there, in
        // content coordinates, before the point is compared with it.
        if (HasStyle(QFTBS_COMBO)) Offset(r, -r.left + scrollX_, -r.top + scrollY_);
        POINT origin{0, 0};
        ::ClientToScreen(m_hWnd, &origin);
        if (origin.x <= 0) r.left -= 3;
        if (Contains(r, p)) {
            Redraw();
            pressedIndex_ = -1;
            if (!(item.flags & QFTBI_REPEAT)) {
                // Keeps previousChecked_ for the "already checked" test of the release.
                ExecuteOnRelease(item);
            }
        } else {
            pressedIndex_ = index;
            CancelPress();
        }
    }
    // The indexes are cleared before capture is released, because the release leads to
    // OnCaptureChanged, which would cancel a press it still finds recorded.
    pressedIndex_ = previousChecked_ = -1;
    ::ReleaseCapture();
}

// Gives the check back to the radio item that had it. If item 1 was checked and item 3 was
// pressed, previousChecked_ is 1 and pressedIndex_ is 3, so 1 is checked again and 3 is cleared.
void CQFToolbar::CancelPress() {
    const int previous = previousChecked_, pressed = pressedIndex_;
    if (previous >= 0 && previous < GetItemCount())
        items_[static_cast<size_t>(previous)].flags |= QFTBI_CHECKED;
    if (pressed != previous && pressed >= 0 && pressed < GetItemCount())
        items_[static_cast<size_t>(pressed)].flags &= ~QFTBI_CHECKED;
    pressedIndex_ = previousChecked_ = -1;
    Redraw();
}

void CQFToolbar::OnCaptureChanged(CWnd* wnd) {
    HWND to = wnd ? wnd->m_hWnd : nullptr;
    // Capture passing to the bar itself or to one of its child windows does not end the press.
    if (to != m_hWnd && !(to && ::IsChild(m_hWnd, to)) && pressedIndex_ >= 0) CancelPress();
}

void CQFToolbar::OnTimer(UINT_PTR id) {
    if (id != kRepeatTimer) {
        CWnd::Default();
        return;
    }
    if (pressedIndex_ < 0 || pressedIndex_ >= GetItemCount()) return;
    // The first tick comes after the long initial delay; setting the same timer again replaces
    // that delay with the fast rate.
    if (!repeatStarted_) {
        SetTimer(kRepeatTimer, 90);
        repeatStarted_ = true;
    }
    ExecuteItem(items_[static_cast<size_t>(pressedIndex_)]);
}

void CQFToolbar::OnMouseMove(UINT flags, CPoint point) {
    if (!barDragPending_) {
        const int cx = ::GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = ::GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (std::abs(point.x - pressX_) <= cx && std::abs(point.y - pressY_) <= cy) return;
    }
    const bool left = (flags & MK_LBUTTON) != 0;
    // The pending flag and the capture are given up before StartDrag, which tracks the mouse on
    // its own. It expects the press point in screen coordinates, hence the conversion.
    if (m_pDockContext && left) {
        if (!barDragPending_) return;
        barDragPending_ = false;
        ::ReleaseCapture();
        if (CWnd* top = GetTopLevelParent()) top->SetActiveWindow();
        POINT start{pressX_, pressY_};
        ClientToScreen(&start);
        m_pDockContext->StartDrag(CPoint(start.x, start.y));
        return;
    }
    const bool arrows = !IsEmpty(backArrow_) || !IsEmpty(forwardArrow_);
    if (barDragPending_ && left && orientation_ != 0 && arrows) {
        // Without a dock context the drag scrolls the content along with the mouse. Moving from x
        // 100 to 90 scrolls by 10; the press point then moves to 90, so the next move adds only
        // its own distance.
        const int delta = orientation_ == 1 ? pressY_ - point.y : pressX_ - point.x;
        pressX_ = point.x;
        pressY_ = point.y;
        ScrollBy(delta);
        UpdateWindow();
    }
}

void CQFToolbar::OnMouseLeave() {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_QFTB_STATUS, 0, 0);
    ResetStatusPrompt(m_hWnd);
}

void CQFToolbar::OnRButtonDown(UINT, CPoint point) {
    const int index = HitTestItem(point.x + scrollX_, point.y + scrollY_);
    if (index < 0) return;
    QFToolbarItem& item = items_[static_cast<size_t>(index)];
    if ((item.flags & QFTBI_HIDDEN) || item.rightClickCommand == 0) return;
    CQFToolRCCmdUI ui;
    ui.m_nID = item.rightClickCommand;
    ui.m_pOther = this;
    // The right-click command is asked about in stages: first the bar's own reflected query, then
    // a handler on the bar, and last the main window, or the owner without one. The command is
    // posted only if the query object ends up enabled.
    if (!CWnd::OnCmdMsg(0, kReflectedUpdateQuery, &ui, nullptr) &&
        !CWnd::OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) {
        CWnd* main = AfxGetMainWnd();
        ui.DoUpdate(main ? static_cast<CCmdTarget*>(main) : static_cast<CCmdTarget*>(GetOwner()), FALSE);
    }
    if (ui.enabled) PostCommand(item.rightClickCommand);
}

// Asks for the state of each item in turn: the reflected query with id 0, then the bar's own
// handler, then the target. The first that answers ends the search for that item. The bar's
// controls follow.
void CQFToolbar::UpdateItems(CCmdTarget* target, BOOL disableIfNoHandler) {
    CQFToolCmdUI ui;
    ui.toolbar = this;
    ui.m_pOther = this;
    ui.m_nIndexMax = static_cast<UINT>(GetItemCount());
    for (int i = 0; i < GetItemCount(); ++i) {
        // Hidden items are not asked. An item hidden by its own update handler therefore stays
        // hidden until something calls ShowCommand for it.
        if (items_[static_cast<size_t>(i)].flags & QFTBI_HIDDEN) continue;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nID = 0;
        if (CWnd::OnCmdMsg(0, kReflectedUpdateQuery, &ui, nullptr)) continue;
        ui.m_nID = items_[static_cast<size_t>(i)].command;
        if (CWnd::OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
        if (target) ui.DoUpdate(target, disableIfNoHandler);
    }
    UpdateControls(target, disableIfNoHandler);
}

void CQFToolbar::UpdateControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    UpdateDialogControls(target, disableIfNoHandler);
}

void CQFToolbar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    UpdateItems(target, disableIfNoHandler);
}

LRESULT CQFToolbar::OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM) {
    // A hidden bar costs nothing on idle; its states are brought up to date on the first idle
    // update after it is visible.
    if (!IsWindowVisible()) return 0;
    CWnd* target = GetCommandTarget();
    UpdateItems(target, static_cast<BOOL>(wParam));
    return 0;
}

CSize CQFToolbar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    // A bar that can dock is given 2 extra pixels each way. A size of 300 by 40 becomes 302 by 42,
    // and stretched horizontally it is 32767 by 42, where the large number means as much room as
    // there is.
    const int extra = m_dwDockStyle ? 2 : 0;
    if (stretch) return horizontal ? CSize(32767, height_ + extra) : CSize(width_ + extra, 32767);
    return CSize(width_ + extra, height_ + extra);
}

// Left-button messages are handled here and go no further, neither to the message map nor to the
// base class. While overlays_ is set they are swallowed, so nothing can be pressed.
LRESULT CQFToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (overlays_) return 0;
        OnLButtonDown(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (overlays_) return 0;
        OnLButtonUp(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_RBUTTONUP:
        // Goes straight to the window's default handling, past CControlBar; that default is what
        // raises WM_CONTEXTMENU on a right-button release.
        return DefWindowProc(message, wParam, lParam);
    default:
        return CControlBar::WindowProc(message, wParam, lParam);
    }
}

namespace {

// The leave tracking of the bar's window: asked for while a tool is under the mouse, so that the
// status text goes when the mouse leaves; cancelled over no tool.
void TrackLeave(HWND window, bool cancel) {
    if (!window) return;
    // Windows drops a leave request once it has been delivered, so the hit test asks again each
    // time it finds a tool.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE | (cancel ? TME_CANCEL : 0);
    track.hwndTrack = window;
    ::TrackMouseEvent(&track);
}

} // namespace

// Besides finding the tool under the mouse, this drives the hot item, the status text and the
// leave tracking. The method is const, so a change of the hot command is posted to the bar and
// applied later in OnHot.
INT_PTR CQFToolbar::OnToolHitTest(CPoint point, TOOLINFO* ti) const {
    auto* self = const_cast<CQFToolbar*>(this);
    if (CQFWinApp* app = GetQFApp()) app->ApplyToolTipTiming();
    const POINT content{point.x + scrollX_, point.y + scrollY_};
    INT_PTR tool = -1;
    uint32_t toolId = 0;
    RECT rect{};
    CString text;
    uint32_t hot = 0;
    if (Contains(backArrow_, content)) {
        tool = toolId = kStringScrollTip;
        rect = backArrow_;
    } else if (Contains(forwardArrow_, content)) {
        tool = toolId = HasStyle(QFTBS_COMBO) ? kStringDropDownTip : kStringScrollTip;
        rect = forwardArrow_;
    } else if (const int index = HitTestItem(content.x, content.y); index >= 0) {
        const QFToolbarItem& item = items_[static_cast<size_t>(index)];
        tool = index;
        toolId = item.command;
        hot = item.command;
        text = item.text;
        rect = item.Rect();
        if (HasStyle(QFTBS_COMBO)) Offset(rect, -rect.left + scrollX_, -rect.top + scrollY_);
    } else {
        for (size_t i = 0; i < controls_.size(); ++i) {
            const QFToolbarCtrl& c = controls_[i];
            HWND w = m_hWnd ? ::GetDlgItem(::GetParent(m_hWnd), c.id) : nullptr;
            // A control whose window is missing or hidden gives no tip, unless it is marked as an
            // overlay.
            if ((!w || !::IsWindowVisible(w)) && !c.overlay) continue;
            if (Contains(c.rect, content)) {
                tool = static_cast<INT_PTR>(i);
                toolId = static_cast<uint32_t>(c.id);
                rect = c.rect;
                break;
            }
        }
    }
    // Over no tool, everything a tool may have set is undone: the hot command, the parent's status
    // text, the prompt and the leave tracking.
    if (tool < 0) {
        if (hotCommand_ != 0) self->PostMessage(WM_QFTB_HOT, 0, 0);
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_QFTB_STATUS, 0, 0);
        ResetStatusPrompt(m_hWnd);
        TrackLeave(m_hWnd, true);
        return -1;
    }
    if (HasHotImages() && hot != hotCommand_) self->PostMessage(WM_QFTB_HOT, hot, 0);
    // An item's own text comes first; without one, the string resource with the tool's id is used.
    // Arrows and controls take this second way each time.
    if (text.GetLength() == 0) text = ResourceString(toolId);
    // The text may hold two parts, status first and tip second: "Opens a file\nOpen" shows "Open"
    // as the tip. Without a line feed the same text serves both.
    const CString tip = text.Find('\n') >= 0 ? SubString(text, 1) : text;
    const CString status = text.Find('\n') >= 0 ? SubString(text, 0) : text;
    // Tooltip rectangles are in client coordinates, so the scroll offset added at the start is
    // taken off again.
    Offset(rect, -scrollX_, -scrollY_);
    if (ti) {
        ti->hwnd = m_hWnd;
        ti->uId = static_cast<UINT_PTR>(toolId);
        ti->rect = rect;
        // MFC releases this text with free, so it has to be a separate heap copy and not a pointer
        // into the local string.
        ti->lpszText = ::strdup(tip.GetString());
    }
    if (status.GetLength() > 0) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_QFTB_STATUS, 0, reinterpret_cast<LPARAM>(status.GetString()));
        ShowStatusText(m_hWnd, status.GetString());
    } else {
        ShowStatusPrompt(m_hWnd, toolId);
    }
    TrackLeave(m_hWnd, false);
    return tool;
}

LRESULT CQFToolbar::OnHot(WPARAM wParam, LPARAM) {
    // Several equal messages may be queued before the first is handled; the comparison keeps the
    // later ones from redrawing.
    if (hotCommand_ != static_cast<uint32_t>(wParam)) {
        hotCommand_ = static_cast<uint32_t>(wParam);
        Redraw();
    }
    return 0;
}
