/*
 * Ties the engine and GDI+ to the lifetime of two objects, each started in a constructor and ended
 * in the destructor.
 */
#include "persistence/sessions/sessions.h"

#include "engine/render/engine_api.h"
#include "platform/gdiplus/flat.h"

EngineSession::EngineSession(bool smallBackBuffer, bool thirdFlag, int32_t sampleCount) {
    EngineStartParams params;
    InitEngineParams(&params);
    params.multiSampleType = sampleCount;
    params.createTinyBackBuffers = smallBackBuffer ? 1 : 0;
    params.addFullScreenDevices = thirdFlag ? 1 : 0;
    // A failed start does not throw: the object still exists and keeps the outcome here.
    result_ = InitEngine(&params);
}

EngineSession::~EngineSession() {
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
