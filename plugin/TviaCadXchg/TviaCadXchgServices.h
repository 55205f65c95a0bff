// The exchange service's seamless dialog and geometric search, and the creation options of a
// neutral document filled by the meta option service. Nothing raises; failures are results.
#pragma once

#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"

namespace TviaCadXchg {

// True only when the exchange service answers 1.
bool startSeamlessDialog();
bool closeSeamlessDialog();
// The service's answer; false after a shown failure (a missing service too).
bool startGeoSearch(const mzComStringC& fileName, const mzComStringC& startupFolder);

// Has the meta option service fill the creation options of the document node, from the
// application's configuration or from the named one. The answer of the service as a truth value;
// false without a message when the node has no script object or the service is missing. The forms
// with an exception hand the framework's exception back; the others show it.
bool setupMetaCreationOptions(metaTreePtrT node, mzComPtrT<mzIException>& exception);
bool setupMetaCreationOptions(metaTreePtrT node, const mzComStringC& appName,
                              mzComPtrT<mzIException>& exception);
bool setupMetaCreationOptions(metaTreePtrT node);
bool setupMetaCreationOptions(metaTreePtrT node, const mzComStringC& appName);

} // namespace TviaCadXchg
