// CQFDlgExpandButton: layout, painting into the cached bitmap, and the mouse.
#include "framework/controls/dlg_expand_button.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/qf_button.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/checked_format.h"
#include "framework/resources/resource_ids.h"
#include "platform/base/utf.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace fm = framework::messages;

namespace {

// Draws a dialog caption bar and handles its mouse, tooltip, help and menu input. Setters change
// the bar's state and drop the cached bitmap, and the next paint composes it again through Build.
// Layout computes the button rectangles afresh on each call, so painting, hit testing and tooltips
// work from the same geometry. A click or a menu choice ends in RunButton, which updates the bar
// and reports to the parent window through Notify. With two or more tabs the bar shows a tab
// strip, with fewer it shows a title, and many branches turn on that count. Fonts should be set
// before pages, because tab widths are measured once, when a tab is added.
const UINT kParentIsDlgCont = fm::Register(fm::kParentIsDlgCont);

// The application feature that turns the caption buttons off.
constexpr int32_t kFeatureNoCaptionButtons = 117;
// The application feature that prefixes the group caption.
constexpr int32_t kFeatureGroupPrefix = 39;

// ForwardMouse passes the address of a local one of these, holding screen coordinates and the
// mouse flags. It is valid only until that call returns.
struct MousePoint {
    int32_t x, y, flags;
};

// A tooltip text the relay frees (docs of CWnd::OnToolHitTest).
constexpr UINT kToolTextIsCopy = 0x40000000;
// The frozen bar's tooltip.
constexpr UINT kFrozenTip = 2217;
// MFC's help hit test: lParam the point in client coordinates, answer the help id.
constexpr UINT kHelpHitTest = 0x0366;
constexpr UINT kHelpContext = 1;

// String resources are stored in blocks of 16, and block numbers start at 1: id 2217 lies in block
// 2217 / 16 + 1 = 139. Looking up that block finds the module that holds the string. Id 0 and a
// missing string both give empty text, and longer texts are cut at 1023 bytes.
CString LoadText(UINT id) {
    if (id == 0) return CString();
    char text[1024] = {};
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    return CString(text);
}

// A string such as "Title\nTip" holds the title before the line feed and the tooltip after it.
// This returns "Title"; OnToolHitTest takes the other part.
CString FirstLine(const CString& text) {
    const int feed = text.Find('\n');
    return feed >= 0 ? text.Left(feed) : text;
}

// The colours shared by all bars: expanded text, collapsed text, frozen text and separators.
struct SharedColours {
    // These defaults stay in force for each colour whose string resource is missing or malformed.
    COLORREF expanded = 0, collapsed = 0xA4A4A4, frozen = 0xA4A4A4, separator = 0x606060;
};

COLORREF ReadColour(UINT id, COLORREF fallback) {
    const CString text = LoadText(id);
    int r = 0, g = 0, b = 0;
    char tail = 0;
    // The extra %c catches trailing characters: "10;20;30" converts 3 fields and is accepted,
    // "10;20;30x" converts 4 and "10;20" only 2, so both of those give the fallback.
    if (text.IsEmpty() || std::sscanf(text.GetString(), "%d;%d;%d%c", &r, &g, &b, &tail) != 3)
        return fallback;
    // Out-of-range numbers wrap instead of being refused: 256 becomes 0 and -1 becomes 255.
    return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
}

const SharedColours& Colours() {
    // The strings are read once, on the first call, and the result is shared by all bars until the
    // program ends. A later change of the resources has no effect here.
    static const SharedColours colours = [] {
        SharedColours c;
        c.expanded = ReadColour(2194, c.expanded);
        c.collapsed = ReadColour(2197, c.collapsed);
        c.frozen = ReadColour(2258, c.frozen);
        c.separator = ReadColour(2209, c.separator);
        return c;
    }();
    return colours;
}

// A COLORREF keeps red in its low byte while GDI+ keeps blue there, so system and shared colours
// must be converted before they reach a pen or brush.
Gdiplus::Color Argb(COLORREF colour) {
    return Gdiplus::Color(ColorRefToArgb(colour));
}

// GDI+ draws and measures UTF-16, while the bar stores its texts as bytes that are read here as
// UTF-8.
std::u16string Wide(const CString& text) {
    return platform::base::Utf8ToUtf16(text.GetString());
}

// A missing picture counts as width 0, so a button without one takes no room in the row and cannot
// be hit.
int ImageWidth(Gdiplus::Image* image) {
    return image ? static_cast<int>(image->GetWidth()) : 0;
}

// Hit-test order of the buttons.
constexpr uint32_t kPressOrder[] = {
    CQFDlgExpandButton::kHelp,      CQFDlgExpandButton::kButton40,   CQFDlgExpandButton::kToggleB,
    CQFDlgExpandButton::kProps,     CQFDlgExpandButton::kButton4,    CQFDlgExpandButton::kExpand,
    CQFDlgExpandButton::kToggleA,   CQFDlgExpandButton::kScrollLeft, CQFDlgExpandButton::kScrollRight,
    CQFDlgExpandButton::kButton200, CQFDlgExpandButton::kDefaults,   CQFDlgExpandButton::kDefaultsSecond,
    CQFDlgExpandButton::kAlternate};

// Left to right in the bar: the expand button stands at the right end.
constexpr uint32_t kRowOrder[] = {
    CQFDlgExpandButton::kAlternate,      CQFDlgExpandButton::kButton200, CQFDlgExpandButton::kDefaults,
    CQFDlgExpandButton::kDefaultsSecond, CQFDlgExpandButton::kButton40,  CQFDlgExpandButton::kProps,
    CQFDlgExpandButton::kToggleB,        CQFDlgExpandButton::kToggleA,   CQFDlgExpandButton::kButton4,
    CQFDlgExpandButton::kHelp,           CQFDlgExpandButton::kExpand};

} // namespace

IMPLEMENT_DYNAMIC(CQFDlgExpandButton, CButton)

BEGIN_MESSAGE_MAP(CQFDlgExpandButton, CButton)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_SIZE()
ON_WM_CAPTURECHANGED()
ON_WM_CREATE()
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_HELP, OnHelpMessage)
ON_MESSAGE(kHelpHitTest, OnHelpHitTest)
END_MESSAGE_MAP()

CQFDlgExpandButton::CQFDlgExpandButton(void* owner, void* secondOwner, int option1, int option2)
    : owner_(owner), secondOwner_(secondOwner), option1_(option1), option2_(option2) {
    // SetVisibleButtons makes the same test, so a later call cannot bring the buttons back while
    // the feature is on.
    if (IsFeatureEnabled(&kFeatureNoCaptionButtons)) visible_ = 0;
}

