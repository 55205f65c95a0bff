// The two scopes every conversion runs in. They nest freely: the outermost one decides.
//
// EngineSession makes sure the engine runs for the scope: it starts it with its own parameters
// when it is not running, otherwise it only counts one more user; and it holds a reference of the
// engine's COLLADA loader, creating one when none is installed. Models then load by content. GdiplusSession
// brackets the scope with GDI+ start-up and shut-down. Neither reports anything: a conversion without a
// running engine fails later, in loading or writing.
#pragma once

#include "platform/win32/base.h"

class EngineSession {
public:
    // Every conversion entry passes (true, false, 0): devices start with 1 x 1 back buffers.
    explicit EngineSession(bool smallBackBuffer = true, bool thirdFlag = false, int32_t sampleCount = 0);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    HRESULT StartResult() const { return result_; }

private:
    HRESULT result_;
    bool holdsLoader_ = false;
};

class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
};
