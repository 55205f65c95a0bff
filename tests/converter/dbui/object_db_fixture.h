// The running application with a database manager of its own, a host window, and small object
// databases (one root "Garden" with objects, the property definitions of the sub-position
// columns and one property more) registered with the manager.
#pragma once

#include "persistence/db/manager.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <cstdint>
#include <string>

namespace dbuitest {

// The GUID texts of the eight sub-position columns (1 to 8) and of a property no column shows.
extern const char* const kColumnProperties[9];
extern const char* const kOtherProperty;

class DatabaseApp : public dlgtest::RunningApp {
protected:
    DatabaseApp();
    ~DatabaseApp() override;

    // Writes an object database beside the program with two objects (plants 1 and 2) under the
    // root "Garden" and the property definitions; its path.
    std::string WriteDatabase(const std::string& name, uint32_t dbId);
    // Registers the file with the manager and opens it (one reference for the caller).
    CQDBDatabase* Register(const std::string& path, bool readOnly = false, uint32_t flags = 0);
    // The object of a database's first root with that name.
    CQDBDatabase::DBObjID Object(CQDBDatabase* db, const char* name);
    CQDBDatabase::DBObjID Root(CQDBDatabase* db);
    // "*0;id;row;{GUID};" of a row of the database with that id.
    static CString Reference(uint32_t dbId, CQDBDatabase* db, const CQDBDatabase::DBObjID& row);

    CWnd host_;
    CQDBManagerImpl* manager_ = nullptr;
};

} // namespace dbuitest
