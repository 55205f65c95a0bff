#include "platform/mfc/winapp.h"

#include "platform/testing/seams.h"
#include "platform/win32/modules.h"
#include "platform/win32/profile.h"
#include "platform/win32/resources.h"
#include "platform/win32/threads.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)
IMPLEMENT_DYNAMIC(CWinAppEx, CWinApp)

namespace {

struct ModuleState {
    CWinApp* app = nullptr;
    HINSTANCE resource = nullptr; // null: the instance handle
};

void ResetModuleState();

ModuleState& Module() {
    static ModuleState state;
    static const bool registered = (platform::testing::RegisterReset(ResetModuleState), true);
    (void)registered;
    return state;
}

void ResetModuleState() {
    // The application object belongs to whoever made it; only the chain is reset.
    Module().resource = nullptr;
}

thread_local CWinThread* t_thread = nullptr;

} // namespace

// --- Module state

CWinApp* AfxGetApp() {
    return Module().app;
}

CWinThread* AfxGetThread() {
    return t_thread ? t_thread : AfxGetApp();
}

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_hInstance) return app->m_hInstance;
    return reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));
}

HINSTANCE AfxGetResourceHandle() {
    return Module().resource ? Module().resource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
    Module().resource = hInstResource;
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    HINSTANCE resource = AfxGetResourceHandle();
    if (FindResourceA(reinterpret_cast<HMODULE>(resource), lpszName, lpszType)) return resource;
    HINSTANCE instance = AfxGetInstanceHandle();
    if (instance != resource && FindResourceA(reinterpret_cast<HMODULE>(instance), lpszName, lpszType))
        return instance;
    return resource;
}

BOOL AfxPumpMessage() {
    CWinThread* thread = AfxGetThread();
    if (thread) return thread->PumpMessage();
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) return FALSE;
    // Without a thread object the windows still translate their own messages.
    for (HWND h = msg.hwnd; h; h = ::GetParent(h))
        if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(&msg)) return TRUE;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return TRUE;
}

BOOL AfxRegisterClass(WNDCLASSA* lpWndClass) {
    WNDCLASSA existing{};
    if (GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
    return RegisterClassA(lpWndClass) != 0;
}

int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    if (!app->m_pszExeName) {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, sizeof path);
        std::string name = path;
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos) name = name.substr(slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.resize(dot);
        CWinApp::SetText(&app->m_pszExeName, name.c_str());
    }
    if (!app->m_pszAppName) CWinApp::SetText(&app->m_pszAppName, app->m_pszExeName);
    if (!app->m_pszProfileName) {
        const std::string ini = std::string(app->m_pszExeName) + ".INI";
        CWinApp::SetText(&app->m_pszProfileName, ini.c_str());
    }
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

// --- CWinThread

CWinThread::CWinThread() : m_nThreadID(GetCurrentThreadId()) {}

CWinThread::~CWinThread() {
    if (t_thread == this) t_thread = nullptr;
}

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam);
}

int CWinThread::Run() {
    t_thread = this;
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    if (!GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    bool passedMain = false;
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h)) {
            if (w->PreTranslateMessage(pMsg)) return TRUE;
        }
        if (h == stop) {
            passedMain = true;
            break;
        }
    }
    // Messages of windows outside the main window's tree still go through the main window.
    if (!passedMain && m_pMainWnd && m_pMainWnd->m_hWnd && pMsg->hwnd)
        return m_pMainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && main->IsWindowVisible()) {
            AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    platform::mfc::DeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // Messages that come all the time would keep idle work from ever finishing.
    static thread_local POINT last{-1, -1};
    static thread_local UINT lastMessage = 0;
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        const bool same = lastMessage == pMsg->message && last.x == pMsg->pt.x && last.y == pMsg->pt.y;
        last = pMsg->pt;
        lastMessage = pMsg->message;
        return !same;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* the caret's blink timer */;
}

// --- CRecentFileList

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(nSize > 0 ? nSize : 0) {}

CString CRecentFileList::operator[](int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrNames.size())) return CString();
    return m_arrNames[static_cast<size_t>(nIndex)];
}

