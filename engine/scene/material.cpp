// Materials: construction, records, cloning, equivalence, the colour-key hit test and loading.
#include "engine/scene/material.h"

#include "engine/render/all_globals.h"
#include "engine/scene/records/material_blob.h"
#include "platform/base/entry_guard.h"
#include "platform/testing/seams.h"
#include "platform/win32/time.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Set through SetMaterialModelLoader. While it is null, SetFromRecord skips the record's attached
// model name and the material has no attached model.
MaterialModelLoader g_modelLoader = nullptr;
// The comma expression makes the registration run during static initialisation; the bool itself
// carries no information. The registered function puts the loader back to null, so one set earlier
// does not outlive a reset.
const bool g_modelLoaderReset = (platform::testing::RegisterReset([] { g_modelLoader = nullptr; }), true);

constexpr BYTE kLayerAddressWrap = 1;

// A power that is not 0 and below 1 is taken as 5.
float ClampedPower(float power) {
    // Negative powers are replaced too: 0.5 and -2 both become the replacement, while 0 and 1 pass
    // unchanged.
    return power != 0.0f && power < 1.0f ? kMinimumPowerReplacement : power;
}

// Gives back the same pointer with one more reference, which belongs to whoever stores the result.
// Null passes through, so callers need no check for an absent texture.
Texture_* Referenced(Texture_* texture) {
    if (texture) texture->AddRef();
    return texture;
}

// A texture loaded by name with the default options, or null.
Texture_* LoadNamedTexture(const char* name) {
    if (!name) return nullptr;
    Texture_* texture = nullptr;
    // The reason for a failure is dropped here. SetFromRecord tells a missing colour texture from
    // an unnamed one by looking at the record's name again.
    return SUCCEEDED(LoadTexture(name, nullptr, &texture)) ? texture : nullptr;
}

// The colour texture's size is that of a small picture whose layer keeps its texels sharp.
bool SmallForRecord(const Texture_* texture) {
    // Both sides have to be small: 7 by 8 passes, 8 by 8 does not. A null texture, or one whose
    // size cannot be read, counts as not small.
    UINT w = 0, h = 0;
    return texture && SUCCEEDED(texture->GetSourceImageSize(&w, &h)) && w >= 1 && w <= 7 && h >= 1 && h <= 8;
}

TextureLayer SmallTextureLayer() {
    TextureLayer layer = IdentityTextureLayer(kLayerAddressWrap);
    layer.pointFilter = 1;
    return layer;
}

// The copy leaves its smart pointer, so the caller owns the raw string. GetRecord stores such
// copies in the record, and they have to be freed with it.
char* CopyText(const char* text) {
    return CopyName(text).release();
}

// The pointer is borrowed from the texture's entry and must not be kept or freed. IsEquivalent
// compares these requested names, while GetRecord writes reference names.
const char* RequestedName(const Texture_* texture) {
    return texture && texture->entry ? texture->entry->requestedName.get() : nullptr;
}

const char* ReferenceName(const LoadedPart_* part) {
    return part && part->entry ? part->entry->referenceName.get() : nullptr;
}

// The same layer object (or both missing) passes, one missing fails.
bool LayersMatch(const TextureLayer* a, const TextureLayer* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return TextureLayersEquivalent(*a, *b);
}

} // namespace

// With row vectors the translation applies first and is then halved by the scaling: coordinate 0
// becomes (0 + 0.5) * 0.5 = 0.25 and 1 becomes 0.75. Swapping the factors would give 0.5 and 1
// instead.
TextureLayer ReflectionTextureLayer() {
    D3DXMATRIX translation, scaling, matrix;
    D3DXMatrixTranslation(&translation, 0.5f, 0.5f, 0.0f);
    D3DXMatrixScaling(&scaling, 0.5f, 0.5f, 1.0f);
    matrix = translation * scaling;
    TextureLayer layer{};
    layer.matrix = matrix;
    layer.addressU = layer.addressV = kLayerAddressWrap;
    return layer;
}

// Affects only materials filled from a record after this call; models already attached stay as
// they are.
void SetMaterialModelLoader(MaterialModelLoader loader) {
    (void)g_modelLoaderReset;
    g_modelLoader = loader;
}

