// The viewer's light-buffer driver: decides when the light buffers of a scene are computed or
// dropped, collects what the computation needs from its user, reports progress and cancellation,
// and keeps the objects whose per-part caches it clears when the buffers are dropped.
#pragma once

#include "api/wrappers/object_wrappers.h"
#include "api/wrappers/qvh_wrappers.h"
#include "engine/render/light_buffer_options.h"
#include "engine/render/render_request.h"

#include <vector>

namespace qornvis {

// What the driver asks of the window whose scene it lights.
class IQVLightBufsUser {
public:
    virtual bool WantsLightBuffers() = 0;
    virtual void GetObjects(ObjectWrapperVector* objects) = 0;
    virtual void GetLights(RenderRequest* request, std::vector<qvhLightWrapper>* lights) = 0;
    virtual bool PrepareRequest(RenderRequest* request) = 0; // false: nothing can be drawn now
    virtual void GetOptions(LightBufOptions* options) = 0;
    virtual void OnFailed() = 0;
    virtual bool OnProgress(float progress) = 0; // false cancels
    virtual void OnBegin() = 0;
    virtual void OnEnd() = 0;

protected:
    ~IQVLightBufsUser() = default;
};

} // namespace qornvis

// The automatic project backup of the optional project-frame module, which a computation suspends
// and which, while busy, keeps computations from starting.
class IQPFAutoBackup {
public:
    virtual bool IsBusy() = 0;
    virtual void Suspend(bool on) = 0;

protected:
    ~IQPFAutoBackup() = default;
};
using QPFGetAutoBackupFn = IQPFAutoBackup* (*)();
constexpr char kProjectFrameModule[] = "qornProjectFrm";
constexpr char kGetAutoBackupExport[] = "QPFGetAutoBackup";

class LightBufferDriver {
public:
    LightBufferDriver() = default;
    ~LightBufferDriver();
    LightBufferDriver(const LightBufferDriver&) = delete;
    LightBufferDriver& operator=(const LightBufferDriver&) = delete;

    // Drops the computed state and the per-part caches of the objects of the last computation.
    void Clear();
    bool NeedsCompute(qornvis::IQVLightBufsUser* user) const;
    int Compute(qornvis::IQVLightBufsUser* user);

    bool Computed() const { return computed_ != 0; }
    bool Busy() const { return busy_ != 0; }
    size_t ObjectCount() const { return objects_.size(); }

private:
    static bool Progress(float progress, void* context);

    BYTE computed_ = 0;
    BYTE busy_ = 0;
    qornvis::ObjectWrapperVector objects_;
    qornvis::IQVLightBufsUser* user_ = nullptr;
};

// The auto-backup controller of the project-frame module, looked up once: among the linked-in
// modules, else beside the program, never on a search path. Null without the module or export.
IQPFAutoBackup* ProjectAutoBackup();
