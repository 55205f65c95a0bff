// Internal to the Direct3D 9 layer: read access to the settings of policy.h.
#pragma once

#include "platform/d3d9/policy.h"

namespace platform::d3d9 {

bool Direct3DAvailable();
// Records the request and returns the hook's answer (D3D_OK without a hook).
HRESULT OfferDeviceRequest(const DeviceRequest& request);
HRESULT OfferTextureRequest(const TextureRequest& request);
bool WindowClientSize(HWND window, UINT& width, UINT& height);
ValidatePolicy CurrentValidatePolicy();

inline LoggedArg ArgU(uint64_t v) {
    return {LoggedArg::Kind::Uint, static_cast<int64_t>(v), v, static_cast<double>(v), nullptr};
}
inline LoggedArg ArgI(int64_t v) {
    return {LoggedArg::Kind::Int, v, static_cast<uint64_t>(v), static_cast<double>(v), nullptr};
}
inline LoggedArg ArgF(double v) {
    return {LoggedArg::Kind::Float, 0, 0, v, nullptr};
}
inline LoggedArg ArgP(const void* v) {
    return {LoggedArg::Kind::Pointer, 0, reinterpret_cast<uintptr_t>(v), 0, v};
}

} // namespace platform::d3d9
