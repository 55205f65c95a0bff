// Drawing a scene background: the clear, the background model placed around the eye (or over the
// view for flat pictures), the overlay objects before and after the scene, the overlay picture at
// its pixel size, the stencil-limited colour fill of mirror passes, and the fog that clears with its
// colour.
#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/model_draw.h"
#include "engine/render/render_request.h"
#include "engine/render/scene_states.h"
#include "engine/render/screen_quad.h"
#include "engine/scene/background.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The display mode is compared on the low 16 bits of the request flags; the bits above must not
// take part.
constexpr uint32_t kDisplayModeMask = 0xFFFF;

// The range test relies on the numbering: the mirror kind lowest, the offset kind highest, and no
// unrelated kind between them.
bool PictureMode(int32_t kind) {
    return kind >= kBackgroundPictureMirror && kind <= kBackgroundPictureOffset;
}

// Display modes that draw no overlays.
bool NoOverlays(uint32_t mode) {
    return mode == 3 || mode == 6 || mode == 7 || mode == 9 || mode == 10;
}

// Keeps divisors usable: an empty window side or an unknown texture size counts as 1. Only exact
// zero is replaced; negative values pass.
float OneIfZero(float v) {
    return v == 0.0f ? 1.0f : v;
}

// Null when the target or its device is missing; the callers test for that before they touch the
// device.
IDirect3DDevice9* DeviceOf(const BackBufferPart_* target) {
    return target && target->device ? target->device->d3dDevice : nullptr;
}

uint32_t ModeOf(const RenderRequest* request) {
    return request ? RenderMode(request->flags) : 0;
}

// The current window as a part of the full window, -1 to 1 on both axes.
ViewExtents NormalisedWindow(const ViewDesc& view) {
    // With a full window from -2 to 2 and a current one from 0 to 2, left becomes 2 * 2 / 4 - 1 =
    // 0 and right 2 * 4 / 4 - 1 = 1. Equal windows give -1 to 1.
    const ViewExtents& c = view.extents;
    const ViewExtents& f = view.baseExtents;
    const float w = OneIfZero(f.right - f.left), h = OneIfZero(f.top - f.bottom);
    return {2 * (c.left - f.left) / w - 1, 2 * (c.right - f.left) / w - 1, 2 * (c.top - f.bottom) / h - 1,
            2 * (c.bottom - f.bottom) / h - 1};
}

} // namespace

HRESULT StencilColorFill(IDirect3DDevice9* device, D3DCOLOR colour, BYTE inner) {
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    const auto w = static_cast<float>(viewport.Width);
    const auto h = static_cast<float>(viewport.Height);
    const ScreenColourVertex quad[4] = {
        {0, 0, 0, 1, colour}, {w, 0, 0, 1, colour}, {w, h, 0, 1, colour}, {0, h, 0, 1, colour}};
    // Clears depth only: the stencil values must survive, as the test below decides by them where
    // colour goes.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // With stage 0 disabled the vertex colour reaches the target without any texture.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    // The reference is compared with the stored value, so a pixel passes when the reference is
    // greater. With reference 2, stored values 0 and 1 are filled and set to 0, while a 2 fails
    // the test and is kept.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_STENCILREF, inner ? 2 : 1);
    device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_ZERO);
    // With depth off the quad neither tests nor writes depth, so the buffer keeps the far value
    // just cleared and the scene can draw over the fill.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    IDirect3DVertexBuffer9* buffer = MakeQuadBuffer(device, quad, kScreenColourFvf);
    // Depth and stencil are switched back on this path as well; otherwise everything drawn
    // afterwards would go through the stencil test. Cull mode and the stage operations stay
    // changed on both paths.
    if (!buffer) {
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        return E_FAIL;
    }
    device->SetVertexShader(nullptr);
    device->SetFVF(kScreenColourFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenColourVertex));
    device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
    // The device holds a reference to a bound buffer, so it is unbound before the release.
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Fog

Fog_::Fog_(float fogStart, float fogEnd, const float* fogColour, BYTE clear, BYTE fromFar)
    : start(fogStart), end(fogEnd), replacesBackground(clear), enabled(1), endFromFar(fromFar) {
    // A null colour leaves both forms of the colour at their initial values. The packed form is
    // kept beside the floats because the clear and the stencil fill take a D3DCOLOR.
    if (fogColour) {
        std::memcpy(colour, fogColour, sizeof colour);
        packedColour = ColorValueToArgb({colour[0], colour[1], colour[2], colour[3]});
    }
}

