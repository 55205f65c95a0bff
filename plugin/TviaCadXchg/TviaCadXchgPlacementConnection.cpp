#include "plugin/TviaCadXchg/TviaCadXchgPlacementConnection.h"

#include "plugin/TviaCadComm/base/TviaCadXchgConvert.h"

namespace TviaCadXchg {

namespace {

mzComVariantC ParameterValue(const cadPlacementC& placement, const char* name) {
    cadPlacementParameterC parameter;
    mzComVariantC value;
    if (placement.GetParameter(mzComStringC(name), parameter) == 0) (void)parameter.GetValue(value);
    return value;
}

} // namespace

connectionPlacementS readConnectionPlacement(const cadPlacementC& placement) {
    connectionPlacementS out;
    double unitBase = 0;
    const mzComVariantC unit = ParameterValue(placement, "UnitBase");
    if (!unit.isEmpty() && unit.toDouble(unitBase) == 0) out.unitBase = unitBase;
    // A script object stands for its default value.
    const mzComVariantC position = valueOf(ParameterValue(placement, "ConnectionPointPositionInWorld"));
    matrixC4x4<double> matrix{};
    if (variantToNativeValue(position, matrix) == 0) {
        for (int i = 0; i < 16; ++i)
            out.matrix[i] = matrix.m[i / 4][i % 4];
    }
    mzComStringC name;
    if (ParameterValue(placement, "DirectionName").toString(name) == 0) out.directionName = name;
    int32_t negative = 0;
    const mzComVariantC reversed = ParameterValue(placement, "DirectionNegative");
    if (!reversed.isEmpty() && reversed.toInt(negative) == 0) out.directionNegative = negative;
    return out;
}

} // namespace TviaCadXchg
