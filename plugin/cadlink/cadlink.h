// The plug-in's face to NX and to the framework's loader: the exported user exits and loader
// hooks, the one-time start-up and shut-down, and the state they share with the menu actions.
#pragma once

#include "platform/nxopen/nxopen/menubar.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"

extern "C" {
void ufsta(char* param, int* returnCode, int rlen);
void ufusr(char* param, int* returnCode, int rlen);
int ufusr_ask_unload(void);
void ufusr_cleanup(void);
int vltLoaderInit(void);
int vltLoaderCallback(NXOpen::MenuBar::MenuButtonEvent* event);
int vltLoaderDone(void);
}

namespace cadlink {

// The framework menu that start-up fetched; empty before a start-up got that far.
const TviaCadComm::cadIfaceUIC& menuInterface();
// The seamless window object, set when the seamless tab is first shown; the shut-down sends it
// "shutdown".
void setSeamlessObjects(const mzIDispatchC& host, const mzIDispatchC& window);
// The "seamless.application" object once the window is made; empty before.
const mzIDispatchC& seamlessHost();
bool started();

// The entry number a button or user-function parameter names: "VLT_BTN" followed by decimal
// digits only; -1 (no entry, nothing runs) for any other text.
int menuEntryFromName(const std::string& name);

// The menu actions: the callback of all 23 actions, the context test and the run of an entry.
NXOpen::MenuBar::MenuBarManager::CallbackStatus menuButtonCallback(NXOpen::MenuBar::MenuButtonEvent* event);
bool askMenuEntryAllowed(int entry);
// Runs the entry; false (after the failure is shown) when the framework could not run it.
bool executeMenuEntry(int entry);

// Puts the unit back to "not started, not shut down", for tests that run several sessions.
void resetForTest();

} // namespace cadlink
