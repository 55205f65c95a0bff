/*
 * Opens one database file through DAO, hands out reference-counted access to it, and adds or
 * changes its strings, pictures, hierarchy nodes and objects. Public operations check the
 * arguments first, then run a lambda inside Write or Read; the Step methods do the single table
 * changes and throw Abort to give up the whole operation. Names and previews are kept as ids of
 * rows in tStrings and tPic, whose use counts must move together with the rows that refer to them.
 * New ids come from counters set to the highest stored id plus one, so these have to be computed
 * before the first insert.
 */
#include "persistence/db/database_work.h"

#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/com/objbase.h"
#include "platform/mfc/text_case.h"
#include "platform/win32/files.h"
#include "platform/win32/guid.h"
#include "platform/win32/locale.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

using namespace persistence::db::work;

namespace persistence::db::work {

// Builds statements from table names and numbers only. Texts of free length are joined outside,
// because the buffer is fixed.
std::string Sql(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[1024];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so a result of 1500 is cut to the
    // 1023 characters that are really in the buffer. A negative result, an encoding error, gives
    // an empty string.
    return std::string(buffer, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
}

} // namespace persistence::db::work

// --- Statements

void CQDBDatabaseImpl::Exec(const std::string& sql) {
    // Without dbFailOnError, DAO passes silently over rows it cannot change. With it a failure
    // throws, and the surrounding transaction can be rolled back.
    Execute(sql.c_str(), dbFailOnError);
}

// The value of missing stands for "no row" only. A recordset that does not open throws Abort, so
// an error is not mistaken for an empty result.
LONG CQDBDatabaseImpl::QueryLong(const std::string& sql, LONG missing) {
    CQDBRecordSet rs(this, sql.c_str(), true);
    if (!rs.IsOpen()) throw Abort{};
    return rs.IsEOF() ? missing : rs.GetFieldLong(0);
}

// An empty vector tells a caller that the row does not exist, which QueryLong cannot tell apart
// from a stored 0 unless it is given another missing value.
std::vector<LONG> CQDBDatabaseImpl::QueryLongs(const std::string& sql) {
    CQDBRecordSet rs(this, sql.c_str(), true);
    if (!rs.IsOpen()) throw Abort{};
    std::vector<LONG> values;
    for (; !rs.IsEOF(); rs.MoveNext())
        values.push_back(rs.GetFieldLong(0));
    return values;
}

// The brackets keep the statement valid when the column name contains spaces or is a reserved
// word.
std::string CQDBDatabaseImpl::Column() const {
    return "[" + std::string(static_cast<LPCSTR>(languageColumn)) + "]";
}

// --- Lifecycle

CQDBDatabaseImpl::CQDBDatabaseImpl(uint32_t id, CQDBDatabaseOwner* owner, LPCSTR path, LANGID language,
                                   bool readOnlyAsked, uint32_t featureBits)
    : CDaoDatabase(&workspace), manager(owner), dbId(id), features(featureBits) {
    // A file whose attributes cannot be read counts as read-only. The second argument of DAO's
    // Open asks for exclusive use, so a writable file that was merely asked for read-only is
    // opened shared, while a write-protected one is opened exclusively.
    const DWORD attributes = GetFileAttributesA(path);
    const bool fileReadOnly = attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY);
    readOnly = readOnlyAsked || fileReadOnly;
    try {
        CDaoDatabase::Open(path, fileReadOnly, readOnly, "");
    } catch (CDaoException* first) {
        // A write-protected file has already been tried exclusively and read-only, so the second
        // attempt below would only repeat the first.
        if (fileReadOnly) {
            first->ReportError();
            throw first;
        }
        // Nothing is shown to the user yet, since the read-only attempt can still succeed. If that
        // fails too, the second error is the one reported and thrown.
        Drop(first);
        try {
            readOnly = true;
            CDaoDatabase::Open(path, TRUE, TRUE, "");
        } catch (CDaoException* second) {
            second->ReportError();
            throw second;
        }
    }
    // Taken only after the file is open: a constructor that throws runs no destructor, and a
    // reference taken earlier would never be given back.
    if (manager) {
        manager->AddOwnerRef();
        holdsOwner = true;
    }
    // A read-only database needs no new ids, so its counters stay 0, the value that TakeId
    // refuses.
    if (!readOnly)
        Read([&] {
            ComputeCounters();
            return true;
        });
    {
        // The result of opening the table serves as the test for whether this file has it.
        CQDBRecordSet foreign(this);
        hasForeignStringTable = foreign.OpenTable("tForeignStrChunkRef");
    }
    // The assignment copies the characters into the CString while the temporary result is still
    // alive; keeping the pointer itself would leave it dangling.
    languageColumn = persistence::db::ChooseLanguageColumn(*this, language, false).c_str();
}

