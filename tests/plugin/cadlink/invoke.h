// A call by name on a script object with its arguments in order, for the plug-in's tests and
// benchmarks.
#pragma once

#include "plugin/TviaCore/loader/mzcomdsp.h"

#include <initializer_list>

namespace cadlinktest {

// Calls the method by name on the object with the arguments in order.
inline mzComVariantC Invoke(const mzIDispatchC& object, const char* method,
                            std::initializer_list<mzComVariantC> arguments = {}) {
    mzComVariantArrayC list;
    for (const mzComVariantC& a : arguments)
        list.append(a);
    return object.invokeWith(mzComStringC(method), list);
}

} // namespace cadlinktest
