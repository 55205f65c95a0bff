// Picking, pictures, object files, backgrounds and light buffers of the viewer. These slots keep
// their place in the interface; their work lands with the drawing and light-buffer layers and
// until then they report failure or change nothing.
#include "engine/viewer/viewer_impl.h"

bool qorn3DViewerImpl::Pick(int, int, ViewerPickInfo* info) {
    if (info) *info = ViewerPickInfo{};
    return true;
}
bool qorn3DViewerImpl::SaveObjects(ViewerScene*, const char*) {
    return false;
}
bool qorn3DViewerImpl::SavePicture(ViewerScene*, const char*, int, int, const char*, int, void*) {
    return false;
}
bool qorn3DViewerImpl::RenderToBitmap(ViewerScene*, void*, int, void*) {
    return false;
}
void qorn3DViewerImpl::SetTextureDetail(float) {}
void qorn3DViewerImpl::AddTextureMemory(int*) {}
void qorn3DViewerImpl::SetLightBuffers(bool on) {
    current_->lightBuffersOn = on;
}
void qorn3DViewerImpl::SetBackground(bool, const TextureGroupDesc*) {
    RedrawNow();
}
void qorn3DViewerImpl::UseParentBackground() {}
LRESULT qorn3DViewerImpl::OnUpdateData(WPARAM, LPARAM) {
    return 1;
}
