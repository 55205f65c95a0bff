/*
 * Builds, throws and describes the exceptions of the DAO layer. Engine errors enter through
 * ThrowJet or ThrowJetText and end in one maker, which records number, text, source and help
 * context in the exception. Errors of the classes themselves enter through AfxThrowDaoException
 * and carry only an AFX code and an SCODE. m_hasInfo tells the two kinds apart, and the reading
 * methods branch on it. Both kinds are thrown as pointers to heap objects, so a handler catches
 * CDaoException* and, as usual in MFC, releases it with Delete unless it rethrows.
 */
#include "platform/dao/exception.h"

#include <string>

IMPLEMENT_DYNAMIC(CDaoException, CException)

namespace {

struct JetText {
    LONG code;
    LPCSTR text;
};

// Each text holds at most one %s, which ThrowJet fills. The lookup takes the first entry with a
// matching code, so a second entry for the same code would never be reached.
constexpr JetText kTexts[] = {
    {jet::kInvalidArgument, "Invalid argument."},
    {jet::kTooManyTransactions, "Could not start transaction; too many transactions already nested."},
    {jet::kTableExists, "Table '%s' already exists."},
    {jet::kObjectNotFound,
     "The database engine could not find the object '%s'. Make sure the object exists and that you spell its "
     "name and the path name correctly."},
    {jet::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
    {jet::kNoCurrentRecord, "No current record."},
    {jet::kDuplicateValues, "The changes you requested to the table were not successful because they would "
                            "create duplicate values in "
                            "the index, primary key, or relationship."},
    {jet::kFileNotFound, "Could not find file '%s'."},
    {jet::kDiskFull, "Not enough space on disk."},
    {jet::kReadOnly, "Cannot update. Database or object is read-only."},
    {jet::kNoTransaction,
     "You tried to commit or rollback a transaction without first beginning a transaction."},
    {jet::kResourceExceeded, "System resource exceeded."},
    {jet::kDiskIO, "Disk or network error."},
    {jet::kBadPath, "'%s' is not a valid path."},
    {jet::kFileInUse, "Could not use '%s'; file already in use."},
    {jet::kCorrupt, "Cannot open database '%s'. It may not be a database that your application recognizes, "
                    "or the file may be "
                    "corrupt."},
    {jet::kCannotOpen, "The database engine cannot open the file '%s'. It is already opened exclusively by "
                       "another user, or you "
                       "need permission to view its data."},
    {jet::kTooFewParameters, "Too few parameters. Expected %s."},
    {jet::kSelectNotExecutable, "Cannot execute a select query."},
    {jet::kSyntaxError, "Syntax error in query expression '%s'."},
    {jet::kUndefinedFunction, "Undefined function '%s' in expression."},
    {jet::kInvalidStatement,
     "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
    {jet::kInputTableNotFound, "The database engine cannot find the input table or query '%s'. Make sure it "
                               "exists and that its name is "
                               "spelled correctly."},
    {jet::kInvalidName, "'%s' is not a valid name. Make sure that it does not include invalid characters or "
                        "punctuation and that it is not too long."},
    {jet::kCharactersAfterEnd, "Characters found after end of SQL statement."},
    {jet::kFieldTooSmall, "The field is too small to accept the amount of data you attempted to add. Try "
                          "inserting or pasting less "
                          "data."},
    {jet::kFieldNotUpdatable, "Field '%s' cannot be updated."},
    {jet::kRecordDeleted, "Record is deleted."},
    {jet::kFieldDefinedTwice, "Cannot define field '%s' more than once."},
    {jet::kDatabaseExists, "Database '%s' already exists."},
    {jet::kTableInUse, "The database engine could not lock table '%s' because it is already in use by "
                       "another person or process."},
    {jet::kRecordLocked, "Could not update; currently locked."},
    {jet::kInvalidOperation, "Invalid operation."},
    {jet::kNotSupported, "Operation is not supported for this type of object."},
    {jet::kNoFieldDefined, "No field defined--cannot append TableDef or Index."},
    {jet::kItemNotFound, "Item not found in this collection."},
    {jet::kIndexExists, "Index '%s' already exists."},
    {jet::kRequiredNull, "The field '%s' cannot contain a Null value because the Required property for this "
                         "field is set to True. "
                         "Enter a value in this field."},
    {jet::kZeroLengthString, "Field '%s' cannot be a zero-length string."},
    {jet::kValidationRule,
     "One or more values are prohibited by the validation rule '%s' set for the table."},
    {jet::kUnrecognizedFormat, "Unrecognized database format '%s'."},
    {jet::kNumericOverflow, "Numeric field overflow."},
    {jet::kConversionError, "Data type conversion error."},
};

} // namespace

CDaoException::CDaoException() : m_scode(0), m_nAfxDaoError(NO_AFX_DAO_ERROR), m_pErrorInfo(nullptr) {}

CDaoException::~CDaoException() = default;

// At most one error is kept per exception; one raised by AfxThrowDaoException reports 0.
short CDaoException::GetErrorCount() const {
    return m_hasInfo ? 1 : 0;
}

// A bad index, or an exception without engine details, throws a second CDaoException from here, so
// a handler should check GetErrorCount first. The pointer that is set refers to a member of this
// object and dies with it.
void CDaoException::GetErrorInfo(int nIndex) {
    if (nIndex != 0 || !m_hasInfo) platform::dao::ThrowJet(jet::kItemNotFound, nullptr, "DAO.Errors");
    m_pErrorInfo = &m_info;
}

// Engine details win over the AFX code, and the generic sentence remains when neither applies. The
// result is TRUE even then, and the help context is 0 without engine details.
BOOL CDaoException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = m_hasInfo ? static_cast<UINT>(m_info.m_lHelpContext) : 0;
    LPCSTR text = "An unknown DAO error occurred.";
    if (m_hasInfo)
        text = m_info.m_strDescription;
    else if (m_nAfxDaoError == AFX_DAO_ERROR_OBJECT_NOT_OPEN)
        text = "Attempted to use an object that is not open.";
    else if (m_nAfxDaoError == AFX_DAO_ERROR_ENGINE_INITIALIZATION)
        text = "Unable to initialize the database engine.";
    else if (m_nAfxDaoError == AFX_DAO_ERROR_DFX_BIND)
        text = "Field exchange is not offered by this layer.";
    platform::mfc::CopyMessage(text, lpszError, nMaxError);
    return TRUE;
}

class DaoExceptionMaker {
    static constexpr LONG kHelpContextBase = 5000000;

public:
    [[noreturn]] static void Throw(LONG code, const std::string& description, LPCSTR source) {
        CDaoException* e = new CDaoException;
        // Severity bit and control facility (0x800A) go in the high word, the error number in the
        // low word; the mask keeps a large or negative code out of the high word. Code 3265
        // (0x0CC1) gives 0x800A0CC1 and help context 5003265.
        e->m_scode = static_cast<SCODE>(0x800A0000u | static_cast<uint32_t>(code & 0xFFFF));
        e->m_info.m_lErrorCode = code;
        e->m_info.m_strSource = source;
        e->m_info.m_strDescription = description.c_str();
        // The engine's help topics are numbered 5 000 000 + the error number; ReportError gives
        // it to the message box, so a test sees which error the user was told about.
        e->m_info.m_lHelpContext = kHelpContextBase + code;
        e->m_hasInfo = true;
        // Set here so that a handler can read m_pErrorInfo without calling GetErrorInfo first.
        e->m_pErrorInfo = &e->m_info;
        throw e;
    }
};

// m_pErrorInfo stays null on this path, so handlers must test it before reading through it.
void AfxThrowDaoException(int nAfxDaoError, SCODE scode) {
    CDaoException* e = new CDaoException;
    e->m_nAfxDaoError = nAfxDaoError;
    e->m_scode = scode;
    throw e;
}

namespace platform::dao {

LPCSTR JetErrorText(LONG code) {
    for (const JetText& t : kTexts)
        if (t.code == code) return t.text;
    // Empty rather than null, because ThrowJet builds a std::string from the result.
    return "";
}

void ThrowJet(LONG code, LPCSTR argument, LPCSTR source) {
    std::string text = JetErrorText(code);
    const size_t at = text.find("%s");
    // Plain replacement, not printf formatting: percent signs inside the argument stay as they
    // are. For kTableExists, the argument Orders gives "Table 'Orders' already exists." A text
    // without %s ignores the argument, and a null argument leaves the quotes empty.
    if (at != std::string::npos) text.replace(at, 2, argument ? argument : "");
    DaoExceptionMaker::Throw(code, text, source);
}

// Takes finished text instead of a table entry; a %s in it is not replaced, and null becomes an
// empty description.
void ThrowJetText(LONG code, LPCSTR description, LPCSTR source) {
    DaoExceptionMaker::Throw(code, description ? description : "", source);
}

} // namespace platform::dao