// ---------------------------------------------------------------------------------------------
// Construction

void Material_::InitFixed() {
    // Runs at the start of each constructor and again in SetFromRecord, so refilling a material
    // also restarts its creation time and effect time.
    creationTime = timeGetTime();
    effectTime = 0;
    stateFlag = 1;
}

// Stores a copy and frees the layer that was there, so pointers to the old one become invalid. The
// matching presence bit in flags is not touched: the caller sets it, and IsEquivalent compares
// layers only where that bit is set.
void Material_::SetLayer(int index, const TextureLayer& layer) {
    layers[index] = std::make_unique<TextureLayer>(layer);
}

Material_::Material_(float red, float green, float blue, float alpha, BYTE flag4) {
    InitFixed();
    d3dMaterial.Diffuse = {red, green, blue, alpha};
    baseDiffuse = d3dMaterial.Diffuse;
    flags = flag4 ? kMaterialFlag4 : 0;
}

// Takes its own reference to each texture, so the caller still has to release the ones it holds,
// as LoadMaterialEx does after building a material from an image.
Material_::Material_(const D3DMATERIAL9* colors, Texture_* color, Texture_* reflection, Texture_* bump,
                     BYTE keepDiffuse, BYTE flag4, BYTE alphaTest, float reflectionStrengthValue,
                     float bumpStrengthValue, BYTE smallTextureLayer, BYTE reflectionOnlyValue) {
    InitFixed();
    colorTexture = Referenced(color);
    reflectionTexture = Referenced(reflection);
    bumpTexture = Referenced(bump);
    flags = (keepDiffuse ? kMaterialKeepDiffuse : 0) | (flag4 ? kMaterialFlag4 : 0) |
            (alphaTest ? kMaterialAlphaTest : 0);
    reflectionStrength = reflectionStrengthValue;
    bumpStrength = bumpStrengthValue;
    reflectionOnly = reflectionOnlyValue;
    UINT w = 0, h = 0;
    // One small side is enough here: an 8 by 256 texture gets the point-filtered layer, though
    // SmallForRecord would refuse it.
    if (smallTextureLayer && colorTexture && SUCCEEDED(colorTexture->GetSourceImageSize(&w, &h)) &&
        (w <= 8 || h <= 8)) {
        flags |= kMaterialLayer0;
        SetLayer(kColorLayer, SmallTextureLayer());
    }
    d3dMaterial = colors ? *colors : kDefaultMaterialColors;
    d3dMaterial.Power = ClampedPower(d3dMaterial.Power);
    // Taken before the override below. With a colour texture, diffuse (0.2, 0.4, 0.6, 0.5) is
    // drawn as (1, 1, 1, 0.5), while baseDiffuse keeps the first value for GetRecord to write out.
    baseDiffuse = d3dMaterial.Diffuse;
    if (colorTexture && !keepDiffuse)
        d3dMaterial.Diffuse.r = d3dMaterial.Diffuse.g = d3dMaterial.Diffuse.b = 1.0f;
    if (reflectionTexture) {
        flags |= kMaterialLayer2;
        SetLayer(kReflectionLayer, ReflectionTextureLayer());
    }
}

// Fills the material first and attaches it to its entry afterwards, so the entry names it only
// once it is complete. Clone passes a null entry, and its result is then neither attached nor
// announced.
Material_::Material_(const MaterialRecord& record, LoadEntry* loadEntry) : LoadedPart_(loadEntry) {
    AllGlobals_* engine = CurrentEngine();
    // A material that cannot be made gives back what it took, and its entry no longer names it.
    const platform::UndoOnThrow undo([&] {
        // C++ does not run the destructor of an object whose constructor throws, so the references
        // held in raw pointers have to go back here.
        ReleaseHeld();
        // If SetFromRecord threw, the entry does not name this material yet and is left alone;
        // only a throw after AttachPart needs the link undone.
        if (engine && loadEntry && loadEntry->part == this) engine->loaders.AttachPart(loadEntry, nullptr);
    });
    SetFromRecord(record);
    if (engine && loadEntry) {
        engine->loaders.AttachPart(loadEntry, this);
        engine->NotifyPartLoaded(*loadEntry, this);
    }
}

