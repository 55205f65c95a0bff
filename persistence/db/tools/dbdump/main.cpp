// dbdump <database>: how a developer looks inside an object database. Lists the database's id,
// flags and language column, its roots and folder trees, and every object linked into a folder
// with its chunks and the strings they use. Opens the file read-only and changes nothing.
#include "persistence/db/database_impl.h"
#include "persistence/db/record_set.h"
#include "platform/win32/guid.h"
#include "tools/usage/usage.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;

constexpr wq5usage::Usage
    kUsage("dbdump", "usage: dbdump DATABASE\n"
                     "Lists an object database: its id, flags and language column, its roots and\n"
                     "folder trees, and every object linked into a folder with its chunks and their\n"
                     "strings. The file is opened read-only.\n");

std::vector<LONG> Longs(CDaoDatabase* db, const std::string& sql) {
    std::vector<LONG> values;
    CQDBRecordSet rs(db, sql.c_str(), true);
    try {
        for (; !rs.IsEOFOrClosed(); rs.MoveNext())
            values.push_back(rs.GetFieldLong(0));
    } catch (CDaoException* e) {
        e->Delete();
    }
    return values;
}

class Dumper {
public:
    explicit Dumper(CQDBDatabaseImpl* db) : db_(db), dao_(db->GetDaoDatabase(false)) {}

    void Node(uint32_t id, int depth, const char* what) {
        if (!seen_.insert(id).second) {
            std::printf("%*s%s %u (already listed: a cycle)\n", depth * 2, "", what, id);
            return;
        }
        CQDBDatabase::HierObjInfoItem item;
        db_->GetEntryInfo(DBObjID{0, id, CQDBDatabase::kNode}, item);
        std::printf("%*s%s %u \"%s\" %s\n", depth * 2, "", what, id, static_cast<LPCSTR>(item.name),
                    platform::win32::GuidToString(item.guid).c_str());
        for (LONG object :
             Longs(dao_, "SELECT Obj FROM tObjHierLink WHERE Parent=" + std::to_string(id) + ";"))
            Object(static_cast<uint32_t>(object), depth + 1);
        for (LONG child : Longs(dao_, "SELECT ID FROM tHier WHERE Parent=" + std::to_string(id) + ";"))
            Node(static_cast<uint32_t>(child), depth + 1, "folder");
    }

    void Object(uint32_t id, int depth) {
        const DBObjID row{0, id, CQDBDatabase::kObject};
        CQDBDatabase::HierObjInfoItem item;
        if (!db_->GetEntryInfo(row, item)) {
            std::printf("%*sobject %u (missing)\n", depth * 2, "", id);
            return;
        }
        std::printf("%*sobject %u \"%s\" %s, %u links\n", depth * 2, "", id, static_cast<LPCSTR>(item.name),
                    platform::win32::GuidToString(item.guid).c_str(),
                    db_->GetLinkCount(DBObjID{db_->DatabaseId(), id, 0}));
        for (LONG chunk : Longs(dao_, "SELECT ChunkID FROM tChunks WHERE ID=" + std::to_string(id) + ";")) {
            uint8_t* data = nullptr;
            uint32_t size = 0;
            const bool read = db_->ReadChunk(row, static_cast<uint32_t>(chunk), data, size);
            db_->FreeBuffer(&data);
            std::printf("%*schunk %ld: %s\n", depth * 2 + 2, "", static_cast<long>(chunk),
                        read ? (std::to_string(size) + " bytes").c_str() : "no data (damaged or empty)");
            qornVector<CQDBDatabase::ObjChunkStrings> strings;
            db_->GetChunkStrings(row, static_cast<uint32_t>(chunk), strings);
            for (const auto& s : strings.storage())
                std::printf("%*sstring %u \"%s\"\n", depth * 2 + 2, "", s.stringId,
                            static_cast<LPCSTR>(s.text));
        }
    }

private:
    CQDBDatabaseImpl* db_;
    CDaoDatabase* dao_;
    std::set<uint32_t> seen_;
};

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    if (argc < 2) return kUsage.Wrong("a database file is needed");
    if (wq5usage::IsOptionLike(argv[1])) return kUsage.Unknown(argv[1]);
    if (argc > 2) return kUsage.Unknown(argv[2]);
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(0, nullptr, argv[1], 0x0409, true, 0);
    if (!db) {
        std::fprintf(stderr, "dbdump: %s cannot be opened\n", argv[1]);
        return 1;
    }
    CDaoDatabase* dao = db->GetDaoDatabase(false);
    const std::vector<LONG> ids = Longs(dao, "SELECT DBID FROM tInfo;");
    const std::vector<LONG> flags = Longs(dao, "SELECT Flags FROM tInfo;");
    CString column;
    db->GetLanguageColumn(column);
    std::printf("database %s: id %ld, flags %ld, language column \"%s\"\n", argv[1],
                static_cast<long>(ids.empty() ? 0 : ids.front()),
                static_cast<long>(flags.empty() ? 0 : flags.front()), static_cast<LPCSTR>(column));
    Dumper dumper(db);
    qornVector<CQDBDatabase::RootInfoItem> roots;
    db->GetRoots(roots);
    std::set<uint32_t> rootIds;
    for (const auto& root : roots.storage()) {
        std::printf("root type %u\n", root.type);
        rootIds.insert(root.root.id);
        dumper.Node(root.root.id, 1, "folder");
    }
    for (LONG top : Longs(dao, "SELECT ID FROM tHier WHERE Parent=0;"))
        if (!rootIds.count(static_cast<uint32_t>(top)))
            dumper.Node(static_cast<uint32_t>(top), 0, "top folder without root");
    db->Release();
    return 0;
}
