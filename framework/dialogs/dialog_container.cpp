// CQFDialogContainer: construction, the shared image set, pages and their operations, the state
// block and the messages. Layout, scrolling, band drags and painting are in
// dialog_container_layout.cpp.
#include "framework/dialogs/dialog_container.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/dlg_expand_button.h"
#include "framework/controls/window_class.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/messages/registered_messages.h"
#include "framework/util/drawing_helpers.h"
#include "platform/base/little_endian.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/crt.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fm = framework::messages;

namespace {

// The ids are run-time values, and ON_REGISTERED_MESSAGE in the message map stores the address of
// the variable it is given. So they have to be variables with static lifetime; a macro or a
// literal would not fit there.
const UINT kIsDialogContainer = fm::Register(fm::kIsDialogContainer);
const UINT kCastToDialogContainer = fm::Register(fm::kCastToDialogContainer);
const UINT kDlgOkToClose = fm::Register(fm::kDlgOkToClose);
const UINT kParentIsDlgCont = fm::Register(fm::kParentIsDlgCont);
const UINT kDialogSpecialKey = fm::Register(fm::kDialogSpecialKey);
const UINT kNoDialogSpecialKey = fm::Register(fm::kNoDialogSpecialKey);
const UINT kDrawChildBackground = fm::Register(fm::kDrawChildBackground);
const UINT kSetBandVisible = fm::Register(fm::kSetBandVisible);
const UINT kBandIsStandard = fm::Register(fm::kBandIsStandard);
const UINT kPostProps = fm::Register(fm::kPostProps);
const UINT kRecvPropsChanged = fm::Register(fm::kRecvPropsChanged);
const UINT kLayoutEnabled = fm::Register(fm::kLayoutEnabled);
const UINT kSizeChanged = fm::Register(fm::kSizeChanged);
const UINT kBarStateChanged = fm::Register(fm::kBarStateChanged);
const UINT kBandFlagsChanged = fm::Register(fm::kBandFlagsChanged);
const UINT kBandGetBandId = fm::Register(fm::kBandGetBandId);
const UINT kDoBigAlternateVersion = fm::Register(fm::kDoBigAlternateVersion);
const UINT kIsDialogImpl = fm::Register(fm::kIsDialogImpl);
const UINT kGetMinHeight = fm::Register(fm::kDialogBandGetMinHeight);
const UINT kGetMinWidth = fm::Register(fm::kDialogBandGetMinWidth);
const UINT kFloatDropTarget = fm::Register(fm::kFloatDropTarget);
const UINT kFloatDropMark = fm::Register(fm::kFloatDropMark);
const UINT kFloatDropUnmark = fm::Register(fm::kFloatDropUnmark);

constexpr int32_t kFeatureSingleOpen = 61;
constexpr int32_t kFeatureNoCaptionButtons = 117;
// SaveState writes this number first and RestoreState refuses a block that starts with another
// one. A change to the 16-byte entry needs a new number here, or blocks in the earlier layout
// would be read with shifted fields.
constexpr int kStateVersion = 1;

// Application option 325 shows the big-version button on pages that have a big version.
bool HasAlternateOption() {
    // The static local is filled on the first call and kept, so an option that changes while the
    // program runs has no effect on captions built later.
    static const bool on = [] {
        const int32_t option = 325;
        return HasAppOption(&option);
    }();
    return on;
}

} // namespace

// A framework page that has a big version and is not one itself gets the framed look (0x800).
uint32_t FramedLookFlag(CWnd* window) {
    // The dynamic_cast yields null for a null window as well as for a window of another class, so
    // both come out as 0 and callers may pass null.
    auto* page = dynamic_cast<CQFDialogImpl*>(window);
    if (!page || page->IsAlternateVersion() || !page->HasBigAlternateVersion()) return 0;
    return qfpage::kFramedLook;
}

namespace {

bool FeatureOn(int32_t id) {
    return IsFeatureEnabled(&id);
}

bool NoCaptionButtons() {
    // Asked once and then kept for the whole run. With this feature on, UpdateHeaders gives no
    // expand buttons back, and code elsewhere avoids collapsing a page that the user would have no
    // button to open again.
    static const bool on = FeatureOn(kFeatureNoCaptionButtons);
    return on;
}

bool DefaultAccordion() {
    // A new container starts in accordion mode, where opening one page closes others, unless
    // either feature is on. SetAccordion, ToggleAccordionGroup and ExpandAll can change the mode
    // later for a single container.
    static const bool accordion = !FeatureOn(kFeatureSingleOpen) && !NoCaptionButtons();
    return accordion;
}

CString LoadText(UINT id) {
    // The buffer starts zeroed, so a string that cannot be loaded gives an empty CString, and a
    // text longer than 1023 characters is cut. String resources are stored in blocks of 16
    // numbered from 1, hence id / 16 + 1: id 2056 is looked up in block 129.
    char text[1024] = {};
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    return CString(text);
}

// Resource number of every slot of the shared set, with the fallback of a missing one; the last
// slot is the background tile.
struct SlotSource {
    // A fallback of 0 means that the slot has none and stays null when its image cannot be loaded.
    UINT resource, fallback;
};
// The position in this table is the slot number that the rest of the code uses, so entries cannot
// be reordered or dropped freely. Slots 0 to 40 go to the captions and slot 41 is the background.
// A resource added here must also be listed in kRequestOrder, otherwise its slot is not filled.
constexpr SlotSource kSlotSources[ContainerImageSet::kSlots] = {
    {3200, 0}, {3242, 3200}, {3201, 0}, {3243, 3201}, {3203, 0}, {3202, 0}, {3222, 0},
    {3213, 0}, {3211, 0},    {3216, 0}, {3204, 0},    {3218, 0}, {3205, 0}, {3206, 0},
    {3207, 0}, {3217, 0},    {3208, 0}, {3244, 3208}, {3214, 0}, {3215, 0}, {3219, 0},
    {3220, 0}, {3221, 0},    {3212, 0}, {3223, 0},    {3224, 0}, {3225, 0}, {3226, 0},
    {3227, 0}, {3228, 0},    {3229, 0}, {3230, 0},    {3231, 0}, {3232, 0}, {3233, 0},
    {3234, 0}, {3235, 0},    {3236, 0}, {3237, 0},    {3560, 0}, {3561, 0}, {3248, 0}};
// The order the images are asked for.
constexpr UINT kRequestOrder[] = {3200, 3242, 3201, 3243, 3203, 3202, 3204, 3218, 3212, 3213, 3211,
                                  3216, 3205, 3206, 3207, 3217, 3208, 3244, 3214, 3215, 3219, 3220,
                                  3221, 3222, 3223, 3224, 3225, 3226, 3227, 3228, 3229, 3230, 3231,
                                  3232, 3233, 3234, 3235, 3236, 3237, 3560, 3561, 3248};

// The one set that the containers share. It exists from the first Acquire until the Release that
// brings the count to zero, and a later Acquire builds a new one.
ContainerImageSet* sharedSet = nullptr;

} // namespace

// --- The shared image set

ContainerImageSet::ContainerImageSet() {
    // The outer loop fixes the loading order and the inner one finds the slot that a number
    // belongs to. Resource 3242, for instance, is asked for second and lands in slot 1; if it is
    // missing, slot 1 gets resource 3200 instead.
    for (UINT resource : kRequestOrder)
        for (int slot = 0; slot < kSlots; ++slot) {
            if (kSlotSources[slot].resource != resource) continue;
            Gdiplus::Image* image = LoadAppBitmap(resource);
            // The fallback is loaded again for this slot rather than shared with the slot that
            // already shows it, because DeleteImages deletes slot by slot and a shared pointer
            // would be deleted twice.
            if (!image && kSlotSources[slot].fallback) image = LoadAppBitmap(kSlotSources[slot].fallback);
            images_[static_cast<size_t>(slot)] = image;
        }
}

ContainerImageSet::~ContainerImageSet() {
    DeleteImages();
}

void ContainerImageSet::DeleteImages() {
    for (Gdiplus::Image*& image : images_) {
        delete image;
        // Cleared so that a second call finds null pointers, which delete ignores; the destructor
        // calls this too.
        image = nullptr;
    }
}

// The caller that finds no set gets a new one without an increment, and later callers add one
// each. Every call has to be paired with one Release; the container does this in its constructor
// and destructor.
ContainerImageSet* ContainerImageSet::Acquire() {
    if (sharedSet)
        ++sharedSet->references_;
    else
        sharedSet = new ContainerImageSet;
    return sharedSet;
}

void ContainerImageSet::Release() {
    // A call without a set does nothing, so the count is not touched through a null pointer.
    if (!sharedSet) return;
    if (--sharedSet->references_ > 0) return;
    delete sharedSet;
    sharedSet = nullptr;
}

ContainerImageSet* ContainerImageSet::Current() {
    return sharedSet;
}

// --- Page record

int QFPageRecord::GetHelpId() const {
    // The first non-zero value wins: high word of titleId, titleId, high word of id, id. A titleId
    // of 0x00120034 gives 0x12, a titleId of 0x34 gives 0x34, and a titleId of 0 with an id of
    // 0x00050007 gives 5.
    if (HIWORD(titleId)) return HIWORD(titleId);
    if (titleId) return titleId;
    if (HIWORD(id)) return HIWORD(id);
    return id;
}

// --- Construction

IMPLEMENT_DYNAMIC(CQFDialogContainer, CWnd)