// The new object starts with a reference count of 1, which belongs to the caller and is given back
// with Release. Only a CDaoException becomes null here; anything else thrown passes through.
CQDBDatabaseImpl* CQDBDatabaseImpl::Open(uint32_t id, CQDBDatabaseOwner* owner, LPCSTR path, LANGID language,
                                         bool readOnlyAsked, uint32_t featureBits) {
    try {
        return new CQDBDatabaseImpl(id, owner, path, language, readOnlyAsked, featureBits);
    } catch (CDaoException* e) {
        Drop(e);
        return nullptr;
    }
}

CQDBDatabaseImpl::~CQDBDatabaseImpl() = default;

long CQDBDatabaseImpl::AddRef() {
    const long count = ++refCount;
    // The manager reference comes back once somebody besides the cache holds the database. With
    // one reference, which is the cache's, the next AddRef makes the count 2 against 1 cache
    // reference and takes it again.
    if (manager && !holdsOwner && count > cacheRefs) {
        holdsOwner = true;
        manager->AddOwnerRef();
    }
    return count;
}

long CQDBDatabaseImpl::Release() {
    if (refCount == 0) return 0;
    const long count = --refCount;
    if (count == 0) {
        Close();
        // These members are copied because the object is gone after the delete, while the owner
        // still has to be told. DatabaseClosed comes before ReleaseOwnerRef, as giving back the
        // last reference may end the owner.
        CQDBDatabaseOwner* owner = manager;
        const bool held = holdsOwner;
        const uint32_t id = dbId;
        delete this;
        if (owner) {
            owner->DatabaseClosed(id);
            if (held) owner->ReleaseOwnerRef();
        }
        return 0;
    }
    DropOwnerIfOnlyCached(); // this may be gone now
    return count;
}

void CQDBDatabaseImpl::MarkCacheReference() {
    // The total count does not change; one existing reference is merely relabelled. The test stops
    // more references being marked than exist.
    if (cacheRefs >= refCount) return;
    ++cacheRefs;
    DropOwnerIfOnlyCached();
}

long CQDBDatabaseImpl::ReleaseCacheReference() {
    // The cache count has to drop before Release compares the two. With 2 references, 1 of them
    // the cache's, this leaves 1 against 0 and the manager reference stays for the outside holder.
    // In the other order 1 would meet 1, and it would be given back too early.
    if (cacheRefs > 0) --cacheRefs;
    return Release();
}

void CQDBDatabaseImpl::DropOwnerIfOnlyCached() {
    if (!manager || !holdsOwner || refCount != cacheRefs) return;
    // Cleared before the call, because the manager may release its cache references in turn. The
    // nested Release then finds the flag false and does not give the same reference back twice.
    holdsOwner = false;
    CQDBDatabaseOwner* owner = manager;
    owner->ReleaseOwnerRef();
}

CDaoDatabase* CQDBDatabaseImpl::GetDaoDatabase(bool) {
    return this;
}

void CQDBDatabaseImpl::GetLanguageColumn(CString& column) {
    column = languageColumn;
}

