// One texture, tinted by a colour or multiplied by another texture, drawn over a whole render
// target: how the images of a light buffer are accumulated and composed.
#include "engine/render/all_globals.h"
#include "engine/render/light_buffers.h"
#include "engine/render/light_projection.h"
#include "engine/render/screen_quad.h"

#include <algorithm>
#include <cstring>

namespace {

// Rounds to the nearest byte and clamps: 0.5 gives 127.5 + 0.5 = 128, and 2.0 gives 255. The
// negated test also sends a channel that is not a number to 0, before the cast to an unsigned
// type.
DWORD ColourByte(float channel) {
    const float scaled = channel * 255.0f + 0.5f;
    if (!(scaled > 0)) return 0;
    return static_cast<DWORD>(std::min(scaled, 255.0f));
}

} // namespace

bool DrawLightTextureQuad(IDirect3DSurface9* renderTarget, IDirect3DSurface9* depthStencil,
                          IDirect3DBaseTexture9* texture, const float color[3], UINT width, UINT height,
                          BOOL additive) {
    const float none[3] = {0, 0, 0};
    // A null colour becomes black here, whereas passing null on would draw the texture untinted.
    return ComposeLightBufferImage(renderTarget, depthStencil, width, height, additive, texture, nullptr,
                                   color ? color : none);
}

// Draws with the fixed-function pipeline on the main device. Call it outside a BeginScene/EndScene
// pair, since Direct3D 9 scenes do not nest. The render target, depth surface, viewport and most
// states stay as set here, so a caller that needs the earlier ones must save and restore them.
bool ComposeLightBufferImage(IDirect3DSurface9* target, IDirect3DSurface9* depth, UINT width, UINT height,
                             BOOL add, IDirect3DBaseTexture9* image, IDirect3DBaseTexture9* modulator,
                             const float* colour) {
    const AllGlobals_* engine = CurrentEngine();
    IDirect3DDevice9* device = engine ? engine->MainDevice() : nullptr;
    // Checked before any state is set, so a lost device, or one waiting for a reset, is left as it
    // was.
    if (!device || device->TestCooperativeLevel() != D3D_OK) return false;

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // The corners run round the rectangle, as the triangle fan needs: it draws corners 0, 1, 2 and
    // then 0, 2, 3.
    const ScreenTexVertex quad[4] = {
        {0, 0, 0, 1, 0, 0}, {w, 0, 0, 1, 1, 0}, {w, h, 0, 1, 1, 1}, {0, h, 0, 1, 0, 1}};
    IDirect3DVertexBuffer9* buffer = MakeQuadBuffer(device, quad, kScreenTexFvf);
    if (!buffer) return false;

    device->SetVertexShader(nullptr);
    device->SetFVF(kScreenTexFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenTexVertex));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Turns off both depth testing and depth writing, so the contents of the bound depth surface
    // neither affect the image nor change.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const D3DVIEWPORT9 viewport{0, 0, width, height, 0.0f, 1.0f};
    device->SetRenderTarget(0, target);
    device->SetDepthStencilSurface(depth);
    // Must follow SetRenderTarget, which resets the viewport to the whole target.
    device->SetViewport(&viewport);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    for (DWORD stage = 0; stage < 2; ++stage) {
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &identity);
        // The vertices carry one coordinate set, so both stages read set 0; stage 1 would
        // otherwise default to set 1.
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
    // Stage 0 takes the image, stage 1 multiplies by the modulator or the colour.
    device->SetTexture(0, image);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // Number of the first unused stage: 1 for a plain image, 2 once it is multiplied.
    DWORD next = 1;
    if (modulator || colour) {
        if (modulator) {
            device->SetTexture(1, modulator);
        } else {
            device->SetTexture(1, nullptr);
            device->SetRenderState(
                D3DRS_TEXTUREFACTOR,
                D3DCOLOR_ARGB(0, ColourByte(colour[0]), ColourByte(colour[1]), ColourByte(colour[2])));
        }
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, modulator ? D3DTA_TEXTURE : D3DTA_TFACTOR);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        next = 2;
    }
    // Ends the stage chain; without this, operations left by an earlier draw could still alter the
    // result.
    device->SetTextureStageState(next, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(next, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, add ? TRUE : FALSE);
    if (add) {
        // One and one sum source and target: an image value of 0.25 over 0.5 leaves 0.75.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }

    if (SUCCEEDED(device->BeginScene())) {
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
        device->EndScene();
    }
    // The device holds references to what is bound, so the buffer and textures are unbound to let
    // them be freed, or rendered into by a later pass.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    buffer->Release();
    return true;
}
