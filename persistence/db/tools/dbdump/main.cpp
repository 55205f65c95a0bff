// dbdump <database>: how a developer looks inside an object database. Lists the database's id,
// flags and language column, its roots and folder trees, and every object linked into a folder
// with its chunks and the strings they use. Opens the file read-only and changes nothing (it leaves
// no journal or log files beside it either).
//
// A file that cannot be opened is reported with the database layer's reason (locked, left by a
// writer that stopped, damaged, cut short, not a database). A damaged file is listed as far as it
// reads, and so is a tree deeper than folders may nest; both end with status 1.
#include "persistence/db/blob.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/dao/connection.h"
#include "platform/usage/usage.h"
#include "platform/win32/guid.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;

constexpr wq5usage::Usage
    kUsage("dbdump",
           "usage: dbdump [--max-blob-bytes N] DATABASE\n"
           "Lists an object database read-only: its id, flags and language column, its roots and\n"
           "folder trees, and every object linked into a folder with its chunks and the strings\n"
           "they use.\n"
           "  --max-blob-bytes N  the largest chunk or picture that is decoded (default 268435456);\n"
           "                      a larger one is listed as damaged\n"
           "Exit status: 0 when everything reads, 1 for a file that cannot be opened or is damaged.\n");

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

std::string Message(CDaoException* e) {
    char text[2000] = {};
    e->GetErrorMessage(text, sizeof text);
    return text;
}

class Dumper {
public:
    explicit Dumper(CQDBDatabaseImpl* db) : db_(db), dao_(db->GetDaoDatabase(false)) {}

    // The folder and everything below it, depth first with a stack of its own, so that no file
    // nests deep enough to end the program.
    void Tree(uint32_t id, int depth, const char* what) {
        struct Pending {
            uint32_t id;
            int depth;
            const char* what;
        };
        std::vector<Pending> stack{{id, depth, what}};
        while (!stack.empty()) {
            const Pending at = stack.back();
            stack.pop_back();
            if (!Node(at.id, at.depth, at.what)) continue;
            if (static_cast<size_t>(at.depth - depth) >= persistence::db::kMaxFolderDepth) {
                std::printf("%*s(folders below %u nest deeper than %zu levels: the database is damaged)\n",
                            Indent(at.depth + 1), "", at.id, persistence::db::kMaxFolderDepth);
                damaged_ = true;
                continue;
            }
            const std::vector<LONG> children =
                Longs(dao_, "SELECT ID FROM tHier WHERE Parent=" + std::to_string(at.id) + ";");
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back({static_cast<uint32_t>(*it), at.depth + 1, "folder"});
        }
    }

    bool Damaged() const { return damaged_; }

private:
    // Deep trees are indented up to a point, so that a line stays a line.
    static int Indent(int depth) { return 2 * std::min(depth, 40); }

    // The folder's line and its objects; false when it was listed before (a cycle).
    bool Node(uint32_t id, int depth, const char* what) {
        if (!seen_.insert(id).second) {
            std::printf("%*s%s %u (already listed: a cycle)\n", Indent(depth), "", what, id);
            return false;
        }
        CQDBDatabase::HierObjInfoItem item;
        db_->GetEntryInfo(DBObjID{0, id, CQDBDatabase::kNode}, item);
        std::printf("%*s%s %u \"%s\" %s\n", Indent(depth), "", what, id, static_cast<LPCSTR>(item.name),
                    platform::win32::GuidToString(item.guid).c_str());
        for (LONG object :
             Longs(dao_, "SELECT Obj FROM tObjHierLink WHERE Parent=" + std::to_string(id) + ";"))
            Object(static_cast<uint32_t>(object), depth + 1);
        return true;
    }

