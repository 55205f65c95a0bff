// CException and its kinds, thrown by pointer as MFC throws them: `catch (CException* e)`, then
// `e->Delete()`. GetErrorMessage copies the text into a caller's buffer (always terminated,
// cut to fit); ReportError shows it in a message box (AfxMessageBox).
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "platform/win32/message_box.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    // Deletes the exception unless it was made with bAutoDelete FALSE (a static one).
    void Delete();
    // FALSE when the exception has no text; the buffer then holds the empty text.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // Shows the text with the error's help context (or string nMessageID, or "No error message is
    // available.") and returns the box's answer.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

protected:
    BOOL m_bAutoDelete;
};

// An exception whose text is fixed by its kind.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

protected:
    explicit CSimpleException(LPCSTR text) : m_text(text) {}

private:
    LPCSTR m_text;
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException();
};

class CInvalidArgException : public CSimpleException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException();
};

class CResourceException : public CSimpleException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException();
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };
    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // The cause of a Win32 error code (GetLastError).
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);

// The framework's prompts (string ids; their help id is the same number).
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;

// A message box owned by the application, captioned with AfxGetAppName; a box without an icon
// gets the exclamation mark (question mark for yes/no boxes), as MFC gives it. The box is a
// MessageBoxIndirectA call with the help id, so the test record keeps it.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text of string nIDPrompt, found along the resource chain and given to the box as
// MAKEINTRESOURCE(nIDPrompt), so the record keeps the string id; the help id is the string's id
// unless one is given. The framework's own prompts have a built-in text for programs whose
// resources lack them (the record then keeps the help id only).
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// The application's name: the program's file name without its extension until an application
// object names itself.
LPCSTR AfxGetAppName();

namespace platform::mfc {
// Copies text into a caller's buffer as GetErrorMessage does: cut to nMax - 1 bytes, terminated.
void CopyMessage(LPCSTR text, LPSTR buffer, UINT nMax);
} // namespace platform::mfc
