// The window classes of the framework's own windows (toolbars, dialog containers and their frames),
// registered on first use.
#pragma once

#include "platform/user32/user32.h"

namespace framework::controls {

// Registers the class (DefWindowProc, the standard frame icon 0x7A02, the arrow cursor, the window
// colour) for the current instance unless it already exists, and answers its name. The check runs
// at every creation rather than once per process: a class goes away with the application instance
// that registered it, and windows made under a later instance need it registered again. A failed
// registration throws the resource exception.
const char* FrameworkWindowClass(const char* name, UINT style);

} // namespace framework::controls
