// Scene backgrounds: what the renderer draws behind the objects of a view (a colour, a gradient
// sky, a textured sphere, cylinder or cube, or a flat picture), with flat overlay objects before
// and after the scene and one overlay picture. A background is made from a description, holds its
// own references to what it shows, and never changes.
#pragma once

#include "engine/scene/background_geometry.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/records/background_record.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

#include <vector>

class BackBufferPart_;
class Material_;
class Object_;
class Texture_;
class View_;
struct MirrorContext;
struct RenderRequest;

// The gradient sky of kind 1: one column of rows from the zenith colour down to the horizon
// colours and on to the nadir colour.
constexpr UINT kGradientRows = 512;

class Background_ {
public:
    // From a description (all zero for null); never fails: a background whose geometry cannot be
    // built has no model and only clears.
    explicit Background_(const BackgroundDesc* desc);
    ~Background_();
    Background_(const Background_&) = delete;
    Background_& operator=(const Background_&) = delete;

    // Builds the model of the description's geometry (replacing one built before; none when the
    // kind has no geometry or the build fails) and gives the geometry's scale.
    float BuildGeometry();
    // A new material (count 1) for face material n: black diffuse under texture n when the
    // description has it, else colour A as ambient without texture.
    Material_* SetFaceMaterial(uint32_t n) const;
    // The flat object of an overlay item: the unit quad in the item's material (count 1), or null
    // when its model cannot be built.
    Object_* MakeOverlayObject(const OverlayItem& item);

    // --- Drawing (background_draw.cpp), on the target's device.
    // Clears (only depth where the model covers the screen), draws the model around the eye, or
    // over the view for flat pictures, then the background overlays. out (may be null) receives
    // the model's world x view-projection of the background view.
    void Draw(View_* view, BackBufferPart_* target, RenderRequest* request, MirrorContext* mirror,
              D3DXMATRIX* out);
    // The background (0) or foreground (1) overlay objects over the viewport; none in display
    // modes 3, 6, 7, 9 and 10.
    void DrawOverlays(int which, RenderRequest* request, BackBufferPart_* target, MirrorContext* mirror);
    // The overlay picture at its pixel size, its lower left corner at (x, y) from the viewport's
    // left and bottom edges; the last device result.
    HRESULT DrawOverlayPicture(BackBufferPart_* target, int32_t viewportHeight);
    // A background made from a description has no foreground model: nothing is drawn.
    void DrawForeground(RenderRequest* request, BackBufferPart_* target, MirrorContext* mirror);

    LoadedPart_* model = nullptr; // owned; null for kind 0 or when the build failed
    LONG refCount = 1;
    // The description with its kind normalised and the texture and overlay lists replaced by the
    // background's own.
    BackgroundDesc desc{};
    D3DCOLOR clearColor = 0;                        // colour A
    D3DXMATRIX* geometryMatrix;                     // 16-byte aligned, owned
    std::vector<Object_*> backgroundOverlayObjects; // one per item, in item order
    std::vector<Object_*> foregroundOverlayObjects;
    std::vector<OverlayItem> backgroundOverlayItems;
    std::vector<OverlayItem> foregroundOverlayItems;

private:
    void MakeGradientTexture();

    std::vector<Texture_*> textures_; // one reference each; desc.textures points here
};

// The 32-bit ARGB rows of the gradient texture of a description: rows 0 to 255 from colour A to
// colour B, rows 256 to 511 from colour C to colour D.
void MakeGradientRows(const BackgroundDesc& desc, uint32_t rows[kGradientRows]);
// Whether a name from outside data stays inside the folders the loaders search: relative, without
// a drive, a root, a network host or a ".." part.
bool IsContainedTextureName(const char* name);

// Fills the viewport with the colour where the stencil is below 1 (2 with inner), resetting the
// stencil there to 0; the depth buffer is cleared first. E_FAIL when the quad cannot be made.
HRESULT StencilColorFill(IDirect3DDevice9* device, D3DCOLOR colour, BYTE inner);

// --- Flat interface.

// E_FAIL before the engine is started; E_INVALIDARG for a null output; S_OK with a background of
// count 1 (a null description counts as all zero).
HRESULT CreateBackground(const BackgroundDesc* desc, Background_** background);
// E_FAIL before the engine is started; E_INVALIDARG for a null pointer; drops one reference (the
// background is destroyed at 0) and nulls the pointer.
HRESULT ReleaseBackground(Background_** background);
// The description of a settings record (model data record of type 279): E_FAIL for a null
// description or record or a record of fewer than 96 bytes. The texture it names is loaded and
// becomes its only texture in a one-element new[] array; that array and its reference belong to
// the caller. Names that reach outside the loaders' folders are not loaded.
HRESULT ConvertBackgroundRecord(const BYTE* record, DWORD size, BackgroundDesc* desc);
