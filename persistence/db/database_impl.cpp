#include "persistence/db/database_impl.h"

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

namespace {

using DBObjID = CQDBDatabase::DBObjID;

std::string Sql(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Sql(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[1024];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return std::string(buffer, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
}

std::string Quote(const char* text) {
    return JetLiteral(text);
}

void Drop(CDaoException* e) {
    e->Delete();
}

bool Absent(const char* name) {
    return !name || !*name;
}

bool SameName(const char* a, const char* b) {
    if (Absent(a) || Absent(b)) return Absent(a) == Absent(b);
    return std::strcmp(a, b) == 0;
}

// The LANGID whose column name equals the column ignoring case: the first installed locale.
LANGID g_wantedLanguage = 0;
std::string g_wantedColumn;
BOOL CALLBACK_FindLanguage(LPSTR localeText) {
    const LCID lcid = static_cast<LCID>(std::strtoul(localeText, nullptr, 16));
    const LANGID lang = LANGIDFROMLCID(lcid);
    if (platform::mfc::CompareNoCase(persistence::db::LanguageColumnName(lang), g_wantedColumn) == 0) {
        g_wantedLanguage = lang;
        return FALSE;
    }
    return TRUE;
}
LANGID LanguageOfColumn(const std::string& column) {
    g_wantedLanguage = 0;
    g_wantedColumn = column;
    EnumSystemLocalesA(CALLBACK_FindLanguage, LCID_INSTALLED);
    return g_wantedLanguage;
}

} // namespace

// --- Transactions

template <typename F> bool CQDBDatabaseImpl::Write(F&& step, bool report) {
    const bool outer = depth == 0;
    if (outer) {
        try {
            workspace.BeginTrans();
        } catch (CDaoException* e) {
            if (report) e->ReportError();
            Drop(e);
            return false;
        }
    }
    ++depth;
    bool ok = false;
    try {
        ok = step();
    } catch (CDaoException* e) {
        if (report) e->ReportError();
        Drop(e);
    } catch (Abort&) {
    } catch (...) {
        --depth;
        if (outer) try {
                workspace.Rollback();
            } catch (CDaoException* e) {
                Drop(e);
            }
        throw;
    }
    --depth;
    if (!outer) {
        if (!ok) throw Abort{};
        return true;
    }
    try {
        if (ok)
            workspace.CommitTrans();
        else
            workspace.Rollback();
    } catch (CDaoException* e) {
        if (report) e->ReportError();
        Drop(e);
        ok = false;
    }
    return ok;
}

template <typename F> bool CQDBDatabaseImpl::Read(F&& step) {
    try {
        return step();
    } catch (CDaoException* e) {
        Drop(e);
        return false;
    } catch (Abort&) {
        return false;
    }
}

template <typename F> bool CQDBDatabaseImpl::Listing(F&& step) {
    bool completed = false;
    const bool any = Read([&] {
        const bool r = step();
        completed = true;
        return r;
    });
    listingFailed_ = !completed;
    return any;
}

void CQDBDatabaseImpl::Exec(const std::string& sql) {
    Execute(sql.c_str(), dbFailOnError);
}

LONG CQDBDatabaseImpl::QueryLong(const std::string& sql, LONG missing) {
    CQDBRecordSet rs(this, sql.c_str(), true);
    if (!rs.IsOpen()) throw Abort{};
    return rs.IsEOF() ? missing : rs.GetFieldLong(0);
}

std::vector<LONG> CQDBDatabaseImpl::QueryLongs(const std::string& sql) {
    CQDBRecordSet rs(this, sql.c_str(), true);
    if (!rs.IsOpen()) throw Abort{};
    std::vector<LONG> values;
    for (; !rs.IsEOF(); rs.MoveNext())
        values.push_back(rs.GetFieldLong(0));
    return values;
}

std::string CQDBDatabaseImpl::Column() const {
    return "[" + std::string(static_cast<LPCSTR>(languageColumn)) + "]";
}

// --- Lifecycle

CQDBDatabaseImpl::CQDBDatabaseImpl(uint32_t id, CQDBDatabaseOwner* owner, LPCSTR path, LANGID language,
                                   bool readOnlyAsked, uint32_t featureBits)
    : CDaoDatabase(&workspace), manager(owner), dbId(id), features(featureBits) {
    const DWORD attributes = GetFileAttributesA(path);
    const bool fileReadOnly = attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY);
    readOnly = readOnlyAsked || fileReadOnly;
    try {
        CDaoDatabase::Open(path, fileReadOnly, readOnly, "");
    } catch (CDaoException* first) {
        if (fileReadOnly) {
            first->ReportError();
            throw first;
        }
        Drop(first);
        try {
            readOnly = true;
            CDaoDatabase::Open(path, TRUE, TRUE, "");
        } catch (CDaoException* second) {
            second->ReportError();
            throw second;
        }
    }
    if (manager) {
        manager->AddOwnerRef();
        holdsOwner = true;
    }
    if (!readOnly)
        Read([&] {
            ComputeCounters();
            return true;
        });
    {
        CQDBRecordSet foreign(this);
        hasForeignStringTable = foreign.OpenTable("tForeignStrChunkRef");
    }
    languageColumn = persistence::db::ChooseLanguageColumn(*this, language, false).c_str();
}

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
    if (cacheRefs >= refCount) return;
    ++cacheRefs;
    DropOwnerIfOnlyCached();
}

long CQDBDatabaseImpl::ReleaseCacheReference() {
    if (cacheRefs > 0) --cacheRefs;
    return Release();
}

