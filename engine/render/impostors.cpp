// Impostors: an atlas of 8 x 5 pictures of an object's model (eight directions around the vertical
// axis, five elevations), and camera-facing squares that show the cell nearest each view.
#include "engine/render/impostors.h"

#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/light_projection.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/d3dx9/d3dx9tex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Renders an object's model from 40 directions into one texture and later draws a single textured
// square in place of the model. BuildImpostor fills the atlas by turning the object in front of a
// fixed camera. For drawing, BeginImpostors sets the shared device state and vertex buffer,
// DrawImpostor then picks a cell and places the square for one object, and EndImpostors releases
// the buffer. The cell choice in ImpostorCellFor has to agree with the turn and tilt used while
// building, and with the wrapping texture addresses set in BeginImpostors.
constexpr float kCameraDistance = 10;
constexpr float kDegrees45 = std::numbers::pi_v<float> / 4;

struct ImpostorVertex {
    float x, y, z, nx, ny, nz, u, v, u2, v2;
};
// The vertices are copied as raw bytes and read through kImpostorFvf: position 3, normal 3 and two
// texture pairs make 10 floats, 40 bytes.
static_assert(sizeof(ImpostorVertex) == 40);
constexpr DWORD kImpostorFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;
constexpr float kDiagonal = 0.70710678f;
// A fan of eight triangles around the centre; the normals bend outwards towards the rim.
constexpr ImpostorVertex kQuad[kImpostorQuadVertices] = {
    {0, 0, 0, 0, 0, 1, 0.5f, 0.5f, 0, 0},
    {1, 0, 0, 1, 0, 0, 1, 0.5f, 0, 0},
    {1, -1, 0, kDiagonal, -kDiagonal, 0, 1, 1, 0, 0},
    {0, -1, 0, 0, -1, 0, 0.5f, 1, 0, 0},
    {-1, -1, 0, -kDiagonal, -kDiagonal, 0, 0, 1, 0, 0},
    {-1, 0, 0, -1, 0, 0, 0, 0.5f, 0, 0},
    {-1, 1, 0, -kDiagonal, kDiagonal, 0, 0, 0, 0, 0},
    {0, 1, 0, 0, 1, 0, 0.5f, 0, 0, 0},
    {1, 1, 0, kDiagonal, kDiagonal, 0, 1, 0, 0, 0},
    {1, 0, 0, 1, 0, 0, 1, 0.5f, 0, 0},
};

// Takes null and leaves null, so the clean-up can run over objects that were never made or were
// handed on.
template <class T> void ReleaseRef(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// The pointer is borrowed from the texture's device data; null when there is none for this device.
IDirect3DBaseTexture9* AtlasOn(Texture_* texture, IDirect3DDevice9* device) {
    auto* data = static_cast<DeviceSpecificTextureData_*>(texture->DeviceDataFor(device));
    return data ? data->texture : nullptr;
}

} // namespace

// Positions are rounded to whole pixels while the size is truncated separately, so all cells are
// equally large. Rows 0 to 4 start at 0, 51, 102, 154 and 205.
RECT ImpostorCell(int column, int row) {
    const auto x = static_cast<LONG>(static_cast<float>(column) * kImpostorCellWidth + 0.5f);
    const auto y = static_cast<LONG>(static_cast<float>(row) * 51.2f + 0.5f);
    return {x, y, x + static_cast<LONG>(kImpostorCellWidth), y + static_cast<LONG>(kImpostorCellHeight)};
}

// Needs the direction from the object towards the viewer, of any length but zero. Columns round to
// the nearest 45 degrees: (1, 0, 0) gives 4, and (-1, 0, 0) gives 8, which is column 0 again once
// the texture wraps. Rows are 36-degree bands of elevation: level gives 2.5, so row 2, and
// straight up gives 5, which the minimum brings back to 4.
void ImpostorCellFor(const D3DXVECTOR3& d, int* column, int* row) {
    const float pi = std::numbers::pi_v<float>;
    *column = static_cast<int>((std::atan2(d.y, d.x) / pi * 0.5f + 0.5f) * kImpostorColumns + 0.5f);
    const float elevation = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
    *row =
        std::min(static_cast<int>((elevation / (pi / 2) * 0.5f + 0.5f) * kImpostorRows), kImpostorRows - 1);
}

