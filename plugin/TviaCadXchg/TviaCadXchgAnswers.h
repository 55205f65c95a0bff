// Reading the answers of calls by name the way the catalog exchange needs them.
#pragma once

#include "plugin/TviaCore/loader/mzcomdsp.h"

namespace TviaCadXchg {

// An answer read as an integer; 0 when it is empty or no number.
inline int32_t integerAnswer(const mzComVariantC& answer) {
    int32_t value = 0;
    if (answer.toInt(value) != mzStatusOk) value = 0;
    return value;
}

// The object a property holds; empty for an empty handle or a property without one.
inline mzIDispatchC objectProperty(const mzIDispatchC& object, const char* name) {
    mzIDispatchC out;
    if (object) object.getObjectProperty(mzComStringC(name), out);
    return out;
}

} // namespace TviaCadXchg