void Fog_::Apply(float nearDistance, float farDistance, IDirect3DDevice9* device) const {
    ApplyFog(this, nearDistance, farDistance, device);
}

// Clears to the fog's own colour, so that empty areas match objects lost in the fog. With fill
// set, only the pixels chosen by the stencil are coloured, and the rest of the target keeps its
// image. The results of the device calls are not passed on.
HRESULT Fog_::ApplyWithClear(float nearDistance, float farDistance, IDirect3DDevice9* device, BYTE fill,
                             BYTE inner) const {
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    if (fill)
        StencilColorFill(device, packedColour, inner);
    else
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, packedColour, 1.0f, 0);
    Apply(nearDistance, farDistance, device);
    return S_OK;
}

HRESULT ReleaseFog(Fog_** fog) {
    if (!StartedEngine()) return E_FAIL;
    if (!fog) return E_INVALIDARG;
    // As with backgrounds, a pointer to null is accepted and the caller's pointer is nulled
    // whether or not the fog is destroyed.
    if (*fog && --(*fog)->refCount <= 0) delete *fog;
    *fog = nullptr;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Background_

void Background_::Draw(View_* view, BackBufferPart_* target, RenderRequest* request, MirrorContext* mirror,
                       D3DXMATRIX* out) {
    // Without a device nothing is cleared and no model is drawn, but the matrices are still
    // computed for out.
    IDirect3DDevice9* device = DeviceOf(target);
    const bool flat = IsFlatBackgroundKind(desc.kind);
    const bool picture = PictureMode(desc.kind);
    // Kept in a local because colourClear nulls the mirror's plane. The reflected eye position
    // further down needs it, and the last line of Draw puts it back.
    const D3DXPLANE* plane = mirror ? mirror->plane : nullptr;
    const BYTE inner = mirror ? mirror->mirrorSurfacePass : 0;
    const BYTE mirrorFlag = mirror ? mirror->testStencil : 0;
    // In a mirror pass the target already holds an image, so only the stencil area may be
    // coloured. The plane stays null for the model and overlay draws that follow, until the end of
    // Draw.
    auto colourClear = [&] {
        if (inner || mirrorFlag)
            StencilColorFill(device, clearColor, inner);
        else
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColor, 1.0f, 0);
        if (mirror) mirror->plane = nullptr;
    };
    if (device) {
        // A target that asks for a complete clear gets the colour even when the model is going to
        // cover it.
        if (request && request->targetQuery && request->targetQuery->MustClearCompletely())
            colourClear();
        else if (desc.kind != kBackgroundColor && !flat)
            device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0); // the model covers the screen
        else
            colourClear();
    }

    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    ViewDesc saved{};
    bool replaced = false;
    if (model && view) {
        // The view is borrowed: its description is saved here, replaced for the background and
        // restored after out has been computed. A return added in between would leave the caller's
        // view changed.
        saved = view->Desc();
        ViewDesc bg = saved;
        // The model is placed around the eye, so it gets its own near and far planes; those of the
        // scene could cut it away.
        bg.nearPlane = 0.001f;
        bg.farPlane = 100.0f;
        float sx = 1, sy = 1, sz = 1;
        UINT tw = 0, th = 0;
        // The sizes stay 0 when there is no first texture or its size cannot be read. OneIfZero
        // then makes the ratios below computable, and known tells the cases apart.
        const bool known = desc.textureCount > 0 && desc.textures[0] &&
                           SUCCEEDED(desc.textures[0]->GetSourceImageSize(&tw, &th));
        const float wt = OneIfZero(static_cast<float>(tw)), ht = OneIfZero(static_cast<float>(th));
        const float ww = OneIfZero(saved.baseExtents.right - saved.baseExtents.left);
        const float hw = OneIfZero(saved.baseExtents.top - saved.baseExtents.bottom);
        if (flat) {
            // Flat pictures are viewed along +x with z up, whatever the real view direction, so
            // turning the camera does not move the picture model on the screen.
            bg.target = bg.eye + D3DXVECTOR3(1, 0, 0);
            bg.up = D3DXVECTOR3(0, 0, 1);
            ViewExtents n = NormalisedWindow(saved);
            if (desc.kind == kBackgroundPicture && desc.useTextureRect) {
                // The extents are the current window's share of the full one, so a zoomed window
                // shows the matching part of the picture.
                bg.extents = n;
            } else if (desc.pictureAngle == 0 || picture) {
                if (picture && !desc.textureMatrixMode && known) {
                    // Fills the window without distortion by showing less of the longer picture
                    // side. A 200 by 100 window with a 100 by 100 texture gives k = (100 / 100) /
                    // (200 / 100) = 0.5, so the middle half of the height spans the full width. A
                    // 100 by 200 window halves left and right instead.
                    if (ww / hw > wt / ht) {
                        const float k = (hw / ht) / (ww / wt);
                        n.top *= k;
                        n.bottom *= k;
                    } else {
                        const float k = (ww / wt) / (hw / ht);
                        n.left *= k;
                        n.right *= k;
                    }
                }
                if (picture && desc.textureMatrixMode) {
                    const float a = desc.pictureAngle;
                    float j = 1, i = 1, k = 0, l = 0, m = 0, nn = 0;
                    // Without a picture angle the scales stay 1 and the shifts 0; the offsets of
                    // the offset kind are not applied either.
                    if (a != 0) {
                        const D3DXVECTOR3 d = saved.target - saved.eye;
                        const float distance = D3DXVec3Length(&d);
                        j = std::atan2(distance, ww / 2) / (a / 2);
                        // The heading as a share of the picture angle: looking along +x gives 0,
                        // and a quarter turn towards +y with a picture angle of 90 degrees gives
                        // -1, one whole picture width.
                        k = -std::atan2(d.y, d.x) / a;
                        if (desc.kind == kBackgroundPictureOffset) {
                            m = static_cast<float>(desc.pictureOffsetU);
                            nn = static_cast<float>(desc.pictureOffsetV);
                        }
                        if (known) {
                            // The vertical scale follows the horizontal one with the aspect
                            // corrected: for a 200 by 100 window and a square texture it is half
                            // of j. Without a texture size both scales are equal and the pitch
                            // shift l stays 0.
                            i = j * (hw / ht) / (ww / wt);
                            l = -std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)) / a;
                        } else {
                            i = j;
                        }
                    }
                    // This is a material of the background's own model, rewritten at every draw.
                    // The call hands over a reference, which is released once the layer is set.
                    if (Material_* material = static_cast<Model_*>(model)->GetPartMaterial(0)) {
                        if (!material->layers[kColorLayer])
                            material->layers[kColorLayer] = std::make_unique<TextureLayer>();
                        TextureLayer& layer = *material->layers[kColorLayer];
                        // Starts from a fresh layer, so nothing set by the previous draw remains;
                        // the flag below marks the layer as in use.
                        layer = TextureLayer{};
                        material->flags |= kMaterialLayer0;
                        D3DXMATRIX scaling, translation;
                        D3DXMatrixScaling(&scaling, j, i, 1);
                        D3DXMatrixTranslation(&translation, 0.5f - j / 2 + m + k,
                                              1 - i / 2 + nn + l - desc.zOffset, 0);
                        layer.matrix = scaling * translation;
                        // The picture can be shifted past its edges. The wrap kind repeats it as
                        // it is, while the mirror and offset kinds flip every second copy.
                        const int32_t address =
                            desc.kind == kBackgroundPictureWrap ? D3DTADDRESS_WRAP : D3DTADDRESS_MIRROR;
                        layer.addressU = layer.addressV = address;
                        material->Release();
                    }
                }
                // Without stretching, the picture keeps its proportions across the window width. A
                // 100 by 200 window with a square texture gives k = 2, so the full window reaches
                // from -2 to 2 vertically and shows more than the range -1 to 1.
                if (desc.kind == kBackgroundPicture && !desc.stretch && known) {
                    const float k = (hw / ht) / (ww / wt);
                    n.top *= k;
                    n.bottom *= k;
                }
                bg.extents = n;
            } else {
                // Kind 2 spread over a picture angle.
                const D3DXVECTOR3 d = saved.target - saved.eye;
                // The window and the distance from eye to target stay those of the real view; only
                // the direction is fixed to +x.
                bg.target = bg.eye + D3DXVECTOR3(D3DXVec3Length(&d), 0, 0);
                // The tangent of half the angle is the half width at distance 1, so 90 degrees
                // gives 1. The height uses its own angle if there is one, else the texture's
                // proportions: a 200 by 100 texture with sy = 1 gives sz = 0.5. With no known size
                // the picture is square.
                sy = std::tan(desc.pictureAngle / 2);
                sz = desc.angle != 0 ? std::tan(desc.angle / 2) : known ? sy * ht / wt : sy;
            }
        }
        view->SetDesc(bg);
        replaced = true;
        if (target) view->ApplyTransforms(target);
        if (saved.orthographic && flat) {
            // Half the diagonal of a square whose side is the longer window side: a 4 by 3 window
            // gives 4 * 1.414 / 2, about 2.83.
            const float s = std::max(std::fabs(saved.baseExtents.right - saved.baseExtents.left),
                                     std::fabs(saved.baseExtents.top - saved.baseExtents.bottom)) *
                            std::sqrt(2.0f) / 2;
            sx = s;
            sy *= s;
            sz *= s;
        }
        // The model is centred on the eye, so moving the camera never brings it closer. With a
        // mirror plane the centre is the eye's mirror image.
        D3DXVECTOR3 p = bg.eye;
        if (plane) {
            D3DXMATRIX reflect;
            D3DXMatrixReflect(&reflect, plane);
            D3DXVec3TransformCoord(&p, &p, &reflect);
        }
        D3DXMATRIX scaling, translation;
        D3DXMatrixScaling(&scaling, sx, sy, sz);
        D3DXMatrixTranslation(&translation, p.x, p.y, p.z);
        // With row vectors the leftmost matrix acts first: own placement, then size, then the move
        // to the eye. Scaling after the move would scale the eye position too.
        world = *geometryMatrix * scaling * translation;
    }
    // A temporary object of the model, drawn without depth test.
    if (device && model) {
        auto* object = new Object_(static_cast<Model_*>(model), &world, nullptr, 1);
        // Depth off also means that no depth is written, so scene objects drawn later cover the
        // background however close its model lies to the eye.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        DrawObject(object, target, nullptr, ModeOf(request), request, nullptr, mirror);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        object->Release();
    }
    if (out) {
        // Computed while the background's description is still in the view, so out matches the
        // planes and extents the model was drawn with. Without a usable view projection it
        // receives the world matrix alone.
        D3DXMATRIX viewProjection;
        if (view && SUCCEEDED(view->GetViewProjection(&viewProjection)))
            *out = world * viewProjection;
        else
            *out = world;
    }
    // Must come before DrawOverlays, which reads the window from the request's view; that may be
    // this same view.
    if (replaced) view->SetDesc(saved);
    DrawOverlays(0, request, target, mirror);
    if (mirror) mirror->plane = plane;
}

