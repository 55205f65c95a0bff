// The framework's own toolbar: a control bar drawn wholly with GDI+ whose items, controls and
// images come from a "QFTOOLBAR" resource (toolbar_resource.h) or from element lists, shown by
// the mode of the toolbar manager. Layout (arrangement, far-end anchoring, rows, scrolling) is in
// toolbar_layout.cpp, drawing in toolbar_paint.cpp, run-time editing in toolbar_editing.cpp.
#pragma once

#include "framework/controls/toolbar/toolbar_resource.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/bars.h"
#include "platform/mfc/cstring.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qftoolbar {
// Only declared here. A caller of LayoutEntries needs the full definition, since the size and
// destructor of the returned vector depend on it.
struct LayoutEntry;
}

// Element types.
constexpr int kToolbarItem = 1;
constexpr int kToolbarControl = 2;
constexpr int kToolbarImage = 3;

// Toolbar flags.
constexpr uint32_t QFTB_CUSTOMIZABLE = 0x1;
constexpr uint32_t QFTB_IGNORE_MODES = 0x2;
constexpr uint32_t QFTB_FIXED_ORIENTATION = 0x8;
constexpr uint32_t QFTB_NO_EMPTY_HINT = 0x10;
constexpr uint32_t QFTB_STACKING = 0x40;

// Window style bits the bar reads.
constexpr DWORD QFTBS_WRAP = 0x200;
constexpr DWORD QFTBS_COMBO = 0x10000;
constexpr DWORD QFTBS_NO_BACKGROUND = 0x20000;

// Item flags.
constexpr uint32_t QFTBI_FAR_INNER = 0x1;
constexpr uint32_t QFTBI_RADIO = 0x2;
constexpr uint32_t QFTBI_GROUP = 0x4;
constexpr uint32_t QFTBI_REPEAT = 0x10;
// Either this bit or QFTBI_FAR_INNER makes IsFarAnchored return true; the combined mask is 0x21.
constexpr uint32_t QFTBI_FAR_OUTER = 0x20;
// The bits combine with those above, so test them with a mask and never compare the whole word:
// 0x10002 is a radio item that is also checked.
constexpr uint32_t QFTBI_CHECKED = 0x10000;
constexpr uint32_t QFTBI_DOWN = 0x20000;
constexpr uint32_t QFTBI_DISABLED = 0x40000;
constexpr uint32_t QFTBI_HIDDEN = 0x80000;
constexpr uint32_t QFTBI_INDETERMINATE = 0x100000;
constexpr uint32_t QFTBI_TEXT_NEAR = 0x1000000;
constexpr uint32_t QFTBI_TEXT_FAR = 0x4000000;

// Private messages.
constexpr UINT WM_QFTB_IDENTIFY = 0x518; // answered with 42
// These numbers lie above WM_USER (0x400), where each window class gives them its own meaning. A
// sender that only holds a window handle should send WM_QFTB_IDENTIFY first, since another class
// may take 0x519 for something else.
constexpr UINT WM_QFTB_OVERLAYS = 0x519;
constexpr UINT WM_QFTB_DROP_CACHES = 0x51A;
constexpr UINT WM_QFTB_STATUS = 0x51B;
constexpr UINT WM_QFTB_HOT = 0x51C;
constexpr UINT WM_QFTB_RESIZE_CONTROL = 0x51D;
// OnIdentify returns this whatever the parameters are. DefWindowProc answers an unknown message
// with 0, so the value has to stay non-zero to tell the bar from other windows.
constexpr LRESULT kQFToolbarIdentity = 42;

// Timer ids are separate for each window, so this one only has to differ from other timers set on
// the bar itself.
constexpr UINT_PTR kRepeatTimer = 450;