// The bar owns the tab icons, the title icon and the cached bitmap. The pictures in images_ and
// the two fonts are not deleted here: they are borrowed and must stay valid for as long as the bar
// can paint.
CQFDlgExpandButton::~CQFDlgExpandButton() {
    ClearTabs();
    delete titleIcon_;
    delete cached_;
}

// Destroys the window while the object is still complete, then frees it and clears the caller's
// pointer through the reference. A second call with the same pointer therefore does nothing.
void CQFDlgExpandButton::DestroyCaption(CQFDlgExpandButton*& caption) {
    if (!caption) return;
    if (caption->m_hWnd) caption->DestroyWindow();
    delete caption;
    caption = nullptr;
}

// Tabs hold raw icon pointers, so the icons must be freed before the entries go. The selection
// fields are left alone, and callers adjust them.
void CQFDlgExpandButton::ClearTabs() {
    for (Tab& tab : tabs_)
        delete tab.icon;
    tabs_.clear();
}

// Every change of appearance must come through here, because DrawItem reuses the cached bitmap as
// long as its size fits. It also works before the window exists.
void CQFDlgExpandButton::Invalidate() {
    delete cached_;
    cached_ = nullptr;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Paints at once instead of waiting for the message queue, so that a pressed or released button is
// visible before any further work starts.
void CQFDlgExpandButton::Redraw() {
    Invalidate();
    if (m_hWnd) ::UpdateWindow(m_hWnd);
}

void CQFDlgExpandButton::Help(UINT helpId) const {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(helpId, kHelpContext);
}

// Packs two string ids into one number: 0x00C80064 takes the title from string 100 (low word) and
// the second title from string 200 (high word). The low word also selects the icon bitmap and
// serves as the help topic.
void CQFDlgExpandButton::SetTitleId(UINT titleId) {
    titleId_ = titleId;
    title_ = FirstLine(LoadText(LOWORD(titleId)));
    secondTitle_ = FirstLine(LoadText(HIWORD(titleId)));
    delete titleIcon_;
    titleIcon_ = LOWORD(titleId) ? LoadAppBitmap(LOWORD(titleId)) : nullptr;
    Invalidate();
}

void CQFDlgExpandButton::SetOverrideCaption(const char* caption) {
    // Null and "" both remove the override, after which Caption goes back to the loaded title.
    override_ = caption ? caption : "";
    Invalidate();
}

// An override wins over everything. Otherwise the result is the title, or "Second: Title" when the
// prefix feature is on, a second title exists and the bar is not showing a tab strip.
CString CQFDlgExpandButton::Caption() const {
    if (!override_.IsEmpty()) return override_;
    if (IsFeatureEnabled(&kFeatureGroupPrefix) && tabs_.size() < 2 && !secondTitle_.IsEmpty())
        return secondTitle_ + ": " + title_;
    return title_;
}

// Replaces the whole mask instead of adding to it. A call after Freeze can therefore put kExpand
// back.
void CQFDlgExpandButton::SetVisibleButtons(uint32_t buttons) {
    visible_ = IsFeatureEnabled(&kFeatureNoCaptionButtons) ? 0 : buttons;
    Invalidate();
}

// The array must have kImageCount entries, in the order of the image slots. Null clears all slots.
// Only the pointers are kept.
void CQFDlgExpandButton::SetImages(Gdiplus::Image* const* images) {
    for (int i = 0; i < kImageCount; ++i)
        images_[static_cast<size_t>(i)] = images ? images[i] : nullptr;
    Invalidate();
}

// Existing tabs keep the widths they were measured with, so set the fonts before SetPages or
// AddTextTab. With a null font the text part of a tab's width is 0.
void CQFDlgExpandButton::SetFonts(Gdiplus::Font* normal, Gdiplus::Font* bold) {
    normalFont_ = normal;
    boldFont_ = bold;
    Invalidate();
}

void CQFDlgExpandButton::SetMargins(int x, int y) {
    marginX_ = x;
    marginY_ = y;
    Invalidate();
}

// The values are ARGB and go straight into Gdiplus::Color, unlike the shared COLORREF values. From
// here on the shared colours are no longer used for this bar.
void CQFDlgExpandButton::SetColours(uint32_t text, uint32_t frozenText, uint32_t separator) {
    textColour_ = text;
    frozenColour_ = frozenText;
    separatorColour_ = separator;
    ownColours_ = true;
    Invalidate();
}

int CQFDlgExpandButton::MeasureText(const CString& text, Gdiplus::Font* font) const {
    if (!font || text.IsEmpty()) return 0;
    // A one-pixel bitmap is enough to get a Graphics for measuring, so tabs can be measured before
    // the bar has a window.
    Gdiplus::Bitmap scratch(1, 1, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&scratch);
    const std::u16string wide = Wide(text);
    Gdiplus::RectF box;
    graphics.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), font, Gdiplus::PointF(0, 0), &box);
    // Rounds to the nearest pixel: 40.4 gives 40 and 40.5 gives 41.
    return static_cast<int>(box.Width + 0.5f);
}

// Replaces all tabs. The low word of each page id names both the tab's text and its icon, while
// the full id is kept for the notifications. Nothing is sent to the parent.
void CQFDlgExpandButton::SetPages(const std::vector<int>& pageIds) {
    ClearTabs();
    for (int id : pageIds) {
        Tab tab;
        tab.text = FirstLine(LoadText(LOWORD(id)));
        tab.pageId = id;
        tab.icon = LOWORD(id) ? LoadAppBitmap(LOWORD(id)) : nullptr;
        tab.iconWidth = ImageWidth(tab.icon);
        tab.width = MeasureText(tab.text, normalFont_) + tab.iconWidth + 9;
        // Layout, hit testing and painting all use the bold width, so a tab does not change size
        // when it is selected. A 50 pixel text with a 16 pixel icon takes 50 + 16 + 9 = 75.
        tab.boldWidth = MeasureText(tab.text, boldFont_) + tab.iconWidth + 9;
        tabs_.push_back(tab);
    }
    // The selected index survives if it still exists. Index 4 with three new tabs falls back to 0,
    // and with no tabs it becomes -1.
    if (selected_ >= static_cast<int>(tabs_.size())) selected_ = tabs_.empty() ? -1 : 0;
    firstVisible_ = 0;
    Invalidate();
}

