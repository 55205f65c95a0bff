// The COLLADA duck (Debian's assimp-testmodels) framed in a view on the OpenGL back end (llvmpipe
// where there is no GPU), for the benchmarks of large pictures: the engine is started with tiny
// back buffers and stopped again with the scene.
#pragma once

#include "api/wrappers/object_wrappers.h"
#include "api/wrappers/view_fitting.h"
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/scene/model.h"
#include "formats/importers/model_loader.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wq5bench {

constexpr const char* kDuck = "/usr/share/assimp/models/Collada/duck.dae";

class GlDuckScene {
public:
    // A view window of the aspect (width / height) fitted to the duck. What cannot be had skips
    // the benchmark with the reason, and Ready() is false.
    GlDuckScene(benchmark::State& state, float aspect) {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
            state.SkipWithError(("no OpenGL: " + reason).c_str());
            return;
        }
        if (!std::filesystem::exists(kDuck)) {
            state.SkipWithError("the duck is missing (make deps installs assimp-testmodels)");
            return;
        }
        platform::d3d9::gl::UseOpenGlBackend();
        CoInitialize(nullptr);
        EngineStartParams params{};
        params.createTinyBackBuffers = 1;
        if (InitEngine(&params) != S_OK) {
            state.SkipWithError("the engine does not start");
            CoUninitialize();
            return;
        }
        started_ = true;
        InstallModelImporters();
        Model_* model = nullptr;
        LoadModelEx(kDuck, 0, 1, 0, &model, 1, 1);
        object_ = std::make_unique<qornvis::qvhObjectWrapper>(model, nullptr);
        if (model) QVReleaseModel(&model);
        ViewDesc desc;
        qornvis::InitViewDesc(&desc, 0, 0);
        desc.extents = desc.baseExtents = {-aspect, aspect, 1.0f, -1.0f};
        view_ = std::make_unique<qornvis::qvhViewWrapper>(desc);
        objects_[0] = object_->Get();
        const D3DXVECTOR3 direction = qornvis::DefaultViewDirection();
        if (!object_->IsValid() || !view_->FitToObjects(1, objects_, &direction))
            state.SkipWithError("the duck does not load or frame");
        else
            ready_ = true;
    }
    ~GlDuckScene() {
        view_.reset();
        object_.reset();
        if (!started_) return;
        ExitEngine();
        CoUninitialize();
    }
    GlDuckScene(const GlDuckScene&) = delete;
    GlDuckScene& operator=(const GlDuckScene&) = delete;

    bool Ready() const { return ready_; }
    Object_** Objects() { return objects_; }
    View_* View() const { return view_->Get(); }
    std::string Renderer() const { return platform::d3d9::gl::RendererOf(CurrentEngine()->MainDevice()); }

private:
    bool started_ = false;
    bool ready_ = false;
    std::unique_ptr<qornvis::qvhObjectWrapper> object_;
    std::unique_ptr<qornvis::qvhViewWrapper> view_;
    Object_* objects_[1] = {};
};

} // namespace wq5bench
