// A running converter application with a database manager over the source fixture (the user's
// write database), the standard database (listed read-only) and an empty target file, and helpers
// that read the target back through its own connection.
#pragma once

#include "converter/dbui/db_export.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/manager.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/object_dbs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exporttest {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

constexpr uint32_t kTargetId = 601;

class ExportFixture : public dlgtest::RunningApp {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const char* name) const { return (dir_.path() / name).string(); }
    // Runs an export of the given items (node refs of the source) with their roots.
    bool Export(ExportSettings settings, const std::vector<DBObjID>& items, const std::vector<DBObjID>& roots,
                ExportSummary* summary = nullptr);
    ExportSettings Settings() const;
    std::string Ref(const DBObjID& id) { return wq5test::NodeRef(source, id); }

    // The target file through a connection of its own (closed by CloseTarget or TearDown).
    CQDBDatabaseImpl* Target();
    void CloseTarget();

    wq5test::SourceFixture f;
    CQDBManagerImpl* manager = nullptr;
    CQDBDatabase* source = nullptr;
    std::string targetPath;
    CQDBDatabaseImpl* target_ = nullptr;
};

// Reading helpers over any database.
DBObjID RootOf(CQDBDatabase* db, uint32_t category);
std::vector<Item> Children(CQDBDatabase* db, const DBObjID& node);
std::vector<Item> Objects(CQDBDatabase* db, const DBObjID& node);
DBObjID ChildNamed(CQDBDatabase* db, const DBObjID& node, const char* name);
std::vector<uint8_t> Chunk(CQDBDatabase* db, const DBObjID& object, uint32_t chunkId);
uint32_t CountRows(CQDBDatabase* db, const char* sql);

} // namespace exporttest