// The user's way of choosing a tab: it also expands the bar and tells the parent. The fields are
// updated before the messages are sent, so a parent that queries the bar from its handler sees the
// new selection. The expanded message goes before the page message.
void CQFDlgExpandButton::SelectTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    previous_ = selected_;
    selected_ = index;
    selectedPageId_ = tabs_[static_cast<size_t>(index)].pageId;
    state_ |= kExpanded;
    Invalidate();
    Notify(kNotifyExpanded, 1, cookie_, false);
    Notify(kNotifySelectPage, static_cast<WPARAM>(selectedPageId_), cookie_, false);
}

// The silent counterpart of SelectTab: no notification and no expanding. Choosing the current tab
// again is ignored, which keeps previous_ intact.
void CQFDlgExpandButton::SetSelection(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
    previous_ = selected_;
    selected_ = index;
    selectedPageId_ = tabs_[static_cast<size_t>(index)].pageId;
    Invalidate();
}

// Appends a tab without an icon and selects it. The former selection is kept in previous_ so that
// RemoveLastTab can return to it. The parent is not notified.
void CQFDlgExpandButton::AddTextTab(const char* text, int pageId) {
    Tab tab;
    tab.text = text ? text : "";
    tab.pageId = pageId;
    tab.width = MeasureText(tab.text, normalFont_) + 9;
    tab.boldWidth = MeasureText(tab.text, boldFont_) + 9;
    tabs_.push_back(tab);
    previous_ = selected_;
    selected_ = static_cast<int>(tabs_.size()) - 1;
    selectedPageId_ = pageId;
    Invalidate();
}

void CQFDlgExpandButton::RemoveLastTab() {
    if (tabs_.empty()) return;
    delete tabs_.back().icon;
    tabs_.pop_back();
    const int count = static_cast<int>(tabs_.size());
    // Returns to the tab selected before, if it is still there. With three tabs and previous_ 1,
    // two remain and tab 1 is selected; with previous_ 2 or -1 the last remaining tab is taken. An
    // empty strip gives -1.
    selected_ = previous_ >= 0 && previous_ < count ? previous_ : count - 1;
    // The remembered tab is used up, so another removal in a row falls back to the last tab.
    previous_ = -1;
    selectedPageId_ = selected_ >= 0 ? tabs_[static_cast<size_t>(selected_)].pageId : -1;
    // A strip reduced to one tab of page 0 stood for no page at all.
    if (count == 1 && tabs_[0].pageId == 0) {
        ClearTabs();
        selected_ = -1;
        selectedPageId_ = -1;
    }
    // Keeps the scroll position on an existing tab: position 3 with two tabs left becomes 1, and
    // with none it becomes 0.
    firstVisible_ = std::min(firstVisible_, std::max(0, static_cast<int>(tabs_.size()) - 1));
    Invalidate();
}

// A frozen bar has its own pictures, text colour and tooltip, and pressing its title or tabs does
// nothing. Its remaining buttons still work.
void CQFDlgExpandButton::Freeze() {
    frozen_ = true;
    visible_ &= ~static_cast<uint32_t>(kExpand);
    Invalidate();
}

void CQFDlgExpandButton::SetStateBit(uint32_t bit, bool on) {
    const uint32_t next = on ? (state_ | bit) : (state_ & ~bit);
    // Setting a bit that is already set must not cost a rebuild of the bitmap.
    if (next == state_) return;
    state_ = next;
    Invalidate();
}

// Changes only the picture and the stored state. RunButton sends the notification, so code calling
// this directly does not trigger the parent.
void CQFDlgExpandButton::SetToggleAState(bool on) {
    toggleA_ = on;
    Invalidate();
}

void CQFDlgExpandButton::SetToggleBState(bool on) {
    toggleB_ = on;
    Invalidate();
}

// --- Layout

Gdiplus::Image* CQFDlgExpandButton::ButtonImage(uint32_t button, bool pressed) const {
    // The result may be null for a slot that was never filled; callers test for that.
    auto at = [&](int slot) { return images_[static_cast<size_t>(slot)]; };
    switch (button) {
    case kHelp:
        return at(pressed ? kHelpPressed : kHelpImage);
    case kExpand:
        // The picture shows what a click will do, so an expanded bar offers the collapse picture.
        if (IsExpanded()) return at(pressed ? kCollapsePressed : kCollapseImage);
        return at(pressed ? kExpandPressed : kExpandImage);
    case kButton4:
        return at(pressed ? kButton4Pressed : kButton4Image);
    case kToggleA:
        // Toggles show their on or off state and have no separate pressed picture.
        return at(toggleA_ ? kToggleAOn : kToggleAOff);
    case kToggleB:
        return at(toggleB_ ? kToggleBOn : kToggleBOff);
    case kProps:
        return at(pressed ? kPropsPressed : kPropsImage);
    case kButton40:
        return at(pressed ? kButton40Pressed : kButton40Image);
    case kDefaults:
        return at(pressed ? kStorePressed : kStoreImage);
    case kDefaultsSecond:
        return at(pressed ? kLoadPressed : kLoadImage);
    case kButton200:
        return at(pressed ? kButton200Pressed : kButton200Image);
    case kAlternate:
        return at(pressed ? kAlternatePressed : kAlternateImage);
    case kScrollLeft:
        return at(pressed ? kScrollLeftPressed : kScrollLeftImage);
    case kScrollRight:
        return at(pressed ? kScrollRightPressed : kScrollRightImage);
    default:
        return nullptr;
    }
}

// Places the row against the right edge. In a 300 pixel bar with two 16 pixel buttons the total is
// 32, so they start at 268 and 284. The optional result is the x where the room for tabs or title
// ends. Each call also updates scrolling_.
std::vector<CQFDlgExpandButton::Placed> CQFDlgExpandButton::Layout(int* tabAreaEnd) {
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    std::vector<Placed> placed;
    int total = 0;
    for (uint32_t button : kRowOrder) {
        // The second defaults button has no visibility bit of its own and follows kDefaults, so
        // the two appear and vanish together. Both loops need this mapping, or the total would not
        // match the placed buttons.
        const uint32_t bit = button == kDefaultsSecond ? static_cast<uint32_t>(kDefaults) : button;
        // The normal picture is measured even while a button is pressed, so the row does not shift
        // during a click.
        if (visible_ & bit) total += ImageWidth(ButtonImage(button, false));
    }
    int x = client.Width() - total;
    for (uint32_t button : kRowOrder) {
        const uint32_t bit = button == kDefaultsSecond ? static_cast<uint32_t>(kDefaults) : button;
        if (!(visible_ & bit)) continue;
        Gdiplus::Image* image = ButtonImage(button, false);
        const int w = ImageWidth(image);
        const int h = image ? static_cast<int>(image->GetHeight()) : 0;
        const int y = (client.Height() - h) / 2;
        placed.push_back({button, CRect(x, y, x + w, y + h)});
        x += w;
    }
    int end = client.Width() - total;
    scrolling_ = false;
    if (tabs_.size() >= 2) {
        int all = 0;
        for (const Tab& tab : tabs_)
            all += tab.boldWidth;
        // The scroll arrows exist only while the tabs do not fit, and they take their room from
        // the tab area.
        if (all > end) {
            scrolling_ = true;
            const int left = ImageWidth(images_[kScrollLeftImage]),
                      right = ImageWidth(images_[kScrollRightImage]);
            // With end 268 and two 10 pixel arrows the area shrinks to 246. The arrows then cover
            // 247 to 257 and 257 to 267, which leaves one free pixel on either side.
            end -= left + right + 2;
            const int h =
                images_[kScrollLeftImage] ? static_cast<int>(images_[kScrollLeftImage]->GetHeight()) : 0;
            const int y = (client.Height() - h) / 2;
            placed.push_back({kScrollLeft, CRect(end + 1, y, end + 1 + left, y + h)});
            placed.push_back({kScrollRight, CRect(end + 1 + left, y, end + 1 + left + right, y + h)});
        }
    }
    // A bar narrower than its buttons would give a negative end, so callers get 0 and find no room
    // for tabs.
    if (tabAreaEnd) *tabAreaEnd = std::max(0, end);
    return placed;
}

