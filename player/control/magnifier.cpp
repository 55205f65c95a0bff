// The magnifier: the scene around the pointer rendered into a 256 x 256 target and shown on a
// lens, a disc facing the camera just behind the near plane, that covers 256 pixels around the
// pointer.
#include "engine/render/back_buffer.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/user32/user32.h"
#include "player/control/control.h"
#include "player/control/strings.h"

#include <cmath>

namespace player {
namespace {

constexpr int kLensPixels = 256;

// The lens's model, made once through the model constructor; null when it cannot be made.
Model_* MakeDiscModel() {
    ModelConstructor_* constructor = nullptr;
    if (FAILED(CreateModelConstructor(&constructor)) || !constructor) return nullptr;
    Model_* model = nullptr;
    if (FAILED(CPreviewCtrl::BuildDiscModel(constructor))) {
        delete constructor;
        return nullptr;
    }
    CreateModelFromConstructor(&constructor, &model, 0);
    return model;
}

} // namespace

HRESULT CPreviewCtrl::BuildDiscModel(ModelConstructor_* constructor) {
    // The angle is a float stepped by 5 degrees, so the last step lands a hair short of 2 pi
    // (and 72 steps in all).
    constexpr float kStep = 0.08726646f, kFullTurn = 6.2831855f;
    float previous[2] = {1, 0};
    for (float a = kStep; a <= kFullTurn; a += kStep) {
        const float next[2] = {std::cos(a), std::sin(a)};
        const float points[9] = {0, 0, 0, previous[0], previous[1], 0, next[0], next[1], 0};
        const float texCoords[6] = {0.5f,
                                    0.5f,
                                    0.5f - 0.5f * previous[0],
                                    0.5f - 0.5f * previous[1],
                                    0.5f - 0.5f * next[0],
                                    0.5f - 0.5f * next[1]};
        if (const HRESULT hr = ModelConstructorAddConvexPolygon(constructor, points, 3, texCoords);
            FAILED(hr))
            return hr;
        previous[0] = next[0], previous[1] = next[1];
    }
    return S_OK;
}

HRESULT CPreviewCtrl::ShowMagnifier(VARIANT_BOOL showIt) {
    magnifierShown_ = showIt != VARIANT_FALSE;
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::IsShowingMagnifier(VARIANT_BOOL* res) {
    if (!res) return E_POINTER;
    *res = magnifierShown_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// A zoom that does not enlarge or shrink anything (0, negative, not a number) is not taken.
HRESULT CPreviewCtrl::SetMagnifierZoom(FLOAT newZoom) {
    if (!(newZoom > 0) || !std::isfinite(newZoom)) return E_INVALIDARG;
    // A lens below 1.1 times hardly enlarges and one beyond 10 shows single pixels: ignored.
    if (newZoom < 1.1f || newZoom > 10.0f) return S_OK;
    magnifierZoom_ = newZoom;
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::GetMagnifierZoom(FLOAT* result) {
    if (!result) return E_POINTER;
    *result = magnifierZoom_;
    return S_OK;
}

void CPreviewCtrl::ReleaseMagnifier() {
    if (magnifierBuffer_) QVReleaseBackBuffer(&magnifierBuffer_);
    if (magnifierWindow_) ::DestroyWindow(magnifierWindow_);
    magnifierWindow_ = nullptr;
    if (lensModel_) QVReleaseModel(&lensModel_);
    if (magnifierFrame_) QVReleaseTexture(&magnifierFrame_);
    magnifierFrameTried_ = false;
}

Object_* CPreviewCtrl::MakeMagnifierLens() {
    if (!magnifierShown_ || !engineView_ || !m_hWnd || !request_) return nullptr;
    POINT pointer{};
    RECT client{};
    GetPointerPosition(&pointer);
    ScreenToClient(m_hWnd, &pointer);
    GetClientRect(m_hWnd, &client);
    const float width = static_cast<float>(client.right), height = static_cast<float>(client.bottom);
    if (pointer.x < 0 || pointer.y < 0 || pointer.x >= client.right || pointer.y >= client.bottom)
        return nullptr;
    if (!magnifierWindow_) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "WQ5PlayerMagnifier";
        RegisterClassA(&wc);
        magnifierWindow_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, kLensPixels, kLensPixels,
                                           nullptr, nullptr, nullptr, nullptr);
        if (magnifierWindow_) CreateBackBuffer(magnifierWindow_, &magnifierBuffer_, nullptr);
    }
    if (!magnifierBuffer_) return nullptr;

    // The scene around the pointer into the lens's picture: the view window centred on the point
    // under the pointer, 256 pixels of the window wide divided by the zoom.
    ViewDesc saved{};
    if (FAILED(GetViewDesc(engineView_, &saved))) return nullptr;
    const ViewExtents& e = saved.extents;
    const float fx = (static_cast<float>(pointer.x) + 0.5f) / width,
                fy = (static_cast<float>(pointer.y) + 0.5f) / height;
    const float cx = e.left + fx * (e.right - e.left), cy = e.top + fy * (e.bottom - e.top);
    const float half = kLensPixels / width * (e.right - e.left) / magnifierZoom_ * 0.5f;
    const float halfY = half * (e.top > e.bottom ? 1.0f : -1.0f);
    ViewDesc lensView = saved;
    lensView.extents = {cx - half, cx + half, cy + halfY, cy - halfY};
    SetViewDesc(engineView_, &lensView);
    RenderRequest request = *request_;
    request.backBuffer = magnifierBuffer_;
    request.view = engineView_;
    request.background = backgroundGroup_;
    request.flags = static_cast<uint32_t>(renderMode_);
    Texture_* picture = nullptr;
    request.outTexture = &picture;
    RenderScene(&request, static_cast<UINT>(hostObjects_.size()), hostObjects_.data(),
                static_cast<UINT>(lights_.size()), lights_.empty() ? nullptr : lights_.data());
    SetViewDesc(engineView_, &saved);
    if (!picture) return nullptr;

    if (!lensModel_) lensModel_ = MakeDiscModel();
    if (!lensModel_) {
        QVReleaseTexture(&picture);
        return nullptr;
    }
    // The lens sits a hair behind the near plane on the pointer's ray, in the camera's own axes
    // (the view's projection matrix runs its vertical axis the other way round from the screen,
    // so it cannot place the lens). The point under the pointer lies on the view window at the
    // target's distance; a perspective view scales it towards the eye down to the lens's depth.
    constexpr float kBehind = 1.0001f;
    D3DXVECTOR3 forward = saved.target - saved.eye, right, up;
    const float distance = D3DXVec3Length(&forward);
    if (!(distance > 0)) {
        QVReleaseTexture(&picture);
        return nullptr;
    }
    forward /= distance;
    D3DXVec3Cross(&right, &forward, &saved.up);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &right, &forward);
    const float depth = saved.nearPlane * kBehind;
    const float scale = saved.orthographic ? 1.0f : depth / distance;
    const D3DXVECTOR3 onWindow = forward * (saved.orthographic ? depth : distance) + right * cx + up * cy;
    const D3DXVECTOR3 centre = saved.eye + onWindow * scale;
    // 128 pixels across and up the screen. The disc's texture coordinates run against its axes
    // (u falls along x, v along y) while the picture's columns run right and its rows down, so
    // the disc's x axis points left on the screen and its y axis up.
    const float across = kLensPixels * 0.5f / width * std::fabs(e.right - e.left) * scale,
                upward = kLensPixels * 0.5f / height * std::fabs(e.top - e.bottom) * scale;
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 rows[3] = {right * -across, up * upward, forward * (depth * 1e-3f)};
    for (int r = 0; r < 3; ++r)
        world.m[r][0] = rows[r].x, world.m[r][1] = rows[r].y, world.m[r][2] = rows[r].z;
    world.m[3][0] = centre.x, world.m[3][1] = centre.y, world.m[3][2] = centre.z;
    // The lens's frame, made once from the library's picture (a lens without it when the library
    // carries none).
    if (!magnifierFrame_ && !magnifierFrameTried_) {
        magnifierFrameTried_ = true;
        const std::span<const BYTE> frame = LoadModuleImage(kMagnifierFrameImage);
        if (!frame.empty())
            CreateTextureFromMemory(frame.data(), static_cast<DWORD>(frame.size()), nullptr, &magnifierFrame_,
                                    nullptr);
    }
    // Lit or not, the picture shows as rendered. The frame is the material's third texture,
    // drawn as a second colour layer over the picture where the frame is opaque. The material is
    // two-sided (flag 4): the disc's triangles wind clockwise as the camera sees them.
    D3DMATERIAL9 colours{};
    colours.Diffuse = colours.Ambient = {0, 0, 0, 1};
    colours.Emissive = {1, 1, 1, 1};
    auto* material = new Material_(&colours, picture, nullptr, magnifierFrame_, 0, 1, 0, 0, 1.0f, 0, 0);
    if (magnifierFrame_) material->flags |= kMaterialLayered;
    QVReleaseTexture(&picture);
    auto* lens = new Object_(lensModel_, &world, material, 0);
    QVReleaseMaterial(&material);
    return lens;
}

} // namespace player
