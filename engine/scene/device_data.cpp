// Per-device data of engine objects.
#include "engine/scene/device_data.h"

#include "engine/render/all_globals.h"

// Looks up, creates and frees the per-device data of one object. DeviceDataFor picks the main
// device's data, the last container found or one from the list, and makes a new one on a miss;
// GetDeviceData then calls Apply on it. The release methods reset lastData along with the
// containers, since it points at one of them without owning it.
void DeviceSpecificDataHandler_::ReleaseAllDeviceData() {
    deviceData.clear();
    defaultData.reset();
    lastData = nullptr;
}

void DeviceSpecificDataHandler_::ReleaseOtherDeviceData() {
    deviceData.clear();
    lastData = nullptr;
}

DeviceSpecificDataHandler_::~DeviceSpecificDataHandler_() {
    deviceData.clear();
    defaultData.reset();
}

DeviceSpecificDataContainer_* DeviceSpecificDataHandler_::DeviceDataFor(IDirect3DDevice9* device) {
    AllGlobals_* engine = CurrentEngine();
    // Without an engine, the device stored in defaultData decides which one counts as the main
    // device.
    const IDirect3DDevice9* mainDevice = engine        ? engine->MainDevice()
                                         : defaultData ? defaultData->device
                                                       : nullptr;
    DeviceSpecificDataContainer_* found = nullptr;
    if (device == mainDevice) {
        found = defaultData.get();
    } else if (lastData && lastData->device == device) {
        found = lastData;
    } else {
        for (auto& data : deviceData)
            if (data->device == device) {
                found = data.get();
                break;
            }
        if (!found) {
            // The handler owns what CreateDeviceData returns. A null result is not stored, so the
            // next call for that device tries again.
            std::unique_ptr<DeviceSpecificDataContainer_> made(CreateDeviceData(device));
            found = made.get();
            if (made) deviceData.push_back(std::move(made));
        }
    }
    lastData = found;
    return found;
}

DeviceSpecificDataContainer_* DeviceSpecificDataHandler_::GetDeviceData(IDirect3DDevice9* device,
                                                                        RenderRequest* request,
                                                                        MirrorContext* mirror) {
    DeviceSpecificDataContainer_* found = DeviceDataFor(device);
    if (found) found->Apply(request, mirror);
    return found;
}