// A button that is not laid out at present gives an empty rectangle.
CRect CQFDlgExpandButton::ButtonRect(uint32_t button) {
    for (const Placed& p : Layout(nullptr))
        if (p.button == button) return p.rect;
    return CRect(0, 0, 0, 0);
}

// Returns 0 when no button is under the point. Scroll arrows are found only while Layout places
// them. Should rectangles overlap, the order of kPressOrder decides.
uint32_t CQFDlgExpandButton::HitButton(CPoint point) {
    const std::vector<Placed> placed = Layout(nullptr);
    for (uint32_t button : kPressOrder)
        for (const Placed& p : placed)
            if (p.button == button && p.rect.PtInRect(point)) return button;
    return 0;
}

// Walks the tabs with the same margin, first tab and bold widths as Build, and must stay in step
// with it. With margin 4 and widths 60 and 70, x = 70 falls into 64 to 134 and gives tab 1.
int CQFDlgExpandButton::HitTab(CPoint point) {
    if (tabs_.size() < 2) return -1;
    int end = 0;
    Layout(&end);
    // A tab cut off by the end of the area must not react under the arrows or buttons.
    if (point.x >= end) return -1;
    int x = marginX_;
    for (int i = firstVisible_; i < static_cast<int>(tabs_.size()); ++i) {
        const int w = tabs_[static_cast<size_t>(i)].boldWidth;
        if (point.x >= x && point.x < x + w) return i;
        x += w;
    }
    return -1;
}

// --- Painting

void CQFDlgExpandButton::Build(int width, int height) {
    // Counts real rebuilds; painting from the cached bitmap leaves it unchanged.
    ++builds_;
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    // Must come first, since transparent parts of the bar's pictures let this layer show through.
    PaintChildBackground(graphics, m_hWnd, Argb(::GetSysColor(COLOR_BTNFACE)));

    const bool expanded = IsExpanded();
    // The frozen pictures take precedence over both the expanded and the collapsed ones.
    Gdiplus::Image* left = images_[frozen_ ? kFrozenLeft : expanded ? kLeftExpanded : kLeftCollapsed];
    Gdiplus::Image* tile = images_[frozen_ ? kFrozenTile : expanded ? kTileExpanded : kTileCollapsed];
    Gdiplus::Image* right = images_[frozen_ ? kFrozenRight : expanded ? kRightExpanded : kRightCollapsed];
    const int leftWidth = ImageWidth(left), rightWidth = ImageWidth(right);
    if (left) graphics.DrawImage(left, 0, 0, leftWidth, height);
    // The width test is needed because a tile of width 0 would never advance x. With width 100,
    // ends of 10 and a 30 pixel tile, tiles start at 10, 40 and 70, and the last is drawn 20 wide.
    if (tile && ImageWidth(tile) > 0)
        for (int x = leftWidth; x < width - rightWidth; x += ImageWidth(tile))
            graphics.DrawImage(tile, x, 0, std::min(ImageWidth(tile), width - rightWidth - x), height);
    if (right) graphics.DrawImage(right, width - rightWidth, 0, rightWidth, height);
    if ((visible_ & kExtraImage) && images_[kExtra]) graphics.DrawImage(images_[kExtra], 0, 0);

    int tabEnd = 0;
    const std::vector<Placed> placed = Layout(&tabEnd);
    tabAreaEnd_ = tabEnd;

    // Falls back to plain antialiasing where ClearType is refused.
    if (graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit) != Gdiplus::Ok)
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    // Text stays on one line and ends in an ellipsis when it does not fit.
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    const SharedColours& shared = Colours();
    // A bar's own colours distinguish only frozen from not frozen, while the shared set also has a
    // colour for collapsed bars.
    const Gdiplus::Color text = ownColours_ ? Gdiplus::Color(frozen_ ? frozenColour_ : textColour_)
                                            : Argb(frozen_    ? shared.frozen
                                                   : expanded ? shared.expanded
                                                              : shared.collapsed);
    const Gdiplus::Color separator = ownColours_ ? Gdiplus::Color(separatorColour_) : Argb(shared.separator);
    Gdiplus::SolidBrush textBrush(text);
    Gdiplus::Pen separatorPen(separator, 1);

    if (tabs_.size() >= 2) {
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        int x = marginX_;
        for (int i = firstVisible_; i < static_cast<int>(tabs_.size()) && x < tabEnd; ++i) {
            const Tab& tab = tabs_[static_cast<size_t>(i)];
            const bool chosen = i == selected_;
            // The last visible tab is cut at the end of the area: at x 200 with end 246, a 70
            // pixel tab is drawn 46 wide.
            const int w = std::min(tab.boldWidth, tabEnd - x);
            if (Gdiplus::Image* back = images_[chosen ? kTabSelected : kTabNormal])
                graphics.DrawImage(back, x, 0, w, height);
            int textLeft = x;
            if (tab.icon) {
                const int ih = std::min(height, static_cast<int>(tab.icon->GetHeight()));
                graphics.DrawImage(tab.icon, x + 2, (height - ih) / 2, tab.iconWidth, ih);
                textLeft += tab.iconWidth + 2;
            }
            const std::u16string wide = Wide(tab.text);
            graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), chosen ? boldFont_ : normalFont_,
                                Gdiplus::RectF(static_cast<float>(textLeft), 0,
                                               static_cast<float>(x + w - textLeft),
                                               static_cast<float>(height)),
                                &format, &textBrush);
            x += w;
            // The line lies on the tab's own last pixel column and leaves three pixels free above
            // and below.
            graphics.DrawLine(&separatorPen, x - 1, 3, x - 1, height - 4);
        }
    } else {
        format.SetAlignment(option1_ == 1 ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
        // The content starts halfway into the left end picture, so that picture's width also moves
        // the title.
        int x = marginX_ + leftWidth / 2;
        if (titleIcon_) {
            const int ih = std::min(height - 2 * marginY_ / 2, static_cast<int>(titleIcon_->GetHeight()));
            // Scales the width with the height: a 48 by 32 icon drawn 16 high becomes 48 * 16 / 32
            // = 24 wide. The test avoids dividing by a height of 0.
            const int iw = titleIcon_->GetHeight()
                               ? ImageWidth(titleIcon_) * ih / static_cast<int>(titleIcon_->GetHeight())
                               : 0;
            graphics.DrawImage(titleIcon_, x, (height - ih) / 2, iw, ih);
            x += iw + 3;
        }
        const std::u16string wide = Wide(Caption());
        if (!wide.empty() && tabEnd > x)
            graphics.DrawString(
                wide.c_str(), static_cast<INT>(wide.size()), boldFont_ ? boldFont_ : normalFont_,
                Gdiplus::RectF(static_cast<float>(x), static_cast<float>(marginY_) / 2,
                               static_cast<float>(tabEnd - x), static_cast<float>(height - marginY_)),
                &format, &textBrush);
    }

    // Buttons go on top of everything else. The pressed picture is stretched into the rectangle of
    // the normal one.
    for (const Placed& p : placed)
        if (Gdiplus::Image* image = ButtonImage(p.button, pressed_ == p.button))
            graphics.DrawImage(image, p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height());

    delete cached_;
    Gdiplus::Graphics target(&bitmap);
    cached_ = new Gdiplus::CachedBitmap(&bitmap, &target);
    // DrawItem compares this size with the current rectangle to notice that the bitmap no longer
    // fits.
    cachedWidth_ = width;
    cachedHeight_ = height;
}

void CQFDlgExpandButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (!item) return;
    const CRect rect(item->rcItem);
    // An empty rectangle has to stop here, before Build would ask for a bitmap without pixels.
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    if (cached_ && (cachedWidth_ != rect.Width() || cachedHeight_ != rect.Height())) {
        delete cached_;
        cached_ = nullptr;
    }
    if (!cached_) Build(rect.Width(), rect.Height());
    Gdiplus::Graphics graphics(item->hDC);
    graphics.DrawCachedBitmap(cached_, rect.left, rect.top);
    // These edge lines are drawn over the cached bitmap at every paint and are not part of it.
    if (state_ & kRaisedTop) {
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
        Gdiplus::Pen top(Argb(light), 1), under(Argb(dark), 1);
        graphics.DrawLine(&top, rect.left, rect.top, rect.right - 1, rect.top);
        graphics.DrawLine(&under, rect.left, rect.top + 1, rect.right - 1, rect.top + 1);
    }
}

void CQFDlgExpandButton::OnPaint() {
    // Constructing the paint DC validates the update region. This must happen even if DrawItem
    // returns early, or Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = m_hWnd;
    item.hDC = dc.m_hDC;
    GetClientRect(&item.rcItem);
    DrawItem(&item);
}

BOOL CQFDlgExpandButton::OnEraseBkgnd(CDC*) {
    // Claims the background as erased, because the cached picture covers the whole client area;
    // erasing first would only flicker.
    return TRUE;
}

// --- Mouse

LRESULT CQFDlgExpandButton::Notify(UINT message, WPARAM wParam, LPARAM lParam, bool post) {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent) return 0;
    if (post) return ::PostMessageA(parent, message, wParam, lParam);
    return ::SendMessageA(parent, message, wParam, lParam);
}

void CQFDlgExpandButton::ForwardMouse(UINT message, UINT flags, CPoint client) {
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return;
    // The parent has a different client origin, so the position travels in screen coordinates.
    POINT screen = client;
    ::ClientToScreen(m_hWnd, &screen);
    MousePoint point{screen.x, screen.y, static_cast<int32_t>(flags)};
    fm::SendWithAddresses(parent, kParentIsDlgCont, message, reinterpret_cast<LPARAM>(&point));
}

// The common end of mouse clicks and menu commands, so both have the same effect. Some
// notifications are posted and run after the current input is finished; the others are sent and
// complete before this returns.
void CQFDlgExpandButton::RunButton(uint32_t button) {
    ResetStatusPrompt(m_hWnd);
    switch (button) {
    case kHelp:
        Help(LOWORD(titleId_));
        break;
    case kExpand: {
        const bool expand = !IsExpanded();
        SetExpanded(expand);
        Notify(kNotifyExpanded, expand ? 1 : 0, cookie_, false);
        break;
    }
    case kButton4:
        Notify(kNotifyButton4, 0, 0, true);
        break;
    case kToggleA:
        // The state flips first, so the notification carries the new value.
        SetToggleAState(!toggleA_);
        Notify(kNotifyToggleA, toggleA_ ? 1 : 0, 0, true);
        break;
    case kToggleB:
        SetToggleBState(!toggleB_);
        Notify(kNotifyToggleB, toggleB_ ? 1 : 0, cookie_, true);
        break;
    case kProps:
        Notify(kNotifyProps, 0, cookie_, true);
        break;
    case kButton40:
        Notify(kNotifyButton40, 0, 0, true);
        break;
    case kDefaults:
        // Here cookie_ travels in wParam, whereas kNotifyProps carries it in lParam; the parent's
        // handlers have to match.
        Notify(kNotifyStoreDefaults, cookie_, 0, true);
        break;
    case kDefaultsSecond:
        Notify(kNotifyLoadDefaults, cookie_, 0, true);
        break;
    case kButton200:
        Notify(kNotifyButton200, cookie_, 0, true);
        break;
    case kAlternate:
        Notify(kNotifyAlternate, static_cast<WPARAM>(selectedPageId_), cookie_, false);
        break;
    case kScrollLeft:
    case kScrollRight: {
        // The arrows move the selection by one tab, and the strip scrolls only as far as needed to
        // show it. At either end nothing happens.
        const int step = button == kScrollLeft ? -1 : 1;
        const int next = selected_ + step;
        if (selected_ < 0 || next < 0 || next >= static_cast<int>(tabs_.size())) break;
        previous_ = selected_;
        selected_ = next;
        selectedPageId_ = tabs_[static_cast<size_t>(next)].pageId;
        if (next < firstVisible_) firstVisible_ = next;
        if (step > 0 && next > firstVisible_) {
            // Bring the new tab into the area.
            int end = 0;
            Layout(&end);
            auto widthFrom = [&](int first) {
                int w = marginX_;
                for (int i = first; i <= next; ++i)
                    w += tabs_[static_cast<size_t>(i)].boldWidth;
                return w;
            };
            // With margin 4, 80 pixel tabs and end 246, selecting tab 3 from first tab 0 needs 324
            // pixels; starting at tab 1 needs 244 and fits. The loop stops at the new tab even if
            // that alone is too wide.
            while (firstVisible_ < next && widthFrom(firstVisible_) > end)
                ++firstVisible_;
        }
        Invalidate();
        Notify(kNotifySelectPage, static_cast<WPARAM>(selectedPageId_), cookie_, false);
        break;
    }
    default:
        break;
    }
}

