// The status of one long operation (a download, a shadow calculation, printing) as the control
// shows it: in the browser's status bar and progress meter, through ProgressUpdate, and to the
// host's progress callback, which can cancel it.
#pragma once

#include "platform/base/windows_types.h"

#include <string>

namespace player {

struct StatusRecord {
    LONG identifier = 0; // the operation's number (a download's)
    UINT messageId = 0;  // the string number of the title
    LONG position = 0;   // the last percentage shown
    std::string text;    // the current status text
    std::string title;   // the loaded title
    std::string format;  // the loaded progress format, two number placeholders
    bool abort = false;  // the user or the host cancelled
};

// The host's progress callback: user data and the status text; false cancels the operation.
using HostProgressCallback = bool (*)(void* userData, const char* text);

// The format applied to the two values ("%d" placeholders, at most 1023 characters).
std::string FormatProgress(const std::string& format, LONG value1, LONG value2);
// An error text: the format's text placeholders ("%s") take the argument (at most 1023
// characters).
std::string FormatErrorText(const std::string& format, const std::string& argument);

} // namespace player
