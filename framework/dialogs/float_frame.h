// Floating container frames: a small popup with a title bar over one dialog container, moved by its
// title bar, docked by drag and drop onto containers and other frames. CQFDlgContFloatFrmBase is the
// frame; CQFDlgContFloatFrame is the numbered floater of the main frame's dialogs, with its first-time
// hint on closing (CQFHideContFirstTimeDlg) and its title editor (CFltTitleEditDlg).
#pragma once

#include "framework/controls/dlg_expand_button.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/qf_dialog.h"

#include <string>
#include <vector>

class CQFDlgContFloatFrmBase;

// What a frame asks of the holder of the floaters (the main frame's multi-dialog container).
class CQFFloaterOwnerIF {
public:
    // The frame leaves, or joins, the owner's list of floaters (menus and the docked bar follow).
    virtual void RemoveFloater(CQFDlgContFloatFrmBase* frame) = 0;
    virtual void AddFloater(CQFDlgContFloatFrmBase* frame) = 0;
    // Pages a frame gives back: to the selector bar when they came from it, else into the docked
    // container at the screen point. The owner owns the records from then on.
    virtual void ReturnPages(CQFDlgContFloatFrmBase* frame, std::vector<QFPageRecord>& pages,
                             bool toSelectorBar, POINT screen) = 0;
    // Hides the other frames of the frame's group.
    virtual void HideOtherFramesOfGroup(CQFDlgContFloatFrmBase* frame) = 0;
    // The screen rectangle of the toolbar button of a command, the alignment of its toolbar
    // (CBRS_ALIGN_TOP, _BOTTOM, _LEFT, _RIGHT) and the main frame's client rectangle on the
    // screen; false when no button shows the command.
    virtual bool FindCommandButton(UINT command, RECT* button, DWORD* alignment, RECT* frameClient) = 0;

protected:
    ~CQFFloaterOwnerIF() = default;
};

// A window that takes a dropped frame's pages whole (the selector bar), with the frame's title and
// window size; it owns the records from then on.
class CQFFramePagesTargetIF {
public:
    virtual void TakeFramePages(std::vector<QFPageRecord>& pages, const CString& title, SIZE size) = 0;

protected:
    ~CQFFramePagesTargetIF() = default;
};

class CQFDlgContFloatFrmBase : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQFDlgContFloatFrmBase)

public:
    static constexpr int kOriginSelectorBar = 2;

    // The container's constructor argument (tabbed) and the dialog template (0: a plain popup; no
    // frame is built on a template yet).
    CQFDlgContFloatFrmBase(bool tabbedContainer, UINT templateId);
    ~CQFDlgContFloatFrmBase() override;

    using CQFDialogImpl::Create;
    BOOL Create(CWnd* parent, CQFFloaterOwnerIF* owner, const RECT& rect, bool visible);

    // --- Operations added after the dialog's, in slot order
    virtual void UpdateFrameStyle();
    virtual void OnDragFinished() {}
    virtual void GetDefaultTitle(CString& title) {}
    virtual bool CanDock() { return false; }
    virtual bool CanMoveBy(int dx, int dy);
    virtual void PlaceTitleBar(int x, int y, int width, int height);
    virtual void PlaceContainer(int x, int y, int width, int height);
    virtual void CalcContentRect(RECT* rect);

    // Title bar and frame follow the pages; the window takes its content size unless keepSize.
    // -1 without pages.
    int UpdateLayout(bool keepSize);
    void PlaceChildren();
    void ShowFloater(bool show);
    // Starts moving the frame with the mouse from the screen point. The cookie goes with
    // "qfDlgFloatDropTarget" for a tab drag; returnAllowed lets a drop on no target stay there.
    void StartDrag(int x, int y, bool tabDrag, LPARAM pageCookie, bool returnAllowed);
    // The container the pages came from (the target of a drop that may not stay on its own) and
    // where they came from (kOriginSelectorBar or 0).
    void SetOrigin(HWND container, int kind);
    void SetTitle(const CString& text);

    CQFDialogContainer& Container() { return container_; }
    CQFDlgExpandButton& TitleBar() { return titleBar_; }
    const CString& UserTitle() const { return userTitle_; }
    CQFFloaterOwnerIF* Owner() const { return owner_; }
    bool IsDragging() const { return dragging_; }
    bool IsShownFlag() const { return shown_; }
    HWND DropTarget() const { return dropTarget_; }
    int UserWidth() const { return userWidth_; }
    int OriginKind() const { return originKind_; }