// The scroll and drop-down arrows, tool-tip and text resources.
constexpr uint32_t kImageArrowVerticalBack = 3347;
constexpr uint32_t kImageArrowVerticalForward = 3348;
constexpr uint32_t kImageArrowForward = 3349;
constexpr uint32_t kImageArrowBack = 3350;
constexpr uint32_t kImageDropDown = 3464;
constexpr UINT kStringDefaultFace = 2124;
constexpr UINT kStringEmptyTitle = 2172;
constexpr UINT kStringEmptyText = 2173;
constexpr UINT kStringScrollTip = 2177;
constexpr UINT kStringDropDownTip = 2406;

class CQFToolbar;

// An image of a state slot, owned or borrowed from the application's cache.
struct QFToolbarSlot {
    // The pointer to draw with, whoever owns the image. When owned is not empty, both refer to the
    // same object; when it is empty, the image belongs to someone else and must outlive its use
    // here.
    Gdiplus::Image* image = nullptr;
    std::unique_ptr<Gdiplus::Image> owned;
    // Deletes a previously owned image before storing the new pointer, so the argument must not be
    // the image this slot owns. Null empties the slot.
    void Set(Gdiplus::Image* borrowed) {
        owned.reset();
        image = borrowed;
    }
    // Takes over an image allocated with new and deletes the one owned before. Do not pass the
    // image the slot already owns, as reset would delete it and leave both pointers stale. Null
    // empties the slot.
    void Own(Gdiplus::Image* made) {
        owned.reset(made);
        image = made;
    }
};

// Can be moved but not copied, because the slots hold unique_ptr members. A move leaves the image
// objects where they are, so the raw pointers stay valid in the target. The source keeps its raw
// image values as well, so do not draw from an item after moving from it.
struct QFToolbarItem {
    std::wstring displayText;
    CString text; // status text and tool tip, "\n"-separated
    std::array<QFToolbarSlot, 8> states;
    std::vector<uint8_t> hitMask; // one bit per pixel; empty: none
    RECT textRect{};
    RECT hitRect{};
    int pressedDx = 0, pressedDy = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
    // All ones shares a bit with any non-zero mode, so the element is not tied to particular
    // modes. A mask of 0x5 shares a bit with modes 0x1 and 0x4 but none with 0x2.
    uint32_t modeMask = 0xFFFFFFFF;
    uint32_t featureKey = 0;
    uint32_t groupBits = 0;
    uint32_t command = 0;
    int32_t resourceId = 0;
    int32_t stateImageSet = 0, placedImageSet = 0;
    uint32_t rightClickCommand = 0;
    std::array<QFToolbarResource::PlacedEntry, 8> entries{};
    uint32_t flags = 0;
    int32_t userValue = -1;
    int32_t groupPosition = -1;
    int32_t currentSlot = 4;
    bool imagesLoaded = false;

    // Has to be spelled out, since declaring the move constructor removes the implicit default
    // one. The move declarations also delete copying, which is why a duplicate has to be made with
    // Clone.
    QFToolbarItem() = default;
    QFToolbarItem(QFToolbarItem&&) = default;
    QFToolbarItem& operator=(QFToolbarItem&&) = default;
    // A copy with fresh copies of the owned images and of the hit mask.
    QFToolbarItem Clone() const;

    bool IsRadio() const { return (flags & QFTBI_RADIO) != 0; }
    // True when at least one of the two bits is set; it does not tell the inner from the outer
    // kind.
    bool IsFarAnchored() const { return (flags & (QFTBI_FAR_INNER | QFTBI_FAR_OUTER)) != 0; }
    // Looks at slot 0 through the raw pointer, so owned and borrowed images both count. It is
    // false while that slot has not been filled.
    bool HasDownImage() const { return states[0].image != nullptr; }
    // The point relative to the item's position on its mask or hit rectangle.
    bool HitTest(int px, int py) const;
    // Right and bottom are exclusive, as usual for RECT: x 10 with width 24 gives right 34, and
    // the last column covered is 33.
    RECT Rect() const { return {x, y, x + width, y + height}; }
};

