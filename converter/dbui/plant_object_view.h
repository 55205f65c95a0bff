// The 3D object of the plant details in the built-in viewer (kept apart from the plant table's
// names, which share some with the engine's).
#pragma once

class CWnd;
class qorn3DViewer;

// A visible viewer filling the host's client area with the object of the node reference loaded;
// null when the viewer could not be made.
qorn3DViewer* CreatePlantObjectViewer(CWnd* host, const char* reference);
void DestroyPlantObjectViewer(qorn3DViewer* viewer);