void CQDBDatabaseImpl::DropOwnerIfOnlyCached() {
    if (!manager || !holdsOwner || refCount != cacheRefs) return;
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
    m_pDAOTableDefs->Refresh();
    Read([&] {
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
    return (mask & features) != 0;
}

bool CQDBDatabaseImpl::IsWritableFor(const DBObjID& row) {
    return Writable(row);
}

CQDBDatabase* CQDBDatabaseImpl::GetDatabaseById(uint32_t id) {
    return id == dbId ? this : nullptr;
}

void CQDBDatabaseImpl::FreeBuffer(uint8_t** buffer) {
    if (!buffer) return;
    delete[] * buffer;
    *buffer = nullptr;
}

void CQDBDatabaseImpl::FreeBuffer(uint8_t* buffer) {
    delete[] buffer;
}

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
    if (answer == persistence::db::StringLookup::Answer::kFound) {
        StepAddRef("tStrings", known);
        return known;
    }
    if (answer == persistence::db::StringLookup::Answer::kUnknown) {
        CQDBRecordSet found(
            this, ("SELECT ID FROM tStrings WHERE " + Column() + "=" + Quote(text) + ";").c_str(), true);
        if (!found.IsOpen()) throw Abort{};
        if (!found.IsEOF()) {
            const auto id = static_cast<uint32_t>(found.GetFieldLong(0));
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
    if (!table.SetFieldString(languageColumn, text)) throw Abort{};
    table.Update();
    strings.Learned(*this, text, id);
    return id;
}

void CQDBDatabaseImpl::StepAddRef(const char* table, uint32_t id) {
    const std::optional<LONG> use = [&]() -> std::optional<LONG> {
        CQDBRecordSet rs(this, Sql("SELECT use FROM %s WHERE ID=%u;", table, id).c_str(), true);
        if (!rs.IsOpen()) throw Abort{};
        if (rs.IsEOF()) return std::nullopt;
        return rs.GetFieldLong(0);
    }();
    // A reference to a row that is not there would point nowhere.
    if (!use) throw Abort{};
    const bool text = std::strcmp(table, "tStrings") == 0;
    const uint64_t before = text ? strings.BeforeChange(*this) : 0;
    Exec(Sql("UPDATE %s SET use=%u WHERE ID=%u;", table, static_cast<uint32_t>(*use) + 1, id));
    if (text) strings.AfterChange(*this, before);
}

void CQDBDatabaseImpl::StepRelease(const char* table, uint32_t id) {
    if (id == 0) return;
    const LONG use = QueryLong(Sql("SELECT use FROM %s WHERE ID=%u;", table, id));
    const bool text = std::strcmp(table, "tStrings") == 0;
    const uint64_t before = text ? strings.BeforeChange(*this) : 0;
    if (use < 2)
        Exec(Sql("DELETE * FROM %s WHERE ID=%u;", table, id));
    else
        Exec(Sql("UPDATE %s SET use=%u WHERE ID=%u;", table, static_cast<uint32_t>(use) - 1, id));
    if (text) strings.AfterChange(*this, before);
}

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
    return Write([&] { return (id = StepAddString(text)) != 0; }) ? id : 0;
}

bool CQDBDatabaseImpl::GetString(uint32_t id, CString& text) {
    text.Empty();
    if (languageColumn.IsEmpty()) return false;
    return Read([&] {
        CQDBRecordSet rs(this, ("SELECT " + Column() + Sql(" FROM tStrings WHERE ID=%u;", id)).c_str(), true);
        return rs.HasCurrentRecord() && rs.GetFieldString(0, text);
    });
}

bool CQDBDatabaseImpl::GetStringInDatabase(uint32_t id, uint32_t, CString& text) {
    return GetString(id, text);
}

bool CQDBDatabaseImpl::ChangeUse(const char* table, uint32_t id, bool add) {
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
    if (parent != 0 && QueryLong(Sql("SELECT COUNT(*) FROM tHier WHERE ID=%u;", parent)) == 0) throw Abort{};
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
    if (main) table.SetFieldLong("ParentID", static_cast<LONG>(*main));
    if (threshold) table.SetFieldFloat("Threshold", *threshold);
    if (tag) table.SetFieldLong("Tag", *tag);
    if (!table.SetFieldGUID("GUID", guid)) throw Abort{};
    table.Update();
}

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
            CQDBRecordSet rs(this, Sql("SELECT * FROM tObj WHERE ID=%u;", object.id).c_str(), false);
            if (!rs.HasCurrentRecord()) return false;
            rs.Edit();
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
            for (uint32_t at = newParent.id; at != 0;) {
                if (at == node.id || !seen.insert(at).second ||
                    seen.size() > persistence::db::kMaxFolderDepth)
                    return false;
                const std::vector<LONG> up = QueryLongs(Sql("SELECT Parent FROM tHier WHERE ID=%u;", at));
                if (up.empty()) return false;
                at = static_cast<uint32_t>(up.front());
            }
            Exec(Sql("UPDATE tHier SET Parent=%u WHERE ID=%u;", newParent.id, node.id));
            return GetRecordsAffected() == 1;
        },
        false);
}

bool CQDBDatabaseImpl::LinkObject(const DBObjID& node, const DBObjID& object) {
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
    return Supports(persistence::db::kFeatureEncyclopaedia) ? this : nullptr;
}

// --- Deleting

void CQDBDatabaseImpl::StepReleaseChunkStrings(const std::string& condition) {
    if (hasForeignStringTable) {
        const std::vector<LONG> ids =
            QueryLongs("SELECT NewStrID FROM tForeignStrChunkRef WHERE " + condition + ";");
        for (LONG id : ids)
            StepRelease("tStrings", static_cast<uint32_t>(id));
        if (!ids.empty()) Exec("DELETE * FROM tForeignStrChunkRef WHERE " + condition + ";");
    }
    const std::vector<LONG> ids = QueryLongs("SELECT StringID FROM tChunkStrRef WHERE " + condition + ";");
    for (LONG id : ids)
        StepRelease("tStrings", static_cast<uint32_t>(id));
    if (!ids.empty()) Exec("DELETE * FROM tChunkStrRef WHERE " + condition + ";");
}

void CQDBDatabaseImpl::StepReleaseNameAndPreview(const char* table, uint32_t id) {
    CQDBRecordSet row(this, Sql("SELECT Name, Preview FROM %s WHERE ID=%u;", table, id).c_str(), true);
    if (!row.IsOpen()) throw Abort{};
    if (row.IsEOF()) return;
    const auto name = static_cast<uint32_t>(row.GetFieldLong(0));
    const auto preview = static_cast<uint32_t>(row.GetFieldLong(1));
    row.Close();
    StepRelease("tStrings", name);
    StepRelease("tPic", preview);
}

// An object with its links, chunks and their strings, name, preview, and also its alternatives,
// keywords and properties, so that nothing keeps pointing at it and no use is left behind.
void CQDBDatabaseImpl::StepDeleteObject(uint32_t id) {
    // The alternatives first, and theirs (a damaged file may chain them deep or in a circle).
    if (Supports(persistence::db::kFeatureAlternatives)) {
        std::vector<uint32_t> below;
        std::set<uint32_t> reached{id};
        for (size_t i = 0;; ++i) {
            const uint32_t of = i == 0 ? id : below[i - 1];
            for (LONG alternative : QueryLongs(Sql("SELECT ID FROM tObj WHERE ParentID=%u;", of)))
                if (reached.insert(static_cast<uint32_t>(alternative)).second)
                    below.push_back(static_cast<uint32_t>(alternative));
            if (i == below.size()) break;
        }
        for (auto it = below.rbegin(); it != below.rend(); ++it)
            StepDeleteOneObject(*it);
    }
    StepDeleteOneObject(id);
}

void CQDBDatabaseImpl::StepDeleteOneObject(uint32_t id) {
    Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u;", id));
    StepReleaseChunkStrings(Sql("ObjID=%u", id));
    Exec(Sql("DELETE * FROM tChunks WHERE ID=%u;", id));
    if (Supports(persistence::db::kFeatureKeywords)) {
        for (LONG text : QueryLongs(Sql("SELECT StrID FROM tKeywords WHERE ObjID=%u;", id)))
            StepRelease("tStrings", static_cast<uint32_t>(text));
        Exec(Sql("DELETE * FROM tKeywords WHERE ObjID=%u;", id));
    }
    if (Supports(persistence::db::kFeatureProperties)) {
        for (LONG text : QueryLongs(Sql("SELECT strVal FROM tProps WHERE ID=%u;", id)))
            StepRelease("tStrings", static_cast<uint32_t>(text));
        Exec(Sql("DELETE * FROM tProps WHERE ID=%u;", id));
        if (Supports(persistence::db::kFeatureSubItems))
            Exec(Sql("DELETE * FROM tSubPropDefs WHERE ObjID=%u;", id));
    }
    StepReleaseNameAndPreview("tObj", id);
    Exec(Sql("DELETE * FROM tObj WHERE ID=%u;", id));
}

// A node with everything below it, depth first. Objects also linked into a node outside the
// subtree lose only their links into it; the others are deleted. The walk keeps its own stack, so
// that a tree of any depth (a damaged file's too) can be deleted; a node met twice (a cycle) is
// deleted once.
void CQDBDatabaseImpl::StepDeleteNode(uint32_t id) {
    struct Frame {
        uint32_t id;
        std::vector<LONG> children;
        size_t next = 0;
    };
    std::set<uint32_t> reached{id};
    std::vector<Frame> stack;
    auto enter = [&](uint32_t node) {
        for (LONG object : QueryLongs(Sql("SELECT Obj FROM tObjHierLink WHERE Parent=%u;", node))) {
            Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u AND Parent=%u;", object, node));
            if (QueryLong(Sql("SELECT COUNT(*) FROM tObjHierLink WHERE Obj=%u;", object)) == 0)
                StepDeleteObject(static_cast<uint32_t>(object));
        }
        stack.push_back(Frame{node, QueryLongs(Sql("SELECT ID FROM tHier WHERE Parent=%u;", node))});
    };
    enter(id);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.children.size()) {
            const auto child = static_cast<uint32_t>(top.children[top.next++]);
            if (reached.insert(child).second) enter(child);
            continue;
        }
        const uint32_t node = top.id;
        stack.pop_back();
        StepReleaseNameAndPreview("tHier", node);
        Exec(Sql("DELETE * FROM tHier WHERE ID=%u;", node));
        // A root entry of a deleted node would list a root that is not there.
        Exec(Sql("DELETE * FROM tRoots WHERE RootID=%u;", node));
    }
}

