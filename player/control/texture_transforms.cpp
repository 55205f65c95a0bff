// How textures lie on the objects: the texture matrices of the materials' three textures set from
// scale, shift and rotation (absolutely or on top of the present one), read back as those values
// or as the sixteen numbers, and material files loaded into a material slot.
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/texture.h"
#include "platform/win32/files.h"
#include "player/control/control.h"
#include "player/control/engine_lock.h"
#include "player/control/material_file.h"
#include "player/control/text_outputs.h"
#include "player/control/texture_names.h"
#include "player/services/downloads.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace player {
namespace {

// Radians per degree: 90 times this is about 1.5708, a quarter turn.
constexpr float kDegrees = 0.017453292f;

// The texture layer of a usage: colour, reflection, bump.
int LayerOfUsage(LONG usage) {
    constexpr int kLayers[3] = {kColorLayer, kReflectionLayer, kBumpLayer};
    // The usage is not checked here. Callers pass EntryLayerMatrix first, which refuses anything
    // outside 0 to 2 and so keeps this index inside the table.
    return kLayers[usage];
}

D3DXMATRIX Translation(float x, float y) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, 0);
    return m;
}

// The matrix acts on texture coordinates, so the factors go in as reciprocals: scale 2 becomes
// 0.5, and the texture looks twice as large. ObjectGetTextureTransformation takes the reciprocal
// again when it reads them.
D3DXMATRIX Scaling(float x, float y) {
    D3DXMATRIX m;
    // A factor of 0 counts as 1.
    D3DXMatrixScaling(&m, 1.0f / (x == 0 ? 1.0f : x), 1.0f / (y == 0 ? 1.0f : y), 1.0f);
    return m;
}

D3DXMATRIX RotationZ(float radians) {
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, radians);
    return m;
}

// Multiplies from left to right. With Direct3D's row vectors the factor listed first acts first on
// a coordinate, so reordering a list changes the result.
D3DXMATRIX Product(std::initializer_list<D3DXMATRIX> factors) {
    D3DXMATRIX result;
    D3DXMatrixIdentity(&result);
    for (const D3DXMATRIX& f : factors)
        D3DXMatrixMultiply(&result, &result, &f);
    return result;
}

bool AnyNaN(std::initializer_list<float> values) {
    for (float v : values)
        if (std::isnan(v)) return true;
    return false;
}

// The matrix text: 1 to 16 finite numbers in the "C" number format, each but the last followed by
// "/"; the elements not given are 0. False for anything else.
bool ParseMatrixText(const std::string& text, float elements[16]) {
    // Created once and kept for all later calls, so a thread locale with a decimal comma does not
    // change how the text is read. If it cannot be created, strtod with the current locale takes
    // over.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const char* at = text.c_str();
    int count = 0;
    for (;;) {
        char* end = nullptr;
        const double value = c ? strtod_l(at, &end, c) : std::strtod(at, &end);
        // Nothing consumed means an empty text or a trailing "/": "1/2/" fails in the third round.
        // The count test refuses a seventeenth number before it is written past the array. After a
        // refusal the elements may be partly filled.
        if (end == at || count == 16 || !std::isfinite(value)) return false;
        elements[count++] = static_cast<float>(value);
        if (*end == '\0') break;
        if (*end != '/') return false;
        at = end + 1;
    }
    // "1/0/0/0/0/1" sets the first six elements and clears the other ten here.
    for (int i = count; i < 16; ++i)
        elements[i] = 0;
    return true;
}

} // namespace

// Finds the material in an object's slot and copies the matrix of one of its layers. On success
// the caller holds a reference to the material and must release it, while the object is only
// borrowed from the entry. On failure there is nothing to release and the matrix is not written.
bool CPreviewCtrl::EntryLayerMatrix(LONG objectID, LONG matIndex, LONG usage, Object_** object,
                                    Material_** material, D3DXMATRIX* matrix) {
    *object = nullptr;
    *material = nullptr;
    if (usage < 0 || usage > 2) return false;
    ObjectEntry* entry = objects_.Find(objectID);
    if (!entry || !entry->object) return false;
    // An empty slot counts as a failure too, and a material handed out together with a failure
    // code is released here.
    if (FAILED(FindSlotMaterial(entry->object, matIndex, material, nullptr)) || !*material) {
        if (*material) QVReleaseMaterial(material);
        return false;
    }
    *object = entry->object;
    const TextureLayer* layer = (*material)->layers[LayerOfUsage(usage)].get();
    // A material without this layer reads as identity, that is scale 1, shift 0 and angle 0.
    if (layer)
        *matrix = D3DXMATRIX(&layer->matrix._11);
    else
        D3DXMatrixIdentity(matrix);
    return true;
}

