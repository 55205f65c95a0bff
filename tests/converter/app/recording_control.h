// A control file for the view's tests: put beside the program as "wq5Player.ocx", it aggregates
// the real control of the wq5Player.ocx in the folder "real" beside it and records every call of
// the private host interface (by slot), so that tests see the order of a teardown and can make the
// engine hand-over fail. While no recording is asked for, the class object is the real one's.
#pragma once

#include "player/control/private.h"

#include <vector>

namespace convtest {

struct Recording {
    std::vector<int> calls;            // slots of the private interface, in call order
    AllGlobals_* lastEngine = nullptr; // the engine of the last AttachHostEngine
    bool refuseLayout = false;         // hand the control layout numbers it does not know
    int alive = 0;                     // recording controls not yet destroyed
};

// The export: controls made from now on fill the recording; null gives the real controls.
using RecordControlsFn = void (*)(Recording* recording);
inline constexpr char kRecordControls[] = "ConvtestRecordControls";

} // namespace convtest
