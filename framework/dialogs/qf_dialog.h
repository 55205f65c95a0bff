// The two dialog layers under every framework dialog.
//
// CQFDialogBase: placement when the dialog opens (six modes, one remembered in the profile) and
// item helpers that ask an optional item provider first.
//
// CQFDialogImpl: bound controls that exchange their values through "QFWmUpdateData" (docs/
// framework-dialogs.md gives the modes, the check-only form among them), initial control states,
// stored control defaults, a GDI+ background that transparent children paint through
// "QF_WM_DRAW_CHILD_BACKGROUND", and the special keys and mouse input of dialogs embedded in
// containers.
#pragma once

#include "framework/dialogs/expression_scope.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/wnd.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Gdiplus {
class Bitmap;
class Graphics;
class Image;
} // namespace Gdiplus

class CQFCheckBox;
class CQFDialogBase;
class CQFDialogImpl;
class CQFFloatEdit;
class CQFImageButton;
class CQFLongEdit;
class CQFRadioBtn;
class CQFStatic;
class CQFStringEdit;
class CQFToolbar;
class CQFUFloatEdit;

// A dialog's focus-bar grip as the dialog sees it. The grips live above the dialogs (their
// external bar is a framework dialog), so the focus-bar library installs the maker
// (framework::dialogs::SetFocusbarGripMaker); the dialog owns what it makes.
class CQFDialogGripIF {
public:
    virtual ~CQFDialogGripIF() = default;
    // The focus-bar item of a dialog control: false when the bar has none.
    virtual bool FindButton(UINT command, CQFToolbar** bar, int* index) = 0;
    // Restarts the timer after which the bar's command UI runs again.
    virtual void RefreshSoon() = 0;
};

namespace framework::dialogs {
using FocusbarGripMaker = CQFDialogGripIF* (*)(CQFDialogImpl* dialog);
// Null: dialogs make no grips.
void SetFocusbarGripMaker(FocusbarGripMaker maker);
} // namespace framework::dialogs

// The framework dialog behind a window: its answer to "QF_WM_ISDIALOGIMPL" as a permanent object;
// null for a null window, a zero answer or a window without an object.
CWnd* GetDialogImplFromWnd(HWND window);

// An item of an item provider.
class CQFDialogItemIF {
public:
    virtual CWnd* GetWnd() = 0;

protected:
    ~CQFDialogItemIF() = default;
};

// Looks dialog items up before the dialog's own children.
class CQFItemProviderIF {
public:
    virtual bool IsDialogVisible(CQFDialogBase* dialog) = 0;
    // True when the provider showed or hid the item itself.
    virtual bool ShowProvidedItem(UINT controlId, int showCommand) = 0;
    virtual CQFDialogItemIF* GetProvidedItem(UINT controlId) = 0;

protected:
    ~CQFItemProviderIF() = default;
};

class CQFDialogBase : public CDialog {
    DECLARE_DYNAMIC(CQFDialogBase)

public:
    // How the dialog places itself when it opens.
    enum Placement : int32_t {
        kPlaceMfc = 0,       // MFC's own decision
        kPlaceCentred = 1,   // centred on the parent
        kPlaceTemplate = 2,  // where the template puts it
        kPlaceAtCursor = 3,  // top-left corner at the mouse cursor
        kPlaceAtMainWnd = 4, // top-left corner at the main window's
        kPlaceRemembered = 5 // the position stored in the profile, centred without one
    };

    CQFDialogBase(UINT templateId, CWnd* parent);

