// The texture table (chunk 17): a texture is stored by the two names the engine loaded it under,
// and read back by loading it again. Textures are told apart by engine object.
#pragma once

#include "api/wrappers/qvh_wrappers.h"
#include "persistence/tables/obj_to_id.h"

#include <functional>

namespace persistence {

struct QVHCTextureST {
    bool operator()(const qornvis::qvhTextureWrapper& a, const qornvis::qvhTextureWrapper& b) const {
        return std::less<const Texture_*>()(a.Get(), b.Get());
    }
    static size_t Hash(const qornvis::qvhTextureWrapper& texture) {
        return std::hash<const Texture_*>()(texture.Get());
    }
    static bool Equal(const qornvis::qvhTextureWrapper& a, const qornvis::qvhTextureWrapper& b) {
        return a.Get() == b.Get();
    }
};

constexpr uint32_t kTextureRecordSize = 12;

class CQVHCTextureID : public CObjToID<unsigned short, qornvis::qvhTextureWrapper, QVHCTextureST> {
public:
    uint32_t GetRecordSize() const override { return kTextureRecordSize; }

protected:
    // The string ids of both load names; 12 zero bytes for a texture without load entry.
    void ToRecord(BYTE* out, IqpSaver* saver, const qornvis::qvhTextureWrapper& texture) override;
    // Loads the texture again from its second name; an empty wrapper when there is none or it
    // does not load.
    qornvis::qvhTextureWrapper FromRecord(IqpLoader* loader, const BYTE* record) override;
};

// Whether a name read from stored data may be loaded: a database reference ("*0;...") or a name
// that stays inside the folders the engine's loaders search (no drive, root, network host or
// ".." part).
bool IsLoadableStoredName(const char* name);

} // namespace persistence
