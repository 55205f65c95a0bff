/*
 * Builds wrappers from the engine's flat creation functions. The constructors shown here adopt an
 * object only if the call succeeded and gave a pointer, otherwise staying empty.
 */
#include "engine/wrappers/qvh_wrappers.h"

namespace qornvis {

qvhTextureWrapper::qvhTextureWrapper(HBITMAP bitmap, const TextureOptions* options) {
    Texture_* created = nullptr;
    // The new object already carries the wrapper's reference, so Adopt adds none; Attach with
    // addRef set would leave one reference too many.
    if (SUCCEEDED(CreateTextureFromBitmapHandle(bitmap, options, &created, nullptr)) && created)
        Adopt(created);
}

bool qvhTextureWrapper::GetNoEmbed() const {
    BYTE flag = 0;
    return Get() && SUCCEEDED(GetTextureNoEmbed(Get(), &flag)) && flag != 0;
}

qvhViewWrapper::qvhViewWrapper() {
    View_* created = nullptr;
    if (SUCCEEDED(CreateDefaultView(&created)) && created) Adopt(created);
}

qvhViewWrapper::qvhViewWrapper(const ViewDesc& desc) {
    View_* created = nullptr;
    if (SUCCEEDED(CloneView(&desc, &created)) && created) Adopt(created);
}

qvhLightWrapper::qvhLightWrapper(const LightDesc& desc) {
    Light_* created = nullptr;
    if (SUCCEEDED(CreateLight(&desc, &created)) && created) Adopt(created);
}

} // namespace qornvis
