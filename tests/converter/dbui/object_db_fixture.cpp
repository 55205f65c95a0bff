/*
 * Gives dialog tests a running application with its own manager and host window, and writes small
 * object databases for them. The usual path is WriteDatabase for the file, Register to open it
 * through the manager, then Root, Object and Reference to name its rows. Databases opened through
 * Register must be released by the test before the destructor lets go of the manager.
 */
#include "tests/converter/dbui/object_db_fixture.h"

#include "persistence/db/node_ref.h"
#include "platform/dao/dao.h"
#include "tests/support/plant_db.h"

namespace dbuitest {

// Indexed by column number from 1, so entry 0 stays null and is not used.
const char* const kColumnProperties[9] = {
    nullptr,
    "{d2735a7a-e4a0-46c1-a473-41c860c34a2c}",
    "{dae8f6d2-c682-479f-99fc-abe6c2178571}",
    "{bbfa3ac5-b079-46b9-8be2-25b2d3f056be}",
    "{0a648a83-da26-4ed1-a503-85ba9bbdf95c}",
    "{8fa214df-e06f-4b07-8f32-4c0e8568d04b}",
    "{440b2119-81ff-44c3-a43e-aa8c466c0b08}",
    "{96edbe76-bf99-4588-8771-ef9ab8f521c6}",
    "{7a722608-fcad-4322-b9ee-3abb715cfd8c}",
};
const char* const kOtherProperty = "{5f0c1d2e-3a4b-4c5d-8e6f-708192a3b4c5}";

DatabaseApp::DatabaseApp() {
    host_.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr);
    manager_ = new CQDBManagerImpl;
    manager_->SetOptions(1);
    app_.SetDatabaseManager(manager_);
    manager_->SetLanguage(0x0409); // the fixtures' databases name their entries in English
}

DatabaseApp::~DatabaseApp() {
    // The application lets go of its pointer before the last use of the manager here ends.
    app_.SetDatabaseManager(nullptr);
    manager_->Release();
    host_.DestroyWindow();
}

std::string DatabaseApp::WriteDatabase(const std::string& name, uint32_t dbId) {
    const std::string path = (Folder() / name).string();
    EXPECT_TRUE(wq5test::WriteObjectDatabase(path, dbId, "plants.mdb", {1, 2}));
    // The property definitions are added through a plain DAO connection, closed again before the
    // path is handed out.
    CDaoDatabase raw;
    raw.Open(path.c_str());
    // String ids are 100 above the property: property 3 gets string 103, "Property 3", and is the
    // only one with type 1; property 9 takes the GUID that no column shows.
    for (int i = 1; i <= 9; ++i) {
        const std::string id = std::to_string(100 + i);
        const char* guid = i < 9 ? kColumnProperties[i] : kOtherProperty;
        raw.Execute(("INSERT INTO tStrings (ID, use, en) VALUES (" + id + ", 1, 'Property " +
                     std::to_string(i) + "');")
                        .c_str());
        raw.Execute(("INSERT INTO tPropDefs (PropID, Name, GUID, Type) VALUES (" + std::to_string(i) + ", " +
                     id + ", '" + guid + "', " + (i == 3 ? "1" : "0") + ");")
                        .c_str());
    }
    raw.Close();
    return path;
}

CQDBDatabase* DatabaseApp::Register(const std::string& path, bool readOnly, uint32_t flags) {
    CQDBManager::DBDescription description;
    // AddDatabase fills in the description, whose id is then used for opening.
    EXPECT_TRUE(manager_->AddDatabase(path.c_str(), flags, true, description))
        << description.name.GetString();
    return manager_->OpenDatabase(description.dbId, readOnly);
}

CQDBDatabase::DBObjID DatabaseApp::Root(CQDBDatabase* db) {
    qornVector<CQDBDatabase::RootInfoItem> roots;
    EXPECT_TRUE(db->GetRoots(roots));
    return roots.Size() > 0 ? roots.At(0).root : CQDBDatabase::DBObjID{};
}

CQDBDatabase::DBObjID DatabaseApp::Object(CQDBDatabase* db, const char* name) {
    qornVector<CQDBDatabase::HierObjInfoItem> objects;
    db->GetNodeObjects(Root(db), objects, true, nullptr);
    for (size_t i = 0; i < objects.Size(); ++i)
        if (objects.At(i).name == name) return objects.At(i).id;
    // A missing name fails the test here but still returns an empty id, so the caller goes on.
    ADD_FAILURE() << "no object " << name;
    return {};
}

CString DatabaseApp::Reference(uint32_t dbId, CQDBDatabase* db, const CQDBDatabase::DBObjID& row) {
    CQDBDatabase::HierObjInfoItem item;
    db->GetEntryInfo(row, item);
    // The text needs no picture, and the preview would otherwise leak.
    delete item.preview;
    item.id = row;
    // The id passed in is what the text carries, whatever the row itself held.
    item.id.dbId = dbId;
    CString text;
    QDBNodeRef::Format(item, text);
    return text;
}

} // namespace dbuitest
