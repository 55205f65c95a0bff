// CQFDialogContainer: the child window that stacks framework dialogs as pages under caption bars
// (band mode), expands, collapses, scrolls and resizes them, and tells its notification window
// (the parent) about every change through the "wmQFDC_" messages. A container constructed tabbed
// lays out as bands until the tabbed layout comes.
#pragma once

#include "framework/dialogs/dialog_container_if.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/std_controls.h"
#include "platform/mfc/wnd.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Gdiplus {
class Bitmap;
class Font;
class Graphics;
class Image;
} // namespace Gdiplus

class CQFDialogContainer;
class CTabCtrl;

// The process-wide images of all containers: 41 caption images and the background tile, loaded
// by the first container and deleted with the last reference.
class ContainerImageSet {
public:
    static constexpr int kSlots = 42;
    ContainerImageSet();
    ~ContainerImageSet();
    ContainerImageSet(const ContainerImageSet&) = delete;
    ContainerImageSet& operator=(const ContainerImageSet&) = delete;
    // Slot 0 to 40: the caption images, slot 41 the background tile (image 3248).
    Gdiplus::Image* Slot(int index) const { return images_[static_cast<size_t>(index)]; }
    int References() const { return references_; }

    static ContainerImageSet* Acquire();
    static void Release();
    static ContainerImageSet* Current();

private:
    void DeleteImages();
    std::array<Gdiplus::Image*, kSlots> images_{};
    int references_ = 1;
};

// A mouse tracker of a running band drag.
class CMouseScrollTracker {
public:
    virtual ~CMouseScrollTracker() = default;
    virtual void End(int x, int y) = 0;
    virtual bool Track(int x, int y) = 0;
};

// Sizes one page by the band under it; holds the mouse capture while it lives.
class CMouseScrollTrackerSizeBand : public CMouseScrollTracker {
public:
    CMouseScrollTrackerSizeBand(CQFDialogContainer* container, int x, int y, QFPageRecord* page);
    ~CMouseScrollTrackerSizeBand() override;
    void End(int x, int y) override;
    bool Track(int x, int y) override;
    int GrabOffset() const { return grabOffset_; }

private:
    CQFDialogContainer* container_;
    QFPageRecord* page_;
    int grabOffset_;
};

class CQFDialogContainer : public CWnd, public CQFDialogContainerIF {
    DECLARE_DYNAMIC(CQFDialogContainer)

public:
    static constexpr UINT kScrollBarId = 42;
    static constexpr UINT kCaptionId = 52004;

    explicit CQFDialogContainer(bool tabbed = false);
    ~CQFDialogContainer() override;

    using CWnd::Create;
    virtual BOOL Create(CWnd* parent, const RECT* rect, DWORD style, UINT id);

    // --- Operations added after CWnd's, in slot order
    virtual void InitHeaderImages(CQFDlgExpandButton* caption);
    virtual void SetMode(uint32_t mask);
    virtual int GetScrollBarWidth();
    virtual int GetTopMargin() { return 0; }
    virtual int GetBottomMargin() { return 0; }
    virtual void RecalcLayout();
    virtual void PositionPages();
    virtual void OnBeforeSize() {}
    virtual bool IsScrollBarShown() { return scrollBarShown_; }
    virtual CQFDlgExpandButton* CreateHeader(int index, int id, uint32_t flags, int width, bool expanded,
                                             int titleId, Gdiplus::Font* font, const POINT* offset);
    virtual void CreatePageHeader(int index, QFPageRecord& page);
    virtual DWORD GetHeaderStyle() { return 0x4000000B; }
    virtual void InitHeader(CQFDlgExpandButton* caption, int index, int id, uint32_t flags, int titleId);
    virtual void SetPageExpanded(int index, bool expanded, bool updateCaption, int unused = 0);

