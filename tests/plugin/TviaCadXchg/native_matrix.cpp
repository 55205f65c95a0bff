// The connection matrix of the placement tests as the variant service's native value.
#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/mzcomvariant.h"

mzComVariantC NativeMatrixVariant(const double m[16]) {
    matrixC4x4<double> matrix{};
    for (int i = 0; i < 16; ++i)
        matrix.m[i / 4][i % 4] = m[i];
    return mzComVariantC::fromNativeValue(nativeTypeIdOf<matrixC4x4<double>>(), &matrix);
}