// With 41 as the highest ID the next one is 42. The numbers come from the tables as they are now,
// so an id above the highest remaining row can be given out again after a recount.
void CQDBDatabaseImpl::ComputeCounters() {
    nextStringId = static_cast<uint32_t>(QueryLong("SELECT MAX(ID) FROM tStrings;")) + 1;
    nextPictureId = static_cast<uint32_t>(QueryLong("SELECT MAX(ID) FROM tPic;")) + 1;
    nextObjectId = static_cast<uint32_t>(QueryLong("SELECT MAX(ID) FROM tObj;")) + 1;
    nextNodeId = static_cast<uint32_t>(QueryLong("SELECT MAX(ID) FROM tHier;")) + 1;
}

uint32_t CQDBDatabaseImpl::TakeId(uint32_t& counter) {
    // A counter that was never computed (the tables could not be read) gives no id.
    if (counter == 0) throw Abort{};
    return counter++;
}

bool CQDBDatabaseImpl::Refresh() {
    if (!readOnly)
        Read([&] {
            ComputeCounters();
            return true;
        });
    // DAO keeps its own list of tables. It is brought up to date before the table test below.
    m_pDAOTableDefs->Refresh();
    Read([&] {
        // When the query fails, the assignment is not reached and the former flags stay in force.
        features = static_cast<uint32_t>(QueryLong("SELECT Flags FROM tInfo;"));
        return true;
    });
    // A caller's transaction that was rolled back may have taken the table away again.
    {
        CQDBRecordSet foreign(this);
        hasForeignStringTable = foreign.OpenTable("tForeignStrChunkRef");
    }
    return true;
}

bool CQDBDatabaseImpl::Supports(uint32_t mask) {
    // One common bit is enough: features 5 and mask 6 share bit 4 and give true. A mask of 0 gives
    // false.
    return (mask & features) != 0;
}

bool CQDBDatabaseImpl::IsWritableFor(const DBObjID& row) {
    return Writable(row);
}

CQDBDatabase* CQDBDatabaseImpl::GetDatabaseById(uint32_t id) {
    // The pointer is returned without an added reference.
    return id == dbId ? this : nullptr;
}

// The buffer must come from new[]. Setting the caller's pointer to null makes a second call
// through it do nothing, as deleting null has no effect.
void CQDBDatabaseImpl::FreeBuffer(uint8_t** buffer) {
    if (!buffer) return;
    delete[] * buffer;
    *buffer = nullptr;
}

void CQDBDatabaseImpl::FreeBuffer(uint8_t* buffer) {
    delete[] buffer;
}

// A given GUID is copied as it stands; otherwise a new one is created. Callers give up the whole
// operation on false.
bool CQDBDatabaseImpl::MakeGuid(const GUID* given, GUID& guid) {
    if (given) {
        guid = *given;
        return true;
    }
    guid = GUID{};
    return SUCCEEDED(CoCreateGuid(&guid)) && guid != GUID{};
}

// --- Strings and pictures

