// The session's menu bar: the buttons the menu files define, NX's own application buttons, the
// actions user functions register, and the context-menu callbacks.
#pragma once

#include "platform/nxopen/nxopen/menubar.h"
#include "platform/nxopen/ui/menu_script.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nxopen::ui {

struct Button {
    ScriptButton script;
    int sensitivity = 1;
    int toggle = 0;
    std::unique_ptr<NXOpen::MenuBar::MenuButton> object;
};

struct ContextCallback {
    int id;
    std::string name, text;
    NXOpen::MenuBar::MenuBarManager::ConfigureContextMenuCallback callback;
};

struct MenuBar {
    std::vector<Button> buttons;
    std::map<std::string, NXOpen::MenuBar::MenuBarManager::ActionCallback> actions;
    std::vector<ContextCallback> contextCallbacks;
    int nextContextId = 1;
    std::map<std::string, std::string> menuLabels; // a menu's name: the label of its cascade
    std::vector<std::string> loaded;               // the menu files read, in order
    std::vector<std::string> errors;               // what the reader skipped, with file and line
};

// The menu bar; it starts with NX's own buttons (the application buttons of the gateway).
MenuBar& Bar();
Button* FindButton(const std::string& name);
// Adds the buttons of a script; a button already known keeps its first definition, except that
// one without actions takes those of a later definition.
void AddScript(const MenuScript& script, const std::string& file);
// Reads a menu folder as NX does at start: the files of its "startup" folder (hooks, menu and
// toolbar files), then the menu files the hooks attach, from its "application" folder, and the
// ribbon files under "application/profiles". Files are read in name order.
void LoadMenuFolder(const std::string& folder);

// Presses a button: runs its first registered action with the button as the event's active
// button. The callback's status, or -1 when the button is unknown, insensitive or has no
// registered action.
int Press(const std::string& name);
// Builds a context menu of the context as NX does: every registered callback in registration order.
NXOpen::MenuBar::ContextMenu BuildContextMenu(const std::string& context, std::vector<std::string> entries);

} // namespace nxopen::ui
