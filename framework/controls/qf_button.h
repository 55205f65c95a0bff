// The framework's button base: a button that paints itself over its parent's background, shows a
// status prompt while the mouse is over it and a tooltip from the string of its id, answers the
// data exchange, tells its parent when it is enabled or disabled and, by default, deletes itself
// with its window. Also the in-place editor interface that buttons, edits and combo boxes share,
// the plain command targets and the status-bar helpers of the framework controls.
#pragma once

#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/wnd.h"

#include <cstdint>

namespace Gdiplus {
class Bitmap;
class Color;
class Graphics;
} // namespace Gdiplus

// The in-place editor of one cell of a property list: the list creates the control, asks it for
// the text or picture of the cell while it is not edited, lets it adjust its rectangle and hands
// it activation and commands.
class IPropTabListEditor {
public:
    virtual bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) = 0;
    virtual bool GetEditorText(CString& text) = 0;
    // A new 32-bit ARGB picture of the given size that the caller owns; false and null without one.
    virtual bool GetEditorImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap) = 0;
    virtual bool AdjustEditorRect(RECT& rect, int unused) = 0;
    virtual bool ActivateEditor() = 0;
    virtual bool GetEditorSuffix(CString& text) = 0;
    virtual bool IsTextEditor() = 0;
    virtual bool OnEditorCommand(CWnd* target, WPARAM a, LPARAM b, LPARAM c, LPARAM d, LPARAM e,
                                 LPARAM f) = 0;

protected:
    ~IPropTabListEditor() = default;
};

class CQFButton;
class CQFCheckBox;
class CQFColorPickButton;
class CQFComboBox;
class CQFEdit;
class CQFEditWithScope;
class CQFStatic;

// The toolbar's side of one hosted control. A control offers it its changes and the switching of
// its dependent controls first; an answer of true means the toolbar took them over and the control
// does nothing more (no message to its parent, no window of the parent touched). Every operation
// answers false here, so a connector takes over only what it overrides.
class CQFTBConnector {
public:
    virtual ~CQFTBConnector() = default;
    // byUser: false for an edit's change made by a spin step or a slider, true otherwise.
    virtual bool OnControlChanged(bool /*byUser*/) { return false; }
    // A check box switches the controls of a zero-ended id list on or off.
    virtual bool SwitchDependents(bool /*on*/, const UINT* /*list*/) { return false; }
    // A combo box switches one list of its dependency table: at most QFComboDependency::kListLength
    // ids, ended by 0 when shorter; a negative id also shows and hides the control.
    virtual bool SwitchDependencyList(bool /*enable*/, const int32_t* /*list*/) { return false; }
};

// What a toolbar hands to the controls it hosts ("QF_WM_TB_CREATE_CONNECTOR", wParam): it makes one
// connector per control, of the control's kind, and keeps it; the controls only hold the pointer.
// Numeric fields (every CQFEditWithScope) ask for their own kind, not the edit's.
class CQFTBConnectorFactory {
public:
    virtual CQFTBConnector* CreateButtonConnector(CQFButton* button) = 0;
    virtual CQFTBConnector* CreateStaticConnector(CQFStatic* text) = 0;
    virtual CQFTBConnector* CreateCheckBoxConnector(CQFCheckBox* box) = 0;
    virtual CQFTBConnector* CreateEditConnector(CQFEdit* edit) = 0;
    virtual CQFTBConnector* CreateNumericConnector(CQFEditWithScope* field) = 0;
    virtual CQFTBConnector* CreateComboBoxConnector(CQFComboBox* box) = 0;
    // Colour pick buttons; none unless the toolbar hosts them.
    virtual CQFTBConnector* CreateColorPickConnector(CQFColorPickButton* /*button*/) { return nullptr; }

protected:
    ~CQFTBConnectorFactory() = default;
};

// A command target standing for one button.
class CQFTBCmdTarget : public CCmdTarget {
public:
    explicit CQFTBCmdTarget(CWnd* button) : button_(button) {}
    ~CQFTBCmdTarget() override;
    CWnd* Button() const { return button_; }

private:
    CWnd* button_;
};

// The command target a button makes for itself.
class CQFTBCmdTargetButton : public CQFTBCmdTarget {
public:
    explicit CQFTBCmdTargetButton(CQFButton* button);
};

class CQFButton : public CButton, public IPropTabListEditor {
    DECLARE_DYNAMIC(CQFButton)

public:
    explicit CQFButton(bool activatesEditor = false);
    ~CQFButton() override;

    virtual CQFTBCmdTarget* GetCmdTarget();
    // The answer to "QFWmUpdateData": a plain button has nothing to exchange.
    virtual LRESULT OnUpdateData(WPARAM mode, LPARAM scope);
    virtual void OnCreateConnector(CQFTBConnectorFactory* factory);
    virtual void OnEditorActivate() {}
    // Paints the button over its parent's background into dc; 0.
    virtual LRESULT DrawButton(HDC dc, LPARAM flags);
    virtual void OnEnableChanged(BOOL enable);

    void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
    // The string id of the prompt and tooltip; 0 uses the control id.
    void SetPromptId(UINT id) { promptId_ = id; }
    CQFTBConnector* Connector() const { return connector_; }

    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) override;
    bool GetEditorText(CString& text) override;
    bool GetEditorImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap) override;
    bool AdjustEditorRect(RECT& rect, int unused) override;
    bool ActivateEditor() override;
    bool GetEditorSuffix(CString& text) override;
    bool IsTextEditor() override;
    bool OnEditorCommand(CWnd* target, WPARAM a, LPARAM b, LPARAM c, LPARAM d, LPARAM e, LPARAM f) override;

protected:
    void PostNcDestroy() override;
    // The prompt id, else the control id; 0 when there is neither.
    UINT PromptOrControlId() const;

    LRESULT OnUpdateDataMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCreateConnectorMessage(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnKillFocus(CWnd* pNewWnd);
    void OnEnable(BOOL bEnable);
    LRESULT OnUpdateUIState(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    HBRUSH windowBrush_ = nullptr;
    UINT promptId_ = 0;
    bool hover_ = false;
    bool trackingLeave_ = false;
    bool autoDelete_ = true;
    CQFTBCmdTargetButton* cmdTarget_ = nullptr;
    CQFTBConnector* connector_ = nullptr;
    bool activatesEditor_ = false;
};

// Paints the parent's background behind the child into graphics (in the child's client
// coordinates) when the parent offers one, else clears it with the fallback colour.
void PaintChildBackground(Gdiplus::Graphics& graphics, HWND child, const Gdiplus::Color& fallback);

// The framework's main frame at or above the window: the first that answers
// "kelvoraEngine_wmIS_QF_MAINFRAME" with 1; null when none does.
HWND FindQFMainFrame(HWND window);
// Status-bar texts of the main frame above the window; nothing without one.
void ShowStatusPrompt(HWND window, UINT stringId);
void ShowStatusText(HWND window, const char* text);
void ResetStatusPrompt(HWND window);