// Holds the id and geometry of a child control but no window pointer, so the window itself has to
// be looked up by id. The overlay makes the type movable only.
struct QFToolbarCtrl {
    int32_t id = 0;
    uint32_t modeMask = 0xFFFFFFFF;
    RECT rect{};
    int32_t minWidth = 0, minHeight = 0;
    int32_t curWidth = 0, curHeight = 0;
    int32_t reqWidth = 0, reqHeight = 0;
    int32_t userValue = -1;
    bool shown = true;
    bool resizable = false;
    std::unique_ptr<Gdiplus::Image> overlay;
    bool hiddenByOverlays = false; // visible when the overlays went on
};

struct QFToolbarImage {
    std::unique_ptr<Gdiplus::Image> image;
    float x = 0, y = 0, width = 0, height = 0;
    uint32_t modeMask = 0xFFFFFFFF;
    int32_t imageFlags = 0;
    int32_t imageId = 0;
    int32_t userValue = -1;
};

// The mask starts at 0 here, while QFToolbarBackgroundRecord starts at all ones. A background made
// without setting its mask therefore shares no bit with any mode.
struct QFToolbarBackground {
    uint32_t modeMask = 0;
    std::unique_ptr<Gdiplus::Image> main, firstTile, endCap;
};

using QFToolbarGradient = QFToolbarResource::Gradient;

// Element lists handed to LoadFromLists, in memory.
struct QFToolbarItemRecord {
    uint32_t command = 0;
    // Takes up 20 bytes between command and rightClickCommand. Removing it shifts every later
    // member, which matters to code that fills records by position, such as an aggregate
    // initializer.
    uint32_t unread[5] = {};
    uint32_t rightClickCommand = 0;
    QFToolbarResource::PlacedEntry states[8] = {};
    uint32_t stateImageSet = 0, placedImageSet = 0;
    int32_t x = 0, y = 0;
    uint32_t modeMask = 0xFFFFFFFF;
    uint32_t featureKey = 0;
    RECT hit{};
    RECT text{};
    int32_t pressedDx = 0, pressedDy = 0;
    uint32_t flags = 0;
    uint32_t groupBits = 0;
};
struct QFToolbarControlRecord {
    int32_t id = 0;
    uint32_t modeMask = 0xFFFFFFFF;
    RECT rect{};
    int32_t minWidth = 0, minHeight = 0;
    uint32_t flags = 0; // bit 1: resizable
};
struct QFToolbarImageRecord {
    int32_t id = 0;
    uint32_t modeMask = 0xFFFFFFFF;
    RECT rect{};
    int32_t imageFlags = 0;
};
struct QFToolbarBackgroundRecord {
    uint32_t modeMask = 0xFFFFFFFF;
    uint32_t mainImage = 0, firstTileImage = 0, endCapImage = 0;
};

// The command UI of one item.
class CQFToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCSTR lpszText) override;
    // Not owned and null at first, so it has to be set before the object is handed to update
    // handlers.
    CQFToolbar* toolbar = nullptr;
};

// The command UI of a right-click command: only records Enable.
class CQFToolRCCmdUI : public CCmdUI {
public:
    // Any non-zero BOOL counts as true, so 2 enables as well. The last call wins, and without a
    // call the command stays disabled.
    void Enable(BOOL bOn = TRUE) override { enabled = bOn != FALSE; }
    // The base versions act on a menu or a window given by m_pMenu or m_pOther. A query for the
    // enabled state has no use for either, so check marks and texts are dropped.
    void SetCheck(int) override {}
    void SetText(LPCSTR) override {}
    bool enabled = false;
};

// Elements are addressed by a type (1 item, 2 control, 3 image) and an index into that type's own
// vector, so index 2 can mean three different elements. Such an index, also when kept in a member,
// is good only while the order of the vector stands; -1 means none. Loading fills the vectors,
// Arrange places the elements, and drawing and hit testing work from those places, so a change to
// an element's geometry has to be followed by a new layout.
class CQFToolbar : public CControlBar {
    // Gives run-time type tests such as IsKindOf, but no creation by class name. It needs the
    // matching IMPLEMENT_DYNAMIC in one source file.
    DECLARE_DYNAMIC(CQFToolbar)

public:
    CQFToolbar();
    ~CQFToolbar() override;

