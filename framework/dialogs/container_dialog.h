// Dialogs built around a dialog container: CQFContainerDlg (the pages over a centred button row,
// sized to what the pages need, closing only when every page agrees), CTempContainerDlg (the
// small one that shows a page's big alternate version) and CQFWizardDlg (the pages as steps).
#pragma once

#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/qf_dialog.h"

#include <cstdint>
#include <utility>
#include <vector>

class CQFContainerDlg : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQFContainerDlg)

public:
    static constexpr UINT kLeadingControl = 23999;

    CQFContainerDlg(UINT templateId, CWnd* parent = nullptr, bool tabbed = false);
    ~CQFContainerDlg() override;

    // --- Operations added, in slot order
    virtual void SetTitleFromString(UINT stringId);
    virtual CQFDialogContainerFloatIF* GetFloatHandler();
    virtual bool IsButtonRowControl(UINT controlId) { return controlId != kLeadingControl; }
    virtual bool HasLeadingControl() { return false; }
    virtual int ContainerHook1() { return 0; }
    virtual int ContainerHook2() { return 0; }
    virtual void ContainerHook3(int) {}
    virtual bool IsPageInSequence(CWnd* page);
    virtual bool LoadContainerState() { return false; }
    virtual bool SaveContainerState() { return false; }
    virtual void AddPages() {}
    virtual void OnLeadingCommand() {}
    virtual bool UseMaxPageHeight() { return false; }
    virtual bool RequestAdjust(bool keepPosition, bool forceLayout);
    virtual void SetupSinglePage();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CQFDialogContainer& Container() { return container_; }
    struct RowControl {
        UINT id;
        int x, y;
    };
    const std::vector<RowControl>& ButtonRow() const { return row_; }
    int BottomMargin() const { return bottomMargin_; }

protected:
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnAdjustContainer(WPARAM wParam, LPARAM lParam);
    LRESULT OnBandDropped(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarStateChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnSpecialKey(WPARAM wParam, LPARAM lParam);
    void OnHelp();
    void OnLeading();
    DECLARE_MESSAGE_MAP()

    void CollectButtonRow();
    void LayoutRow(int cx, int cy);
    // Ctrl+Tab: the next (or previous) page takes the focus, else the dialog.
    void FocusPage(CWnd* from, bool backwards);

    CQFDialogContainer container_;
    int bottomMargin_ = 0;
    int rowWidth_ = 0, rowHeight_ = 0;
    std::vector<RowControl> row_;
    bool resized_ = false;
    bool adjusting_ = false;
};

class CTempContainerDlg : public CQFContainerDlg {
public:
    using PageList = std::vector<std::pair<CWnd*, int>>;
    CTempContainerDlg(UINT titleId, PageList* pages, CWnd* parent);
    void AddPages() override;

private:
    PageList* pages_;
    UINT titleId_;
};

INT_PTR RunTempContainerDialog(UINT titleId, CTempContainerDlg::PageList* pages, CWnd* parent);

class CQFWizardDlg : public CQFContainerDlg {
    DECLARE_DYNAMIC(CQFWizardDlg)

public:
    static constexpr UINT kTemplate = 2401;
    static constexpr UINT kShowAgain = 2402;
    static constexpr UINT kBack = 12323;
    static constexpr UINT kNext = 12324;
    static constexpr UINT kFinish = 12325;

    CQFWizardDlg(CWnd* parent = nullptr, CQBScope* scope = nullptr, bool tabbed = false);
    ~CQFWizardDlg() override;

    // --- Operations added, in slot order
    virtual bool* GetShowAgainFlag() { return nullptr; }
    virtual bool CanFinishWizard() { return true; }
    virtual UINT GetCurrentPageHelpId();
    virtual void OnPageChanged() {}
    virtual void OnBeforePageChange() {}

    CWnd* NextPage(CWnd* page);
    CWnd* PrevPage(CWnd* page);
    void GoToPage(CWnd* page, int direction);
    void UpdateButtons();
    void UpdateTitle();
    CWnd* CurrentPage() const { return current_; }
    void SetWizardMode(bool on) { wizardMode_ = on; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void SetTitleFromString(UINT stringId) override;
    CQFDialogContainerFloatIF* GetFloatHandler() override;

protected:
    void OnBack();
    void OnNext();
    void OnFinish();
    void OnWizardHelp();
    LRESULT OnUpdateWizard(WPARAM wParam, LPARAM lParam);
    LRESULT OnMakeFirstCurrent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void SetButtonState(UINT id, bool enabledAllowed, bool visibleAllowed);
    void StoreShowAgain();
    // The pages of the sequence in container order.
    std::vector<CWnd*> Sequence();

    bool wizardMode_ = true;
    CWnd* current_ = nullptr;
    CQBScope* wizardScope_ = nullptr;
};
