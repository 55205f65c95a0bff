// The engine lock for a scope, when an engine runs: changes of engine objects outside a frame
// hold it, because the device thread may use them meanwhile.
#pragma once

#include "engine/render/all_globals.h"

namespace player {

class EngineLock {
public:
    EngineLock() : engine_(CurrentEngine()) {
        if (engine_) EnterCriticalSection(&engine_->engineLock);
    }
    ~EngineLock() {
        if (engine_) LeaveCriticalSection(&engine_->engineLock);
    }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    AllGlobals_* engine_;
};

} // namespace player
