// Scene backgrounds: creation, the gradient texture, face materials and the settings record.
#include "engine/scene/background.h"

#include "engine/render/all_globals.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>

namespace {

// At most this many textures count for a kind; kinds not listed keep all of theirs.
uint32_t TextureLimit(int32_t kind, uint32_t count) {
    // Limits how many of the caller's textures the constructor keeps. Surplus entries are ignored
    // rather than refused: a picture kind given 3 textures keeps the first, and given none stays
    // at 0.
    switch (kind) {
    // The gradient takes none of the caller's textures, because MakeGradientTexture adds its own,
    // which has to become entry 0.
    case kBackgroundGradient:
        return 0;
    case kBackgroundPicture:
    case kBackgroundSphere:
    case kBackgroundPictureMirror:
    case kBackgroundPictureWrap:
    case kBackgroundPictureOffset:
        return std::min(count, 1u);
    case kBackgroundCube:
        return std::min(count, kCubeSides);
    default:
        return count;
    }
}

// Two kinds have a second number; it is mapped here so that the rest of the code compares against
// one number per kind. Other values pass through unchanged, unknown ones included.
int32_t NormalisedKind(int32_t kind) {
    if (kind == kBackgroundSettingsColor) return kBackgroundColor;
    if (kind == kBackgroundSettingsGradient) return kBackgroundGradient;
    return kind;
}

// Clamps to 0..1 and truncates: 0.5 gives 127, not 128. NaN fails both comparisons and becomes 0,
// so it never reaches the integer cast.
BYTE GradientChannel(float value) {
    if (value > 1.0f) return 255;
    if (value > 0.0f) return static_cast<BYTE>(value * 255.0f);
    return 0;
}

// o is the weight of the first colour: 1 gives from, 0 gives to. Alpha is fixed at 255 whatever
// the colours hold.
uint32_t GradientRow(float o, const D3DCOLORVALUE& from, const D3DCOLORVALUE& to) {
    const float t = 1.0f - o;
    return D3DCOLOR_ARGB(255, GradientChannel(o * from.r + t * to.r), GradientChannel(o * from.g + t * to.g),
                         GradientChannel(o * from.b + t * to.b));
}

// A null list gives an empty vector whatever the count says, which is why the constructor sets the
// counts again from the vector sizes.
std::vector<OverlayItem> CopyItems(const OverlayItem* items, uint32_t count) {
    if (!items) return {};
    return {items, items + count};
}

// Whether the text starts with a drive letter and its colon.
bool HasDrive(const std::string& name) {
    // The size test must come first, as it guards both character reads. Text such as "c:name",
    // without a separator after the colon, counts as having a drive too.
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The piece's triangles into the constructor with its current material.
void AddBackgroundPiece(ModelConstructor_& constructor, const BackgroundPiece& piece) {
    // The casts below read the vectors as plain float arrays, which holds only while the vector
    // types have no padding.
    static_assert(sizeof(D3DXVECTOR3) == 3 * sizeof(float) && sizeof(D3DXVECTOR2) == 2 * sizeof(float));
    const auto* points = reinterpret_cast<const float*>(piece.positions.data());
    const auto* uvs = reinterpret_cast<const float*>(piece.uvs.data());
    const auto count = static_cast<UINT>(piece.positions.size());
    switch (piece.kind) {
    case BackgroundPiece::kConvexPolygon:
        constructor.AddConvexPolygon(points, count, uvs);
        break;
    case BackgroundPiece::kIndexedTriangles:
        // Three indices make one face, so 12 indices are passed as 4 triangles; the case below
        // passes the same 12 as 3 four-sided faces.
        constructor.AddIndexedFaces(points, count, static_cast<UINT>(piece.indices.size() / 3), 3,
                                    piece.indices.data(), uvs);
        break;
    case BackgroundPiece::kIndexedFaces:
        constructor.AddIndexedFaces(points, count, static_cast<UINT>(piece.indices.size() / 4), 4,
                                    piece.indices.data(), uvs);
        break;
    }
}

} // namespace

// Each half runs its weight from 1 down to 0. Dividing by half - 1 (255) lets both end colours be
// reached exactly: row 0 is colour A and row 255 colour B. Row 256 starts again at colour C, so
// the two halves meet without blending.
void MakeGradientRows(const BackgroundDesc& desc, uint32_t rows[kGradientRows]) {
    const UINT half = kGradientRows / 2;
    for (UINT i = 0; i < half; ++i) {
        const float o = static_cast<float>(half - 1 - i) / static_cast<float>(half - 1);
        rows[i] = GradientRow(o, desc.colorA, desc.colorB);
        rows[half + i] = GradientRow(o, desc.colorC, desc.colorD);
    }
}

bool IsContainedTextureName(const char* name) {
    if (!name || !*name) return false;
    const std::string text(name);
    // One leading separator is enough to refuse both rooted paths and network names, which begin
    // with two.
    if (text[0] == '\\' || text[0] == '/' || HasDrive(text)) return false;
    // Every part between separators; ".." climbs out of the folder searched.
    size_t start = 0;
    // Compares whole parts, so "a/../b" is refused at its second part while "a..b" passes. When no
    // separator is left, end becomes the text size and start moves one past it, which ends the
    // loop; start equal to the size is still a valid, empty part.
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of("\\/", start), text.size());
        if (text.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Background_

Background_::Background_(const BackgroundDesc* source)
    : geometryMatrix(static_cast<D3DXMATRIX*>(AllocAlignedMatrix())) {
    if (!geometryMatrix) throw std::bad_alloc();
    D3DXMatrixIdentity(geometryMatrix);
    if (source) desc = *source;
    // Must precede every test of the kind below, including the texture limit.
    desc.kind = NormalisedKind(desc.kind);
    clearColor = ColorValueToArgb(desc.colorA);
    if (desc.overlayPicture) desc.overlayPicture->AddRef();

    // The description still points at the caller's lists here. They are copied first, and the
    // pointers are then redirected to the copies, so the caller may free its lists after
    // construction.
    backgroundOverlayItems = CopyItems(desc.backgroundOverlays, desc.backgroundOverlayCount);
    foregroundOverlayItems = CopyItems(desc.foregroundOverlays, desc.foregroundOverlayCount);
    // A null object is stored too, so that object i keeps belonging to item i; DrawOverlays skips
    // the nulls.
    for (const OverlayItem& item : backgroundOverlayItems)
        backgroundOverlayObjects.push_back(MakeOverlayObject(item));
    for (const OverlayItem& item : foregroundOverlayItems)
        foregroundOverlayObjects.push_back(MakeOverlayObject(item));
    desc.backgroundOverlayCount = static_cast<uint32_t>(backgroundOverlayItems.size());
    desc.backgroundOverlays = backgroundOverlayItems.empty() ? nullptr : backgroundOverlayItems.data();
    desc.foregroundOverlayCount = static_cast<uint32_t>(foregroundOverlayItems.size());
    desc.foregroundOverlays = foregroundOverlayItems.empty() ? nullptr : foregroundOverlayItems.data();

    // The caller's array is remembered before the description's pointer is cleared; from here on
    // the description shows only what the background holds itself.
    Texture_* const* given = desc.textures;
    const uint32_t count = given ? TextureLimit(desc.kind, desc.textureCount) : 0;
    desc.textures = nullptr;
    desc.textureCount = 0;
    // A plain colour needs neither textures nor geometry: model stays null and the matrix stays
    // identity.
    if (desc.kind == kBackgroundColor) return;
    for (uint32_t i = 0; i < count; ++i) {
        // Null entries keep their place, because the index of a texture is also the number of its
        // face material.
        if (given[i]) given[i]->AddRef();
        textures_.push_back(given[i]);
    }
    if (desc.kind == kBackgroundGradient) MakeGradientTexture();
    // Has to follow the last push_back, which could move the array, and precede BuildGeometry,
    // which reads the textures through the description.
    desc.textureCount = static_cast<uint32_t>(textures_.size());
    desc.textures = textures_.empty() ? nullptr : textures_.data();

    const float scale = BuildGeometry();
    // The offset is a multiple of the geometry's scale: 0.5 at scale 2 moves the model 1 unit
    // along z. Flat kinds keep the identity matrix.
    if (!IsFlatBackgroundKind(desc.kind)) {
        D3DXMATRIX shift;
        D3DXMATRIX turn;
        D3DXMatrixTranslation(&shift, 0.0f, 0.0f, desc.zOffset * scale);
        D3DXMatrixRotationZ(&turn, desc.rotation);
        D3DXMatrixMultiply(geometryMatrix, &shift, &turn);
    }
}

// Gives back the references taken or received during construction. Texture and overlay object
// entries may be null, and the matrix has to go back through the aligned allocator's own release.
Background_::~Background_() {
    for (Texture_* texture : textures_)
        if (texture) ReleaseHeldTexture(texture);
    if (desc.overlayPicture) ReleaseHeldTexture(desc.overlayPicture);
    FreeAligned(geometryMatrix);
    if (model) model->Release();
    for (auto* list : {&backgroundOverlayObjects, &foregroundOverlayObjects})
        for (Object_* object : *list)
            if (object) object->Release();
}

// Builds a texture one pixel wide and 512 high. The shifts write the low byte first, so row value
// 0xFF102030 is stored as 30 20 10 FF.
void Background_::MakeGradientTexture() {
    uint32_t rows[kGradientRows];
    MakeGradientRows(desc, rows);
    BYTE pixels[kGradientRows * 4];
    for (UINT i = 0; i < kGradientRows; ++i)
        for (int b = 0; b < 4; ++b)
            pixels[i * 4 + b] = static_cast<BYTE>(rows[i] >> (8 * b)); // B, G, R, A
    // One level, and no colour key: a black row is a colour of the sky, not a hole.
    constexpr TextureOptions kGradientOptions{0,
                                              0,
                                              1,
                                              D3DFMT_A8R8G8B8,
                                              static_cast<int32_t>(D3DX_FILTER_NONE),
                                              static_cast<int32_t>(D3DX_FILTER_NONE),
                                              0};
    // The new texture's reference passes to textures_ without an AddRef. If creation fails the
    // list stays empty, and SetFaceMaterial falls back to colour A.
    Texture_* texture = nullptr;
    if (SUCCEEDED(CreateTextureFromPixels(pixels, nullptr, 1, kGradientRows, &kGradientOptions, &texture,
                                          nullptr)) &&
        texture)
        textures_.push_back(texture);
}

// The size of the first texture is handed to the geometry when it can be read; otherwise null
// tells it that the size is unknown.
float Background_::BuildGeometry() {
    BackgroundImageSize image{};
    bool known = false;
    if (desc.textureCount > 0 && textures_[0] &&
        SUCCEEDED(textures_[0]->GetSourceImageSize(&image.width, &image.height)))
        known = true;
    const BackgroundGeometry geometry = MakeBackgroundGeometry(desc, known ? &image : nullptr);
    // The old model goes before the new build, so a failed build leaves null and not the previous
    // model.
    if (model) model->Release();
    model = nullptr;
    if (geometry.pieces.empty()) return geometry.scale;
    ModelConstructor_ constructor;
    // One material per face material number: pieces of one number (the sphere's grid and caps)
    // then share their seam vertices.
    std::map<uint32_t, Material_*> faceMaterials;
    for (const BackgroundPiece& piece : geometry.pieces) {
        // A number met for the first time gets a null slot, which is filled once; later pieces
        // with that number find the same material.
        Material_*& material = faceMaterials[piece.material];
        if (!material) material = SetFaceMaterial(piece.material);
        constructor.SetMaterial(material);
        AddBackgroundPiece(constructor, piece);
    }
    constructor.SetMaterial(nullptr);
    for (auto& entry : faceMaterials)
        if (entry.second) entry.second->Release(); // the constructor holds the only references
    Model_* built = nullptr;
    if (SUCCEEDED(constructor.BuildModel(&built, 0, 1))) model = built;
    return geometry.scale;
}

// Black diffuse keeps light directions from shading the background, so its colour comes from the
// ambient part. A null entry inside the texture list is treated like a missing one and shows
// colour A.
Material_* Background_::SetFaceMaterial(uint32_t n) const {
    D3DMATERIAL9 colors{};
    colors.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    Texture_* texture = n < desc.textureCount ? desc.textures[n] : nullptr;
    colors.Ambient = texture ? D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f} : desc.colorA;
    return new Material_(&colors, texture, nullptr, nullptr, 0, 0, 0, 1.0f, 1.0f, 0, 0);
}

Object_* Background_::MakeOverlayObject(const OverlayItem& item) {
    ModelConstructor_ constructor;
    constructor.SetMaterial(item.material);
    AddBackgroundPiece(constructor, OverlayQuad());
    Model_* quad = nullptr;
    if (FAILED(constructor.BuildModel(&quad, 0, 1))) return nullptr;
    auto* object = new Object_(quad, nullptr, nullptr, 0);
    quad->Release(); // the object holds its own reference
    return object;
}

// ---------------------------------------------------------------------------------------------
// Flat interface

HRESULT CreateBackground(const BackgroundDesc* desc, Background_** background) {
    // The engine check comes first, so a null output before the start gives E_FAIL.
    if (!StartedEngine()) return E_FAIL;
    if (!background) return E_INVALIDARG;
    // Not new (std::nothrow): the background copies the description's lists.
    return platform::GuardEntry([&] {
        *background = new Background_(desc);
        return S_OK;
    });
}

HRESULT ReleaseBackground(Background_** background) {
    if (!StartedEngine()) return E_FAIL;
    if (!background) return E_INVALIDARG;
    // A pointer to null is accepted. The caller's pointer is nulled even while other references
    // keep the background alive.
    if (*background && --(*background)->refCount == 0) delete *background;
    *background = nullptr;
    return S_OK;
}

HRESULT ConvertBackgroundRecord(const BYTE* record, DWORD size, BackgroundDesc* desc) {
    std::string name;
    const HRESULT hr = ReadBackgroundSettingsRecord(record, size, desc, &name);
    if (FAILED(hr)) return hr;
    Texture_* texture = nullptr;
    // The name comes from the record, so it is checked before any loading. A refused name or a
    // failed load still gives S_OK, with the description as the record reader filled it.
    if (!name.empty() && IsContainedTextureName(name.c_str()) &&
        SUCCEEDED(LoadTexture(name.c_str(), nullptr, &texture)) && texture) {
        desc->textures = new Texture_* [1] { texture };
        desc->textureCount = 1;
    }
    return S_OK;
}