Material_::~Material_() {
    ReleaseHeld();
}

// Releases without relying on the pointers being cleared, so it must run once per object. The
// destructor and the constructor's guard cannot both run for the same material.
void Material_::ReleaseHeld() {
    for (auto& [alternative, category] : alternatives)
        ReleaseHeldPart(alternative);
    ReleaseHeldTexture(colorTexture);
    ReleaseHeldTexture(reflectionTexture);
    ReleaseHeldTexture(bumpTexture);
    ReleaseHeldPart(attachedModel);
}

// Replaces everything a record describes; the alternatives are not part of a record and stay. The
// order matters: textures come first because layers and colours depend on them, then flags are
// assigned as a whole, then the layers add their bits, and the colour overrides come last, after
// baseDiffuse has been saved.
void Material_::SetFromRecord(const MaterialRecord& r) {
    // A fresh start.
    InitFixed();
    flags = 0;
    for (Texture_** slot : {&colorTexture, &reflectionTexture, &bumpTexture}) {
        ReleaseHeldTexture(*slot);
        *slot = nullptr;
    }
    ReleaseHeldPart(attachedModel);
    attachedModel = nullptr;
    settingsBlock.reset();
    for (auto& layer : layers)
        layer.reset();
    name.reset();
    reflectionOnly = r.reflectionOnly;

    // Textures.
    if (reflectionOnly) {
        // A reflection-only material has no colour texture. Its colour name serves as the
        // reflection unless the record also has a reflection name.
        reflectionTexture = LoadNamedTexture(r.colorTextureName);
        if (r.reflectionTextureName) {
            // The reflection name replaces the texture loaded from the colour name even if its own
            // load fails, in which case the material has no reflection texture.
            ReleaseHeldTexture(reflectionTexture);
            reflectionTexture = LoadNamedTexture(r.reflectionTextureName);
        }
    } else {
        colorTexture = LoadNamedTexture(r.colorTextureName);
        reflectionTexture = LoadNamedTexture(r.reflectionTextureName);
    }
    // The name of a colour texture that failed to load is kept so that GetRecord can still write
    // it out and the white override below still applies. An empty name does not count as missing.
    missingColorTexture.clear();
    if (!reflectionOnly && !colorTexture && r.colorTextureName && *r.colorTextureName)
        missingColorTexture = r.colorTextureName;
    // The bump map, derived from the colour texture or from a height texture.
    if (r.bumpFromColor) {
        // With this flag the record's bump texture name is ignored, and without a colour texture
        // there is no bump map.
        if (colorTexture) ::GetBumpTexture(colorTexture, &bumpTexture, D3DFMT_V8U8);
    } else if (Texture_* height = LoadNamedTexture(r.bumpTextureName)) {
        ::GetBumpTexture(height, &bumpTexture, D3DFMT_V8U8);
        height->Release(); // the bump map keeps it alive
    }
    // The attached model.
    if (r.attachedModelName && g_modelLoader) {
        LoadedPart_* model = nullptr;
        // The reference delivered by the loader is kept and goes back in ReleaseHeld. On failure
        // the material simply has no model; the load goes on.
        if (SUCCEEDED(g_modelLoader(r.attachedModelName, &model))) attachedModel = model;
    }
    // Flags from the record's bytes; presence flags follow with their parts.
    constexpr uint32_t kFromBytes =
        kMaterialKeepDiffuse | kMaterialAlphaTest | kMaterialFlag4 | kMaterialBumpFromColor |
        kMaterialAdditiveReflection | kMaterialTransparency | kMaterialLayered | kMaterialLayeredModulate |
        kMaterialLayeredReflection | kMaterialFlag200000 | kMaterialFlag400000 | kMaterialLayer3;
    // An assignment, not an OR, so it has to come before any step that adds a bit. The bits of
    // layers 0 to 2 and of the settings block are masked out because a record may claim parts that
    // this material does not end up with.
    flags = MaterialFlagsOfRecord(r) & kFromBytes;
    // Colours.
    d3dMaterial = MaterialColorsOfRecord(r);
    d3dMaterial.Power = ClampedPower(d3dMaterial.Power);
    reflectionStrength = r.reflectionStrength;
    bumpStrength = r.bumpStrength;
    transparency = r.transparency;
    // Settings block.
    if (r.hasSettingsBlock) {
        flags |= kMaterialSettingsBlock;
        settingsBlock = std::make_unique<MaterialSettingsBlock>();
        std::memcpy(settingsBlock->values, r.settings, sizeof r.settings);
        settingsBlock->extra = r.settingsExtra;
    }
    // 8 to 10. Layers; an effect index the table does not have is 0.
    const AllGlobals_* engine = CurrentEngine();
    // Without an engine the table counts as empty.
    const int32_t effects = engine ? engine->texEffectCount : 0;
    auto copyLayer = [&](int index) {
        TextureLayer layer = r.layers[index];
        // With 4 effects, index 3 stays and 4 becomes 0. A layer whose effect is off also gets
        // index 0, so a stale index cannot linger in it.
        if (!layer.effectOn || layer.effectIndex >= effects) layer.effectIndex = 0;
        SetLayer(index, layer);
        flags |= kMaterialLayerFlags[index];
    };
    if (r.hasLayer[kColorLayer]) {
        copyLayer(kColorLayer);
        // A layer from the record keeps its matrix and address modes; only point filtering is
        // forced on for a small texture. Without such a layer, the branch below makes a whole new
        // one.
        if (SmallForRecord(colorTexture)) layers[kColorLayer]->pointFilter = 1;
    } else if (SmallForRecord(colorTexture)) {
        flags |= kMaterialLayer0;
        SetLayer(kColorLayer, SmallTextureLayer());
    }
    // For a bump map derived from the colour texture, the record's bump layer is ignored.
    if (!r.bumpFromColor && r.hasLayer[kBumpLayer]) copyLayer(kBumpLayer);
    if (r.hasLayer[kReflectionLayer]) copyLayer(kReflectionLayer);
    // The white override under a colour texture, also when the texture is missing: the material
    // shows the colour it has under its texture, not the diffuse colour its texture replaces
    // (often none: black).
    baseDiffuse = d3dMaterial.Diffuse;
    if ((colorTexture || !missingColorTexture.empty()) && !r.keepDiffuse)
        d3dMaterial.Diffuse.r = d3dMaterial.Diffuse.g = d3dMaterial.Diffuse.b = 1.0f;
    // Transparency materials keep their diffuse alpha only with the engine's switch.
    if (!DiffuseAlphaSwitch() && r.transparencyOn) d3dMaterial.Diffuse.a = 1.0f;
    // A reflection-only material shows its reflection through a fresh reflection layer.
    if (reflectionTexture && reflectionOnly) {
        if (!r.keepDiffuse) {
            // A reference, so the Ambient assignment below copies the specular colour after it was
            // blackened: ambient becomes black with the specular alpha.
            D3DCOLORVALUE& s = d3dMaterial.Specular;
            s.r = s.g = s.b = 0.0f;
            d3dMaterial.Diffuse.r = d3dMaterial.Diffuse.g = d3dMaterial.Diffuse.b = 1.0f;
            d3dMaterial.Ambient = s;
        }
        flags &= ~kMaterialAdditiveReflection;
        flags |= kMaterialLayer2;
        // Replaces a reflection layer copied from the record a few steps earlier, so GetRecord
        // later returns this one rather than the record's.
        SetLayer(kReflectionLayer, ReflectionTextureLayer());
    }
    // 14 to 16.
    if (r.stateCleared) stateFlag = 0;
    if (r.hasLayer[kFourthLayer]) copyLayer(kFourthLayer);
    extraFlag = r.extraFlag;
    extraValue = r.extraValue;
    alphaMode = r.alphaMode;
    name = CopyName(r.name);
}