    // An object in full where it is first met; where another link meets it again, its line alone.
    void Object(uint32_t id, int depth) {
        const auto listed = objects_.find(id);
        if (listed != objects_.end()) {
            std::printf("%*sobject %u \"%s\" (listed above)\n", Indent(depth), "", id,
                        listed->second.c_str());
            return;
        }
        const DBObjID row{0, id, CQDBDatabase::kObject};
        CQDBDatabase::HierObjInfoItem item;
        if (!db_->GetEntryInfo(row, item)) {
            std::printf("%*sobject %u (missing)\n", Indent(depth), "", id);
            objects_.emplace(id, "(missing)");
            return;
        }
        objects_.emplace(id, static_cast<LPCSTR>(item.name));
        std::printf("%*sobject %u \"%s\" %s, %u links\n", Indent(depth), "", id,
                    static_cast<LPCSTR>(item.name), platform::win32::GuidToString(item.guid).c_str(),
                    db_->GetLinkCount(DBObjID{db_->DatabaseId(), id, 0}));
        for (LONG chunk : Longs(dao_, "SELECT ChunkID FROM tChunks WHERE ID=" + std::to_string(id) + ";")) {
            uint8_t* data = nullptr;
            uint32_t size = 0;
            const bool read = db_->ReadChunk(row, static_cast<uint32_t>(chunk), data, size);
            db_->FreeBuffer(&data);
            std::printf("%*schunk %ld: %s\n", Indent(depth) + 2, "", static_cast<long>(chunk),
                        read ? (std::to_string(size) + " bytes").c_str() : "no data (damaged or empty)");
            qornVector<CQDBDatabase::ObjChunkStrings> strings;
            db_->GetChunkStrings(row, static_cast<uint32_t>(chunk), strings);
            for (const auto& s : strings.storage())
                std::printf("%*sstring %u \"%s\"\n", Indent(depth) + 2, "", s.stringId,
                            static_cast<LPCSTR>(s.text));
        }
    }

    CQDBDatabaseImpl* db_;
    CDaoDatabase* dao_;
    std::set<uint32_t> seen_;
    std::map<uint32_t, std::string> objects_; // listed so far, with their names
    bool damaged_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--max-blob-bytes") == 0) {
            if (i + 1 >= argc) return kUsage.NeedsValue(argv[i]);
            char* end = nullptr;
            const unsigned long long bytes = std::strtoull(argv[++i], &end, 10);
            if (!*argv[i] || *argv[i] == '-' || *end || bytes == 0)
                return kUsage.Wrong(std::string("--max-blob-bytes takes a number of bytes above 0, not ") +
                                    argv[i]);
            persistence::db::SetMaxBlobSize(static_cast<size_t>(bytes));
            continue;
        }
        if (path || wq5usage::IsOptionLike(argv[i])) return kUsage.Unknown(argv[i]);
        path = argv[i];
    }
    if (!path) return kUsage.Wrong("a database file is needed");
    CQDBDatabaseImpl* db = nullptr;
    try {
        db = new CQDBDatabaseImpl(0, nullptr, path, 0x0409, true, 0);
    } catch (CDaoException* e) {
        std::fprintf(stderr, "dbdump: %s\n", Message(e).c_str());
        e->Delete();
        return 1;
    }
    CDaoDatabase* dao = db->GetDaoDatabase(false);
    int status = 0;
    {
        // Damage is told first; what reads is listed all the same.
        std::vector<std::string> findings;
        try {
            findings = dao->Connection().CheckIntegrity(true);
        } catch (CDaoException* e) {
            findings.push_back(Message(e));
            e->Delete();
        }
        for (const std::string& finding : findings)
            std::fprintf(stderr, "dbdump: %s is damaged: %s\n", path, finding.c_str());
        if (!findings.empty()) status = 1;
    }
    if (dao->Connection().FindTable("tInfo").empty() || dao->Connection().FindTable("tHier").empty()) {
        std::fprintf(stderr, "dbdump: %s is not an object database (it has no tables tInfo and tHier)\n",
                     path);
        db->Release();
        return 1;
    }
    const std::vector<LONG> ids = Longs(dao, "SELECT DBID FROM tInfo;");
    const std::vector<LONG> flags = Longs(dao, "SELECT Flags FROM tInfo;");
    CString column;
    db->GetLanguageColumn(column);
    std::printf("database %s: id %ld, flags %ld, language column \"%s\"\n", path,
                static_cast<long>(ids.empty() ? 0 : ids.front()),
                static_cast<long>(flags.empty() ? 0 : flags.front()), static_cast<LPCSTR>(column));
    Dumper dumper(db);
    qornVector<CQDBDatabase::RootInfoItem> roots;
    db->GetRoots(roots);
    std::set<uint32_t> rootIds;
    for (const auto& root : roots.storage()) {
        std::printf("root type %u\n", root.type);
        rootIds.insert(root.root.id);
        dumper.Tree(root.root.id, 1, "folder");
    }
    for (LONG top : Longs(dao, "SELECT ID FROM tHier WHERE Parent=0;"))
        if (!rootIds.count(static_cast<uint32_t>(top)))
            dumper.Tree(static_cast<uint32_t>(top), 0, "top folder without root");
    if (dumper.Damaged()) status = 1;
    db->Release();
    return status;
}