// Puts the matrix on a clone and swaps that in for the old material on this object, so other users
// of the old material keep their matrix. ObjectSetTextureMatrix differs in this: it changes the
// material in place.
bool CPreviewCtrl::ReplaceLayerMatrix(Object_* object, Material_* old, LONG usage, const D3DXMATRIX& matrix) {
    Material_* fresh = old->Clone();
    if (!fresh) return false;
    const int index = LayerOfUsage(usage);
    // A missing layer is created first, with wrapping coordinates, so that the matrix has a place
    // to go.
    if (!fresh->layers[index])
        fresh->layers[index] = std::make_unique<TextureLayer>(IdentityTextureLayer(D3DTADDRESS_WRAP));
    fresh->layers[index]->matrix = matrix;
    fresh->flags |= kMaterialLayerFlags[index];
    bool ok = false;
    {
        // Only the swap needs the lock, as the clone is unknown to the engine until then. The
        // block ends before the release and the redraw.
        const EngineLock lock;
        ok = SUCCEEDED(ReplaceObjectMaterial(object, old, fresh));
    }
    // Gives up the reference from Clone, whether or not the swap worked.
    QVReleaseMaterial(&fresh);
    if (ok) Redraw();
    return ok;
}

// Sets the matrix absolutely: the present one is fetched only because EntryLayerMatrix also
// validates the arguments and finds the material, and its value is not used.
bool CPreviewCtrl::SetEntryTextureTransformation(LONG entry, LONG matIndex, LONG usage, float scaleX,
                                                 float scaleY, float translateX, float translateY,
                                                 float rotateAngle, float pivotX, float pivotY,
                                                 bool withPivot) {
    if (AnyNaN({scaleX, scaleY, translateX, translateY, rotateAngle})) return false;
    Object_* object = nullptr;
    Material_* material = nullptr;
    D3DXMATRIX present;
    if (!EntryLayerMatrix(entry, matIndex, usage, &object, &material, &present)) return false;
    const D3DXMATRIX r = RotationZ(rotateAngle * kDegrees), s = Scaling(scaleX, scaleY),
                     t = Translation(translateX, translateY);
    // The order decides what the shift means. With scale 2, shift 0.5 and no turn, coordinate 1
    // goes to 1 * 0.5 + 0.5 = 1 without pivot, but with pivot 0 to (1 + 0.5) * 0.5 = 0.75.
    const D3DXMATRIX m = withPivot
                             ? Product({t, Translation(-pivotX, -pivotY), s, r, Translation(pivotX, pivotY)})
                             : Product({s, t, r});
    const bool ok = ReplaceLayerMatrix(object, material, usage, m);
    QVReleaseMaterial(&material);
    return ok;
}

