// The selector bar: a thin control bar with one button per group of container pages. A press
// opens the selector frame next to the button with the group's pages; closing the frame moves
// them back. The frame sizes (and, with feature 19, positions) the user gave each group are kept
// in a user chunk of the toolbar configuration (selector_state.h).
#pragma once

#include "framework/dialogs/selector_frame.h"
#include "framework/dialogs/selector_layout.h"
#include "framework/dialogs/selector_state.h"
#include "platform/mfc/bars.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Gdiplus {
// Forward declarations are enough here because the bar holds these GDI+ objects by pointer alone.
// Code that deletes one needs the full GDI+ header, since deleting an incomplete type does not run
// its destructor.
class Bitmap;
class Font;
class Image;
class Pen;
class SolidBrush;
} // namespace Gdiplus

// All operations are pure virtual except Reserved, so a caller can drive a bar through this
// interface without knowing which MFC class lies beneath. Its implementation has this as a second
// base after the window class, so an interface pointer and the CWnd pointer of the same bar hold
// different addresses. Use GetBarWnd to get from one to the other, not a reinterpreting cast.
class CQFDialogContainerSelectorBarBase {
public:
    // Ends the object's life: the implementation is `delete this`, so the bar must come from new,
    // and neither this pointer nor the one from GetBarWnd may be used afterwards.
    virtual void Destroy() = 0;
    virtual CWnd* GetBarWnd() = 0;
    virtual bool IsBarVisible() = 0;
    virtual bool IsBarCreated() = 0;
    virtual BOOL ShowBar(int nCmdShow) = 0;
    virtual void SetFloating(bool floating) = 0;
    virtual void RepositionFloating() = 0;
    virtual bool SaveState(std::vector<uint8_t>* stream) = 0;
    virtual bool RestoreState(size_t size, const uint8_t* bytes) = 0;
    virtual void KeepFramePosition() = 0;
    virtual bool AddGroupFromPages(const char* caption, const std::vector<QFPageRecord>& pages, int cx,
                                   int cy) = 0;
    virtual bool AddDialog(int id, CWnd* window, uint32_t flags, int titleId) = 0;
    virtual bool AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags, int titleId) = 0;
    virtual bool AddDialogFromFactory(CQFDialogFactoryIF* factory, int id, CWnd* param, uint32_t flags,
                                      int titleId) = 0;
    virtual bool AddDialogAsTabFromFactory(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* param,
                                           uint32_t flags, int titleId) = 0;
    // Operations overloaded on window and id pick by argument type. A literal 0 is an int and
    // selects the id version, while nullptr selects the window version.
    virtual bool ShowDialog(CWnd* window, bool show) = 0;
    virtual bool ShowDialog(int id, bool show) = 0;
    virtual bool ShowAndOpenDialog(CWnd* window, bool show) = 0;
    virtual bool ShowAndOpenDialog(int id, bool show) = 0;
    virtual bool ActivateDialog(int id) = 0;
    virtual bool ActivateDialog(CWnd* window) = 0;
    virtual bool ContainsDialog(CWnd* window) = 0;
    virtual bool ContainsDialog(int id) = 0;
    virtual bool IsDialogCreated(int id) = 0;
    virtual bool RemoveDialog(CWnd* window) = 0;
    virtual bool ReplaceDialogWindow(CWnd* oldWindow, CWnd* newWindow) = 0;
    virtual bool RemoveGroup(int index) = 0;
    virtual void SetOwner(CQFFloaterOwnerIF* owner) = 0;
    virtual int CloseFrame(bool noSave, int closedForId, bool immediate) = 0;
    virtual void StartFrameTimeout() = 0;
    virtual bool GetGroupFrameRect(int index, RECT* rect) = 0;
    virtual int GetCurrentGroup() = 0;
    virtual bool GetGroup(int index, std::vector<QFPageRecord>* pages, CString* caption) = 0;
    virtual bool AttachDialog(int id, CWnd* window, uint32_t flags, int titleId, int extra) = 0;
    virtual bool DetachDialog(CWnd* window) = 0;
    // The two overloads differ in result: a caller with only the id receives the window, while a
    // caller that already has the window gets a bool.
    virtual CWnd* DetachDialog(int id) = 0;
    virtual bool ModifyDialogFlags(CWnd* window, uint32_t remove, uint32_t add) = 0;
    virtual bool ModifyDialogFlags(int id, uint32_t remove, uint32_t add) = 0;
    virtual int GetDialogFlags(CWnd* window) = 0;
    virtual int GetDialogTitleId(CWnd* window) = 0;
    virtual bool SetDialogTitleId(CWnd* window, int titleId) = 0;
    virtual DWORD ModifyBarStyle(DWORD remove, DWORD add) = 0;
    virtual bool SetDialogData(int id, void* data) = 0;
    virtual bool IsDialogShown(CWnd* window) = 0;
    virtual bool IsDialogShown(int id) = 0;
    // The argument is declared as unlock, not lock, so true and false read the opposite way to the
    // method's name.
    virtual void LockLayout(bool unlock) = 0;
    virtual bool TakeAllGroups(std::vector<std::vector<QFPageRecord>>* groups) = 0;
    virtual std::vector<QFPageRecord>* AppendEmptyGroup() = 0;
    virtual int GetGroupCount() = 0;
    virtual std::vector<QFPageRecord>& GetGroupPages(int index) = 0;
    // Has an empty body instead of being pure, so implementations need not define it. It still
    // takes a virtual table slot before CloseFrameNow, and removing it would shift that slot for
    // separately built callers.
    virtual void Reserved() {}
    virtual void CloseFrameNow() = 0;