// Overwrites the record without freeing strings it held, so a reused record must be cleared first,
// as UpdateMaterialRecord does. The strings written here are fresh copies that belong to the
// record.
void Material_::GetRecord(MaterialRecord* r) const {
    *r = MaterialRecord{};
    // Layers the material lacks are still written, as identity layers, so a reader finds defined
    // values in all of them. Those present replace the defaults at the end.
    for (int i = 0; i < kTextureLayerCount; ++i)
        r->layers[i] = IdentityTextureLayer(i == kFourthLayer ? 0 : kLayerAddressWrap);
    // The base colour is written instead of the current diffuse, which may be the white override.
    // Otherwise a reload would take white for the material's own colour.
    r->diffuse = baseDiffuse;
    r->ambient = d3dMaterial.Ambient;
    r->specular = d3dMaterial.Specular;
    r->emissive = d3dMaterial.Emissive;
    r->power = d3dMaterial.Power;
    r->reflectionStrength = reflectionStrength;
    r->bumpStrength = bumpStrength;
    r->transparency = transparency;
    SetRecordFlags(*r, flags);
    r->reflectionOnly = reflectionOnly;
    r->stateCleared = stateFlag == 0 ? 1 : 0;
    r->extraFlag = extraFlag;
    r->extraValue = extraValue;
    r->alphaMode = alphaMode;

    // The remembered name is used only when there is no colour texture and one failed to load;
    // otherwise the name comes from the texture, if it has one.
    r->colorTextureName = CopyText(colorTexture || missingColorTexture.empty() ? ReferenceName(colorTexture)
                                                                               : missingColorTexture.c_str());
    // A map derived from the colour texture gets no name, since SetFromRecord derives it again.
    if (!(flags & kMaterialBumpFromColor) && bumpTexture) {
        // A map made from a height texture may have no requested name of its own. The record then
        // names the height texture, from which loading can make the map again.
        const bool ownName = bumpTexture->entry && bumpTexture->entry->requestedName;
        r->bumpTextureName =
            CopyText(ownName ? ReferenceName(bumpTexture) : ReferenceName(bumpTexture->bumpSource));
    }
    r->reflectionTextureName = CopyText(ReferenceName(reflectionTexture));
    r->attachedModelName = CopyText(ReferenceName(attachedModel));

    r->name = CopyText(name.get());
    if (settingsBlock) {
        std::memcpy(r->settings, settingsBlock->values, sizeof r->settings);
        r->settingsExtra = settingsBlock->extra;
    }
    for (int i = 0; i < kTextureLayerCount; ++i)
        if (layers[i]) r->layers[i] = *layers[i];
}

