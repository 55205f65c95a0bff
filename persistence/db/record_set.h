// The one way the object, material and plant databases are read and written row by row: a DAO
// record set with an open flag of its own (a failed open leaves it closed instead of throwing),
// typed getters that never interpret a value of another type, and the binary field format of
// blob.h, in which pictures are stored as PNG or JPEG files.
#pragma once

#include "platform/dao/dao.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <string>
#include <utility>

class CQDBRecordSet : public CDaoRecordset {
public:
    explicit CQDBRecordSet(CDaoDatabase* database);
    CQDBRecordSet(CDaoDatabase* database, LPCSTR sql, bool readOnly);
    ~CQDBRecordSet() override;

    // Read-only: a forward-only snapshot; otherwise a dynaset. A DAO error is swallowed and the
    // record set stays closed. Returns whether it opened.
    bool Open(LPCSTR sql, bool readOnly);
    // A table-type record set, for appending rows.
    bool OpenTable(LPCSTR tableName);
    bool Reopen(LPCSTR sql, bool readOnly);
    bool ReopenTable(LPCSTR tableName);
    void Close() override;

    bool IsOpen() const;
    // Query loops read a row and move on until this is true.
    bool IsEOFOrClosed() const;
    // Whether a query found at least one row, or (table-type) the table exists.
    bool HasCurrentRecord() const;

    // Getters by 0-based index in the select list. DAO errors reach the caller, except in
    // GetFieldString (and so GetFieldGUID), which answer false.
    LONG GetFieldLong(int index);
    double GetFieldDouble(int index, bool nanIfMissing);
    float GetFieldFloat(int index, bool nanIfMissing);
    bool GetFieldString(int index, CString& text);
    // NULL (or no text) gives the zero GUID and true; a text that is not a GUID gives zeros and false.
    bool GetFieldGUID(int index, GUID& guid);
    // The data of a binary field (blob.h) in a new[] block the caller frees with delete[]; null and
    // 0 with false when the field holds no data or its value is damaged.
    bool GetFieldBlob(int index, uint8_t*& data, uint32_t& size);
    // A new bitmap decoded from the field, owned by the caller; null when there is no picture.
    Gdiplus::Bitmap* GetFieldImage(int index);

    // Setters by column name. Text and GUID writes answer false on a DAO error; the others let
    // DAO errors reach the caller.
    bool SetFieldLong(LPCSTR name, LONG value);
    bool SetFieldDouble(LPCSTR name, double value);
    bool SetFieldFloat(LPCSTR name, float value);
    bool SetFieldString(LPCSTR name, LPCSTR text);
    bool SetFieldGUID(LPCSTR name, const GUID& guid);
    bool SetFieldBlob(LPCSTR name, const uint8_t* data, uint32_t size);
    // format 0 stores PNG, 1 JPEG; anything else, a null bitmap or a failed encoding answers false.
    bool SetFieldImage(LPCSTR name, Gdiplus::Bitmap* bitmap, int format);

private:
    using CDaoRecordset::Open;
    bool opened = false;
};

// A Jet text literal of the text: the DAO layer takes literals out of the statement and binds
// them, so a text never reaches the SQL parser.
std::string JetLiteral(const char* text);

// Single-byte text (UTF-8, the system code page here) as new[] wide text and its length without
// the terminator; empty text gives (0, null).
std::pair<size_t, WCHAR*> AnsiToWide(const char* text);
