// The procedures of the standard control classes the window system brings, and what the rest of
// the folder asks of them.
#pragma once

#include "platform/user32/dialog_template.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/user32.h"

#include <functional>

namespace platform::user32 {
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam); // "ComboLBox"
LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace detail {
// Windows' own scroll bars, drawn and pressed in window coordinates.
void PaintWindowScrollBar(HWND window, HDC dc, const RECT& bar, bool vertical);
void WindowScrollBarClick(HWND window, const RECT& bar, bool vertical, POINT point);
void ForgetScrollBars(HWND window);
// The drag of a window's own thumb: DefWindowProc hands it the mouse messages while it lasts
// (true when taken); controls that answer the mouse themselves hand them on while it lasts.
bool WindowScrollBarTrackMessage(HWND window, UINT message, LPARAM lParam);
bool TrackingWindowScrollBar(HWND window);
// The list and edit a combo box makes: the list tells the combo box, the edit hands it the keys
// that open, close and walk the list.
void AttachListToCombo(HWND list, HWND combo);
void AttachEditToCombo(HWND edit, HWND combo);
// A modal dialog from a template already read, its loop told as the given kind (MSGF_DIALOGBOX,
// MSGF_MESSAGEBOX); whenIdle, when given, answers for the dialog once nothing is left to do.
// Message boxes become dialogs of the window system (called once the window system is in use).
void InstallMessageBox();
INT_PTR ModalDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                                LPARAM param, int kind, const std::function<INT_PTR()>& whenIdle);
} // namespace detail
} // namespace platform::user32
