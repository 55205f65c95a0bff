// Window and dialog bases over the window system: a class derives from CWindowImpl or
// CDialogImpl and answers its messages in ProcessWindowMessage (its message map); what it does not
// handle goes to the default procedure.
//
// CWindowImpl registers one window class per module and name (its name from WindowClassName, its
// style from WindowClassStyle, the module as instance) and ties the window to the object from WM_NCCREATE to
// WM_NCDESTROY; after the last message OnFinalMessage runs and the object forgets its handle. CDialogImpl
// runs a dialog from the template resource IDD of the module, modal (DoModal) or modeless (Create).
#pragma once

#include "platform/user32/dialogs.h"
#include "platform/user32/user32.h"

namespace platform::atl {

class CWindowImplBase {
public:
    CWindowImplBase() = default;
    CWindowImplBase(const CWindowImplBase&) = delete;
    CWindowImplBase& operator=(const CWindowImplBase&) = delete;
    virtual ~CWindowImplBase();

    HWND m_hWnd = nullptr;

    // The message map: true when the message was handled, with its result.
    virtual bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result) = 0;
    // After WM_NCDESTROY, when the handle is forgotten.
    virtual void OnFinalMessage(HWND window) {}

    BOOL DestroyWindow();
    bool IsWindow() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

    // Unregisters every class the bases registered in this module, whose procedure lives in it.
    static void UnregisterClasses();

protected:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The module the bases register their class in and load templates from.
    static HINSTANCE ModuleInstance();
};

class CWindowImpl : public CWindowImplBase {
public:
    // A child (WS_CHILD in style) or top-level window of this object; null when it is not made or
    // the object already has one.
    HWND Create(HWND parent, const RECT& rect, LPCSTR windowName, DWORD style, DWORD exStyle = 0,
                UINT id = 0);

protected:
    virtual LPCSTR WindowClassName() const { return "WQ5AtlWindow"; }
    // The style the class is registered with by the first window of its name (CS_DBLCLKS for
    // a window that wants double clicks).
    virtual UINT WindowClassStyle() const { return 0; }
};

class CDialogImpl : public CWindowImplBase {
public:
    explicit CDialogImpl(WORD templateId) : templateId_(templateId) {}
    // The dialog's result (EndDialog), -1 when it could not be made.
    INT_PTR DoModal(HWND owner = nullptr);
    HWND Create(HWND owner);
    BOOL EndDialog(INT_PTR result);

private:
    WORD templateId_;
};

} // namespace platform::atl