uint32_t CQDBDatabaseImpl::StepAddString(LPCSTR text) {
    // Id 0 means "no string" throughout: it is stored in the Name field as it is, and StepRelease
    // ignores it.
    if (Absent(text)) return 0;
    if (languageColumn.IsEmpty()) throw Abort{};
    const std::string column(static_cast<LPCSTR>(languageColumn));
    uint32_t known = 0;
    persistence::db::StringLookup::Answer answer;
    try {
        answer = strings.Find(*this, column, text, known);
    } catch (CDaoException* e) {
        Drop(e);
        throw Abort{};
    }
    // Equal texts share one row, so a known text raises its use count instead of being stored
    // again.
    if (answer == persistence::db::StringLookup::Answer::kFound) {
        StepAddRef("tStrings", known);
        return known;
    }
    // Only an unknown answer costs a query. With the remaining answer the code goes straight on to
    // insert a new row.
    if (answer == persistence::db::StringLookup::Answer::kUnknown) {
        CQDBRecordSet found(
            this, ("SELECT ID FROM tStrings WHERE " + Column() + "=" + Quote(text) + ";").c_str(), true);
        if (!found.IsOpen()) throw Abort{};
        if (!found.IsEOF()) {
            const auto id = static_cast<uint32_t>(found.GetFieldLong(0));
            // Closed first, so that this recordset is no longer open on the row when StepAddRef
            // updates it.
            found.Close();
            strings.Learned(*this, text, id);
            StepAddRef("tStrings", id);
            return id;
        }
    }
    const uint32_t id = TakeId(nextStringId);
    CQDBRecordSet table(this);
    if (!table.OpenTable("tStrings")) throw Abort{};
    table.AddNew();
    table.SetFieldLong("ID", static_cast<LONG>(id));
    table.SetFieldLong("use", 1);
    // Giving up before Update means the row begun by AddNew is never stored without its text.
    if (!table.SetFieldString(languageColumn, text)) throw Abort{};
    table.Update();
    // The lookup learns the id only after the row has been stored.
    strings.Learned(*this, text, id);
    return id;
}

void CQDBDatabaseImpl::StepAddRef(const char* table, uint32_t id) {
    // The lambda confines the recordset, which is destroyed before the UPDATE below touches the
    // same row. The optional keeps a missing row apart from a use count of 0.
    const std::optional<LONG> use = [&]() -> std::optional<LONG> {
        CQDBRecordSet rs(this, Sql("SELECT use FROM %s WHERE ID=%u;", table, id).c_str(), true);
        if (!rs.IsOpen()) throw Abort{};
        if (rs.IsEOF()) return std::nullopt;
        return rs.GetFieldLong(0);
    }();
    // A reference to a row that is not there would point nowhere.
    if (!use) throw Abort{};
    const bool text = std::strcmp(table, "tStrings") == 0;
    // The lookup holds texts of tStrings, so a change made here is bracketed by the two calls, and
    // the value from the first must reach the second. Pictures have no such lookup.
    const uint64_t before = text ? strings.BeforeChange(*this) : 0;
    Exec(Sql("UPDATE %s SET use=%u WHERE ID=%u;", table, static_cast<uint32_t>(*use) + 1, id));
    if (text) strings.AfterChange(*this, before);
}

void CQDBDatabaseImpl::StepRelease(const char* table, uint32_t id) {
    if (id == 0) return;
    // A missing row reads as 0 and ends in a DELETE that matches nothing, so releasing it is no
    // error, unlike adding a reference to it.
    const LONG use = QueryLong(Sql("SELECT use FROM %s WHERE ID=%u;", table, id));
    const bool text = std::strcmp(table, "tStrings") == 0;
    const uint64_t before = text ? strings.BeforeChange(*this) : 0;
    // The last user takes the row with it: a use of 3 becomes 2, a use of 1 deletes the row.
    if (use < 2)
        Exec(Sql("DELETE * FROM %s WHERE ID=%u;", table, id));
    else
        Exec(Sql("UPDATE %s SET use=%u WHERE ID=%u;", table, static_cast<uint32_t>(use) - 1, id));
    if (text) strings.AfterChange(*this, before);
}

// Unlike strings, pictures are not compared with stored ones; each call makes a new row with a use
// of 1. When a bitmap is given, data and size are ignored.
uint32_t CQDBDatabaseImpl::StepAddPicture(Gdiplus::Bitmap* bitmap, const uint8_t* data, uint32_t size) {
    const uint32_t id = TakeId(nextPictureId);
    CQDBRecordSet table(this);
    if (!table.OpenTable("tPic")) throw Abort{};
    table.AddNew();
    table.SetFieldLong("ID", static_cast<LONG>(id));
    table.SetFieldLong("use", 1);
    if (bitmap ? !table.SetFieldImage("Pic", bitmap, 0) : !table.SetFieldBlob("Pic", data, size))
        throw Abort{};
    table.Update();
    return id;
}

