// What the feature commands below the 3D build share: the part they build in and the texts of
// their warnings and failures.
#pragma once

#include "platform/nxopen/nxopen/part.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/geomcore/cdlklib/ugpart.h"

namespace buildfeatures3d {

// Names quoted in warnings are cut to what NX keeps of a name.
constexpr int32_t kQuotedName = 383;

// The part being built: the context's part, or the work part when it names none.
NXOpen::Part* nxPartOf(const ugPartC& part);
// A creation warning from the geometry engine about the part, with the module's name as detail.
void warn(TviaCadXchg::warnLevel level, const ugPartC& part, const mzComStringC& message,
          const char* function, int line);
// Switches the display on and raises errorC with "Part '<leaf>'; <what>: '<node>'. Reason: <reason>"
// in the builder's error form.
[[noreturn]] void fail(NXOpen::Part* part, const mzComStringC& what, const mzComStringC& node,
                       const mzComStringC& reason, const char* file, unsigned line);

} // namespace buildfeatures3d
