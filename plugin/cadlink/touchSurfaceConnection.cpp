/*
 * Turns two loosely typed placement parameters into plain values with a flag each, so that a
 * caller can tell a missing value from a zero, and wraps a point the other way.
 */
#include "plugin/cadlink/touchSurfaceConnection.h"

#include "plugin/TviaCadXchg/bindings/values.h"

namespace PlacementStrategies {

namespace {

// True only when the parameter exists, its value can be read and that value is not empty; both
// calls report success as 0.
bool ParameterValue(const TviaCadXchg::cadPlacementC& placement, const char* name, mzComVariantC& value) {
    TviaCadXchg::cadPlacementParameterC parameter;
    return placement.GetParameter(mzComStringC(name), parameter) == 0 && parameter.GetValue(value) == 0 &&
           !value.isEmpty();
}

} // namespace

touchConnectionS readTouchConnection(const TviaCadXchg::cadPlacementC& placement) {
    touchConnectionS out;
    mzComVariantC value;
    if (ParameterValue(placement, "ConnectionPointPositionInWorld_0", value)) {
        vectorC3d<double> point{};
        // A script object stands for its default value; the type id follows a core loaded anew.
        if (valueOf(value).toNativeValue(TviaCadProxies::vectorTypeId(), &point) == mzStatusOk) {
            out.hasPoint = true;
            for (int i = 0; i < 3; ++i)
                out.point[i] = point.v[i];
        }
    }
    int32_t mate = 0;
    // The number is kept unreduced; touchLocationC::place maps it to 0 or 1 before calculating
    // with it.
    if (ParameterValue(placement, "IsMate_0", value) && value.toInt(mate) == 0) {
        out.hasMate = true;
        out.mate = mate;
    }
    return out;
}

// Uses the same type id as the reading side, so both agree on the native layout.
mzComVariantC nativePointVariant(const double point[3]) {
    vectorC3d<double> value{};
    for (int i = 0; i < 3; ++i)
        value.v[i] = point[i];
    return mzComVariantC::fromNativeValue(TviaCadProxies::vectorTypeId(), &value);
}

} // namespace PlacementStrategies