// Goes through a record, so textures and the model are looked up again by name. The clone has no
// entry and no alternatives.
Material_* Material_::Clone() const {
    MaterialRecord record{};
    GetRecord(&record);
    auto* clone = new Material_(record, nullptr);
    // The strings can go now: the new material has copied the names it keeps.
    ClearMaterialRecord(&record);
    // The record carried baseDiffuse and the constructor derived a diffuse colour from it. This
    // restores the current one, including any change made since loading. Textures that the name
    // lookup did not bring back, such as those without an entry, are then shared with a reference
    // for the clone.
    clone->d3dMaterial.Diffuse = d3dMaterial.Diffuse;
    // What did not come back by name is shared.
    for (auto [mine, theirs] : {std::pair{colorTexture, &clone->colorTexture},
                                std::pair{reflectionTexture, &clone->reflectionTexture},
                                std::pair{bumpTexture, &clone->bumpTexture}})
        if (mine && !*theirs) *theirs = Referenced(mine);
    if (attachedModel && !clone->attachedModel) {
        attachedModel->AddRef();
        clone->attachedModel = attachedModel;
    }
    return clone;
}

// ---------------------------------------------------------------------------------------------
// Sharing and picking

bool Material_::IsEquivalent(const Material_& other, bool compareSameTextureLayers) const {
    if (this == &other) return true;
    // A material with an attached model is equivalent only to itself. Since the flags must be
    // equal, the flag tests below hold for both materials.
    if (flags != other.flags || !MaterialColorsEquivalent(d3dMaterial, other.d3dMaterial) || attachedModel)
        return false;
    if (colorTexture) {
        const bool different = colorTexture != other.colorTexture;
        if (different && !NamesEqualNoCase(RequestedName(colorTexture), RequestedName(other.colorTexture)))
            return false;
        // Two materials holding the same texture object skip the layer comparison unless the
        // caller asks for it; different objects with the same name always have their layers
        // compared.
        if ((different || compareSameTextureLayers) && (flags & kMaterialLayer0) &&
            !LayersMatch(Layer(kColorLayer), other.Layer(kColorLayer)))
            return false;
    }
    if (bumpTexture) {
        if (bumpStrength != other.bumpStrength) return false;
        // In a material that is not layered, a map derived from the colour texture needs no name
        // check, because the colour textures were compared above.
        if (bumpTexture != other.bumpTexture &&
            ((flags & kMaterialLayered) || !(flags & kMaterialBumpFromColor))) {
            const char* mine = RequestedName(bumpTexture);
            const char* theirs = RequestedName(other.bumpTexture);
            // When neither map has a requested name, the textures they were made from are compared
            // instead.
            if (!mine && !theirs) {
                mine = RequestedName(bumpTexture->bumpSource);
                theirs = other.bumpTexture ? RequestedName(other.bumpTexture->bumpSource) : nullptr;
            }
            if (!NamesEqualNoCase(mine, theirs)) return false;
            if ((flags & kMaterialLayer1) && !LayersMatch(Layer(kBumpLayer), other.Layer(kBumpLayer)))
                return false;
        }
    }
    if (reflectionTexture) {
        // A difference in reflection strength does not matter for layered materials.
        if (!(flags & kMaterialLayered) && reflectionStrength != other.reflectionStrength) return false;
        if (reflectionTexture != other.reflectionTexture) {
            if (!NamesEqualNoCase(RequestedName(reflectionTexture), RequestedName(other.reflectionTexture)))
                return false;
            if ((flags & kMaterialLayer2) &&
                !LayersMatch(Layer(kReflectionLayer), other.Layer(kReflectionLayer)))
                return false;
        }
    }
    if ((flags & kMaterialTransparency) && transparency != other.transparency) return false;
    return true;
}

