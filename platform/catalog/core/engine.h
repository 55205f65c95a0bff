// The core module's component engine: the export object, the engine's interfaces (start and stop,
// factory, running objects, resource and translation registries), the engine objects made by class
// identifier (system marshaller, mutex and shared-memory managers, remote interface, object stub)
// and the class "MZSCR.Symbol". The system marshaller carries a call to another thread through a
// queue of that thread, which the thread drains (runQueuedCalls); the caller waits meanwhile.
#pragma once

#include "platform/catalog/api/engine.h"

#include <cstdint>
#include <string>

namespace platform::catalog::core {

// Options of the engine for tests.
constexpr uint32_t kEngineNoRot2 = 1;
constexpr uint32_t kEngineNoResourceRegistry = 2;
constexpr uint32_t kEngineNoTranslationRegistry = 4;
constexpr uint32_t kEngineStartFails = 8;
constexpr uint32_t kEngineExportFails = 16;
// The engine application object without mzIComServiceFramework, mzIComAppMessageIface or
// mzIComAppMessageIfaceExt.
constexpr uint32_t kEngineNoServiceFramework = 32;
constexpr uint32_t kEngineNoAppMessage = 64;
constexpr uint32_t kEngineNoAppMessageExt = 128;

// The export's answer: the engine with one reference, or 1.
mzStatus GetEngine(mzIUnknown** out);
void SetEngineOptions(uint32_t options);
uint32_t EngineOptions();
// A new exception of the engine's objects (code 1) with one reference for the caller.
mzIException* NewCoreException(const std::u16string& category, const std::u16string& message);
// Runs up to maxCalls calls queued for the thread, waiting up to waitMs for the first one; the
// number of calls run.
int RunQueuedCalls(uint64_t threadId, int maxCalls, uint32_t waitMs);
// Carries the call to the thread's queue and waits for it, as the system marshaller does.
mzStatus MarshalCall(uint64_t threadId, mzIDispatch* object, const mzComStringC& name, uint32_t flags,
                     const mzComVariantArrayC& arguments, mzComVariantC& result,
                     mzComPtrT<mzIException>& exception);
// How long a marshalled call waits for its thread to take it.
void SetMarshalTimeout(uint32_t milliseconds);
// The registrar's change counter.
int32_t ClassChangeCount();
void ResetEngine();

} // namespace platform::catalog::core