// Tests buttons first, then the raised edge, then tabs. A button only shows as pressed here and
// acts on release, while a tab is selected at once.
void CQFDlgExpandButton::OnLButtonDown(UINT nFlags, CPoint point) {
    pressed_ = HitButton(point);
    pressPoint_ = point;
    pressTab_ = -1;
    if (!pressed_ && !frozen_) {
        const bool tabMode = tabs_.size() >= 2;
        CRect client;
        GetClientRect(&client);
        const int drag = ::GetSystemMetrics(SM_CYDRAG);
        // The top and bottom rows of a raised title bar belong to the parent: with a drag height
        // of 4 and a bar 24 high these are y 0 to 3 and 20 to 23. No capture is taken, so the
        // matching moves and release are forwarded too.
        if (!tabMode && (state_ & kRaisedTop) && (point.y < drag || point.y >= client.bottom - drag)) {
            ForwardMouse(WM_LBUTTONDOWN, nFlags, point);
            return;
        }
        pressTab_ = HitTab(point);
        if (pressTab_ >= 0 && pressTab_ != selected_) {
            // The press has already done the work, so the release must not act again. OnLButtonUp
            // reads and clears this bit.
            state_ |= kIgnoreRelease;
            SelectTab(pressTab_);
        } else if (pressTab_ >= 0) {
            state_ |= kIgnoreRelease;
        }
    }
    if (frozen_ && !pressed_) return;
    // Capture keeps the moves and the release coming when the pointer leaves the bar. kCaptured
    // records that this press belongs to the bar and not to the parent.
    SetCapture();
    state_ |= kCaptured;
    Redraw();
}

void CQFDlgExpandButton::OnMouseMove(UINT nFlags, CPoint point) {
    if (!(state_ & kCaptured)) {
        ForwardMouse(WM_MOUSEMOVE, nFlags, point);
        return;
    }
    const bool tabMode = tabs_.size() >= 2;
    const bool moved = std::abs(point.x - pressPoint_.x) >= ::GetSystemMetrics(SM_CXDRAG) ||
                       std::abs(point.y - pressPoint_.y) >= ::GetSystemMetrics(SM_CYDRAG);
    // Starts a drag only for a press outside the buttons. A plain title must first move by the
    // system drag distance, while a tab strip starts with the first move message.
    if (!pressed_ && !frozen_ && (moved || tabMode)) {
        // Capture is given up before the parent is told, so the parent can take the mouse over
        // inside its handler.
        state_ &= ~static_cast<uint32_t>(kCaptured);
        ::ReleaseCapture();
        // The drag is reported from where the button went down, not from where the threshold was
        // crossed.
        POINT screen = pressPoint_;
        ::ClientToScreen(m_hWnd, &screen);
        struct {
            POINT screen;
            uint32_t cookie;
            int32_t tab;
        } start{screen, cookie_, pressTab_};
        // The structure is a local variable, so this has to be sent and not posted. Its tab field
        // is -1 when the press hit no tab.
        Notify(kNotifyStartDrag, 0, reinterpret_cast<LPARAM>(&start), false);
        return;
    }
    ForwardMouse(WM_MOUSEMOVE, nFlags, point);
}

void CQFDlgExpandButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // Has to be read before the release below, because ReleaseCapture calls back into
    // OnCaptureChanged, which clears the bit.
    const bool captured = (state_ & kCaptured) != 0;
    state_ &= ~static_cast<uint32_t>(kCaptured);
    if (captured && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    const uint32_t pressed = pressed_;
    // Cleared before Redraw so that the button is painted in its normal picture.
    pressed_ = 0;
    const bool ignore = (state_ & kIgnoreRelease) != 0;
    state_ &= ~static_cast<uint32_t>(kIgnoreRelease);
    if (pressed)
        Redraw(); // the pressed picture goes before the action runs
    else
        Invalidate();
    // The bar did not take this press, so the release goes to the parent as well.
    if (!captured) {
        ForwardMouse(WM_LBUTTONUP, nFlags, point);
        return;
    }
    if (pressed) {
        // Releasing the mouse off the pressed button cancels the click.
        if (HitButton(point) == pressed) RunButton(pressed);
        return;
    }
    if (frozen_ || ignore || tabs_.size() >= 2) return;
    // A click on the title expands a collapsed bar but never collapses an expanded one. It needs
    // the expand button to be visible, and it also announces the current page, which the button
    // itself does not.
    if (!IsExpanded() && (visible_ & kExpand)) {
        SetExpanded(true);
        Notify(kNotifyExpanded, 1, cookie_, false);
        Notify(kNotifySelectPage, static_cast<WPARAM>(selectedPageId_), cookie_, false);
    }
}

// Windows sends this in place of the second press of a fast double click, so that press goes to
// the parent and does not work a button.
void CQFDlgExpandButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
    ForwardMouse(WM_LBUTTONDBLCLK, nFlags, point);
}

void CQFDlgExpandButton::OnCaptureChanged(CWnd*) {
    // When another window takes the capture, later moves must go to the parent again.
    state_ &= ~static_cast<uint32_t>(kCaptured);
}

void CQFDlgExpandButton::OnSize(UINT nType, int cx, int cy) {
    CButton::OnSize(nType, cx, cy);
    scrolling_ = false;
    int end = 0;
    Layout(&end);
    int all = 0;
    for (const Tab& tab : tabs_)
        all += tab.boldWidth;
    // Once all tabs fit, Layout places no arrows, so tabs scrolled off to the left would be out of
    // reach unless the strip starts at the first one again.
    if (all <= end) {
        firstVisible_ = 0;
        rightAligned_ = false;
    }
    Invalidate();
}

// --- Tooltips and help

