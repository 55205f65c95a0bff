// The material and texture members: reading the current object's materials, subsets and
// textures, replacing them, searching texture names, the material objects scripts get, and the
// extra texture search paths.
#include "engine/render/all_globals.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "platform/gdi/olecolor.h"
#include "platform/win32/files.h"
#include "player/control/control.h"
#include "player/control/engine_lock.h"
#include "player/control/material_file.h"
#include "player/control/material_object.h"
#include "player/control/text_outputs.h"
#include "player/control/texture_names.h"
#include "player/engine/player_engine.h"
#include "player/services/downloads.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace player {
namespace {

// The highest group word of the object's parts plus one (material or texture index); 0 without
// parts.
LONG IndexCount(Object_* object, bool texture) {
    // The model is needed only for its part count and is released before the loop, which then asks
    // the object itself about each part.
    Model_* model = nullptr;
    if (!object || FAILED(ObjectGetModel(object, &model)) || !model) return 0;
    DWORD parts = 0;
    GetModelMaterialCount(model, &parts);
    QVReleaseModel(&model);
    LONG count = 0;
    for (DWORD i = 0; i < parts; ++i) {
        int32_t material = -1, textureIndex = -1;
        if (FAILED(ObjectGetSubsetInfo(object, static_cast<int32_t>(i), nullptr, &material, &textureIndex)))
            continue;
        // An index of -1 adds nothing, since -1 + 1 is 0. Parts with the indices 0, 3 and 1 give
        // 4, so the result is an upper bound for indices, not the number of different ones.
        count = std::max<LONG>(count, (texture ? textureIndex : material) + 1);
    }
    return count;
}

} // namespace

// Returns the address of the member, not the texture, so that SetMaterialTextureOfUsage can
// release and overwrite it in place. Usage 0 is colour, 1 reflection and 2 bump; other values give
// null, which callers must check.
Texture_** TextureSlotOfUsage(Material_* material, int usage) {
    switch (usage) {
    case 0:
        return &material->colorTexture;
    case 1:
        return &material->reflectionTexture;
    case 2:
        return &material->bumpTexture;
    default:
        return nullptr;
    }
}

