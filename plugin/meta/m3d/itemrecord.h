// The 64-byte geometric item record that features produce and parts and assemblies collect: an axis
// segment, a kind, a number and a diameter. Body features write their axes with index 0; a part
// writes its DOCNR into index; a default-constructed record has index -1.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"

#include <cstdint>

struct itemRecordS {
    vectorC3d<double> start;
    vectorC3d<double> end;
    int32_t kind = 0;
    int32_t index = -1;
    double diameter = 0.0;
};
static_assert(sizeof(itemRecordS) == 64);

using axisRecordS = itemRecordS;
