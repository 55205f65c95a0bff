// The common dialogs: the open and save dialogs over the file system (GetOpenFileNameA,
// GetSaveFileNameA) and the colour dialog (ChooseColorA). They are dialogs of the window system,
// shown modally for the owner, so the test driver's modal script answers them as a user would: it
// types into the file-name box, picks a filter, presses OK or Cancel (see docs/common-dialogs.md).
//
// The file dialog is always the explorer-style one. Its hook, when enabled, is the procedure of a
// child dialog (the caller's template, or an empty one) inside the dialog; it is told
// WM_INITDIALOG with the OPENFILENAMEA record, then the CDN_* notifications as OFNOTIFYA records,
// and asks the dialog with the CDM_* messages (sent to the dialog, or to the hook's own window).
#pragma once

#include "platform/user32/user32.h"

#include <cstddef>

#pragma pack(push, 8)
using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance; // the template's module; the template itself with OFN_ENABLETEMPLATEHANDLE
    LPCSTR lpstrFilter;  // pairs of description and patterns, each ending in NUL, one more NUL
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1 for the first pair
    LPSTR lpstrFile;    // in: the initial name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle; // out: the chosen name without its folder
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;

struct OFNOTIFYA {
    NMHDR hdr; // hwndFrom: the dialog; idFrom: 0
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile; // the share-violation file's name
};
using LPOFNOTIFYA = OFNOTIFYA*;

using LPCCHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors; // 16 colours, kept by the caller between calls
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPCHOOSECOLORA = CHOOSECOLORA*;
#pragma pack(pop)

// The sizes the record has in a 32-bit program: the whole record, and the record without its
// last three fields as systems before Windows 2000 knew it. Both are accepted, as is the size
// of the record in this build.
constexpr DWORD OPENFILENAME_SIZE_32 = 88;
constexpr DWORD OPENFILENAME_SIZE_VERSION_400_32 = 76;
constexpr DWORD OPENFILENAME_SIZE_VERSION_400A = offsetof(OPENFILENAMEA, pvReserved);

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_SHOWHELP = 0x10;
constexpr DWORD OFN_ENABLEHOOK = 0x20;
constexpr DWORD OFN_ENABLETEMPLATE = 0x40;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x80;
constexpr DWORD OFN_NOVALIDATE = 0x100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_SHAREAWARE = 0x4000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x10000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x20000;
constexpr DWORD OFN_NOLONGNAMES = 0x40000;
constexpr DWORD OFN_EXPLORER = 0x80000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x100000;
constexpr DWORD OFN_LONGNAMES = 0x200000;
constexpr DWORD OFN_ENABLEINCLUDENOTIFY = 0x400000;
constexpr DWORD OFN_ENABLESIZING = 0x800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x2000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// Notifications of the file dialog to its hook (WM_NOTIFY with an OFNOTIFYA).
constexpr UINT CDN_FIRST = 0U - 601U;
constexpr UINT CDN_INITDONE = CDN_FIRST - 0;
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
constexpr UINT CDN_SHAREVIOLATION = CDN_FIRST - 3;
constexpr UINT CDN_HELP = CDN_FIRST - 4;
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;
constexpr UINT CDN_INCLUDEITEM = CDN_FIRST - 7;

// A hook's answers to CDN_SHAREVIOLATION (sent for a chosen file that is in use, unless
// OFN_SHAREAWARE): warn the user and keep the dialog open, keep it open without a word, or take
// the name anyway.
constexpr LRESULT OFN_SHAREWARN = 0;
constexpr LRESULT OFN_SHARENOWARN = 1;
constexpr LRESULT OFN_SHAREFALLTHROUGH = 2;

// Questions to the file dialog: wParam the buffer's size, lParam the buffer. The answer is the
// text's size with its NUL (also when the buffer is too small, which then gets nothing), -1
// when there is no such text.
constexpr UINT CDM_FIRST = WM_USER + 100;
constexpr UINT CDM_GETSPEC = CDM_FIRST + 0;     // the file-name box's text
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1; // that text as a full path in the current folder

// Sent to the owner when the Help button is pressed, lParam the record (a registered message).
constexpr const char* HELPMSGSTRINGA = "commdlg_help";

// Control ids of the file dialog, also in templates: stc32 marks where the standard controls go.
constexpr int chx1 = 0x410;    // "Open as read-only"
constexpr int pshHelp = 0x40E; // Help
constexpr int stc2 = 0x441;    // "Files of type:"
constexpr int stc3 = 0x442;    // "File name:"
constexpr int stc4 = 0x443;    // "Look in:"
constexpr int stc32 = 0x45F;
constexpr int lst1 = 0x460; // the folder's listing
constexpr int cmb1 = 0x470; // the filters
constexpr int cmb2 = 0x471; // the folder and its ancestors
constexpr int edt1 = 0x480; // the file name

// CommDlgExtendedError's answers; 0 after a cancel.
constexpr DWORD CDERR_STRUCTSIZE = 0x1;
constexpr DWORD CDERR_INITIALIZATION = 0x2;
constexpr DWORD CDERR_NOTEMPLATE = 0x3;
constexpr DWORD CDERR_NOHINSTANCE = 0x4;
constexpr DWORD CDERR_FINDRESFAILURE = 0x6;
constexpr DWORD CDERR_NOHOOK = 0xB;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE when the user chose a file, with lpstrFile (and lpstrFileTitle, nFileOffset,
// nFileExtension, nFilterIndex) filled in; FALSE for a cancel and for errors
// (CommDlgExtendedError tells them apart). The process's current folder is never changed.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
DWORD CommDlgExtendedError();

constexpr DWORD CC_RGBINIT = 0x1;
constexpr DWORD CC_FULLOPEN = 0x2;
constexpr DWORD CC_PREVENTFULLOPEN = 0x4;
constexpr DWORD CC_SHOWHELP = 0x8;
constexpr DWORD CC_ENABLEHOOK = 0x10;
constexpr DWORD CC_ENABLETEMPLATE = 0x20;
constexpr DWORD CC_ENABLETEMPLATEHANDLE = 0x40;
constexpr DWORD CC_SOLIDCOLOR = 0x80;
constexpr DWORD CC_ANYCOLOR = 0x100;

// Control ids of the colour dialog: the red, green and blue boxes, and "Add to Custom Colors".
constexpr int COLOR_RED = 706;
constexpr int COLOR_GREEN = 707;
constexpr int COLOR_BLUE = 708;
constexpr int COLOR_ADD = 712;
// The swatches: the 48 basic colours from COLOR_BASIC_FIRST, the 16 custom ones from
// COLOR_CUSTOM_FIRST; clicking one makes it the colour.
constexpr int COLOR_BASIC_FIRST = 0x2D0;
constexpr int COLOR_CUSTOM_FIRST = 0x300;

// TRUE with rgbResult set when the user pressed OK. "Add to Custom Colors" puts the colour in
// the next custom cell of lpCustColors (the cells are the caller's, so they last between calls).
BOOL ChooseColorA(LPCHOOSECOLORA cc);