namespace {

std::string UpperCase(std::string text) {
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char above 127 can have. The conversion works byte by byte.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The name of a texture as scripts see it: the texture cache's name for it, else its load name.
std::string TextureName(Texture_* texture) {
    if (!texture) return {};
    // A cached texture is reported under its cache key. Only without one are the load names asked
    // for, the requested name before the reference name.
    if (const std::string* key = Caches().textures.KeyOf(texture)) return *key;
    char* requested = nullptr;
    char* reference = nullptr;
    std::string name;
    if (SUCCEEDED(GetTextureLoadNames(texture, &requested, &reference)))
        name = requested && *requested ? requested : reference ? reference : "";
    // Both strings are released here, also after a failed call, which is why they start as null
    // and the chosen one was copied into name first.
    FreeStringPair(&requested, &reference);
    return name;
}

// The record's texture name of a usage.
const char* RecordTextureName(const MaterialRecord& record, int usage) {
    switch (usage) {
    case 0:
        return record.colorTextureName;
    case 1:
        return record.reflectionTextureName;
    case 2:
        return record.bumpTextureName;
    default:
        return nullptr;
    }
}

LONG PackColour(const D3DCOLORVALUE& c) {
    // Channels are expected in 0..1, and the product is truncated, not rounded: 0.5 gives 127. Red
    // ends up in the low byte, so a grey of 0.5 packs to 127 + 127 * 256 + 127 * 65536 = 8355711.
    const auto channel = [](float v) { return static_cast<LONG>(v * 255.0f); };
    return channel(c.r) + channel(c.g) * 256 + channel(c.b) * 65536;
}

float Weighted(const D3DCOLORVALUE& c) {
    // The weights add up to 1, so a grey keeps its value: 0.5 in each channel gives 0.5.
    // GetMaterial uses this to compare ambient with diffuse light and to tell whether a material
    // emits at all.
    return 0.5f * c.r + 0.3f * c.g + 0.2f * c.b;
}

// The material a script's colour words describe, as ReplaceMaterial builds it.
void FillScriptMaterial(MaterialRecord& record, LONG colDifuse, LONG colSpecular, float alpha, float coDifuse,
                        float coAmbient, float coSpecular, LONG flags) {
    // OleTranslateColor also resolves system colour indices, which is why the script's words are
    // not split into channels directly. A word it rejects counts as black.
    COLORREF base = 0, shine = 0;
    if (FAILED(OleTranslateColor(static_cast<OLE_COLOR>(colDifuse), nullptr, &base))) base = 0;
    if (FAILED(OleTranslateColor(static_cast<OLE_COLOR>(colSpecular), nullptr, &shine))) shine = 0;
    const auto colour = [](COLORREF c) {
        return D3DCOLORVALUE{GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f, 1.0f};
    };
    const D3DCOLORVALUE b = colour(base), s = colour(shine);
    // The coefficients are multiplied into the colours and not stored separately, so GetMaterial
    // cannot recover them and reports 1 for diffuse and specular. A red of 51 with coDifuse 0.5 is
    // stored as 0.2 * 0.5 = 0.1. An alpha of 0 stands for opaque and becomes 1; GetMaterial turns
    // 1 back into 0.
    record.diffuse = {b.r * coDifuse, b.g * coDifuse, b.b * coDifuse, alpha == 0 ? 1.0f : alpha};
    record.ambient = {b.r * coAmbient, b.g * coAmbient, b.b * coAmbient, coAmbient};
    record.specular = {s.r * coSpecular, s.g * coSpecular, s.b * coSpecular, coSpecular};
    // The emissive colour is the base colour without any coefficient; without this bit it stays as
    // the caller initialised it.
    if (flags & 4) record.emissive = {b.r, b.g, b.b, 1.0f};
    record.alphaTest = (flags & 2) ? 1 : 0;
    record.keepDiffuse = (flags & 8) ? 1 : 0;
    record.flag4 = (flags & 16) ? 1 : 0;
    record.hasSettingsBlock = 1;
    for (int i = 5; i <= 13; ++i) // the integers at bytes 128 to 160 of the record image
        record.settings[i] = 1;
}

// A copy of the material with the texture of a usage (null: none).
Material_* MaterialWithTexture(const Material_* material, int usage, Texture_* texture) {
    // Works on a clone because other parts may use the same material, and they must keep their
    // texture. The caller owns the copy and releases it; null means that the clone failed.
    Material_* copy = material->Clone();
    if (copy) SetMaterialTextureOfUsage(copy, usage, texture);
    return copy;
}

} // namespace

// Puts a texture, or none, into the slot of a usage and adjusts the state that depends on it. The
// material takes its own reference, so the caller keeps the one it has. An unknown usage changes
// nothing.
void SetMaterialTextureOfUsage(Material_* material, int usage, Texture_* texture) {
    Texture_** slot = TextureSlotOfUsage(material, usage);
    if (!slot) return;
    if (*slot) QVReleaseTexture(slot);
    if (texture) {
        QVTextureAddRef(texture);
        *slot = texture;
    }
    if (usage == 0) {
        material->missingColorTexture.clear();
        // The white override under a colour texture follows the new texture.
        material->d3dMaterial.Diffuse = material->baseDiffuse;
        // With white diffuse the texture shows in its own colours. Only r, g and b are overridden,
        // alpha stays: a base of (0.2, 0.4, 0.6, 0.5) becomes (1, 1, 1, 0.5). Removing the texture
        // brings the base colour back, because Diffuse was reset just before.
        if (texture && !(material->flags & kMaterialKeepDiffuse))
            material->d3dMaterial.Diffuse.r = material->d3dMaterial.Diffuse.g =
                material->d3dMaterial.Diffuse.b = 1.0f;
    } else if (usage == 1 && texture && !material->layers[kReflectionLayer]) {
        // A reflection texture needs a layer, so one is made if the material has none; an existing
        // layer keeps its settings. Taking the texture away later leaves both layer and flag in
        // place.
        material->layers[kReflectionLayer] = std::make_unique<TextureLayer>(ReflectionTextureLayer());
        material->flags |= kMaterialLayer2;
    }
}

Object_* CPreviewCtrl::CurrentEngineObject() {
    // The entry is looked up anew on each call, so the pointer reflects the current selection. It
    // carries no added reference; null means no entry or an entry without an object.
    const ObjectEntry* entry = objects_.Find(objects_.current);
    return entry ? entry->object : nullptr;
}

// An index from -1 upwards is a material index, and anything below -1 names a part directly as
// -part - 2: -2 is part 0, -5 is part 3. A material that is returned has to be released by the
// caller. Success can still leave it null, so both have to be checked.
HRESULT CPreviewCtrl::FindSlotMaterial(Object_* object, LONG index, Material_** material, int32_t* slot) {
    *material = nullptr;
    if (slot) *slot = -1;
    if (!object) return E_FAIL;
    if (index < -1) {
        // Widened to 64 bits before negating, because the lowest LONG has no positive counterpart
        // in 32 bits.
        const DWORD part = static_cast<DWORD>(-static_cast<int64_t>(index) - 2);
        if (slot) *slot = static_cast<int32_t>(part);
        return GetObjectMaterial(object, part, material, nullptr);
    }
    const HRESULT hr = ObjectFindMaterialById(object, index, material, nullptr);
    if (SUCCEEDED(hr) && slot) {
        // The slot of that material: the first part carrying the index.
        for (int32_t part = 0;; ++part) {
            // The loop has no part count; it ends at the first part the object does not know. If
            // no part carries the index, the slot stays -1 although the material was found.
            int32_t id = -1;
            if (FAILED(ObjectGetSubsetInfo(object, part, nullptr, &id, nullptr))) break;
            if (id == index) {
                *slot = part;
                break;
            }
        }
    }
    return hr;
}

// Negative notation changes a single part. A plain index is a texture index: for the colour usage
// the engine call handles it, for the others each part with that index gets a changed copy of its
// material. Returns true if at least one replacement worked; -1 names nothing and is turned down.
bool CPreviewCtrl::ReplaceObjectTexture(Object_* object, LONG index, Texture_* texture, int usage) {
    if (!object || index == -1) return false;
    // Held until the function returns, so that the engine does not see an object on which only
    // some of the parts have been changed.
    const EngineLock lock;
    if (index < -1) {
        const DWORD part = static_cast<DWORD>(-static_cast<int64_t>(index) - 2);
        Material_* material = nullptr;
        if (FAILED(GetObjectMaterial(object, part, &material, nullptr)) || !material) return false;
        Material_* fresh = MaterialWithTexture(material, usage, texture);
        QVReleaseMaterial(&material);
        if (!fresh) return false;
        // The object is given the clone, and the local reference is dropped whether or not that
        // worked.
        const bool ok = SUCCEEDED(SetObjectMaterial(object, part, fresh));
        QVReleaseMaterial(&fresh);
        return ok;
    }
    if (usage == 0) return SUCCEEDED(ObjectSetTextureByIndex(object, index, texture));
    bool any = false;
    for (int32_t part = 0;; ++part) {
        int32_t textureIndex = -1;
        if (FAILED(ObjectGetSubsetInfo(object, part, nullptr, nullptr, &textureIndex))) break;
        // The texture index selects the parts even for reflection and bump, so these follow the
        // parts that share a colour texture index.
        if (textureIndex != index) continue;
        Material_* material = nullptr;
        if (FAILED(GetObjectMaterial(object, static_cast<DWORD>(part), &material, nullptr)) || !material)
            continue;
        Material_* fresh = MaterialWithTexture(material, usage, texture);
        QVReleaseMaterial(&material);
        if (!fresh) continue;
        // The call stands before "|| any" on purpose: the other way round, the first success would
        // short-circuit it and the remaining parts would keep their old texture.
        any = SUCCEEDED(SetObjectMaterial(object, static_cast<DWORD>(part), fresh)) || any;
        QVReleaseMaterial(&fresh);
    }
    return any;
}

void CPreviewCtrl::TextureReplaced(int32_t entry, LONG index, const std::string& name) {
    // The change is noted even while events are frozen; only the event is held back then, and the
    // redraw is requested either way.
    texturesChanged_ = true;
    if (FreezeCount() == 0) {
        // Handlers see the changed entry as the event object while the event runs. The former
        // value is put back afterwards, so that a nested event does not lose the outer one's
        // object.
        const int32_t saved = objects_.eventObject;
        objects_.eventObject = entry;
        // A part named directly is told by its material slot, else the texture index.
        events_.Fire_TextureChanged(
            -1, index < -1 ? static_cast<LONG>(-static_cast<int64_t>(index) - 2) : index, name);
        objects_.eventObject = saved;
    }
    Redraw();
}

// Fails without a current entry and then leaves the result unwritten, unlike GetTextureCount,
// which reports 0. An entry without an object gives 0 here too.
HRESULT CPreviewCtrl::GetMaterialCount(LONG* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry) return E_FAIL;
    *result = IndexCount(entry->object, false);
    return S_OK;
}

