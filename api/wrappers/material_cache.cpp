/*
 * Hands out one shared material for equal requests: each getter searches its own list from the
 * front, returns the stored wrapper on a hit, and otherwise creates the material and appends it
 * with its key. The lists are separate, so the same description asked for through GetMaterial and
 * GetMaterialEx gives two materials. A failed creation is not stored, so the next equal request
 * tries again. Entries stay until the cache itself is destroyed.
 */
#include "api/wrappers/material_cache.h"

#include <algorithm>

namespace qornvis {

namespace {

bool SameColour(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

qvhMaterialWrapper Holding(Material_* created) {
    qvhMaterialWrapper out = qvhMaterialWrapper::Empty();
    if (created) out.Attach(created, false);
    return out;
}

} // namespace

bool CqornVisMaterials::Matches(const DescribedEntry& entry, const D3DMATERIAL9* description,
                                Texture_* texture) {
    // The flag is needed because an entry made without a description stores a zeroed D3DMATERIAL9,
    // which would otherwise equal a request whose description really is all zeros.
    if (entry.noDescription != (description == nullptr) || entry.texture != texture) return false;
    if (!description) return true;
    const D3DMATERIAL9& d = entry.description;
    return SameColour(d.Diffuse, description->Diffuse) && SameColour(d.Ambient, description->Ambient) &&
           SameColour(d.Specular, description->Specular) && SameColour(d.Emissive, description->Emissive) &&
           d.Power == description->Power;
}

qvhMaterialWrapper CqornVisMaterials::GetColorMaterial(float red, float green, float blue, float alpha) {
    for (const ColorEntry& entry : colors_)
        if (entry.rgba[0] == red && entry.rgba[1] == green && entry.rgba[2] == blue && entry.rgba[3] == alpha)
            return entry.material;
    qvhMaterialWrapper made(red, green, blue, alpha);
    if (made.IsValid()) colors_.push_back({made, {red, green, blue, alpha}});
    return made;
}

qvhMaterialWrapper CqornVisMaterials::GetMaterial(const D3DMATERIAL9* description, Texture_* texture) {
    for (const DescribedEntry& entry : described_)
        if (Matches(entry, description, texture)) return entry.material;
    Material_* created = nullptr;
    if (FAILED(CreateMaterial(description, texture, &created))) created = nullptr;
    qvhMaterialWrapper made = Holding(created);
    if (made.IsValid())
        described_.push_back(
            {made, description ? *description : D3DMATERIAL9{}, texture, description == nullptr, {}});
    return made;
}

qvhMaterialWrapper CqornVisMaterials::GetMaterialEx(const D3DMATERIAL9* description, Texture_* texture,
                                                    int keepDiffuse, int flag4, int alphaTest,
                                                    int asReflection) {
    // Narrowed before the search, so that the key and the creation use the same bytes: 256 becomes
    // 0 and finds the entry made with 0, while 1 and 2 remain different keys.
    const BYTE values[4] = {BYTE(keepDiffuse), BYTE(flag4), BYTE(alphaTest), BYTE(asReflection)};
    for (const DescribedEntry& entry : describedEx_)
        if (Matches(entry, description, texture) && std::equal(values, values + 4, entry.values))
            return entry.material;
    Material_* created = nullptr;
    if (FAILED(CreateMaterialEx(description, texture, values[0], values[1], values[2], values[3], &created)))
        created = nullptr;
    qvhMaterialWrapper made = Holding(created);
    if (made.IsValid()) {
        DescribedEntry entry{
            made, description ? *description : D3DMATERIAL9{}, texture, description == nullptr, {}};
        std::copy(values, values + 4, entry.values);
        describedEx_.push_back(entry);
    }
    return made;
}

} // namespace qornvis