// f and g are the weights of the second and third corner. With corners (0,0), (1,0) and (0,1), f =
// 0.25 and g = 0.5 give (0.25, 0.5), which without a layer and in a 64 by 64 texture is column 16,
// row 32. Wherever the texel cannot be read, the answer is false.
bool Material_::IsColorKeyedAt(float f, float g, const D3DXVECTOR2& uv1, const D3DXVECTOR2& uv2,
                               const D3DXVECTOR2& uv3) const {
    if (!colorTexture || !(flags & kMaterialAlphaTest)) return false;
    float u = uv1.x + f * (uv2.x - uv1.x) + g * (uv3.x - uv1.x);
    float v = uv1.y + f * (uv2.y - uv1.y) + g * (uv3.y - uv1.y);
    int32_t modeU = kLayerAddressWrap, modeV = kLayerAddressWrap;
    uint32_t border = 0;
    if (const TextureLayer* layer = Layer(kColorLayer)) {
        const D3DMATRIX& m = layer->matrix;
        const float x = u * m._11 + v * m._21 + m._41;
        const float y = u * m._12 + v * m._22 + m._42;
        const float w = u * m._14 + v * m._24 + m._44;
        // The matrix may be projective, hence the division. A w of 0 leaves the coordinate
        // undivided rather than producing infinity.
        u = w != 0.0f ? x / w : x;
        v = w != 0.0f ? y / w : y;
        modeU = layer->addressU;
        modeV = layer->addressV;
        border = layer->borderColor;
    }
    IDirect3DTexture9* texture = colorTexture->DefaultTexture();
    D3DSURFACE_DESC desc{};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc))) return false;
    // The read below assumes four bytes per texel with alpha in the last one, so other formats are
    // turned away before locking.
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) return false;
    BYTE outsideU = 0, outsideV = 0;
    u = WrapTexCoord(u, modeU, &outsideU);
    v = WrapTexCoord(v, modeV, &outsideV);
    // Outside the texture the border colour decides; its top byte is the alpha.
    if (outsideU || outsideV) return (border >> 24) == kColorKeyAlpha;
    // A texel index inside the texture, whatever the coordinate (NaN included).
    auto index = [](float c, UINT size) -> UINT {
        const float scaled = std::trunc(c * static_cast<float>(size));
        if (!(scaled >= 0.0f)) return 0;
        // The comparison comes before the cast because converting an out-of-range float to an
        // integer is undefined. With size 64, 0.5 gives 32, and 1.0 gives 64, which is held to 63.
        return scaled >= static_cast<float>(size) ? size - 1 : static_cast<UINT>(scaled);
    };
    const UINT column = index(u, desc.Width);
    const UINT row = index(v, desc.Height);
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return false;
    // Rows are stepped by Pitch, which can be larger than width times 4. The byte has to be read
    // before UnlockRect, after which pBits is no longer valid.
    const BYTE alpha =
        static_cast<const BYTE*>(locked.pBits)[static_cast<size_t>(row) * locked.Pitch + column * 4 + 3];
    texture->UnlockRect(0);
    return alpha == kColorKeyAlpha;
}

