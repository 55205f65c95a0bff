// The database user interface linked into the program: CqornDBUIDLL forwards to its entries.
#include "converter/dbui/db_entries.h"

#include "api/sessions/dll_handles.h"

DBUIEntries DatabaseUserInterfaceEntries() {
    return DBUIEntries{&RunImageSoundDialog, &RunDatabaseDialog};
}

void LinkDatabaseUserInterface() {
    RegisterDBUIEntries(DatabaseUserInterfaceEntries());
}
