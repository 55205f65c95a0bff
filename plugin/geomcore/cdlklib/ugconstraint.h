// One assembly constraint between geometry of two components, through the component positioner.
#pragma once

#include "platform/nxopen/nxopen/assemblies.h"
#include "plugin/TviaMetaApi/common/vectors.h"

// Creates the constraint of the type and alignment between fromGeo (in fromObj) and toGeo (in
// toObj): lines, datum axes and cylindrical faces join as axes; distances and angles take
// distance[0] as value and, with limitsMode below 4, distance[1] and distance[2] as lower and
// upper limits (bits 0 and 1). The from component is switched to its entire-part reference set
// while its reference is made and gets its reference set and suppression back. The created type,
// or TypeUndefined when nothing was attached (a constraint without references is deleted again).
NXOpen::Positioning::Constraint::Type createConstraint(
    NXOpen::Positioning::ComponentPositioner* positioner, NXOpen::Positioning::Constraint::Type consType,
    NXOpen::Positioning::Constraint::Alignment consAlignment, NXOpen::Assemblies::Component* fromObj,
    NXOpen::NXObject* fromGeo, NXOpen::Assemblies::Component* toObj, NXOpen::NXObject* toGeo, int hasLimits,
    const double distance[3], vectorC3d<double>& hintPos);
