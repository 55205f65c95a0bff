// dialogview's work: a dialog template of a resource bundle made modally, a script played on it,
// and the dialog written as PNG before it is closed.
#pragma once

#include "tools/dialogview/script.h"

#include <string>
#include <vector>

namespace dialogview {

struct RenderResult {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    int endedWith = 0; // the IDOK / IDCANCEL the script pressed, 0 when it pressed none
};

// The bundle is a resource library (LoadLibraryA); the template is a number or a name. The dialog
// runs with a procedure that answers nothing, so its controls behave as they do on their own; a
// button that would end it is noted, and the dialog stays until the picture is taken.
RenderResult RenderDialog(const std::string& bundle, const std::string& templateName, const std::string& png,
                          const std::vector<Step>& steps);

} // namespace dialogview