uint32_t CQDBDatabaseImpl::AddString(LPCSTR text) {
    if (readOnly || Absent(text)) return 0;
    uint32_t id = 0;
    // The id goes out only when Write succeeds, so a caller never receives the id of a row that
    // was rolled back.
    return Write([&] { return (id = StepAddString(text)) != 0; }) ? id : 0;
}

bool CQDBDatabaseImpl::GetString(uint32_t id, CString& text) {
    text.Empty();
    if (languageColumn.IsEmpty()) return false;
    return Read([&] {
        // The column is joined outside Sql, where a percent sign in its name would be read as a
        // format.
        CQDBRecordSet rs(this, ("SELECT " + Column() + Sql(" FROM tStrings WHERE ID=%u;", id)).c_str(), true);
        return rs.HasCurrentRecord() && rs.GetFieldString(0, text);
    });
}

// The database id is ignored; the string is looked up in this database.
bool CQDBDatabaseImpl::GetStringInDatabase(uint32_t id, uint32_t, CString& text) {
    return GetString(id, text);
}

bool CQDBDatabaseImpl::ChangeUse(const char* table, uint32_t id, bool add) {
    // Id 0 is refused here, although StepRelease accepts it inside larger operations, where it
    // means that a row has no name or preview.
    if (id == 0 || readOnly) return false;
    return Write([&] {
        if (add)
            StepAddRef(table, id);
        else
            StepRelease(table, id);
        return true;
    });
}

bool CQDBDatabaseImpl::AddStringRef(uint32_t id) {
    return ChangeUse("tStrings", id, true);
}

bool CQDBDatabaseImpl::ReleaseString(uint32_t id) {
    return ChangeUse("tStrings", id, false);
}

uint32_t CQDBDatabaseImpl::AddPicture(Gdiplus::Bitmap* bitmap) {
    // A null bitmap has to stop here, because StepAddPicture would take it as a request to store
    // the data bytes.
    if (readOnly || !bitmap) return 0;
    uint32_t id = 0;
    return Write([&] { return (id = StepAddPicture(bitmap, nullptr, 0)) != 0; }) ? id : 0;
}

uint32_t CQDBDatabaseImpl::AddPictureData(const uint8_t* data, uint32_t size) {
    if (readOnly || !data) return 0;
    uint32_t id = 0;
    return Write([&] { return (id = StepAddPicture(nullptr, data, size)) != 0; }) ? id : 0;
}

bool CQDBDatabaseImpl::AddPictureRef(uint32_t id) {
    return ChangeUse("tPic", id, true);
}

bool CQDBDatabaseImpl::ReleasePicture(uint32_t id) {
    return ChangeUse("tPic", id, false);
}

// --- Creating rows

void CQDBDatabaseImpl::StepAddNode(DBObjID& out, uint32_t parent, LPCSTR name, Gdiplus::Bitmap* preview,
                                   const GUID* given) {
    GUID guid{};
    if (!MakeGuid(given, guid)) throw Abort{};
    // Parent 0 means top level and needs no row; any other parent must exist, or the node could
    // not be reached from above.
    if (parent != 0 && QueryLong(Sql("SELECT COUNT(*) FROM tHier WHERE ID=%u;", parent)) == 0) throw Abort{};
    // Picture and string go first because the tHier row stores their ids. If a later step throws,
    // the rollback removes them again.
    const uint32_t picture = preview ? StepAddPicture(preview, nullptr, 0) : 0;
    const uint32_t text = Absent(name) ? 0 : StepAddString(name);
    const uint32_t id = TakeId(nextNodeId);
    CQDBRecordSet table(this);
    if (!table.OpenTable("tHier")) throw Abort{};
    table.AddNew();
    table.SetFieldLong("ID", static_cast<LONG>(id));
    table.SetFieldLong("Parent", static_cast<LONG>(parent));
    table.SetFieldLong("Name", static_cast<LONG>(text));
    table.SetFieldLong("Preview", static_cast<LONG>(picture));
    if (!table.SetFieldGUID("GUID", guid)) throw Abort{};
    table.Update();
    out = DBObjID{dbId, id, kNode};
}