BEGIN_MESSAGE_MAP(CQFDialogContainer, CWnd)
ON_WM_ERASEBKGND()
ON_REGISTERED_MESSAGE(kDlgOkToClose, OnOkToClose)
ON_MESSAGE(1210, OnCaptionExpanded)
ON_MESSAGE(1211, OnCaptionSelectPage)
ON_MESSAGE(1226, OnCaptionAlternate)
ON_MESSAGE(1214, OnCaptionProps)
ON_MESSAGE(1215, OnCaptionToggleB)
ON_MESSAGE(1217, OnCaptionStartDrag)
ON_MESSAGE(1218, OnCaptionStoreDefaults)
ON_MESSAGE(1219, OnCaptionLoadDefaults)
ON_MESSAGE(1220, OnCaptionButton200)
ON_MESSAGE(1221, OnCaptionMenuQuery)
ON_MESSAGE(1222, OnCaptionToggleAccordion)
ON_MESSAGE(1223, OnCaption1223)
ON_MESSAGE(1224, OnCaptionExpandAll)
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_CAPTURECHANGED()
ON_WM_VSCROLL()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_REGISTERED_MESSAGE(kParentIsDlgCont, OnParentIsDlgCont)
ON_REGISTERED_MESSAGE(kDialogSpecialKey, OnDialogSpecialKey)
ON_REGISTERED_MESSAGE(kIsDialogContainer, OnIsDialogContainer)
ON_REGISTERED_MESSAGE(kCastToDialogContainer, OnCastToDialogContainer)
ON_REGISTERED_MESSAGE(kDrawChildBackground, OnDrawChildBackground)
ON_REGISTERED_MESSAGE(kSetBandVisible, OnSetBandVisible)
ON_REGISTERED_MESSAGE(kFloatDropTarget, OnFloatDropTarget)
ON_REGISTERED_MESSAGE(kFloatDropMark, OnFloatDropMark)
ON_REGISTERED_MESSAGE(kFloatDropUnmark, OnFloatDropUnmark)
END_MESSAGE_MAP()

CQFDialogContainer::CQFDialogContainer(bool tabbed) : m_bTabbed(tabbed) {
    // Each container takes a copy of the default, so a later switch affects that container alone.
    m_bAccordion = DefaultAccordion();
    ContainerImageSet* set = ContainerImageSet::Acquire();
    // These pointers are borrowed from the shared set. The container keeps them for as long as it
    // holds its reference and must not delete them itself.
    for (int i = 0; i < 41; ++i)
        images_[static_cast<size_t>(i)] = set->Slot(i);
    // Slot 41 is the last of the 42 slots and is kept apart, because the captions receive images_
    // as a plain array of the 41 slots before it.
    backgroundTile_ = set->Slot(41);
    placeholderText_ = LoadText(2056);
}

CQFDialogContainer::~CQFDialogContainer() {
    ContainerImageSet::Release();
    // The fonts are the container's own, and a drag still running ends here so the capture goes.
    DropTracker();
    delete boldFont_;
    delete thinFont_;
    delete sideImage_;
    delete backgroundCache_;
    // When the window was destroyed earlier, PostNcDestroy has already emptied the list and this
    // finds nothing to do. It matters for a container that was given pages but had no window.
    if (!m_hWnd) DeletePages();
}

void CQFDialogContainer::DropTracker() {
    // The pointer is cleared because both PostNcDestroy and the destructor come through here, and
    // the second call must find nothing left to delete.
    delete m_pTracker;
    m_pTracker = nullptr;
}

BOOL CQFDialogContainer::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.lpszClass = framework::controls::FrameworkWindowClass("qfDlgContainer", CS_DBLCLKS);
    return CWnd::PreCreateWindow(cs);
}

BOOL CQFDialogContainer::Create(CWnd* parent, const RECT* rect, DWORD style, UINT id) {
    const RECT area = rect ? *rect : RECT{0, 0, 0, 0};
    // The mask takes WS_HSCROLL and WS_VSCROLL (0x00100000 and 0x00200000) out of the caller's
    // style. The container scrolls with its own scrollBar_ child, and a system scroll bar would
    // appear beside it.
    if (!CWnd::Create(nullptr, "QFDialogContainer", style & 0xFFCFFFFFu, area, parent, id)) return FALSE;
    scrollBar_.Create(WS_CHILD | SBS_VERT | SBS_RIGHTALIGN, area, this, kScrollBarId);
    // The first image sets the size of every caption bar: CreateHeader uses captionHeight_ for the
    // caption window and the height sums add it per caption. Without the image both members keep
    // the values they had.
    if (images_[0]) {
        captionWidth_ = static_cast<int>(images_[0]->GetWidth());
        captionHeight_ = static_cast<int>(images_[0]->GetHeight());
    }
    if (backgroundTile_) {
        tileWidth_ = static_cast<int>(backgroundTile_->GetWidth());
        tileHeight_ = static_cast<int>(backgroundTile_->GetHeight());
    }
    // InsertDialogEx builds no captions in a tabbed container, so the caption fonts and margins
    // below are not needed there.
    if (m_bTabbed) return TRUE;
    if (!boldFont_) boldFont_ = persistence::util::CreateGdiplusFontFromSpec(2193, 2192);
    if (!thinFont_) thinFont_ = persistence::util::CreateGdiplusFontFromSpec(2196, 2195);
    if (boldFont_ && thinFont_) {
        const CString text = LoadText(2198);
        int x = 0, y = 0;
        char tail = 0;
        // The trailing %c catches extra text. "4;2" reads two values and is accepted, while "4;2x"
        // reads three and leaves the margins as they were, as does an incomplete text.
        if (std::sscanf(text.GetString(), "%d;%d%c", &x, &y, &tail) == 2) captionMargins_ = {x, y};
        return TRUE;
    }
    // From the face name (2124) and "size;x margin;y margin" (2125).
    const CString face = LoadText(2124);
    const CString sizeText = LoadText(2125);
    // The defaults stand for whatever the text leaves out. "9" changes the size alone, "9;3" also
    // the x margin, and "9;3;2" sets the three of them. An empty or unreadable text keeps size 8
    // and the present margins.
    int size = 8, mx = captionMargins_.x, my = captionMargins_.y;
    const int read = std::sscanf(sizeText.GetString(), "%d;%d;%d", &size, &mx, &my);
    if (read >= 2) captionMargins_.x = mx;
    if (read >= 3) captionMargins_.y = my;
    if (read < 1) size = 8;
    HDC dc = ::GetDC(m_hWnd);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    auto make = [&](int points, LONG weight) {
        LOGFONTA lf{};
        // A negative lfHeight asks for character height rather than cell height, and a point is
        // 1/72 inch. Size 8 at 96 dpi gives 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, so
        // lfHeight is -11. A negative size turns into a positive height, which is a cell height.
        lf.lfHeight = -::MulDiv(points, dpi, 72);
        lf.lfWeight = weight;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = ANTIALIASED_QUALITY;
        std::strncpy(lf.lfFaceName, face.GetString(), sizeof lf.lfFaceName - 1);
        auto* font = new Gdiplus::Font(dc, &lf);
        // GDI+ reports a failed constructor through GetLastStatus, not through a null pointer or
        // an exception, so the object has to be tested and deleted by hand. The second try keeps
        // the face and changes the height to 12; its result is returned without another test.
        if (font->GetLastStatus() != Gdiplus::Ok) {
            delete font;
            lf.lfHeight = 12;
            font = new Gdiplus::Font(dc, &lf);
        }
        return font;
    };
    // Either font may already exist, from the spec above or from an earlier Create, and is then
    // kept. Replacing the pointer would leak it, since the destructor deletes just the one stored
    // here.
    if (!boldFont_) boldFont_ = make(size, FW_BOLD);
    // The thin font is one step smaller than the bold one whatever the sign of the size: 8 becomes
    // 7 and -11 becomes -10.
    if (!thinFont_) thinFont_ = make(size < 0 ? size + 1 : size - 1, FW_THIN);
    ::ReleaseDC(m_hWnd, dc);
    return TRUE;
}

void CQFDialogContainer::DeletePages() {
    // Gives up what one record owns: the factory reference, the caption and the page window.
    // Windows are destroyed before their objects are deleted, because once the CWnd destructor
    // runs, the overrides of the derived class no longer receive the messages of destruction.
    auto drop = [](QFPageRecord& page) {
        if (page.factory) page.factory->Release();
        page.factory = nullptr;
        if (page.header) {
            if (page.header->m_hWnd) page.header->DestroyWindow();
            delete page.header;
            page.header = nullptr;
        }
        if (page.wnd) {
            if (page.wnd->m_hWnd) page.wnd->DestroyWindow();
            delete page.wnd;
            page.wnd = nullptr;
        }
    };
    for (QFPageRecord& page : m_pages) {
        for (QFPageRecord& tab : page.tabs) {
            // The group's dialog fields mirror one of its tab pages.
            if (tab.wnd == page.wnd) page.wnd = nullptr;
            // A group and the tab it mirrors hold the same pointers with one ownership between
            // them. The group's copies are cleared first and the tab gives them up, so nothing is
            // released or deleted twice. The group's caption is its own and goes with the drop of
            // the page below.
            if (tab.factory == page.factory) page.factory = nullptr;
            drop(tab);
        }
        drop(page);
    }
    m_pages.clear();
}

// Runs as the last step of the window's destruction, when the child windows are already gone. What
// remains to be freed here is mostly the C++ objects of pages and captions.
void CQFDialogContainer::PostNcDestroy() {
    CWnd::PostNcDestroy();
    DropTracker();
    DeletePages();
}

