// The connection values of a placement, read by name: kept apart from the model views, whose matrix
// type is not the variant service's native one.
#pragma once

#include "plugin/TviaCadXchg/TviaCadXchgPlacement.h"

#include <cstdint>

namespace TviaCadXchg {

struct connectionPlacementS {
    double unitBase = 1;           // "UnitBase"; 1 when absent
    double matrix[16] = {};        // "ConnectionPointPositionInWorld"; all zero when absent
    mzComStringC directionName;    // "DirectionName": "X", "Y" or "Z"
    int32_t directionNegative = 0; // "DirectionNegative"; 0 when absent
};

// Reads the four parameters in the order "UnitBase", "ConnectionPointPositionInWorld",
// "DirectionName", "DirectionNegative"; a parameter that is missing or of another kind keeps its
// default.
connectionPlacementS readConnectionPlacement(const cadPlacementC& placement);

} // namespace TviaCadXchg
