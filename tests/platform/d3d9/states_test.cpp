/*
 * Checks how a Direct3D 9 device stores its state: the values it starts with, the ones it returns
 * after a successful Set call, and the calls it must refuse. Tests on the fixture work through
 * device_ and expect a 640x480 back buffer with an automatic depth buffer, while the case without
 * depth creates a device of its own. Within a test the order of calls matters, because later
 * checks rely on state left by earlier ones. Output variables often start with a value other than
 * the expected one, so a getter that reports success without writing is caught.
 */
#include "device_fixture.h"

#include <cstring>

using namespace platform::d3d9;

namespace {

// Render and stage states travel as DWORDs, so a float state is passed as its bit pattern, not
// converted: Bits(1.f) is 0x3F800000, whereas a cast would give 1. Copying the bytes avoids the
// undefined behaviour of reading a float through a DWORD pointer.
DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

} // namespace

using D3d9States = DeviceTest;

// Must see a device whose states are untouched; any earlier Set call on it could change an
// expected value.
TEST_F(D3d9States, DefaultsOfANewDevice) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } renderStates[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE}, // there is an automatic depth buffer
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
        {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
        {D3DRS_FOGSTART, Bits(0.f)},
        {D3DRS_FOGEND, Bits(1.f)},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_AMBIENT, 0},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_CLIPPLANEENABLE, 0},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_POINTSIZE_MAX, Bits(64.f)},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_SCISSORTESTENABLE, FALSE},
    };
    for (const Case& c : renderStates) {
        // No table entry expects this pattern, so a getter that leaves the variable alone fails
        // even where the default is 0.
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(device_->GetRenderState(c.state, &value), D3D_OK) << c.state;
        EXPECT_EQ(value, c.value) << c.state;
    }

    // Some defaults depend on the stage: stage 0 modulates colour while stage 1 is disabled, and
    // each stage's texture coordinate index equals its own number, so stage 5 expects 5.
    struct StageCase {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    } stages[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
        {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {7, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
        {3, D3DTSS_COLORARG1, D3DTA_TEXTURE},   {3, D3DTSS_COLORARG2, D3DTA_CURRENT},
        {2, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},   {0, D3DTSS_RESULTARG, D3DTA_CURRENT},
        {5, D3DTSS_TEXCOORDINDEX, 5},           {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
        {1, D3DTSS_BUMPENVMAT00, Bits(0.f)},    {1, D3DTSS_COLORARG0, D3DTA_CURRENT},
    };
    for (const StageCase& c : stages) {
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(device_->GetTextureStageState(c.stage, c.type, &value), D3D_OK);
        EXPECT_EQ(value, c.value) << c.stage << "/" << c.type;
    }

    // Sampler numbers are not contiguous: 0 to 15 belong to pixel shaders, then the displacement
    // map sampler is 256 and the vertex samplers are 257 to 260. The list takes both ends of the
    // first range and the last vertex sampler.
    for (DWORD sampler : {0u, 15u, D3DDMAPSAMPLER, D3DVERTEXTEXTURESAMPLER3}) {
        DWORD value = 0;
        device_->GetSamplerState(sampler, D3DSAMP_ADDRESSU, &value);
        EXPECT_EQ(value, D3DTADDRESS_WRAP) << sampler;
        device_->GetSamplerState(sampler, D3DSAMP_MAGFILTER, &value);
        EXPECT_EQ(value, D3DTEXF_POINT);
        // D3DTEXF_NONE is 0 and value still holds 1 from the point filter, so this read has to
        // overwrite it.
        device_->GetSamplerState(sampler, D3DSAMP_MIPFILTER, &value);
        EXPECT_EQ(value, D3DTEXF_NONE);
        device_->GetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, &value);
        EXPECT_EQ(value, 1u);
    }

    D3DMATRIX m{};
    // Transforms start as identity. D3DTS_WORLD is the same as D3DTS_WORLDMATRIX(0), so world
    // matrices are probed at the first and last of 256 indices.
    for (D3DTRANSFORMSTATETYPE t :
         {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE7, D3DTS_WORLDMATRIX(255)}) {
        ASSERT_EQ(device_->GetTransform(t, &m), D3D_OK);
        EXPECT_EQ(m._11, 1.f);
        EXPECT_EQ(m._44, 1.f);
        EXPECT_EQ(m._41, 0.f);
    }
    D3DVIEWPORT9 vp{};
    device_->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 640u);
    EXPECT_EQ(vp.Height, 480u);
    EXPECT_EQ(vp.MaxZ, 1.f);
    D3DMATERIAL9 material{};
    // A non-zero power beforehand shows that GetMaterial really writes the default of 0; fvf below
    // starts at 1 for the same reason.
    material.Power = 5.f;
    device_->GetMaterial(&material);
    EXPECT_EQ(material.Power, 0.f);
    DWORD fvf = 1;
    device_->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);
}