bool CQDBDatabaseImpl::DeleteRoot(uint32_t rootId) {
    if (readOnly) return false;
    return Write([&] {
        Exec(Sql("DELETE * FROM tRoots WHERE RootID=%u;", rootId));
        return true;
    });
}

bool CQDBDatabaseImpl::DeleteObject(const DBObjID& row) {
    if (!Writable(row)) return false;
    return Write([&] {
        if (row.kind == kNode) {
            StepDeleteNode(row.id);
        } else {
            StepDeleteObject(row.id);
        }
        return true;
    });
}

bool CQDBDatabaseImpl::DeleteIfWritable(const DBObjID& row) {
    return Writable(row) && DeleteObject(row);
}

bool CQDBDatabaseImpl::DeleteAlternatives(const DBObjID& main) {
    if (!Supports(persistence::db::kFeatureAlternatives) || !Writable(main)) return false;
    return Write([&] {
        const std::vector<LONG> ids = QueryLongs(Sql("SELECT ID FROM tObj WHERE ParentID=%u;", main.id));
        if (ids.empty()) return false;
        for (LONG id : ids)
            StepDeleteObject(static_cast<uint32_t>(id));
        return true;
    });
}

bool CQDBDatabaseImpl::UnlinkObject(const DBObjID& row, const DBObjID& node) {
    if (!Writable(row) || !MineOrZero(node)) return false;
    return Write([&] {
        if (row.kind == kNode) {
            StepDeleteNode(row.id);
            return true;
        }
        Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u AND Parent=%u;", row.id, node.id));
        if (QueryLong(Sql("SELECT COUNT(*) FROM tObjHierLink WHERE Obj=%u;", row.id)) == 0)
            StepDeleteObject(row.id);
        return true;
    });
}

bool CQDBDatabaseImpl::RemoveLink(const DBObjID& node, const DBObjID& object) {
    if (!Writable(object) || !Mine(node) || object.kind != kObject) return false;
    return Write([&] {
        Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u AND Parent=%u;", object.id, node.id));
        if (QueryLong(Sql("SELECT COUNT(*) FROM tObjHierLink WHERE Obj=%u;", object.id)) == 0)
            StepDeleteObject(object.id);
        return true;
    });
}

bool CQDBDatabaseImpl::UnlinkAll(const DBObjID& row) {
    if (!Writable(row)) return false;
    return Write([&] {
        if (row.kind == kNode)
            Exec(Sql("UPDATE tHier SET Parent=0 WHERE ID=%u;", row.id));
        else
            Exec(Sql("DELETE * FROM tObjHierLink WHERE Obj=%u;", row.id));
        return true;
    });
}

uint32_t CQDBDatabaseImpl::GetLinkCount(const DBObjID& object) {
    if (!Mine(object)) return 0;
    uint32_t count = 0;
    Read([&] {
        count = static_cast<uint32_t>(
            QueryLong(Sql("SELECT COUNT(*) FROM tObjHierLink WHERE Obj=%u;", object.id)));
        return true;
    });
    return count;
}

bool CQDBDatabaseImpl::IsInPrimaryOrReadOnly(const DBObjID&) {
    return false;
}

// --- Reading the structure

bool CQDBDatabaseImpl::GetRoots(IqornVector<RootInfoItem>& roots) {
    roots.Clear();
    return Read([&] {
        CQDBRecordSet rs(this, "SELECT RootID,Type FROM tRoots;", true);
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true)
            roots.PushBack(RootInfoItem{DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kNode},
                                        static_cast<uint32_t>(rs.GetFieldLong(1))});
        return any;
    });
}

bool CQDBDatabaseImpl::GetHierParent(const DBObjID& node, DBObjID& parent) {
    if (node.kind != kNode || !MineOrZero(node)) return false;
    return Read([&] {
        CQDBRecordSet rs(this, Sql("SELECT Parent FROM tHier WHERE ID=%u;", node.id).c_str(), true);
        if (!rs.HasCurrentRecord()) return false;
        parent = DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kNode};
        return true;
    });
}

bool CQDBDatabaseImpl::GetHierPath(const DBObjID& node, IqornVector<DBObjID>& path, uint32_t* rootType) {
    DBObjID top = node;
    std::set<uint32_t> seen{node.id};
    bool whole = true;
    for (DBObjID parent; GetHierParent(top, parent) && parent.id != 0;) {
        // A cycle or a chain deeper than folders nest: a damaged file.
        if (!seen.insert(parent.id).second || path.Size() >= persistence::db::kMaxFolderDepth) {
            whole = false;
            break;
        }
        path.PushBack(parent);
        top = parent;
    }
    if (rootType)
        Read([&] {
            CQDBRecordSet rs(this, Sql("SELECT Type FROM tRoots WHERE RootID=%u;", top.id).c_str(), true);
            if (rs.HasCurrentRecord()) *rootType = static_cast<uint32_t>(rs.GetFieldLong(0));
            return true;
        });
    return whole;
}

bool CQDBDatabaseImpl::GetObjectParents(const DBObjID& object, IqornVector<DBObjID>& parents) {
    if (object.kind != kObject || !MineOrZero(object)) return false;
    return Read([&] {
        bool any = false;
        for (LONG parent : QueryLongs(Sql("SELECT Parent FROM tObjHierLink WHERE Obj=%u;", object.id))) {
            parents.PushBack(DBObjID{dbId, static_cast<uint32_t>(parent), kNode});
            any = true;
        }
        return any;
    });
}

bool CQDBDatabaseImpl::GetHierChildren(const DBObjID& node, IqornVector<HierObjInfoItem>& children,
                                       bool namesOnly) {
    listingFailed_ = false;
    if (!MineOrZero(node) || languageColumn.IsEmpty()) return false;
    const std::string column = "tStrings." + Column();
    const std::string parent = std::to_string(node.id);
    auto list = [&](const std::string& sql, bool previews) {
        CQDBRecordSet rs(this, sql.c_str(), true);
        if (!rs.IsOpen()) throw Abort{};
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true) {
            HierObjInfoItem item;
            item.id = DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kNode};
            rs.GetFieldString(1, item.name);
            rs.GetFieldGUID(2, item.guid);
            if (previews) item.preview = rs.GetFieldImage(3);
            children.PushBack(item);
        }
        return any;
    };
    return Listing([&] {
        // Every named child, with its preview when it has one: a folder without a picture still
        // shows beside siblings that have one.
        if (!namesOnly)
            return list(
                "SELECT tHier.ID, " + column +
                    ", tHier.GUID, tPic.Pic FROM (tStrings INNER JOIN tHier ON tStrings.ID = tHier.Name) "
                    "LEFT JOIN tPic ON tPic.ID = tHier.Preview WHERE tHier.Parent = " +
                    parent + ";",
                true);
        return list("SELECT tHier.ID, " + column +
                        ", tHier.GUID FROM tStrings INNER JOIN tHier ON tStrings.ID = tHier.Name WHERE "
                        "tHier.Parent = " +
                        parent + ";",
                    false);
    });
}

