/*
 * Ties Win32 windows and dialogs to C++ objects by keeping the object's address in the window's
 * GWLP_USERDATA slot, which derived classes must therefore leave alone. Creation passes `this` as
 * the creation parameter, and the static procedures store it at WM_NCCREATE or WM_INITDIALOG. From
 * then on messages go to ProcessWindowMessage, until WM_NCDESTROY cuts the link. Window classes
 * are registered on demand, and their names collect in one mutex-guarded list that
 * UnregisterClasses empties.
 */
#include "platform/atl/window.h"

#include "platform/user32/standard_controls.h"
#include "platform/win32/modules.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::atl {
namespace {
// An address inside this library, to find the module the bases belong to.
const char kModuleMarker = 0;

// Holds only names this library registered itself; a class that Create finds already present is
// not added.
struct RegisteredClasses {
    std::mutex mutex;
    std::vector<std::string> names;
};

RegisteredClasses& Registered() {
    // Allocated once and not deleted, so the list stays usable while other static objects are
    // being destroyed.
    static RegisteredClasses* registered = new RegisteredClasses;
    return *registered;
}

CWindowImplBase* Attached(HWND window) {
    return reinterpret_cast<CWindowImplBase*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}
} // namespace

CWindowImplBase::~CWindowImplBase() {
    // An object going away takes its window along, so no message reaches a dead object.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        // The derived part is already gone here and ProcessWindowMessage is pure virtual in this
        // class. With the slot cleared, the messages DestroyWindow sends go to the default
        // procedure, and OnFinalMessage does not run on this path.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
}

BOOL CWindowImplBase::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

HINSTANCE CWindowImplBase::ModuleInstance() {
    HMODULE module = nullptr;
    // Looking up by address finds the module this code is linked into, even when that is a DLL
    // rather than the executable. The reference count is left unchanged, so nothing has to be
    // freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kModuleMarker, &module);
    return module;
}

LRESULT CWindowImplBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowImplBase* self = Attached(window);
    if (!self && message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        self = static_cast<CWindowImplBase*>(create->lpCreateParams);
        if (self) {
            self->m_hWnd = window;
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    // Windows can send messages before WM_NCCREATE (WM_GETMINMAXINFO, for one); they find no
    // object yet.
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    if (!self->ProcessWindowMessage(window, message, wParam, lParam, result))
        result = DefWindowProcA(window, message, wParam, lParam);
    // The link and the handle are cleared before OnFinalMessage, and `self` is not touched after
    // it, so an override may delete the object.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(window);
    }
    return result;
}

INT_PTR CWindowImplBase::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowImplBase* self = Attached(window);
    if (!self && message == WM_INITDIALOG) {
        self = reinterpret_cast<CWindowImplBase*>(lParam);
        if (self) {
            self->m_hWnd = window;
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    // Messages that precede WM_INITDIALOG, such as WM_SETFONT, are left to the dialog manager.
    if (!self) return FALSE;
    LRESULT result = 0;
    const bool handled = self->ProcessWindowMessage(window, message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(window);
    }
    // WM_INITDIALOG answers whether the default focus is wanted.
    if (message == WM_INITDIALOG) return handled ? static_cast<INT_PTR>(result) : TRUE;
    if (!handled) return FALSE;
    // Some answer with the procedure's own value (a brush, for the colour messages; an item's
    // order or index for a list box's questions).
    if (platform::user32::DialogProcAnswersItself(message)) return static_cast<INT_PTR>(result);
    // Every other answer (a hit test, a notification's) goes through DWLP_MSGRESULT.
    if (::IsWindow(window)) SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}

HWND CWindowImpl::Create(HWND parent, const RECT& rect, LPCSTR windowName, DWORD style, DWORD exStyle,
                         UINT id) {
    if (m_hWnd) return nullptr;
    const HINSTANCE instance = ModuleInstance();
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExA(instance, WindowClassName(), &existing)) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &CWindowImplBase::WindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = WindowClassName();
        wc.style = WindowClassStyle();
        if (!RegisterClassExA(&wc)) return nullptr;
        RegisteredClasses& registered = Registered();
        std::lock_guard lock(registered.mutex);
        registered.names.emplace_back(WindowClassName());
    }
    // For a child window the menu parameter carries the control id; for any other style `id` is
    // ignored.
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)) : nullptr;
    // The rectangle gives edges, the call wants a size: {10, 20, 110, 70} makes a window of 100 by
    // 50 at (10, 20).
    return CreateWindowExA(exStyle, WindowClassName(), windowName, style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent, menu, instance, this);
}

void CWindowImplBase::UnregisterClasses() {
    RegisteredClasses& registered = Registered();
    std::vector<std::string> names;
    {
        // Taking the names out under the lock lets the unregistering run without it, and a second
        // call finds an empty list. Windows of these classes must be gone first, because
        // UnregisterClassA refuses a class still in use.
        std::lock_guard lock(registered.mutex);
        names.swap(registered.names);
    }
    const HINSTANCE instance = ModuleInstance();
    for (const std::string& name : names)
        UnregisterClassA(name.c_str(), instance);
}

INT_PTR CDialogImpl::DoModal(HWND owner) {
    if (m_hWnd) return -1;
    return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(templateId_), owner,
                           &CWindowImplBase::DialogProc, reinterpret_cast<LPARAM>(this));
}

HWND CDialogImpl::Create(HWND owner) {
    if (m_hWnd) return nullptr;
    return CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(templateId_), owner,
                              &CWindowImplBase::DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialogImpl::EndDialog(INT_PTR result) {
    return m_hWnd ? ::EndDialog(m_hWnd, result) : FALSE;
}

} // namespace platform::atl