void Object_::BuildImpostor(uint32_t flags) {
    // The old atlas goes first, so a build that fails does not leave a picture of an earlier
    // state.
    ReleaseImpostor();
    impostorFlags = static_cast<int32_t>(flags);
    AllGlobals_* engine = CurrentEngine();
    IDirect3DDevice9* d = engine ? engine->MainDevice() : nullptr;
    if (!d || !model) return;
    const D3DXMATRIX savedWorld = *world, savedInverse = *inverseWorld;
    const float savedDeterminant = determinant;
    const BYTE savedBounds = boundsValid;
    // The inverse and determinant must follow every change of the world matrix, and bounds
    // computed for the former matrix no longer count.
    auto setWorld = [&](const D3DXMATRIX& m) {
        *world = m;
        D3DXMatrixInverse(inverseWorld, &determinant, world);
        boundsValid = 0;
    };
    // The devices are sized for the window before the default-pool target exists.
    CQVBackBWnd window(kImpostorCapture, kImpostorCapture);
    BackBuffer_* backBuffer = nullptr;
    if (!window.Window() || FAILED(CreateBackBuffer(window.Window(), &backBuffer, nullptr)) || !backBuffer ||
        FAILED(FitDevicesToBackBuffer(backBuffer, nullptr))) {
        // The back buffer may exist although fitting the devices failed. The world matrix is still
        // unchanged here, so nothing else needs undoing.
        if (backBuffer) QVReleaseBackBuffer(&backBuffer);
        return;
    }
    D3DXVECTOR3 lo, hi;
    ModelGetBoundingBox(model, &lo, &hi);
    const D3DXVECTOR3 centre = (lo + hi) * 0.5f;
    const D3DXVECTOR3 diagonal = hi - lo;
    // Half the box diagonal encloses the box in any rotation, so one view fits all 40 pictures. A
    // box of 2 x 2 x 1 has diagonal 3 and radius 1.5: the view is 3 by 3 with depths from 8.5 to
    // 11.5.
    const float radius = D3DXVec3Length(&diagonal) / 2;
    const D3DXVECTOR3 eye = centre - D3DXVECTOR3(kCameraDistance, 0, 0), up(0, 0, 1);
    View_* view = nullptr;
    CreateView(&eye, &centre, &up, 1, 2 * radius, 2 * radius, kCameraDistance - radius,
               kCameraDistance + radius, &view);
    SavedTargets saved(d);
    D3DFORMAT colourFormat = D3DFMT_A8R8G8B8, depthFormat = D3DFMT_D24S8;
    saved.Formats(&colourFormat, &depthFormat);
    IDirect3DSurface9* depth = nullptr;
    IDirect3DTexture9* capture = nullptr;
    IDirect3DSurface9* captureSurface = nullptr;
    IDirect3DTexture9* atlas = nullptr;
    IDirect3DSurface9* atlasSurface = nullptr;
    // The chain stops at the first failure and leaves the remaining pointers null, which the
    // releases below accept.
    bool ok = view &&
              SUCCEEDED(d->CreateDepthStencilSurface(kImpostorCapture, kImpostorCapture, depthFormat,
                                                     D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr)) &&
              SUCCEEDED(d->CreateTexture(kImpostorCapture, kImpostorCapture, 1, D3DUSAGE_RENDERTARGET,
                                         colourFormat, D3DPOOL_DEFAULT, &capture, nullptr)) &&
              SUCCEEDED(capture->GetSurfaceLevel(0, &captureSurface));
    // The atlas lies in the managed pool and so survives a device reset, unlike the capture
    // target, which Direct3D 9 allows in the default pool only.
    ok = ok &&
         SUCCEEDED(d->CreateTexture(kImpostorAtlasWidth, kImpostorAtlasHeight, 1, 0, D3DFMT_A8R8G8B8,
                                    D3DPOOL_MANAGED, &atlas, nullptr)) &&
         SUCCEEDED(atlas->GetSurfaceLevel(0, &atlasSurface));
    if (ok) {
        d->SetRenderTarget(0, captureSurface);
        d->SetDepthStencilSurface(depth);
        // Row 0 from below, row 2 from the side, row 4 from above.
        const uint32_t mode = RenderMode(flags);
        for (int c = 0; c < kImpostorColumns && ok; ++c)
            for (int r = 0; r < kImpostorRows && ok; ++r) {
                // Turned about the box centre the camera looks at, so that a model away from its
                // origin stays in the picture.
                D3DXMATRIX toCentre, turn, tilt, back;
                D3DXMatrixTranslation(&toCentre, -centre.x, -centre.y, -centre.z);
                D3DXMatrixRotationZ(&turn, -static_cast<float>(c) * kDegrees45);
                // Column c shows the model from azimuth c x 45 - 180 degrees, matching
                // ImpostorCellFor. Row 3 tilts by 90 - 135 = -45 degrees, which brings a viewer 45
                // degrees above the horizon onto the camera's axis.
                D3DXMatrixRotationY(&tilt, 2 * kDegrees45 - static_cast<float>(r) * kDegrees45);
                D3DXMatrixTranslation(&back, centre.x, centre.y, centre.z);
                setWorld(toCentre * turn * tilt * back);
                ok = SUCCEEDED(RenderSingleObject(backBuffer, view, mode, 0xFF000000, this));
                const RECT cell = ImpostorCell(c, r);
                // The cleared background turns into transparent black.
                ok = ok &&
                     SUCCEEDED(D3DXLoadSurfaceFromSurface(atlasSurface, nullptr, &cell, captureSurface,
                                                          nullptr, nullptr, D3DX_FILTER_POINT, 0xFF000000));
            }
    }
    // Runs after failures too, so the device gets its former targets back before the capture
    // surfaces are released.
    saved.Restore();
    ReleaseRef(captureSurface);
    ReleaseRef(capture);
    ReleaseRef(depth);
    ReleaseRef(atlasSurface);
    if (ok) {
        // The new texture object takes over the atlas reference; clearing the local pointer keeps
        // the release below from dropping it.
        impostorAtlas = new Texture_(nullptr, atlas, nullptr, 0, 0, 0);
        atlas = nullptr;
    }
    ReleaseRef(atlas);
    if (view) QVReleaseView(&view);
    QVReleaseBackBuffer(&backBuffer);
    *world = savedWorld;
    *inverseWorld = savedInverse;
    // Determinant and bounds flag belong to the saved matrices and go back together with them.
    determinant = savedDeterminant;
    boundsValid = savedBounds;
}