bool CQDBDatabaseImpl::ListObjects(const std::string& sql, IqornVector<HierObjInfoItem>& out, bool namesOnly,
                                   CQDBQueryCallbackIF* callback, uint32_t rootType) {
    // The root-type filter: node verdicts are computed once per listing.
    std::optional<uint32_t> acceptedRoot;
    std::map<uint32_t, bool> verdicts;
    if (rootType != kAnyRootType) {
        CQDBRecordSet roots(this, "SELECT RootID,Type FROM tRoots;", true);
        for (; !roots.IsEOFOrClosed(); roots.MoveNext())
            if (static_cast<uint32_t>(roots.GetFieldLong(1)) == rootType) {
                acceptedRoot = static_cast<uint32_t>(roots.GetFieldLong(0));
                break;
            }
    }
    auto nodeAccepted = [&](uint32_t node) {
        std::vector<uint32_t> visited;
        std::set<uint32_t> onPath;
        bool verdict = false;
        for (uint32_t at = node;;) {
            if (auto known = verdicts.find(at); known != verdicts.end()) {
                verdict = known->second;
                break;
            }
            // A cycle, or deeper than folders nest: not below the root.
            if (!onPath.insert(at).second || visited.size() > persistence::db::kMaxFolderDepth) break;
            visited.push_back(at);
            if (at == *acceptedRoot) {
                verdict = true;
                break;
            }
            const std::vector<LONG> up = QueryLongs(Sql("SELECT Parent FROM tHier WHERE ID=%u;", at));
            if (up.empty()) return false;
            if (up.front() == 0) break;
            at = static_cast<uint32_t>(up.front());
        }
        for (uint32_t v : visited)
            verdicts[v] = verdict;
        return verdict;
    };
    auto passes = [&](uint32_t object) {
        if (rootType == kAnyRootType) return true;
        if (!acceptedRoot) return false;
        for (LONG node : QueryLongs(Sql("SELECT Parent FROM tObjHierLink WHERE Obj=%u;", object)))
            if (nodeAccepted(static_cast<uint32_t>(node))) return true;
        return false;
    };

    CQDBRecordSet rs(this, sql.c_str(), true);
    if (!rs.IsOpen()) throw Abort{};
    if (rs.IsEOF()) return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (callback && !callback->Continue()) return false;
        const auto id = static_cast<uint32_t>(rs.GetFieldLong(0));
        if (!passes(id)) continue;
        HierObjInfoItem item;
        item.id = DBObjID{dbId, id, kObject};
        rs.GetFieldString(1, item.name);
        rs.GetFieldGUID(2, item.guid);
        if (!namesOnly) item.preview = rs.GetFieldImage(3);
        out.PushBack(item);
    }
    return true;
}

bool CQDBDatabaseImpl::GetNodeObjects(const DBObjID& node, IqornVector<HierObjInfoItem>& objects,
                                      bool namesOnly, CQDBQueryCallbackIF* callback) {
    listingFailed_ = false;
    if (!MineOrZero(node) || languageColumn.IsEmpty()) return false;
    const std::string column = "tStrings." + Column();
    const std::string sql =
        namesOnly
            ? "SELECT tObj.ID, " + column +
                  ", tObj.GUID FROM tStrings INNER JOIN (tObj INNER JOIN tObjHierLink ON tObj.ID = "
                  "tObjHierLink.Obj) ON tStrings.ID = tObj.Name WHERE tObjHierLink.Parent=" +
                  std::to_string(node.id) + ";"
            : "SELECT tObj.ID, " + column +
                  ", tObj.GUID, tPic.Pic FROM tPic INNER JOIN (tStrings INNER JOIN (tObj INNER JOIN "
                  "tObjHierLink ON tObj.ID = tObjHierLink.Obj) ON tStrings.ID = tObj.Name) ON tPic.ID = "
                  "tObj.Preview WHERE tObjHierLink.Parent=" +
                  std::to_string(node.id) + ";";
    return Listing([&] { return ListObjects(sql, objects, namesOnly, callback, kAnyRootType); });
}

bool CQDBDatabaseImpl::FindBy(const std::string& sql, IqornVector<HierObjInfoItem>& found, uint32_t rootType,
                              bool namesOnly, CQDBQueryCallbackIF* callback) {
    return Read([&] { return ListObjects(sql, found, namesOnly, callback, rootType); });
}

bool CQDBDatabaseImpl::FindObjectsByName(LPCSTR pattern, IqornVector<HierObjInfoItem>& found,
                                         uint32_t rootType, bool namesOnly, CQDBQueryCallbackIF* callback) {
    if (languageColumn.IsEmpty()) return false;
    const std::string column = "tStrings." + Column();
    const std::string sql =
        namesOnly
            ? "SELECT tObj.ID, " + column +
                  ", tObj.GUID FROM tStrings INNER JOIN tObj ON tStrings.ID = tObj.Name WHERE " + column +
                  " LIKE " + Quote(pattern) + ";"
            : "SELECT tObj.ID, " + column +
                  ", tObj.GUID, tPic.Pic FROM tPic INNER JOIN (tStrings INNER JOIN tObj ON tStrings.ID = "
                  "tObj.Name) ON tPic.ID = tObj.Preview WHERE " +
                  column + " LIKE " + Quote(pattern) + ";";
    return FindBy(sql, found, rootType, namesOnly, callback);
}

bool CQDBDatabaseImpl::FindObjectsByKeyword(LPCSTR pattern, IqornVector<HierObjInfoItem>& found,
                                            uint32_t rootType, bool namesOnly,
                                            CQDBQueryCallbackIF* callback) {
    if (!Supports(persistence::db::kFeatureKeywords) || languageColumn.IsEmpty()) return false;
    const std::string name = "tStrings1." + Column();
    const std::string keyword = "tStrings." + Column();
    const std::string objects = "(tObj INNER JOIN tStrings AS tStrings1 ON tObj.Name = tStrings1.ID)";
    const std::string keywords = "(tKeywords INNER JOIN tStrings ON tKeywords.StrID = tStrings.ID)";
    const std::string sql =
        namesOnly
            ? "SELECT DISTINCT tObj.ID, " + name + ", tObj.GUID FROM " + keywords + " INNER JOIN " + objects +
                  " ON tKeywords.ObjID = tObj.ID WHERE " + keyword + " LIKE " + Quote(pattern) + ";"
            : "SELECT DISTINCT tObj.ID, " + name + ", tObj.GUID, tPic.Pic FROM tPic INNER JOIN (" + keywords +
                  " INNER JOIN " + objects +
                  " ON tKeywords.ObjID = tObj.ID) ON tPic.ID = tObj.Preview WHERE " + keyword + " LIKE " +
                  Quote(pattern) + ";";
    return FindBy(sql, found, rootType, namesOnly, callback);
}

bool CQDBDatabaseImpl::ListNames(uint32_t node, bool objects, std::vector<uint32_t>& ids) {
    qornVector<HierObjInfoItem> items;
    const bool any = objects ? GetNodeObjects(DBObjID{dbId, node, kNode}, items, true, nullptr)
                             : GetHierChildren(DBObjID{dbId, node, kNode}, items, true);
    for (const HierObjInfoItem& item : items.storage())
        ids.push_back(item.id.id);
    return any;
}

