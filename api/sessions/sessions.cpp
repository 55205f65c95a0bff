#include "api/sessions/sessions.h"

#include "engine/render/engine_api.h"
#include "formats/collada/collada_loader.h"
#include "formats/importers/model_loader.h"
#include "platform/gdiplus/flat.h"

EngineSession::EngineSession(bool smallBackBuffer, bool thirdFlag, int32_t sampleCount) {
    EngineStartParams params;
    InitEngineParams(&params);
    params.multiSampleType = sampleCount;
    params.createTinyBackBuffers = smallBackBuffer ? 1 : 0;
    params.addFullScreenDevices = thirdFlag ? 1 : 0;
    result_ = InitEngine(&params);
    if (FAILED(result_)) return;
    // Models, and the models materials and archives name, load by content.
    InstallModelImporters();
    IQVColladaLoader* loader = nullptr;
    GetColladaLoader(&loader);
    if (loader)
        loader->AddRef();
    else
        new CColladaLoader(); // registers itself; its first reference is this scope's
    holdsLoader_ = true;
}

EngineSession::~EngineSession() {
    if (holdsLoader_) {
        IQVColladaLoader* loader = nullptr;
        GetColladaLoader(&loader);
        if (loader) loader->Release();
    }
    // InitEngine counted a user even when it failed.
    ExitEngine();
}

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

GdiplusSession::~GdiplusSession() {
    Gdiplus::GdiplusShutdown(token_);
}
