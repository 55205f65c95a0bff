// CWinThread and CWinApp: the message loop with its idle work, the application's profile, the
// recent-file list, and the module state (instance and resource handles).
//
// Profile calls go to the ini file m_pszProfileName names (the program's name with ".ini" unless
// the application sets another); writing a null string deletes the key, a null key the section.
// Binary values are stored as text, two letters 'A'..'P' a byte (low nibble first).
//
// The resource chain (AfxFindResourceHandle) looks in the resource handle first (a language
// library once AfxSetResourceHandle installed one), then in the program's own resources.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

#include <string>
#include <string_view>
#include <vector>

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    DWORD m_nThreadID = 0;
    MSG m_msgCur{};

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Pumps until WM_QUIT, with idle work whenever the queue is empty; answers ExitInstance's.
    virtual int Run();
    // One message: FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // Lets the windows from the message's window up to the main window translate it first.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Idle work by count: 0 updates the command UI of the main window's tree, 1 frees the
    // temporary handle objects. TRUE while there is more to do.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    CWnd* GetMainWnd() { return m_pMainWnd; }
};

// The most recently used files, kept in the profile section "Recent File List" as "File1"...
class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen = 0);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return m_nSize; }
    // Empty past the entries there are.
    CString operator[](int nIndex) const;
    // Puts the path first; the same path (any case) moves up instead of repeating.
    virtual void Add(LPCSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();
    virtual void WriteList();

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;

protected:
    int m_nSize;
    std::vector<CString> m_arrNames;
};

constexpr UINT ID_APP_EXIT = 0xE141;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Owned by the application (malloc'd), so code that replaces one frees the old text first.
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    DWORD m_dwPromptContext = 0;
    CRecentFileList* m_pRecentFileList = nullptr;

    BOOL InitInstance() override;
    int ExitInstance() override;
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // Hides the main window (before its documents close).
    virtual void HideApplication();
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = 0x0001);
    virtual void AddToRecentFileList(LPCSTR lpszPathName);

    // The recent-file list of nMaxMRU entries, read from the profile.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();

    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // *ppData is new[]'d for the caller to delete[]; FALSE (and null) when the entry is missing or
    // is not a binary value.
    BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

    HICON LoadIcon(UINT nIDResource) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;

    // Replaces one of the m_psz texts, freeing the old one.
    static void SetText(LPCSTR* member, LPCSTR value);

    // The Exit command (ID_APP_EXIT): the main window is asked to close.
    void OnAppExit();

protected:
    DECLARE_MESSAGE_MAP()
};

class CTooltipManager;

// Feature-pack application; the same profile and loop, and the tooltip manager
// (platform/mfc/tooltip_manager.h).
class CWinAppEx : public CWinApp {
    DECLARE_DYNAMIC(CWinAppEx)

public:
    explicit CWinAppEx(BOOL bResourceSmartUpdate = FALSE);
    ~CWinAppEx() override; // deletes the tooltip manager it made
    BOOL m_bResourceSmartUpdate;

    // Makes the application's tooltip manager (afxTooltipManager) unless there is one.
    BOOL InitTooltipManager();
    // The manager, made on first request.
    CTooltipManager* GetTooltipManager();

private:
    bool m_bOwnsTooltipManager = false;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The module of the chain that holds the resource; the resource handle when none does.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
// One message of the current thread through its PreTranslateMessage; FALSE on WM_QUIT.
BOOL AfxPumpMessage();
// Registers the class unless it exists; FALSE when registration fails.
BOOL AfxRegisterClass(WNDCLASSA* lpWndClass);
// The process's start: InitInstance, then Run (or ExitInstance when InitInstance fails).
int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow);

namespace platform::mfc {
// The text form of binary profile values: two letters 'A'..'P' a byte, low nibble first. Decoding
// refuses (false) a text of odd length or with another character.
std::string EncodeProfileBinary(const BYTE* data, size_t size);
bool DecodeProfileBinary(std::string_view text, std::vector<BYTE>* bytes);
} // namespace platform::mfc

constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FIRST = 0xE110;
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;
