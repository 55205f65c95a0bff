// Picking, pictures, object files, backgrounds and light buffers of the viewer. These slots keep
// their place in the interface; their work lands with the drawing and light-buffer layers and
// until then they report failure or change nothing.
#include "engine/viewer/viewer_impl.h"

#include "engine/render/render_scene.h"

// The result is true in every case; whether something was hit is told by info->hit, which is
// cleared once the request is prepared. An empty scene skips PickScene and leaves it at 0.
bool qorn3DViewerImpl::Pick(int x, int y, ViewerPickInfo* info) {
    if (PrepareRequest()) {
        info->hit = 0;
        ViewerScene* scene = current_;
        if (!scene->objects.empty()) {
            const POINT point{x, y};
            int32_t part = 0, face = 0, extra = 0;
            float barycentrics[2] = {}, texCoords[2] = {};
            if (SUCCEEDED(PickScene(&request_, static_cast<UINT>(scene->objects.size()),
                                    scene->objects.data(), &point, 0, &info->hit, &info->objectIndex, &part,
                                    &face, barycentrics, texCoords, &info->material, &extra,
                                    &info->position)) &&
                info->hit && info->objectIndex >= 0 &&
                static_cast<size_t>(info->objectIndex) < scene->objects.size())
                info->object = scene->objects[info->objectIndex];
        }
    }
    // Runs on every path, also when the request could not be prepared.
    AfterFrame();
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
    // The choice is remembered in the scene even when there is no driver to act on it.
    current_->lightBuffersOn = on;
    if (!lightBufferDriver_) return;
    // Old buffers are dropped in both cases, so switching on always computes afresh.
    lightBufferDriver_->Clear();
    if (on) lightBufferDriver_->Compute(this);
}

bool qorn3DViewerImpl::WantsLightBuffers() {
    return true;
}
// Appends to the list without clearing it.
void qorn3DViewerImpl::GetObjects(qornvis::ObjectWrapperVector* objects) {
    for (Object_* object : current_->objects)
        objects->emplace_back(object);
}
void qorn3DViewerImpl::GetLights(RenderRequest*, std::vector<qornvis::qvhLightWrapper>* lights) {
    PrepareRequest();
    ViewerScene* scene = current_;
    // Generated lights replace the scene's own when the scene asks for them or has none. A scene
    // with two lights and useGeneratedLights off yields its two; without any generated lights the
    // scene's list is used, even if empty.
    const bool generated = !generatedLights_.empty() && (scene->useGeneratedLights || scene->lights.empty());
    for (Light_* light : generated ? generatedLights_ : scene->lights) {
        qornvis::qvhLightWrapper wrapper;
        wrapper.Attach(light, true);
        lights->push_back(wrapper);
    }
    AfterFrame();
}
// Copies the request out only on success; on failure the caller's request is untouched. Unlike
// Pick and GetLights, this does not call AfterFrame.
bool qorn3DViewerImpl::PrepareRequest(RenderRequest* request) {
    if (!PrepareRequest()) return false;
    *request = request_;
    return true;
}
// Fixed values that depend on neither the scene nor the viewer's state.
void qorn3DViewerImpl::GetOptions(LightBufOptions* options) {
    options->OnWhat = 3;
    options->Resolution = 2;
    options->Intensity = 1.0f;
    options->AmbientOcclusion = 0;
    options->AmbientIntensity = 0.2f;
}
void qorn3DViewerImpl::OnFailed() {}
bool qorn3DViewerImpl::OnProgress(float) {
    return true;
}
void qorn3DViewerImpl::OnBegin() {}
void qorn3DViewerImpl::OnEnd() {}
void qorn3DViewerImpl::SetBackground(bool, const TextureGroupDesc*) {
    RedrawNow();
}
void qorn3DViewerImpl::UseParentBackground() {}
LRESULT qorn3DViewerImpl::OnUpdateData(WPARAM, LPARAM) {
    return 1;
}