bool CQDBDatabaseImpl::ApplyRecursive(const DBObjID& node, IQDBApplyRecursiveCallBack* callback) {
    // A node's objects, then its children in order, each with everything below it: depth first
    // with a stack of its own. A folder deeper than folders nest is damage and ends the walk.
    std::set<uint32_t> walked;
    std::vector<std::pair<uint32_t, size_t>> pending{{node.id, 0}};
    while (!pending.empty()) {
        const auto [at, depth] = pending.back();
        pending.pop_back();
        if (!walked.insert(at).second) continue; // a cycle in a damaged file
        if (depth > persistence::db::kMaxFolderDepth) return false;
        qornVector<HierObjInfoItem> objects;
        GetNodeObjects(DBObjID{dbId, at, kNode}, objects, true, nullptr);
        for (const HierObjInfoItem& item : objects.storage())
            if (!callback || !callback->Apply(this, item)) return false;
        std::vector<uint32_t> children;
        ListNames(at, false, children);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return true;
}

bool CQDBDatabaseImpl::GetEntryInfo(const DBObjID& row, HierObjInfoItem& item) {
    if (!MineOrZero(row)) return false;
    return Read([&] {
        CQDBRecordSet rs(
            this, Sql("SELECT Name,Preview,GUID FROM %s WHERE ID=%u;", TableOf(row), row.id).c_str(), true);
        if (!rs.HasCurrentRecord()) return false;
        item.id = row;
        GetStringInDatabase(static_cast<uint32_t>(rs.GetFieldLong(0)), row.dbId, item.name);
        rs.GetFieldGUID(2, item.guid);
        return true;
    });
}

bool CQDBDatabaseImpl::GetEntryInfoWithPreview(const DBObjID& row, HierObjInfoItem& item) {
    if (!GetEntryInfo(row, item)) return false;
    Read([&] {
        const LONG preview = QueryLong(Sql("SELECT Preview FROM %s WHERE ID=%u;", TableOf(row), row.id));
        if (preview == 0) return true;
        CQDBRecordSet pic(
            this, Sql("SELECT Pic FROM tPic WHERE ID=%u;", static_cast<uint32_t>(preview)).c_str(), true);
        if (pic.HasCurrentRecord()) item.preview = pic.GetFieldImage(0);
        return true;
    });
    return true;
}

bool CQDBDatabaseImpl::GetPreviewData(const DBObjID& row, uint8_t*& data, uint32_t& size) {
    data = nullptr;
    size = 0;
    if (!MineOrZero(row)) return false;
    return Read([&] {
        const LONG preview = QueryLong(Sql("SELECT Preview FROM %s WHERE ID=%u;", TableOf(row), row.id));
        if (preview == 0) return false;
        CQDBRecordSet pic(
            this, Sql("SELECT Pic FROM tPic WHERE ID=%u;", static_cast<uint32_t>(preview)).c_str(), true);
        return pic.HasCurrentRecord() && pic.GetFieldBlob(0, data, size);
    });
}

bool CQDBDatabaseImpl::FindByGUID(const GUID* guid, DBObjID& found) {
    if (!guid) return false;
    const std::string text = platform::win32::GuidToString(*guid);
    return Read([&] {
        for (const int32_t kind : {kObject, kNode}) {
            CQDBRecordSet rs(this,
                             (std::string("SELECT ID FROM ") + (kind == kObject ? "tObj" : "tHier") +
                              " WHERE GUID='" + text + "';")
                                 .c_str(),
                             true);
            if (rs.HasCurrentRecord()) {
                found = DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kind};
                return true;
            }
        }
        return false;
    });
}

bool CQDBDatabaseImpl::GetAlternatives(const DBObjID& main, bool untagged,
                                       IqornVector<ObjLodAlternativeInfoItem>& alternatives) {
    if (!Supports(persistence::db::kFeatureAlternatives) || main.kind != kObject || !MineOrZero(main))
        return false;
    return Read([&] {
        CQDBRecordSet rs(this,
                         Sql("SELECT ID,GUID,Tag,Threshold FROM tObj WHERE %s ParentID=%u;",
                             untagged ? " Tag IS NULL AND " : " Tag IS NOT NULL AND ", main.id)
                             .c_str(),
                         true);
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true) {
            ObjLodAlternativeInfoItem item;
            item.id = DBObjID{main.dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kObject};
            rs.GetFieldGUID(1, item.guid);
            item.tag = rs.GetFieldLong(2);
            item.threshold = rs.GetFieldFloat(3, false);
            alternatives.PushBack(item);
        }
        return any;
    });
}

bool CQDBDatabaseImpl::FindObjectsByEncyclopaediaRefs(const IqornVector<uint32_t>& references,
                                                      IqornVector<DBEncyID>& found) {
    if (references.Size() == 0) return false;
    std::string sql = "SELECT DISTINCT ID, EncycRef FROM tObj WHERE EncycRef IN (";
    for (size_t i = 0; i < references.Size(); ++i)
        sql += (i ? ", " : "") + std::to_string(references.Element(i));
    sql += Supports(persistence::db::kFeatureAlternatives) ? ") AND ParentID IS NULL;" : ");";
    return Read([&] {
        CQDBRecordSet rs(this, sql.c_str(), true);
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true)
            found.PushBack(DBEncyID{DBObjID{dbId, static_cast<uint32_t>(rs.GetFieldLong(0)), kObject},
                                    static_cast<uint32_t>(rs.GetFieldLong(1))});
        return any;
    });
}

// --- Material search

bool CQDBDatabaseImpl::MaterialMatches(uint32_t objectId, const MaterialRecord* wanted) {
    if (!wanted) return false;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!ReadChunk(DBObjID{dbId, objectId, kObject}, 1, data, size)) return false;
    const std::unique_ptr<uint8_t[]> owned(data);
    MaterialRecord* record = nullptr;
    if (FAILED(MaterialRecordFromBlob(data, size, &record)) || !record) return false;
    const bool match = SameName(record->colorTextureName, wanted->colorTextureName) &&
                       SameName(record->bumpTextureName, wanted->bumpTextureName) &&
                       SameName(record->reflectionTextureName, wanted->reflectionTextureName);
    FreeMaterialRecord(&record);
    return match;
}

bool CQDBDatabaseImpl::FindObjectsByMaterial(const IqornVector<DBObjID>& objects,
                                             const MaterialRecord* material,
                                             IqornVector<ObjAndPosInfoItem>& found, bool namesOnly,
                                             bool stopAtFirst) {
    for (size_t i = 0; i < objects.Size(); ++i) {
        const DBObjID& object = objects.Element(i);
        if (!MaterialMatches(object.id, material)) continue;
        std::vector<LONG> parents;
        Read([&] {
            parents = QueryLongs(Sql("SELECT Parent FROM tObjHierLink WHERE Obj=%u;", object.id));
            return true;
        });
        if (parents.empty()) continue;
        ObjAndPosInfoItem item;
        if (namesOnly)
            GetEntryInfo(object, item.object);
        else
            GetEntryInfoWithPreview(object, item.object);
        item.node.id = DBObjID{object.dbId, static_cast<uint32_t>(parents.front()), kNode};
        found.PushBack(item);
        if (stopAtFirst) break;
    }
    return true;
}