HRESULT CPreviewCtrl::GetMaterial(LONG Index, LONG* colDifuse, LONG* colSpecular, FLOAT* alpha,
                                  FLOAT* coDifuse, FLOAT* coAmbient, FLOAT* coSpecular, LONG* flags,
                                  VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    // Only a missing entry is an error. Everything that goes wrong after this point returns S_OK
    // with a false result, and the output values are then left untouched.
    const ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry) return E_FAIL;
    if (!entry->object) return S_OK;
    Material_* material = nullptr;
    const HRESULT found = FindSlotMaterial(entry->object, Index, &material, nullptr);
    if (FAILED(found)) return S_OK;
    // A part that exists but has no material is described as opaque mid-grey, so the script still
    // gets usable values.
    if (!material && FAILED(CreateColorMaterial(0.5f, 0.5f, 0.5f, 1.0f, &material))) return S_OK;
    MaterialRecord* record = nullptr;
    const HRESULT hr = GetMaterialRecord(material, &record);
    // The record is separate from the material, so the reference can go now. The record itself
    // must live until the texture names have been tested for the flags below.
    QVReleaseMaterial(&material);
    if (FAILED(hr) || !record) return S_OK;
    if (colDifuse) *colDifuse = PackColour(record->diffuse);
    if (colSpecular) *colSpecular = PackColour(record->specular);
    if (alpha) *alpha = record->diffuse.a == 1.0f ? 0.0f : record->diffuse.a;
    if (coDifuse) *coDifuse = 1.0f;
    if (coSpecular) *coSpecular = 1.0f;
    if (coAmbient) {
        // Gives the ambient share of the total: ambient grey 0.25 with diffuse grey 0.75 gives
        // 0.25 / 1.0 = 0.25. With both black the division would be 0 / 0, hence the test.
        const float a = Weighted(record->ambient), d = Weighted(record->diffuse);
        *coAmbient = a + d == 0 ? 0.0f : a / (a + d);
    }
    if (flags) {
        LONG bits = 0;
        if (record->colorTextureName && *record->colorTextureName) bits |= wq5MatFlagIsTextured;
        if (record->alphaTest) bits |= wq5MatFlagIsTexMask;
        if (Weighted(record->emissive) != 0) bits |= wq5MatFlagIsLight;
        if (record->keepDiffuse) bits |= wq5MatFlagMixTexCol;
        if (record->flag4) bits |= wq5MatFlagTwoSided;
        if ((record->reflectionTextureName && *record->reflectionTextureName) || record->reflectionOnly)
            bits |= wq5MatFlagIsTexRefl;
        *flags = bits;
    }
    FreeMaterialRecord(&record);
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::GetMaterialAsString(LONG Index, BSTR* result) {
    // Formats what GetMaterial returns, in the order of its parameters. An opaque white material
    // with black ambient and specular and no flags gives "16777215, 0, 0, 1, 0, 1, 0". If
    // GetMaterial reports failure in either way, the string is empty and the call succeeds.
    if (!result) return E_POINTER;
    *result = nullptr;
    LONG diffuse = 0, specular = 0, flags = 0;
    FLOAT alpha = 0, coDiffuse = 0, coAmbient = 0, coSpecular = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    const HRESULT hr =
        GetMaterial(Index, &diffuse, &specular, &alpha, &coDiffuse, &coAmbient, &coSpecular, &flags, &ok);
    if (FAILED(hr) || !ok) return ToBstr("", result);
    return ToBstr(FormatC("%d, %d, %g, %g, %g, %g, %d", static_cast<int>(diffuse), static_cast<int>(specular),
                          alpha, coDiffuse, coAmbient, coSpecular, static_cast<int>(flags)),
                  result);
}

