// Small helpers of the DAO tests: new database files, tables from a list of fields, and rows
// rendered as text so that a whole result compares in one string.
#pragma once

#include "platform/dao/dao.h"
#include "tests/support/temp_dir.h"

#include <initializer_list>
#include <string>

namespace daotest {

struct FieldSpec {
    const char* name;
    short type;
    LONG size;
};

// Creates a table with the fields in order and single-field indexes on `indexed` (may be empty).
void MakeTable(CDaoDatabase& db, const char* table, std::initializer_list<FieldSpec> fields,
               std::initializer_list<const char*> indexed = {});

// One value as text: numbers as %g, texts as they are, NULL as "NULL", byte arrays as "<n>".
std::string Render(const VARIANT& value);
// Every row of the record set from the current one on: fields joined by '|', rows by ';'.
std::string RenderRows(CDaoRecordset& rs);
// Opens a snapshot on the Jet text and renders its rows; a DAO error gives "error <n>: <text>".
std::string Rows(CDaoDatabase& db, const std::string& jet);
// Opens a snapshot and reads it to the end, letting DAO errors through.
void OpenSnapshot(CDaoDatabase& db, const std::string& jet);

// A byte array value.
COleVariant Bytes(const std::string& bytes);
// A text value (VT_BSTR holding the UTF-8 bytes).
COleVariant Text(const std::string& text);

// Runs a statement and returns the Jet error number it throws, 0 when it throws none.
template <typename F> long JetError(F&& f) {
    try {
        f();
    } catch (CDaoException* e) {
        const long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
        e->Delete();
        return code;
    }
    return 0;
}

} // namespace daotest