// As with the three getters below, the caller receives its own reference and must release it; null
// means there is no such texture.
Texture_* Material_::GetColorTexture() const {
    return Referenced(colorTexture);
}

Texture_* Material_::GetReflectionTexture() const {
    return Referenced(reflectionTexture);
}

Texture_* Material_::GetBumpTexture() const {
    return Referenced(bumpTexture);
}

Texture_* Material_::GetBumpSource() const {
    return Referenced(bumpTexture ? bumpTexture->bumpSource : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {

// A slot can exist while its loader is not in the table, so the table is asked as well. The result
// is borrowed from the engine.
DefaultLoaderSlot* RegisteredMaterialLoader(AllGlobals_& engine) {
    DefaultLoaderSlot* slot = engine.DefaultLoader(kLoaderKindMaterial);
    return slot && engine.loaders.IsRegistered(slot->loader) ? slot : nullptr;
}

// The folder part of a name: the text before the last separator, or the whole name.
std::string FolderOf(const char* name) {
    const std::string text(name);
    const size_t last = text.find_last_of("\\/");
    return last == std::string::npos ? text : text.substr(0, last);
}

} // namespace

// Resolves the name to an entry or a finished part, reuses the entry's part if it has one, and
// otherwise decodes the bytes as a material blob or, failing that, as an image. isAlternative is
// TRUE for the nested loads below and stops them from looking up alternatives of their own, so two
// materials naming each other do not recurse forever.
HRESULT LoadMaterialEx(const char* name, Material_** out, BOOL isAlternative) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!name || !out) return E_INVALIDARG;
    *out = nullptr;
    // Must precede the lookup, so that the default loader, if registered, already has this name's
    // folder as its current one when it searches.
    SetCurrentMaterialFolder(FolderOf(name).c_str());
    LoadEntry* entry = nullptr;
    LoadedPart_* delivered = nullptr;
    const int result = engine->loaders.ResolveNameCached(kLoaderKindMaterial, name, &entry, &delivered);
    if (result == kLoaderDeliveredPart) {
        // A loader that makes materials itself hands over a finished one.
        if (!delivered) return E_FAIL;
        *out = static_cast<Material_*>(delivered);
        return S_OK;
    }
    // A loader's failure code is passed on unchanged; the negative ones defined for loaders count
    // as failures under FAILED.
    if (result != kLoaderLoaded) return result;
    if (!entry) return E_FAIL;
    // The name was loaded before: the same material object is returned, and its alternatives are
    // not gathered again.
    if (entry->part) {
        *out = static_cast<Material_*>(entry->part);
        return S_OK;
    }
    Material_* made = nullptr;
    MaterialRecord* record = nullptr;
    const HRESULT decoded = entry->data ? MaterialRecordFromBlob(entry->data, entry->size, &record) : E_FAIL;
    if (SUCCEEDED(decoded)) {
        // This constructor attaches the material to the entry and announces it; the image branch
        // has to do both by hand.
        made = new Material_(*record, entry);
        FreeMaterialRecord(&record);
    } else {
        // Not a material blob: an image becomes the colour texture of a default material.
        Texture_* texture = nullptr;
        if (!entry->data ||
            FAILED(CreateTextureFromMemoryEx(entry->data, entry->size, nullptr, &texture, name, 0, FALSE))) {
            // The entry is taken out of the table, so a later load of this name asks the loaders
            // again instead of finding an entry that cannot be decoded.
            engine->loaders.AttachPart(entry, nullptr);
            engine->loaders.DestroyEntry(entry);
            return E_FAIL;
        }
        made = new Material_(nullptr, texture, nullptr, nullptr, 0, 0, 0, 1.0f, 1.0f, 0, 0);
        // The material holds its own reference by now, so the one from creation goes back.
        texture->Release();
        // Cached under the name like a material blob.
        made->entry = entry;
        engine->loaders.AttachPart(entry, made);
        engine->NotifyPartLoaded(*entry, made);
    }
    *out = made;
    if (!isAlternative && entry->referenceName) {
        qornVector<LoaderAlternativeStruct_TYP> alternatives;
        // Looked up by the entry's reference name, which can differ from the name the caller
        // passed.
        if (engine->loaders.GetAlternatives(kLoaderKindMaterial, entry->referenceName.get(), &alternatives) ==
            0)
            for (const LoaderAlternativeStruct_TYP& alternative : alternatives.items()) {
                Material_* loaded = nullptr;
                // An alternative that fails to load is left out without failing the main material.
                // The reference of a loaded one passes to the list and goes back in ReleaseHeld.
                if (SUCCEEDED(LoadMaterialEx(alternative.name.c_str(), &loaded, TRUE)) && loaded)
                    made->alternatives.emplace_back(loaded, alternative.category);
            }
    }
    return S_OK;
}