HRESULT CPreviewCtrl::GetSubsetCount(LONG* result) {
    if (!result) return E_POINTER;
    *result = 0;
    // Counts the model's parts, not materials: two parts with the same material index count twice
    // here, but once for GetMaterialCount.
    Object_* object = MainObjectLoaded() ? CurrentEngineObject() : nullptr;
    Model_* model = nullptr;
    if (!object || FAILED(ObjectGetModel(object, &model)) || !model) return S_OK;
    DWORD count = 0;
    GetModelMaterialCount(model, &count);
    QVReleaseModel(&model);
    *result = static_cast<LONG>(count);
    return S_OK;
}

HRESULT CPreviewCtrl::GetMaterialIndexFromSubsetIndex(LONG subsetIndex, LONG* result) {
    if (!result) return E_POINTER;
    *result = -1;
    // The subset index is the part number itself, without the negative notation. With no object or
    // no such part the result stays -1 and the call still succeeds.
    Object_* object = MainObjectLoaded() ? CurrentEngineObject() : nullptr;
    int32_t material = -1;
    if (object && SUCCEEDED(ObjectGetSubsetInfo(object, subsetIndex, nullptr, &material, nullptr)))
        *result = material;
    return S_OK;
}

HRESULT CPreviewCtrl::GetTextureIndexFromSubsetIndex(LONG subsetIndex, LONG* result) {
    if (!result) return E_POINTER;
    *result = -1;
    Object_* object = MainObjectLoaded() ? CurrentEngineObject() : nullptr;
    int32_t texture = -1;
    if (object && SUCCEEDED(ObjectGetSubsetInfo(object, subsetIndex, nullptr, nullptr, &texture)))
        *result = texture;
    return S_OK;
}

HRESULT CPreviewCtrl::GetTextureCount(LONG* result) {
    if (!result) return E_POINTER;
    *result = MainObjectLoaded() ? IndexCount(CurrentEngineObject(), true) : 0;
    return S_OK;
}

// Finds the colour texture behind a texture index by walking the parts. A matching part without a
// material or colour texture is passed over, since a later part with the same index may have one.
// The caller releases the returned texture; the walk ends with null at the first part the object
// does not know.
Texture_* CPreviewCtrl::ObjectTextureByIndex(Object_* object, LONG index) {
    if (!object || index < 0) return nullptr;
    for (int32_t part = 0;; ++part) {
        int32_t textureIndex = -1;
        if (FAILED(ObjectGetSubsetInfo(object, part, nullptr, nullptr, &textureIndex))) return nullptr;
        if (textureIndex != index) continue;
        Material_* material = nullptr;
        if (FAILED(GetObjectMaterial(object, static_cast<DWORD>(part), &material, nullptr)) || !material)
            continue;
        Texture_* texture = nullptr;
        GetMaterialTexture(material, kMaterialTextureColor, &texture);
        QVReleaseMaterial(&material);
        if (texture) return texture;
    }
}

