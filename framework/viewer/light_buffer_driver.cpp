// The viewer's light-buffer driver.
#include "framework/viewer/light_buffer_driver.h"

#include "engine/render/light_buffers.h"
#include "engine/scene/model_api.h"
#include "platform/win32/modules.h"

#include <string>

namespace {

// The driver computing now, for the progress callback.
LightBufferDriver* computing = nullptr;

// The module is looked for among the linked-in modules and in the program's folder only: loading
// it by bare name would also search the current folder, where anyone could plant one.
HMODULE LoadProjectFrame() {
    if (HMODULE linked = GetModuleHandleA(kProjectFrameModule)) return linked;
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::string path(program, length);
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return nullptr;
    path.resize(slash + 1);
    path += kProjectFrameModule;
    return LoadLibraryA(path.c_str());
}

} // namespace

IQPFAutoBackup* ProjectAutoBackup() {
    static IQPFAutoBackup* const controller = []() -> IQPFAutoBackup* {
        HMODULE module = LoadProjectFrame();
        if (!module) return nullptr;
        auto get = reinterpret_cast<QPFGetAutoBackupFn>(GetProcAddress(module, kGetAutoBackupExport));
        return get ? get() : nullptr;
    }();
    return controller;
}

LightBufferDriver::~LightBufferDriver() {
    Clear();
}

void LightBufferDriver::Clear() {
    if (!objects_.empty()) {
        std::vector<Object_*> objects;
        objects.reserve(objects_.size());
        for (const qornvis::qvhObjectWrapper& object : objects_)
            objects.push_back(object.Get());
        ClearObjectPartCaches(static_cast<UINT>(objects.size()), objects.data());
        objects_.clear();
    }
    computed_ = 0;
}

bool LightBufferDriver::NeedsCompute(qornvis::IQVLightBufsUser* user) const {
    return user && !busy_ && !computed_ && user->WantsLightBuffers();
}

bool LightBufferDriver::Progress(float progress, void*) {
    return computing && computing->user_ && computing->user_->OnProgress(progress);
}

int LightBufferDriver::Compute(qornvis::IQVLightBufsUser* user) {
    if (!user) return 0;
    IQPFAutoBackup* backup = ProjectAutoBackup();
    if (backup && backup->IsBusy()) return 0;
    if (busy_) return 0;
    const bool wanted = user->WantsLightBuffers();
    if ((computed_ != 0) == wanted) return 0;
    if (computed_) {
        Clear();
        return 0;
    }
    RenderRequest request{};
    request.edgeColour = 0xff000000;
    request.lineAmbient = 0xffffffff;
    if (!user->PrepareRequest(&request)) return 0;

    user->GetObjects(&objects_);
    std::vector<qornvis::qvhLightWrapper> lightList;
    user->GetLights(&request, &lightList);
    std::vector<Object_*> objects;
    for (const qornvis::qvhObjectWrapper& object : objects_)
        objects.push_back(object.Get());
    std::vector<Light_*> lights;
    for (const qornvis::qvhLightWrapper& light : lightList)
        lights.push_back(light.Get());

    busy_ = 1;
    if (backup) backup->Suspend(true);
    user_ = user;
    computing = this;
    user->OnBegin();
    LightBufOptions options{};
    user->GetOptions(&options);
    options.environment = const_cast<LightingEnvironment*>(request.environment);
    options.view = request.view;

    LightBufferJob job{};
    job.objectCount = static_cast<UINT>(objects.size());
    job.objects = objects.data();
    job.lightCount = static_cast<UINT>(lights.size());
    job.lights = lights.data();
    job.lightScale = request.lightScale;
    job.options = &options;
    job.progress = &LightBufferDriver::Progress;
    // A cancelled or partly failed bake is not a computed one: it is cleared and reported.
    const HRESULT result = ComputeSceneLightBuffers(&job);

    computing = nullptr;
    computed_ = result == S_OK;
    user->OnEnd();
    user_ = nullptr;
    if (backup) backup->Suspend(false);
    busy_ = 0;
    if (!computed_) {
        Clear();
        user->OnFailed();
    }
    return 0;
}
