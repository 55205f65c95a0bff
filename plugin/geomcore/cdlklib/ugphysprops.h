// The mass, density, volume and centre of mass a catalog states for a part, asserted as the part's
// weight properties so that NX reports them instead of computing them from the geometry.
#pragma once

#include "plugin/meta/m2d/m2dbase.h"

// From the "vlt" classification's first "VLTPHYPROP" entry of the document's CLASSIFICATIONINFO:
// 1 when there is nothing to assert (no such entry, or mass, density and volume all zero); -1 when
// the mass is zero and only one of density and volume is known; otherwise NX's code (0 = asserted).
int assertPhysicalProperties(unsigned int partTag, mDocumentAttrC attr);