    // --- Creation and loading
    BOOL CreateBar(CWnd* parent, DWORD controlStyle, DWORD style, const RECT& borders, UINT id);
    bool LoadResource(uint32_t resourceId);
    bool LoadFromResource(const QFToolbarResource& resource, uint32_t resourceId);
    // Each text style comes as face, colour, weight, while CreateFonts and FinishLoad take only
    // face and weight. All of these are 32-bit unsigned integers, so swapped arguments compile
    // without a warning.
    bool LoadFromLists(uint32_t resourceId, uint32_t toolbarFlags,
                       const std::vector<QFToolbarItemRecord>& items,
                       const std::vector<QFToolbarControlRecord>& controls,
                       const std::vector<QFToolbarImageRecord>& images,
                       const std::vector<QFToolbarBackgroundRecord>& backgrounds, uint32_t face1,
                       COLORREF colour1, uint32_t weight1, uint32_t face2, COLORREF colour2,
                       uint32_t weight2);
    // Drops the result of Arrange; call that directly where success matters.
    void UpdateLayout() { Arrange(false); }
    // The colour records of the bar's description (kept across loads from lists).
    void SetGradients(const std::vector<QFToolbarGradient>& gradients) { gradients_ = gradients; }
    bool SetMode(uint32_t mask);

    // --- Virtual operations of the bar
    virtual void UpdateItems(CCmdTarget* target, BOOL disableIfNoHandler);
    virtual void UpdateControls(CCmdTarget* target, BOOL disableIfNoHandler);
    virtual CWnd* GetCommandTarget();
    virtual void PostCommand(UINT id);
    virtual void GetItemRect(int index, RECT* rect) const;
    // The reference usually points into items_. A command that adds, removes or reloads elements
    // can invalidate it, so copy what is needed afterwards before running the command.
    virtual void ExecuteItem(QFToolbarItem& item);
    virtual void ComputeFontHeight(LOGFONTA& logfont, HDC dc);
    virtual void ExecuteOnRelease(QFToolbarItem& item);
    // Takes x and y where CWnd's handler takes a CPoint, so this is a new virtual that hides the
    // base one and does not override it. The ON_WM_LBUTTONDOWN macro expects the CPoint form and
    // cannot name this method.
    virtual void OnLButtonDown(UINT flags, int x, int y);
    virtual void OnLButtonUp(UINT flags, int x, int y);

    // Pure virtual in CControlBar, so the bar could not be instantiated without it. MFC calls it
    // during idle processing to bring the command states up to date.
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    // MFC takes -1 to mean that no tool lies under the point; 0 would count as a hit.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* ti) const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    // --- Element access
    uint32_t GetButtonFlags(int index) const;
    uint32_t GetCommandFlags(uint32_t command) const;
    void SetButtonFlags(int index, uint32_t flags);
    int FindCommandIndex(uint32_t command) const;
    bool HasElement(int type, int32_t id) const;
    uint32_t GetToolbarItemCommand(int index, int type) const;
    int32_t GetElementUserValue(int type, int index) const;
    void ReplaceElementUserValue(int type, int32_t oldValue, int32_t id, int32_t newValue);
    bool IsElementInMode(int type, int index, uint32_t mask) const;
    int GetGroupPosition(int type, int index) const;
    // This and GetVariantData give fixed answers, -1 and null, for any arguments, so callers have
    // to cope with both. They are not virtual: a derived class can hide them, but calls through
    // CQFToolbar still get these answers.
    int GetVariantCount(int, int) const { return -1; }
    void* GetVariantData(int, int, int) const { return nullptr; }
    bool GetElementRect(int index, int type, RECT* rect) const;
    bool ShowCommand(uint32_t command, bool show);
    void HideCommand(uint32_t command);
    void SetCommandText(uint32_t command, int type, const char* text);
    bool SetButtonTextByIndex(int index, const char* text);
    void SetRightClickCommand(uint32_t command, uint32_t rightCommand);
    bool CheckFeatureCommand(uint32_t featureKey, uint32_t command);
    void SetLifted(int type, int index, bool on);
    bool HasHotImages() const;
    bool HasSeveralVisibleItems() const;
    int FindVisibleItem(int from, int to, bool downOnly) const;
    int HitTestItem(int x, int y) const;
    int HitTestElement(int x, int y, bool scrolled, int* index) const;
    int FindInsertIndex(int x, int y, int type) const;