void Background_::DrawOverlays(int which, RenderRequest* request, BackBufferPart_* target,
                               MirrorContext* mirror) {
    const std::vector<OverlayItem>& items = which == 0 ? backgroundOverlayItems : foregroundOverlayItems;
    const std::vector<Object_*>& objects = which == 0 ? backgroundOverlayObjects : foregroundOverlayObjects;
    IDirect3DDevice9* device = DeviceOf(target);
    // Everything that can end the call early is tested before the first device state changes, so
    // these returns leave the device as it was.
    if (!request || !request->view || !device || items.empty()) return;
    if (NoOverlays(request->flags & kDisplayModeMask)) return;
    // A window without width or height places nothing.
    const ViewExtents& c = request->view->Desc().extents;
    const ViewExtents& f = request->view->Desc().baseExtents;
    if (c.right == c.left || c.top == c.bottom || f.right == f.left || f.top == f.bottom) return;
    // A view of the unit square, the current window as a part of the full window.
    const ViewDesc& source = request->view->Desc();
    ViewDesc overlay = source;
    // Looks straight down on the plane z = 0 with x to the right and y up, the plane in which the
    // unit quads are placed.
    overlay.eye = D3DXVECTOR3(0, 0, 1);
    overlay.target = D3DXVECTOR3(0, 0, 0);
    overlay.up = D3DXVECTOR3(0, 1, 0);
    overlay.nearPlane = 0.1f;
    overlay.farPlane = 10.0f;
    // With a full window from 0 to 4 and a current one from 1 to 3 the extents are 0.25 to 0.75;
    // overlays thus zoom and pan with the window, while equal windows show the whole unit square.
    overlay.extents = {(c.left - f.left) / (f.right - f.left), (c.right - f.left) / (f.right - f.left),
                       (c.top - f.bottom) / (f.top - f.bottom), (c.bottom - f.bottom) / (f.top - f.bottom)};
    View_ overlayView(overlay);
    overlayView.ApplyTransforms(target);
    D3DLIGHT9 savedLight{};
    BOOL savedEnabled = FALSE;
    DWORD savedLighting = FALSE;
    // Light 0 is borrowed for the overlays. Reading it can fail when it was never set; there is
    // then nothing to write back, and it is only switched off at the end.
    const bool hadLight = SUCCEEDED(device->GetLight(0, &savedLight));
    const bool hadEnable = SUCCEEDED(device->GetLightEnable(0, &savedEnabled));
    device->GetRenderState(D3DRS_LIGHTING, &savedLighting);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    // White light along the viewing direction, so the quads are lit evenly and the scene's lights
    // do not tint them through slot 0.
    light.Direction = D3DXVECTOR3(0, 0, -1);
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Viewport pixels (y down) over the full window.
    RECT rect{0, 0, static_cast<LONG>(target->viewport.Width), static_cast<LONG>(target->viewport.Height)};
    // A target with an owner is expressed in the owner's coordinates: a left edge at 110 with the
    // owner's at 100 becomes 10.
    if (target->owner) {
        rect = target->screenRect;
        rect.left -= target->owner->screenRect.left;
        rect.right -= target->owner->screenRect.left;
        rect.top -= target->owner->screenRect.top;
        rect.bottom -= target->owner->screenRect.top;
    }
    // Scales the rectangle from the current window to the full one: a full width of 4 over a
    // current width of 2 gives hx = 2, and the edges 0 and 100 become 0 and 200. In hy both
    // differences are negative, so their signs cancel.
    const float hx = (f.right - f.left) / (c.right - c.left);
    const float hy = (f.bottom - f.top) / (c.bottom - c.top);
    const float a = static_cast<float>(rect.left) * hx, bx = static_cast<float>(rect.right) * hx;
    const float cc = static_cast<float>(rect.top) * hy, dd = static_cast<float>(rect.bottom) * hy;
    // An empty rectangle sets the count to 0 instead of returning, so the light and lighting state
    // below are still restored. The smaller of the two sizes keeps the index inside both lists.
    const size_t placed = bx != a && dd != cc ? std::min(items.size(), objects.size()) : 0;
    for (size_t i = 0; i < placed; ++i) {
        Object_* object = objects[i];
        if (!object) continue;
        const OverlayItem& item = items[i];
        D3DXMATRIX scaling, translation;
        // Item positions are pixels with y down, the quad's y runs up. For a rectangle from 0 to
        // 100, an item with y0 = 10 and y1 = 30 gets height 0.2 and its lower edge at (100 - 30) /
        // 100 = 0.7, so it covers 0.7 to 0.9.
        D3DXMatrixScaling(&scaling, (item.x1 - item.x0) / (bx - a), (item.y1 - item.y0) / (dd - cc), 1);
        D3DXMatrixTranslation(&translation, (item.x0 - a) / (bx - a), (dd - item.y1) / (dd - cc), 0);
        const D3DXMATRIX m = scaling * translation;
        object->SetWorldMatrix(&m, 0);
        // Without depth the order of the list decides: later items cover earlier ones.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        DrawObject(object, target, nullptr, ModeOf(request), request, nullptr, mirror);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    }
    if (hadLight) device->SetLight(0, &savedLight);
    // The enable state is written after the light itself. An unknown earlier state counts as off.
    device->LightEnable(0, hadEnable ? savedEnabled : FALSE);
    device->SetRenderState(D3DRS_LIGHTING, savedLighting);
}

void Background_::DrawForeground(RenderRequest*, BackBufferPart_*, MirrorContext*) {
    // A background made from a description has no foreground model.
}

HRESULT Background_::DrawOverlayPicture(BackBufferPart_* target, int32_t viewportHeight) {
    IDirect3DDevice9* device = DeviceOf(target);
    Texture_* picture = desc.overlayPicture;
    // Having nothing to draw is a success here; the same holds below for a texture without data on
    // this device or without a size.
    if (!device || !picture) return S_OK;
    IDirect3DBaseTexture9* texture = nullptr;
    if (auto* data = static_cast<DeviceSpecificTextureData_*>(picture->DeviceDataFor(device)))
        texture = data->texture;
    UINT width = 0, height = 0;
    if (!texture || FAILED(picture->GetSourceImageSize(&width, &height)) || width == 0 || height == 0)
        return S_OK;
    // Limited to the largest signed 32-bit value, so the cast cannot turn a size negative.
    const auto w = static_cast<int32_t>(std::min<UINT>(width, 0x7FFFFFFF));
    const auto h = static_cast<int32_t>(std::min<UINT>(height, 0x7FFFFFFF));
    // 64-bit arithmetic, since sums such as x + w could pass the 32-bit range. With a viewport
    // height of 600 and a picture offset of 10, bottom is 590, and a picture 100 high starts at
    // 490.
    const int64_t x = desc.overlayPictureX;
    const int64_t bottom = int64_t{viewportHeight} - desc.overlayPictureY;
    const auto fx = static_cast<float>(x), fb = static_cast<float>(bottom);
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The quad keeps the picture's full size even where it reaches past an edge. The viewport does
    // the cutting, so the texture coordinates need no adjustment.
    const ScreenTexVertex quad[4] = {{fx, fb - fh, 0, 1, 0, 0},
                                     {fx + fw, fb - fh, 0, 1, 1, 0},
                                     {fx + fw, fb, 0, 1, 1, 1},
                                     {fx, fb, 0, 1, 0, 1}};
    // The viewport is the picture's rectangle, cut at the left and top edges.
    int64_t vx = x, vw = w, vy = bottom - h, vh = h;
    // An x of -20 with width 100 leaves a viewport of 80 from 0. In the same way a bottom of 30
    // with height 100 leaves the lower 30 rows.
    if (vx < 0) {
        vw = x + w;
        vx = 0;
    }
    if (vy < 0) {
        vh = bottom;
        vy = 0;
    }
    // A picture wholly past the left or top edge has no size left. The upper bounds keep the
    // positions within the signed 32-bit range before the casts.
    if (vw <= 0 || vh <= 0 || vx > 0x7FFFFFFF || vy > 0x7FFFFFFF) return S_OK;
    // Made before any state is set, so a failure leaves the device unchanged.
    IDirect3DVertexBuffer9* buffer = MakeQuadBuffer(device, quad, kScreenTexFvf);
    if (!buffer) return E_FAIL;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    const D3DVIEWPORT9 viewport{static_cast<DWORD>(vx),
                                static_cast<DWORD>(vy),
                                static_cast<DWORD>(vw),
                                static_cast<DWORD>(vh),
                                0.0f,
                                1.0f};
    // This viewport stays set after the call; later drawing has to set the one it needs.
    HRESULT hr = device->SetViewport(&viewport);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // The identity transform passes the coordinates through unchanged and replaces whatever matrix
    // an earlier draw left on stage 0.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetTransform(D3DTS_TEXTURE0, &identity);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // Ends the texture stages here, so settings left on later stages cannot change the picture.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Clamping keeps filtering at the border from mixing in pixels of the opposite edge.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Nothing is drawn where the viewport could not be set (it would reach past the target).
    if (SUCCEEDED(hr)) {
        device->SetVertexShader(nullptr);
        device->SetFVF(kScreenTexFvf);
        device->SetStreamSource(0, buffer, 0, sizeof(ScreenTexVertex));
        hr = device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
    }
    // Runs also when the viewport was refused. The buffer and texture are unbound because the
    // device holds references to what is bound.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    buffer->Release();
    // Either the refused viewport's error or the result of the draw call.
    return hr;
}
