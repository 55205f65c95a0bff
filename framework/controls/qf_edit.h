// The framework's edit base. CQFEdit hands a typed change to its dialog not on every keystroke but
// after a pause (timer 455 on the window system's clock), at once for spin steps, and always on
// focus loss; it answers the dialogs' exchange, paints over its parent's background and shows the
// status prompt while the mouse is over it. CQFEditWithScope adds the expression scope numeric
// fields evaluate in and the up-down control glued to the field's right edge.
#pragma once

#include "framework/controls/qf_button.h"
#include "framework/expr/scope.h"
#include "platform/mfc/std_controls.h"

#include <cstdint>

struct NMUPDOWN;

class CQFEdit : public CEdit, public IPropTabListEditor {
    DECLARE_DYNAMIC(CQFEdit)

public:
    enum Flags : uint32_t {
        kHasMinimum = 0x1,
        kHasMaximum = 0x2,
        kPlainPrecision = 0x20,
        kExchanging = 0x8000,
        kScopeSet = 0x10000,
        kSwallowSelection = 0x20000,
        kQuietText = 0x40000,
        kModified = 0x80000,
        kStepped = 0x100000,
        kImmediateSteps = 0x200000,
        kHovering = 0x400000,
        kChangePending = 0x800000,
    };
    static constexpr UINT_PTR kCommitTimer = 455;
    static constexpr int32_t kDefaultCommitDelay = 250;

    CQFEdit() = default;
    ~CQFEdit() override = default;

    // Without notify the text is set quietly: no change processing follows.
    virtual void SetText(const char* text, bool notify);
    virtual BOOL AttachWindow(HWND window);
    virtual LRESULT UpdateControlData(bool save, bool silent) { return DoUpdate(save, silent); }
    // The exchange proper; non-zero on success. silent: no message box, no focus.
    virtual LRESULT OnExchange(bool save, bool silent) = 0;
    // Hands a pending change (or, with force, the current text) to the dialog.
    virtual void NotifyChange(bool force);
    virtual LRESULT SendUpdateDisplay(CWnd* parent, LPARAM lParam);
    virtual bool IsTypedChange() const { return !(flags_ & kStepped); }
    virtual bool IsReadyToCommit() { return true; }
    virtual LRESULT DoUpdate(bool save, bool silent);
    virtual LRESULT OnUpdateDataMessage(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnChange();
    // Keeps the factory's edit connector (not owned).
    virtual void OnCreateConnector(CQFTBConnectorFactory* factory);
    virtual LRESULT PrintClient(HDC dc, LPARAM flags);

    // True while a check-only exchange runs: OnExchange checks as a save would, writes nothing.
    bool IsCheckOnly() const { return checkOnly_; }
    uint32_t Flags() const { return flags_; }
    void SetFlags(uint32_t set, uint32_t clear) { flags_ = (flags_ | set) & ~clear; }
    // Milliseconds after the last keystroke; 0 at once, negative only on focus loss.
    void SetCommitDelay(int32_t delay) { commitDelay_ = delay; }
    int32_t CommitDelay() const { return commitDelay_; }
    // The status prompt's string id (0: the control id) and the command of OnEditorCommand.
    void SetPromptId(UINT id) { promptId_ = id; }
    void SetCommandId(UINT id) { commandId_ = id; }
    void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
    CString GetText() const;
    CQFTBConnector* Connector() const { return connector_; }

    bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) override;
    bool GetEditorText(CString& text) override;
    bool GetEditorImage(int, int, int, Gdiplus::Bitmap** bitmap) override;
    bool AdjustEditorRect(RECT&, int) override { return false; }
    bool ActivateEditor() override { return false; }
    bool GetEditorSuffix(CString&) override { return false; }
    bool IsTextEditor() override { return true; }
    bool OnEditorCommand(CWnd* target, WPARAM, LPARAM, LPARAM, LPARAM, LPARAM, LPARAM) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;
    void StartCommitTimer(int32_t delay);
    void StopCommitTimer();
    // The enable handling every field shares: "QFCmdUI" to the parent.
    void OnEnableChanged();

    uint32_t flags_ = kImmediateSteps;
    int32_t commitDelay_ = kDefaultCommitDelay;
    UINT promptId_ = 0;
    UINT commandId_ = 0;
    CQFTBConnector* connector_ = nullptr;
    bool autoDelete_ = true;
    bool checkOnly_ = false;
    uint32_t changes_ = 0; // runs of OnChange
};

class CQFEditWithScope : public CQFEdit {
    DECLARE_DYNAMIC(CQFEditWithScope)

public:
    static constexpr int32_t kSpinLimit = 32767;

    // true clears, false sets the plain-precision bit.
    virtual void SetEditPrecision(bool editPrecision);
    virtual HWND CreateSpin();
    virtual void SetScope(CQBScope* scope);
    virtual void UpdateSpinRange();
    // Narrows the range to the field's limits; nothing here.
    virtual void GetRange(int32_t& minimum, int32_t& maximum);
    virtual void OnSpinStep(const NMUPDOWN& step) = 0;
    virtual bool UsesEditPrecision() const { return !(flags_ & kPlainPrecision); }
    virtual LRESULT OnSpinUpDown(WPARAM wParam, const NMUPDOWN* step);

    bool IsTypedChange() const override { return CQFEdit::IsTypedChange() && !inSpinStep_; }
    LRESULT OnUpdateDataMessage(WPARAM wParam, LPARAM lParam) override;
    // Numeric fields keep the factory's numeric connector instead of the edit's.
    void OnCreateConnector(CQFTBConnectorFactory* factory) override;
    bool AdjustEditorRect(RECT& rect, int unused) override;

    CQBScope* Scope() const { return scope_; }
    HWND Spin() const { return spin_; }
    // Off: no up-down control is made when none is found next to the field.
    void SetCreateSpin(bool create) { createSpin_ = create; }
    // The remembered spin, else the next sibling of class "msctls_updown32" whose buddy is this
    // field, else (with create) a new one.
    HWND FindSpin(bool create);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void AttachSpin();
    void PlaceSpin();

    CQBScope* scope_ = nullptr;
    HWND spin_ = nullptr;
    bool spinAttached_ = false;
    bool createSpin_ = true;
    bool inSpinStep_ = false;
};