    virtual void AutoPosition();
    // Into the work area of the monitor nearest to the top-left corner.
    virtual void FitRectToMonitor(RECT& rect);
    // Right then left, bottom then top; a rectangle larger than the bounds ends at their left and
    // top edges.
    virtual void ClampRectInto(RECT& rect, const RECT& bounds);
    virtual void MoveTo(int x, int y, bool fit);
    // The writing half of the remembered placement; reason 1 OK, 2 Cancel.
    virtual void SaveWindowPosition(int reason);
    virtual void GetItemHandle(UINT controlId, HWND* window);
    virtual CWnd* GetItemWnd(UINT controlId);
    virtual void SetItemText(UINT controlId, const char* text);
    virtual void ShowItem(UINT controlId, bool show);
    virtual bool ShowItemCmd(UINT controlId, int showCommand);
    virtual void EnableItem(UINT controlId, bool enable);
    virtual LRESULT SendItemMessage(UINT controlId, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void SetItemProvider(CQFItemProviderIF* provider);
    // Asked as the dialog opens: true centres it.
    virtual BOOL CheckAutoCenter();

    bool IsDialogShown();
    static void SetWindowTextIfChanged(CWnd* window, const char* text);
    void MoveFocusFrom(CWnd* window);
    // The union of the descendants' rectangles in client coordinates.
    RECT GetChildrenRect(bool includeHidden);

    int32_t m_placementMode = kPlaceMfc;

protected:
    LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);
    // After the whole WM_INITDIALOG handling, derived dialogs' own steps included.
    virtual void OnInitDialogDone() {}
    bool InInitDialog() const { return inInitDialog_; }
    DECLARE_MESSAGE_MAP()

    CQFItemProviderIF* itemProvider_ = nullptr;

private:
    bool inInitDialog_ = false;
};

// Exchange modes, the wParam of "QFWmUpdateData".
namespace qfexchange {
inline constexpr WPARAM kLoad = 0;
inline constexpr WPARAM kSave = 1;      // direction bit
inline constexpr WPARAM kQuiet = 2;     // no message, no focus
inline constexpr WPARAM kCheckOnly = 4; // with kSave: check the content, write nothing
} // namespace qfexchange

class CQFDialogImpl : public CQFDialogBase {
    DECLARE_DYNAMIC(CQFDialogImpl)

public:
    enum InitialState : int32_t { kDisable = 0, kHide = 1, kRemove = 2 };
    // Control record flag: the value is not stored with the dialog's defaults.
    static constexpr uint32_t kNotInDefaults = 1;

    struct ControlRecord {
        CWnd* control;
        UINT controlId;
        std::vector<CWnd*> partners;
        uint32_t flags;
    };

    // Background id 1 is image 3248, overlay id 1 image 3249; 0 is none.
    CQFDialogImpl(UINT templateId, CWnd* parent = nullptr, CQBScope* scope = nullptr, UINT backgroundId = 1,
                  UINT leftStripId = 0, UINT overlayId = 1);
    ~CQFDialogImpl() override;

    // --- Bound controls and their exchange
    virtual void AddControl(CWnd* control, UINT controlId, CWnd* partner, uint32_t flags);
    virtual bool UpdateControls(bool save, bool quiet);
    virtual bool UpdateControl(CWnd* control, bool save, bool quiet);
    // With one reference added; null without a scope.
    virtual CQBScope* GetScope();
    virtual bool IsCreated();
    // --- Initial control states
    virtual void SetInitialControlState(UINT controlId, int32_t mode);
    virtual void DisableControlAtStart(UINT controlId);
    virtual void HideControlAtStart(UINT controlId);
    virtual void ApplyControlState(UINT controlId);
    virtual bool HasInitialControlState(UINT controlId);
    // --- Big alternate version of a page
    virtual bool IsAlternateVersion();
    virtual void SetAlternateVersion(bool alternate);
    virtual bool HasBigAlternateVersion();
    virtual CWnd* CreateBigAlternateVersion(bool create);
    virtual int ShowBigAlternateVersion();
    // --- Subclassing
    virtual void CreateControls() {}
    virtual void SubclassControls();
    virtual void PrepareControls() {}
    // Every control checks its content without writing it; the first that refuses has told the
    // user and holds the focus.
    virtual bool ValidateControls();
    virtual bool SaveControlDefaults();
    virtual bool LoadControlDefaults();
    virtual int OnExtraCommand() { return 0; }
    virtual void GetDefaultsSection(CString& section);
    // --- Control notifications (wParam the control's window): the focus-bar item of the control
    // follows it. Without a grip, or from a window that is not one of this dialog's, nothing
    // changes. Each answers 0.
    virtual LRESULT OnEditFocusChanged(WPARAM control, LPARAM focused);
    virtual LRESULT OnCheckBoxStatusChanged(WPARAM control, LPARAM state);
    virtual LRESULT OnComboBoxFocusChanged(WPARAM control, LPARAM focused);
    virtual LRESULT OnComboBoxChanged(WPARAM control, LPARAM changed);
    virtual LRESULT OnRadioStatusChanged(WPARAM control, LPARAM);
    virtual LRESULT OnControlCmdUI(WPARAM control, LPARAM);
    virtual void UpdateDisplay(WPARAM, LPARAM) {}
    // True without the button: a dialog without OK ignores IDOK, one without Cancel IDCANCEL.
    virtual bool IsButtonCommandBlocked(UINT buttonId, CWnd* button);
    virtual LRESULT OnPrintClient(HDC dc, LPARAM flags);
    virtual bool QueryCommandState(UINT buttonId, bool* enabled, bool* visible);
    // --- Wizard pages
    virtual void OnPageActivated(int) {}
    virtual void OnPageDeactivated(int) {}
    virtual void RequestWizardUpdate(bool update);
    virtual bool CanFinish() { return true; }
    virtual bool CanGoBack() { return true; }
    virtual bool CanGoNext() { return ValidateControls(); }
    virtual bool NextFinishes() { return false; }
    virtual bool HandleSpecialKey(MSG* msg);

