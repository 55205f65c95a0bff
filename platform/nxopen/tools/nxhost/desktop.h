// nxhost in front of a person: a main window with the host's menus and the plug-in's buttons, a
// graphics window of the displayed part, the listing window and a status line, shown through the
// project's window system (on the display DISPLAY names). The session's dialogs that no test
// queue answers are shown as windows and answered by the person.
#pragma once

namespace nxhost {

// Shows the main window and runs its event loop until the person closes it; 0 then.
int RunDesktop();

} // namespace nxhost
