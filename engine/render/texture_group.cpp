// Texture group construction and the sky gradient.
#include "engine/render/texture_group.h"

#include "engine/render/all_globals.h"

#include <algorithm>

namespace {

// Builds reference-counted texture groups from a caller's description and makes the vertical
// gradient that sky groups use as their texture. The constructor copies the entries, takes
// references on the shape and textures, and points its own description at its own vectors, so the
// caller's arrays need not outlive the call. Entry objects, layout and teardown go through this
// shared table of callbacks, each of which may be null. The table is read at the moment of use, so
// a group is torn down with the callbacks set then, not those it was built with.
TextureGroupServices g_services{};

// The gradient's texture: A8R8G8B8, one level, no colour key (black is a colour here).
constexpr TextureOptions kGradientOptions{
    0, 0, 1, D3DFMT_A8R8G8B8, static_cast<int32_t>(D3DX_FILTER_NONE), static_cast<int32_t>(D3DX_FILTER_NONE),
    0};

bool IsMatrixPicture(int32_t kind) {
    return kind >= kTextureGroupMatrixPictureFirst && kind <= kTextureGroupMatrixPictureLast;
}

// A weight of 1 gives a and 0 gives b; alpha is forced to 1 whatever the inputs hold.
D3DCOLORVALUE Blend(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b, float w) {
    return {a.r * w + b.r * (1.0f - w), a.g * w + b.g * (1.0f - w), a.b * w + b.b * (1.0f - w), 1.0f};
}

// The result is one pixel wide and carries its creation reference, which passes to the caller;
// null when the texture cannot be made.
Texture_* SkyGradientTexture(const D3DCOLORVALUE (&colors)[4]) {
    const std::vector<D3DCOLOR> pixels = SkyGradientPixels(colors);
    std::vector<BYTE> bytes(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < 4; ++c)
            bytes[i * 4 + c] = static_cast<BYTE>(pixels[i] >> (8 * c)); // B, G, R, A
    Texture_* texture = nullptr;
    if (FAILED(CreateTextureFromPixels(bytes.data(), nullptr, 1, kSkyGradientHeight, &kGradientOptions,
                                       &texture, nullptr)))
        return nullptr;
    return texture;
}

// Entries and objects grow together, so the same index names an entry and its object. A null
// object is stored when there is no callback, to keep them aligned.
void CopyEntries(const TextureGroupEntry* source, uint32_t count, std::vector<TextureGroupEntry>& entries,
                 std::vector<Object_*>& objects) {
    if (!source) return;
    for (uint32_t i = 0; i < count; ++i) {
        entries.push_back(source[i]);
        objects.push_back(g_services.makeEntryObject ? g_services.makeEntryObject(source[i]) : nullptr);
    }
}

} // namespace

// Returns the old table so that a caller can put it back later.
TextureGroupServices SetTextureGroupServices(const TextureGroupServices& services) {
    const TextureGroupServices previous = g_services;
    g_services = services;
    return previous;
}

int32_t NormalizeTextureGroupKind(int32_t kind) {
    if (kind == kTextureGroupColorAlias) return kTextureGroupColor;
    if (kind == kTextureGroupSkyAlias) return kTextureGroupSky;
    return kind;
}

// Expects a kind that NormalizeTextureGroupKind has already mapped, as aliases are not tested
// here. Sky gets 0 because its only texture is the generated gradient.
uint32_t TextureGroupTextureLimit(int32_t kind, uint32_t count) {
    if (kind == kTextureGroupColor || kind == kTextureGroupSky) return 0;
    if (kind == kTextureGroupPicture || kind == kTextureGroupSphere || IsMatrixPicture(kind))
        return std::min(count, 1u);
    if (kind == kTextureGroupCube) return std::min(count, kTextureGroupCubeSides);
    return count;
}

std::vector<D3DCOLOR> SkyGradientPixels(const D3DCOLORVALUE (&colors)[4]) {
    constexpr UINT kHalf = kSkyGradientHeight / 2;
    std::vector<D3DCOLOR> pixels(kSkyGradientHeight);
    for (UINT i = 0; i < kHalf; ++i) {
        // Dividing by kHalf - 1 makes both ends exact: with a half of 4 the weights are 1, 2/3,
        // 1/3 and 0. Colours 0 to 1 fill the first half and 2 to 3 the second, with no blending
        // where the halves meet.
        const float w = static_cast<float>(kHalf - 1 - i) / static_cast<float>(kHalf - 1);
        pixels[i] = ColorValueToArgb(Blend(colors[0], colors[1], w));
        pixels[kHalf + i] = ColorValueToArgb(Blend(colors[2], colors[3], w));
    }
    return pixels;
}

