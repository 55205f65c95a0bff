// The stored place of the main window: the text of "lastWindowPos"/"Main", ten unsigned decimal
// numbers separated by "; " (flags, show command, minimised x, y, maximised x, y, normal left,
// top, right, bottom). Negative coordinates are written as their unsigned 32-bit value and read
// back to the same bits. The main frame writes it when it closes; the application reads it to
// place the main window and the start-up splash.
#pragma once

#include "platform/user32/user32.h"

#include <string>

namespace framework::app {

inline constexpr const char* kWindowPositionSection = "lastWindowPos";
inline constexpr const char* kWindowPositionKey = "Main";

std::string FormatWindowPosition(const WINDOWPLACEMENT& placement);
// False (and *placement cleared) unless text holds exactly ten numbers of at most 32 bits, each
// but the last followed by ";" (blanks around them allowed).
bool ParseWindowPosition(const char* text, WINDOWPLACEMENT* placement);

} // namespace framework::app
