/*
 * Converts the tagged expression value to plain C++ types. The type tag picks the member to read,
 * and an unsupported tag answers false after the output has been set to zero or false. The three
 * numeric conversions share one template, ToNumber.
 */
#include "framework/expr/qb_value.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Truncation toward zero that stays defined for values outside the 32-bit range (they saturate,
// not-a-number gives 0).
int32_t TruncateToInt(double v) {
    // Tested first because not-a-number fails both range comparisons and would reach the cast,
    // which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

// Accepts Bool as well as the numbers, whereas ToNumber rejects Bool. Not-a-number counts as true,
// since it differs from 0.
bool QBValueToBool(const QBValue& value, bool* out) {
    if (!out) return false;
    *out = false;
    switch (value.type) {
    case QBValueInt:
        *out = value.i != 0;
        return true;
    case QBValueFloat:
        *out = value.f != 0.0f;
        return true;
    case QBValueDouble:
        *out = value.d != 0.0;
        return true;
    case QBValueBool:
        *out = value.b;
        return true;
    default:
        return false;
    }
}

namespace {

// From Int, Float and Double only; to-int truncates toward zero.
template <typename T> bool ToNumber(const QBValue& value, T* out) {
    if (!out) return false;
    *out = 0;
    switch (value.type) {
    // Large integers can round in a float: 16777217 becomes 16777216.
    case QBValueInt:
        *out = static_cast<T>(value.i);
        return true;
    case QBValueFloat:
        // Only the integer target needs the saturating path: -2.7 gives -2, and 1e10 gives
        // 2147483647.
        if constexpr (std::is_same_v<T, int32_t>)
            *out = TruncateToInt(value.f);
        else
            *out = static_cast<T>(value.f);
        return true;
    case QBValueDouble:
        if constexpr (std::is_same_v<T, int32_t>)
            *out = TruncateToInt(value.d);
        else
            *out = static_cast<T>(value.d);
        return true;
    default:
        return false;
    }
}

} // namespace

bool QBValueToDouble(const QBValue& value, double* out) {
    return ToNumber(value, out);
}

bool QBValueToFloat(const QBValue& value, float* out) {
    return ToNumber(value, out);
}

bool QBValueToInt(const QBValue& value, int32_t* out) {
    return ToNumber(value, out);
}
