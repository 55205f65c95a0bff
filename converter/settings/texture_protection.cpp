/*
 * Marks textures as not to be embedded when an ini file beside them says so. The engine calls
 * TextureProtectionCheck for a loaded part; it filters out what is not a texture file and asks
 * ReadTextureWriteProtected about the rest. Install and Remove work on the engine's single
 * callback slot.
 */
#include "converter/settings/texture_protection.h"

#include "engine/render/all_globals.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/texture.h"
#include "platform/win32/profile.h"

#include <algorithm>
#include <cstring>
#include <string>

int ReadTextureWriteProtected(const char* textureFile) {
    if (!textureFile || !*textureFile) return 0;
    const std::string definition = std::string(textureFile) + kTextureDefinitionSuffix;
    return static_cast<int>(
        GetPrivateProfileIntA(kTextureDefinitionSection, kWriteProtectedKey, 0, definition.c_str()));
}

void TextureProtectionCheck(Loader_*, int32_t kind, const char* name, DWORD, LoadedPart_* part) {
    if (kind != kLoaderKindTexture || !name || !*name || !part) return;
    if (std::strncmp(name, kDatabaseReferencePrefix, std::strlen(kDatabaseReferencePrefix)) == 0) return;
    std::string file = name;
    // A load name such as lib>wood.jpg becomes the path lib\wood.jpg.
    std::replace(file.begin(), file.end(), '>', '\\');
    if (ReadTextureWriteProtected(file.c_str()) != 0) SetTextureNoEmbed(AsTexture(part), 1);
}

HRESULT InstallTextureProtectionCheck() {
    return SetLoadNotifyCallback(&TextureProtectionCheck);
}

HRESULT RemoveTextureProtectionCheck() {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // A callback set by someone else is left in place.
    if (engine->loadNotify != &TextureProtectionCheck) return S_FALSE;
    return SetLoadNotifyCallback(nullptr);
}