protected:
    // Protected and not virtual, so `delete` on an interface pointer does not compile for outside
    // code; Destroy is the way to delete through the interface.
    ~CQFDialogContainerSelectorBarBase() = default;
};

// Everything of the bar but its window's messages and the seven operations that depend on where
// it docks.
template <class TBase>
class CQFDialogContainerSelectorImpl : public TBase, public CQFDialogContainerSelectorBarBase {
public:
    static constexpr DWORD kDefaultBarStyle = 0x1410; // left, border right, tooltips
    static constexpr DWORD kReopenWindowMs = 750;

    CQFDialogContainerSelectorImpl();
    ~CQFDialogContainerSelectorImpl() override;

    // --- CQFDialogContainerSelectorBarBase
    void Destroy() override { delete this; }
    // The conversion from this to CWnd* makes any TBase that is not derived from CWnd fail to
    // compile.
    CWnd* GetBarWnd() override { return this; }
    // Stores the flag and nothing more: no window is moved and no layout is marked stale here.
    // RepositionFloating is a separate call.
    void SetFloating(bool floating) override { m_bFloating = floating; }
    bool SaveState(std::vector<uint8_t>* stream) override;
    bool RestoreState(size_t size, const uint8_t* bytes) override;
    bool AddGroupFromPages(const char* caption, const std::vector<QFPageRecord>& pages, int cx,
                           int cy) override;
    bool AddDialog(int id, CWnd* window, uint32_t flags, int titleId) override;
    bool AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags, int titleId) override;
    bool AddDialogFromFactory(CQFDialogFactoryIF* factory, int id, CWnd* param, uint32_t flags,
                              int titleId) override;
    bool AddDialogAsTabFromFactory(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* param,
                                   uint32_t flags, int titleId) override;
    // These four share one path: look the page up, then call Show, with the last argument telling
    // plain showing (false) from showing and opening (true). The lookup result is passed on
    // unchecked, so a Found with a null page reaches Show as it is.
    bool ShowDialog(CWnd* window, bool show) override { return Show(FindByWnd(window), show, false); }
    bool ShowDialog(int id, bool show) override { return Show(FindById(id), show, false); }
    bool ShowAndOpenDialog(CWnd* window, bool show) override { return Show(FindByWnd(window), show, true); }
    bool ShowAndOpenDialog(int id, bool show) override { return Show(FindById(id), show, true); }
    bool ActivateDialog(int id) override;
    bool ActivateDialog(CWnd* window) override;
    // A null page is the sign of no match; the group number is not consulted.
    bool ContainsDialog(CWnd* window) override { return FindByWnd(window).page != nullptr; }
    bool ContainsDialog(int id) override { return FindById(id).page != nullptr; }
    bool IsDialogCreated(int id) override;
    bool RemoveDialog(CWnd* window) override;
    bool ReplaceDialogWindow(CWnd* oldWindow, CWnd* newWindow) override;
    bool RemoveGroup(int index) override;
    // Nothing when the application switches drops on the selector bar off.
    void SetOwner(CQFFloaterOwnerIF* owner) override;
    int CloseFrame(bool noSave, int closedForId, bool immediate) override;
    void StartFrameTimeout() override;
    // Gives -1 on a new bar, so test the result before using it as an index for GetGroupPages.
    int GetCurrentGroup() override { return m_nCurrentGroup; }
    bool GetGroup(int index, std::vector<QFPageRecord>* pages, CString* caption) override;
    bool AttachDialog(int id, CWnd* window, uint32_t flags, int titleId, int extra) override;
    bool DetachDialog(CWnd* window) override;
    CWnd* DetachDialog(int id) override;
    bool ModifyDialogFlags(CWnd* window, uint32_t remove, uint32_t add) override;
    bool ModifyDialogFlags(int id, uint32_t remove, uint32_t add) override;
    int GetDialogFlags(CWnd* window) override;
    int GetDialogTitleId(CWnd* window) override;
    bool SetDialogTitleId(CWnd* window, int titleId) override;
    bool SetDialogData(int id, void* data) override;
    bool IsDialogShown(CWnd* window) override;
    bool IsDialogShown(int id) override;
    void LockLayout(bool unlock) override;
    bool TakeAllGroups(std::vector<std::vector<QFPageRecord>>* groups) override;
    std::vector<QFPageRecord>* AppendEmptyGroup() override;
    int GetGroupCount() override { return static_cast<int>(m_groups.size()); }
    // There is no range check: index must be from 0 to GetGroupCount() - 1, and -1 would turn into
    // a huge size_t. The reference points into m_groups, so do not keep it across calls that add
    // or remove groups.
    std::vector<QFPageRecord>& GetGroupPages(int index) override {
        return m_groups[static_cast<size_t>(index)].pages;
    }
    // Passes false for immediate as well as for noSave, despite the method's name, and 0 for
    // closedForId, the value ForgetClosing uses for no id.
    void CloseFrameNow() override { CloseFrame(false, 0, false); }

    // --- Further operations, in slot order
    virtual bool IsAlignedRight() { return (this->m_dwStyle & CBRS_ALIGN_RIGHT) != 0; }
    // The mask covers top and bottom alignment (0xA000) and also the top and bottom borders
    // (0x0A00). The default 0x1410 gives 0, so not horizontal; MFC's CBRS_TOP, 0x2800, gives true.
    // Adding a top border to a left bar, 0x1610, leaves 0x0200 and gives true as well.
    virtual bool IsHorizontal() { return (this->m_dwStyle & 0xAA00) != 0; }
    virtual CQFSelectorFrame* CreateSelectorFrame(bool containerFlag);
    virtual CQFSelectorFrame* EnsureSelectorFrame();
    virtual int HitTestGroup(int x, int y);
    // Does nothing here; it is a hook that a derived bar may override.
    virtual void OnBeforeShowGroup(bool) {}
    virtual bool IsFrameBusy();
    // Works one way: the flag starts true and the class declares no method to turn it on again.
    virtual void DisableGroupDrag() { m_bAllowGroupDrag = false; }

    // Opens the group's frame (closing any other first).
    void ShowGroup(int index, bool immediate, bool openFlag);
    // Caption, caption id, group value and standard flag from the group's pages.
    void RecomputeGroup(int index);
    void Relayout();
    // Measures and places the buttons (floating: also sizes and places the bar).
    void MeasureAndPlace();
    void PlaceFloating();
    bool FeatureSizes();
    bool FeaturePositions();

    // State read by tests and benchmarks.
    const std::vector<QFSelectorGroup>& Groups() const { return m_groups; }
    // A live view of the bar's own vector, not a copy, so later changes to the bar show through
    // it.
    const std::vector<QFSelectorSavedSize>& SavedSizes() const { return m_savedSizes; }
    CQFSelectorFrame* Frame() const { return m_pFrame; }
    int Thickness() const { return m_nThickness; }
    int MinButtonLength() const { return m_nMinButtonLength; }
    int Scroll() const { return m_nScroll; }
    bool MoreBelow() const { return m_bMoreBelow; }
    int ContentEnd() const { return m_nContentEnd; }
    bool KeepsFramePos() const { return m_bKeepFramePos; }
    int MouseState() const { return m_nMouseState; }
    // The font's size of a caption, measured as the layout does.
    SIZE MeasureCaption(const CString& caption);
    void CreateCaptionFont();