    // --- Control helpers: each makes the control, binds it under the item id (no partner, no
    // flags) and returns it; the dialog subclasses it with the others. The colour and material
    // pick buttons have their helpers with their libraries (AddColorPickButton,
    // AddMaterialPickButton), which sit above the dialogs.
    // Lists are control ids ended by 0 (or null).
    CQFCheckBox* AddCheckBox(void* bound, UINT controlId, const UINT* uncheckedList, const UINT* checkedList,
                             bool hide = false);
    CQFCheckBox* AddCheckBoxEx(void* bound, int width, int reserved, uint32_t mask, UINT controlId,
                               const UINT* uncheckedList, const UINT* checkedList, bool hide, bool inverted);
    CQFRadioBtn* AddRadioButton(void* bound, int width, int32_t value, UINT controlId,
                                const UINT* disabledList, const UINT* enabledList);
    CQFFloatEdit* AddFloatEditSimple(float* bound, UINT controlId, int32_t decimals);
    CQFFloatEdit* AddFloatEditEx(float* bound, UINT controlId, int32_t decimals, float minimum);
    CQFFloatEdit* AddFloatEdit(float* bound, UINT controlId, int32_t decimals, float minimum, float maximum,
                               UINT sliderId = 0);
    CQFLongEdit* AddLongEdit(int32_t* bound, UINT controlId);
    CQFLongEdit* AddLongEdit(int32_t* bound, UINT controlId, int32_t minimum);
    CQFLongEdit* AddLongEdit(int32_t* bound, UINT controlId, int32_t minimum, int32_t maximum,
                             UINT sliderId = 0);
    CQFStringEdit* AddStringEdit(CString* bound, UINT controlId);
    // A fixed unit without limits; decimals -1 are the unit's.
    CQFUFloatEdit* AddUnitEdit(int32_t unit, float* bound, UINT controlId, int32_t decimals = -1);
    CQFUFloatEdit* AddUFloatEdit(int32_t unit, float* bound, UINT controlId, float minimum, float maximum,
                                 int32_t decimals = -1, UINT sliderId = 0);
    // The system length unit (variant 0 smaller, 1 itself, 2 larger), no limits.
    CQFUFloatEdit* AddLengthEdit(float* bound, UINT controlId, int32_t lengthVariant);
    // The system angle unit within one turn either way (-6.2831855 .. 6.2831855).
    CQFUFloatEdit* AddAngleEdit(float* bound, UINT controlId, int32_t unused = 0, UINT sliderId = 0);
    CQFUFloatEdit* AddAngleEditEx(float* bound, UINT controlId, float minimum, float maximum,
                                  int32_t unused = 0, UINT sliderId = 0);
    // On the parent's background, centred, with the five state images (0: the normal one).
    CQFImageButton* AddImageButton(UINT controlId, UINT normal, UINT pressed = 0, UINT disabled = 0,
                                   UINT focus = 0, UINT alternate = 0);
    CQFDialogGripIF* FocusbarGrip() const { return grip_.get(); }
    const std::vector<CQFStatic*>& StaticWrappers() const { return staticWrappers_; }