bool CQDBDatabaseImpl::FindNodeObjectsByMaterial(const DBObjID& node, const MaterialRecord* material,
                                                 IqornVector<ObjAndPosInfoItem>& found, bool namesOnly,
                                                 bool stopAtFirst, bool noRecursion,
                                                 CQDBQueryCallbackIF* callback) {
    // Depth first in the order of the listings, with a stack of its own; a folder deeper than
    // folders nest is damage: the search stops there and answers false.
    std::set<uint32_t> searched;
    std::vector<std::pair<uint32_t, size_t>> pending{{node.id, 0}};
    bool stopped = false;
    while (!pending.empty() && !stopped) {
        const auto [at, depth] = pending.back();
        pending.pop_back();
        if (!searched.insert(at).second) continue;
        if (depth > persistence::db::kMaxFolderDepth) return false;
        qornVector<HierObjInfoItem> objects;
        GetNodeObjects(DBObjID{dbId, at, kNode}, objects, namesOnly, callback);
        for (HierObjInfoItem& item : objects.storage()) {
            if (stopped || !MaterialMatches(item.id.id, material)) {
                delete item.preview;
                continue;
            }
            ObjAndPosInfoItem hit;
            hit.object = item;
            hit.node.id = DBObjID{dbId, at, kNode};
            found.PushBack(hit);
            if (stopAtFirst) stopped = true;
        }
        if (noRecursion) break;
        std::vector<uint32_t> children;
        ListNames(at, false, children);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return true;
}

bool CQDBDatabaseImpl::HasTextureRefTable() {
    return false;
}
bool CQDBDatabaseImpl::BuildTextureRefTable() {
    return false;
}
void CQDBDatabaseImpl::UpdateTextureRefs(const DBObjID&, const MaterialRecord*) {}
bool CQDBDatabaseImpl::GetCategoryWriteTargets(IqornVector<CategoryWriteTarget>&) {
    return false;
}
bool CQDBDatabaseImpl::SetCategoryWriteTargets(const IqornVector<CategoryWriteTarget>&) {
    return false;
}

// --- Chunks

void CQDBDatabaseImpl::StepWriteChunk(uint32_t objectId, uint32_t chunkId, Gdiplus::Bitmap* bitmap,
                                      bool lossless, const uint8_t* data, uint32_t size) {
    if (QueryLong(Sql("SELECT COUNT(*) FROM tObj WHERE ID=%u;", objectId)) == 0) throw Abort{};
    StepReleaseChunkStrings(Sql("ObjID=%u AND ChunkID=%u", objectId, chunkId));
    const LONG rows =
        QueryLong(Sql("SELECT COUNT(*) FROM tChunks WHERE ID=%u AND ChunkID=%u;", objectId, chunkId));
    CQDBRecordSet rs(this);
    if (rows == 0) {
        if (!rs.OpenTable("tChunks")) throw Abort{};
        rs.AddNew();
        rs.SetFieldLong("ID", static_cast<LONG>(objectId));
        rs.SetFieldLong("ChunkID", static_cast<LONG>(chunkId));
    } else {
        if (!rs.Open(Sql("SELECT Data FROM tChunks WHERE ID=%u AND ChunkID=%u;", objectId, chunkId).c_str(),
                     false))
            throw Abort{};
        rs.Edit();
    }
    if (bitmap ? !rs.SetFieldImage("Data", bitmap, lossless ? 0 : 1) : !rs.SetFieldBlob("Data", data, size))
        throw Abort{};
    rs.Update();
}

bool CQDBDatabaseImpl::WriteChunkImage(const DBObjID& object, uint32_t chunkId, Gdiplus::Bitmap* bitmap,
                                       bool lossless) {
    if (object.kind != kObject || !Writable(object) || !bitmap) return false;
    return Write([&] {
        StepWriteChunk(object.id, chunkId, bitmap, lossless, nullptr, 0);
        return true;
    });
}

bool CQDBDatabaseImpl::WriteChunk(const DBObjID& object, uint32_t chunkId, const uint8_t* data,
                                  uint32_t size) {
    if (object.kind != kObject || !Writable(object)) return false;
    return Write([&] {
        StepWriteChunk(object.id, chunkId, nullptr, false, data, size);
        return true;
    });
}

bool CQDBDatabaseImpl::WriteChunkWithStrings(const DBObjID& object, uint32_t chunkId, const uint8_t* data,
                                             uint32_t size, const IqornVector<uint32_t>& stringIds) {
    if (object.kind != kObject || !Writable(object)) return false;
    return Write([&] {
        StepWriteChunk(object.id, chunkId, nullptr, false, data, size);
        CQDBRecordSet table(this);
        for (size_t i = 0; i < stringIds.Size(); ++i) {
            const uint32_t id = stringIds.Element(i);
            if (id == 0) continue;
            // Every row stands for a use the caller already holds of an existing string.
            if (QueryLong(Sql("SELECT COUNT(*) FROM tStrings WHERE ID=%u;", id)) == 0) return false;
            if (!table.IsOpen() && !table.OpenTable("tChunkStrRef")) return false;
            table.AddNew();
            table.SetFieldLong("ObjID", static_cast<LONG>(object.id));
            table.SetFieldLong("ChunkID", static_cast<LONG>(chunkId));
            table.SetFieldLong("StringID", static_cast<LONG>(id));
            table.Update();
        }
        return true;
    });
}

bool CQDBDatabaseImpl::DeleteChunk(const DBObjID& object, uint32_t chunkId) {
    if (object.kind != kObject || !Writable(object)) return false;
    return Write([&] {
        StepReleaseChunkStrings(Sql("ObjID=%u AND ChunkID=%u", object.id, chunkId));
        Exec(Sql("DELETE FROM tChunks WHERE ID=%u AND ChunkID=%u;", object.id, chunkId));
        return true;
    });
}

bool CQDBDatabaseImpl::ReadChunk(const DBObjID& object, uint32_t chunkId, uint8_t*& data, uint32_t& size) {
    data = nullptr;
    size = 0;
    if (object.kind != kObject || !MineOrZero(object)) return false;
    return Read([&] {
        CQDBRecordSet rs(
            this, Sql("SELECT Data FROM tChunks WHERE ID=%u AND ChunkID=%u;", object.id, chunkId).c_str(),
            true);
        return rs.HasCurrentRecord() && rs.GetFieldBlob(0, data, size);
    });
}

Gdiplus::Bitmap* CQDBDatabaseImpl::ReadChunkImage(const DBObjID& object, uint32_t chunkId) {
    if (object.kind != kObject || !MineOrZero(object)) return nullptr;
    Gdiplus::Bitmap* bitmap = nullptr;
    Read([&] {
        CQDBRecordSet rs(
            this, Sql("SELECT Data FROM tChunks WHERE ID=%u AND ChunkID=%u;", object.id, chunkId).c_str(),
            true);
        if (rs.HasCurrentRecord()) bitmap = rs.GetFieldImage(0);
        return true;
    });
    return bitmap;
}

bool CQDBDatabaseImpl::ReadAllChunks(const DBObjID& object, IqornVector<ObjChunkData>& chunks) {
    listingFailed_ = false;
    if (object.kind != kObject || !MineOrZero(object)) return false;
    return Listing([&] {
        CQDBRecordSet rs(this, Sql("SELECT ChunkID,Data FROM tChunks WHERE ID=%u;", object.id).c_str(), true);
        if (!rs.IsOpen()) throw Abort{};
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true) {
            const auto chunkId = static_cast<uint32_t>(rs.GetFieldLong(0));
            if (chunkId <= 1) continue;
            ObjChunkData chunk;
            chunk.chunkId = chunkId;
            rs.GetFieldBlob(1, chunk.data, chunk.size);
            chunks.PushBack(chunk);
        }
        return any;
    });
}

bool CQDBDatabaseImpl::HasChunk(const DBObjID& object, uint32_t chunkId) {
    if (object.kind != kObject || !MineOrZero(object)) return false;
    return Read([&] {
        return QueryLong(
                   Sql("SELECT COUNT (*) FROM tChunks WHERE ID=%u AND ChunkID=%u;", object.id, chunkId)) > 0;
    });
}

