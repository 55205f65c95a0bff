// The interface through which the application adds, finds, shows, hides and removes dialogs
// without knowing which container holds them, and the page record the band container keeps.
// The 48 operations keep their slot order: the multi-dialog container and the container bar
// implement the same table later.
#pragma once

#include "platform/mfc/wnd.h"

#include <cstdint>
#include <vector>

class CQFDlgExpandButton;
class CQFDialogContainerFloatIF;

// Creates a page's dialog window when the page is first needed.
class CQFDialogFactoryIF {
public:
    virtual CWnd* Create(CWnd* current, CWnd* container) = 0;
    virtual void Release() = 0;

protected:
    ~CQFDialogFactoryIF() = default;
};

// One dialog found by EnumDialogsWithTitle.
struct QFDialogEntry {
    int id;
    CWnd* wnd;
};

// The receiver of EnumDialogsWithTitle: the container calls the third operation for every match.
class CQFDialogEnumIF {
public:
    virtual void OnEnumBegin() {}
    virtual void OnEnumEnd() {}
    virtual void OnDialog(QFDialogEntry* entry) = 0;

protected:
    ~CQFDialogEnumIF() = default;
};

struct QFPageRecord {
    CQFDlgExpandButton* header = nullptr;
    CQFDialogFactoryIF* factory = nullptr;
    CWnd* wnd = nullptr;
    uint32_t flags = 0;
    int top = 0;
    int height = 0;
    int expandedHeight = 0;
    int width = 0;
    int minHeight = 0;
    int expanded = 0;
    int hidden = 0;
    int id = 0;
    int titleId = 0;
    std::vector<QFPageRecord> tabs;
    int groupKey = 0;
    uint32_t modeMask = 0xFFFFFFFFu;

    // Title id's high word, else the title id, else the id's high word, else the id.
    int GetHelpId() const;
    // A tab group's dialog fields follow its active tab page: always these six.
    void Mirror(const QFPageRecord& tab) {
        wnd = tab.wnd;
        factory = tab.factory;
        titleId = tab.titleId;
        flags = tab.flags;
        groupKey = tab.groupKey;
        expandedHeight = tab.expandedHeight;
    }
    void ClearMirror() { Mirror(QFPageRecord{}); }
};

// Page flags.
namespace qfpage {
inline constexpr uint32_t kNoCaption = 0x00000001;
inline constexpr uint32_t kResizable = 0x00000002;
inline constexpr uint32_t kOwnWidth = 0x00000004;
inline constexpr uint32_t kStandardBand = 0x00000008;
inline constexpr uint32_t kToggleBOn = 0x00000010;
inline constexpr uint32_t kToggleBOff = 0x00000020;
inline constexpr uint32_t kPropsButton = 0x00000040;
inline constexpr uint32_t kStartCollapsed = 0x00000080;
inline constexpr uint32_t kDefaultsButtons = 0x00000100;
inline constexpr uint32_t kButton200 = 0x00000200;
inline constexpr uint32_t kFramedLook = 0x00000800;
inline constexpr uint32_t kAddHidden = 0x00001000;
inline constexpr uint32_t kFrozenCaption = 0x20000000;
inline constexpr uint32_t kSoleWithoutCaption = 0x40000000;
inline constexpr uint32_t kPlaceholder = 0x80000000;
} // namespace qfpage