int CQFDlgExpandButton::OnCreate(LPCREATESTRUCTA create) {
    const int result = CButton::OnCreate(create);
    // Makes MFC ask OnToolHitTest for the tip under the pointer.
    EnableToolTips(TRUE);
    return result;
}

// The ids serve as tooltip strings and, through HelpIdAt, mostly as help topics. Toggles and the
// expand button change their id with their state; 0 means there is no text.
UINT CQFDlgExpandButton::ButtonStringId(uint32_t button) const {
    switch (button) {
    case kHelp:
        return 3204;
    case kButton40:
        return 3214;
    case kToggleB:
        return toggleB_ ? 3212 : 3213;
    case kProps:
        return 3211;
    case kButton4:
        return 3207;
    case kExpand:
        return IsExpanded() ? 3206 : 3205;
    case kToggleA:
        return toggleA_ ? 3202 : 3209;
    case kScrollLeft:
        return 3226;
    case kScrollRight:
        return 3229;
    case kButton200:
        return 3236;
    case kDefaults:
        return 3232;
    case kDefaultsSecond:
        return 3234;
    case kAlternate:
        return 3560;
    default:
        return 0;
    }
}

INT_PTR CQFDlgExpandButton::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    // Hit testing goes through Layout, which updates scrolling_ and so is not const, while MFC's
    // signature is.
    auto* self = const_cast<CQFDlgExpandButton*>(this);
    UINT stringId = 0;
    INT_PTR tool = -1;
    CRect rect;
    // A frozen bar is a single tool covering the whole client area, so its buttons show no tips of
    // their own.
    if (frozen_) {
        stringId = kFrozenTip;
        tool = 1;
        self->GetClientRect(&rect);
    } else {
        const uint32_t button = self->HitButton(point);
        if (!button) return -1;
        const auto at = std::find(std::begin(kPressOrder), std::end(kPressOrder), button);
        // Tool numbers are positions in kPressOrder counted from 1, so kHelp is 1 and kButton40 is
        // 2. Distinct numbers let MFC notice that the pointer moved to another button.
        tool = at - std::begin(kPressOrder) + 1;
        stringId = ButtonStringId(button);
        rect = self->ButtonRect(button);
    }
    const CString text = LoadText(stringId);
    if (text.IsEmpty()) return -1;
    const int feed = text.Find('\n');
    // Takes the second line: "Title\nTip\nMore" gives "Tip". A text without a line feed is used
    // whole, and so is one whose second line is empty.
    CString tip = feed >= 0 ? text.Mid(feed + 1) : text;
    if (const int next = tip.Find('\n'); next >= 0) tip = tip.Left(next);
    if (tip.IsEmpty()) tip = text;
    if (info) {
        info->hwnd = m_hWnd;
        info->rect = rect;
        info->uId = static_cast<UINT_PTR>(tool);
        info->uFlags = kToolTextIsCopy;
        // The tip needs a heap copy, because the local string is gone when this returns.
        info->lpszText = ::strdup(tip.GetString());
    }
    return tool;
}

UINT CQFDlgExpandButton::HelpIdAt(CPoint point) const {
    auto* self = const_cast<CQFDlgExpandButton*>(this);
    // On a frozen bar each point leads to the title's topic, even over a button.
    const uint32_t button = frozen_ ? 0 : self->HitButton(point);
    switch (button) {
    case 0:
        return LOWORD(titleId_);
    // Toggles and the expand button have one fixed topic, whichever state they are in.
    case kToggleB:
        return 3213;
    case kExpand:
        return 3205;
    case kToggleA:
        return 3202;
    case kScrollLeft:
    case kScrollRight:
        return LOWORD(titleId_);
    default:
        return ButtonStringId(button);
    }
}

LRESULT CQFDlgExpandButton::OnHelpHitTest(WPARAM, LPARAM lParam) {
    return static_cast<LRESULT>(HelpIdAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
}

LRESULT CQFDlgExpandButton::OnHelpMessage(WPARAM, LPARAM lParam) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    POINT point{0, 0};
    if (info) {
        // HELPINFO gives the mouse position in screen coordinates, while HelpIdAt expects client
        // coordinates.
        point = info->MousePos;
        ::ScreenToClient(m_hWnd, &point);
    }
    const UINT helpId = info ? HelpIdAt(point) : LOWORD(titleId_);
    if (helpId) Help(helpId);
    // Reports the request as handled even when there is no topic to show.
    return TRUE;
}

// --- The caption menu

