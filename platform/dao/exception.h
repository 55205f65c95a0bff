// CDaoException with the Jet error numbers and texts, as MFC's DAO classes throw it (by pointer;
// the catcher calls Delete). GetErrorMessage gives the error's description; ReportError shows it
// in a message box.
#pragma once

#include "platform/mfc/exceptions.h"

// Errors of MFC's own DAO layer (m_nAfxDaoError); 0 when the error comes from the engine.
constexpr int NO_AFX_DAO_ERROR = 0;
constexpr int AFX_DAO_ERROR_ENGINE_INITIALIZATION = 2000;
constexpr int AFX_DAO_ERROR_DFX_BIND = 2001;
constexpr int AFX_DAO_ERROR_OBJECT_NOT_OPEN = 2002;

// Jet error numbers this layer raises (CDaoErrorInfo::m_lErrorCode).
namespace jet {
constexpr LONG kInvalidArgument = 3001;
constexpr LONG kTooManyTransactions = 3003;
constexpr LONG kTableExists = 3010;
constexpr LONG kObjectNotFound = 3011;
constexpr LONG kUpdateWithoutEdit = 3020;
constexpr LONG kNoCurrentRecord = 3021;
constexpr LONG kDuplicateValues = 3022;
constexpr LONG kFileNotFound = 3024;
constexpr LONG kDiskFull = 3026;
constexpr LONG kReadOnly = 3027;
constexpr LONG kNoTransaction = 3034;
constexpr LONG kResourceExceeded = 3035;
constexpr LONG kDiskIO = 3043;
constexpr LONG kBadPath = 3044;
constexpr LONG kFileInUse = 3045;
constexpr LONG kCorrupt = 3049;
constexpr LONG kCannotOpen = 3051;
constexpr LONG kTooFewParameters = 3061;
constexpr LONG kSelectNotExecutable = 3065;
constexpr LONG kSyntaxError = 3075;
constexpr LONG kUndefinedFunction = 3085;
constexpr LONG kInvalidStatement = 3129;
constexpr LONG kInputTableNotFound = 3078;
constexpr LONG kInvalidName = 3125;
constexpr LONG kCharactersAfterEnd = 3142;
constexpr LONG kFieldTooSmall = 3163;
constexpr LONG kFieldNotUpdatable = 3164;
constexpr LONG kRecordDeleted = 3167;
constexpr LONG kFieldDefinedTwice = 3191;
constexpr LONG kDatabaseExists = 3204;
constexpr LONG kTableInUse = 3211;
constexpr LONG kRecordLocked = 3218;
constexpr LONG kInvalidOperation = 3219;
constexpr LONG kNotSupported = 3251;
constexpr LONG kNoFieldDefined = 3264;
constexpr LONG kItemNotFound = 3265;
constexpr LONG kIndexExists = 3284;
constexpr LONG kRequiredNull = 3314;
constexpr LONG kZeroLengthString = 3315;
constexpr LONG kValidationRule = 3317;
constexpr LONG kUnrecognizedFormat = 3343;
constexpr LONG kNumericOverflow = 3349;
constexpr LONG kConversionError = 3421;
} // namespace jet

struct CDaoErrorInfo {
    LONG m_lErrorCode = 0;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    LONG m_lHelpContext = 0;
};

class CDaoException : public CException {
    DECLARE_DYNAMIC(CDaoException)
public:
    CDaoException();
    ~CDaoException() override;

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
    short GetErrorCount() const;
    // Makes error nIndex the current one (m_pErrorInfo).
    void GetErrorInfo(int nIndex);

    SCODE m_scode;      // 0x800A0000 | the Jet error number
    int m_nAfxDaoError; // NO_AFX_DAO_ERROR or an AFX_DAO_ERROR_ value
    CDaoErrorInfo* m_pErrorInfo;

private:
    CDaoErrorInfo m_info;
    bool m_hasInfo = false;

    friend class DaoExceptionMaker;
};

[[noreturn]] void AfxThrowDaoException(int nAfxDaoError = NO_AFX_DAO_ERROR, SCODE scode = 0);

namespace platform::dao {
// Throws a CDaoException* for a Jet error: its number, its text (with "%s" replaced by the
// argument when the text has one) and the object that raised it ("DAO.Database", ...).
[[noreturn]] void ThrowJet(LONG code, LPCSTR argument = nullptr, LPCSTR source = "DAO.Database");
// Throws with a description of the caller's own.
[[noreturn]] void ThrowJetText(LONG code, LPCSTR description, LPCSTR source = "DAO.Database");
// The text of a Jet error number (with "%s" still in it); "" for a number this layer does not raise.
LPCSTR JetErrorText(LONG code);
} // namespace platform::dao
