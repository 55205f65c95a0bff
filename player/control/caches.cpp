/*
 * Ties the cache templates to the engine's reference counts and holds the process-wide state, one
 * set of limits and one set of tables, each built on first use. It also makes the name forms that
 * look-ups compare. Held calls the AddRef and Release pairs here, so erasing a table entry gives
 * back the reference it holds.
 */
#include "player/control/caches.h"

#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "platform/win32/text.h"

#include <cctype>

namespace player {

void CacheRef<Object_>::AddRef(Object_* object) {
    QVObjectAddRef(object);
}
void CacheRef<Object_>::Release(Object_* object) {
    QVReleaseObject(&object);
}
void CacheRef<Texture_>::AddRef(Texture_* texture) {
    QVTextureAddRef(texture);
}
void CacheRef<Texture_>::Release(Texture_* texture) {
    QVReleaseTexture(&texture);
}
void CacheRef<Material_>::AddRef(Material_* material) {
    QVMaterialAddRef(material);
}
void CacheRef<Material_>::Release(Material_* material) {
    QVReleaseMaterial(&material);
}

CacheLimits& Limits() {
    static CacheLimits limits;
    return limits;
}

bool ConfigureCacheLimits(LONG objects, LONG textures, LONG materials, LONG pictures) {
    // All four are checked before the first is stored, so a refused call leaves the old limits
    // whole.
    if (objects < 2 || textures < 10 || materials < 10 || pictures < 2) return false;
    CacheLimits& l = Limits();
    l.objects = objects;
    l.texturesConfigured = l.textures = textures;
    l.materials = materials;
    l.pictures = pictures;
    return true;
}

std::string FileUrlForm(const std::string& name) {
    std::string out = "file://";
    out.reserve(out.size() + name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The second byte of a two-byte character is no separator.
        if (IsDBCSLeadByte(c) && i + 1 < name.size()) {
            out += name[i];
            out += name[++i];
            continue;
        }
        out += c == '/' ? '\\' : name[i];
    }
    return out;
}

bool CacheKeyMatches(const std::string& key, const std::string& name) {
    if (key == name) return true;
    constexpr std::string_view kFile = "file://";
    if (name.starts_with(kFile) || !key.starts_with(kFile)) return false;
    return EqualNoCase(key, FileUrlForm(name));
}

std::string TextureCacheKey(std::string_view name) {
    // The ">" itself stays, and the 256 characters count from it: "a>b.jpg" gives ">B.JPG".
    if (const size_t gt = name.find('>'); gt != std::string_view::npos) name.remove_prefix(gt);
    std::string key(name.substr(0, 256));
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

ModuleCaches& Caches() {
    static ModuleCaches caches;
    return caches;
}

void ReleaseCaches() {
    ModuleCaches& c = Caches();
    // Pictures and objects still held elsewhere outlive this; only the tables' own references go.
    c.objects.Clear();
    c.pictures.Clear();
    c.materials.Clear();
    c.textures.Clear();
}

} // namespace player
