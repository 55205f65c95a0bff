/*
 * Fills each wrapper by calling the engine's creation function with a null local and adopting the
 * result. Adopt adds no reference, because the new object already carries the one the wrapper will
 * release. Failure is not thrown or reported: the wrapper just stays empty, so callers check
 * IsValid or Get before relying on it.
 */
#include "api/wrappers/qvh_wrappers.h"

namespace qornvis {

namespace {
constexpr float kDefaultGrey = 0.7f;
} // namespace

qvhMaterialWrapper::qvhMaterialWrapper()
    : qvhMaterialWrapper(kDefaultGrey, kDefaultGrey, kDefaultGrey, 1.0f) {}

qvhMaterialWrapper::qvhMaterialWrapper(float red, float green, float blue, float alpha) {
    Material_* created = nullptr;
    // Both tests matter: a success code alone does not prove that an object was returned.
    if (SUCCEEDED(CreateColorMaterial(red, green, blue, alpha, &created)) && created) Adopt(created);
}

qvhMaterialWrapper::qvhMaterialWrapper(const MaterialRecord& record) {
    Material_* created = nullptr;
    if (SUCCEEDED(CreateMaterialFromRecord(&record, &created)) && created) Adopt(created);
}

qvhMaterialWrapper::qvhMaterialWrapper(const D3DMATERIAL9* colors, Texture_* texture) {
    Material_* created = nullptr;
    if (SUCCEEDED(CreateMaterial(colors, texture, &created)) && created) Adopt(created);
}

qvhMaterialWrapper::qvhMaterialWrapper(const D3DMATERIAL9* colors, Texture_* texture, BYTE keepDiffuse,
                                       BYTE flag4, BYTE alphaTest, int32_t asReflection) {
    Material_* created = nullptr;
    if (SUCCEEDED(CreateMaterialEx(colors, texture, keepDiffuse, flag4, alphaTest, asReflection, &created)) &&
        created)
        Adopt(created);
}

qvhTextureWrapper::qvhTextureWrapper(HBITMAP bitmap, const TextureOptions* options) {
    Texture_* created = nullptr;
    if (SUCCEEDED(CreateTextureFromBitmapHandle(bitmap, options, &created, nullptr)) && created)
        Adopt(created);
}

bool qvhTextureWrapper::GetNoEmbed() const {
    BYTE flag = 0;
    // Get is tested first, so an empty wrapper answers false without calling the engine; a failed
    // query also gives false.
    return Get() && SUCCEEDED(GetTextureNoEmbed(Get(), &flag)) && flag != 0;
}

qvhViewWrapper::qvhViewWrapper() {
    View_* created = nullptr;
    if (SUCCEEDED(CreateDefaultView(&created)) && created) Adopt(created);
}

qvhViewWrapper::qvhViewWrapper(const ViewDesc& desc) {
    View_* created = nullptr;
    // The leading :: is needed because the member CloneView would otherwise hide the engine
    // function of the same name.
    if (SUCCEEDED(::CloneView(&desc, &created)) && created) Adopt(created);
}

qvhLightWrapper::qvhLightWrapper(const LightDesc& desc) {
    Light_* created = nullptr;
    if (SUCCEEDED(CreateLight(&desc, &created)) && created) Adopt(created);
}

} // namespace qornvis
