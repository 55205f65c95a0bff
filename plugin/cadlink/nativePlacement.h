// Handing a catalog part to NX's own means of adding a component: the playback of an NX macro
// filled from a template (the user then adds the component in NX's dialog, driven by the macro), or
// the plug-in's add-component dialog. The manual strategy and the catalog's PlaceDocument command
// start it.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/cadlink/macroTemplate.h"

class m3dDocumentC;

namespace cadlink {

// 0 when the placement was started or done, 1 when it was refused or the macro could not play
// back; the reason is appended to errors.
unsigned int nativePlacement(const m3dDocumentC& document, const mzComStringC& fileName,
                             mzComStringC& errors);

// Fills the template and starts NX's macro playback: 1 when the playback entry was called.
int placeDocumentWithMacro(const mzComStringC& docName, const mzComStringC& macroName, int tcActive);

// The part file the manual strategy hands on: outside Teamcenter the representation's ".prt" in the
// document's folder, when the representation name differs from the document file; else the file.
mzComStringC manualPlacedPartName(const mzComStringC& documentFile, const mzComStringC& representation,
                                  bool teamcenter);

// Whether NX's change-state callback of a macro placement is registered (between the playback's
// start and NX's end of the interaction).
bool macroPlacementOpen();

} // namespace cadlink
