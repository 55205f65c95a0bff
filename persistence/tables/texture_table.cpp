/*
 * Stores a texture as two string ids and rebuilds it by loading it again under the second name,
 * once that name has passed a check.
 */
#include "persistence/tables/texture_table.h"

#include "engine/scene/background.h"
#include "engine/scene/loader_api.h"
#include "persistence/container/saver.h"

#include <cstring>

namespace persistence {

bool IsLoadableStoredName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    return std::strncmp(name, "*0;", 3) == 0 || IsContainedTextureName(name);
}

void CQVHCTextureID::ToRecord(BYTE* out, IqpSaver* saver, const qornvis::qvhTextureWrapper& texture) {
    // An invalid texture, or one whose two names cannot both be had, leaves the record bytes as
    // the caller prepared them.
    if (!texture.IsValid()) return;
    char* first = nullptr;
    char* second = nullptr;
    if (SUCCEEDED(GetTextureLoadNames(texture.Get(), &first, &second)) && first && second) {
        platform::base::StoreU32(out, saver->AddStringText(first));
        platform::base::StoreU32(out + 4, saver->AddStringText(second));
    }
    FreeStringPair(&first, &second);
}

qornvis::qvhTextureWrapper CQVHCTextureID::FromRecord(IqpLoader* loader, const BYTE* record) {
    qornvis::qvhTextureWrapper texture;
    const uint32_t second = platform::base::LoadU32(record + 4);
    // Id 0 means that no name was stored, which is what a zeroed record gives.
    if (second == 0) return texture;
    const char* name = loader->GetStringText(second);
    Texture_* loaded = nullptr;
    if (IsLoadableStoredName(name) && SUCCEEDED(LoadTexture(name, nullptr, &loaded)) && loaded)
        texture.Attach(loaded, false);
    return texture;
}

} // namespace persistence
