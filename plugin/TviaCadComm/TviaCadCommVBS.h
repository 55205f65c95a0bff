// Script evaluation through the framework: expressions evaluated by the communication service and
// script modules of the script manager. Nothing raises; only a failed evaluation is shown.
#pragma once

#include "plugin/TviaCadComm/TviaCadComm.h"

namespace TviaCadComm {

// The source of the script operations' trace records.
inline constexpr char kTraceFileVBS[] = "TviaCadComm\\TviaCadCommVBS";

// Non-zero when "EvalVBSExpression" evaluated the expression; the value is then in the out
// argument, which is written on success only. Without the communication service 0 and no record;
// a failed evaluation is shown.
int evalVBSExpression(const mzComStringC& expression, mzComVariantC& value);
// The module of the script manager; empty when the manager or the module is missing.
mzIDispatchC getVBSModule(const mzComStringC& name);
// Loads source as the module name inside the API context and returns the module; empty when the
// manager is missing or "Load" answers 0.
mzIDispatchC loadVBSModule(const mzComStringC& source, const mzComStringC& name);

} // namespace TviaCadComm
