// The connection-point matrix as the variant service's native value. Its own unit: that matrix
// type and the model's matrix type share a name.
#include "plugin/TviaCadComm/base/TviaCadXchgConvert.h"
#include "plugin/TviaCadXchg/bindings/values.h"

namespace PlacementStrategies {

bool nativeMatrixFromVariant(const mzComVariantC& value, double out[16]) {
    matrixC4x4<double> matrix{};
    // A script object stands for its default value; the type id follows a core loaded anew.
    if (TviaCadXchg::variantToNativeValue(valueOf(value), matrix) != mzStatusOk) return false;
    for (int i = 0; i < 16; ++i)
        out[i] = matrix.m[i / 4][i % 4];
    return true;
}

mzComVariantC nativeMatrixVariant(const double m[16]) {
    matrixC4x4<double> matrix{};
    for (int i = 0; i < 16; ++i)
        matrix.m[i / 4][i % 4] = m[i];
    return mzComVariantC::fromNativeValue(TviaCadProxies::matrixTypeId(), &matrix);
}

} // namespace PlacementStrategies