BOOL CQFDialogContainer::PreTranslateMessage(MSG* msg) {
    // Tab, Return and Escape are offered to two takers before the normal handling: first the
    // window that has the key, then the notification window. Other messages go straight to CWnd.
    if (msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        int wanted = 1;
        // A window that takes the key answers kSpecialKeyTaken and may write 0 to wanted. The
        // method then returns FALSE and the key is dispatched to that window as usual. If wanted
        // stays 1, the key counts as used up here.
        if (fm::SendWithAddresses(msg->hwnd, kNoDialogSpecialKey, msg->wParam,
                                  reinterpret_cast<LPARAM>(&wanted)) == fm::kSpecialKeyTaken)
            return wanted != 0;
        if (CWnd* target = NotificationWnd())
            if (::SendMessageA(target->m_hWnd, kDialogSpecialKey, msg->wParam, 0) == fm::kSpecialKeyTaken)
                return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// An owner that was set explicitly comes before the parent window. The result is null for a
// container with neither an owner nor a window, so callers test it before they send anything.
CWnd* CQFDialogContainer::NotificationWnd() {
    if (notificationOwner_) return notificationOwner_;
    return m_hWnd ? GetParent() : nullptr;
}

// --- Page tests

bool CQFDialogContainer::HasCaption(const QFPageRecord& p) const {
    // A caption needs a page window as well as a caption object. A page still waiting for its
    // factory therefore has no caption in the layout sums, even if its header object has already
    // been built.
    return p.wnd && p.header && !p.hidden && !(p.flags & (qfpage::kNoCaption | qfpage::kSoleWithoutCaption));
}

bool CQFDialogContainer::IsVisible(const QFPageRecord& p) const {
    if (!p.expanded || p.hidden) return false;
    // A placeholder counts as visible without a window, and so does a plain page without tabs. A
    // group that has tabs but no window of its own needs at least one tab that is not hidden.
    if ((p.flags & qfpage::kPlaceholder) || p.wnd || p.tabs.empty()) return true;
    return std::any_of(p.tabs.begin(), p.tabs.end(), [](const QFPageRecord& t) { return !t.hidden; });
}

bool CQFDialogContainer::InMode(const QFPageRecord& p) const {
    // With no mode set, every page belongs. Otherwise the page must have all bits of the mode: for
    // mode 0x6 a page mask of 0x7 fits, and 0x2 does not.
    return modeMask_ == 0 || (p.modeMask & modeMask_) == modeMask_;
}

// --- Caption bars

void CQFDialogContainer::InitHeaderImages(CQFDlgExpandButton* caption) {
    if (caption) caption->SetImages(images_.data());
}

void CQFDialogContainer::SetMode(uint32_t mask) {
    modeMask_ = mask;
}

int CQFDialogContainer::GetScrollBarWidth() {
    return ::GetSystemMetrics(SM_CXHSCROLL);
}

// Builds and fills the caption object first and creates its window last, so that the window starts
// with fonts, margins, images and buttons in place. Without a container window the object is
// returned without a window of its own. The caller owns the result; DeletePages and RemoveDialog
// delete it.
CQFDlgExpandButton* CQFDialogContainer::CreateHeader(int index, int id, uint32_t flags, int width,
                                                     bool expanded, int titleId, Gdiplus::Font* font,
                                                     const POINT* offset) {
    auto* caption = new CQFDlgExpandButton(this, &scrollBar_, 2, 2);
    caption->SetFonts(thinFont_, font);
    POINT margins = captionMargins_;
    if (offset) {
        margins.x += offset->x;
        margins.y += offset->y;
    }
    caption->SetMargins(margins.x, margins.y);
    // The cookie is the index of the page in m_pages. It goes stale when pages are inserted or
    // removed, and UpdateHeaders renumbers the captions after such a change.
    caption->SetCookie(static_cast<uint32_t>(index));
    InitHeader(caption, index, id, flags, titleId);
    DWORD style = GetHeaderStyle();
    // A sole page without caption still gets the caption object and window, just not shown, so the
    // caption is at hand when the flag goes away.
    if (!(flags & qfpage::kSoleWithoutCaption)) style |= WS_VISIBLE;
    if (m_hWnd) caption->Create("", style, CRect(0, 0, width, captionHeight_), this, kCaptionId);
    if (!expanded) caption->SetExpanded(false);
    return caption;
}

void CQFDialogContainer::CreatePageHeader(int index, QFPageRecord& page) {
    page.header = CreateHeader(index, page.id, page.flags, page.width, page.expanded != 0, page.titleId,
                               boldFont_, nullptr);
}

void CQFDialogContainer::InitHeader(CQFDlgExpandButton* caption, int index, int id, uint32_t flags,
                                    int titleId) {
    caption->SetCookie(static_cast<uint32_t>(index));
    // The page id stands in for a missing title id, here and in the style update below, so both
    // must use the same choice or the title would be set twice with different values.
    caption->SetTitleId(static_cast<UINT>(titleId ? titleId : id));
    InitHeaderImages(caption);
    UpdateHeaderStyle(caption, flags, titleId ? titleId : id);
}

void CQFDialogContainer::UpdateHeaderStyle(CQFDlgExpandButton* caption, uint32_t flags, int titleId) {
    using B = CQFDlgExpandButton;
    uint32_t word = caption->VisibleButtons();
    // The buttons that depend on page flags are cleared first and then set again from the flags.
    // The expand button is not among them, so its state survives unless the page is frozen.
    word &= ~static_cast<uint32_t>(B::kHelp | B::kToggleB | B::kProps | B::kDefaults | B::kButton200 |
                                   B::kAlternate);
    if (titleId) word |= B::kHelp;
    if (flags & (qfpage::kToggleBOn | qfpage::kToggleBOff)) word |= B::kToggleB;
    if (flags & qfpage::kPropsButton) word |= B::kProps;
    // These bits are copied from the page flags into the button word without translation, so the
    // qfpage values and the button bits of CQFDlgExpandButton have to stay equal.
    word |= flags & (qfpage::kDefaultsButtons | qfpage::kButton200);
    // The button needs both conditions: a page with a big version, as FramedLookFlag found out at
    // insertion, and the application option.
    if ((flags & qfpage::kFramedLook) && HasAlternateOption()) word |= B::kAlternate;
    if (flags & qfpage::kFrozenCaption) {
        caption->Freeze();
        word &= ~static_cast<uint32_t>(B::kExpand);
    }
    caption->SetVisibleButtons(word);
    if (word & B::kToggleB) caption->SetToggleBState((flags & qfpage::kToggleBOn) != 0);
    // Set just on a real change, so that updates that affect flags alone leave the title as it is.
    if (caption->TitleId() != static_cast<UINT>(titleId)) caption->SetTitleId(static_cast<UINT>(titleId));
}

// Call this after pages were added, removed, shown or hidden, and before RecalcLayout. It
// renumbers the captions and applies the special case of a single shown page, which can change
// expanded and so changes what the layout has to place.
void CQFDialogContainer::UpdateHeaders(bool) {
    using B = CQFDlgExpandButton;
    int shown = 0, only = -1;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QFPageRecord& p = m_pages[i];
        if (p.header) {
            p.header->SetCookie(static_cast<uint32_t>(i));
            // The expand button is put back here on every call, because the single-page case below
            // may have removed it earlier. When a second page appears, the first one can be
            // collapsed again. Frozen captions are left without it.
            if (p.flags & qfpage::kFrozenCaption)
                p.header->Freeze();
            else if (!NoCaptionButtons())
                p.header->SetVisibleButtons(p.header->VisibleButtons() | B::kExpand);
        }
        // A collapsed page counts as shown as long as it has a caption.
        if (HasCaption(p) || IsVisible(p)) {
            ++shown;
            only = static_cast<int>(i);
        }
    }
    if (shown == 1) {
        QFPageRecord& p = m_pages[static_cast<size_t>(only)];
        if (p.header) {
            if (p.flags & qfpage::kFrozenCaption) p.header->Freeze();
            // With one page shown there is nothing to make room for, so its expand button goes and
            // the page is forced open. Otherwise a collapsed page would be left with no button to
            // open it.
            p.header->SetVisibleButtons(p.header->VisibleButtons() & ~static_cast<uint32_t>(B::kExpand));
            p.header->SetExpanded(true);
        }
        p.expanded = 1;
        return;
    }
    for (QFPageRecord& p : m_pages)
        if (p.header && !(p.flags & qfpage::kFrozenCaption) && (HasCaption(p) || IsVisible(p)))
            p.header->SetExpanded(p.wnd && !p.hidden && p.expanded);
}

// --- Adding pages

bool CQFDialogContainer::AddDialog(int id, CWnd* window, uint32_t flags, void* placement, int titleId) {
    return AddDialogEx(nullptr, id, window, flags, placement, titleId);
}

bool CQFDialogContainer::InsertDialog(int position, int id, CWnd* window, uint32_t flags, void* placement,
                                      int titleId) {
    return InsertDialogEx(nullptr, position, id, window, flags, placement, titleId);
}

bool CQFDialogContainer::AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags, void* placement,
                                        int titleId) {
    return AddDialogAsTabEx(nullptr, anchorId, id, window, flags, placement, titleId);
}

bool CQFDialogContainer::AddDialogEx(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags,
                                     void* placement, int titleId) {
    return InsertDialogEx(factory, GetPageCount(), id, window, flags, placement, titleId);
}

// The callers use this for accordion mode, to decide whether a page that is being added or shown
// must start collapsed. Hidden pages do not count, even when they are marked expanded. With null
// no page is left out.
bool CQFDialogContainer::OtherExpanded(const QFPageRecord* except) const {
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [&](const QFPageRecord& p) { return &p != except && !p.hidden && p.expanded; });
}

