// The caption bar of a dialog container's page: an owner-drawn button showing the page title or a
// strip of page tabs, a row of small image buttons chosen by the owner and scroll arrows when the
// tabs do not fit. Every user action becomes a message to the parent (the container), which does
// the work. The bar is painted with GDI+ into a cached bitmap that is kept until something changes.
#pragma once

#include "platform/mfc/dialog.h"
#include "platform/mfc/wnd.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Gdiplus {
class Bitmap;
class CachedBitmap;
class Font;
class Graphics;
class Image;
} // namespace Gdiplus

class CQFDlgExpandButton : public CButton {
    DECLARE_DYNAMIC(CQFDlgExpandButton)

public:
    // Visible-buttons and pressed-button bits.
    enum Button : uint32_t {
        kHelp = 0x001,
        kExpand = 0x002,
        kButton4 = 0x004,
        kToggleA = 0x008,
        kToggleB = 0x010,
        kProps = 0x020,
        kButton40 = 0x040,
        kExtraImage = 0x080,
        kDefaults = 0x100,
        kButton200 = 0x200,
        kAlternate = 0x400,
        kDefaultsSecond = 0x20000000,
        kScrollRight = 0x40000000,
        kScrollLeft = 0x80000000,
    };
    // State word bits.
    enum State : uint32_t { kExpanded = 1, kCaptured = 2, kRaisedTop = 4, kIgnoreRelease = 8 };
    // Messages to the parent.
    enum Notify : UINT {
        kNotifyExpanded = 1210,
        kNotifySelectPage = 1211,
        kNotifyToggleA = 1212,
        kNotifyButton4 = 1213,
        kNotifyProps = 1214,
        kNotifyToggleB = 1215,
        kNotifyButton40 = 1216,
        kNotifyStartDrag = 1217,
        kNotifyStoreDefaults = 1218,
        kNotifyLoadDefaults = 1219,
        kNotifyButton200 = 1220,
        kNotifyMenuQuery = 1221,
        kNotifyToggleAccordion = 1222,
        kNotifyFrameHelp = 1223,
        kNotifyExpandAll = 1224,
        kNotifyAlternate = 1226,
    };
    // Answer bits of the menu query 1221.
    enum MenuQuery : LRESULT { kOfferFrameHelp = 0x2, kCheckAccordion = 0x4, kOfferArrange = 0x8 };
    // Commands of the caption menu beyond the buttons' own.
    enum MenuCommand : UINT {
        kCmdHelpTopic = 9,
        kCmdAccordion = 3238,
        kCmdFrameHelp = 3239,
        kCmdExpandAll = 3241,
        kCmdArrange = 3245,
    };
    // The help topic of the menu's general help item.
    static constexpr UINT kMenuHelpTopic = 3240;
    static constexpr int kImageCount = 41;
    // Slots of the image set, in the order the owner hands it over (docs/framework-dialogs.md).
    enum Slot : int {
        kLeftExpanded,
        kLeftCollapsed,
        kTileExpanded,
        kTileCollapsed,
        kRightExpanded,
        kRightCollapsed,
        kCollapseImage,
        kCollapsePressed,
        kExpandImage,
        kExpandPressed,
        kHelpImage,
        kHelpPressed,
        kToggleAOff,
        kToggleAOn,
        kToggleBOff,
        kToggleBOn,
        kPropsImage,
        kPropsPressed,
        kButton4Image,
        kButton4Pressed,
        kButton40Image,
        kButton40Pressed,
        kExtra,
        kTabNormal,
        kTabSelected,
        kTabHot,
        kScrollLeftImage,
        kScrollLeftPressed,
        kScrollRightImage,
        kScrollRightPressed,
        kStoreImage,
        kStorePressed,
        kLoadImage,
        kLoadPressed,
        kButton200Image,
        kButton200Pressed,
        kFrozenLeft,
        kFrozenTile,
        kFrozenRight,
        kAlternateImage,
        kAlternatePressed,
    };

    struct Tab {
        CString text;
        Gdiplus::Image* icon = nullptr; // owned
        int pageId = 0;
        int width = 0;     // with the normal font: text + icon + 9
        int boldWidth = 0; // with the bold font
        int iconWidth = 0;
    };

    // option1 1 centres the caption text, anything else aligns it near.
    CQFDlgExpandButton(void* owner = nullptr, void* secondOwner = nullptr, int option1 = 2, int option2 = 2);
    ~CQFDlgExpandButton() override;
    // Destroys the window and the object of a caption bar made with new, and clears the pointer.
    static void DestroyCaption(CQFDlgExpandButton*& caption);

