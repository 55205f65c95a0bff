// The catalog application "Dexmara.application": reaching it, raising and lowering its main window,
// opening a project by part identifier, exporting its active document or a file through the
// exchange service, converting a file through the geometry format manager; and the native check-in
// through the exchange service. Nothing raises on an ordinary failure; failures are results.
#pragma once

#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"

namespace TviaCadXchg {

// The catalog application, empty when it is not reachable; with raise nonzero its main window is
// raised ("RaiseWindow").
mzIDispatchC getDexmara(int raise);
// True when the application was reached and its main window was told to come up.
bool raiseDexmara();
// True only when the application's main window widget was there and was lowered.
bool lowerDexmara();
// True when the application answers "OpenProjectFileByMident" with a nonzero integer.
bool openDexmaraProjectByMIdent(const mzComStringC& mident, int raise);
// "Export" of the active document with the three texts; true for a nonzero answer.
bool exportCurrentProject(const mzComStringC& first, const mzComStringC& second, const mzComStringC& third);
// The exchange service's "ExportFileFromDexmara"; a failed call (a missing service too) is shown.
bool exportFileFromDexmara(const mzComStringC& cadDescription, const mzComStringC& formatName,
                           const mzComStringC& versionName, const mzComStringC& outputTarget);
// The geometry format manager's "convertFile" with the four texts; true for a nonzero answer.
bool convertFileThroughGeoFormatManager(const mzComStringC& a, const mzComStringC& b, const mzComStringC& c,
                                        const mzComStringC& d);

// The exchange service's native check-in, inside the API context; false on any failure, a failed
// call shown.
bool nativeCheckin(const mzComStringC& argument);
// Hands the node's script object, then the text, to the service's post-processing.
bool postProcessNativeCheckin(metaTreePtrT& node, const mzComStringC& argument);

} // namespace TviaCadXchg