    // --- Editing
    bool AddAddOnButton(int position, uint32_t command, Gdiplus::Image* image, Gdiplus::Image* downImage,
                        Gdiplus::Image* disabledImage, const char* text);
    bool InsertElementFrom(int index, int type, int x, int y, CQFToolbar* source, int sourceIndex,
                           POINT* landed);
    bool RemoveElement(int type, int index);

    // --- Layout
    bool Arrange(bool restoreDesign);
    void KeepDesign(bool restoreDesign);
    std::vector<qftoolbar::LayoutEntry> LayoutEntries(uint32_t mode);
    void HandleSize(int width, int height);
    void WrapRows();
    int FindRowBreakX(int candidate, int rowStart) const;
    int FindRowBreakY(int candidate, int rowStart) const;
    POINT UnwrapPoint(POINT point) const;
    void ScrollBy(int delta);

    // --- Drawing
    void Redraw();
    void RenderContent(HDC dc);
    void LoadScrollImages();
    int FitTextSize(QFToolbarItem& item, HDC dc);
    void LoadDisplayText(QFToolbarItem& item) const;
    void LoadImages(QFToolbarItem& item);
    // The raw pointer does not show who must delete the result; the owned flag carries that. It
    // decides between QFToolbarSlot::Own and Set, and mixing them up leaks the image or deletes it
    // twice. Being static, the method can use no state of a bar except through its arguments.
    static Gdiplus::Image* ComposeStateImage(Gdiplus::Image* base, int bx, int by, Gdiplus::Image* frame,
                                             Gdiplus::Image* overlay, int ox, int oy, bool* owned);
    // The drop-down list of the combo-box mode at a client point.
    void ShowDropDown(POINT client);

