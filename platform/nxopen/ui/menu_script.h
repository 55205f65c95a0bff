// NX's menu script files as the session reads them at start: menu files (.men), the start-up
// hooks that attach menu files to applications, ribbon files (.rtb) and toolbar files (.tbr).
// docs/nxopen-menus.md lists the statements read and what each does.
//
// The files come from users and plug-ins: lines and counts are bounded, and a statement that
// is not understood is reported with its line and skipped, never trusted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nxopen::ui {

constexpr size_t kMaxScriptLine = 4096;
constexpr size_t kMaxScriptStatements = 100000;

struct ScriptButton {
    std::string name;
    std::string label, message, bitmap;
    std::vector<std::string> actions;
    std::string menu; // the menu, ribbon group or toolbar the button is in
    bool toggle = false;
};

struct ScriptCascade {
    std::string name, label;
    std::string menu;   // the menu it opens
    std::string anchor; // AFTER/BEFORE button it is placed by
};

struct ScriptMenu {
    std::string name;
    std::vector<std::string> items; // button and cascade names in order; "" for a separator
};

// An application button of the gateway and the menu files NX loads for it.
struct ScriptAttachment {
    std::string application;
    std::vector<std::string> menuFiles;
};

struct MenuScript {
    int version = 0;
    std::string title; // of a ribbon or toolbar file
    std::vector<ScriptButton> buttons;
    std::vector<ScriptCascade> cascades;
    std::vector<ScriptMenu> menus;
    std::vector<ScriptAttachment> attachments;
    std::vector<std::string> errors; // "line N: ..." for every statement skipped
};

// Reads one file's text (any of the three kinds; the statements tell them apart).
MenuScript ReadMenuScript(std::string_view text);

} // namespace nxopen::ui