class CQFDialogContainerIF {
public:
    virtual CWnd* GetContainerWnd() = 0;
    virtual int GetStateSize() = 0;
    virtual bool SaveState(void* buffer, int size) = 0;
    virtual bool RestoreState(const void* buffer, int size) = 0;
    virtual void EnableLayout(bool enable) = 0;
    virtual void SetDropTargetMode(int mode) = 0;
    virtual void SetFloatHandler(CQFDialogContainerFloatIF* handler) = 0;
    virtual void FloatDialog(CWnd* window, int id, uint32_t flags, int x, int y, int width, int height,
                             int titleId, CWnd* parent, void* placement) = 0;
    virtual bool AddDialog(int id, CWnd* window, uint32_t flags, void* placement, int titleId) = 0;
    virtual bool InsertDialog(int position, int id, CWnd* window, uint32_t flags, void* placement,
                              int titleId) = 0;
    virtual bool AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags, void* placement,
                                int titleId) = 0;
    virtual bool AddDialogEx(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags,
                             void* placement, int titleId) = 0;
    virtual bool InsertDialogEx(CQFDialogFactoryIF* factory, int position, int id, CWnd* window,
                                uint32_t flags, void* placement, int titleId) = 0;
    virtual bool AddDialogAsTabEx(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* window,
                                  uint32_t flags, void* placement, int titleId) = 0;
    virtual int IndexOfWnd(CWnd* window) = 0;
    virtual int IndexOfId(int id) = 0;
    virtual void EnumDialogsWithTitle(int titleId, CQFDialogEnumIF* callback) = 0;
    virtual int GetPageCount() = 0;
    virtual int GetTitleIdOfWnd(CWnd* window) = 0;
    virtual bool SetTitleIdOfWnd(CWnd* window, int titleId) = 0;
    virtual int GetIdOfWnd(CWnd* window) = 0;
    virtual bool RemoveDialog(CWnd* window) = 0;
    virtual bool DeleteDialog(CWnd* window) = 0;
    virtual bool ReplaceDialogWnd(CWnd* oldWindow, CWnd* newWindow) = 0;
    virtual bool ExpandDialogByWnd(CWnd* window, bool expand) = 0;
    virtual bool ExpandDialog(int id, bool expand) = 0;
    virtual bool OpenDialog(int id) = 0;
    virtual bool OpenDialogByWnd(CWnd* window) = 0;
    virtual bool ShowDialogByWnd(CWnd* window, bool show) = 0;
    virtual bool ShowDialog(int id, bool show) = 0;
    virtual bool IsDialogShownByWnd(CWnd* window, bool evenCollapsed) = 0;
    virtual bool IsDialogShown(int id, bool evenCollapsed) = 0;
    virtual void SetDialogHeightByWnd(CWnd* window, int height) = 0;
    virtual void SetDialogHeight(int id, int height) = 0;
    virtual bool SetDialogFlagsByWnd(CWnd* window, uint32_t mask, uint32_t bits) = 0;
    virtual bool SetDialogFlags(int id, uint32_t mask, uint32_t bits) = 0;
    virtual uint32_t GetDialogFlagsByWnd(CWnd* window) = 0;
    virtual int GetMinHeightByWnd(CWnd* window) = 0;
    virtual int GetMinHeight(int id) = 0;
    virtual bool IsPageExpanded(int index) = 0;
    virtual bool SetSideImage(UINT imageId) = 0;
    virtual int GetContentWidth(bool withCaptionImage, bool withoutScrollBar) = 0;
    virtual int GetContentHeight() = 0;
    virtual bool IsDialogOnScreenByWnd(CWnd* window) = 0;
    virtual bool IsDialogOnScreen(int id) = 0;
    virtual bool SetDialogGroupKey(int id, int key) = 0;
    virtual bool SetGroupAccordion(int key, bool accordion) = 0;
    virtual bool ShowDialogAtCommand(int id, UINT commandId, bool show) = 0;

protected:
    ~CQFDialogContainerIF() = default;
};

// Takes pages dragged out of a container (the records and everything in them belong to the
// handler from then on) into a floating frame at the screen rectangle, which the user drags on from
// the screen point; the layout store of the second and third slots.
class CQFDialogContainerFloatIF {
public:
    virtual void FloatPages(CQFDialogContainerIF* from, std::vector<QFPageRecord>& pages, int x, int y,
                            const RECT& rect, int dropTargetMode) = 0;
    virtual bool StoreExternalLayout(CQFDialogContainerIF* container, int key) = 0;
    virtual bool RestoreExternalLayout(CQFDialogContainerIF* container, int key) = 0;

protected:
    ~CQFDialogContainerFloatIF() = default;
};