HRESULT CPreviewCtrl::ObjectSetTextureTransformation(LONG objectID, LONG matIndex, LONG whichTexture,
                                                     FLOAT scaleX, FLOAT scaleY, FLOAT transformX,
                                                     FLOAT transformY, FLOAT rotateAngle,
                                                     VARIANT_BOOL* result) {
    // A null result pointer is the only error code given here; a refused transformation is S_OK
    // with VARIANT_FALSE.
    if (!result) return E_POINTER;
    *result = SetEntryTextureTransformation(objectID, matIndex, whichTexture, scaleX, scaleY, transformX,
                                            transformY, rotateAngle, 0, 0, false)
                  ? VARIANT_TRUE
                  : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectSetTextureTransformationWithPivot(LONG objectID, LONG matIndex, LONG whichTexture,
                                                              FLOAT scaleX, FLOAT scaleY, FLOAT translateX,
                                                              FLOAT translateY, FLOAT rotateAngle,
                                                              FLOAT pivotX, FLOAT pivotY,
                                                              VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = SetEntryTextureTransformation(objectID, matIndex, whichTexture, scaleX, scaleY, translateX,
                                            translateY, rotateAngle, pivotX, pivotY, true)
                  ? VARIANT_TRUE
                  : VARIANT_FALSE;
    return S_OK;
}

// Works on top of the present matrix, so calls add up: two turns by 10 degrees about the same
// pivot, with no shift and scale 1, make 20.
HRESULT CPreviewCtrl::ObjectTransformTextureWithPivot(LONG objectID, LONG matIndex, LONG whichTexture,
                                                      FLOAT scaleX, FLOAT scaleY, FLOAT translateX,
                                                      FLOAT translateY, FLOAT rotateAngle, FLOAT pivotX,
                                                      FLOAT pivotY, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    if (AnyNaN({scaleX, scaleY, translateX, translateY, rotateAngle})) return S_OK;
    Object_* object = nullptr;
    Material_* material = nullptr;
    D3DXMATRIX present;
    if (!EntryLayerMatrix(objectID, matIndex, whichTexture, &object, &material, &present)) return S_OK;
    // The present matrix must stay first for the new steps to follow it. The x shift goes in
    // negated and the y shift as given, and the turn comes before the scaling, unlike in
    // SetEntryTextureTransformation.
    const D3DXMATRIX m =
        Product({present, Translation(-translateX, translateY), Translation(-pivotX, -pivotY),
                 RotationZ(rotateAngle * kDegrees), Scaling(scaleX, scaleY), Translation(pivotX, pivotY)});
    *result = ReplaceLayerMatrix(object, material, whichTexture, m) ? VARIANT_TRUE : VARIANT_FALSE;
    QVReleaseMaterial(&material);
    return S_OK;
}

// Undoes the product scale, shift, turn that ObjectSetTextureTransformation builds, from its last
// factor back. A matrix made in another order, such as one with a pivot, is expressed in these
// same terms.
HRESULT CPreviewCtrl::ObjectGetTextureTransformation(LONG objectID, LONG matIndex, LONG whichTexture,
                                                     FLOAT* scaleX, FLOAT* scaleY, FLOAT* transformX,
                                                     FLOAT* transformY, FLOAT* rotateAngle,
                                                     VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    Object_* object = nullptr;
    Material_* material = nullptr;
    D3DXMATRIX m;
    if (!EntryLayerMatrix(objectID, matIndex, whichTexture, &object, &material, &m)) return S_OK;
    // The matrix is a copy, so the material can go before the arithmetic.
    QVReleaseMaterial(&material);
    // The first row of that product is (cos, sin) times the reciprocal of scaleX, so its direction
    // is the angle. A negative scaleX therefore reads back as a half turn: scales -2 and 1 without
    // a turn return as 2 and -1.
    const float rotation = std::atan2(m._12, m._11);
    D3DXMATRIX m1, m2;
    const D3DXMATRIX unturn = RotationZ(-rotation);
    D3DXMatrixMultiply(&m1, &m, &unturn);
    // With the turn removed, the fourth row holds the plain shift. For scale 2, shift (0.5, 0) and
    // 90 degrees it goes from (0, 0.5) back to (0.5, 0).
    const float tx = m1._41, ty = m1._42;
    const D3DXMATRIX back = Translation(-tx, -ty);
    D3DXMatrixMultiply(&m2, &m1, &back);
    // Only the scaling is left, so the off-diagonal element adds about 0 and 1 / 0.5 gives 2. Each
    // output pointer may be null and is then skipped.
    if (scaleX) *scaleX = 1.0f / (m2._11 + m2._21);
    if (scaleY) *scaleY = 1.0f / (m2._12 + m2._22);
    if (transformX) *transformX = tx;
    if (transformY) *transformY = ty;
    if (rotateAngle) *rotateAngle = static_cast<float>(rotation / M_PI * 180.0);
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectGetTextureTransformationAsString(LONG objectID, LONG matIndex, LONG whichTexture,
                                                             BSTR* result) {
    // A failed lookup leaves a null string and still returns S_OK.
    if (!result) return E_POINTER;
    *result = nullptr;
    FLOAT v[5] = {};
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (FAILED(ObjectGetTextureTransformation(objectID, matIndex, whichTexture, &v[0], &v[1], &v[2], &v[3],
                                              &v[4], &ok)) ||
        !ok)
        return S_OK;
    // "%g" keeps six significant digits. An object without the layer gives "1/1/0/0/0".
    return ToBstr(FormatC("%g/%g/%g/%g/%g", v[0], v[1], v[2], v[3], v[4]), result);
}

HRESULT CPreviewCtrl::ObjectGetTextureMatrix(LONG objectID, LONG matIndex, LONG whichTexture, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    Object_* object = nullptr;
    Material_* material = nullptr;
    D3DXMATRIX m;
    if (!EntryLayerMatrix(objectID, matIndex, whichTexture, &object, &material, &m)) return S_OK;
    QVReleaseMaterial(&material);
    std::string text;
    // Walks the sixteen floats row by row from _11. The result has the form ParseMatrixText
    // accepts, though rounding to six digits can change a value on the way back.
    for (int i = 0; i < 16; ++i)
        text += (i ? "/" : "") + FormatC("%g", static_cast<double>((&m._11)[i]));
    return ToBstr(text, result);
}

HRESULT CPreviewCtrl::ObjectSetTextureMatrix(LONG objectID, LONG matIndex, LONG whichTexture, BSTR matrix,
                                             VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    float elements[16];
    // The text is checked before the object is looked up, so a bad text changes nothing.
    if (!ParseMatrixText(FromBstr(matrix), elements)) return S_OK;
    Object_* object = nullptr;
    Material_* material = nullptr;
    D3DXMATRIX present;
    if (!EntryLayerMatrix(objectID, matIndex, whichTexture, &object, &material, &present)) return S_OK;
    {
        // The material itself changes: every user of it sees the new matrix.
        const EngineLock lock;
        const int index = LayerOfUsage(whichTexture);
        if (!material->layers[index])
            material->layers[index] = std::make_unique<TextureLayer>(IdentityTextureLayer(D3DTADDRESS_WRAP));
        material->layers[index]->matrix = D3DXMATRIX(elements);
        // The layer's flag goes with the matrix, as in ReplaceLayerMatrix, because the layer may
        // just have been created.
        material->flags |= kMaterialLayerFlags[index];
    }
    QVReleaseMaterial(&material);
    Redraw();
    *result = VARIANT_TRUE;
    return S_OK;
}

// Puts a material into a slot, whether or not the slot already has one. The caller keeps its own
// reference to the material; only the old one found here is released.
bool CPreviewCtrl::ApplyMaterialToEntry(int32_t entry, LONG index, Material_* material) {
    ObjectEntry* e = objects_.Find(entry);
    if (!e || !e->object || !material) return false;
    Material_* old = nullptr;
    int32_t slot = -1;
    if (FAILED(FindSlotMaterial(e->object, index, &old, &slot))) return false;
    bool ok = false;
    {
        const EngineLock lock;
        // An empty slot has nothing to replace and is filled by number. The slot stays -1 unless
        // FindSlotMaterial reports one, and the test keeps -1 from becoming a huge DWORD.
        ok = old ? SUCCEEDED(ReplaceObjectMaterial(e->object, old, material))
                 : slot >= 0 && SUCCEEDED(SetObjectMaterial(e->object, static_cast<DWORD>(slot), material));
    }
    if (old) QVReleaseMaterial(&old);
    if (ok) Redraw();
    return ok;
}

// Rewrites the names in the record to local paths and returns usage and original name of each
// texture that was not found, for FetchMaterialFileTextures to download.
std::vector<std::pair<int, std::string>> CPreviewCtrl::ResolveMaterialFileTextures(MaterialRecord& record,
                                                                                   const std::string& file) {
    // The files a material file names lie next to it; a name of one that is not there goes. This
    // holds for the model a material blob attaches as for the textures: no name from the file
    // reaches outside its folder.
    const auto besideTheFile = [&](char** name) {
        const std::string local = MaterialTexturePath(file, *name);
        // The path had to be built first, as it is derived from the array freed here.
        delete[] * name;
        *name = nullptr;
        // The probe hears of every path tried, including those that turn out not to exist.
        if (textureProbe_) textureProbe_(local);
        if (GetFileAttributesA(local.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
        *name = new char[local.size() + 1];
        std::memcpy(*name, local.c_str(), local.size() + 1);
        return true;
    };
    std::vector<std::pair<int, std::string>> missing;
    char** names[] = {&record.colorTextureName, &record.reflectionTextureName, &record.bumpTextureName};
    for (int usage = 0; usage < 3; ++usage) {
        char** name = names[usage];
        if (!*name || !**name) continue;
        // Copied because besideTheFile frees the array, and the download needs the name as the
        // material file gave it.
        const std::string named = *name;
        if (!besideTheFile(name)) missing.emplace_back(usage, named);
    }
    // The return value is dropped: a model that is not there loses its name but is not reported as
    // missing.
    if (record.attachedModelName && *record.attachedModelName) besideTheFile(&record.attachedModelName);
    return missing;
}

void CPreviewCtrl::FetchMaterialFileTextures(Material_* material, const std::string& materialUrl,
                                             const std::vector<std::pair<int, std::string>>& missing) {
    // A material loaded from a local file arrives with an empty address and stops here, so it
    // starts no downloads. Null is possible too, as CompleteMaterialObject passes its items on
    // unchecked.
    if (!material || !IsWebAddress(materialUrl)) return;
    for (const auto& [usage, name] : missing) {
        Texture_* present = nullptr;
        {
            const EngineLock lock;
            Texture_** slot = TextureSlotOfUsage(material, usage);
            // The pointer is only compared with null after the lock ends. A slot that already has
            // a texture is left alone.
            present = slot ? *slot : nullptr;
        }
        // The same rule as for a local file: the texture's file name beside the material file.
        if (!present)
            StartMaterialObjectDownload(kDownloadMaterialTexture, MaterialTexturePath(materialUrl, name),
                                        material, true, usage);
    }
}

// Finishes a download for all materials waiting on it: a material file refills each of them, and
// any other kind is taken as a texture and set in the usage each item carries. Files are read
// before the lock is taken.
void CPreviewCtrl::CompleteMaterialObject(CAsyncDownload* download, const std::string& file) {
    if (download->kind == kDownloadCreateMaterial) {
        MaterialRecord record{};
        if (!LoadMaterialFile(file, &record)) return;
        const auto missing = ResolveMaterialFileTextures(record, file);
        {
            const EngineLock lock;
            for (const CAsyncDownload::Item& item : download->items)
                if (item.engineObject) static_cast<Material_*>(item.engineObject)->SetFromRecord(record);
        }
        // The missing names are separate strings, so the record can be cleared before they are
        // fetched.
        ClearMaterialRecord(&record);
        // Textures were looked for beside the local copy, but are fetched beside the address the
        // material came from.
        for (const CAsyncDownload::Item& item : download->items)
            FetchMaterialFileTextures(static_cast<Material_*>(item.engineObject), download->fileName,
                                      missing);
    } else {
        // The cache is asked by address first, so the file is loaded only when the texture is not
        // there yet.
        Texture_* texture = Caches().textures.Find(download->fileName).Get();
        if (!texture) texture = LoadTextureFileExpanded(download->fileName, file);
        if (!texture) return;
        const EngineLock lock;
        for (const CAsyncDownload::Item& item : download->items)
            if (item.engineObject)
                SetMaterialTextureOfUsage(static_cast<Material_*>(item.engineObject), item.value, texture);
    }
    Redraw();
}

bool CPreviewCtrl::ApplyMaterialFileToEntry(int32_t entry, LONG index, const std::string& file,
                                            const std::string& sourceUrl) {
    MaterialRecord record{};
    if (!LoadMaterialFile(file, &record)) return false;
    const auto missing = ResolveMaterialFileTextures(record, file);
    Material_* material = nullptr;
    const HRESULT made = CreateMaterialFromRecord(&record, &material);
    // Cleared before the result is checked, so that the failure path needs no cleanup of its own.
    ClearMaterialRecord(&record);
    if (FAILED(made) || !material) return false;
    if (!sourceUrl.empty()) {
        // This reference is for the cache; the release at the end gives up only the local one.
        // Materials without a source address are not cached.
        QVMaterialAddRef(material);
        Caches().materials.Add(sourceUrl, material);
    }
    const bool ok = ApplyMaterialToEntry(entry, index, material);
    // Into the material itself: every slot it went to, and its cached copy, gets the texture.
    if (ok) FetchMaterialFileTextures(material, sourceUrl, missing);
    QVReleaseMaterial(&material);
    return ok;
}

// Tries the cache, then a local file, then a download, for the object that is current at the time
// of the call.
HRESULT CPreviewCtrl::LoadMaterial(LONG Index, BSTR MaterialFile, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const int32_t entry = objects_.current;
    if (!objects_.Find(entry)) return S_OK;
    const std::string name = FromBstr(MaterialFile);
    if (name.empty()) return S_OK;
    if (Held<Material_> cached = Caches().materials.Lookup(name)) {
        *result = ApplyMaterialToEntry(entry, Index, cached.Get()) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Read access is asked for before the file is opened, and a refusal is reported as an
        // error code instead of VARIANT_FALSE.
        if (FAILED(ScriptFileAccess(name, FileAccess::Read))) return E_ACCESSDENIED;
        *result = ApplyMaterialFileToEntry(entry, Index, name, "") ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // The download carries the entry and slot index along, so a later change of the current object
    // does not redirect it. The call returns with VARIANT_FALSE, which here means "not yet
    // applied" as well as "failed".
    if (IsWebAddress(name))
        StartControlDownload(kDownloadMaterialFile, name, {name}, entry, nullptr, static_cast<int>(Index), 0);
    return S_OK;
}

} // namespace player
