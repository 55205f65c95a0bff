// The focus-bar grips that the application's call-window hook keeps aligned with their target
// windows. The controls register their grips here; the list is empty until they do.
#pragma once

#include "platform/user32/user32.h"

#include <vector>

struct FocusBarGrip {
    HWND grip;
    HWND target;
};

std::vector<FocusBarGrip>& FocusBarGrips();
