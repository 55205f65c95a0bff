// A new, empty NX part for a builder: plain in the document's units, from a local seed part, or
// under Teamcenter as a new item (or alternative representation) made from the seed as template.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/meta/m3d/document.h"

// The new part's tag; 0 on failure, with errorText set where the failure has a text.
unsigned int createPartFromTemplate(m3dDocumentC doc, const mzComStringC& seedPartName,
                                    const mzComStringC& targetName, mzComStringC& errorText);