// Takes either a finished window, which is measured and adopted at once, or a factory that builds
// the window later in CreatePageWindow. If both are given, the window is kept in the record and
// passed to the factory as the argument of Create. The record takes over the factory reference and
// later releases it.
bool CQFDialogContainer::InsertDialogEx(CQFDialogFactoryIF* factory, int position, int id, CWnd* window,
                                        uint32_t flags, void* /*placement*/, int titleId) {
    flags |= FramedLookFlag(window);
    tabLayoutWidth_ = tabLayoutHeight_ = 0;
    const bool direct = window && !factory;
    if (direct && (flags & qfpage::kStandardBand) && window->m_hWnd)
        ::SendMessageA(window->m_hWnd, kBandIsStandard, 1, 0);
    QFPageRecord page;
    page.id = id;
    page.wnd = window;
    page.factory = factory;
    // Adding a page hidden is a one-time request. It moves into the hidden member and leaves the
    // flags, so that later flag changes do not hide the page again.
    if (flags & qfpage::kAddHidden) {
        page.hidden = 1;
        flags &= ~qfpage::kAddHidden;
    }
    page.expanded = 1;
    page.flags = flags;
    // ModifyStyle takes the bits to remove first and the bits to add second, so a popup window
    // becomes a child of the container here.
    if (direct && window->m_hWnd) {
        ::SetParent(window->m_hWnd, m_hWnd);
        window->ModifyStyle(WS_POPUP, WS_CHILD);
    }
    // A page starts collapsed on request or because an accordion already has an open page. The
    // request is ignored when captions have no expand buttons. In an accordion, adding pages A, B
    // and C in turn leaves A open and the other two closed.
    if (((flags & qfpage::kStartCollapsed) && !NoCaptionButtons()) ||
        (m_bAccordion && OtherExpanded(nullptr))) {
        if (direct && window->m_hWnd) window->ShowWindow(SW_HIDE);
        page.expanded = 0;
        page.flags &= ~qfpage::kStartCollapsed;
    }
    if (direct && window->m_hWnd) {
        CRect r;
        window->GetWindowRect(&r);
        // The size that the window has now becomes its natural size, and its height is also the
        // lower limit for later changes. SetDialogHeight and RestoreState clamp to minHeight, so a
        // window should have its proper size before it is added.
        page.height = page.expandedHeight = page.minHeight = r.Height();
        page.width = r.Width();
    }
    page.titleId = titleId ? titleId : LOWORD(id);
    // Out-of-range positions are moved to the nearest end: with three pages, -1 becomes 0 and 99
    // becomes 3. AddDialogEx passes the page count and so appends.
    const int before = std::clamp(position, 0, GetPageCount());
    if (!m_bTabbed && !(page.flags & qfpage::kNoCaption)) CreatePageHeader(before, page);
    if (direct && window->m_hWnd) {
        if (!(page.flags & qfpage::kOwnWidth)) {
            CRect r;
            window->GetWindowRect(&r);
            window->SetWindowPos(nullptr, 0, 0, page.width, r.Height(),
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        window->ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    }
    page.top = 0;
    // The insertion can move the whole vector, so QFPageRecord pointers that a caller got from
    // FindById, FindByWnd or GetPage are invalid after this line.
    m_pages.insert(m_pages.begin() + before, std::move(page));
    // A factory page has no window to place yet, so neither the captions nor the layout are
    // updated for it here.
    if (!factory) {
        UpdateHeaders(false);
        RecalcLayout();
    }
    return true;
}

// Turns a waiting factory record into a page with a window and then does the same measuring and
// styling as InsertDialogEx does for a finished window. Without a factory it returns at once, so a
// second call on the same page is harmless.
void CQFDialogContainer::CreatePageWindow(QFPageRecord& page) {
    if (!page.factory) return;
    CQFDialogFactoryIF* factory = page.factory;
    // The factory is taken out of the record before Create runs. Create may cause calls back into
    // the container, and these must not see the factory and start building the same page again.
    page.factory = nullptr;
    page.wnd = factory->Create(page.wnd, this);
    factory->Release();
    if (!page.wnd || !page.wnd->m_hWnd) return;
    if (page.flags & qfpage::kStandardBand) ::SendMessageA(page.wnd->m_hWnd, kBandIsStandard, 1, 0);
    CRect r;
    page.wnd->GetWindowRect(&r);
    page.height = page.expandedHeight = page.minHeight = r.Height();
    page.width = r.Width();
    if (!(page.flags & qfpage::kOwnWidth))
        page.wnd->SetWindowPos(nullptr, 0, 0, page.width, r.Height(),
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    page.wnd->ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    if (!page.header && !(page.flags & qfpage::kNoCaption)) {
        const int index = static_cast<int>(&page - m_pages.data());
        if (index >= 0 && index < GetPageCount()) CreatePageHeader(index, page);
    }
}

// Windows are built just for expanded records; a collapsed page keeps its factory until it is
// opened. The result tells the caller that at least one factory was used, so sizes and captions
// may have changed.
bool CQFDialogContainer::CreatePendingWindows() {
    bool ran = false;
    for (QFPageRecord& page : m_pages) {
        for (QFPageRecord& tab : page.tabs)
            if (tab.factory && tab.expanded) {
                CreatePageWindow(tab);
                ran = true;
            }
        if (page.factory && page.expanded) {
            CreatePageWindow(page);
            ran = true;
        }
    }
    return ran;
}

// --- Finding pages

QFPageRecord* CQFDialogContainer::FindByWnd(CWnd* window, QFPageRecord** group) {
    if (group) *group = nullptr;
    if (!window) return nullptr;
    for (QFPageRecord& page : m_pages) {
        for (QFPageRecord& tab : page.tabs)
            if (tab.wnd == window) {
                if (group) *group = &page;
                return &tab;
            }
        if (page.wnd == window) return &page;
    }
    return nullptr;
}

// Compares handles instead of object pointers, which also works when the caller has a different
// CWnd for the same window, such as the temporary one from CWnd::FromHandle. Pages without a
// window cannot match.
QFPageRecord* CQFDialogContainer::FindByHandle(HWND window, QFPageRecord** group) {
    if (group) *group = nullptr;
    if (!window) return nullptr;
    for (QFPageRecord& page : m_pages) {
        for (QFPageRecord& tab : page.tabs)
            if (tab.wnd && tab.wnd->m_hWnd == window) {
                if (group) *group = &page;
                return &tab;
            }
        if (page.wnd && page.wnd->m_hWnd == window) return &page;
    }
    return nullptr;
}

// Tabs come before their group here too, so an id that both carry leads to the tab.
QFPageRecord* CQFDialogContainer::FindById(int id, QFPageRecord** group) {
    if (group) *group = nullptr;
    for (QFPageRecord& page : m_pages) {
        for (QFPageRecord& tab : page.tabs)
            if (tab.id == id) {
                if (group) *group = &page;
                return &tab;
            }
        if (page.id == id) return &page;
    }
    return nullptr;
}

// Looks at top-level records alone. A tab's window is found just when its group mirrors it, and
// the others give -1.
int CQFDialogContainer::IndexOfWnd(CWnd* window) {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (window && m_pages[i].wnd == window) return static_cast<int>(i);
    return -1;
}

// For the id of a tab this returns the index of the group, since tabs have no index of their own
// in m_pages.
int CQFDialogContainer::IndexOfId(int id) {
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].id == id) return static_cast<int>(i);
        for (const QFPageRecord& tab : m_pages[i].tabs)
            if (tab.id == id) return static_cast<int>(i);
    }
    return -1;
}

// The entry passed to the callback is a local that ends with the call, so a pointer to it must not
// be kept. A group and a tab with the same title id are reported separately.
void CQFDialogContainer::EnumDialogsWithTitle(int titleId, CQFDialogEnumIF* callback) {
    if (!callback) return;
    for (QFPageRecord& page : m_pages) {
        if (page.titleId == titleId) {
            QFDialogEntry entry{page.id, page.wnd};
            callback->OnDialog(&entry);
        }
        for (QFPageRecord& tab : page.tabs)
            if (tab.titleId == titleId) {
                QFDialogEntry entry{tab.id, tab.wnd};
                callback->OnDialog(&entry);
            }
    }
}

int CQFDialogContainer::GetTitleIdOfWnd(CWnd* window) {
    const int i = IndexOfWnd(window);
    return i >= 0 ? m_pages[static_cast<size_t>(i)].titleId : 0;
}

bool CQFDialogContainer::SetTitleIdOfWnd(CWnd* window, int titleId) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindByHandle(window ? window->m_hWnd : nullptr, &group);
    if (!page) return false;
    page->titleId = titleId;
    // The caption shows the title of the tab that the group mirrors. If the changed tab is that
    // one, the group and its caption follow; for another tab just the tab's own record changes.
    QFPageRecord* owner = group ? (group->wnd == page->wnd ? group : nullptr) : page;
    if (owner) {
        owner->titleId = titleId;
        if (owner->header) owner->header->SetTitleId(static_cast<UINT>(titleId));
    }
    return true;
}

int CQFDialogContainer::GetIdOfWnd(CWnd* window) {
    QFPageRecord* page = FindByWnd(window);
    return page ? page->id : 0;
}