bool CQDBDatabaseImpl::AddRoot(DBObjID& out, uint32_t type, LPCSTR name, Gdiplus::Bitmap* preview,
                               const GUID* guid) {
    if (readOnly) return false;
    return Write([&] {
        // Must run first, as the tRoots row refers to the id it leaves in out. Since out is filled
        // before the operation is complete, callers have to go by the returned value.
        StepAddNode(out, 0, name, preview, guid);
        CQDBRecordSet table(this);
        if (!table.OpenTable("tRoots")) throw Abort{};
        table.AddNew();
        table.SetFieldLong("RootID", static_cast<LONG>(out.id));
        table.SetFieldLong("Type", static_cast<LONG>(type));
        table.Update();
        return true;
    });
}

bool CQDBDatabaseImpl::AddHierNode(DBObjID& out, const DBObjID& parent, LPCSTR name, Gdiplus::Bitmap* preview,
                                   const GUID* guid) {
    // With id 0 the kind does not matter, but the reference must still carry this database's id.
    // Such a node is at top level without a tRoots row, which only AddRoot writes.
    if (!Writable(parent) || (parent.id != 0 && parent.kind != kNode)) return false;
    return Write([&] {
        StepAddNode(out, parent.id, name, preview, guid);
        return true;
    });
}

void CQDBDatabaseImpl::StepAddObjectRow(uint32_t id, uint32_t name, uint32_t preview, const GUID& guid,
                                        const uint32_t* main, const float* threshold, const int32_t* tag) {
    CQDBRecordSet table(this);
    if (!table.OpenTable("tObj")) throw Abort{};
    table.AddNew();
    table.SetFieldLong("ID", static_cast<LONG>(id));
    table.SetFieldLong("Name", static_cast<LONG>(name));
    table.SetFieldLong("Preview", static_cast<LONG>(preview));
    // A null pointer leaves its field untouched. ParentID is what marks a row as the alternative
    // of another object; plain objects are added without it.
    if (main) table.SetFieldLong("ParentID", static_cast<LONG>(*main));
    if (threshold) table.SetFieldFloat("Threshold", *threshold);
    if (tag) table.SetFieldLong("Tag", *tag);
    if (!table.SetFieldGUID("GUID", guid)) throw Abort{};
    table.Update();
}

// Neither id is checked here; callers make sure first that the rows exist.
void CQDBDatabaseImpl::StepAddLink(uint32_t node, uint32_t object) {
    CQDBRecordSet table(this);
    if (!table.OpenTable("tObjHierLink")) throw Abort{};
    table.AddNew();
    table.SetFieldLong("Parent", static_cast<LONG>(node));
    table.SetFieldLong("Obj", static_cast<LONG>(object));
    table.Update();
}

bool CQDBDatabaseImpl::AddObject(DBObjID& out, const DBObjID& node, LPCSTR name, Gdiplus::Bitmap* preview,
                                 const GUID* given) {
    // An object needs a name and a real node, whereas AddHierNode also accepts parent 0 and a
    // missing name.
    if (!Writable(node) || node.kind != kNode || Absent(name)) return false;
    return Write(
        [&] {
            GUID guid{};
            if (!MakeGuid(given, guid)) return false;
            if (QueryLong(Sql("SELECT COUNT(*) FROM tHier WHERE ID=%u;", node.id)) == 0) return false;
            const uint32_t picture = preview ? StepAddPicture(preview, nullptr, 0) : 0;
            const uint32_t text = StepAddString(name);
            const uint32_t id = TakeId(nextObjectId);
            out = DBObjID{dbId, id, kObject};
            StepAddObjectRow(id, text, picture, guid, nullptr, nullptr, nullptr);
            StepAddLink(node.id, id);
            return true;
        },
        false);
}

