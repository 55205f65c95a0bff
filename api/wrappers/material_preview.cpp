// Material previews: a flat swatch in front of a checkerboard (so that transparency shows), and a
// cube or the material's own preview model with a fitted view.
#include "api/wrappers/material_preview.h"

#include "api/wrappers/model_facade.h"
#include "api/wrappers/scene_to_bitmap.h"
#include "engine/scene/background.h"
#include "engine/scene/imaging/drawing_helpers.h"
#include "platform/gdiplus/gdiplus.h"

namespace qornvis {
namespace {

constexpr int kCheckerCell = 10;

// A quad across x and z in the plane y = height, facing the preview's eye.
void AddSwatchQuad(CqornVisModelConstructor& facade, float height) {
    // In x and z the corners run (-1,-1), (1,-1), (1,1), (-1,1), so the cross product of the first
    // two edges points to -y, towards the eye. Texture v grows downwards, hence v = 1 at the lower
    // corners and 0 at the upper ones, which keeps the picture upright with z up.
    const float corners[12] = {-1, height, -1, 1, height, -1, 1, height, 1, -1, height, 1};
    const float texCoords[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    ModelConstructorAddConvexPolygon(facade.GetConstructorWrapper().Get(), corners, 4, texCoords);
}

// Builds the facade's model and appends an object of it; nothing when either cannot be made.
void AppendBuilt(CqornVisModelConstructor& facade, BYTE option, ObjectWrapperVector& objects) {
    qvhModelWrapper model;
    if (!facade.BuildModel(model, option)) return;
    qvhObjectWrapper object(model.Get(), nullptr);
    if (object.IsValid()) objects.push_back(object);
}

// A texture of the image's size filled with the checkerboard; empty when it cannot be made.
qvhTextureWrapper CheckerboardTexture(UINT width, UINT height) {
    Gdiplus::Bitmap board(static_cast<INT>(width), static_cast<INT>(height), Gdiplus::PixelFormat32bppARGB);
    if (board.GetLastStatus() != Gdiplus::Ok) return {};
    {
        // The scope ends the Graphics before GetHBITMAP reads the board, so no drawing is still
        // pending on it.
        Gdiplus::Graphics graphics(&board);
        const Gdiplus::Color white(0xFFFFFFFF), grey(0xFF808080);
        FillCheckerboard(graphics, static_cast<INT>(width), static_cast<INT>(height), kCheckerCell, &white,
                         &grey);
    }
    HBITMAP bitmap = nullptr;
    if (board.GetHBITMAP(Gdiplus::Color(0xFFFFFF00), &bitmap) != Gdiplus::Ok || !bitmap) return {};
    qvhTextureWrapper texture(bitmap, nullptr);
    // GetHBITMAP makes a bitmap that the caller owns, so it is deleted here whether or not the
    // texture could be made from it.
    DeleteObject(bitmap);
    return texture;
}

// The unit cube's faces: corners, then texture coordinates.
struct CubeFace {
    float corners[12];
    float texCoords[8];
};
// The faces come in the order z = 0, z = 1, x = 0, x = 1, y = 0, y = 1. Each is wound so that the
// cross product of its first two edges points out of the cube: for z = 0 the edges (0,1,0) and
// (1,0,0) give (0,0,-1). Reversing the corners of a face would turn it inward.
constexpr CubeFace kCube[6] = {
    {{0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 1}},
    {{1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1}, {1, 1, 1, 0, 0, 0, 0, 1}},
    {{0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 1, 1, 1}},
    {{1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}, {0, 1, 1, 1, 1, 0, 0, 0}},
    {{0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, {0, 1, 1, 1, 1, 0, 0, 0}},
    {{0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 1, 1, 1}},
};

} // namespace

std::string PreviewModelName(const MaterialRecord& record) {
    const char* name = record.attachedModelName;
    if (!name || !*name || !IsContainedTextureName(name)) return {};
    return name;
}

bool qvhMaterialWrapper::DrawPreview(int oversampling, Gdiplus::Image* image) const {
    if (!Get() || !image) return false;
    ObjectWrapperVector objects;
    {
        CqornVisModelConstructor swatch;
        // A swatch that cannot be built is left out and the drawing goes on; the same holds for
        // the board below. After the first check only a missing view or the rendering itself makes
        // the method fail.
        if (SUCCEEDED(SetModelConstructorMaterial(swatch.GetConstructorWrapper().Get(), Get()))) {
            AddSwatchQuad(swatch, 0);
            AppendBuilt(swatch, 0, objects);
        }
    }
    const qvhTextureWrapper board = CheckerboardTexture(image->GetWidth(), image->GetHeight());
    if (board.IsValid()) {
        // Self-lit and unaffected by the lights, so the cells keep their exact colours.
        D3DMATERIAL9 selfLit{};
        selfLit.Diffuse = {0, 0, 0, 1};
        selfLit.Emissive = {1, 1, 1, 1};
        qvhMaterialWrapper boardMaterial(&selfLit, board.Get(), 1, 0, 0, 0);
        CqornVisModelConstructor backdrop;
        if (boardMaterial.IsValid() && SUCCEEDED(SetModelConstructorMaterial(
                                           backdrop.GetConstructorWrapper().Get(), boardMaterial.Get()))) {
            // One unit behind the swatch. From the eye at y = -2 the swatch is 2 away and the
            // board 3, both between the near plane at 1 and the far plane at 4.
            AddSwatchQuad(backdrop, 1);
            AppendBuilt(backdrop, 1, objects);
        }
    }
    ViewDesc desc{};
    desc.eye = D3DXVECTOR3(0, -2, 0);
    desc.target = D3DXVECTOR3(0, 0, 0);
    desc.up = D3DXVECTOR3(0, 0, 1);
    // The window spans -1 to 1 on both axes, exactly the quads' size. As the view is orthographic,
    // the board behind appears no smaller than the swatch and fills the image too.
    desc.extents = desc.baseExtents = ViewExtents{-1, 1, 1, -1};
    desc.nearPlane = 1;
    desc.farPlane = 4;
    desc.orthographic = 1;
    const qvhViewWrapper view(desc);
    if (!view.IsValid()) return false;
    return RenderToImage(objects, &view, oversampling, image);
}

// True means that there is a material, not that an object was appended: a cube that cannot be
// built leaves the list as it was.
bool qvhMaterialWrapper::CreatePreviewObjects(bool usePreviewModel, ObjectWrapperVector& objects) const {
    if (!Get()) return false;
    if (usePreviewModel) {
        MaterialRecord record{};
        std::string name;
        // The name is copied into a string before the record is cleared, since attachedModelName
        // belongs to the record. The clear also runs after a failed update, on a record that
        // started zeroed.
        if (SUCCEEDED(UpdateMaterialRecord(Get(), &record))) name = PreviewModelName(record);
        ClearMaterialRecord(&record);
        if (!name.empty()) {
            qvhObjectWrapper model(name.c_str(), nullptr);
            // A named model that does not load falls through to the cube.
            if (model.IsValid()) {
                objects.push_back(model);
                return true;
            }
        }
    }
    CqornVisModelConstructor cube;
    ModelConstructor_* c = cube.GetConstructorWrapper().Get();
    if (SUCCEEDED(SetModelConstructorMaterial(c, Get())))
        for (const CubeFace& face : kCube) {
            ModelConstructorAddConvexPolygon(c, face.corners, 4, face.texCoords);
            cube.NewPart(0);
        }
    AppendBuilt(cube, 0, objects);
    return true;
}

bool qvhMaterialWrapper::DrawPreviewObjects(bool usePreviewModel, int oversampling,
                                            Gdiplus::Image* image) const {
    if (!Get() || !image) return false;
    ObjectWrapperVector objects;
    // The result needs no test: it is false only without a material, which was ruled out above.
    CreatePreviewObjects(usePreviewModel, objects);
    return RenderToImage(objects, nullptr, oversampling, image);
}

} // namespace qornvis
