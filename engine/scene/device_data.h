// Data that an engine object keeps per rendering device: textures keep one Direct3D texture per
// device, models their meshes. The main device's data are made with the object; the data of
// further devices are made on first use.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <memory>
#include <vector>

struct MirrorContext;
struct RenderRequest;

// The data of one object on one device.
class DeviceSpecificDataContainer_ {
public:
    explicit DeviceSpecificDataContainer_(IDirect3DDevice9* device) : device(device) {}
    // Called each time the container is handed out by GetDeviceData: a model's data draw the
    // model's current object; a texture's do nothing.
    virtual void Apply(RenderRequest* request, MirrorContext* mirror) = 0;
    virtual ~DeviceSpecificDataContainer_() = default;
    DeviceSpecificDataContainer_(const DeviceSpecificDataContainer_&) = delete;
    DeviceSpecificDataContainer_& operator=(const DeviceSpecificDataContainer_&) = delete;

    IDirect3DDevice9* device; // also the key by which containers are found
};

class DeviceSpecificDataHandler_ {
public:
    DeviceSpecificDataHandler_() = default;
    DeviceSpecificDataHandler_(const DeviceSpecificDataHandler_&) = delete;
    DeviceSpecificDataHandler_& operator=(const DeviceSpecificDataHandler_&) = delete;

    // Destroys the main device's data and every other device's.
    virtual void ReleaseAllDeviceData();
    // Destroys the data of the devices other than the main one.
    virtual void ReleaseOtherDeviceData();
    // The other devices' data first, then the main device's.
    virtual ~DeviceSpecificDataHandler_();
    // Builds the data for a further device.
    virtual DeviceSpecificDataContainer_* CreateDeviceData(IDirect3DDevice9* device) = 0;

    // The main device's data for the engine's main device; else the data of that device (the last
    // one found first), made now when there are none.
    DeviceSpecificDataContainer_* DeviceDataFor(IDirect3DDevice9* device);
    // DeviceDataFor, then the container's Apply with the request and the mirror context.
    DeviceSpecificDataContainer_* GetDeviceData(IDirect3DDevice9* device, RenderRequest* request,
                                                MirrorContext* mirror);

    std::unique_ptr<DeviceSpecificDataContainer_> defaultData;             // the main device's
    std::vector<std::unique_ptr<DeviceSpecificDataContainer_>> deviceData; // in order of creation
    DeviceSpecificDataContainer_* lastData = nullptr;                      // handed out last; not owned
};
