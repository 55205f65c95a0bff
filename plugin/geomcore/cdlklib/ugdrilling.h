// Drillings of the neutral model as native NX hole features.
#pragma once

#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/meta/m3d/drilling.h"

namespace NXOpen {
class Body;
namespace Features {
class Feature;
}
} // namespace NXOpen

// Whether the drilling can be an NX hole: not when a taper comes with any other feature (sink,
// counterbore at either end, thread), nor with counterbores at both ends.
bool isTrueDrilling(const m3dFeatDrillingC& drilling);

// The drilling as an NX hole feature cut into the target body (null: the work part's first body),
// named after the drilling, with its threads. Null with retVal 2 when the drilling is no hole NX
// can make or NX refused or could not update it: the part is then as it was before, and the
// caller builds the drilling from simple features. A drilling with only end features is turned
// round first (the model's drilling changes).
NXOpen::Features::Feature* createDrilling(ugPartC& ugInsPart, m3dFeatDrillingC drilling,
                                          NXOpen::Body* targetBody, int& retVal);

// The code NX gives a hole it cannot place; not reported as a failed call.
constexpr int kHoleNotPlaced = 670028;
