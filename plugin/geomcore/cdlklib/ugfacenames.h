// Names on the faces and edges of a part's solid bodies, so that later steps find geometry by name.
#pragma once

#include "platform/nxopen/uf.h"

namespace NXOpen {
class Part;
}

// Each face of the part's solid bodies gets its kind's prefix ("PLAN_FACE", "CYL_FACE", ...) and a
// running number of that kind, counted across all bodies of the part. Faces NX refuses a name are
// reported; naming goes on.
void createFaceNames(tag_t& activePart);
// Each face and edge gets the name of the newest feature that made or changed it, "_face_" or
// "_edge_" and a running number per feature, counted anew for every body (so two bodies can carry
// the same names). Null does nothing.
void createFaceAndEdgeNames(NXOpen::Part* thePart);