namespace {

// Menu items of the buttons; a button the bar does not show loses its items.
struct ButtonItem {
    uint32_t button;
    UINT command;
};
// kDefaults stands here twice because one visibility bit governs two commands. Removing items
// works straight from the table, but RunMenuCommand has to tell the two apart itself.
constexpr ButtonItem kButtonItems[] = {
    {CQFDlgExpandButton::kHelp, 3204},      {CQFDlgExpandButton::kExpand, 3206},
    {CQFDlgExpandButton::kButton4, 3207},   {CQFDlgExpandButton::kToggleA, 3202},
    {CQFDlgExpandButton::kToggleB, 3212},   {CQFDlgExpandButton::kProps, 3211},
    {CQFDlgExpandButton::kButton40, 3214},  {CQFDlgExpandButton::kDefaults, 3232},
    {CQFDlgExpandButton::kDefaults, 3234},  {CQFDlgExpandButton::kButton200, 3236},
    {CQFDlgExpandButton::kAlternate, 3560},
};

bool HasItem(HMENU menu, UINT command) {
    return ::GetMenuState(menu, command, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

void RemoveItem(HMENU menu, UINT command) {
    // Loops because a menu may hold the same command more than once; each pass deletes one item,
    // so it ends.
    while (HasItem(menu, command))
        ::DeleteMenu(menu, command, MF_BYCOMMAND);
}

void SetItemText(HMENU menu, UINT command, const CString& text) {
    // ModifyMenuA replaces the item's flags along with its text, so check marks have to be set
    // afterwards.
    if (HasItem(menu, command))
        ::ModifyMenuA(menu, command, MF_BYCOMMAND | MF_STRING, command, text.GetString());
}

// The item's text is a format taking the argument; without an argument the quoted placeholder
// goes and the rest stays.
void FillItem(HMENU menu, UINT command, const CString& argument) {
    char own[512] = {};
    if (!HasItem(menu, command) || ::GetMenuStringA(menu, command, own, sizeof own, MF_BYCOMMAND) <= 0)
        return;
    std::string text = own, bare = text;
    // Erases the four characters of the quoted placeholder: Help on "%s" becomes Help on, once the
    // trailing space is stripped too.
    if (const size_t at = bare.find("\"%s\""); at != std::string::npos) bare.erase(at, 4);
    while (!bare.empty() && bare.back() == ' ')
        bare.pop_back();
    if (argument.IsEmpty()) {
        SetItemText(menu, command, CString(bare.c_str()));
        return;
    }
    const std::string filled = framework::resources::FormatChecked(
        text, bare, {framework::resources::Arg(std::string_view(argument.GetString()))});
    SetItemText(menu, command, CString(filled.c_str()));
}

// No separator at either end or twice in a row.
void TidySeparators(HMENU menu) {
    // Starting with true makes a separator at the top count as a repeated one, so it is removed as
    // well.
    bool previousSeparator = true;
    for (int i = 0; i < ::GetMenuItemCount(menu);) {
        const bool separator =
            (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        if (separator && previousSeparator) {
            ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
            // The index stays, because the next item has moved into this position. Separator, A,
            // separator, separator, B ends up as A, separator, B.
            continue;
        }
        previousSeparator = separator;
        ++i;
    }
    // After the loop at most one separator can be left at the end.
    const int count = ::GetMenuItemCount(menu);
    if (count > 0 && (::GetMenuState(menu, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
        ::DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
}

} // namespace

// The caller owns the returned menu and must destroy it; null means that the resource could not be
// loaded. Texts are filled in first, then check marks are set and items removed, and separators
// are tidied last.
HMENU CQFDlgExpandButton::BuildContextMenu() {
    HMENU bar = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_CAPTION_MENU), RT_MENU),
                            MAKEINTRESOURCEA(IDR_CAPTION_MENU));
    if (!bar) return nullptr;
    HMENU menu = ::GetSubMenu(bar, 0);
    if (!menu) {
        ::DestroyMenu(bar);
        return nullptr;
    }
    ::RemoveMenu(bar, 0, MF_BYPOSITION); // the popup outlives its bar
    ::DestroyMenu(bar);

    const bool tabMode = tabs_.size() >= 2;
    CString frameTitle;
    // The parent answers with flag bits and can fill in frameTitle through the pointer, so this
    // has to be sent. Without a parent the answer is 0, and the frame help and arrange items are
    // removed below.
    const LRESULT query =
        Notify(kNotifyMenuQuery, LOWORD(titleId_), reinterpret_cast<LPARAM>(&frameTitle), false);

    // The item names what it will do, so an expanded bar offers to collapse.
    const CString expandText = LoadText(IsExpanded() ? IDS_CAPTION_COLLAPSE : IDS_CAPTION_EXPAND);
    if (!expandText.IsEmpty()) SetItemText(menu, 3206, expandText);
    CString caption = FirstLine(Caption());
    if (caption.IsEmpty()) caption = FirstLine(LoadText(LOWORD(titleId_)));
    // In a tab strip the caption goes into the frame help item and item 3204 loses its
    // placeholder. Otherwise 3204 takes the caption and the frame help item takes the parent's
    // title.
    FillItem(menu, tabMode ? static_cast<UINT>(kCmdFrameHelp) : 3204u, caption);
    if (!tabMode)
        FillItem(menu, kCmdFrameHelp, frameTitle);
    else
        FillItem(menu, 3204, CString());

    if (!(query & kOfferFrameHelp)) RemoveItem(menu, kCmdFrameHelp);
    if (!(query & kOfferArrange)) RemoveItem(menu, kCmdArrange);
    ::CheckMenuItem(menu, kCmdAccordion,
                    MF_BYCOMMAND | ((query & kCheckAccordion) ? MF_CHECKED : MF_UNCHECKED));
    for (const ButtonItem& item : kButtonItems)
        if (!(visible_ & item.button)) RemoveItem(menu, item.command);
    ::CheckMenuItem(menu, 3202, MF_BYCOMMAND | (toggleA_ ? MF_CHECKED : MF_UNCHECKED));
    ::CheckMenuItem(menu, 3212, MF_BYCOMMAND | (toggleB_ ? MF_CHECKED : MF_UNCHECKED));
    // Without a title id there is no help topic for this command to open.
    if (LOWORD(titleId_) == 0) RemoveItem(menu, 3204);
    if (frozen_)
        for (UINT command : {kCmdExpandAll, kCmdAccordion, kCmdArrange})
            RemoveItem(menu, command);
    // Has to follow all the removals, since these can leave separators side by side or at the
    // ends.
    TidySeparators(menu);
    return menu;
}

void CQFDlgExpandButton::RunMenuCommand(UINT command) {
    const bool tabMode = tabs_.size() >= 2;
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    switch (command) {
    // TrackPopupMenu returns 0 when the menu is closed without a choice.
    case 0:
        return;
    case kCmdHelpTopic:
        Help(kMenuHelpTopic);
        return;
    case kCmdAccordion:
        Notify(kNotifyToggleAccordion, 0, cookie_, false);
        return;
    case kCmdFrameHelp:
        if (tabMode) {
            if (parent) ::PostMessageA(parent, WM_COMMAND, kCmdArrange, 0);
        } else {
            Notify(kNotifyFrameHelp, 0, 0, false);
        }
        return;
    case kCmdExpandAll:
        Notify(kNotifyExpandAll, 0, 0, false);
        return;
    case kCmdArrange:
        if (parent) ::PostMessageA(parent, WM_COMMAND, kCmdArrange, 0);
        return;
    // The table lists the toggles under 3202 and 3212. These two ids run the same buttons.
    case 3209:
        RunButton(kToggleA);
        return;
    case 3213:
        RunButton(kToggleB);
        return;
    // Handled apart because the table files 3234 under kDefaults, which would run the first
    // defaults button.
    case 3234:
        RunButton(kDefaultsSecond);
        return;
    default:
        break;
    }
    for (const ButtonItem& item : kButtonItems)
        if (item.command == command && item.button != kDefaults) {
            RunButton(item.button);
            return;
        }
    // The loop skips kDefaults entries, so the first of the two commands is run here.
    if (command == 3232) RunButton(kDefaults);
}

void CQFDlgExpandButton::OnContextMenu(CWnd*, CPoint pos) {
    if (!m_hWnd) return;
    HMENU menu = BuildContextMenu();
    if (!menu) return;
    if (pos.x == -1 && pos.y == -1) { // from the keyboard: under the bar's left end
        CRect client;
        GetClientRect(&client);
        POINT corner{client.left, client.bottom};
        ::ClientToScreen(m_hWnd, &corner);
        pos = corner;
    }
    // TPM_RETURNCMD hands the choice back as the result instead of sending WM_COMMAND, so the menu
    // can be destroyed before the command runs.
    const UINT command = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pos.x, pos.y,
                         0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    RunMenuCommand(command);
}
