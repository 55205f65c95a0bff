// mdbimport <jet file> <new file>: copies every user table of a Jet (Access) file, with its
// columns, texts and binary fields, into a new database file. The Jet file is only read. Prints
// one line per table: its name, the rows copied and the rows the Jet file states.
#include "platform/com/bstr.h"
#include "platform/dao/dao.h"
#include "platform/usage/usage.h"

#include <mdbtools.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr wq5usage::Usage
    kUsage("mdbimport", "usage: mdbimport JETFILE NEWFILE\n"
                        "Copies every user table of a Jet (Access) file, with its columns, texts and\n"
                        "binary fields, into the new database file NEWFILE; prints each table's name,\n"
                        "the rows copied and the rows the Jet file states.\n");

constexpr size_t kBindSize = 1 << 20; // long enough for any memo the tool copies in one piece

// The type chosen here settles two things: the field made in the new table, and the branch of the
// switch in CopyTable that turns the column's text into a value. A new case needs a matching
// branch there, or it is stored as text.
short DaoType(int mdbType) {
    switch (mdbType) {
    case MDB_BOOL:
        return dbBoolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return dbLong;
    case MDB_FLOAT:
        return dbSingle;
    case MDB_DOUBLE:
        return dbDouble;
    case MDB_TEXT:
        return dbText;
    case MDB_OLE:
    case MDB_BINARY:
        return dbLongBinary;
    default: // memo, and the kinds this system does not use (dates, money, numerics), as their text
        return dbMemo;
    }
}

// Puts the bytes into the BSTR as they are, without widening them to UTF-16: five bytes of text
// give a BSTR with a byte length of 5. The variant owns the string from here on.
COleVariant TextValue(const char* text, size_t size) {
    COleVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringByteLen(text, static_cast<UINT>(size));
    return v;
}

// A one-dimensional byte array with lower bound 0. A size of 0 gives an array without elements,
// and then data is not touched and may be null.
COleVariant BytesValue(const void* data, size_t size) {
    COleVariant v;
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
    if (size) std::memcpy(v.parray->pvData, data, size);
    return v;
}

// One source column with the memory libmdb writes its current value to. The MdbColumn belongs to
// the table definition, so a Column must not be used after that is freed.
struct Column {
    MdbColumn* mdb;
    std::string name;
    short type;
    std::vector<char> buffer;
    // Set anew by libmdb with each fetched row; 0 means there is no value.
    int length = 0;
};