void CRecentFileList::Add(LPCSTR lpszPathName) {
    if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
    const CString path(lpszPathName);
    for (size_t i = 0; i < m_arrNames.size(); ++i) {
        if (m_arrNames[i].CompareNoCase(path) == 0) {
            m_arrNames.erase(m_arrNames.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_arrNames.insert(m_arrNames.begin(), path);
    if (static_cast<int>(m_arrNames.size()) > m_nSize) m_arrNames.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrNames.size())) return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
}

namespace {
CString EntryName(const CString& format, int index) {
    // The format names one number; anything else in it is taken literally.
    CString name;
    const int at = format.Find("%d");
    if (at < 0) {
        name.Format("%s%d", static_cast<LPCSTR>(format), index);
    } else {
        name.Format("%s%d%s", static_cast<LPCSTR>(format.Left(at)), index,
                    static_cast<LPCSTR>(format.Mid(at + 2)));
    }
    return name;
}
} // namespace

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    m_arrNames.clear();
    if (!app) return;
    for (int i = 0; i < m_nSize; ++i) {
        CString name = app->GetProfileString(m_strSectionName, EntryName(m_strEntryFormat, i + 1), "");
        if (!name.IsEmpty()) m_arrNames.push_back(name);
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (size_t i = 0; i < m_arrNames.size(); ++i)
        app->WriteProfileString(m_strSectionName, EntryName(m_strEntryFormat, static_cast<int>(i) + 1),
                                m_arrNames[i]);
}

// --- CWinApp

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

void CWinApp::OnAppExit() {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

CWinApp::CWinApp(LPCSTR lpszAppName) {
    if (lpszAppName) SetText(&m_pszAppName, lpszAppName);
    Module().app = this;
}

CWinApp::~CWinApp() {
    delete m_pRecentFileList;
    for (LPCSTR* text :
         {&m_pszAppName, &m_pszExeName, &m_pszHelpFilePath, &m_pszProfileName, &m_pszRegistryKey})
        SetText(text, nullptr);
    if (Module().app == this) Module().app = nullptr;
}

void CWinApp::SetText(LPCSTR* member, LPCSTR value) {
    std::free(const_cast<char*>(*member));
    *member = value ? strdup(value) : nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

BOOL CWinApp::SaveAllModified() {
    return TRUE; // documents come with the document templates
}

void CWinApp::CloseAllDocuments(BOOL) {}

void CWinApp::HideApplication() {
    if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr) m_pMainWnd->ShowWindow(SW_HIDE);
}

void CWinApp::WinHelp(DWORD_PTR, UINT) {}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0) return;
    m_pRecentFileList =
        new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU > 16 ? 16 : nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
    if (!m_pszProfileName || !lpszSection || !lpszEntry) return CString(lpszDefault);
    // A cut value answers size - 1: grow until it fits.
    for (DWORD size = 256;; size *= 2) {
        CString value;
        const DWORD n =
            GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "",
                                     value.GetBuffer(static_cast<int>(size)), size, m_pszProfileName);
        value.ReleaseBuffer(static_cast<int>(n));
        if (n < size - 1 || size >= (1u << 26)) return value;
    }
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
    if (!m_pszProfileName || !lpszSection) return FALSE;
    return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
    if (!m_pszProfileName || !lpszSection || !lpszEntry) return static_cast<UINT>(nDefault);
    return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
    CString text;
    text.Format("%d", nValue);
    return WriteProfileString(lpszSection, lpszEntry, text);
}

std::string platform::mfc::EncodeProfileBinary(const BYTE* data, size_t size) {
    std::string text(size * 2, 'A');
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = static_cast<char>('A' + (data[i] & 0x0F));
        text[2 * i + 1] = static_cast<char>('A' + (data[i] >> 4));
    }
    return text;
}

bool platform::mfc::DecodeProfileBinary(std::string_view text, std::vector<BYTE>* bytes) {
    bytes->clear();
    if (text.size() % 2) return false;
    for (char c : text)
        if (c < 'A' || c > 'P') return false;
    bytes->resize(text.size() / 2);
    for (size_t i = 0; i < bytes->size(); ++i)
        (*bytes)[i] = static_cast<BYTE>((text[2 * i] - 'A') | ((text[2 * i + 1] - 'A') << 4));
    return true;
}

BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
    if (!ppData || !pBytes) return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    const CString text = GetProfileString(lpszSection, lpszEntry, nullptr);
    std::vector<BYTE> bytes;
    if (!platform::mfc::DecodeProfileBinary(std::string_view(text, static_cast<size_t>(text.GetLength())),
                                            &bytes) ||
        bytes.empty())
        return FALSE;
    *ppData = new BYTE[bytes.size()];
    std::memcpy(*ppData, bytes.data(), bytes.size());
    *pBytes = static_cast<UINT>(bytes.size());
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes) {
    if (!pData && nBytes) return FALSE;
    return WriteProfileString(lpszSection, lpszEntry,
                              platform::mfc::EncodeProfileBinary(pData, nBytes).c_str());
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    LPCSTR name = MakeIntResource(nIDResource);
    return LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    LPCSTR name = MakeIntResource(nIDResource);
    return LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const {
    return LoadCursorA(nullptr, lpszCursorName);
}

CWinAppEx::CWinAppEx(BOOL bResourceSmartUpdate) : m_bResourceSmartUpdate(bResourceSmartUpdate) {}
