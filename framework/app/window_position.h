// The stored place of the main window: "lastWindowPos"/"Main" in the application's profile, ten
// unsigned decimal numbers separated by "; " (flags, show command, minimised x, y, maximised x, y,
// normal left, top, right, bottom). Negative coordinates are written as their unsigned 32-bit value
// and read back to the same bits.
#pragma once

#include "platform/user32/user32.h"

#include <string>

// The record's text of a placement.
std::string FormatWindowPosition(const WINDOWPLACEMENT& placement);
// Reads a record: false (placement cleared) unless it holds ten numbers, each but the last followed
// by ";".
bool ParseWindowPosition(const char* text, WINDOWPLACEMENT* placement);
// Writes the record of the placement into the running application's profile; false without an
// application or when the write fails.
bool SaveWindowPosition(const WINDOWPLACEMENT& placement);
// The stored record; false when there is none or it does not read.
bool LoadWindowPosition(WINDOWPLACEMENT* placement);