// Takes a page out of the container without destroying its window or deleting the object, both of
// which stay with the caller. The factory reference and the caption belong to the record and are
// given up here. The result is false if the window is not a page of this container.
bool CQFDialogContainer::RemoveDialog(CWnd* window) {
    if (!window) return false;
    if (window->m_hWnd && ::IsWindowVisible(window->m_hWnd)) {
        HWND focus = ::GetFocus();
        // Focus moves to the container before the page leaves, so that the keyboard does not stay
        // with a window that is no longer part of it.
        if (focus && (focus == window->m_hWnd || ::IsChild(window->m_hWnd, focus))) SetFocus();
    }
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QFPageRecord& page = m_pages[i];
        for (size_t t = 0; t < page.tabs.size(); ++t) {
            QFPageRecord& tab = page.tabs[t];
            if (tab.wnd != window) continue;
            if (tab.factory) tab.factory->Release();
            if (tab.header) {
                tab.header->DestroyWindow();
                delete tab.header;
            }
            page.tabs.erase(page.tabs.begin() + static_cast<ptrdiff_t>(t));
            // The group mirrored the removed tab, so its copies are cleared. The factory is not
            // released a second time, because the tab's release above covered the one reference
            // they share.
            if (page.wnd == window) {
                page.wnd = nullptr;
                page.factory = nullptr;
            }
            // What follows depends on the tabs that are left: none removes the whole group, one
            // turns the group back into a plain page, and two or more rebuild the tabs. References
            // to page and tab must not be used after the erase calls.
            if (page.tabs.empty()) {
                if (page.header) {
                    page.header->DestroyWindow();
                    delete page.header;
                }
                m_pages.erase(m_pages.begin() + static_cast<ptrdiff_t>(i));
            } else if (page.tabs.size() == 1) {
                DissolveSingleTabGroup(static_cast<int>(i));
                UpdateHeaders(false);
                RecalcLayout();
            } else {
                RebuildTabGroup(static_cast<int>(i), true, -1, false);
                RecalcLayout();
            }
            // Posted rather than sent, so the notification window reacts after the removal has
            // finished and cannot re-enter the loop over m_pages.
            if (CWnd* target = NotificationWnd()) target->PostMessage(kSizeChanged, 0, 0);
            return true;
        }
        if (page.wnd != window) continue;
        if (page.factory) page.factory->Release();
        if (page.header) {
            if (page.header->m_hWnd) page.header->DestroyWindow();
            delete page.header;
        }
        m_pages.erase(m_pages.begin() + static_cast<ptrdiff_t>(i));
        UpdateHeaders(false);
        if (CWnd* target = NotificationWnd()) target->PostMessage(kSizeChanged, 0, 0);
        return true;
    }
    return false;
}

// Swaps the window and keeps the rest of the record: flags, title, caption and stored sizes. The
// old window is not destroyed and stays with the caller.
bool CQFDialogContainer::ReplaceDialogWnd(CWnd* oldWindow, CWnd* newWindow) {
    if (!oldWindow || !newWindow) return false;
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindByWnd(oldWindow, &group);
    if (!page) return false;
    page->wnd = newWindow;
    // A group that mirrors the replaced tab has to change with it, otherwise the group would go on
    // pointing at the old window.
    if (group && group->wnd == oldWindow) group->wnd = newWindow;
    if (oldWindow->m_hWnd && newWindow->m_hWnd) {
        ::SetParent(newWindow->m_hWnd, ::GetParent(oldWindow->m_hWnd));
        newWindow->ShowWindow(::IsWindowVisible(oldWindow->m_hWnd) ? SW_SHOW : SW_HIDE);
    }
    RecalcLayout();
    return true;
}

// --- Expanding, opening, showing

bool CQFDialogContainer::ExpandPageRecord(QFPageRecord* page, QFPageRecord* group, bool expand) {
    if (!page) return false;
    QFPageRecord* top = group ? group : page;
    if (!group || group->wnd == page->wnd) {
        SetPageExpanded(static_cast<int>(top - m_pages.data()), expand, true);
        return true;
    }
    if (expand && group->header) {
        const auto at = static_cast<int>(page - group->tabs.data());
        group->header->SelectTab(at);
    }
    return true;
}

bool CQFDialogContainer::ExpandDialogByWnd(CWnd* window, bool expand) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindByHandle(window ? window->m_hWnd : nullptr, &group);
    return ExpandPageRecord(page, group, expand);
}

bool CQFDialogContainer::ExpandDialog(int id, bool expand) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindById(id, &group);
    return ExpandPageRecord(page, group, expand);
}

// Requires an existing window, so a page that still waits for its factory is not opened by this
// call. ExpandDialog has no such condition.
bool CQFDialogContainer::OpenDialog(int id) {
    QFPageRecord* page = FindById(id);
    return page && page->wnd && ExpandDialog(id, true);
}

bool CQFDialogContainer::OpenDialogByWnd(CWnd* window) {
    return FindByWnd(window) && ExpandDialogByWnd(window, true);
}

// Shows or hides a page or a tab. For a tab, the group is hidden once its last visible tab goes
// and comes back with the first one; between these the method returns early.
bool CQFDialogContainer::ShowPage(QFPageRecord* page, QFPageRecord* group, CWnd* window, bool show) {
    if (!page) return false;
    QFPageRecord* top = group ? group : page;
    const bool wasShown = !top->hidden;
    if (group) {
        page->hidden = show ? 0 : 1;
        const bool any = std::any_of(group->tabs.begin(), group->tabs.end(),
                                     [](const QFPageRecord& t) { return !t.hidden; });
        // Reached with a group whose state already matches its tabs, nothing at the top level
        // changes. Past this line the two differ, so flipping the group's flag below gives the
        // right value. Example: hiding the second of two visible tabs leaves one visible, and the
        // group stays as it is.
        if ((group->hidden != 0) == !any) return true;
        group->hidden = group->hidden ? 0 : 1;
    } else {
        page->hidden = show ? 0 : 1;
    }
    // Showing or hiding a page also marks it expanded, so that it does not come back as a bare
    // caption. The accordion test that follows may collapse it again if another page is open, and
    // a page without a caption stays open because nothing could reopen it.
    if (!top->expanded && !NoCaptionButtons()) top->expanded = 1;
    if (m_bAccordion && !top->hidden && top->expanded && OtherExpanded(top)) {
        top->expanded = 0;
        if (top->header) top->header->SetExpanded(false);
    } else if (top->flags & (qfpage::kNoCaption | qfpage::kSoleWithoutCaption)) {
        top->expanded = 1;
    }
    const bool nowShown = !top->hidden;
    if (nowShown != wasShown) {
        // Reads the window's own WS_VISIBLE bit. IsWindowVisible would also report false while the
        // container or one of its parents is hidden, and the comparison would then fail for no
        // reason. A missing window counts as agreeing.
        auto agrees = [&](CWnd* w, bool wanted) {
            return !w || !w->m_hWnd || ((::GetWindowLongA(w->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0) == wanted;
        };
        const bool dialogWanted = nowShown && top->expanded;
        const bool captionWanted = nowShown && HasCaption(*top);
        // If the page window and the caption already have the wanted state, the layout is left
        // out.
        if (agrees(window, dialogWanted) && agrees(top->header, captionWanted)) return true;
    }
    UpdateHeaders(false);
    RecalcLayout();
    return true;
}

bool CQFDialogContainer::ShowDialogByWnd(CWnd* window, bool show) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindByHandle(window ? window->m_hWnd : nullptr, &group);
    return ShowPage(page, group, window, show);
}

bool CQFDialogContainer::ShowDialog(int id, bool show) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindById(id, &group);
    return ShowPage(page, group, page ? page->wnd : nullptr, show);
}

// With evenCollapsed set, a page that is merely collapsed counts as shown. For a tab, the group
// must be visible and expanded unless evenCollapsed is set; which tab is in front is not tested.
bool CQFDialogContainer::IsDialogShownByWnd(CWnd* window, bool evenCollapsed) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindByHandle(window ? window->m_hWnd : nullptr, &group);
    if (!page || page->hidden) return false;
    if (group) return evenCollapsed || (group->wnd && !group->hidden && group->expanded);
    return evenCollapsed || page->expanded;
}

bool CQFDialogContainer::IsDialogShown(int id, bool evenCollapsed) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindById(id, &group);
    if (!page || page->hidden) return false;
    if (group) return evenCollapsed || (group->wnd && !group->hidden && group->expanded);
    return evenCollapsed || page->expanded;
}

// Adds the state of the container window to the test. IsWindowVisible also looks at the parents,
// so a container in a hidden frame gives false.
bool CQFDialogContainer::IsDialogOnScreenByWnd(CWnd* window) {
    return m_hWnd && ::IsWindowVisible(m_hWnd) && IsDialogShownByWnd(window, true);
}

bool CQFDialogContainer::IsDialogOnScreen(int id) {
    return m_hWnd && ::IsWindowVisible(m_hWnd) && IsDialogShown(id, true);
}

// --- Heights and flags

void CQFDialogContainer::SetDialogHeightByWnd(CWnd* window, int height) {
    const int i = IndexOfWnd(window);
    if (i < 0) return;
    QFPageRecord& p = m_pages[static_cast<size_t>(i)];
    // The height cannot go below the minimum taken when the page was added: with a minimum of 120,
    // a request for 80 gives 120.
    p.height = std::max(height, p.minHeight);
    RecalcLayout();
}

void CQFDialogContainer::SetDialogHeight(int id, int height) {
    for (QFPageRecord& p : m_pages) {
        if (p.id != id) continue;
        const int old = p.height;
        p.height = std::max(height, p.minHeight);
        if (height != old) RecalcLayout();
        return;
    }
}

bool CQFDialogContainer::SetFlagsOf(QFPageRecord* page, uint32_t mask, uint32_t bits) {
    if (!page) return false;
    const uint32_t before = page->flags;
    // The mask clears bits and then bits are set, whether or not the mask contains them. Flags 0x5
    // with mask 0x4 and bits 0x2 become 0x1 | 0x2 = 0x3.
    page->flags = bits | (page->flags & ~mask);
    if (page->header) UpdateHeaderStyle(page->header, page->flags, page->titleId ? page->titleId : page->id);
    // When the container holds a single plain page, the notification window is told about the
    // changed flags, as they then describe the whole content.
    if (m_pages.size() == 1 && m_pages[0].tabs.empty())
        if (CWnd* target = NotificationWnd()) target->PostMessage(kBandFlagsChanged, 0, 0);
    // A page that stops being resizable keeps the height its window has at this moment, so the
    // layout does not jump back to an older stored value.
    if ((before & qfpage::kResizable) && !(page->flags & qfpage::kResizable) && page->wnd &&
        page->wnd->m_hWnd) {
        CRect r;
        page->wnd->GetWindowRect(&r);
        page->height = r.Height();
    }
    return true;
}

