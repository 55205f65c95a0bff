// MessageBoxA and MessageBoxIndirectA. Every call is recorded (owner, text, caption, style, help
// id, and the string ids of a text or caption given as MAKEINTRESOURCE) and answered. When the
// window system is linked (platform/user32), the box is a real modal dialog: painted, told to the
// modal script as MSGF_MESSAGEBOX, and answered by what the script does; a box the script leaves
// open takes the seam's answer, or its default button (on a display, the person answers it). Without the
// window system the call is only recorded and answered the same way.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <vector>

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// WM_HELP's record: what help is asked for.
constexpr int HELPINFO_WINDOW = 0x0001;
constexpr int HELPINFO_MENUITEM = 0x0002;
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

using MSGBOXCALLBACK = void (*)(LPHELPINFO help);
struct MSGBOXPARAMSA {
    UINT cbSize;
    HWND hwndOwner;
    HINSTANCE hInstance; // where string ids of the text and caption are loaded from
    LPCSTR lpszText;     // text or MAKEINTRESOURCE(string id)
    LPCSTR lpszCaption;  // text, MAKEINTRESOURCE(string id), or null for "Error"
    DWORD dwStyle;
    LPCSTR lpszIcon;
    DWORD_PTR dwContextHelpId;
    MSGBOXCALLBACK lpfnMsgBoxCallback; // the Help button calls it; WM_HELP to the owner otherwise
    DWORD dwLanguageId;
};

// Records the call, copies "caption: text" to the debugger output, and answers the button.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxIndirectA(const MSGBOXPARAMSA* params);

namespace platform::testing {

struct MessageBoxCall {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
    DWORD_PTR helpId = 0;
    UINT textId = 0, captionId = 0; // the string ids when the caller gave ids
    int answer = 0;
};
// The calls since the last reset, in order.
std::vector<MessageBoxCall> MessageBoxCalls();
// The answer of later boxes the modal script leaves open; 0 (the default) answers with the box's
// default button (MB_DEFBUTTONn, the first one without).
void SetMessageBoxAnswer(int answer);

} // namespace platform::testing

namespace platform::win32 {

// The box's default button for a style.
int DefaultMessageBoxButton(UINT type);
// The window system shows the box: it answers the button chosen, or `fallback` when the script
// leaves the box open.
using MessageBoxPresenter = int (*)(const platform::testing::MessageBoxCall& call,
                                    const MSGBOXPARAMSA& params, int fallback);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace platform::win32
