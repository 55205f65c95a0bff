// Object database files are outside input: any bytes must open read-only (or be refused) and have
// their roots, folder trees, objects, previews, chunks, strings, alternatives, keywords and
// properties listed through the database interface without harm, and their trees walked whole
// (applied to and searched) however deep they nest. Binary fields are bounded at 1 MiB here, so
// that a field inflating past it is refused as it would be past the default.
#include "persistence/db/blob.h"
#include "persistence/db/database_impl.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

// Writes each input to a per-process temporary file, opens it through CQDBDatabaseImpl and walks
// down from the roots: ListNode lists a node's objects through ListObject, then descends into its
// children. One set of seen node ids is shared by all these walks and bounds them together.
// Whole-tree calls and searches follow on the same open database, which is released before the
// files are removed.
std::string FilePath() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/wq5_fuzz_db_" + std::to_string(getpid()) + ".mdb";
}

// Deletes the previews but leaves the stale pointers in the items, so a vector must be cleared
// before it is filled and used again.
void Free(qornVector<Item>& items) {
    for (Item& item : items.storage())
        delete item.preview;
}

void ListObject(CQDBDatabaseImpl& db, const DBObjID& object) {
    Item info;
    if (db.GetEntryInfoWithPreview(object, info)) delete info.preview;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // On success the buffer belongs to the caller. It is freed at once because data and size are
    // reused for the chunk read further down.
    if (db.GetPreviewData(object, data, size)) db.FreeBuffer(&data);
    qornVector<CQDBDatabase::ObjChunkData> chunks;
    db.ReadAllChunks(object, chunks);
    for (auto& chunk : chunks.storage())
        db.FreeBuffer(chunk.data);
    if (db.ReadChunk(object, 1, data, size)) db.FreeBuffer(&data);
    delete db.ReadChunkImage(object, 2);
    qornVector<CQDBDatabase::ObjChunkStrings> strings;
    db.GetChunkStrings(object, 2, strings);
    qornVector<CQDBDatabase::ObjLodAlternativeInfoItem> alternatives;
    db.GetAlternatives(object, true, alternatives);
    db.GetAlternatives(object, false, alternatives);
    qornVector<CString> keywords;
    db.GetKeywords(object, keywords);
    qornVector<DBProps::DBPropertyValue> values;
    db.GetProperties(object, values);
    qornVector<DBProps::DBSupPropHeader> headers;
    db.GetSubItemProperties(object, headers, values);
    qornVector<DBObjID> parents;
    db.GetObjectParents(object, parents);
    db.GetEncyclopaediaRef(object);
}

void ListNode(CQDBDatabaseImpl& db, const DBObjID& node, std::set<uint32_t>& seen) {
    // Child links come from the file and may form a cycle; a node that names itself as its child
    // stops here because the second insert fails. The size test lets the 101st id in and turns the
    // next away, so at most 101 nodes are expanded per input, which also bounds the recursion
    // depth.
    if (seen.size() > 100 || !seen.insert(node.id).second) return;
    qornVector<DBObjID> path;
    uint32_t type = 0;
    db.GetHierPath(node, path, &type);
    qornVector<Item> objects;
    db.GetNodeObjects(node, objects, false, nullptr);
    Free(objects);
    objects.Clear();
    db.GetNodeObjects(node, objects, true, nullptr);
    // With at most 101 nodes expanded, this cap keeps one input to 5,050 ListObject calls.
    for (size_t i = 0; i < objects.Size() && i < 50; ++i)
        ListObject(db, objects.At(i).id);
    qornVector<Item> children;
    db.GetHierChildren(node, children, false);
    Free(children);
    children.Clear();
    db.GetHierChildren(node, children, true);
    for (const Item& child : children.storage())
        ListNode(db, child.id, seen);
}

struct Counting final : CQDBDatabase::IQDBApplyRecursiveCallBack {
    // Counts before comparing: the first 9,999 items get true, the 10,000th gets false.
    bool Apply(CQDBDatabase*, const Item&) override { return ++count < 10000; }
    size_t count = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FilePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    // These are the suffixes of SQLite's side files. One left by an earlier run could be applied
    // to the new bytes, and the result would no longer depend on this input alone.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        std::remove((path + suffix).c_str());

    persistence::db::SetMaxBlobSize(1 << 20);
    if (CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(1, nullptr, path.c_str(), 0x0409, true, 31)) {
        qornVector<CQDBDatabase::RootInfoItem> roots;
        db->GetRoots(roots);
        std::set<uint32_t> seen;
        for (size_t i = 0; i < roots.Size() && i < 20; ++i)
            ListNode(*db, roots.At(i).root, seen);
        // These walks run inside the database code and do not consult seen, so a node listed above
        // is visited again. Each root gets a fresh counter.
        for (size_t i = 0; i < roots.Size() && i < 4; ++i) {
            Counting counting;
            db->ApplyRecursive(roots.At(i).root, &counting);
            qornVector<CQDBDatabase::ObjAndPosInfoItem> found;
            MaterialRecord material{};
            db->FindNodeObjectsByMaterial(roots.At(i).root, &material, found, true, false, false, nullptr);
            qornVector<DBObjID> path;
            db->GetHierPath(roots.At(i).root, path, nullptr);
        }
        // Tried even when the file lists no roots. It returns at once if the earlier walks already
        // took this id or used up the shared limit.
        ListNode(*db, DBObjID{1, 0, CQDBDatabase::kNode}, seen);
        qornVector<Item> found;
        db->FindObjectsByName("*", found, 1, false, nullptr);
        Free(found);
        found.Clear();
        db->FindObjectsByKeyword("*a*", found, kAnyRootType, true, nullptr);
        qornVector<DBProps::DBPropertyHeader> definitions;
        db->GetPropertyDefinitions(definitions);
        qornVector<NameLanguageItem> languages;
        db->GetNameLanguages(languages);
        const GUID guid{};
        DBObjID byGuid;
        db->FindByGUID(&guid, byGuid);
        qornVector<uint32_t> refs;
        refs.PushBack(1);
        qornVector<CQDBDatabase::DBEncyID> encyclopaedia;
        db->FindObjectsByEncyclopaediaRefs(refs, encyclopaedia);
        db->Release();
    }
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
    return 0;
}