bool CQFDialogContainer::SetDialogFlagsByWnd(CWnd* window, uint32_t mask, uint32_t bits) {
    return SetFlagsOf(FindByWnd(window), mask, bits);
}

bool CQFDialogContainer::SetDialogFlags(int id, uint32_t mask, uint32_t bits) {
    return SetFlagsOf(FindById(id), mask, bits);
}

uint32_t CQFDialogContainer::GetDialogFlagsByWnd(CWnd* window) {
    QFPageRecord* page = FindByWnd(window);
    return page ? page->flags : 0;
}

int CQFDialogContainer::GetMinHeightByWnd(CWnd* window) {
    const int i = IndexOfWnd(window);
    return i >= 0 ? m_pages[static_cast<size_t>(i)].minHeight : 0;
}

int CQFDialogContainer::GetMinHeight(int id) {
    for (const QFPageRecord& p : m_pages)
        if (p.id == id) return p.minHeight;
    return 0;
}

bool CQFDialogContainer::IsPageExpanded(int index) {
    QFPageRecord* p = GetPage(index);
    return p && p->expanded;
}

bool CQFDialogContainer::SetSideImage(UINT imageId) {
    delete sideImage_;
    sideImage_ = LoadAppBitmap(imageId);
    if (!sideImage_) return false;
    sideWidth_ = static_cast<int>(sideImage_->GetWidth());
    sideHeight_ = static_cast<int>(sideImage_->GetHeight());
    return true;
}

// Gives the widest page plus the side image and, if the scroll bar is shown and not excluded, its
// width. The caption image is a lower limit on request: pages of 180 and 220 with a caption of 240
// give 240 before the additions.
int CQFDialogContainer::GetContentWidth(bool withCaptionImage, bool withoutScrollBar) {
    int widest = withCaptionImage ? captionWidth_ : 0;
    for (const QFPageRecord& p : m_pages)
        widest = std::max(widest, p.width);
    widest += sideWidth_;
    if (scrollBarShown_ && !withoutScrollBar) widest += GetScrollBarWidth();
    return widest;
}

// A collapsed page adds its caption alone. With 20-pixel captions, an open page of 100 and a
// collapsed page of 300, the sum is 20 + 100 + 20 = 140.
int CQFDialogContainer::GetContentHeight() {
    int sum = 0;
    for (const QFPageRecord& p : m_pages) {
        if (HasCaption(p)) sum += captionHeight_;
        if (IsVisible(p)) sum += p.height;
    }
    return sum;
}

bool CQFDialogContainer::SetDialogGroupKey(int id, int key) {
    QFPageRecord* page = FindById(id);
    if (!page) return false;
    page->groupKey = key;
    return true;
}

// --- Accordion

void CQFDialogContainer::OnPageExpanded(int index) {
    QFPageRecord* page = GetPage(index);
    if (!page) return;
    if (m_bAccordion && page->expanded) {
        // A page whose key is listed in accordionKeys_ competes just with pages of the same key.
        // With another key or with key 0, opening it closes every other open page that is not
        // hidden.
        const bool keyed = page->groupKey != 0 && std::find(accordionKeys_.begin(), accordionKeys_.end(),
                                                            page->groupKey) != accordionKeys_.end();
        for (QFPageRecord& other : m_pages) {
            if (&other == page || other.hidden || !other.expanded) continue;
            if (keyed && other.groupKey != page->groupKey) continue;
            other.expanded = 0;
            if (other.header) {
                other.header->SetExpanded(false);
                // The caption is repainted right away, so that it shows as closed before the
                // notification and the layout that follow.
                if (other.header->m_hWnd) other.header->UpdateWindow();
            }
        }
    }
    CWnd* target = NotificationWnd();
    const LRESULT handled = target ? target->SendMessage(kBarStateChanged, static_cast<WPARAM>(index),
                                                         reinterpret_cast<LPARAM>(m_hWnd))
                                   : 0;
    if (handled == 0) RecalcLayout();
}

