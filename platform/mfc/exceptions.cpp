/*
 * Turns failures into exception objects with readable texts, and shows texts in message boxes. The
 * AfxThrow functions throw heap objects by pointer, which the catcher releases with Delete.
 * ReportError asks the virtual GetErrorMessage for a text and passes it, or a fallback, to
 * AfxMessageBox. Both AfxMessageBox overloads end in ShowMessageBox, which fills in the icon,
 * owner and caption, the latter from AfxGetAppName.
 */
#include "platform/mfc/exceptions.h"

#include "platform/mfc/winapp.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace platform::mfc {
// With nMax 4, "Disk full" becomes "Dis" and the terminator. A null text counts as empty, and a
// null or zero-sized buffer is left alone.
void CopyMessage(LPCSTR text, LPSTR buffer, UINT nMax) {
    if (buffer == nullptr || nMax == 0) return;
    const size_t n = std::min<size_t>(std::strlen(text ? text : ""), nMax - 1);
    if (n) std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}
} // namespace platform::mfc

// The pointer must not be used after this call, as the object may be gone.
void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

// The base kind has no text. Returning FALSE is what sends ReportError on to its fallback texts.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    platform::mfc::CopyMessage("", lpszError, nMaxError);
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    // Longer messages are cut to 511 characters by GetErrorMessage.
    char text[512];
    UINT helpContext = 0;
    if (GetErrorMessage(text, sizeof text, &helpContext)) return AfxMessageBox(text, nType, helpContext);
    // The help context is passed explicitly, so a value of 0 stays 0 and the overload's default,
    // which would use the string's id, does not apply.
    if (nMessageID != 0) return AfxMessageBox(nMessageID, nType, helpContext);
    return AfxMessageBox("No error message is available.", nType, helpContext);
}

// m_text is a bare pointer that is not owned, so a new kind should pass a string literal or other
// text that outlives the exception.
BOOL CSimpleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    platform::mfc::CopyMessage(m_text, lpszError, nMaxError);
    return TRUE;
}

CMemoryException::CMemoryException() : CSimpleException("Out of memory.") {}
CNotSupportedException::CNotSupportedException()
    : CSimpleException("An unsupported operation was attempted.") {}
CInvalidArgException::CInvalidArgException() : CSimpleException("Encountered an improper argument.") {}
CResourceException::CResourceException() : CSimpleException("A required resource was unavailable.") {}

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    // Indexed directly by the cause values 0 to 14, so the order must follow the enum in the
    // class, and a new cause needs its text at the same position.
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing %s.",
        "%s was not found.",
        "%s contains an invalid path.",
        "%s could not be opened because there are too many open files.",
        "Access to %s was denied.",
        "An incorrect file handle was associated with %s.",
        "%s could not be removed because it is the current directory.",
        "%s could not be created because the directory is full.",
        "Seek failed on %s.",
        "A hardware I/O error was reported while accessing %s.",
        "A sharing violation occurred while accessing %s.",
        "A locking violation occurred while accessing %s.",
        "Disk full while accessing %s.",
        "An attempt was made to access %s past its end.",
    };
    // A cause outside the table, such as 99, is reported as genericException instead of reading
    // past the array.
    const int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : genericException;
    const std::string name = m_strFileName.IsEmpty() ? "an unnamed file" : std::string(m_strFileName);
    std::string text = kTexts[cause];
    // The name is put in by plain text replacement, not by a format call, so a percent sign in a
    // file name does no harm. The text for no error has no placeholder and stays as it is.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    platform::mfc::CopyMessage(text.c_str(), lpszError, nMaxError);
    return TRUE;
}