bool CQDBDatabaseImpl::AddAlternative(DBObjID& out, const DBObjID& main, const float* threshold,
                                      const int32_t* tag, LPCSTR name, Gdiplus::Bitmap* preview,
                                      const GUID* given) {
    if (!Supports(persistence::db::kFeatureAlternatives) || !Writable(main) || main.kind != kObject)
        return false;
    return Write(
        [&] {
            GUID guid{};
            if (!MakeGuid(given, guid)) return false;
            if (QueryLong(Sql("SELECT COUNT(*) FROM tObj WHERE ID=%u;", main.id)) == 0) return false;
            const uint32_t id = TakeId(nextObjectId);
            out = DBObjID{dbId, id, kObject};
            const uint32_t text = StepAddString(name);
            const uint32_t picture = preview ? StepAddPicture(preview, nullptr, 0) : 0;
            // No link to a node is added: the alternative belongs to its main object through
            // ParentID alone. The two public variants fill either Threshold or Tag, never both.
            StepAddObjectRow(id, text, picture, guid, &main.id, threshold, tag);
            return true;
        },
        false);
}

bool CQDBDatabaseImpl::AddAlternativeObject(DBObjID& out, const DBObjID& main, float threshold, LPCSTR name,
                                            Gdiplus::Bitmap* preview, const GUID* guid) {
    return AddAlternative(out, main, &threshold, nullptr, name, preview, guid);
}

bool CQDBDatabaseImpl::AddTaggedAlternativeObject(DBObjID& out, const DBObjID& main, int32_t tag, LPCSTR name,
                                                  Gdiplus::Bitmap* preview, const GUID* guid) {
    return AddAlternative(out, main, nullptr, &tag, name, preview, guid);
}

// --- Changing rows

bool CQDBDatabaseImpl::SetThreshold(const DBObjID& object, float threshold) {
    if (!Supports(persistence::db::kFeatureAlternatives) || !Writable(object)) return false;
    return Write(
        [&] {
            // Opened with false, unlike the plain queries, because Edit and Update need a
            // recordset that can be changed.
            CQDBRecordSet rs(this, Sql("SELECT * FROM tObj WHERE ID=%u;", object.id).c_str(), false);
            if (!rs.HasCurrentRecord()) return false;
            rs.Edit();
            // Written as a field instead of being printed into SQL, which avoids rounding and a
            // decimal comma from the locale.
            rs.SetFieldFloat("Threshold", threshold);
            rs.Update();
            return true;
        },
        false);
}

bool CQDBDatabaseImpl::SetName(const DBObjID& row, LPCSTR name) {
    if (!Writable(row)) return false;
    return Write([&] {
        const std::vector<LONG> old =
            QueryLongs(Sql("SELECT Name FROM %s WHERE ID=%u;", TableOf(row), row.id));
        if (old.empty()) return false;
        // The old name is released before the new one is added. If this was its last use, the
        // string row goes, and even setting the same name again then stores it under a new id. An
        // absent name leaves Name at 0.
        StepRelease("tStrings", static_cast<uint32_t>(old.front()));
        const uint32_t text = StepAddString(name);
        Exec(Sql("UPDATE %s SET Name=%u WHERE ID=%u;", TableOf(row), text, row.id));
        return true;
    });
}

bool CQDBDatabaseImpl::ReplacePreview(const DBObjID& row, Gdiplus::Bitmap* bitmap, const uint8_t* data,
                                      uint32_t size) {
    if (!Writable(row)) return false;
    return Write([&] {
        const std::vector<LONG> old =
            QueryLongs(Sql("SELECT Preview FROM %s WHERE ID=%u;", TableOf(row), row.id));
        if (old.empty()) return false;
        StepRelease("tPic", static_cast<uint32_t>(old.front()));
        // With neither bitmap nor data the field becomes 0, so a null argument to SetPreview or
        // SetPreviewData removes the preview.
        const uint32_t picture = bitmap || data ? StepAddPicture(bitmap, data, size) : 0;
        Exec(Sql("UPDATE %s SET Preview=%u WHERE ID=%u;", TableOf(row), picture, row.id));
        return true;
    });
}