// Creates its own device because the depth setting is fixed by the presentation parameters at
// creation.
TEST(D3d9StatesNoDepth, ZEnableIsOffWithoutAutomaticDepthBuffer) {
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS pp = WindowedParams(32, 32);
    pp.EnableAutoDepthStencil = FALSE;
    Com<IDirect3DDevice9> device;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, device.out()),
        D3D_OK);
    // 7 is not a D3DZB value, so it cannot be mistaken for an answer.
    DWORD z = 7;
    device->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(z, static_cast<DWORD>(D3DZB_FALSE));
    Com<IDirect3DSurface9> ds;
    EXPECT_EQ(device->GetDepthStencilSurface(ds.out()), D3DERR_NOTFOUND);
    // Clearing depth needs a bound depth surface, and the check above has shown there is none.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0), D3DERR_INVALIDCALL);
    // Software devices report their vertex processing; they cannot switch to hardware.
    EXPECT_TRUE(device->GetSoftwareVertexProcessing());
    EXPECT_EQ(device->SetSoftwareVertexProcessing(FALSE), D3DERR_INVALIDCALL);
}

// The values set here differ from the defaults, so reading them back proves that they were stored.
// The second half passes indices and state numbers outside the valid sets.
TEST_F(D3d9States, SetValuesReadBackAndUnknownOnesAreRefused) {
    ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FOGSTART, Bits(2.5f)), D3D_OK);
    // The high word selects how coordinates are generated and the low word the coordinate set,
    // here 0x20000 | 1 = 0x20001; both parts must survive.
    ASSERT_EQ(device_->SetTextureStageState(6, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | 1),
              D3D_OK);
    ASSERT_EQ(device_->SetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_BORDERCOLOR, 0x12345678), D3D_OK);
    D3DMATRIX t{};
    // The off-diagonal _42 would land in _24 if the matrix were transposed on the way in or out.
    t._11 = 2.f, t._42 = 3.f, t._44 = 1.f;
    ASSERT_EQ(device_->SetTransform(D3DTS_TEXTURE3, &t), D3D_OK);
    D3DMATERIAL9 material{{0.1f, 0.2f, 0.3f, 0.4f}, {}, {}, {0.f, 0.f, 0.f, 1.f}, 8.f};
    ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);

    DWORD v = 0;
    device_->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, 0u);
    device_->GetRenderState(D3DRS_FOGSTART, &v);
    EXPECT_EQ(v, Bits(2.5f));
    device_->GetTextureStageState(6, D3DTSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(v, D3DTSS_TCI_CAMERASPACEPOSITION | 1);
    device_->GetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_BORDERCOLOR, &v);
    EXPECT_EQ(v, 0x12345678u);
    D3DMATRIX back{};
    device_->GetTransform(D3DTS_TEXTURE3, &back);
    // A bytewise comparison works because the matrix, like the material below, consists only of
    // floats and has no padding.
    EXPECT_EQ(std::memcmp(&back, &t, sizeof t), 0);
    D3DMATERIAL9 got{};
    device_->GetMaterial(&got);
    EXPECT_EQ(std::memcmp(&got, &material, sizeof material), 0);

    // Three kinds of bad number: 0 lies below the first state, 138 is a gap between D3DRS_LIGHTING
    // (137) and D3DRS_AMBIENT (139), and 1000 is past the last. A plain range check would let 138
    // through.
    EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(0), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(138), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(1000), 1), D3DERR_INVALIDCALL);
    // Stages run from 0 to 7, so 8 is the first invalid one. Type 12 in the next call falls in the
    // gap after D3DTSS_TEXCOORDINDEX (11).
    EXPECT_EQ(device_->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(12), 0),
              D3DERR_INVALIDCALL);
    // 16 is just past the pixel samplers and well before the next valid number, 256.
    EXPECT_EQ(device_->SetSamplerState(16, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3DERR_INVALIDCALL);
    // 4 falls between D3DTS_PROJECTION (3) and D3DTS_TEXTURE0 (16).
    EXPECT_EQ(device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(4), &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetTransform(D3DTS_WORLD, nullptr), D3DERR_INVALIDCALL);
}