protected:
    // A default-constructed value means nothing was found. For a sub-page in group 2, group is 2,
    // page is the sub-page and owner its tabbed page; for a page that is not a sub-page, owner
    // stays null. These are plain pointers, so use them before anything changes the vectors that
    // hold the records.
    struct Found {
        int group = -1;
        QFPageRecord* page = nullptr;
        QFPageRecord* owner = nullptr; // the tabbed page when page is a sub-page
    };
    Found FindById(int id);
    Found FindByWnd(CWnd* window);
    bool Show(Found found, bool show, bool open);
    // Clears id and tick together, so that neither is left over to be paired with a value from
    // another closing.
    void ForgetClosing() {
        m_nClosedForId = 0;
        m_dwClosedTick = 0;
    }
    QFSelectorSavedSize* FindSaved(int id);
    void StorePage(QFPageRecord& page, CWnd* window);
    // Whether the pages' sizes changed on the way in.
    bool MovePagesToFrame(QFSelectorGroup& group);
    void TakePagesFromFrame(QFSelectorGroup& group);
    void RecolourFromStrings();
    void LoadImages();
    void DestroyStoredDialogs();

public:
    std::vector<QFSelectorSavedSize> m_savedSizes;
    // Adding or erasing groups can move the elements, which ends the validity of references from
    // GetGroupPages.
    std::vector<QFSelectorGroup> m_groups;
    // The GDI+ objects from here to m_brushText are raw pointers that nothing frees by itself.
    // They must be deleted before GdiplusShutdown, because GDI+ objects may not outlive the
    // library session.
    Gdiplus::Bitmap* m_cache = nullptr;
    Gdiplus::Image* m_imgButton = nullptr;
    Gdiplus::Image* m_imgBackground = nullptr;
    Gdiplus::Image* m_imgArrowDown = nullptr;
    Gdiplus::Image* m_imgArrowUp = nullptr;
    Gdiplus::Font* m_font = nullptr;
    Gdiplus::Pen* m_pen = nullptr;
    Gdiplus::SolidBrush* m_brushButton = nullptr;
    Gdiplus::SolidBrush* m_brushText = nullptr;
    int m_nCurrentGroup = -1;
    int m_nClosedForId = 0;
    DWORD m_dwClosedTick = 0;
    int m_nScroll = 0;
    int m_nContentEnd = 0;
    int m_nScrollNext = 0;
    int m_nScrollPrev = 0;
    int m_nThickness = 0;
    int m_nMinButtonLength = 0;
    POINT m_ptPress{0, 0};
    // -1 stands for no group. m_ptPress cannot tell that by itself, as its initial (0, 0) is also
    // a valid point.
    int m_nPressedGroup = -1;
    int m_nLayoutLock = 0;
    CQFFloaterOwnerIF* m_pOwner = nullptr;
    CQFSelectorFrame* m_pFrame = nullptr;
    // Separate from the base class's m_dwStyle, which is what IsHorizontal and IsAlignedRight
    // test. Changing this field alone does not change their answers.
    DWORD m_dwBarStyle = kDefaultBarStyle;
    POINT m_ptFrame{0, 0};
    int m_nMouseState = 0;
    // Starts true because a new bar has no measured buttons yet.
    bool m_bNeedMeasure = true;
    bool m_bNeedRepaint = true;
    bool m_bMoreBelow = false;
    bool m_bKeepFramePos = false;
    bool m_bFloating = false;
    bool m_bAllowGroupDrag = true;

