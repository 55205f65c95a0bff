#include "framework/expr/qb_value.h"

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero that stays defined for values outside the 32-bit range (they saturate,
// not-a-number gives 0).
int32_t TruncateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

bool QBValueToBool(const QBValue& value, bool* out) {
    if (!out) return false;
    *out = false;
    switch (value.type) {
    case QBValueInt: *out = value.i != 0; return true;
    case QBValueFloat: *out = value.f != 0.0f; return true;
    case QBValueDouble: *out = value.d != 0.0; return true;
    case QBValueBool: *out = value.b; return true;
    default: return false;
    }
}

bool QBValueToDouble(const QBValue& value, double* out) {
    if (!out) return false;
    *out = 0;
    switch (value.type) {
    case QBValueInt: *out = value.i; return true;
    case QBValueFloat: *out = value.f; return true;
    case QBValueDouble: *out = value.d; return true;
    default: return false;
    }
}

bool QBValueToFloat(const QBValue& value, float* out) {
    if (!out) return false;
    *out = 0;
    switch (value.type) {
    case QBValueInt: *out = static_cast<float>(value.i); return true;
    case QBValueFloat: *out = value.f; return true;
    case QBValueDouble: *out = static_cast<float>(value.d); return true;
    default: return false;
    }
}

bool QBValueToInt(const QBValue& value, int32_t* out) {
    if (!out) return false;
    *out = 0;
    switch (value.type) {
    case QBValueInt: *out = value.i; return true;
    case QBValueFloat: *out = TruncateToInt(value.f); return true;
    case QBValueDouble: *out = TruncateToInt(value.d); return true;
    default: return false;
    }
}
