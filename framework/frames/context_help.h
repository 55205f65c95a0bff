// Context help of the main frame: the window under the cursor decides what a help request of
// command 1 (context) asks for; every other request, and one that nothing under the cursor takes,
// goes to the application's WinHelp unchanged. The main frame's WinHelp hands its requests here.
#pragma once

#include "platform/mfc/wnd.h"

#include <cstdint>

// A frame that carries a help id: child frames (their document template's help string, shown as
// a help text popup) and list or tree frames (a help context).
class CQFHelpIdSource {
public:
    // 0: none. popup: the id is a string shown as a popup; a string that does not exist becomes
    // the request's context instead.
    virtual uint32_t GetContextHelpId(bool* popup) = 0;

protected:
    ~CQFHelpIdSource() = default;
};

void RouteContextHelp(DWORD_PTR data, UINT command);