bool CQFDialogContainer::SetGroupAccordion(int key, bool accordion) {
    auto at = std::find(accordionKeys_.begin(), accordionKeys_.end(), key);
    if (at == accordionKeys_.end())
        accordionKeys_.push_back(key);
    else if (!accordion)
        accordionKeys_.erase(at);
    if (!m_bAccordion) return false;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const QFPageRecord& p = m_pages[i];
        const bool match =
            p.groupKey == key || std::any_of(p.tabs.begin(), p.tabs.end(),
                                             [&](const QFPageRecord& t) { return t.groupKey == key; });
        if (match) {
            OnPageExpanded(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void CQFDialogContainer::SetAccordion(bool accordion) {
    m_bAccordion = accordion;
    if (m_pages.empty()) return;
    // The first expanded page is the one that stays open; if none is expanded, page 0 is used as
    // the starting point.
    int first = 0;
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].expanded) {
            first = static_cast<int>(i);
            break;
        }
    const int key = m_pages[static_cast<size_t>(first)].groupKey;
    if (key != 0)
        SetGroupAccordion(key, accordion);
    else
        OnPageExpanded(first);
}

void CQFDialogContainer::ToggleAccordionGroup(int index) {
    // A negative index stands for the first page. In an empty container GetPage still returns
    // null, and just the mode is switched.
    if (index < 0) index = 0;
    QFPageRecord* page = GetPage(index);
    if (page && page->groupKey != 0) {
        auto at = std::find(accordionKeys_.begin(), accordionKeys_.end(), page->groupKey);
        if (at == accordionKeys_.end())
            accordionKeys_.push_back(page->groupKey);
        else
            accordionKeys_.erase(at);
    }
    const bool wasOff = !m_bAccordion;
    m_bAccordion = !m_bAccordion;
    // Switching the mode on has to bring several open pages down to one, and expanding the given
    // page does that. Switching it off leaves the pages as they are.
    if (wasOff && page) SetPageExpanded(index, true, true);
}

void CQFDialogContainer::ExpandAll() {
    for (QFPageRecord& p : m_pages) {
        // A frozen caption has no expand button and its page keeps the state it has.
        if (p.flags & qfpage::kFrozenCaption) continue;
        p.expanded = 1;
        if (p.header) p.header->SetExpanded(true);
    }
    // Several open pages contradict accordion mode, so the mode ends here.
    m_bAccordion = false;
    RecalcLayout();
}

// --- Page access

CWnd* CQFDialogContainer::GetPageWnd(int index) {
    QFPageRecord* p = GetPage(index);
    return p ? p->wnd : nullptr;
}

int CQFDialogContainer::GetPageIds(int index, int* titleId) {
    QFPageRecord* p = GetPage(index);
    if (!p) return 0;
    if (titleId) *titleId = p->titleId;
    // The caller gets the low word of the id, while the title id is passed on in full; titleId may
    // be null if it is not wanted.
    return LOWORD(p->id);
}

uint32_t CQFDialogContainer::GetPageFlags(int index) {
    QFPageRecord* p = GetPage(index);
    return p ? p->flags : 0;
}

void CQFDialogContainer::SetPageFlags(int index, uint32_t flags) {
    QFPageRecord* p = GetPage(index);
    // Unchanged flags return before the layout, so callers may set the same value repeatedly at no
    // cost.
    if (!p || p->flags == flags) return;
    p->flags = flags;
    if (!p->header && !(flags & qfpage::kNoCaption)) CreatePageHeader(index, *p);
    if ((flags & qfpage::kSoleWithoutCaption) && !p->hidden) p->expanded = 1;
    RecalcLayout();
}

// The central range check: message handlers pass indices straight from wParam or lParam, and a bad
// one comes back as null. Callers have to test the result.
QFPageRecord* CQFDialogContainer::GetPage(int index) {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return &m_pages[static_cast<size_t>(index)];
}

// Collapsed pages count as long as their caption shows, the same test that UpdateHeaders uses to
// detect the single-page case.
int CQFDialogContainer::GetVisiblePageCount() {
    return static_cast<int>(std::count_if(m_pages.begin(), m_pages.end(), [&](const QFPageRecord& p) {
        return HasCaption(p) || IsVisible(p);
    }));
}

int CQFDialogContainer::GetFirstVisiblePage() {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (HasCaption(m_pages[i]) || IsVisible(m_pages[i])) return static_cast<int>(i);
    return -1;
}

bool CQFDialogContainer::SetPageVisible(int index, bool visible) {
    QFPageRecord* p = GetPage(index);
    if (!p) return false;
    p->hidden = visible ? 0 : 1;
    // A page that returns to an accordion with another open page gives way and comes back
    // collapsed, so at most the page already open stays open.
    if (m_bAccordion && visible && p->expanded && OtherExpanded(p)) {
        p->expanded = 0;
        if (p->header) p->header->SetExpanded(false);
    }
    RecalcLayout();
    return true;
}

bool CQFDialogContainer::ExpandPage(int index, bool expand) {
    if (!GetPage(index)) return false;
    SetPageExpanded(index, expand, true);
    return true;
}

void CQFDialogContainer::TogglePageInMode(int index) {
    QFPageRecord* p = GetPage(index);
    if (!p) return;
    // Toggles the mode's bits as one unit. A page that has them all loses them; a page with some
    // or none gains them all. For mode 0x6, a mask of 0x2 becomes 0x6, and the next call makes it
    // 0.
    if ((p->modeMask & modeMask_) == modeMask_)
        p->modeMask &= ~modeMask_;
    else
        p->modeMask |= modeMask_;
    RecalcLayout();
}

void CQFDialogContainer::ForceLayout() {
    // Drops all outstanding locks, not just one. EnableLayout(true) calls that belong to the
    // dropped locks arrive later with the count at 0 and are ignored.
    lockCount_ = 0;
    RecalcLayout();
}

int CQFDialogContainer::GetIdealWidth() {
    int widest = 0;
    for (const QFPageRecord& p : m_pages)
        if (p.wnd && !p.hidden && p.expanded) widest = std::max(widest, p.width);
    return widest + sideWidth_;
}

// Counts the full height of collapsed pages as well, so this is the height needed with every page
// that is not hidden opened. GetContentHeight gives the present height.
int CQFDialogContainer::GetBandsHeight() {
    int sum = 0;
    for (const QFPageRecord& p : m_pages)
        if (!p.hidden) sum += (HasCaption(p) ? captionHeight_ : 0) + p.height;
    return sum;
}

int CQFDialogContainer::GetMaxPageHeight() {
    int highest = 0;
    for (const QFPageRecord& p : m_pages)
        highest = std::max(highest, (HasCaption(p) ? captionHeight_ : 0) + p.height);
    return highest;
}

int CQFDialogContainer::GetTotalHeight() {
    int sum = 0;
    for (const QFPageRecord& p : m_pages) {
        if (HasCaption(p)) sum += captionHeight_;
        if (!IsVisible(p)) continue;
        auto* impl = dynamic_cast<CQFDialogImpl*>(p.wnd);
        // A framework page with a window reports its own background height, which can differ from
        // the height stored in the record; other pages use the stored one.
        sum += impl && impl->m_hWnd ? impl->GetBackgroundHeight() : p.height;
    }
    return sum;
}

int CQFDialogContainer::GetMinHeightSum() {
    int sum = 0;
    for (const QFPageRecord& p : m_pages) {
        if (!IsVisible(p)) continue;
        if (HasCaption(p)) sum += captionHeight_;
        if (p.wnd && p.wnd->m_hWnd)
            sum += std::max<LRESULT>(0, ::SendMessageA(p.wnd->m_hWnd, kGetMinHeight, 0, 0));
    }
    return sum;
}

int CQFDialogContainer::GetMinWidthSum() {
    int sum = 0;
    for (const QFPageRecord& p : m_pages)
        if (IsVisible(p) && p.wnd && p.wnd->m_hWnd)
            sum += std::max<LRESULT>(0, ::SendMessageA(p.wnd->m_hWnd, kGetMinWidth, 0, 0));
    return sum;
}

bool CQFDialogContainer::HasDialog(int id) {
    return FindById(id) != nullptr;
}

bool CQFDialogContainer::HasDialogWnd(HWND window) {
    return FindByHandle(window) != nullptr;
}

bool CQFDialogContainer::HasCreatedDialog(int id) {
    QFPageRecord* p = FindById(id);
    return p && p->wnd;
}

bool CQFDialogContainer::HasResizablePage() {
    for (const QFPageRecord& p : m_pages) {
        if (p.flags & qfpage::kResizable) return true;
        for (const QFPageRecord& t : p.tabs)
            if (t.flags & qfpage::kResizable) return true;
    }
    return false;
}

bool CQFDialogContainer::HasStretchedResizablePage() {
    // A resizable page with its own width does not take part in stretching, and neither does a
    // hidden one.
    auto stretched = [](const QFPageRecord& p) {
        return !p.hidden && (p.flags & qfpage::kResizable) && !(p.flags & qfpage::kOwnWidth);
    };
    for (const QFPageRecord& p : m_pages) {
        if (stretched(p)) return true;
        for (const QFPageRecord& t : p.tabs)
            if (stretched(t)) return true;
    }
    return false;
}

bool CQFDialogContainer::HasDialogs() {
    for (const QFPageRecord& p : m_pages) {
        if (p.wnd && !p.hidden) return true;
        for (const QFPageRecord& t : p.tabs)
            if (t.wnd && !t.hidden) return true;
    }
    return false;
}

bool CQFDialogContainer::HasVisibleContent() {
    return GetFirstVisiblePage() >= 0;
}

bool CQFDialogContainer::IsPageInMode(int index) {
    QFPageRecord* p = GetPage(index);
    return p && InMode(*p);
}

bool CQFDialogContainer::StoreLayout(int key) {
    // Without a float handler the result is false and nothing is stored.
    return floatHandler_ && floatHandler_->StoreExternalLayout(this, key);
}

bool CQFDialogContainer::RestoreLayout(int key) {
    return floatHandler_ && floatHandler_->RestoreExternalLayout(this, key);
}

// Moves the focus to the next or previous open page and returns false at the end of the list; it
// does not wrap around. Without a starting window, the search begins before the first page or,
// backwards, after the last.
bool CQFDialogContainer::FocusNextPage(CWnd* from, bool backwards) {
    const int count = GetPageCount();
    int start = backwards ? count : -1;
    if (from && from != this && from->m_hWnd) {
        CRect r;
        from->GetWindowRect(&r);
        ScreenToClient(&r);
        CRect client;
        GetClientRect(&client);
        const int y = r.top;
        for (int i = 0; i < count; ++i) {
            const QFPageRecord& p = m_pages[static_cast<size_t>(i)];
            // Page tops are content coordinates; subtracting the scroll position and adding the
            // top margin gives client coordinates, like y. With no margin and a scroll position of
            // 50, a page at top 120 begins at 70, so a window at y 80 lies in it.
            const int band = p.top - m_nScrollPos + GetTopMargin();
            // The bands are stacked from top to bottom, so once one starts below the client area
            // the later ones do too.
            if (band > client.bottom) break;
            const int captionEnd = band + (HasCaption(p) ? captionHeight_ : 0);
            const int end = captionEnd + (IsVisible(p) ? p.height : 0);
            if (y >= band && y < end) {
                start = i;
                break;
            }
        }
    }
    // Collapsed, hidden and windowless pages are skipped, as they cannot take the focus.
    for (int i = start + (backwards ? -1 : 1); i >= 0 && i < count; i += backwards ? -1 : 1) {
        const QFPageRecord& p = m_pages[static_cast<size_t>(i)];
        if (p.wnd && p.wnd->m_hWnd && !p.hidden && p.expanded) {
            p.wnd->SetFocus();
            return true;
        }
    }
    return false;
}

// --- State block

int CQFDialogContainer::GetStateSize() {
    // Four bytes of version and 16 bytes per top-level page: three pages need 52 bytes. Tabs are
    // not stored separately. Ask again after pages were added or removed, since SaveState rejects
    // a buffer that has become too small.
    return 16 * GetPageCount() + 4;
}

bool CQFDialogContainer::SaveState(void* buffer, int size) {
    if (!buffer || size < GetStateSize()) return false;
    auto* out = static_cast<uint8_t*>(buffer);
    platform::base::StoreU32(out, kStateVersion);
    for (size_t k = 0; k < m_pages.size(); ++k) {
        const QFPageRecord& p = m_pages[k];
        // One entry holds id, expanded, height and expandedHeight, four bytes each in
        // little-endian order. RestoreState reads the same offsets, so both have to be changed
        // together.
        uint8_t* entry = out + 4 + 16 * k;
        platform::base::StoreU32(entry, static_cast<uint32_t>(p.id));
        platform::base::StoreU32(entry + 4, p.expanded ? 1u : 0u);
        platform::base::StoreU32(entry + 8, static_cast<uint32_t>(p.height));
        platform::base::StoreU32(entry + 12, static_cast<uint32_t>(p.expandedHeight));
    }
    return true;
}

bool CQFDialogContainer::RestoreState(const void* buffer, int size) {
    if (!buffer || size < 4) return false;
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (platform::base::LoadU32(in) != static_cast<uint32_t>(kStateVersion)) return false;
    // The count comes from the size of the block, not from the present pages, and an incomplete
    // last entry is ignored: 40 bytes give 36 / 16 = 2 entries.
    const size_t entries = (static_cast<size_t>(size) - 4) / 16;
    for (size_t k = 0; k < entries; ++k) {
        const uint8_t* entry = in + 4 + 16 * k;
        const int id = static_cast<int>(platform::base::LoadU32(entry));
        // Entries are matched by id, so the order of pages may have changed since the block was
        // saved. An unknown id is skipped, and a page without an entry keeps its state.
        for (QFPageRecord& p : m_pages) {
            if (p.id != id) continue;
            p.expanded = platform::base::LoadU32(entry + 4) != 0 ? 1 : 0;
            // Heights are restored for resizable pages alone; the others keep the size of their
            // window, while the expanded state applies to both kinds.
            if (p.flags & qfpage::kResizable) {
                // A stored height below the page's minimum (or negative) would hide the page.
                p.height = std::max(p.minHeight, static_cast<int>(platform::base::LoadU32(entry + 8)));
                p.expandedHeight =
                    std::max(p.minHeight, static_cast<int>(platform::base::LoadU32(entry + 12)));
            }
            if (p.header) p.header->SetExpanded(p.expanded != 0);
            break;
        }
    }
    RecalcLayout();
    return true;
}

// Locks nest: after two calls with false, the first call with true leaves the layout locked and
// the second frees it. The layout then runs if layoutPending_ says that one is waiting.
void CQFDialogContainer::EnableLayout(bool enable) {
    if (!enable) {
        ++lockCount_;
        return;
    }
    // A surplus call with true is ignored; counting below zero would upset the next lock.
    if (lockCount_ == 0) return;
    if (--lockCount_ == 0 && layoutPending_) {
        RecalcLayout();
        if (CWnd* target = NotificationWnd()) target->PostMessage(kLayoutEnabled, 0, 0);
    }
}

// --- Messages

BOOL CQFDialogContainer::OnEraseBkgnd(CDC*) {
    // Reports the background as erased, so Windows does not fill it before the container paints
    // itself, which would flicker.
    return TRUE;
}

LRESULT CQFDialogContainer::AskChildren(HWND parent, WPARAM wParam, LPARAM lParam) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const LRESULT answer = ::SendMessageA(child, kDlgOkToClose, wParam, lParam);
        // Answers 0 and 1 let the search go on to the next child. Another value stops it and is
        // passed up, and if the child is hidden or collapsed its page is opened so that the user
        // can see where the objection comes from.
        if (answer != 0 && answer != 1) {
            if (!::IsWindowVisible(child)) OpenDialogByWnd(CWnd::FromHandle(child));
            return answer;
        }
    }
    return 1;
}