bool CQDBDatabaseImpl::GetChunkStrings(const DBObjID& object, uint32_t chunkId,
                                       IqornVector<ObjChunkStrings>& strings) {
    return Read([&] {
        if (hasForeignStringTable) {
            std::vector<std::pair<LONG, LONG>> pairs;
            {
                CQDBRecordSet rs(this,
                                 Sql("SELECT OrigStrID, NewStrID FROM tForeignStrChunkRef WHERE ObjID=%u AND "
                                     "ChunkID=%u;",
                                     object.id, chunkId)
                                     .c_str(),
                                 true);
                for (; !rs.IsEOFOrClosed(); rs.MoveNext())
                    pairs.emplace_back(rs.GetFieldLong(0), rs.GetFieldLong(1));
            }
            if (!pairs.empty()) {
                for (const auto& [original, local] : pairs) {
                    ObjChunkStrings item;
                    item.stringId = static_cast<uint32_t>(original);
                    GetString(static_cast<uint32_t>(local), item.text);
                    strings.PushBack(item);
                }
                return true;
            }
        }
        if (languageColumn.IsEmpty()) return false;
        // Only the chunk's own references: a copy of the chunk takes a use of each, so strings of
        // the object's other chunks would pile up in every generation of copies.
        CQDBRecordSet rs(
            this,
            ("SELECT tChunkStrRef.StringID, tStrings." + Column() +
             " FROM tStrings INNER JOIN tChunkStrRef ON tStrings.ID = tChunkStrRef.StringID WHERE "
             "tChunkStrRef.ObjID=" +
             std::to_string(object.id) + " AND tChunkStrRef.ChunkID=" + std::to_string(chunkId) + ";")
                .c_str(),
            true);
        for (; !rs.IsEOFOrClosed(); rs.MoveNext()) {
            ObjChunkStrings item;
            item.stringId = static_cast<uint32_t>(rs.GetFieldLong(0));
            rs.GetFieldString(1, item.text);
            strings.PushBack(item);
        }
        return strings.Size() != 0;
    });
}

bool CQDBDatabaseImpl::SetForeignStringRefs(const DBObjID& object, uint32_t chunkId,
                                            const IqornVector<ObjChunkStrings>& strings) {
    if (object.kind != kObject || !Writable(object)) return false;
    const bool hadTable = hasForeignStringTable;
    const bool ok = Write([&] {
        if (!hasForeignStringTable) {
            CQDBRecordSet probe(this);
            if (!probe.OpenTable("tForeignStrChunkRef")) {
                CDaoTableDef table(this);
                table.Create("tForeignStrChunkRef");
                for (const char* field : {"ObjID", "ChunkID", "OrigStrID", "NewStrID"}) {
                    CDaoFieldInfo info;
                    info.m_strName = field;
                    info.m_nType = dbLong;
                    info.m_lSize = 4;
                    table.CreateField(info);
                }
                for (const char* field : {"ObjID", "ChunkID"}) {
                    CDaoIndexFieldInfo indexField;
                    indexField.m_strName = field;
                    CDaoIndexInfo index;
                    index.m_strName = field;
                    index.m_pFieldInfos = &indexField;
                    index.m_nFields = 1;
                    table.CreateIndex(index);
                }
                table.Append();
            }
            hasForeignStringTable = true;
        }
        std::vector<uint32_t> local;
        for (size_t i = 0; i < strings.Size(); ++i)
            local.push_back(StepAddString(strings.Element(i).text));
        CQDBRecordSet table(this);
        if (!table.OpenTable("tForeignStrChunkRef")) return false;
        for (size_t i = 0; i < strings.Size(); ++i) {
            table.AddNew();
            table.SetFieldLong("ObjID", static_cast<LONG>(object.id));
            table.SetFieldLong("ChunkID", static_cast<LONG>(chunkId));
            table.SetFieldLong("OrigStrID", static_cast<LONG>(strings.Element(i).stringId));
            table.SetFieldLong("NewStrID", static_cast<LONG>(local[i]));
            table.Update();
        }
        return true;
    });
    if (!ok) hasForeignStringTable = hadTable;
    return ok;
}

// --- Keywords

bool CQDBDatabaseImpl::GetKeywords(const DBObjID& object, IqornVector<CString>& keywords) {
    if (!Supports(persistence::db::kFeatureKeywords) || languageColumn.IsEmpty()) return false;
    return Read([&] {
        CQDBRecordSet rs(this,
                         ("SELECT tStrings." + Column() +
                          " FROM tKeywords INNER JOIN tStrings ON tKeywords.StrID = tStrings.ID WHERE "
                          "tKeywords.ObjID=" +
                          std::to_string(object.id) + ";")
                             .c_str(),
                         true);
        if (!rs.IsOpen()) return false;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            CString text;
            rs.GetFieldString(0, text);
            keywords.PushBack(text);
        }
        return true;
    });
}

bool CQDBDatabaseImpl::SetKeywords(const DBObjID& object, const IqornVector<CString>& keywords) {
    if (!Supports(persistence::db::kFeatureKeywords) || object.kind != kObject || !Writable(object))
        return false;
    return Write([&] {
        if (QueryLong(Sql("SELECT COUNT(*) FROM tObj WHERE ID=%u;", object.id)) == 0) return false;
        // The new texts take their uses first, so a keyword that stays keeps its string row.
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < keywords.Size(); ++i)
            ids.push_back(StepAddString(keywords.Element(i)));
        for (LONG old : QueryLongs(Sql("SELECT StrID FROM tKeywords WHERE ObjID=%u;", object.id)))
            StepRelease("tStrings", static_cast<uint32_t>(old));
        Exec(Sql("DELETE FROM tKeywords WHERE ObjID=%u;", object.id));
        if (!ids.empty()) {
            CQDBRecordSet table(this);
            if (!table.OpenTable("tKeywords")) return false;
            for (uint32_t id : ids) {
                table.AddNew();
                table.SetFieldLong("StrID", static_cast<LONG>(id));
                table.SetFieldLong("ObjID", static_cast<LONG>(object.id));
                table.Update();
            }
        }
        return true;
    });
}

// --- Properties

bool CQDBDatabaseImpl::GetPropertyDefinitions(IqornVector<DBProps::DBPropertyHeader>& definitions) {
    if (!Supports(persistence::db::kFeatureProperties) || languageColumn.IsEmpty()) return false;
    return Read([&] {
        CQDBRecordSet rs(
            this,
            ("SELECT tStrings." + Column() +
             ", tPropDefs.GUID, tPropDefs.Type FROM tPropDefs INNER JOIN tStrings ON tPropDefs.Name = "
             "tStrings.ID;")
                .c_str(),
            true);
        for (; !rs.IsEOFOrClosed(); rs.MoveNext()) {
            DBProps::DBPropertyHeader header;
            rs.GetFieldString(0, header.name);
            rs.GetFieldGUID(1, header.guid);
            header.type = rs.GetFieldLong(2);
            definitions.PushBack(header);
        }
        return definitions.Size() != 0;
    });
}

namespace {
std::string PropertyQuery(const std::string& column, uint32_t object, const char* condition, bool subItems) {
    return "SELECT tPropDefs.Type, tPropDefs.GUID, tStrings." + column + " AS PropName, tStrings1." + column +
           " AS strVal, tProps.dblVal" + (subItems ? ", tProps.SubItem" : "") +
           " FROM ((tProps INNER JOIN tPropDefs ON tProps.PropID = tPropDefs.PropID) LEFT JOIN tStrings ON "
           "tPropDefs.Name = tStrings.ID) LEFT JOIN tStrings AS tStrings1 ON tProps.strVal = tStrings1.ID "
           "WHERE " +
           (subItems ? "(tProps.ID=" + std::to_string(object) +
                           " AND tProps.SubItem IS NOT NULL )ORDER BY tProps.SubItem;"
                     : "tProps.ID=" + std::to_string(object) + condition + ";");
}

DBProps::DBPropertyValue PropertyOfRow(CQDBRecordSet& rs) {
    DBProps::DBPropertyValue value;
    value.type = rs.GetFieldLong(0);
    rs.GetFieldGUID(1, value.guid);
    rs.GetFieldString(2, value.name);
    rs.GetFieldString(3, value.strVal);
    if (value.type == 1) {
        value.dblVal = rs.GetFieldDouble(4, true);
        if (std::isnan(value.dblVal) && !value.strVal.IsEmpty()) value.type = 0;
    } else {
        value.dblVal = rs.GetFieldDouble(4, false);
    }
    return value;
}
} // namespace