// Must come before DrawImpostor, which relies on the stream, format and stage states set here. The
// buffer output is null when the vertex buffer could not be made or locked, though the states have
// changed by then.
void BeginImpostors(IDirect3DDevice9* device, IDirect3DVertexBuffer9** buffer) {
    *buffer = nullptr;
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    // The compare function is not set here; the test uses the one already on the device.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Wrapping is required: column 8 shifts u by a full 1.0 and has to land on column 0.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Alpha comes from the texture alone, so the material and lighting change the colour but not
    // the cut-out shape.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    const D3DMATERIAL9 white{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    device->SetMaterial(&white);
    IDirect3DVertexBuffer9* made = nullptr;
    if (FAILED(device->CreateVertexBuffer(sizeof kQuad, 0, kImpostorFvf, D3DPOOL_MANAGED, &made, nullptr)))
        return;
    void* data = nullptr;
    if (FAILED(made->Lock(0, sizeof kQuad, &data, 0))) {
        made->Release();
        return;
    }
    std::memcpy(data, kQuad, sizeof kQuad);
    made->Unlock();
    device->SetVertexShader(nullptr);
    device->SetFVF(kImpostorFvf);
    device->SetStreamSource(0, made, 0, sizeof(ImpostorVertex));
    *buffer = made;
}

