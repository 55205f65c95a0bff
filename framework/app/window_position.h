// The stored place of the main window: "lastWindowPos"/"Main" in the application's profile, ten
// unsigned decimal numbers separated by "; " (flags, show command, minimised x, y, maximised x, y,
// normal left, top, right, bottom). Negative coordinates are written as their unsigned 32-bit value
// and read back to the same bits. The main frame writes it when it closes; the application reads it
// to place the main window and the start-up splash.
#pragma once

#include "platform/user32/user32.h"

#include <string>

inline constexpr const char* kWindowPositionSection = "lastWindowPos";
inline constexpr const char* kWindowPositionKey = "Main";

// The record's text of a placement.
std::string FormatWindowPosition(const WINDOWPLACEMENT& placement);
// Reads a record: false (placement cleared, its length set) unless the text holds exactly ten
// numbers of at most 32 bits, each but the last followed by ";" (blanks around them allowed).
bool ParseWindowPosition(const char* text, WINDOWPLACEMENT* placement);
// Through the running framework application's SaveWindowPosition and LoadWindowPosition (the
// profile itself under a plain MFC application); false without an application, when the write
// fails, or when there is no record that reads.
bool SaveWindowPosition(const WINDOWPLACEMENT& placement);
bool LoadWindowPosition(WINDOWPLACEMENT* placement);
