// The two values the touch-surface placement reads of a placement record, in plain doubles: the
// variant service's native point type and the model's vector share a name, so they are read in a
// file of their own.
#pragma once

#include "plugin/TviaCadXchg/TviaCadXchgPlacement.h"

#include <cstdint>

namespace PlacementStrategies {

struct touchConnectionS {
    // "ConnectionPointPositionInWorld_0": the connection point in the placed part.
    bool hasPoint = false;
    double point[3] = {0, 0, 0};
    // "IsMate_0": the catalog's mate flag as it stands.
    bool hasMate = false;
    int32_t mate = 0;
};

touchConnectionS readTouchConnection(const TviaCadXchg::cadPlacementC& placement);
// A point as the catalog hands it over: the variant service's native 3-vector.
mzComVariantC nativePointVariant(const double point[3]);

} // namespace PlacementStrategies
