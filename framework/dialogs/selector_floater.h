// The selector floaters of the multi-dialog container: CQFDialogSelectorFloater holds the dialogs
// placed with placement 3 and, on its right, a list of buttons, one per dialog of the sub-property
// floater (CQFDialogSubPropFloater), which holds the dialogs placed with placement 4 and shows one
// of them at a time under the selector floater. Neither docks by drag and drop.
#pragma once

#include "framework/controls/image_button.h"
#include "framework/dialogs/float_frame.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/gdi_objects.h"

#include <vector>

class CQFButton;
class CQFMultiDlgContainer;

class CQFDialogSubPropFloater : public CQFDlgContFloatFrmBase {
    DECLARE_DYNAMIC(CQFDialogSubPropFloater)

public:
    static constexpr UINT kHideTimer = 5021;

    CQFDialogSubPropFloater() : CQFDlgContFloatFrmBase(false, 0) {}

protected:
    void OnTimer(UINT_PTR id);
    LRESULT OnSizeChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CQFDialogSelectorFloater : public CQFDlgContFloatFrmBase {
    DECLARE_DYNAMIC(CQFDialogSelectorFloater)

public:
    static constexpr UINT kToggleId = 4711;
    static constexpr UINT kFirstListId = 5000;
    static constexpr UINT kLastListId = 5255;
    static constexpr UINT kHideTimer = 5021;
    static constexpr int kListWidth = 150;
    static constexpr int kRowHeight = 20;
    static constexpr int kRowStep = 22;
    // The toggle's pictures (normal, pressed, disabled) with the list closed; 3397 to 3399 open.
    static constexpr UINT kClosedImages = 3394;
    static constexpr UINT kOpenImages = 3397;

    explicit CQFDialogSelectorFloater(CQFMultiDlgContainer* owner);
    ~CQFDialogSelectorFloater() override;

    // Creates both frames (the selector floater visible, the sub-property floater hidden) under
    // the docked bar's parent.
    using CQFDlgContFloatFrmBase::Create;
    BOOL Create(CWnd* parent, CQFFloaterOwnerIF* floaterOwner);

    bool CanDock() override { return false; }
    // The container leaves room for the toggle and, when open, the list on its right.
    void PlaceContainer(int x, int y, int width, int height) override;
    void CalcContentRect(RECT* rect) override;

    // Shows the selector floater, and the sub-property floater when it was open.
    void ShowSelectorFloaters();
    // The container holding the dialog, of either frame; null when neither does.
    CQFDialogContainer* FindContainer(int id);
    CQFDialogContainer* FindContainer(CWnd* window);
    CQFDlgContFloatFrmBase* FrameOf(CQFDialogContainer* container);
    // Placement 3: the title and size follow the dialog; placement 4: the list is rebuilt.
    void OnDialogAdded(int placement, CWnd* dialog, int titleId);

    void RebuildList();
    // Shows only sub-property page index, under this frame.
    void Select(int index);
    void ToggleList();
    void RefreshSize(int titleId);
    // Hides both frames (the title bar's close).
    void CloseFloaters();

    CQFDialogSubPropFloater& SubProp() { return subProp_; }
    CQFImageButton& Toggle() { return toggle_; }
    const std::vector<CQFButton*>& ListButtons() const { return listButtons_; }
    bool IsListExpanded() const { return listExpanded_; }
    bool IsSubPropOpen() const { return subPropOpen_; }
    UINT ToggleImage() const { return listExpanded_ ? kOpenImages : kClosedImages; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    LRESULT OnTitleClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void PlaceSubProp();
    // The toggle's pictures for the list's state.
    void LoadToggleImages();
    void DeleteListButtons();

    CQFMultiDlgContainer* owner_;
    CQFDialogSubPropFloater subProp_;
    CQFImageButton toggle_;
    std::vector<CQFButton*> listButtons_;
    CFont listFont_;
    bool listExpanded_ = false;
    bool subPropOpen_ = false;
};