    // --- State read by tests, tools and the other toolbar classes
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // The cast keeps comparisons signed. Compared with a size_t, an index of -1 would turn into
    // the largest unsigned value, and a test such as index < count would give the wrong answer.
    int GetControlCount() const { return static_cast<int>(controls_.size()); }
    int GetImageCount() const { return static_cast<int>(images_.size()); }
    const QFToolbarItem& Item(int index) const { return items_[index]; }
    // The index is not checked, so -1 from a failed search must be caught first. The reference
    // lasts only until items_ is reloaded or changes its size.
    QFToolbarItem& Item(int index) { return items_[index]; }
    const QFToolbarCtrl& Control(int index) const { return controls_[index]; }
    const QFToolbarImage& Picture(int index) const { return images_[index]; }
    const std::vector<int>& RowBreaks() const { return rowBreaks_; }
    int Orientation() const { return orientation_; }
    // Only stores the value. Neither layout nor drawing happens here, so call UpdateLayout and
    // Redraw for it to take effect.
    void SetOrientation(int orientation) { orientation_ = orientation; }
    uint32_t ToolbarFlags() const { return toolbarFlags_; }
    uint32_t Mode() const { return mode_; }
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    int VisibleExtent() const { return visibleExtent_; }
    int ContentWidth() const { return width_; }
    int ContentHeight() const { return height_; }
    RECT BackArrow() const { return backArrow_; }
    RECT ForwardArrow() const { return forwardArrow_; }
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    int PressedIndex() const { return pressedIndex_; }
    bool HasContentCache() const { return contentCache_ != nullptr; }
    uint32_t HotCommand() const { return hotCommand_; }
    // Borrowed from the bar: null while no font is held, and valid only as long as a shared_ptr
    // still holds the font.
    Gdiplus::Font* NormalFont() const { return normalFont_.get(); }
    Gdiplus::Font* SecondFont() const { return secondFont_.get(); }
    int RedrawCount() const { return redraws_; }
    // The text-fit probes of the last FitTextSize (measurements made).
    int LastFitProbes() const { return lastFitProbes_; }
    // Draws one item (the drop-down list draws its entries with it).
    void DrawItem(Gdiplus::Graphics& g, QFToolbarItem& item, Gdiplus::Font* upFont, int dx, int dy,
                  uint32_t hot, const RECT* fit);
    // Valid values run from 0 to 4 and are not checked. The bar keeps ownership, and the result is
    // null while that place is empty.
    Gdiplus::Image* ScrollImage(int which) const { return scrollImages_[which].get(); }

protected:
    // The last virtual call MFC makes for the window. The base version deletes the object when
    // m_bAutoDelete is set, so touch no member after calling it.
    void PostNcDestroy() override;
    void ClearElements();
    // The mode the layout uses: the manager's, or all ones for a bar that ignores modes.
    uint32_t LayoutMode() const;
    bool IsWrapBar() const;
    bool HasStyle(DWORD bit) const;
    // The previously checked item of a radio group that item index belongs to, -1 none.
    int FindCheckedInGroup(int index) const;
    void CancelPress();
    int HitTestAt(int x, int y) const;
    // The order radio items are drawn in (and, reversed, hit).
    std::vector<int> RadioDrawOrder() const;
    void CreateFonts(uint32_t face1, uint32_t weight1, uint32_t face2, uint32_t weight2);
    std::unique_ptr<Gdiplus::Font> CreateTextFont(uint32_t faceId, uint32_t weight, HDC dc);
    // The orientation from the largest item and control positions, unless the flags fix it.
    template <typename Controls> void DeriveOrientation(long maxX, long maxY, const Controls& controls);
    // Controls, images and backgrounds of a load, in the order of their sorted entries.
    void LoadSharedRecords(const std::vector<QFToolbarControlRecord>& controls,
                           const std::vector<QFToolbarImageRecord>& images,
                           const std::vector<QFToolbarBackgroundRecord>& backgrounds);
    void FinishLoad(bool anyBackground, uint32_t face1, uint32_t weight1, uint32_t face2, uint32_t weight2);
    // COLORREF is laid out as 0x00BBGGRR and a GDI+ colour as 0xAARRGGBB, so the number cannot be
    // passed on as it is. Pure red is 0x000000FF here and 0xFFFF0000 as an opaque GDI+ colour.
    void SetTextBrushes(COLORREF normal, COLORREF second);
    void DrawBackground(Gdiplus::Graphics& g, const RECT& rect);
    void DrawParentBackground(Gdiplus::Graphics& g, const RECT& client);
    // The array parameters decay to pointers, so the compiler does not check the bounds of 8; each
    // caller has to supply three arrays of that length.
    void FindImageSets(const QFToolbarItem& item, Gdiplus::Image* frames[8],
                       QFToolbarResource::PlacedEntry placed[8], Gdiplus::Image* overlays[8]);
    void RenderInto(Gdiplus::Graphics& g, int cw, int ch, bool* again);
    // Moves elements into the rows of a broken bar.
    POINT RowShift(int mainStart) const;

