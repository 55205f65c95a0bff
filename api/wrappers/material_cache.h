// One shared material per distinct description, so that generated geometry does not multiply
// identical materials.
#pragma once

#include "api/wrappers/qvh_wrappers.h"

#include <vector>

namespace qornvis {

// Keys compare exactly (floats with ==, the texture by pointer); lists are searched in order.
class CqornVisMaterials {
public:
    CqornVisMaterials() = default;
    CqornVisMaterials(const CqornVisMaterials&) = delete;
    CqornVisMaterials& operator=(const CqornVisMaterials&) = delete;

    // Each answer holds its own reference; empty when a new material cannot be made.
    qvhMaterialWrapper GetColorMaterial(float red, float green, float blue, float alpha);
    // A null description matches only other null descriptions (with the same texture).
    qvhMaterialWrapper GetMaterial(const D3DMATERIAL9* description, Texture_* texture);
    // The four values are taken as bytes: keep-diffuse, flag 4, alpha test, as-reflection.
    qvhMaterialWrapper GetMaterialEx(const D3DMATERIAL9* description, Texture_* texture, int keepDiffuse,
                                     int flag4, int alphaTest, int asReflection);

private:
    struct ColorEntry {
        qvhMaterialWrapper material;
        float rgba[4];
    };
    struct DescribedEntry {
        qvhMaterialWrapper material;
        D3DMATERIAL9 description;
        Texture_* texture;
        bool noDescription;
        BYTE values[4];
    };
    static bool Matches(const DescribedEntry& entry, const D3DMATERIAL9* description, Texture_* texture);

    std::vector<ColorEntry> colors_;
    std::vector<DescribedEntry> described_;
    std::vector<DescribedEntry> describedEx_;
};

} // namespace qornvis