// Copies one table; returns the rows copied.
long CopyTable(MdbHandle* mdb, MdbTableDef* table, CDaoDatabase& db) {
    // Fills table->columns, which the loop below indexes.
    mdb_read_columns(table);
    std::vector<Column> columns;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        columns.push_back({c, c->name, DaoType(c->col_type), std::vector<char>(kBindSize), 0});
    }
    CDaoTableDef def(&db);
    def.Create(table->name);
    short ordinal = 1;
    // Fields are created in source order. A text column of 100 bytes becomes size 50 from Jet 4
    // and 100 from Jet 3; the result is held between 1 and 255.
    for (Column& c : columns) {
        CDaoFieldInfo info;
        info.m_strName = c.name.c_str();
        info.m_nType = c.type;
        // Jet 4 sizes texts in bytes of UTF-16; Jet 3 in bytes of its code page.
        info.m_lSize =
            c.type == dbText
                ? std::max(1, std::min(255, mdb->f->jet_version == MDB_VER_JET3 ? c.mdb->col_size
                                                                                : c.mdb->col_size / 2))
                : 0;
        // Positions count from 1 in source order, while SetFieldValue below is given the index
        // from 0; both name the same column only as long as no column is left out here.
        info.m_nOrdinalPosition = ordinal++;
        def.CreateField(info);
    }
    // Adds the finished definition to the database; the recordset below opens the table by name
    // and needs it there.
    def.Append();

    // libmdb counts columns from 1 and keeps the addresses of buffer and length. The vector must
    // therefore be complete by now and must not grow or shrink until the last row is fetched.
    for (size_t i = 0; i < columns.size(); ++i)
        mdb_bind_column(table, static_cast<int>(i + 1), columns[i].buffer.data(), &columns[i].length);
    mdb_rewind_table(table);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenTable, table->name, dbAppendOnly);
    long rows = 0;
    // All rows of a table go in under one transaction. An exception on the way skips CommitTrans,
    // and main then removes the new file.
    db.m_pWorkspace->BeginTrans();
    // Each fetch overwrites the bound buffers, so a row's values have to be handed to the
    // recordset before the next turn. A row whose columns are all empty is still added and
    // counted.
    while (mdb_fetch_row(table)) {
        rs.AddNew();
        for (size_t i = 0; i < columns.size(); ++i) {
            Column& c = columns[i];
            if (c.length <= 0) continue; // NULL (libmdb does not tell an empty text from NULL)
            const char* text = c.buffer.data();
            const size_t size = std::min(static_cast<size_t>(c.length), c.buffer.size());
            // The copy gives the strto calls a terminated string; the buffer itself is only valid
            // up to size.
            const std::string value(text, size);
            switch (c.type) {
            case dbBoolean:
                rs.SetFieldValue(static_cast<int>(i),
                                 COleVariant(short(value == "0" ? VARIANT_FALSE : VARIANT_TRUE), VT_BOOL));
                break;
            case dbLong:
                rs.SetFieldValue(static_cast<int>(i),
                                 COleVariant(static_cast<LONG>(std::strtol(value.c_str(), nullptr, 10))));
                break;
            case dbSingle:
                rs.SetFieldValue(static_cast<int>(i), COleVariant(std::strtof(value.c_str(), nullptr)));
                break;
            case dbDouble:
                rs.SetFieldValue(static_cast<int>(i), COleVariant(std::strtod(value.c_str(), nullptr)));
                break;
            case dbLongBinary: {
                size_t blobSize = 0;
                // For an OLE column the value is read through the library for the row just
                // fetched, so this must happen before the next fetch. A plain binary column has
                // its bytes in the bound buffer.
                void* blob = c.mdb->col_type == MDB_OLE ? mdb_ole_read_full(mdb, c.mdb, &blobSize) : nullptr;
                if (blob) {
                    rs.SetFieldValue(static_cast<int>(i), BytesValue(blob, blobSize));
                    // The block was allocated by libmdb and belongs to the caller; BytesValue has
                    // already copied it.
                    std::free(blob);
                } else {
                    rs.SetFieldValue(static_cast<int>(i), BytesValue(text, size));
                }
                break;
            }
            default:
                rs.SetFieldValue(static_cast<int>(i), TextValue(text, size));
                break;
            }
        }
        rs.Update();
        ++rows;
    }
    db.m_pWorkspace->CommitTrans();
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    for (int i = 1; i < argc; ++i)
        if (wq5usage::IsOptionLike(argv[i])) return kUsage.Unknown(argv[i]);
    if (argc < 3) return kUsage.Wrong("a Jet file and the new file are needed");
    if (argc > 3) return kUsage.Unknown(argv[3]);
    MdbHandle* mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb) {
        std::fprintf(stderr, "mdbimport: %s is not a Jet file that can be read\n", argv[1]);
        return 1;
    }
    // Tells libmdb how much it may write to a bound buffer. It must equal the size CopyTable gives
    // its buffers and be set before anything is bound.
    mdb_set_bind_size(mdb, kBindSize);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        std::fprintf(stderr, "mdbimport: the catalog of %s cannot be read\n", argv[1]);
        mdb_close(mdb);
        return 1;
    }
    int result = 0;
    // Stays false if Create throws, so a file that was already at that path is not removed by the
    // clean-up at the end.
    bool created = false;
    try {
        // Declared inside the try block so that its destructor has run before the clean-up below
        // deletes the file.
        CDaoDatabase db;
        db.Create(argv[2]);
        created = true;
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            // The catalog also lists Jet's own system tables; they are not copied.
            if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
            MdbTableDef* table = mdb_read_table(entry);
            if (!table)
                throw std::runtime_error(std::string("table ") + entry->object_name + " cannot be read");
            const long rows = CopyTable(mdb, table, db);
            std::printf("%s\t%ld\t%u\n", table->name, rows, table->num_rows);
            mdb_free_tabledef(table);
        }
    } catch (CException* e) {
        // This exception arrives as a pointer, so it is released with Delete, after its message
        // has been taken.
        char text[2000];
        e->GetErrorMessage(text, sizeof text);
        std::fprintf(stderr, "mdbimport: %s\n", text);
        e->Delete();
        result = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mdbimport: %s\n", e.what());
        result = 1;
    }
    // A copy that stopped half-way is not left for the program to open.
    if (result != 0 && created)
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::remove((std::string(argv[2]) + suffix).c_str());
    mdb_close(mdb);
    return result;
}