    // --- CQFDialogContainerIF
    CWnd* GetContainerWnd() override { return this; }
    int GetStateSize() override;
    bool SaveState(void* buffer, int size) override;
    bool RestoreState(const void* buffer, int size) override;
    void EnableLayout(bool enable) override;
    void SetDropTargetMode(int mode) override { dropTargetMode_ = mode; }
    void SetFloatHandler(CQFDialogContainerFloatIF* handler) override { floatHandler_ = handler; }
    void FloatDialog(CWnd*, int, uint32_t, int, int, int, int, int, CWnd*, void*) override {}
    bool AddDialog(int id, CWnd* window, uint32_t flags, void* placement, int titleId) override;
    bool InsertDialog(int position, int id, CWnd* window, uint32_t flags, void* placement,
                      int titleId) override;
    bool AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags, void* placement,
                        int titleId) override;
    bool AddDialogEx(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags, void* placement,
                     int titleId) override;
    bool InsertDialogEx(CQFDialogFactoryIF* factory, int position, int id, CWnd* window, uint32_t flags,
                        void* placement, int titleId) override;
    bool AddDialogAsTabEx(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* window, uint32_t flags,
                          void* placement, int titleId) override;
    int IndexOfWnd(CWnd* window) override;
    int IndexOfId(int id) override;
    void EnumDialogsWithTitle(int titleId, CQFDialogEnumIF* callback) override;
    int GetPageCount() override { return static_cast<int>(m_pages.size()); }
    int GetTitleIdOfWnd(CWnd* window) override;
    bool SetTitleIdOfWnd(CWnd* window, int titleId) override;
    int GetIdOfWnd(CWnd* window) override;
    bool RemoveDialog(CWnd* window) override;
    bool DeleteDialog(CWnd* window) override { return RemoveDialog(window); }
    bool ReplaceDialogWnd(CWnd* oldWindow, CWnd* newWindow) override;
    bool ExpandDialogByWnd(CWnd* window, bool expand) override;
    bool ExpandDialog(int id, bool expand) override;
    bool OpenDialog(int id) override;
    bool OpenDialogByWnd(CWnd* window) override;
    bool ShowDialogByWnd(CWnd* window, bool show) override;
    bool ShowDialog(int id, bool show) override;
    bool IsDialogShownByWnd(CWnd* window, bool evenCollapsed) override;
    bool IsDialogShown(int id, bool evenCollapsed) override;
    void SetDialogHeightByWnd(CWnd* window, int height) override;
    void SetDialogHeight(int id, int height) override;
    bool SetDialogFlagsByWnd(CWnd* window, uint32_t mask, uint32_t bits) override;
    bool SetDialogFlags(int id, uint32_t mask, uint32_t bits) override;
    uint32_t GetDialogFlagsByWnd(CWnd* window) override;
    int GetMinHeightByWnd(CWnd* window) override;
    int GetMinHeight(int id) override;
    bool IsPageExpanded(int index) override;
    bool SetSideImage(UINT imageId) override;
    int GetContentWidth(bool withCaptionImage, bool withoutScrollBar) override;
    int GetContentHeight() override;
    bool IsDialogOnScreenByWnd(CWnd* window) override;
    bool IsDialogOnScreen(int id) override;
    bool SetDialogGroupKey(int id, int key) override;
    bool SetGroupAccordion(int key, bool accordion) override;
    bool ShowDialogAtCommand(int, UINT, bool) override { return false; }

    // --- Operations other classes use
    CWnd* GetPageWnd(int index);
    int GetPageIds(int index, int* titleId);
    uint32_t GetPageFlags(int index);
    void SetPageFlags(int index, uint32_t flags);
    QFPageRecord* GetPage(int index);
    int GetVisiblePageCount();
    int GetFirstVisiblePage();
    bool SetPageVisible(int index, bool visible);
    bool ExpandPage(int index, bool expand);
    void TogglePageInMode(int index);
    void SetAccordion(bool accordion);
    bool IsAccordion() const { return m_bAccordion; }
    bool FocusNextPage(CWnd* from, bool backwards);
    void ForceLayout();
    int GetIdealWidth();
    int GetBandsHeight();
    int GetMaxPageHeight();
    int GetTotalHeight();
    int GetMinHeightSum();
    int GetMinWidthSum();
    bool HasDialog(int id);
    bool HasDialogWnd(HWND window);
    bool HasCreatedDialog(int id);
    bool HasResizablePage();
    bool HasStretchedResizablePage();
    bool HasDialogs();
    bool HasVisibleContent();
    bool CreatePendingWindows();
    bool IsPageInMode(int index);
    bool StoreLayout(int key);
    bool RestoreLayout(int key);
    bool GetBackgroundColour(DWORD* argb);
    bool DrawBackground(Gdiplus::Graphics* graphics, const RECT* screenRect);
    void UpdateHeaders(bool rebuildGroups);
    void OnPageExpanded(int index);
    void ToggleAccordionGroup(int index);
    void ExpandAll();
    QFPageRecord* HitTestPage(int x, int y);
    QFPageRecord* HitTestSizeBand(int x, int y);
    // Replaces the parent as notification window.
    void SetNotificationOwner(CWnd* owner) { notificationOwner_ = owner; }
    CWnd* NotificationWnd();

    // State the trackers, tests and benchmarks read.
    int ContentHeight() const { return contentHeight_; }
    void SetContentHeight(int height) { contentHeight_ = height; }
    int ScrollPos() const { return m_nScrollPos; }
    // Scrolls so that the page's band starts at the top (as far as the content allows).
    void ScrollToPage(int index);
    int CaptionHeight() const { return captionHeight_; }
    int CaptionWidth() const { return captionWidth_; }
    int LayoutLockCount() const { return lockCount_; }
    bool IsTabbed() const { return m_bTabbed; }
    CMouseScrollTracker* Tracker() const { return m_pTracker; }
    CScrollBar& ScrollBar() { return scrollBar_; }
    Gdiplus::Font* BoldCaptionFont() const { return boldFont_; }
    Gdiplus::Font* ThinCaptionFont() const { return thinFont_; }
    POINT CaptionMargins() const { return captionMargins_; }
    const CString& PlaceholderText() const { return placeholderText_; }
    Gdiplus::Image* HeaderImage(int slot) const { return images_[static_cast<size_t>(slot)]; }
    Gdiplus::Image* BackgroundTile() const { return backgroundTile_; }
    uint32_t ModeMask() const { return modeMask_; }
    int DropTargetMode() const { return dropTargetMode_; }
    // Restacks the pages from index on after a band drag; the end of the stack.
    int RestackFrom(size_t index);
    int BackgroundBuilds() const { return backgroundBuilds_; }

    // --- Tab groups, dropped pages and page transfer (dialog_container_tabs.cpp)
    void MoveIntoTabGroup(int target, int moved);
    bool RebuildTabGroup(int index, bool showActiveOnly, int activeTab, bool force);
    void DissolveSingleTabGroup(int index);
    // Pages a floating frame drops at the screen point; the container owns them from now on.
    void InsertDroppedPages(POINT screen, std::vector<QFPageRecord>& pages);
    bool SetPages(const std::vector<QFPageRecord>& pages);
    void TakePages(std::vector<QFPageRecord>* pages);
    bool ReplaceDialog(int id, CWnd* window, uint32_t flags, int titleId, bool hidden);
    CWnd* DetachDialog(int id, bool hidePage);
    int DropMarkMode() const { return markMode_; }
    int DropMarkIndex() const { return markIndex_; }
    CQFDlgExpandButton* DropMarkCaption() const { return markCaption_; }
    CQFDlgExpandButton* DropMarkTemporaryCaption() const { return markTemporary_; }

    // --- Tabbed mode (dialog_container_tabbed.cpp)
    // The index n of a tab control taken into use (control id 100 + n): a spare one, else a new one.
    int AcquireTabCtrl();
    void LayoutTabbed();
    const std::vector<CTabCtrl*>& TabCtrlsInUse() const { return tabsInUse_; }
    int TabCtrlsCreated() const { return tabsCreated_; }
    SIZE TabLayoutSize() const { return SIZE{tabLayoutWidth_, tabLayoutHeight_}; }

    // Page tests.
    bool HasCaption(const QFPageRecord& page) const;
    bool IsVisible(const QFPageRecord& page) const;
    bool InMode(const QFPageRecord& page) const;

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnCaptureChanged(CWnd* pWnd);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    LRESULT OnOkToClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionExpanded(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionSelectPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionAlternate(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionProps(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionToggleB(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionStartDrag(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionStoreDefaults(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionLoadDefaults(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionButton200(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionMenuQuery(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionToggleAccordion(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaption1223(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptionExpandAll(WPARAM wParam, LPARAM lParam);
    LRESULT OnParentIsDlgCont(WPARAM wParam, LPARAM lParam);
    LRESULT OnDialogSpecialKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnIsDialogContainer(WPARAM wParam, LPARAM lParam);
    LRESULT OnCastToDialogContainer(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawChildBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetBandVisible(WPARAM wParam, LPARAM lParam);
    LRESULT OnFloatDropTarget(WPARAM wParam, LPARAM lParam);
    LRESULT OnFloatDropMark(WPARAM wParam, LPARAM lParam);
    LRESULT OnFloatDropUnmark(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void RemoveDropMark(bool layout);
    // One horizontal strip of the tabbed layout per group key.
    struct TabStrip {
        CWnd* wnd;
        RECT rect;
        bool fixed;
    };
    bool CollectTabGroups(std::vector<int>* keys, std::vector<TabStrip>* strips);
    bool MeasureTabGroup(int key, int* width, int* height, bool* fixed, CWnd** window);
    void SelectGroupDefault(int key);
    void BuildTabGroup(int key, const RECT& strip);
    void PlaceTabGroups(std::vector<TabStrip>& strips);
    int TabIndexOf(HWND window) const;
    void OnTabClick(int index);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy();
    // A dropped or transferred page (or tab page) becomes the container's: window and caption bar.
    void AdoptPage(QFPageRecord& page, int index, bool withCaption);
    void CreateGroupWindow(QFPageRecord& group);
    bool RebuildTabbedGroup(QFPageRecord& group);

    void UpdateHeaderStyle(CQFDlgExpandButton* caption, uint32_t flags, int titleId);
    void CreatePageWindow(QFPageRecord& page);
    void DeletePages();
    void DropTracker();
    // A page or tab page by window pointer, handle or id; null when not held.
    QFPageRecord* FindByWnd(CWnd* window, QFPageRecord** group = nullptr);
    QFPageRecord* FindByHandle(HWND window, QFPageRecord** group = nullptr);
    QFPageRecord* FindById(int id, QFPageRecord** group = nullptr);
    bool ShowPage(QFPageRecord* page, QFPageRecord* group, CWnd* window, bool show);
    bool ExpandPageRecord(QFPageRecord* page, QFPageRecord* group, bool expand);
    bool SetFlagsOf(QFPageRecord* page, uint32_t mask, uint32_t bits);
    bool OtherExpanded(const QFPageRecord* except) const;
    LRESULT AskChildren(HWND parent, WPARAM wParam, LPARAM lParam);
    void SetCursorTo(HCURSOR cursor);
    void PaintBands(CPaintDC& dc);
    int AvailableHeight();

public:
    CMouseScrollTracker* m_pTracker = nullptr;
    std::vector<QFPageRecord> m_pages;
    int m_nScrollPos = 0;
    bool m_bAccordion = false;
    bool m_bTabbed = false;

protected:
    std::array<Gdiplus::Image*, 41> images_{};
    std::vector<int> accordionKeys_;
    CString placeholderText_;
    uint32_t modeMask_ = 0;
    CScrollBar scrollBar_;
    Gdiplus::Font* boldFont_ = nullptr;
    Gdiplus::Font* thinFont_ = nullptr;
    Gdiplus::Image* backgroundTile_ = nullptr;
    int tileWidth_ = 0, tileHeight_ = 0;
    Gdiplus::Image* sideImage_ = nullptr;
    int sideWidth_ = 0, sideHeight_ = 0;
    HCURSOR cursor_ = nullptr;
    CQFDialogContainerFloatIF* floatHandler_ = nullptr;
    POINT captionMargins_{3, 3};
    Gdiplus::Bitmap* backgroundCache_ = nullptr;
    int colourState_ = 0;
    DWORD colour_ = 0;
    int contentHeight_ = 0;
    int lockCount_ = 0;
    CWnd* notificationOwner_ = nullptr;
    int tabLayoutWidth_ = 0, tabLayoutHeight_ = 0;
    int dropTargetMode_ = 1;
    bool scrollBarShown_ = false;
    bool layoutPending_ = false;
    int captionWidth_ = 0, captionHeight_ = 0;
    int backgroundBuilds_ = 0;
    std::vector<CTabCtrl*> tabsInUse_, tabsSpare_;
    CFont* tabFont_ = nullptr;
    int tabsCreated_ = 0;
    // The drop mark of a floating frame over the container.
    CQFDlgExpandButton* markCaption_ = nullptr;
    CQFDlgExpandButton* markTemporary_ = nullptr;
    int markMode_ = 0;
    int markIndex_ = -1;
    HWND markShortened_ = nullptr;
    SIZE markShortenedSize_{0, 0};
};

// The container at or above the window: the first ancestor (or the window itself) that answers
// "wmQFDC_IsDialogContainer"; a top-level window is never asked.
bool FindDialogContainer(CWnd* window, CWnd** containerWnd, CQFDialogContainerIF** container);
int GetBandId(CWnd* window);
// Flag 0x800 for a page window that is a framework dialog with a big version and not one itself,
// else 0; every holder of pages adds it.
uint32_t FramedLookFlag(CWnd* window);