HRESULT RegisterMaterialFileLoader(const char* paths, BOOL recurse) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    const HRESULT hr = engine->RegisterDefaultLoader(kLoaderKindMaterial);
    if (FAILED(hr)) return hr;
    DefaultLoaderSlot* slot = engine->DefaultLoader(kLoaderKindMaterial);
    // The search settings are written after registration succeeded, into the slot that now belongs
    // to the default loader. Null paths become an empty string.
    slot->record.searchPaths = paths ? paths : "";
    slot->record.recurse = recurse;
    return S_OK;
}

// Reports success once an engine is started, whether or not the default loader was registered.
HRESULT UnregisterMaterialFileLoader() {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    engine->UnregisterDefaultLoader(kLoaderKindMaterial);
    return S_OK;
}

HRESULT SetCurrentMaterialFolder(const char* folder) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // Without a registered default loader the folder is ignored and the call still succeeds, which
    // lets LoadMaterialEx call it unconditionally.
    if (RegisteredMaterialLoader(*engine)) engine->SetDefaultLoaderCurrentFolder(kLoaderKindMaterial, folder);
    return S_OK;
}

// The caller's pointer is set to null so that it cannot be released twice; one that is already
// null is accepted.
HRESULT QVReleaseMaterial(Material_** material) {
    if (!StartedEngine()) return E_FAIL;
    if (!material) return E_INVALIDARG;
    if (*material) (*material)->Release();
    *material = nullptr;
    return S_OK;
}

HRESULT QVMaterialAddRef(LoadedPart_* part) {
    return QVTextureAddRef(part);
}

// The new record and the strings in it belong to the caller.
HRESULT GetMaterialRecord(const Material_* material, MaterialRecord** record) {
    if (!material || !record) return E_INVALIDARG;
    *record = new MaterialRecord{};
    material->GetRecord(*record);
    return S_OK;
}

// The record must already be a valid one, since its old contents are cleared before it is
// refilled; uninitialised memory may not be passed.
HRESULT UpdateMaterialRecord(const Material_* material, MaterialRecord* record) {
    if (!material || !record) return E_INVALIDARG;
    ClearMaterialRecord(record);
    material->GetRecord(record);
    return S_OK;
}
