// Internal to the Direct3D 9 layer: the drawing back end under a device.
//
// The device keeps every state, validates every call and owns the CPU copy of every resource.
// A back end turns validated work into pixels. The null back end draws nothing; Clear and the
// surface copies still write the CPU copies, because the device does those itself whenever the
// back end does not take them over. A pixel-producing back end keeps its own copies and must
// bring them back before the device reads or writes CPU bytes (SyncToCpu), and learns of CPU
// changes through CpuBytesChanged.
//
// Resources arrive as the object the work concerns: a texture level as its Surface, a whole
// texture (UpdateTexture, AddDirtyRect) as the Texture, buffers as themselves. Every call is made
// with the device's mutex held, except ResourceDestroyed, which may come from any thread.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <functional>
#include <memory>

namespace platform::d3d9 {

class Device;
class DeviceChild;
class Surface;
struct DeviceState;

struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    bool indexed;
    INT baseVertex;   // indexed draws
    UINT minIndex;    // indexed draws
    UINT numVertices; // indexed draws
    UINT startIndex;  // indexed draws
    UINT startVertex; // plain draws
    // User-pointer draws: stream 0 and the indices come from caller memory for this call only.
    const void* userVertices;
    UINT userStride;
    const void* userIndices;
    D3DFORMAT userIndexFormat;
};

struct ClearCall {
    DWORD count;
    const D3DRECT* rects;
    DWORD flags;
    D3DCOLOR colour;
    float z;
    DWORD stencil;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Before the device reads or writes the CPU bytes of a resource (locks, copies, fills).
    virtual void SyncToCpu(DeviceChild& resource) {}
    // After CPU bytes of a resource changed; area null means all of it.
    virtual void CpuBytesChanged(DeviceChild& resource, const RECT* area) {}
    virtual void ResourceDestroyed(DeviceChild& resource) {}
    // True when the back end cleared the targets itself; false lets the device clear the CPU copies.
    virtual bool Clear(const ClearCall& call, const DeviceState& state) { return false; }
    // D3D_OK, or the error the draw call answers (a back end that could not start).
    virtual HRESULT Draw(const DrawCall& call, const DeviceState& state) { return D3D_OK; }
    // True when the back end copied (and scaled) the pixels itself; the rectangles are checked.
    virtual bool StretchRect(Surface& source, const RECT& sourceRect, Surface& dest, const RECT& destRect,
                             D3DTEXTUREFILTERTYPE filter) {
        return false;
    }
    // True when the back end filled the rectangle itself.
    virtual bool ColorFill(Surface& surface, const RECT& rect, D3DCOLOR colour) { return false; }
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND window) { return S_OK; }
    // After a successful Reset, with the new parameters.
    virtual void Reset(const D3DPRESENT_PARAMETERS& params) {}
};

// Makes the back end of each new device. Without a factory every device gets the null back end.
using BackendFactory = std::function<std::unique_ptr<Backend>(Device& device)>;
void SetBackendFactory(BackendFactory factory);
std::unique_ptr<Backend> MakeBackend(Device& device);

} // namespace platform::d3d9
