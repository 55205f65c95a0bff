// Points, directions and positions cross to and from scripts as native values of the variant
// service: a vector of three doubles and a 4x4 matrix of sixteen. Their ids are the core's
// (nativeTypeIdOf): registered on the first conversion and again with a core loaded anew, once
// also when conversions race on several threads.
#pragma once

#include "plugin/TviaCore/mzcomdata.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <cstdint>

namespace TviaCadProxies {

uint32_t vectorTypeId();
uint32_t matrixTypeId();

// The value as a script value: the object the service shows for the native value, or the native
// value itself where the service shows none.
mzComVariantC vectorToVariant(const vectorC3d<double>& vector);
mzComVariantC matrixToVariant(const matrixC4x4<double>& matrix);

// The value resolved through default members, read as the native type. Anything else gives the
// zero vector or the all-zero matrix without an error: callers that need a real position must
// check the value themselves.
vectorC3d<double> variantToVector(const mzComVariantC& value);
matrixC4x4<double> variantToMatrix(const mzComVariantC& value);

} // namespace TviaCadProxies
