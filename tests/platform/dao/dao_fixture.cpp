/*
 * Builds tables for the DAO tests and turns query results into plain strings. Rows opens a
 * snapshot, RenderRows walks it to the end and Render formats each value; OpenSnapshot takes the
 * same path but drops the text and lets exceptions out. Bytes and Text make variants in the
 * layouts that Render reads back.
 */
#include "tests/platform/dao/dao_fixture.h"

#include "platform/com/bstr.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace daotest {

void MakeTable(CDaoDatabase& db, const char* table, std::initializer_list<FieldSpec> fields,
               std::initializer_list<const char*> indexed) {
    CDaoTableDef def(&db);
    def.Create(table);
    short ordinal = 1;
    for (const FieldSpec& f : fields) {
        CDaoFieldInfo info;
        info.m_strName = f.name;
        info.m_nType = f.type;
        info.m_lSize = f.size;
        info.m_nOrdinalPosition = ordinal++;
        def.CreateField(info);
    }
    for (const char* field : indexed) {
        // The index info holds only a pointer to the key, so the key has to stay alive until
        // CreateIndex returns.
        CDaoIndexFieldInfo key;
        key.m_strName = field;
        CDaoIndexInfo index;
        index.m_strName = field;
        index.m_pFieldInfos = &key;
        index.m_nFields = 1;
        def.CreateIndex(index);
    }
    def.Append();
}

std::string Render(const VARIANT& v) {
    char buffer[64];
    switch (v.vt) {
    case VT_NULL:
        return "NULL";
    case VT_I4:
        return std::to_string(v.lVal);
    case VT_R4:
        // Six significant digits hide the noise of widening a float: 0.1f becomes about
        // 0.100000001 as a double and prints as 0.1.
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v.fltVal));
        return buffer;
    case VT_R8:
        std::snprintf(buffer, sizeof buffer, "%g", v.dblVal);
        return buffer;
    case VT_BOOL:
        return v.boolVal ? "True" : "False";
    case VT_BSTR:
        // The length counts bytes, not wide characters, matching how Text allocates the string.
        return std::string(reinterpret_cast<const char*>(v.bstrVal), SysStringByteLen(v.bstrVal));
    case VT_ARRAY | VT_UI1:
        return "<" + std::to_string(v.parray->rgsabound[0].cElements) + ">";
    default:
        return "?vt" + std::to_string(v.vt);
    }
}

std::string RenderRows(CDaoRecordset& rs) {
    std::string out;
    while (!rs.IsEOF()) {
        if (!out.empty()) out += ';';
        for (short i = 0; i < rs.GetFieldCount(); ++i)
            out += (i ? "|" : "") + Render(rs.GetFieldValue(i));
        rs.MoveNext();
    }
    return out;
}

std::string Rows(CDaoDatabase& db, const std::string& jet) {
    CDaoRecordset rs(&db);
    try {
        rs.Open(dbOpenSnapshot, jet.c_str(), dbReadOnly | dbForwardOnly);
        return RenderRows(rs);
    } catch (CDaoException* e) {
        char text[2000];
        e->GetErrorMessage(text, sizeof text);
        // The code is read before Delete, which can free the exception; without error info the
        // number is 0, where JetError gives -1.
        const std::string out =
            "error " + std::to_string(e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0) + ": " + text;
        e->Delete();
        return out;
    }
}

void OpenSnapshot(CDaoDatabase& db, const std::string& jet) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, jet.c_str(), dbReadOnly | dbForwardOnly);
    // Reading each row lets errors raised only while fetching reach the caller too.
    RenderRows(rs);
}

COleVariant Bytes(const std::string& bytes) {
    COleVariant v;
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!bytes.empty()) std::memcpy(v.parray->pvData, bytes.data(), bytes.size());
    // The variant owns the array and destroys it when cleared.
    return v;
}

COleVariant Text(const std::string& text) {
    COleVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}

} // namespace daotest
