// Negative parts rebuilt as features of the target part: the BASE and CUT features of a catalog
// part placed on a planar face of the target at a picked point.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaMetaApi/common/vectors.h"

// The planar face beside a circular edge, with the arc's centre in point and in direction the unit
// vector from the side face's axis towards the centre, signed by the side face's normal sense (the
// plane's normal when the side face has no data). 0 when the edge is no arc or has no planar face
// beside it; 0 too, with a warning, when it has no cylindrical, conical or toroidal face to give
// the direction.
tag_t planarFaceAtCircularEdge(tag_t edge, vectorC3d<double>& point, vectorC3d<double>& direction);
