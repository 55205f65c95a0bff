// Materials: loaded parts that hold a Direct3D 9 material, up to three textures (colour,
// reflection, bump map), an attached model, up to four texture layers and a few carried values;
// made from colours, textures or a MaterialRecord, loaded by name from material blobs or images,
// cloned, and compared for sharing device states.
#pragma once

#include "engine/scene/loaded_part.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "platform/d3dx9/d3dx9math.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct MaterialDrawContext;
struct DecalLayer;

// The twenty values and the further value a material carries for the slot-assignment rules.
struct MaterialSettingsBlock {
    int32_t values[kSettingsValueCount];
    int32_t extra;
};

// Defaults of a material made without colours.
constexpr D3DMATERIAL9 kDefaultMaterialColors{{0.5f, 0.5f, 0.2f, 1.0f},
                                              {0.3f, 0.3f, 0.3f, 1.0f},
                                              {0.5f, 0.5f, 0.5f, 1.0f},
                                              {0.0f, 0.0f, 0.0f, 1.0f},
                                              10.0f};
constexpr float kDefaultTransparency = 0.5f;
// A power that is not 0 and below 1 becomes this.
constexpr float kMinimumPowerReplacement = 5.0f;

class Material_ : public LoadedPart_ {
public:
    // A plain coloured material.
    Material_(float red, float green, float blue, float alpha, BYTE flag4);
    // colors may be null (the defaults); each texture given gains a reference.
    Material_(const D3DMATERIAL9* colors, Texture_* colorTexture, Texture_* reflectionTexture,
              Texture_* bumpTexture, BYTE keepDiffuse, BYTE flag4, BYTE alphaTest, float reflectionStrength,
              float bumpStrength, BYTE smallTextureLayer, BYTE reflectionOnly);
    // From a record, attached to the entry when one is given.
    Material_(const MaterialRecord& record, LoadEntry* entry);
    ~Material_() override;

    // Every field from the record; textures and the attached model are loaded by name.
    void SetFromRecord(const MaterialRecord& record);
    // Fills the caller's record (its previous names are not freed).
    void GetRecord(MaterialRecord* record) const;
    // A new material equal to this one (count 1).
    Material_* Clone() const;
    // Whether two materials may share one set of device states.
    bool IsEquivalent(const Material_& other, bool compareSameTextureLayers) const;
    // Whether the colour texture's texel at barycentric position (f, g) of a triangle with these
    // texture coordinates carries the colour-key mark (only with the alpha test).
    bool IsColorKeyedAt(float f, float g, const D3DXVECTOR2& uv1, const D3DXVECTOR2& uv2,
                        const D3DXVECTOR2& uv3) const;

    // With a reference added, or null.
    Texture_* GetColorTexture() const;
    Texture_* GetReflectionTexture() const;
    Texture_* GetBumpTexture() const;
    Texture_* GetBumpSource() const; // the height texture the bump map was derived from

    TextureLayer* Layer(int index) const { return layers[index].get(); }

    // Scales the red, green and blue of ambient, diffuse (and the base colour) and specular by
    // their factors, each within its limit and keeping the hue; the old colours are saved, and a
    // material whose colours are saved already is left alone (lighting environments scale every
    // material an object shows once).
    void ScaleColors(float ambientFactor, float ambientLimit, float diffuseFactor, float diffuseLimit,
                     float specularFactor, float specularLimit);
    // Puts the saved colours back.
    void RestoreColors();

    // Puts the material on the context's device for one drawn slot: lighting material, alpha test,
    // textures and texture stages (material_draw.cpp). The number of passes to draw.
    int32_t ApplyDeviceStates(MaterialDrawContext* context, const DecalLayer* decal);
    // Copies the stage set-up into the context's fixed-function replacement effect; nothing
    // without one.
    void CommitEffectStages(MaterialDrawContext* context);
    // Whether a part of this type word is drawn as a mirror under the request's thresholds
    // (object_draw.cpp).
    bool QualifiesAsMirror(uint32_t typeWord, int32_t mirrorLevel, float minReflectivity,
                           float minTranslucentReflectivity) const;

    D3DMATERIAL9 d3dMaterial{};
    D3DMATERIAL9 appliedMaterial{}; // filled by the device-state code
    uint32_t flags = 0;
    D3DCOLORVALUE baseDiffuse{}; // as set, before the white override under a colour texture
    float reflectionStrength = 1.0f;
    float bumpStrength = 1.0f;
    float transparency = kDefaultTransparency; // in force with kMaterialTransparency
    int32_t extraValue = 0;
    BYTE alphaMode = 0;
    // The colour texture's name when it did not load: the material still draws as a textured
    // one would (its diffuse colour under the texture) and keeps the name for its record.
    std::string missingColorTexture;
    Texture_* colorTexture = nullptr; // one reference each
    Texture_* reflectionTexture = nullptr;
    Texture_* bumpTexture = nullptr;
    LoadedPart_* attachedModel = nullptr; // one reference; a model is the tiling model
    float tilingHeight = 0;               // of the tiling pieces, with flag 0x400000
    std::unique_ptr<MaterialSettingsBlock> settingsBlock;
    std::unique_ptr<TextureLayer> layers[kTextureLayerCount];
    DWORD creationTime = 0; // timeGetTime at creation; texture effects run from it
    OwnedName name;
    BYTE stateFlag = 1;
    float effectTime = 0; // the last texture-effect time
    BYTE extraFlag = 0;
    BYTE reflectionOnly = 0;
    std::vector<std::pair<Material_*, int32_t>> alternatives; // one reference each, with category
    BYTE colorsSaved = 0;                                     // by ScaleColors
    D3DCOLORVALUE savedAmbient{};
    D3DCOLORVALUE savedDiffuse{};
    D3DCOLORVALUE savedSpecular{};
    D3DCOLORVALUE savedBase{};

private:
    void InitFixed();
    void SetLayer(int index, const TextureLayer& layer);
    // The references the material holds, given back by the destructor or a failed constructor.
    void ReleaseHeld();
};

// The attached model of a material is loaded by name through the model code, which installs this
// loader; without one, models named by records are not loaded.
using MaterialModelLoader = HRESULT (*)(const char* name, LoadedPart_** model);
void SetMaterialModelLoader(MaterialModelLoader loader);

// A reflection layer that maps camera-space reflection vectors into the texture: translation
// (0.5, 0.5, 0) x scaling (0.5, 0.5, 1), both address modes wrap.
TextureLayer ReflectionTextureLayer();

// --- Flat interface. Materials are handed out with one reference, released with QVReleaseMaterial.

// E_FAIL before engine start, E_INVALIDARG for a null name or output; loader-table failures are
// returned as they are. A material blob or an image file makes the material.
HRESULT LoadMaterialEx(const char* name, Material_** material, BOOL isAlternative);
HRESULT RegisterMaterialFileLoader(const char* paths, BOOL recurse);
HRESULT UnregisterMaterialFileLoader();
HRESULT SetCurrentMaterialFolder(const char* folder);
HRESULT QVReleaseMaterial(Material_** material);
HRESULT QVMaterialAddRef(LoadedPart_* part);

// A new record (FreeMaterialRecord) of the material; no started engine needed.
HRESULT GetMaterialRecord(const Material_* material, MaterialRecord** record);
// Clears the caller's record and fills it from the material.
HRESULT UpdateMaterialRecord(const Material_* material, MaterialRecord* record);
