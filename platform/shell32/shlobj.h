// The shell's objects: item ID lists, IPersistFile and the shell link (IShellLinkA) with its
// class CLSID_ShellLink, created through CoCreateInstance.
//
// The link object reads .lnk files (link_format.h) and resolves to local targets only: Resolve
// refuses a network target with E_FAIL, and answers S_FALSE, keeping the path it read, when no
// candidate target exists. The candidates are the LinkInfo's local path, then the relative path
// taken from the link's own folder. Nothing is ever written back to the link file.
#pragma once

#include "platform/com/unknown.h"
#include "platform/user32/user32.h"
#include "platform/win32/files.h"

#pragma pack(push, 1)
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// {0000010B-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersistFile{
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000214EE-0000-0000-C000-000000000046}
inline constexpr IID IID_IShellLinkA{
    0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00021401-0000-0000-C000-000000000046}; defined with the link object, so that code naming the
// class links (and registers) it.
extern const CLSID CLSID_ShellLink;

// Resolve flags.
constexpr DWORD SLR_NO_UI = 0x1;
constexpr DWORD SLR_ANY_MATCH = 0x2;
constexpr DWORD SLR_UPDATE = 0x4;
constexpr DWORD SLR_NOUPDATE = 0x8;
constexpr DWORD SLR_NOSEARCH = 0x10;
constexpr DWORD SLR_NOTRACK = 0x20;
constexpr DWORD SLR_NOLINKINFO = 0x40;

// GetPath flags.
constexpr DWORD SLGP_SHORTPATH = 0x1;
constexpr DWORD SLGP_UNCPRIORITY = 0x2;
constexpr DWORD SLGP_RAWPATH = 0x4;

// Slot order: IUnknown (3), GetClassID, IsDirty, Load, Save, SaveCompleted, GetCurFile.
struct IPersistFile : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Load(LPCOLESTR pszFileName, DWORD dwMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save(LPCOLESTR pszFileName, BOOL fRemember) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR pszFileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* ppszFileName) = 0;

protected:
    ~IPersistFile() = default;
};
WQ5_COM_INTERFACE(IPersistFile, IUnknown, IID_IPersistFile);

// Slot order: IUnknown (3), GetPath, GetIDList, SetIDList, GetDescription, SetDescription,
// GetWorkingDirectory, SetWorkingDirectory, GetArguments, SetArguments, GetHotkey, SetHotkey,
// GetShowCmd, SetShowCmd, GetIconLocation, SetIconLocation, SetRelativePath, Resolve, SetPath.
// The link object reads; its setters and GetIDList answer E_NOTIMPL.
struct IShellLinkA : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetPath(LPSTR pszFile, int cch, WIN32_FIND_DATAA* pfd,
                                              DWORD fFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDList(LPITEMIDLIST* ppidl) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIDList(LPCITEMIDLIST pidl) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(LPSTR pszName, int cch) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR pszName) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR pszDir, int cch) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR pszDir) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetArguments(LPSTR pszArgs, int cch) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetArguments(LPCSTR pszArgs) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHotkey(WORD* pwHotkey) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHotkey(WORD wHotkey) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetShowCmd(int* piShowCmd) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetShowCmd(int iShowCmd) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR pszIconPath, int cch, int* piIcon) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR pszIconPath, int iIcon) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRelativePath(LPCSTR pszPathRel, DWORD dwReserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE Resolve(HWND hwnd, DWORD fFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPath(LPCSTR pszFile) = 0;

protected:
    ~IShellLinkA() = default;
};
WQ5_COM_INTERFACE(IShellLinkA, IUnknown, IID_IShellLinkA);

// --- The folder browser. The chosen folder comes back as an ID list in task memory (free it
// with CoTaskMemFree or ILFree) that SHGetPathFromIDListA turns into its path. The dialog lists
// the sub-folders of a folder; a click selects one, a double click opens it, ".." goes up.
using BFFCALLBACK = int(CALLBACK*)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot; // not honoured: every folder can be reached
    LPSTR pszDisplayName;       // out: the chosen folder's name, MAX_PATH bytes
    LPCSTR lpszTitle;           // the text above the folders
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam; // lpData of the callback
    int iImage;
};
using LPBROWSEINFOA = BROWSEINFOA*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x1;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x2;
constexpr UINT BIF_STATUSTEXT = 0x4;
constexpr UINT BIF_RETURNFSANCESTORS = 0x8;
constexpr UINT BIF_EDITBOX = 0x10;
constexpr UINT BIF_VALIDATE = 0x20;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x40;
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x200;

// The callback is told (lpData is BROWSEINFOA::lParam):
constexpr UINT BFFM_INITIALIZED = 1;     // the dialog is ready: the place to pre-select a folder
constexpr UINT BFFM_SELCHANGED = 2;      // lParam: the ID list of the new selection
constexpr UINT BFFM_VALIDATEFAILEDA = 3; // lParam: the edit box's text, which names no folder;
                                         // answer 0 to close the dialog (no folder), else it stays
// ... and may send the dialog:
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100; // lParam: the text (with BIF_STATUSTEXT)
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;       // lParam: enable OK or not
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;  // wParam TRUE: lParam a path, else an ID list

// Control ids of the folder browser, for scripts: the list of folders, the edit box, the
// selected folder's path.
constexpr int IDC_BROWSE_FOLDERS = 0x3741;
constexpr int IDC_BROWSE_EDIT = 0x3744;
constexpr int IDC_BROWSE_PATH = 0x3745;

// The chosen folder, null for a cancel (and when the callback closes the dialog on a name that
// does not validate).
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi);
// The path of an ID list the layer made (the folder browser's); FALSE, and an empty path, for
// any other list.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath);
void ILFree(PIDLIST_ABSOLUTE pidl);
