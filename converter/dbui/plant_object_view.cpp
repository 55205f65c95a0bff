// The 3D object of the plant details.
#include "converter/dbui/plant_object_view.h"

#include "framework/viewer/viewer.h"

qorn3DViewer* CreatePlantObjectViewer(CWnd* host, const char* reference) {
    if (!host || !host->m_hWnd) return nullptr;
    CRect client;
    host->GetClientRect(&client);
    qorn3DViewer* viewer = C3DViewerWrapper().CreateViewer(client, host, 0, WS_CHILD | WS_VISIBLE);
    if (viewer) viewer->LoadFile(reference, nullptr);
    return viewer;
}

void DestroyPlantObjectViewer(qorn3DViewer* viewer) {
    if (viewer) viewer->Destroy();
}
