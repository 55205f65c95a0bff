// A file exported straight from the catalog application through a remote CAD connection of its
// own, and the operations on one server application that a connection lists.
#pragma once

#include "plugin/TviaCadComm/TviaCadComm.h"

namespace TviaCadXchg {

// Waits for the catalog to insert a part and lets it write outputTarget; true only when the file
// was written. A file already at outputTarget stays unless a new one replaces it.
bool exportFileFromDexmaraDirect(const mzComStringC& cadDescription, const mzComStringC& formatName,
                                 const mzComStringC& versionName, const mzComStringC& outputTarget);

// True when the server application answers exactly 1; a failed call is shown.
bool activateServerApplication(const mzIDispatchC& application);
// With activate set, "activateApplication" first (a failure is shown and the opening goes on).
bool openServerApplicationProject(const mzIDispatchC& application, const mzComStringC& mident, bool activate);
bool exportFileFromServerApplication(const mzIDispatchC& application, const mzComStringC& first,
                                     const mzComStringC& second, const mzComStringC& third);

} // namespace TviaCadXchg