TextureGroup::TextureGroup(const TextureGroupDesc* source) {
    // 1.
    placement = static_cast<D3DXMATRIX*>(AllocAlignedMatrix());
    if (placement) D3DXMatrixIdentity(placement);
    if (source) desc = *source;
    desc.kind = NormalizeTextureGroupKind(desc.kind);
    // The copied pointers still refer to the caller's arrays, so they are dropped until the
    // group's own vectors can replace them.
    desc.textures = nullptr;
    desc.firstEntries = desc.secondEntries = nullptr;

    // 2.
    packedColor = ColorValueToArgb(desc.colors[0]);
    if (desc.shape) desc.shape->AddRef();

    // 3.
    if (source) {
        CopyEntries(source->firstEntries, source->firstEntryCount, firstEntries, firstObjects);
        CopyEntries(source->secondEntries, source->secondEntryCount, secondEntries, secondObjects);
    }
    // Counts come from the copies, so a null source array with a nonzero count ends as 0. The
    // pointers below aim into the vectors and go stale if those grow.
    desc.firstEntryCount = static_cast<uint32_t>(firstEntries.size());
    desc.secondEntryCount = static_cast<uint32_t>(secondEntries.size());
    desc.firstEntries = firstEntries.empty() ? nullptr : firstEntries.data();
    desc.secondEntries = secondEntries.empty() ? nullptr : secondEntries.data();

    // 4.
    if (desc.kind == kTextureGroupColor || !source || !source->textures) desc.textureCount = 0;
    // A colour group ends here: it has no textures, skips the layout callback and keeps the
    // identity placement.
    if (desc.kind == kTextureGroupColor) return;

    // 5.
    desc.textureCount = TextureGroupTextureLimit(desc.kind, desc.textureCount);
    for (uint32_t i = 0; i < desc.textureCount; ++i) {
        Texture_* texture = source->textures[i];
        if (texture) texture->AddRef();
        // A null texture keeps its slot, so later textures stay at their index.
        textures.push_back(texture);
    }

    // 6.
    if (desc.kind == kTextureGroupSky) {
        if (Texture_* gradient = SkyGradientTexture(desc.colors))
            textures.push_back(gradient); // its creation reference
        // 1 with a gradient, 0 if it could not be made; the group is still built.
        desc.textureCount = static_cast<uint32_t>(textures.size());
    }
    desc.textures = textures.empty() ? nullptr : textures.data();

    // 7.
    scale = 1.0f;
    // The callback sees finished textures and entries, and must run before step 8, which uses the
    // scale it may change.
    if (g_services.layout) g_services.layout(*this, &scale);

    // 8.
    if (placement && desc.kind != kTextureGroupPicture && !IsMatrixPicture(desc.kind)) {
        D3DXMATRIX translation, rotation;
        // Raises the group along z in proportion to the scale: a height factor of 0.5 at scale 200
        // gives 100. Picture kinds skip this and keep the placement they have after step 7.
        D3DXMatrixTranslation(&translation, 0.0f, 0.0f, desc.heightFactor * scale);
        D3DXMatrixRotationZ(&rotation, desc.angle);
        D3DXMatrixMultiply(placement, &translation, &rotation);
    }
}

TextureGroup::~TextureGroup() {
    // Runs first, while the textures, shape and entry objects are still held.
    if (g_services.teardown) g_services.teardown(*this);
    // Textures the loader table holds are left to it while the engine tears down.
    for (Texture_* texture : textures)
        ReleaseHeldTexture(texture);
    ReleaseHeldTexture(desc.shape);
    for (auto* objects : {&firstObjects, &secondObjects})
        for (Object_* object : *objects)
            if (object && g_services.releaseEntryObject) g_services.releaseEntryObject(object);
    FreeAligned(placement);
}

LONG TextureGroup::Release() {
    // The count is copied to a local because the member is gone once the group deletes itself.
    const LONG count = --refCount;
    if (count == 0) delete this;
    return count;
}

// A null description is allowed and leaves the group's default one in use. Whatever *group held
// before is overwritten, not released.
HRESULT CreateTextureGroup(const TextureGroupDesc* desc, TextureGroup** group) {
    if (!StartedEngine()) return E_FAIL;
    if (!group) return E_INVALIDARG;
    *group = new TextureGroup(desc);
    return S_OK;
}

HRESULT ReleaseTextureGroup(TextureGroup** group) {
    if (!StartedEngine()) return E_FAIL;
    if (!group) return E_INVALIDARG;
    // A pointer that is already null still succeeds, so releasing twice through the same variable
    // does no harm.
    if (*group) (*group)->Release();
    *group = nullptr;
    return S_OK;
}