bool CQDBDatabaseImpl::SetPreview(const DBObjID& row, Gdiplus::Bitmap* bitmap) {
    return ReplacePreview(row, bitmap, nullptr, 0);
}

bool CQDBDatabaseImpl::SetPreviewData(const DBObjID& row, const uint8_t* data, uint32_t size) {
    return ReplacePreview(row, nullptr, data, size);
}

bool CQDBDatabaseImpl::SetHierParent(const DBObjID& node, const DBObjID& newParent) {
    if (!Writable(node) || !Mine(newParent) || node.kind != kNode || newParent.kind != kNode) return false;
    return Write(
        [&] {
            // Refuse a parent that is the node itself or lies below it: that would make a cycle.
            std::set<uint32_t> seen;
            // Walks from the new parent up to the top. With 1 above 2 above 3, moving 1 below 3
            // visits 3, 2 and then 1, and is refused; moving 3 below 1 visits only 1 and passes. A
            // new parent of 0 skips the loop and puts the node at top level.
            for (uint32_t at = newParent.id; at != 0;) {
                // The set also ends the walk when the stored rows already form a cycle, and its
                // size limits how many levels are climbed.
                if (at == node.id || !seen.insert(at).second ||
                    seen.size() > persistence::db::kMaxFolderDepth)
                    return false;
                const std::vector<LONG> up = QueryLongs(Sql("SELECT Parent FROM tHier WHERE ID=%u;", at));
                if (up.empty()) return false;
                at = static_cast<uint32_t>(up.front());
            }
            Exec(Sql("UPDATE tHier SET Parent=%u WHERE ID=%u;", newParent.id, node.id));
            // The node itself was never looked up, so an UPDATE that matches no row shows here
            // that it does not exist.
            return GetRecordsAffected() == 1;
        },
        false);
}

bool CQDBDatabaseImpl::LinkObject(const DBObjID& node, const DBObjID& object) {
    // The kinds must be checked because nodes and objects are numbered separately: the same id can
    // exist in tHier and in tObj.
    if (!Writable(node) || !Mine(object) || node.kind != kNode || object.kind != kObject) return false;
    return Write([&] {
        if (QueryLong(Sql("SELECT COUNT(*) FROM tHier WHERE ID=%u;", node.id)) == 0 ||
            QueryLong(Sql("SELECT COUNT(*) FROM tObj WHERE ID=%u;", object.id)) == 0)
            return false;
        StepAddLink(node.id, object.id);
        return true;
    });
}

bool CQDBDatabaseImpl::SetEncyclopaediaRef(const DBObjID& object, uint32_t reference) {
    if (!Supports(persistence::db::kFeatureEncyclopaedia) || !Writable(object)) return false;
    return Write(
        [&] {
            Exec(Sql("UPDATE tObj SET EncycRef=%u WHERE ID=%u;", reference, object.id));
            return true;
        },
        false);
}

// The result 0 covers several cases alike: the feature is absent, the object has no row, the read
// failed, or 0 is stored.
uint32_t CQDBDatabaseImpl::GetEncyclopaediaRef(const DBObjID& object) {
    if (!Supports(persistence::db::kFeatureEncyclopaedia)) return 0;
    uint32_t value = 0;
    Read([&] {
        value = static_cast<uint32_t>(QueryLong(Sql("SELECT EncycRef FROM tObj WHERE ID=%u;", object.id)));
        return true;
    });
    return value;
}

CQDBDatabase* CQDBDatabaseImpl::GetEncyclopaediaSource(CDaoDatabase*) {
    // The argument is ignored; a database with the feature is its own source, and no reference is
    // added for the caller.
    return Supports(persistence::db::kFeatureEncyclopaedia) ? this : nullptr;
}
