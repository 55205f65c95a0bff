/*
 * Builds the surroundings of an export test, runs the export by node references and reads the
 * result back. SetUp leaves the manager and the source open for the whole test, and TearDown gives
 * both back. The connection to the target opens on demand and is closed before an export, so a
 * later read goes through a fresh one. The free functions at the end work on whichever database
 * they are handed, source or target.
 */
#include "tests/converter/dbui/export_fixture.h"

#include "engine/render/engine_api.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "tests/support/engine_fixture.h"

namespace exporttest {

void ExportFixture::SetUp() {
    ASSERT_TRUE(started_);
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    persistence::db::testing::SetProgramFolder(dir_.path().string());
    f = wq5test::MakeSourceFixture(dir_.path().string());
    targetPath = PathOf("target.mdb");
    wq5test::MakeEmptyObjectDatabase(targetPath, kTargetId, "Target");
    // The profile entries have to be in place before OpenDatabases runs below; MaxIndex 0 goes
    // with the single entry Path0.
    app_.WriteProfileString("DB", "UserWriteDB", f.sourcePath.c_str());
    app_.WriteProfileString("DB", "MaxIndex", "0");
    app_.WriteProfileString("DB", "Path0", f.standardPath.c_str());
    manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    manager->SetLanguage(0x0409);
    std::vector<CString> missing;
    ASSERT_TRUE(manager->OpenDatabases(missing, false));
    ASSERT_TRUE(missing.empty());
    app_.SetDatabaseManager(manager);
    source = manager->OpenDatabase(wq5test::SourceFixture::kSourceId, false);
    ASSERT_NE(source, nullptr);
}

void ExportFixture::TearDown() {
    // Connections are given back before the manager that opened the source. The null checks matter
    // because googletest calls TearDown even when an assertion ended SetUp early.
    CloseTarget();
    if (source) source->Release();
    source = nullptr;
    app_.SetDatabaseManager(nullptr);
    if (manager) manager->Release();
    manager = nullptr;
    wq5test::StopEngine();
}

ExportSettings ExportFixture::Settings() const {
    ExportSettings s;
    s.targetPath = targetPath.c_str();
    s.standardDbIds = {wq5test::SourceFixture::kStandardId};
    return s;
}

bool ExportFixture::Export(ExportSettings settings, const std::vector<DBObjID>& items,
                           const std::vector<DBObjID>& roots, ExportSummary* summary) {
    // The fixture's own connection must not hold the target while the export writes to it.
    CloseTarget();
    std::vector<CString> itemRefs, rootRefs;
    for (const DBObjID& id : items)
        itemRefs.emplace_back(Ref(id).c_str());
    for (const DBObjID& id : roots)
        rootRefs.emplace_back(Ref(id).c_str());
    return ExportToDatabase(source, settings, itemRefs, rootRefs, summary);
}

CQDBDatabaseImpl* ExportFixture::Target() {
    // Kept for later calls until CloseTarget; a failed open leaves null, so the next call tries
    // again.
    if (!target_) target_ = CQDBDatabaseImpl::Open(kTargetId, nullptr, targetPath.c_str(), 0x0409, false, 31);
    return target_;
}

void ExportFixture::CloseTarget() {
    if (target_) target_->Release();
    target_ = nullptr;
}

DBObjID RootOf(CQDBDatabase* db, uint32_t category) {
    qornVector<CQDBDatabase::RootInfoItem> roots;
    db->GetRoots(roots);
    for (const auto& r : roots.storage())
        if (r.type == category) return r.root;
    return {};
}

namespace {
std::vector<Item> Take(qornVector<Item>& list) {
    std::vector<Item> out;
    for (Item& item : list.storage()) {
        // The preview is owned through a plain pointer, so it is freed and cleared before the
        // copy, which would otherwise carry a dangling pointer.
        delete item.preview;
        item.preview = nullptr;
        out.push_back(item);
    }
    return out;
}
} // namespace

std::vector<Item> Children(CQDBDatabase* db, const DBObjID& node) {
    qornVector<Item> list;
    db->GetHierChildren(node, list, true);
    return Take(list);
}

std::vector<Item> Objects(CQDBDatabase* db, const DBObjID& node) {
    qornVector<Item> list;
    db->GetNodeObjects(node, list, true, nullptr);
    return Take(list);
}

DBObjID ChildNamed(CQDBDatabase* db, const DBObjID& node, const char* name) {
    // Looks at direct children only; the first match wins, and no match gives an empty id.
    for (const Item& child : Children(db, node))
        if (child.name == CString(name)) return child.id;
    return {};
}

std::vector<uint8_t> Chunk(CQDBDatabase* db, const DBObjID& object, uint32_t chunkId) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // A failed read and a chunk of no bytes both come back as an empty vector.
    if (!db->ReadChunk(object, chunkId, data, size)) return {};
    std::vector<uint8_t> out(data, data + size);
    // The buffer came from the database and goes back to it once the bytes are copied.
    db->FreeBuffer(data);
    return out;
}

uint32_t CountRows(CQDBDatabase* db, const char* sql) {
    CQDBRecordSet rs(db->GetDaoDatabase(false), sql, true);
    // The statement should put its count in the first column; a result without rows counts as 0.
    return rs.HasCurrentRecord() ? static_cast<uint32_t>(rs.GetFieldLong(0)) : 0;
}

} // namespace exporttest