// The index decides what each step may assume: 0 and 5 stay unset, 3 is created by enabling it,
// and 1000 is created by SetLight.
TEST_F(D3d9States, LightsFollowTheRulesOnUnsetIndices) {
    D3DLIGHT9 light{};
    BOOL enabled = TRUE;
    // Nothing was ever set at index 0.
    EXPECT_EQ(device_->GetLight(0, &light), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->GetLightEnable(0, &enabled), D3DERR_INVALIDCALL);

    // Enabling an unset light creates the default one: white directional light along +z.
    ASSERT_EQ(device_->LightEnable(3, TRUE), D3D_OK);
    ASSERT_EQ(device_->GetLight(3, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.f);
    // The default white has alpha 0, not 1.
    EXPECT_EQ(light.Diffuse.a, 0.f);
    EXPECT_EQ(light.Direction.z, 1.f);
    EXPECT_EQ(light.Specular.r, 0.f);
    EXPECT_EQ(device_->GetLightEnable(3, &enabled), D3D_OK);
    EXPECT_TRUE(enabled);

    // Setting a light keeps its enable state; sparse indices are fine.
    D3DLIGHT9 point{};
    point.Type = D3DLIGHT_POINT;
    point.Diffuse = {0.5f, 0.25f, 1.f, 1.f};
    point.Position = {1.f, 2.f, 3.f};
    point.Range = 100.f;
    point.Attenuation0 = 1.f;
    ASSERT_EQ(device_->SetLight(3, &point), D3D_OK);
    ASSERT_EQ(device_->SetLight(1000, &point), D3D_OK);
    device_->GetLightEnable(3, &enabled);
    EXPECT_TRUE(enabled);
    // enabled is still TRUE from light 3, so FALSE must come from this call: a light created by
    // SetLight starts disabled.
    device_->GetLightEnable(1000, &enabled);
    EXPECT_FALSE(enabled);
    ASSERT_EQ(device_->GetLight(3, &light), D3D_OK);
    EXPECT_EQ(std::memcmp(&light, &point, sizeof light), 0);
    ASSERT_EQ(device_->LightEnable(3, FALSE), D3D_OK);
    device_->GetLightEnable(3, &enabled);
    EXPECT_FALSE(enabled);

    // Each edit spoils a fresh copy of the valid point light, so the refusal can be traced to that
    // edit. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Bad {
        const char* what;
        void (*edit)(D3DLIGHT9&);
    } bad[] = {
        {"unknown type", [](D3DLIGHT9& l) { l.Type = static_cast<D3DLIGHTTYPE>(4); }},
        {"negative range", [](D3DLIGHT9& l) { l.Range = -1.f; }},
        {"directional without direction",
         [](D3DLIGHT9& l) { l.Type = D3DLIGHT_DIRECTIONAL, l.Direction = {}; }},
        {"spot cone wider than half a turn",
         [](D3DLIGHT9& l) {
             // Phi of 4 exceeds pi (about 3.14) while Theta stays below Phi, so only the outer
             // cone limit is broken.
             l.Type = D3DLIGHT_SPOT, l.Direction = {0, 0, 1}, l.Theta = 0.5f, l.Phi = 4.f;
         }},
        {"spot inner cone wider than outer",
         [](D3DLIGHT9& l) {
             // Here Phi is within its limit and only the order is wrong, with Theta 1 above Phi
             // 0.5.
             l.Type = D3DLIGHT_SPOT, l.Direction = {0, 0, 1}, l.Theta = 1.f, l.Phi = 0.5f;
         }},
    };
    for (const Bad& b : bad) {
        D3DLIGHT9 l = point;
        b.edit(l);
        EXPECT_EQ(device_->SetLight(5, &l), D3DERR_INVALIDCALL) << b.what;
    }
    // A refused SetLight must not leave a light behind, so index 5 still counts as unset.
    EXPECT_EQ(device_->GetLight(5, &light), D3DERR_INVALIDCALL);
}