HRESULT CPreviewCtrl::GetTexture(LONG Index, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    Texture_* texture = MainObjectLoaded() ? ObjectTextureByIndex(CurrentEngineObject(), Index) : nullptr;
    std::string name;
    // Reports the load names only, without the cache key that GetTextureEx prefers, so the two
    // members can give different names for one texture.
    if (texture) {
        char* requested = nullptr;
        char* reference = nullptr;
        if (SUCCEEDED(GetTextureLoadNames(texture, &requested, &reference)))
            name = requested && *requested ? requested : reference ? reference : "";
        FreeStringPair(&requested, &reference);
        QVReleaseTexture(&texture);
    }
    return ToBstr(name, result);
}

HRESULT CPreviewCtrl::GetTextureEx(LONG Index, LONG usage, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    Object_* object = MainObjectLoaded() ? CurrentEngineObject() : nullptr;
    // Index is a part number here, not a texture index as in GetTexture. The usage test also
    // guards the access to slots below, which has three elements.
    if (usage < 0 || usage > 2 || !object || Index < 0) return ToBstr("", result);
    Material_* material = nullptr;
    const HRESULT hr = GetObjectMaterial(object, static_cast<DWORD>(Index), &material, nullptr);
    // An unknown part is passed on as an error, whereas an unusable usage or a negative index
    // gives an empty string.
    if (FAILED(hr)) return hr;
    std::string name;
    if (material) {
        Texture_* texture = nullptr;
        const int32_t slots[] = {kMaterialTextureColor, kMaterialTextureReflection, kMaterialTextureBump};
        GetMaterialTexture(material, slots[usage], &texture);
        name = TextureName(texture);
        if (texture) QVReleaseTexture(&texture);
        QVReleaseMaterial(&material);
    }
    return ToBstr(name, result);
}

HRESULT CPreviewCtrl::CreateSearchToken(LONG Index, LONG usage, LONG* result) {
    // The token holds the index above the low byte and the usage in it: index 2 with usage 1 gives
    // 2 * 256 + 1 = 513. Unsigned arithmetic keeps large and negative indices from overflowing.
    if (!result) return E_POINTER;
    *result = static_cast<LONG>(static_cast<uint32_t>(Index) * 256u + (static_cast<uint32_t>(usage) & 0xFFu));
    return S_OK;
}

HRESULT CPreviewCtrl::TextureIndexFromSearchToken(LONG token, LONG* result) {
    // The shift keeps the sign, so a token made from index -1 and usage 0, which is -256, gives -1
    // again; 513 gives 2.
    if (!result) return E_POINTER;
    *result = token >> 8;
    return S_OK;
}

HRESULT CPreviewCtrl::TextureUsageFromSearchToken(LONG token, LONG* result) {
    // Takes the low byte: 513 gives 1.
    if (!result) return E_POINTER;
    *result = token & 255;
    return S_OK;
}

// Walks the parts in order, and the usages 0 to 2 within each, to the first name that contains the
// text. The search starts behind startToken, so passing the last result back finds the next match;
// a negative token starts at the beginning. The result stays -1 when nothing is found.
HRESULT CPreviewCtrl::FindTexture(BSTR subString, LONG startToken, VARIANT_BOOL caseSensitive, LONG* result) {
    if (!result) return E_POINTER;
    *result = -1;
    Object_* object = MainObjectLoaded() ? CurrentEngineObject() : nullptr;
    if (!object) return S_OK;
    std::string search = FromBstr(subString);
    if (!caseSensitive) search = UpperCase(search);
    // The loop advances before it looks, so a fresh search starts one step before usage 0. Token
    // 513 is part 2, usage 1, and continues at part 2, usage 2; token 514 continues at part 3,
    // usage 0.
    LONG usage = startToken < 0 ? -1 : (startToken & 0xFF);
    LONG material = startToken < 0 ? 0 : startToken / 256;
    // A usage above 2 in the token continues with the next material, as after usage 2.
    for (;;) {
        if (++usage > 2) {
            usage = 0;
            ++material;
        }
        Material_* m = nullptr;
        // The only end of an unsuccessful search: the first part number the object refuses. A part
        // that exists without a material is skipped.
        if (FAILED(GetObjectMaterial(object, static_cast<DWORD>(material), &m, nullptr))) return S_OK;
        if (!m) continue;
        const int32_t slots[] = {kMaterialTextureColor, kMaterialTextureReflection, kMaterialTextureBump};
        Texture_* texture = nullptr;
        GetMaterialTexture(m, slots[usage], &texture);
        std::string name;
        if (texture) {
            name = TextureName(texture);
            QVReleaseTexture(&texture);
        } else {
            MaterialRecord* record = nullptr;
            // A texture that is not loaded can still be found, because the material's record may
            // carry its name. The name is copied before the record is freed.
            if (SUCCEEDED(GetMaterialRecord(m, &record)) && record) {
                if (const char* n = RecordTextureName(*record, usage)) name = n;
                FreeMaterialRecord(&record);
            }
        }
        QVReleaseMaterial(&m);
        if (name.empty()) continue;
        if (!caseSensitive) name = UpperCase(name);
        // An empty search text is contained in every string, so it stops at the next texture that
        // has a name.
        if (name.find(search) != std::string::npos) {
            *result = material * 256 + usage;
            return S_OK;
        }
    }
}