protected:
    void PostNcDestroy() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnCaptureChanged(CWnd* pWnd);
    LRESULT OnTitleExpanded(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleForward(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleStartDrag(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleMenuQuery(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleAccordion(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleFrameHelp(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeepSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNewSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnMagnetic(WPARAM wParam, LPARAM lParam);
    LRESULT OnParentIsDlgCont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void Track(POINT cursor);
    void ProbeDropTarget(POINT topLeft, POINT topRight);
    HWND ProbeAt(POINT screen);
    void SetDockingState(bool docking);
    void DropHere();
    // Gives the pages back to the owner (double click on the title bar) and goes.
    void ReturnPagesToOwner(POINT screen);
    void DestroyAndDelete();
    CString DragTitle();

    CQFDlgExpandButton titleBar_;
    CQFDialogContainer container_;
    CString userTitle_;
    CWnd* parentWnd_ = nullptr;
    CQFFloaterOwnerIF* owner_ = nullptr;
    POINT dragOffset_{0, 0};
    POINT dragStart_{0, 0};
    HWND dropTarget_ = nullptr;
    LPARAM pageCookie_ = 0;
    int originKind_ = 0;
    HWND origin_ = nullptr;
    RECT dropMark_{0, 0, 0, 0};
    int userWidth_ = 0;
    bool expanded_ = true;
    bool dragging_ = false;
    bool tabDrag_ = false;
    bool returnAllowed_ = false;
    bool laidOut_ = false;
    bool shown_ = true;
    bool sizeFlag_ = false;
    bool rightProbe_ = false;
    bool magnetic_ = false;
    bool deleteOnDestroy_ = false;
};

class CQFDlgContFloatFrame : public CQFDlgContFloatFrmBase {
    DECLARE_DYNAMIC(CQFDlgContFloatFrame)

public:
    static constexpr UINT kShowTimer = 5522;

    CQFDlgContFloatFrame();

    void GetDefaultTitle(CString& title) override;
    bool CanDock() override { return true; }

    int InstanceNumber() const { return instance_; }
    // Next to the toolbar button of the pending command, without activation.
    void ShowNextToButton(CQFFloaterOwnerIF* owner);
    void ShowForCommand(UINT command, bool show);
    // Shows the frame 250 ms after one of its dialogs was shown (restarted by each request).
    void RequestShow(CQFFloaterOwnerIF* owner);
    UINT PendingCommand() const { return pendingCommand_; }
    // A dialog of the frame was shown: the user's close no longer holds.
    void ClearHiddenByUser() { hiddenByUser_[0] = hiddenByUser_[1] = false; }

protected:
    void OnTimer(UINT_PTR id);
    LRESULT OnClose(WPARAM wParam, LPARAM lParam);
    void OnRename();
    LRESULT OnDropTarget(WPARAM wParam, LPARAM lParam);
    LRESULT OnLastBandRemoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropMark(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropUnmark(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The first-time hint before a close; false when the user cancels it.
    bool RunCloseHint();

    int instance_;
    UINT pendingCommand_ = 0;
    CQFFloaterOwnerIF* showOwner_ = nullptr;
    bool dropOnTitle_ = false;
    bool hiddenByUser_[2] = {false, false};
};

// Asks once before a floater is hidden by its close button; the box means: do not ask again.
class CQFHideContFirstTimeDlg : public CQFDialogImpl {
public:
    explicit CQFHideContFirstTimeDlg(CWnd* parent);
    bool neverAgain = false;

protected:
    void CreateControls() override;
};

// Edits a floater's title.
class CFltTitleEditDlg : public CQFDialogImpl {
public:
    CFltTitleEditDlg(CWnd* parent, const CString& title);
    CString title;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The title a string gives a frame: its second line-feed field, else the whole string.
std::string TitleFieldOfString(UINT id);

namespace framework::dialogs::testing {
// The profile's "NoCloseHint" is read once per process; tests read it again after changing it.
void ForgetCloseHintSetting();
} // namespace framework::dialogs::testing
