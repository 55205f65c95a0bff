// The control's own texts: its string resources in the user interface language, with the English
// text as the fallback when the library carries no such string.
#pragma once

#include <string>

namespace player {

enum ControlStringId : unsigned {
    kStringMenuForPreview = 154, // "Switch to 2D/preview display"
    kStringMenuFor3D = 155,      // "Switch to 3D/object display"
    kStringLanguageLength = 1280,
};

// The text in the thread code page; empty for a number the control does not know.
std::string ControlString(unsigned id);

} // namespace player