    // By MFC's rule, -1 makes the window creation fail and 0 lets it go on.
    int OnCreate(LPCREATESTRUCTA cs);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);
    void OnMouseMove(UINT flags, CPoint point);
    // Windows sends the message only after a TrackMouseEvent request, and each request is used up
    // by one message, so tracking has to be requested again when the mouse returns.
    void OnMouseLeave();
    void OnRButtonDown(UINT flags, CPoint point);
    // Also arrives when the bar itself releases the capture, not just when another window takes
    // it, so it can run in the middle of the bar's own release handling.
    void OnCaptureChanged(CWnd* wnd);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    LRESULT OnPrintClientMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdentify(WPARAM, LPARAM) { return kQFToolbarIdentity; }
    LRESULT OnOverlays(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropCaches(WPARAM wParam, LPARAM lParam);
    LRESULT OnHot(WPARAM wParam, LPARAM lParam);
    LRESULT OnResizeControl(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawChildBackground(WPARAM wParam, LPARAM lParam);
    // The macro ends in a protected section, so an access label is needed before anything public
    // placed below it.
    DECLARE_MESSAGE_MAP()

    friend class CQFToolCmdUI;

    std::vector<QFToolbarCtrl> controls_;
    std::vector<RECT> designedControls_;
    std::vector<QFToolbarBackground> backgrounds_;
    std::vector<QFToolbarGradient> gradients_;
    // The images are held by pointer, so their addresses survive when the vector of sets grows.
    // Removing a set deletes them, and any slot that borrowed one must be reset first.
    struct CachedSet {
        uint32_t id = 0;
        QFToolbarResource::PlacedEntry entries[8] = {};
        std::array<std::unique_ptr<Gdiplus::Image>, 8> images;
    };
    std::vector<CachedSet> stateSetCache_, placedSetCache_;
    std::shared_ptr<Gdiplus::Font> normalFont_, secondFont_; // shared with copies of items
    // This and the brushes below are GDI+ objects created together with the bar. GDI+ must
    // therefore be started before a bar is constructed and shut down only after it is destroyed,
    // even if no window was ever made.
    Gdiplus::StringFormat format_;
    std::unique_ptr<Gdiplus::SolidBrush> secondBrush_ =
        std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF000000));
    std::unique_ptr<Gdiplus::SolidBrush> normalBrush_ =
        std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF000000));
    // An opaque grey of 140 in each channel. SetTextBrushes takes no colour for it, only for the
    // normal and second text.
    std::unique_ptr<Gdiplus::SolidBrush> disabledBrush_ =
        std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF8C8C8C));
    std::array<std::unique_ptr<Gdiplus::Image>, 5> scrollImages_;
    bool scrollImagesLoaded_ = false;
    std::vector<QFToolbarItem> items_;
    // Only the position of an item is kept, whereas the snapshots of controls and images are whole
    // rectangles. An item's size cannot be restored from here.
    std::vector<POINT> designedItems_;
    std::vector<QFToolbarImage> images_;
    std::vector<RECT> designedImages_;
    bool designed_ = false; // the snapshots exist
    std::vector<int> rowBreaks_;
    // Zero shares no bit with any mask. A bar with QFTB_IGNORE_MODES must go through LayoutMode,
    // which gives all ones, instead of reading this member.
    uint32_t mode_ = 0;
    uint32_t toolbarFlags_ = 0;
    int backgroundIndex_ = -1;
    int pressedIndex_ = -1;
    int previousChecked_ = -1;
    int scrollX_ = 0, scrollY_ = 0;
    int visibleExtent_ = 0;
    RECT backArrow_{}, forwardArrow_{};
    uint32_t resourceId_ = 0;
    // Type 0 matches none of the element types 1 to 3. Type and index belong together, since the
    // index alone does not say which vector it refers to.
    int liftedType_ = 0, liftedIndex_ = -1;
    int backgroundWidth_ = 0, backgroundHeight_ = 0;
    int width_ = 0, height_ = 0;
    std::unique_ptr<Gdiplus::Bitmap> backgroundCache_;
    // Null means there is no cached drawing. A change that alters the look of the bar has to drop
    // the cache, or the old picture can be shown again.
    std::unique_ptr<Gdiplus::Bitmap> contentCache_;
    int selectedIndex_ = -1;
    // A command id, unlike pressedIndex_ and selectedIndex_, so inserting or removing items does
    // not shift it. Items that share a command also share this state.
    uint32_t hotCommand_ = 0;
    bool overlays_ = false;
    int orientation_ = 0;
    bool barDragPending_ = false;
    bool repeatStarted_ = false;
    int pressX_ = 0, pressY_ = 0;
    bool stacked_ = false;
    int redraws_ = 0;
    int lastFitProbes_ = 0;
};