HRESULT CPreviewCtrl::AddTexturePath(BSTR texPath, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const std::string path = FromBstr(texPath);
    // The list has a fixed upper limit, and a full list fails just like an empty path. Duplicates
    // are not filtered, and each takes a place.
    if (path.empty() || extraTexturePaths_.size() >= kExtraTexturePathLimit) return E_FAIL;
    extraTexturePaths_.push_back(path);
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::ReplaceMaterial(LONG Index, LONG colDifuse, LONG colSpecular, FLOAT alpha,
                                      FLOAT coDifuse, FLOAT coAmbient, FLOAT coSpecular, LONG flags,
                                      VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    Object_* object = CurrentEngineObject();
    if (!object) return S_OK;
    // The old material identifies what is to be replaced and has to stay referenced until
    // ReplaceObjectMaterial is done. If none is found, nothing changes and the result stays false.
    Material_* old = nullptr;
    if (FAILED(FindSlotMaterial(object, Index, &old, nullptr)) || !old) return S_OK;
    MaterialRecord record{};
    FillScriptMaterial(record, colDifuse, colSpecular, alpha, coDifuse, coAmbient, coSpecular, flags);
    Texture_* oldTexture = nullptr;
    GetMaterialTexture(old, kMaterialTextureColor, &oldTexture);
    // Only the presence of the old colour texture matters here. The new record gets no texture
    // names, so the texture is not carried over by it.
    if (oldTexture) {
        Model_* model = nullptr;
        BYTE turned = 0;
        if (SUCCEEDED(ObjectGetModel(object, &model)) && model) {
            ModelIsTurned(model, &turned);
            QVReleaseModel(&model);
        }
        if (turned) record.settings[3] = 1; // the value at byte 120 of the record image
        QVReleaseTexture(&oldTexture);
    }
    Material_* fresh = nullptr;
    if (SUCCEEDED(CreateMaterialFromRecord(&record, &fresh)) && fresh) {
        // The material is built before the lock is taken; the lock covers the exchange and the
        // release of the local reference.
        const EngineLock lock;
        *result = SUCCEEDED(ReplaceObjectMaterial(object, old, fresh)) ? VARIANT_TRUE : VARIANT_FALSE;
        QVReleaseMaterial(&fresh);
    }
    QVReleaseMaterial(&old);
    if (*result) Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::ReplaceMaterialEx(LONG Index, LONG colDifuse, LONG colSpecular, FLOAT alpha,
                                        FLOAT coDifuse, FLOAT coAmbient, FLOAT coSpecular, LONG flags,
                                        FLOAT refractionCoef, VARIANT_BOOL* result) {
    // The coefficient travels packed into the flag word, which ReplaceMaterial reads only for its
    // own flag bits: it changes nothing.
    const double packed = std::isfinite(refractionCoef) ? (refractionCoef - 0.1) / 6.3 * 63.0 : 0.0;
    // Maps 0.1..6.4 onto 0..63 and cuts off the fraction: 2.35 gives 22. The clamp has to come
    // before the cast, because converting a negative or too large double to an integer is
    // undefined. Infinite and NaN values were already turned into 0, as NaN would pass through the
    // clamp.
    const auto coefficient = static_cast<uint32_t>(std::clamp(packed, 0.0, 63.0)) & 0x3F;
    // The coefficient goes into bits 10 to 15. The flag bits that FillScriptMaterial tests have
    // the values 2 to 16 and lie below, so they arrive unchanged.
    const auto word =
        static_cast<LONG>((static_cast<uint32_t>(flags) & 0xFFFF) | (coefficient << 10) | 0xAFFE0000u);
    return ReplaceMaterial(Index, colDifuse, colSpecular, alpha, coDifuse, coAmbient, coSpecular, word,
                           result);
}

// Replaces first and reports afterwards, so a failed replacement leaves neither a record nor an
// event. Only a colour texture set by texture index is recorded for the entry; parts named
// directly and removed textures are not.
bool CPreviewCtrl::PutEntryTexture(int32_t entry, LONG index, int usage, Texture_* texture,
                                   const std::string& name) {
    ObjectEntry* e = objects_.Find(entry);
    if (!e || !e->object || !ReplaceObjectTexture(e->object, index, texture, usage)) return false;
    if (usage == 0 && index >= 0 && texture) RecordEntryTexture(entry, texture, static_cast<int>(index));
    TextureReplaced(entry, index, name);
    return true;
}

// Looks for the name in the texture cache, then as a local file, and finally starts a download.
// False is also returned when a download was started, so it means "not replaced now", not "will
// not be replaced". An empty name skips the search and removes the texture.
bool CPreviewCtrl::ReplaceEntryTextureOfUsage(int32_t entry, LONG index, int usage, const std::string& name,
                                              bool startDownload, bool prefixFallback) {
    ObjectEntry* e = objects_.Find(entry);
    if (!e || !e->object) return false;
    Texture_* texture = nullptr;
    if (!name.empty()) {
        texture = Caches().textures.Find(name).Get();
        if (!texture && GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
            // Access is checked before the file is opened. A file that is refused or cannot be
            // loaded ends the call; it does not fall through to the download.
            if (FAILED(ScriptFileAccess(name, FileAccess::Read))) return false;
            texture = LoadTextureFileExpanded(name, name);
            if (!texture) return false;
        }
        if (!texture) {
            // The name itself and, with the fallback, the host's texture prefix before it; only
            // http and https addresses are fetched.
            std::vector<std::string> addresses;
            if (IsWebAddress(name)) addresses.push_back(name);
            // A relative name such as "wood.jpg" is no address by itself but can become one behind
            // the prefix. If both forms qualify, the plain name comes first in the list.
            if (prefixFallback && !textureFallbackBase_.empty() && IsWebAddress(textureFallbackBase_ + name))
                addresses.push_back(textureFallbackBase_ + name);
            if (startDownload && !addresses.empty())
                StartControlDownload(kDownloadUsageTexture, name, addresses, entry, nullptr,
                                     static_cast<int>(index), static_cast<BYTE>(usage));
            return false;
        }
    }
    return PutEntryTexture(entry, index, usage, texture, name);
}

HRESULT CPreviewCtrl::ReplaceTexture(LONG Index, BSTR TextureName, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    if (!objects_.Find(objects_.current)) return S_OK;
    *result = ReplaceEntryTextureOfUsage(objects_.current, Index, 0, FromBstr(TextureName), true, true)
                  ? VARIANT_TRUE
                  : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::ReplaceTextureEx(LONG Index, LONG usage, BSTR TextureName, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    // The cast to unsigned lets one comparison reject negative usages as well. From here on the
    // result is true whatever becomes of the replacement, so it says that the arguments were
    // accepted.
    if (static_cast<ULONG>(usage) > 2 || !MainObjectLoaded() || !CurrentEngineObject() || Index < 0)
        return S_OK;
    *result = VARIANT_TRUE;
    // The largest index has no slot notation (and no slot): nothing to replace.
    if (Index == std::numeric_limits<LONG>::max()) return S_OK;
    const std::string name = FromBstr(TextureName);
    // The material slot's texture of the usage: at once, or once its download ends.
    ReplaceEntryTextureOfUsage(objects_.current, -Index - 2, static_cast<int>(usage), name, true, false);
    return S_OK;
}

HRESULT CPreviewCtrl::SimpleMaterial(FLOAT alpha, FLOAT red, FLOAT green, FLOAT blue,
                                     VARIANT_BOOL doubleSided, IWQ5Material** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    EnsureEngineStarted(true);
    Material_* material = nullptr;
    // Alpha comes first in the script's parameters but last in the engine call.
    if (FAILED(CreateColorMaterial(red, green, blue, alpha, &material)) || !material) return E_FAIL;
    if (doubleSided) {
        material->flags |= kMaterialFlag4;
    }
    const HRESULT hr = CMaterial::Create(material, result);
    // The script object took its own reference, so the local one is dropped whether or not Create
    // succeeded. After a failure this releases the new material.
    QVReleaseMaterial(&material);
    return hr;
}

HRESULT CPreviewCtrl::CreateMaterial2(FLOAT difAlpha, FLOAT difRed, FLOAT difGreen, FLOAT difBlue,
                                      FLOAT ambRed, FLOAT ambGreen, FLOAT ambBlue, FLOAT specRed,
                                      FLOAT specGreen, FLOAT specBlue, FLOAT emmisRed, FLOAT emmisGreen,
                                      FLOAT emmisBlue, FLOAT specPower, BSTR texName,
                                      VARIANT_BOOL doubleSided, IWQ5Material** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    EnsureEngineStarted(true);
    Texture_* texture = nullptr;
    const std::string name = FromBstr(texName);
    // The texture is optional: if access is refused or loading fails, the material is made without
    // it, and no download is tried.
    if (!name.empty() && SUCCEEDED(ScriptFileAccess(name, FileAccess::Read)) &&
        FAILED(LoadTexture(name.c_str(), nullptr, &texture)))
        texture = nullptr;
    D3DMATERIAL9 colours{};
    colours.Diffuse = {difRed, difGreen, difBlue, difAlpha};
    colours.Ambient = {ambRed, ambGreen, ambBlue, 1.0f};
    colours.Specular = {specRed, specGreen, specBlue, 1.0f};
    colours.Emissive = {emmisRed, emmisGreen, emmisBlue, 1.0f};
    colours.Power = specPower;
    Material_* material = nullptr;
    // The leading :: is needed because the member of the same name hides the engine's function
    // inside this class.
    const HRESULT made = ::CreateMaterial(&colours, texture, &material);
    if (texture) QVReleaseTexture(&texture);
    if (FAILED(made) || !material) return E_FAIL;
    if (doubleSided) material->flags |= kMaterialFlag4;
    const HRESULT hr = CMaterial::Create(material, result);
    QVReleaseMaterial(&material);
    return hr;
}

// A local file is read at once, and its failure is an error. Any other name gives a grey material
// right away, and the file is fetched in the background if the name is a web address; so success
// does not mean that the file was found.
HRESULT CPreviewCtrl::CreateMaterial(BSTR qpmURL, IWQ5Material** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    EnsureEngineStarted(true);
    const std::string name = FromBstr(qpmURL);
    Material_* material = nullptr;
    if (!name.empty() && GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (FAILED(ScriptFileAccess(name, FileAccess::Read))) return E_ACCESSDENIED;
        MaterialRecord record{};
        const bool read = LoadMaterialFile(name, &record);
        // The names in the record must be resolved against the material file before the material
        // is made from them.
        if (read) ResolveMaterialFileTextures(record, name);
        const HRESULT made = read ? CreateMaterialFromRecord(&record, &material) : E_FAIL;
        // The record owns its names and is cleared on success and failure alike, before the result
        // is tested.
        ClearMaterialRecord(&record);
        if (FAILED(made) || !material) return E_FAIL;
    } else {
        if (FAILED(CreateColorMaterial(0.5f, 0.5f, 0.5f, 1.0f, &material)) || !material) return E_FAIL;
        if (!name.empty()) StartMaterialObjectDownload(kDownloadCreateMaterial, name, material, false);
    }
    const HRESULT hr = CMaterial::Create(material, result);
    QVReleaseMaterial(&material);
    return hr;
}

HRESULT CPreviewCtrl::DefaultTexturedMaterial(BSTR textureURL, VARIANT_BOOL doubleSided,
                                              IWQ5Material** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    EnsureEngineStarted(true);
    // Follows the same two paths as CreateMaterial, but starts from a texture: a local one is
    // loaded at once, otherwise the script gets a default material while the download runs on that
    // same material, marked as in place.
    const std::string name = FromBstr(textureURL);
    Material_* material = nullptr;
    if (!name.empty() && GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (FAILED(ScriptFileAccess(name, FileAccess::Read))) return E_ACCESSDENIED;
        if (FAILED(::LoadMaterial(name.c_str(), &material)) || !material) return E_FAIL;
    } else {
        if (FAILED(::CreateMaterial(nullptr, nullptr, &material)) || !material) return E_FAIL;
        if (!name.empty()) StartMaterialObjectDownload(kDownloadMaterialTexture, name, material, true);
    }
    if (doubleSided) material->flags |= kMaterialFlag4;
    const HRESULT hr = CMaterial::Create(material, result);
    QVReleaseMaterial(&material);
    return hr;
}

HRESULT CPreviewCtrl::NoMaterial(IWQ5Material** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    // The object exists but holds null, so a script can pass "no material" where an object is
    // expected. No engine material is made, hence no engine start.
    return CMaterial::Create(nullptr, result);
}

void CPreviewCtrl::StartMaterialObjectDownload(int kind, const std::string& name, Material_* material,
                                               bool inPlace, int usage) {
    // A name that is no web address is dropped silently, and the material stays as the caller made
    // it.
    if (!IsWebAddress(name)) return;
    QVMaterialAddRef(material); // the download's reference, released with it
    StartControlDownload(kind, name, {name}, 0, material, usage, inPlace ? 1 : 0);
}

HRESULT CPreviewCtrl::SetTexMinMagFilter(wq5TexMinMagFilterMode minFilter, wq5TexMinMagFilterMode maxFilter) {
    const auto valid = [](LONG mode) { return mode >= wq5TexMinMagNone && mode <= wq5TexMinMagAnisotropic; };
    // Both modes are checked before either is stored, so a pair with one invalid mode changes
    // nothing, though the call still succeeds.
    if (!valid(minFilter) || !valid(maxFilter)) return S_OK;
    // The modes are kept only in the engine; without a current engine they are not remembered for
    // later.
    if (AllGlobals_* engine = CurrentEngine()) {
        engine->minFilter = minFilter;
        engine->magFilter = maxFilter;
    }
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::SaveTextureToLocalFile(BSTR textureURL, BSTR localFile, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const std::string texture = FromBstr(textureURL), file = FromBstr(localFile);
    if (texture.empty() || file.empty()) return S_OK;
    // Write access to the target is checked before the export. A refusal is an error, while an
    // empty name or a failed export only gives a false result.
    if (FAILED(ScriptFileAccess(file, FileAccess::Write))) return E_ACCESSDENIED;
    *result = ExportCachedTexture(texture, file) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

} // namespace player