    // --- Background
    // Whether everything behind the children is one colour, and which (ARGB).
    bool GetSolidBackgroundColor(DWORD* argb);
    // graphics in this dialog's client coordinates, rect in screen coordinates.
    bool DrawChildBackground(Gdiplus::Graphics* graphics, const RECT* screenRect);
    void SetOverlayImage(UINT overlayId);
    int GetBackgroundHeight();
    void SetNoBackground(bool none) { noBackground_ = none; }
    void SetFitToContent(bool fit, int margin = 11) {
        fitToContent_ = fit;
        contentMargin_ = margin;
    }

    // A check of every control without writing; quiet: nothing shown, every control asked.
    bool CheckControls(bool quiet);
    const std::vector<ControlRecord>& ControlRecords() const { return records_; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    INT_PTR DoModal() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The last step of subclassing: the focus-bar grip (with application option 124, a grip maker
    // and the dialog's focus-bar resource) and the framework statics over the dialog's static
    // texts and unnumbered group boxes.
    virtual void MakeGripAndStaticWrappers();
    // The framework statics; during WM_INITDIALOG they wait for its end, so that the windows a
    // dialog subclasses itself in OnInitDialog stay its own.
    void WrapStaticTexts();
    void OnInitDialogDone() override;
    LRESULT Exchange(const ControlRecord& record, WPARAM mode);
    void DropCachedBackground();
    void BuildCachedBackground(int width, int height);

    void OnPaint();
    LRESULT OnPrintClientMessage(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnHelpCommand();
    // WM_HELP: the application's context help for the item, else the default handling.
    LRESULT OnHelpInfo(WPARAM wParam, LPARAM lParam);
    void OnLoadDefaults();
    void OnStoreDefaults();
    void OnExtraCommandMessage();
    LRESULT OnIsDialogImpl(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawChildBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateDisplayMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDlgOkToClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnBandIsStandard(WPARAM wParam, LPARAM lParam);
    LRESULT OnScreenPosChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDoBigAlternateVersion(WPARAM wParam, LPARAM lParam);
    // Hands a mouse message to the parent container; the answer of the parent.
    LRESULT ForwardMouse(UINT message, UINT flags, CPoint client);
    DECLARE_MESSAGE_MAP()

    std::vector<std::pair<UINT, int32_t>> initialStates_;
    std::vector<ControlRecord> records_;
    CQBScope* scope_ = nullptr;
    bool controlsSubclassed_ = false;
    UINT templateId_ = 0;
    Gdiplus::Image* leftStripImage_ = nullptr;
    Gdiplus::Image* overlayImage_ = nullptr;
    Gdiplus::Image* backgroundImage_ = nullptr;
    Gdiplus::Bitmap* cachedBackground_ = nullptr;
    bool cachedOpaque_ = false;
    int32_t solidState_ = 0; // 0 unknown, 1 solid, 2 not solid
    DWORD solidColour_ = 0;
    bool noBackground_ = false;
    bool alternateVersion_ = false;
    int rememberedWidth_ = 0, rememberedHeight_ = 0;
    HBRUSH whiteBrush_ = nullptr;
    HBRUSH secondBrush_ = nullptr;
    UINT backgroundImageId_ = 0, leftStripImageId_ = 0, overlayImageId_ = 0;
    bool fitToContent_ = false;
    int contentMargin_ = 11;
    std::vector<CQFStatic*> staticWrappers_; // delete themselves with their windows
    std::unique_ptr<CQFDialogGripIF> grip_;
    bool staticsPending_ = false;
    bool inModalLoop_ = false;
};

namespace framework::dialogs::testing {
// How often framework dialogs composed their cached backgrounds, for tests and benchmarks.
int BackgroundBuilds();
// The deepest chain of background requests (a dialog asking its parent dialog, and so on) so far,
// 1 for a dialog painting its own; reset to 0 by ResetBackgroundDepth.
int DeepestBackgroundChain();
void ResetBackgroundDepth();
} // namespace framework::dialogs::testing
