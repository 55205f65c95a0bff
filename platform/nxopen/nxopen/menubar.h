// NXOpen's menu bar: buttons from the menu files NX read at start, the actions user functions
// register for them, and the context-menu callbacks.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <functional>
#include <vector>

namespace NXOpen {
namespace MenuBar {

class MenuButton {
public:
    enum SensitivityStatus { SensitivityStatusInsensitive = 0, SensitivityStatusSensitive = 1 };
    enum Toggle { ToggleOff = 0, ToggleOn = 1 };
    explicit MenuButton(int index) : index_(index) {}
    NXString ButtonName();
    NXString Label();
    NXString Message();
    NXString ActionName();
    SensitivityStatus ButtonSensitivity();
    void SetButtonSensitivity(SensitivityStatus status);
    Toggle ToggleStatus();
    void SetToggleStatus(Toggle status);
    int index_;
};

class MenuButtonEvent {
public:
    explicit MenuButtonEvent(MenuButton* button) : button_(button) {}
    MenuButton* ActiveButton() { return button_; }

private:
    MenuButton* button_;
};

class ContextMenu {
public:
    int NumberOfEntries() const { return static_cast<int>(entries_.size()); }
    void AddMenuButton(MenuButton* button, int position);
    void AddSeparator(int position);
    // Entries in order: a button's name, or "" for a separator.
    std::vector<std::string> entries_;
};

class ContextMenuProperties {
public:
    explicit ContextMenuProperties(NXString context) : context_(std::move(context)) {}
    NXString Context() { return context_; }

private:
    NXString context_;
};

class MenuBarManager {
public:
    enum CallbackStatus { CallbackStatusContinue = 0, CallbackStatusCancel = 1, CallbackStatusError = 2 };
    typedef std::function<CallbackStatus(MenuButtonEvent*)> ActionCallback;
    typedef std::function<int(ContextMenu*, ContextMenuProperties*)> ConfigureContextMenuCallback;

    // Binds the action name that menu files name in ACTIONS lines to the callback.
    void AddMenuAction(const NXString& name, const ActionCallback& callback);
    // The button of the name from the menu files; null when NX has none.
    MenuButton* GetButtonFromName(const NXString& name);
    // A registration number (never 0).
    int RegisterConfigureContextMenuCallback(const NXString& name, const NXString& text,
                                             const ConfigureContextMenuCallback& callback);
    void UnregisterConfigureContextMenuCallback(int id);
};

} // namespace MenuBar
} // namespace NXOpen
