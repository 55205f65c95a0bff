/*
 * Looks up the target among the document's materials, follows its effect to the first profile,
 * fills a temporary material record from it and hands that to a factory. Building the record works
 * out the diffuse alpha and follows each texture term through sampler, surface and image to a file
 * name. Two pieces of state outlive a call: the replaceable factory pointer, and the material
 * stored on the document's entry, which later calls share. The record owns its name texts only
 * until the factory returns; it is then cleared, on success and failure alike.
 */
#include "formats/collada/collada_materials.h"

#include "formats/collada/collada_archive.h"
#include "formats/collada/collada_mesh.h"

#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "platform/testing/seams.h"
#include "platform/win32/shell.h"

#include <cctype>
#include <cstring>

namespace {

// The engine's material of the record (a started engine makes it), its diffuse alpha lowered when
// its colour texture has transparent texels.
HRESULT DefaultFactory(const MaterialRecord& record, Material_** material) {
    const HRESULT hr = CreateMaterialFromRecord(&record, material);
    // Success alone does not prove that a material was made, so the pointer is checked too.
    if (SUCCEEDED(hr) && *material) UseTextureTransparency(*material);
    return hr;
}

ColladaMaterialFactory g_factory = nullptr;
// The comma expression runs the registration during static initialisation; the constant only gives
// it a place to run.
const bool g_factoryReset = (platform::testing::RegisterReset([] { g_factory = nullptr; }), true);

// Any term that is not a plain colour counts as opaque black.
D3DCOLORVALUE ColorOf(const ColladaColorOrTexture& term) {
    if (term.kind != kColladaColorTerm) return D3DCOLORVALUE{0, 0, 0, 1};
    return D3DCOLORVALUE{term.color[0], term.color[1], term.color[2], term.color[3]};
}

char* NewText(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A sampler wrap text as an address mode; true when it changes the default.
bool WrapMode(const std::string& wrap, int32_t& mode) {
    // Any other text, "WRAP" included, leaves mode as the caller set it.
    if (wrap == "MIRROR")
        mode = 2;
    else if (wrap == "CLAMP")
        mode = 3;
    else if (wrap == "BORDER")
        mode = 4;
    else
        return false;
    return true;
}

// Outside an archive, a URL or an absolute path that names no file is cut to its file name, which
// the texture loader then looks for next to the model.
// init_from is a URI: "%20" stands for a blank, and a file URI names its path.
std::string PathOfUri(const std::string& uri) {
    std::string text = uri;
    if (text.compare(0, 7, "file://") == 0) {
        text.erase(0, 7);
        // "file:///C:/x" names "C:/x"; "file:///x" names "/x".
        if (text.size() >= 3 && text[0] == '/' && std::isalpha(static_cast<unsigned char>(text[1])) &&
            text[2] == ':')
            text.erase(0, 1);
    }
    const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text and be hexadecimal, otherwise the percent sign is
        // kept as it stands: "a%20b" becomes "a b", while "50%" stays "50%". "%00" is also kept,
        // because a null character would end the name early wherever it is read as a C string.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            const char c = static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            if (c != '\0') {
                out += c;
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    // "./name" names "name" (members of an archive are looked up without it).
    while (out.compare(0, 2, "./") == 0)
        out.erase(0, 2);
    return out;
}

std::string LocalTextureName(const std::string& name) {
    if (name.empty() || !ArchiveBase().empty()) return name;
    const char* text = name.c_str();
    // A relative name is never cut, even if its file is missing. An absolute "C:\tex\wood.png"
    // becomes "wood.png" only when that file does not exist.
    if ((PathIsURLA(text) || !PathIsRelativeA(text)) && !PathFileExistsA(text))
        return PathFindFileNameA(text);
    return name;
}

} // namespace

// The RGB modes read only the red component of the transparent colour. With A_ONE, a transparent
// alpha of 1 and a transparency of 0.25, the alpha is 0.25, or 0.75 when fromSketchUp inverts the
// transparency first. An unknown mode keeps the diffuse colour's own alpha.
std::array<float, 4> ColladaDiffuseColor(bool fromSketchUp, const ColladaShading& s) {
    if (s.diffuse.kind != kColladaColorTerm) return {0, 0, 0, 1};
    std::array<float, 4> c{s.diffuse.color[0], s.diffuse.color[1], s.diffuse.color[2], s.diffuse.color[3]};
    float t = s.transparency.value;
    if (fromSketchUp) t = 1.0f - t;
    const float* transparent = s.transparent.color;
    const std::string& mode = s.transparent.opaque;
    if (mode == "A_ONE")
        c[3] = transparent[3] * t;
    else if (mode == "A_ZERO")
        c[3] = 1.0f - transparent[3] * t;
    else if (mode == "RGB_ONE")
        c[3] = transparent[0] * t;
    else if (mode == "RGB_ZERO")
        c[3] = 1.0f - transparent[0] * t;
    return c;
}

bool ResolveColladaTexture(const ColladaDocument& document, const ColladaProfileCommon& profile,
                           const ColladaColorOrTexture& term, std::string& path, BYTE& flag,
                           TextureLayer& settings) {
    path.clear();
    flag = 0;
    // The outputs are reset before the first return, so a chain that breaks off leaves an empty
    // path together with whatever sampler settings were read up to then.
    settings = IdentityTextureLayer(1);
    if (term.kind != kColladaTextureTerm) return true;
    const ColladaNewParam* sampler = nullptr;
    for (const ColladaNewParam& p : profile.newParams)
        if (p.sid == term.texture) {
            sampler = &p;
            break;
        }
    if (!sampler) return true;
    if (!sampler->magFilter.empty()) {
        // Only "NONE" and "NEAREST" raise the flag here; another filter name writes 0, which
        // leaves the flag unchanged.
        settings.pointFilter = sampler->magFilter == "NONE" || sampler->magFilter == "NEAREST" ? 1 : 0;
        flag |= settings.pointFilter;
    }
    if (!sampler->wrapS.empty() && WrapMode(sampler->wrapS, settings.addressU)) {
        // The border colour is taken over only for address mode 4, "BORDER"; either direction is
        // enough to set it.
        if (settings.addressU == 4) settings.borderColor = sampler->borderColor;
        flag = 1;
    }
    if (!sampler->wrapT.empty() && WrapMode(sampler->wrapT, settings.addressV)) {
        if (settings.addressV == 4) settings.borderColor = sampler->borderColor;
        flag = 1;
    }
    if (sampler->samplerSource.empty()) return true;
    const ColladaNewParam* surface = nullptr;
    for (const ColladaNewParam& p : profile.newParams)
        if (p.sid == sampler->samplerSource) {
            surface = &p;
            break;
        }
    if (!surface || surface->surfaceType != "2D") return true;
    for (const ColladaImage& image : document.images)
        if (image.id == surface->surfaceInitFrom) {
            path = ArchiveBase() + PathOfUri(image.initFrom);
            break;
        }
    return true;
}

void BuildColladaMaterialRecord(const ColladaDocument& document, const ColladaProfileCommon& profile,
                                MaterialRecord& record) {
    // Zeroing makes both name pointers null, which later stands for "no texture". A record that
    // still owns names must be cleared before it comes here, or their texts leak.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    const ColladaShading& s = profile.shading;
    const std::array<float, 4> diffuse = ColladaDiffuseColor(document.fromSketchUp, s);
    record.diffuse = D3DCOLORVALUE{diffuse[0], diffuse[1], diffuse[2], diffuse[3]};
    record.ambient = ColorOf(s.ambient);
    record.specular = ColorOf(s.specular);
    record.emissive = ColorOf(s.emission);
    record.power = s.shininess.value;
    record.reflectionStrength = s.reflectivity.value;
    record.flag4 = profile.doubleSided ? 1 : 0;
    const struct {
        const ColladaColorOrTexture& term;
        int layer;
        char** name;
    } slots[] = {{s.diffuse, kColorLayer, &record.colorTextureName},
                 {s.reflective, kReflectionLayer, &record.reflectionTextureName}};
    for (const auto& slot : slots) {
        std::string path;
        // The layer's flag and settings are written straight into the record, even when no path is
        // found.
        ResolveColladaTexture(document, profile, slot.term, path, record.hasLayer[slot.layer],
                              record.layers[slot.layer]);
        path = LocalTextureName(path);
        if (!path.empty()) *slot.name = NewText(path);
    }
}

void SetColladaMaterialFactory(ColladaMaterialFactory factory) {
    g_factory = factory;
}

void CreateColladaMaterial(ColladaDocument& document, const std::string& target, Material_** out) {
    *out = nullptr;
    ColladaMaterial* material = nullptr;
    // The first match wins if ids repeat. ReferenceMatches skips one leading character, so "#Wood"
    // names the id "Wood".
    for (ColladaMaterial& m : document.materials)
        if (ReferenceMatches(target, m.id)) {
            material = &m;
            break;
        }
    if (!material) return;
    if (material->createdMaterial) {
        // The caller gets a reference of its own to the shared material and must release it.
        material->createdMaterial->AddRef();
        *out = material->createdMaterial;
        return;
    }
    const ColladaEffect* effect = nullptr;
    for (const ColladaEffect& e : document.effects)
        if (ReferenceMatches(material->instanceEffectUrl, e.id)) {
            effect = &e;
            break;
        }
    if (!effect || effect->profiles.empty()) return; // nothing remembered: a later binding tries again
    MaterialRecord record;
    BuildColladaMaterialRecord(document, effect->profiles.front(), record);
    Material_* made = nullptr;
    // After a failure the pointer is forced to null, whatever the factory wrote to it.
    if (FAILED((g_factory ? g_factory : DefaultFactory)(record, &made))) made = nullptr;
    // This frees the name texts, so a factory must copy any name it wants to keep.
    ClearMaterialRecord(&record);
    *out = made;
    // A null stored after a failure does not count as made, so the next call builds the record
    // again.
    material->createdMaterial = made;
}
