// The viewer control creator the selector's hosts register: the viewer control's server
// wq5Player.ocx from the program's folder, hosted in the dialog's OLE control container and
// attached to the host's engine.
#pragma once

class COleControlContainer;
class CWnd;

// Loads wq5Player.ocx from beside the program once per process (nothing else is searched) and
// creates the control in place of host; false when the library or the control is not there.
bool CreateViewerControlFromProgramFolder(CWnd* host, CWnd* dialog, COleControlContainer* container);

// Creates the control of the class registered for the viewer control (by the above, or by a
// program that serves the class itself) and attaches it to the host's engine.
bool CreateRegisteredViewerControl(CWnd* host, CWnd* dialog, COleControlContainer* container);