// Returns false without drawing when there is no atlas or view. Otherwise it overwrites the
// device's world and stage 0 texture matrices.
bool Object_::DrawImpostor(IDirect3DDevice9* device, View_* view) {
    if (!impostorAtlas || !view) return false;
    // sphereCenter is read below and has to match the current world matrix.
    if (!boundsValid) ComputeBoundingBox(nullptr);
    D3DXVECTOR3 eye, target, up;
    view->GetCamera(&eye, &target, &up);
    D3DXVECTOR3 e, c;
    // Eye and centre are taken into object space, so turning the object changes the chosen cell
    // just as moving the camera does.
    D3DXVec3TransformCoord(&e, &eye, inverseWorld);
    D3DXVec3TransformCoord(&c, &sphereCenter, inverseWorld);
    D3DXVECTOR3 d = e - c;
    D3DXVec3Normalize(&d, &d);
    // h is horizontal and at right angles to d; v completes the frame. For d = (-1, 0, 0), h is
    // (0, -1, 0) and v is (0, 0, 1), so the picture stands upright.
    D3DXVECTOR3 h(-d.y, d.x, 0);
    if (D3DXVec3LengthSq(&h) == 0) h = D3DXVECTOR3(0, 1, 0); // straight above or below
    D3DXVec3Normalize(&h, &h);
    D3DXVECTOR3 v;
    D3DXVec3Cross(&v, &d, &h);
    int column = 0, row = 0;
    ImpostorCellFor(d, &column, &row);
    device->SetTexture(0, AtlasOn(impostorAtlas, device));
    // The radius is the model's in object space.
    D3DXVECTOR3 lo, hi;
    ModelGetBoundingBox(model, &lo, &hi);
    const D3DXVECTOR3 diagonal = hi - lo;
    const float radius = D3DXVec3Length(&diagonal) / 2;
    // The rows carry the square's x, y and normal onto h, v and d. Its corners at 1 and -1 span
    // twice the radius, the width the pictures were taken with.
    const D3DXMATRIX square(h.x * radius, h.y * radius, h.z * radius, 0, v.x * radius, v.y * radius,
                            v.z * radius, 0, d.x * radius, d.y * radius, d.z * radius, 0, c.x, c.y, c.z, 1);
    const D3DXMATRIX placed = square * *world;
    device->SetTransform(D3DTS_WORLD, &placed);
    D3DXMATRIX cellMatrix;
    D3DXMatrixScaling(&cellMatrix, 1.0f / kImpostorColumns, 1.0f / kImpostorRows, 1);
    // Two-component texture transforms take their translation from the third row.
    cellMatrix._31 = static_cast<float>(column) / kImpostorColumns;
    // Column 4 and row 2 shift by 0.5 and 0.4, so the square shows u from 0.5 to 0.625 and v from
    // 0.4 to 0.6.
    cellMatrix._32 = static_cast<float>(row) / kImpostorRows;
    device->SetTransform(D3DTS_TEXTURE0, &cellMatrix);
    device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, kImpostorQuadVertices - 2);
    return true;
}

// Accepts the null buffer of a failed BeginImpostors. The states are set to fixed values, not to
// ones saved earlier; cull mode and texture addressing stay as BeginImpostors left them.
void EndImpostors(IDirect3DDevice9* device, IDirect3DVertexBuffer9** buffer) {
    if (*buffer) (*buffer)->Release();
    *buffer = nullptr;
    device->SetRenderState(D3DRS_ALPHAREF, 254);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetTexture(0, nullptr);
    // Without this the last cell's matrix would go on shifting the texture coordinates of later
    // stage 0 drawing.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

// Stops at the first slot that refuses the material; the slots before it keep the new one. A model
// without parts gives S_OK.
HRESULT ObjectSetAllMaterials(Object_* object, Material_* material) {
    if (!StartedEngine()) return E_FAIL;
    if (!object || !material || !object->model) return E_INVALIDARG;
    for (size_t p = 0; p < object->model->parts.size(); ++p)
        if (FAILED(object->SetSlotMaterial(material, static_cast<int32_t>(p)))) return E_FAIL;
    return S_OK;
}