// Several codes share a cause, for example 3, 123 and 161 all give badPath, so the original code
// cannot be recovered from the result. ThrowOsError therefore stores both in the exception.
int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case 0:
        return none;
    case 2:
        return fileNotFound; // ERROR_FILE_NOT_FOUND
    case 3:
        return badPath; // ERROR_PATH_NOT_FOUND
    case 4:
        return tooManyOpenFiles; // ERROR_TOO_MANY_OPEN_FILES
    case 5:
        return accessDenied; // ERROR_ACCESS_DENIED
    case 6:
        return invalidFile; // ERROR_INVALID_HANDLE
    case 16:
        return removeCurrentDir;
    case 18:
        return directoryFull;
    case 25:
        return badSeek; // ERROR_SEEK
    case 29:
    case 30:
    case 31:
        return hardIO; // write, read, general failure
    case 32:
        return sharingViolation;
    case 33:
        return lockViolation;
    case 38:
        return endOfFile; // ERROR_HANDLE_EOF
    case 39:
    case 112:
        return diskFull; // ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL
    case 123:
    case 161:
        return badPath; // ERROR_INVALID_NAME, ERROR_BAD_PATHNAME
    case 131:
        return badSeek; // ERROR_NEGATIVE_SEEK
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName) {
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AfxThrowMemoryException() {
    throw new CMemoryException;
}
void AfxThrowNotSupportedException() {
    throw new CNotSupportedException;
}
void AfxThrowInvalidArgException() {
    throw new CInvalidArgException;
}
void AfxThrowResourceException() {
    throw new CResourceException;
}
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}

LPCSTR AfxGetAppName() {
    // Tested on each call, so a name the application object sets later takes over from the one
    // derived below.
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName) return app->m_pszAppName;
    // Worked out once and kept in a static, so the returned pointer stays valid for later callers.
    static const std::string name = [] {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string s(path);
        const size_t slash = s.find_last_of("\\/");
        if (slash != std::string::npos) s.erase(0, slash + 1);
        // Only the last extension goes: "Plan.v2.exe" becomes "Plan.v2". A name whose only dot
        // comes first is kept whole, as cutting there would leave nothing.
        const size_t dot = s.rfind('.');
        if (dot != std::string::npos && dot > 0) s.erase(dot);
        return s;
    }();
    return name.c_str();
}

namespace {

// The framework's own prompts, for programs whose resources do not carry them.
struct FrameworkPrompt {
    UINT id;
    LPCSTR text;
};
constexpr FrameworkPrompt kFrameworkPrompts[] = {
    {AFX_IDP_PARSE_INT, "Please enter an integer."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
    {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
};

// Every box goes through MessageBoxIndirectA, so the record keeps the help id, and the string id
// when the text is given as MAKEINTRESOURCE(id) of `module`.
int ShowMessageBox(HINSTANCE module, LPCSTR text, UINT nType, UINT nIDHelp) {
    // An icon chosen by the caller is kept. Button sets other than the four below, such as retry
    // and cancel, get none.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONWARNING;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    MSGBOXPARAMSA params{};
    params.cbSize = sizeof params;
    // Owned by the main window, as the application's other windows are.
    CWnd* main = AfxGetMainWnd();
    params.hwndOwner = main ? main->m_hWnd : nullptr;
    // Matters only when the text is a string id; the box then loads the string from this module.
    params.hInstance = module;
    // The pointer may really be a string id in disguise, so it is passed on without being read.
    // Null becomes an empty text.
    params.lpszText = text ? text : "";
    params.lpszCaption = AfxGetAppName();
    params.dwStyle = nType;
    params.dwContextHelpId = nIDHelp;
    return MessageBoxIndirectA(&params);
}

} // namespace

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
    return ShowMessageBox(nullptr, lpszText, nType, nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    // The value -1 means that no help id was given; 0 is a real choice and is kept.
    const UINT help = nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp;
    if (nIDPrompt > 0xFFFF) return ShowMessageBox(nullptr, "", nType, help); // not a string id
    // String 0xF110 is 61712, and 61712 / 16 + 1 makes it block 3858, the resource looked for
    // next.
    const WORD id = static_cast<WORD>(nIDPrompt);
    // Strings live in blocks of 16; the block's module is the one that holds the string.
    HINSTANCE module = AfxFindResourceHandle(MakeIntResource(static_cast<WORD>(id / 16 + 1)), RT_STRING);
    // Room for one character and the terminator is enough to learn whether the string exists; the
    // box loads the full text itself.
    char probe[2] = {};
    // The built-in prompts are tried only when the resources give nothing, so a program's own
    // wording wins.
    if (LoadStringA(module, id, probe, sizeof probe) <= 0) {
        for (const FrameworkPrompt& p : kFrameworkPrompts)
            if (p.id == id) return ShowMessageBox(nullptr, p.text, nType, help);
    }
    return ShowMessageBox(module, MAKEINTRESOURCEA(id), nType, help);
}