LRESULT CQFDialogContainer::OnOkToClose(WPARAM wParam, LPARAM lParam) {
    return AskChildren(m_hWnd, wParam, lParam);
}

LRESULT CQFDialogContainer::OnCaptionExpanded(WPARAM wParam, LPARAM lParam) {
    // The caption itself caused this change, and the last argument is false here, whereas the
    // calls from the container's own methods pass true.
    SetPageExpanded(static_cast<int>(lParam), wParam != 0, false);
    return 0;
}

LRESULT CQFDialogContainer::OnCaptionAlternate(WPARAM wParam, LPARAM lParam) {
    QFPageRecord* p = GetPage(static_cast<int>(lParam));
    if (!p) return 0;
    // wParam carries a page id and lParam the index of the top-level page. In a group the id
    // selects the tab, and a tab with that id takes precedence over the group record.
    QFPageRecord* target = p->id == static_cast<int>(wParam) ? p : nullptr;
    for (QFPageRecord& t : p->tabs)
        if (t.id == static_cast<int>(wParam)) target = &t;
    if (target && target->wnd && target->wnd->m_hWnd) target->wnd->PostMessage(kDoBigAlternateVersion, 0, 0);
    return 0;
}

LRESULT CQFDialogContainer::OnCaptionProps(WPARAM, LPARAM lParam) {
    QFPageRecord* p = GetPage(static_cast<int>(lParam));
    if (p && p->wnd && p->wnd->m_hWnd) p->wnd->PostMessage(kPostProps, 0, 0);
    return 0;
}

LRESULT CQFDialogContainer::OnCaptionToggleB(WPARAM wParam, LPARAM lParam) {
    QFPageRecord* p = GetPage(static_cast<int>(lParam));
    if (!p) return 0;
    if (p->wnd && p->wnd->m_hWnd) p->wnd->PostMessage(kRecvPropsChanged, wParam, 0);
    // Both bits are cleared before one is set, so the flags say either on or off after a click.
    // UpdateHeaderStyle shows the button when either bit is present and reads its state from the
    // on bit.
    p->flags &= ~(qfpage::kToggleBOn | qfpage::kToggleBOff);
    p->flags |= wParam ? qfpage::kToggleBOn : qfpage::kToggleBOff;
    return 0;
}

// This message and the next two carry the page index in wParam, unlike the caption messages above,
// which have it in lParam.
LRESULT CQFDialogContainer::OnCaptionStoreDefaults(WPARAM wParam, LPARAM) {
    QFPageRecord* p = GetPage(static_cast<int>(wParam));
    if (p && p->wnd && p->wnd->m_hWnd) p->wnd->SendMessage(WM_COMMAND, 2127, 0);
    return 0;
}

LRESULT CQFDialogContainer::OnCaptionLoadDefaults(WPARAM wParam, LPARAM) {
    QFPageRecord* p = GetPage(static_cast<int>(wParam));
    if (p && p->wnd && p->wnd->m_hWnd) p->wnd->SendMessage(WM_COMMAND, 2126, 0);
    return 0;
}

LRESULT CQFDialogContainer::OnCaptionButton200(WPARAM wParam, LPARAM) {
    QFPageRecord* p = GetPage(static_cast<int>(wParam));
    if (p && p->wnd && p->wnd->m_hWnd) p->wnd->SendMessage(WM_COMMAND, 2134, 0);
    return 0;
}

LRESULT CQFDialogContainer::OnCaptionMenuQuery(WPARAM, LPARAM lParam) {
    if (CWnd* target = NotificationWnd())
        if (const LRESULT answer = target->SendMessage(1221, 0, lParam)) return answer;
    return m_bAccordion ? 4 : 0;
}

LRESULT CQFDialogContainer::OnCaptionToggleAccordion(WPARAM, LPARAM lParam) {
    ToggleAccordionGroup(static_cast<int>(lParam));
    return 0;
}

LRESULT CQFDialogContainer::OnCaption1223(WPARAM, LPARAM) {
    CWnd* target = NotificationWnd();
    return target ? target->SendMessage(1223, 0, 0) : 0;
}

LRESULT CQFDialogContainer::OnCaptionExpandAll(WPARAM, LPARAM) {
    ExpandAll();
    return 0;
}

LRESULT CQFDialogContainer::OnParentIsDlgCont(WPARAM wParam, LPARAM lParam) {
    struct MousePoint {
        int32_t x, y, flags;
    };
    // lParam may hold an address, so it is read just after this check has accepted the message;
    // other senders get 0.
    if (!fm::IsSentWithAddresses(kParentIsDlgCont, wParam, lParam)) return 0;
    if (wParam == WM_SETCURSOR) {
        if (cursor_) ::SetCursor(cursor_);
        return 1;
    }
    if ((wParam == WM_MOUSEMOVE || wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONUP) && lParam) {
        const auto* mouse = reinterpret_cast<const MousePoint*>(lParam);
        POINT point{mouse->x, mouse->y};
        // The position is converted from screen to client coordinates, so the container's own
        // mouse handlers can be used for mouse events that a child passes on. A drag can thus
        // start or continue over a child window.
        ScreenToClient(&point);
        const UINT flags = static_cast<UINT>(mouse->flags);
        if (wParam == WM_MOUSEMOVE) OnMouseMove(flags, point);
        if (wParam == WM_LBUTTONDOWN) OnLButtonDown(flags, point);
        if (wParam == WM_LBUTTONUP) OnLButtonUp(flags, point);
    }
    return 1;
}

LRESULT CQFDialogContainer::OnDialogSpecialKey(WPARAM wParam, LPARAM) {
    CWnd* target = NotificationWnd();
    return target ? target->SendMessage(kDialogSpecialKey, wParam, 0) : 0;
}

LRESULT CQFDialogContainer::OnIsDialogContainer(WPARAM, LPARAM) {
    return 42;
}

LRESULT CQFDialogContainer::OnCastToDialogContainer(WPARAM wParam, LPARAM lParam) {
    if (!fm::IsSentWithAddresses(kCastToDialogContainer, wParam, lParam)) return 0;
    // FindDialogContainer casts the number back to CQFDialogContainer*, so this has to be a
    // pointer of exactly that type. A pointer to a base class could have a different address and
    // would be misread there.
    return reinterpret_cast<LRESULT>(this);
}

LRESULT CQFDialogContainer::OnDrawChildBackground(WPARAM wParam, LPARAM lParam) {
    if (!wParam && !lParam) return 1; // only the question whether backgrounds are painted here
    if (!fm::IsSentWithAddresses(kDrawChildBackground, wParam, lParam)) return 0;
    if (wParam && lParam)
        DrawBackground(reinterpret_cast<Gdiplus::Graphics*>(wParam), reinterpret_cast<const RECT*>(lParam));
    return 1;
}

LRESULT CQFDialogContainer::OnSetBandVisible(WPARAM wParam, LPARAM lParam) {
    QFPageRecord* page = FindByHandle(reinterpret_cast<HWND>(lParam));
    if (!page) return 0;
    // The id is read before the page is shown or hidden, because that can run a layout, and the
    // answer should not depend on the record afterwards.
    const int id = page->id;
    ShowDialogByWnd(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), wParam != 0);
    return LOWORD(id);
}

// --- Free functions

bool FindDialogContainer(CWnd* window, CWnd** containerWnd, CQFDialogContainerIF** container) {
    // Walks from the window itself up through its parents and asks each one whether it is a
    // container. The nearest one ends the search. Both output pointers may be null, and they stay
    // untouched if no container is found.
    if (!window || !window->m_hWnd) return false;
    for (HWND h = window->m_hWnd; h && ::GetParent(h); h = ::GetParent(h)) {
        if (::SendMessageA(h, kIsDialogContainer, 0, 0) == 0) continue;
        auto* object =
            reinterpret_cast<CQFDialogContainer*>(fm::SendWithAddresses(h, kCastToDialogContainer, 0, 0));
        if (containerWnd) *containerWnd = CWnd::FromHandle(h);
        if (container) *container = object;
        return object != nullptr;
    }
    return false;
}

int GetBandId(CWnd* window) {
    CWnd* containerWnd = nullptr;
    CQFDialogContainerIF* container = nullptr;
    if (FindDialogContainer(window, &containerWnd, &container)) {
        if (const int id = container->GetIdOfWnd(containerWnd)) return id;
        return static_cast<int>(::SendMessageA(containerWnd->m_hWnd, kBandGetBandId, 0, 0));
    }
    // With no container above the window, its parents are asked directly and the first non-zero id
    // counts. A null window or one without a handle skips the loop and gives 0.
    for (HWND h = window && window->m_hWnd ? ::GetParent(window->m_hWnd) : nullptr; h; h = ::GetParent(h))
        if (const LRESULT id = ::SendMessageA(h, kBandGetBandId, 0, 0)) return static_cast<int>(id);
    return 0;
}

namespace {
// The constant exists for its initialiser: the comma expression stores the maker while static
// objects are set up and then yields true. Code that goes through Makers() can create a container
// without including this class. Each call makes a new container without tabs, which the caller
// receives as a plain pointer.
const bool kDialogContainerMaker = (
    framework::app::Makers().dialogContainer =
        [] { return static_cast<CQFDialogContainer*>(new CQFDialogContainer(false)); },
    true);
} // namespace