private:
    // -1 means not asked yet, which leaves 0 free to record a "no" without asking again.
    int featureSizes_ = -1, featurePositions_ = -1; // asked once per bar
    // The map does not own what the pointers refer to: destroying it or overwriting an entry frees
    // no data.
    std::map<int, void*> pageData_;
    bool imagesLoaded_ = false;
};

// Supplies the seven operations the template leaves pure, which makes the bar instantiable. The
// template comes first in the base list, and CControlBar first within it, because MFC needs its
// CObject-derived class leftmost for runtime class and message map casts.
class CQFDialogContainerSelectorBar : public CQFDialogContainerSelectorImpl<CControlBar>,
                                      public CQFFramePagesTargetIF {
    // Gives IsKindOf support but no creation by runtime class. The template declares no runtime
    // class, so the matching IMPLEMENT_DYNAMIC has to name CControlBar as the base.
    DECLARE_DYNAMIC(CQFDialogContainerSelectorBar)

public:
    // A floating frame dropped on the bar: its pages become one group, with the frame's size.
    void TakeFramePages(std::vector<QFPageRecord>& pages, const CString& title, SIZE size) override;
    // Makes only the C++ object. The window comes from Create, and until then IsBarCreated returns
    // false.
    CQFDialogContainerSelectorBar() = default;
    // The bar's window class (registered on first use) and window name.
    static constexpr char kSelectorBarClass[] = "qfDialogSelectorBar";
    static constexpr char kSelectorBarName[] = "SelectorBar";
    // Docked: a child of the frame; floating: a small popup.
    BOOL Create(CWnd* parent, UINT id);

    bool IsBarVisible() override { return IsVisible() != FALSE; }
    bool IsBarCreated() override { return m_hWnd != nullptr; }
    // The result is ShowWindow's: nonzero if the bar was visible before the call. It does not
    // report success.
    BOOL ShowBar(int nCmdShow) override { return ShowWindow(nCmdShow); }
    void RepositionFloating() override;
    void KeepFramePosition() override { m_bKeepFramePos = true; }
    bool GetGroupFrameRect(int index, RECT* rect) override;
    DWORD ModifyBarStyle(DWORD remove, DWORD add) override;

    // MFC calls this while the frame window lays out its docked bars, and the returned size is the
    // room the bar claims.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Pure virtual in CControlBar, so it must be defined for the class to be instantiable. The
    // empty body means idle-time command updates do nothing to the bar.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    // MFC expects -1 when the point is over no tool. Being const, it has to work from the layout
    // already computed and cannot remeasure the buttons.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    // Draws the bar into its cached bitmap when that is missing and copies it to dc.
    void Paint(CDC* dc);

protected:
    // The handlers from here on are not virtual: MFC reaches them through the message map, so each
    // signature must match what its map entry expects.
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    // Returning -1 makes window creation fail, and Create then returns FALSE.
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    // The last message the window gets. The base handler detaches the handle, after which m_hWnd
    // is null and IsBarCreated returns false.
    void OnNcDestroy();
    // WM_SIZE is produced by the default handling of this message, so OnSize depends on the base
    // handler being called.
    void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    LRESULT OnFrameClosed(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropTarget(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropMark(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropUnmark(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