bool CQDBDatabaseImpl::GetProperties(DBObjID object, IqornVector<DBProps::DBPropertyValue>& values) {
    listingFailed_ = false;
    if (!Supports(persistence::db::kFeatureProperties) || object.kind != kObject || languageColumn.IsEmpty())
        return false;
    const char* condition = Supports(persistence::db::kFeatureSubItems) ? " AND tProps.SubItem IS NULL" : "";
    return Listing([&] {
        CQDBRecordSet rs(this, PropertyQuery(Column(), object.id, condition, false).c_str(), true);
        if (!rs.IsOpen()) throw Abort{};
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true)
            values.PushBack(PropertyOfRow(rs));
        return any;
    });
}

bool CQDBDatabaseImpl::GetSubItemProperties(DBObjID object, IqornVector<DBProps::DBSupPropHeader>& headers,
                                            IqornVector<DBProps::DBPropertyValue>& values) {
    if (!Supports(persistence::db::kFeatureProperties) || !Supports(persistence::db::kFeatureSubItems) ||
        object.kind != kObject || languageColumn.IsEmpty())
        return false;
    return Read([&] {
        bool anyHeader = false;
        {
            CQDBRecordSet rs(
                this, Sql("SELECT SubItem, Count FROM tSubPropDefs WHERE ObjID=%u;", object.id).c_str(),
                true);
            for (; !rs.IsEOFOrClosed(); rs.MoveNext(), anyHeader = true)
                headers.PushBack(DBProps::DBSupPropHeader{rs.GetFieldLong(0), rs.GetFieldLong(1)});
        }
        if (!anyHeader) return false;
        CQDBRecordSet rs(this, PropertyQuery(Column(), object.id, "", true).c_str(), true);
        bool any = false;
        for (; !rs.IsEOFOrClosed(); rs.MoveNext(), any = true) {
            DBProps::DBPropertyValue value = PropertyOfRow(rs);
            value.subItem = rs.GetFieldLong(5);
            values.PushBack(value);
        }
        return any;
    });
}

void CQDBDatabaseImpl::StepReplaceProperties(uint32_t objectId, bool subItems,
                                             const IqornVector<DBProps::DBPropertyValue>& values) {
    if (QueryLong(Sql("SELECT COUNT(*) FROM tObj WHERE ID=%u;", objectId)) == 0) throw Abort{};
    const char* condition = subItems                                      ? " AND tProps.SubItem IS NOT NULL"
                            : Supports(persistence::db::kFeatureSubItems) ? " AND tProps.SubItem IS NULL"
                                                                          : "";
    for (LONG text : QueryLongs(Sql("SELECT strVal FROM tProps WHERE ID=%u%s;", objectId, condition)))
        StepRelease("tStrings", static_cast<uint32_t>(text));
    if (subItems) Exec(Sql("DELETE FROM tSubPropDefs WHERE ObjID=%u;", objectId));
    Exec(Sql("DELETE FROM tProps WHERE ID=%u%s;", objectId, condition));
    std::map<std::string, std::pair<LONG, LONG>> definitions;
    {
        CQDBRecordSet rs(this, "SELECT PropID, Type, GUID FROM tPropDefs;", true);
        for (; !rs.IsEOFOrClosed(); rs.MoveNext()) {
            GUID guid{};
            rs.GetFieldGUID(2, guid);
            definitions.emplace(platform::win32::GuidToString(guid),
                                std::pair{rs.GetFieldLong(0), rs.GetFieldLong(1)});
        }
    }
    if (definitions.empty()) throw Abort{};
    CQDBRecordSet table(this);
    if (!table.OpenTable("tProps")) throw Abort{};
    for (size_t i = 0; i < values.Size(); ++i) {
        const DBProps::DBPropertyValue& value = values.Element(i);
        const auto definition = definitions.find(platform::win32::GuidToString(value.guid));
        if (definition == definitions.end()) continue;
        const uint32_t text =
            definition->second.second == 1 || value.strVal.IsEmpty() ? 0 : StepAddString(value.strVal);
        table.AddNew();
        table.SetFieldLong("ID", static_cast<LONG>(objectId));
        table.SetFieldLong("PropID", definition->second.first);
        if (definition->second.second == 1)
            table.SetFieldDouble("dblVal", value.dblVal);
        else
            table.SetFieldLong("strVal", static_cast<LONG>(text));
        if (subItems) table.SetFieldLong("SubItem", value.subItem);
        table.Update();
    }
}

bool CQDBDatabaseImpl::SetProperties(DBObjID object, const IqornVector<DBProps::DBPropertyValue>& values) {
    if (!Supports(persistence::db::kFeatureProperties) || object.kind != kObject || !Writable(object))
        return false;
    return Write([&] {
        StepReplaceProperties(object.id, false, values);
        return true;
    });
}

bool CQDBDatabaseImpl::SetSubItemProperties(DBObjID object,
                                            const IqornVector<DBProps::DBSupPropHeader>& headers,
                                            const IqornVector<DBProps::DBPropertyValue>& values) {
    if (!Supports(persistence::db::kFeatureProperties) || object.kind != kObject || !Writable(object))
        return false;
    return Write([&] {
        StepReplaceProperties(object.id, true, values);
        CQDBRecordSet table(this);
        if (!table.OpenTable("tSubPropDefs")) return false;
        for (size_t i = 0; i < headers.Size(); ++i) {
            table.AddNew();
            table.SetFieldLong("ObjID", static_cast<LONG>(object.id));
            table.SetFieldLong("SubItem", headers.Element(i).subItem);
            table.SetFieldLong("Count", headers.Element(i).count);
            table.Update();
        }
        return true;
    });
}

// --- Name languages and object references

bool CQDBDatabaseImpl::GetNameLanguages(IqornVector<NameLanguageItem>& languages) {
    return Read([&] {
        const LONG name = QueryLong("SELECT Name FROM tInfo;");
        if (name == 0) return false;
        CDaoTableDef table(this);
        table.Open("tStrings");
        std::vector<std::string> columns;
        for (short i = 0; i < table.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            table.GetFieldInfo(i, info);
            columns.emplace_back(static_cast<LPCSTR>(info.m_strName));
        }
        for (const std::string& column : columns) {
            if (platform::mfc::CompareNoCase(column, "ID") == 0 ||
                platform::mfc::CompareNoCase(column, "use") == 0 ||
                column.find_first_of("[]") != std::string::npos)
                continue;
            CQDBRecordSet rs(
                this,
                ("SELECT [" + column + Sql("] FROM tStrings WHERE ID=%u;", static_cast<uint32_t>(name)))
                    .c_str(),
                true);
            CString text;
            if (rs.HasCurrentRecord() && rs.GetFieldString(0, text) && !text.IsEmpty())
                languages.PushBack(NameLanguageItem{column.c_str(), LanguageOfColumn(column)});
        }
        return true;
    });
}

bool CQDBDatabaseImpl::ParseObjectReference(LPCSTR reference, HierObjInfoItem& item) {
    return QDBNodeRef::Parse(reference, item);
}

bool CQDBDatabaseImpl::ParseObjectReference(const CString& reference, HierObjInfoItem& item) {
    return ParseObjectReference(static_cast<LPCSTR>(reference), item);
}