    void SetCookie(uint32_t cookie) { cookie_ = cookie; }
    uint32_t Cookie() const { return cookie_; }
    // Loads the title (first line of the string), the second title (string of the id's high word)
    // and, from the image of the same number, the page icon.
    void SetTitleId(UINT titleId);
    UINT TitleId() const { return titleId_; }
    void SetOverrideCaption(const char* caption);
    // The text the bar shows outside tab mode.
    CString Caption() const;
    void SetVisibleButtons(uint32_t buttons);
    uint32_t VisibleButtons() const { return visible_; }
    void SetImages(Gdiplus::Image* const* images);
    void SetFonts(Gdiplus::Font* normal, Gdiplus::Font* bold);
    void SetMargins(int x, int y);
    void SetColours(uint32_t text, uint32_t frozenText, uint32_t separator);
    // Tabs from page ids: text = first line of the id's string, icon = image of the id.
    void SetPages(const std::vector<int>& pageIds);
    // Sets expanded and sends 1210 then 1211 with the page id.
    void SelectTab(int index);
    // Marks a tab as selected without telling the parent.
    void SetSelection(int index);
    void AddTextTab(const char* text, int pageId);
    void RemoveLastTab();
    const std::vector<Tab>& Tabs() const { return tabs_; }
    int SelectedTab() const { return selected_; }
    int FirstVisibleTab() const { return firstVisible_; }
    bool TabsScroll() const { return scrolling_; }
    void Freeze();
    bool IsFrozen() const { return frozen_; }
    uint32_t StateWord() const { return state_; }
    void SetStateBit(uint32_t bit, bool on);
    bool IsExpanded() const { return (state_ & kExpanded) != 0; }
    void SetExpanded(bool expanded) { SetStateBit(kExpanded, expanded); }
    bool ToggleAState() const { return toggleA_; }
    void SetToggleAState(bool on);
    bool ToggleBState() const { return toggleB_; }
    void SetToggleBState(bool on);
    uint32_t PressedButton() const { return pressed_; }
    // The rectangle of a visible button (or arrow) in client coordinates; empty when not shown.
    CRect ButtonRect(uint32_t button);
    // How often the bar built its cached bitmap.
    int BitmapBuilds() const { return builds_; }
    bool HasCachedBitmap() const { return cached_ != nullptr; }

    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
    // 1 to 14 by button (in the order of the press test) with the button's rectangle and the
    // second line of its string (the whole string without one); the frozen bar's one tool is the
    // whole bar with string 2217; -1 without a text.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    // The string of the button under the point (its tooltip's number), else the title id.
    UINT HelpIdAt(CPoint point) const;
    // The caption menu as it would open now, ready to track (null without menu 2142); the caller
    // destroys it. RunMenuCommand carries out a command chosen from it.
    HMENU BuildContextMenu();
    void RunMenuCommand(UINT command);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    void OnCaptureChanged(CWnd* pWnd);
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    LRESULT OnHelpMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Placed {
        uint32_t button;
        CRect rect;
    };
    void Invalidate();
    // Invalidate and paint at once: a press or release shows before the next input is handled.
    void Redraw();
    void Help(UINT helpId) const;
    // The visible buttons from left to right with their rectangles, and the arrows while the tabs
    // scroll; also the right end of the tab area.
    std::vector<Placed> Layout(int* tabAreaEnd);
    uint32_t HitButton(CPoint point);
    UINT ButtonStringId(uint32_t button) const;
    int HitTab(CPoint point);
    void RunButton(uint32_t button);
    void Build(int width, int height);
    Gdiplus::Image* ButtonImage(uint32_t button, bool pressed) const;
    int MeasureText(const CString& text, Gdiplus::Font* font) const;
    void ForwardMouse(UINT message, UINT flags, CPoint client);
    LRESULT Notify(UINT message, WPARAM wParam, LPARAM lParam, bool post);
    void ClearTabs();

    void* owner_;
    void* secondOwner_;
    int option1_, option2_;
    uint32_t cookie_ = 0;
    UINT titleId_ = 0;
    CString title_, secondTitle_, override_;
    Gdiplus::Image* titleIcon_ = nullptr; // owned
    std::vector<Tab> tabs_;
    int selected_ = -1, previous_ = -1, selectedPageId_ = -1, firstVisible_ = 0, tabAreaEnd_ = 0;
    bool rightAligned_ = false;
    bool scrolling_ = false;
    uint32_t state_ = kExpanded;
    uint32_t visible_ = kHelp | kExpand;
    uint32_t pressed_ = 0;
    bool toggleA_ = false, toggleB_ = false;
    bool frozen_ = false;
    std::array<Gdiplus::Image*, kImageCount> images_{};
    Gdiplus::Font* normalFont_ = nullptr;
    Gdiplus::Font* boldFont_ = nullptr;
    int marginX_ = 3, marginY_ = 3;
    uint32_t textColour_ = 0, frozenColour_ = 0, separatorColour_ = 0;
    bool ownColours_ = false;
    Gdiplus::CachedBitmap* cached_ = nullptr;
    int cachedWidth_ = 0, cachedHeight_ = 0;
    CPoint pressPoint_;
    int pressTab_ = -1;
    int builds_ = 0;
};