TEST_F(D3d9States, ViewportScissorAndClipPlanes) {
    D3DVIEWPORT9 vp{10, 20, 100, 50, 0.25f, 0.75f};
    ASSERT_EQ(device_->SetViewport(&vp), D3D_OK);
    D3DVIEWPORT9 got{};
    device_->GetViewport(&got);
    EXPECT_EQ(std::memcmp(&got, &vp, sizeof vp), 0);
    // Misses the 640 pixel wide target by a single column: 600 + 41 = 641.
    D3DVIEWPORT9 outside{600, 0, 41, 10, 0.f, 1.f};
    EXPECT_EQ(device_->SetViewport(&outside), D3DERR_INVALIDCALL);
    D3DVIEWPORT9 depth{0, 0, 10, 10, 0.f, 1.5f};
    EXPECT_EQ(device_->SetViewport(&depth), D3DERR_INVALIDCALL);

    // Differs from the full target, so the reset checked further down is visible.
    const RECT scissor{1, 2, 3, 4};
    ASSERT_EQ(device_->SetScissorRect(&scissor), D3D_OK);

    // Setting render target 0 resets the viewport and the scissor rectangle to the target.
    Com<IDirect3DSurface9> target;
    ASSERT_EQ(device_->CreateRenderTarget(128, 64, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                          target.out(), nullptr),
              D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, target.get()), D3D_OK);
    device_->GetViewport(&got);
    // The viewport set earlier had X = 10 and size 100x50, so these values can only come from the
    // new 128x64 target.
    EXPECT_EQ(got.X, 0u);
    EXPECT_EQ(got.Width, 128u);
    EXPECT_EQ(got.Height, 64u);
    RECT r{};
    device_->GetScissorRect(&r);
    EXPECT_EQ(r.right, 128);
    EXPECT_EQ(r.bottom, 64);

    // Keeps points with y - 2 >= 0. Index 5 is the last valid plane.
    const float plane[4] = {0.f, 1.f, 0.f, -2.f};
    ASSERT_EQ(device_->SetClipPlane(5, plane), D3D_OK);
    float back[4] = {};
    ASSERT_EQ(device_->GetClipPlane(5, back), D3D_OK);
    EXPECT_EQ(back[3], -2.f);
    EXPECT_EQ(device_->SetClipPlane(6, plane), D3DERR_INVALIDCALL); // the caps allow six planes
    EXPECT_EQ(device_->GetClipPlane(0, back), D3D_OK);
    // back[1] held 1 from plane 5, so 0 shows that a plane never set reads as zeros and not as an
    // error.
    EXPECT_EQ(back[1], 0.f);

    // Puts the back buffer in place again so the device no longer has target bound when the local
    // pointers are destroyed.
    Com<IDirect3DSurface9> back0;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back0.out());
    device_->SetRenderTarget(0, back0.get());
}
