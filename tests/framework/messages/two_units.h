// The two source files of the registration test, each with its own load-time message number.
#pragma once

#include "platform/user32/user32.h"

UINT DialogUnitNumber();
HWND CreateDialogImplWindow();
