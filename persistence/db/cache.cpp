#include "persistence/db/manager.h"

namespace persistence::db {

CQDBDatabase* CreateDatabaseCache(CQDBManagerImpl*) {
    return nullptr;
}

void DetachDatabaseCache(CQDBDatabase*) {}

} // namespace persistence::db
