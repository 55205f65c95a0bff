// Textures and texture stages: addressing, texel centres, stage operations, coordinate
// generation and transforms, bump mapping, updates through locks, render targets and copies.
#include "tests/platform/d3d9/gl/pixel_fixture.h"

#include <cmath>
#include <cstring>

namespace {

// A quad covering [x0, x1) x [y0, y1) with texture coordinates u0..u1, v0..v1.
std::vector<ScreenTexVertex> TexQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                                     float v1, D3DCOLOR colour = kWhite) {
    // The corners run clockwise from the top left, so a triangle fan of two primitives covers the
    // rectangle. The fourth value is the reciprocal w; at 1 the coordinates are interpolated
    // linearly, without perspective.
    return {{x0, y0, 0.5f, 1, colour, u0, v0},
            {x1, y0, 0.5f, 1, colour, u1, v0},
            {x1, y1, 0.5f, 1, colour, u1, v1},
            {x0, y1, 0.5f, 1, colour, u0, v1}};
}

class TextureTest : public PixelTest {
protected:
    // With point filters and no mip levels a lookup returns one texel unblended, so tests that
    // call this can compare colours with EXPECT_EQ.
    void PointSampling(DWORD stage = 0) {
        device_->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device_->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device_->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
};

constexpr D3DCOLOR kYellow = 0xffffff00;

// With pixel centres at integers, a quad from -0.5 to 3.5 maps texel (i, j) onto pixel (i, j).
TEST_F(TextureTest, TexelsMapOneToOneOntoPixelsOffsetByHalf) {
    std::vector<D3DCOLOR> texels(16);
    // Red alone tells all 16 texels apart, so a swapped row or column shows. Texel 5, for example,
    // is (80, 175, 60).
    for (UINT i = 0; i < 16; ++i)
        texels[i] = D3DCOLOR_XRGB(i * 16, 255 - i * 16, (i % 4) * 60);
    Com<IDirect3DTexture9> t(MakeTexture(4, 4, texels));
    ASSERT_EQ(device_->SetTexture(0, t.get()), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    Clear(kBlack);
    // Pixel x reads u = (x + 0.5) / 4, so pixel 1 gets 0.375, the centre of texel 1. At a centre,
    // point and linear magnification both return that texel.
    DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1), 2);
    const std::vector<D3DCOLOR> pixels = Read();
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * kWidth + x], texels[y * 4 + x]) << x << ", " << y;
    // This pixel lies just past the 3.5 edge on both axes, so it must keep the clear colour.
    EXPECT_EQ(pixels[4 * kWidth + 4], kBlack);
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
}

TEST_F(TextureTest, AddressModesRepeatMirrorClampAndBorder) {
    // 2 x 2 texels, quad of 8 x 8 pixels with coordinates 0..2: texel columns per pixel column.
    Com<IDirect3DTexture9> t(MakeTexture(2, 2, {kRed, kGreen, kBlue, kYellow}));
    ASSERT_EQ(device_->SetTexture(0, t.get()), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    PointSampling();
    struct Case {
        DWORD mode;
        D3DCOLOR row0[4]; // pixels x = 0, 2, 4, 6 of the first row (u = 0.125, 0.625, 1.125, 1.625)
    };
    const D3DCOLOR border = 0xff808080;
    const Case cases[] = {
        {D3DTADDRESS_WRAP, {kRed, kGreen, kRed, kGreen}},
        {D3DTADDRESS_MIRROR, {kRed, kGreen, kGreen, kRed}},
        {D3DTADDRESS_CLAMP, {kRed, kGreen, kGreen, kGreen}},
        {D3DTADDRESS_BORDER, {kRed, kGreen, border, border}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode), D3D_OK);
        ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_ADDRESSV, c.mode), D3D_OK);
        // The border colour is set in every round, but only the border mode reads it; the other
        // modes must not let it through.
        ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_BORDERCOLOR, border), D3D_OK);
        Clear(kBlack);
        // Row 0 has v = 0.125, which lies in the first texel row in each mode, so the blue and
        // yellow texels of the second row do not appear in the pixels checked.
        DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(-0.5f, -0.5f, 7.5f, 7.5f, 0, 0, 2, 2), 2);
        const std::vector<D3DCOLOR> pixels = Read();
        // The loop reads pixels 1, 3, 5 and 7, where u is 0.375, 0.875, 1.375 and 1.875. Each
        // falls in the same texel as the even pixel to its left. Mirroring turns 1.375 into 0.625
        // (green) and 1.875 into 0.125 (red).
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixels[2 * i + 1], c.row0[i]) << "pixel " << 2 * i + 1;
    }
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
}

TEST_F(TextureTest, StageOperationsCombineTheirArguments) {
    // One-texel textures on two stages and a diffuse colour, so that every result is a number.
    const D3DCOLOR texA = 0xc0806040, texB = 0x40ff8000, diffuse = 0x80408020, factor = 0x80102030;
    // A texture of one texel gives the same colour at every coordinate, so the results depend on
    // the stage arithmetic alone.
    Com<IDirect3DTexture9> a(MakeTexture(1, 1, {texA}));
    Com<IDirect3DTexture9> b(MakeTexture(1, 1, {texB}));
    ASSERT_EQ(device_->SetTexture(0, a.get()), D3D_OK);
    ASSERT_EQ(device_->SetTexture(1, b.get()), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_TEXTUREFACTOR, factor), D3D_OK);
    // The order follows the formula of the two-argument operations, with arg0 last because only
    // the three-argument ones, such as MULTIPLYADD, read it.
    struct Stage {
        DWORD op, arg1, arg2, arg0;
    };
    struct Case {
        const char* name;
        Stage colour0, colour1;
        Stage alpha0;
        D3DCOLOR expected; // A8R8G8B8 of the pixel
    };
    const DWORD T = D3DTA_TEXTURE, C = D3DTA_CURRENT, D = D3DTA_DIFFUSE, F = D3DTA_TFACTOR;
    // Channels multiply as fractions of 255: in the first case red is 0x80 * 0x40 / 255 = 0x20. In
    // "add saturates" red reaches 0x80 + 0x40 + 0xff and is held at 0xff, and in "subtract" green,
    // 0x60 - 0x80, is held at 0. In "blend by current alpha" the weight is 0xc0, the alpha that
    // stage 0 took from texture A, not the 0x80 of the diffuse colour.
    const Case cases[] = {
        {"modulate then select",
         {D3DTOP_MODULATE, T, D, 0},
         {D3DTOP_SELECTARG1, C, 0, 0},
         {D3DTOP_SELECTARG1, T, 0, 0},
         0xc0203008},
        {"select then modulate",
         {D3DTOP_SELECTARG1, T, 0, 0},
         {D3DTOP_MODULATE, T, C, 0},
         {D3DTOP_SELECTARG1, T, 0, 0},
         0xc0803000},
        {"add saturates",
         {D3DTOP_ADD, T, D, 0},
         {D3DTOP_ADD, T, C, 0},
         {D3DTOP_SELECTARG1, D, 0, 0},
         0x80ffff60},
        {"subtract",
         {D3DTOP_SUBTRACT, T, D, 0},
         {D3DTOP_SELECTARG1, C, 0, 0},
         {D3DTOP_SELECTARG1, T, 0, 0},
         0xc0400020},
        {"blend by factor alpha",
         {D3DTOP_SELECTARG1, T, 0, 0},
         {D3DTOP_BLENDFACTORALPHA, T, C, 0},
         {D3DTOP_SELECTARG1, T, 0, 0},
         0xc0c07020},
        {"blend by current alpha",
         {D3DTOP_SELECTARG1, D, 0, 0},
         {D3DTOP_BLENDCURRENTALPHA, T, C, 0},
         {D3DTOP_SELECTARG1, T, 0, 0},
         0xc0d08008},
        {"multiply add",
         {D3DTOP_MULTIPLYADD, T, F, D},
         {D3DTOP_SELECTARG1, C, 0, 0},
         {D3DTOP_SELECTARG1, T, 0, 0},
         0xc0488c2c},
        {"complement and replicate",
         {D3DTOP_SELECTARG1, T | D3DTA_COMPLEMENT, 0, 0},
         {D3DTOP_MODULATE, C, T | D3DTA_ALPHAREPLICATE, 0},
         {D3DTOP_SELECTARG1, T, 0, 0},
         0xc0202830},
        {"alpha modulate",
         {D3DTOP_SELECTARG1, D, 0, 0},
         {D3DTOP_SELECTARG1, C, 0, 0},
         {D3DTOP_MODULATE, T, D, 0},
         0x60408020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stage* stages[2] = {&c.colour0, &c.colour1};
        // All four colour settings are written in every round, because stage state stays on the
        // device and would otherwise carry over from the case before.
        for (DWORD s = 0; s < 2; ++s) {
            device_->SetTextureStageState(s, D3DTSS_COLOROP, stages[s]->op);
            device_->SetTextureStageState(s, D3DTSS_COLORARG1, stages[s]->arg1);
            device_->SetTextureStageState(s, D3DTSS_COLORARG2, stages[s]->arg2);
            device_->SetTextureStageState(s, D3DTSS_COLORARG0, stages[s]->arg0);
        }
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alpha0.op);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alpha0.arg1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alpha0.arg2);
        // Stage 1 hands the alpha on unchanged, so the alpha in the pixel is what stage 0
        // computed.
        device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        Clear(kBlack);
        DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(0, 0, 16, 16, 0, 0, 1, 1, diffuse), 2);
        // The products are rounded to eight bits, so the comparison goes through Near instead of
        // asking for equality.
        EXPECT_TRUE(Near(c.expected, Pixel(8, 8)));
    }
    device_->SetTexture(0, nullptr);
    device_->SetTexture(1, nullptr);
}

// Each operation on one stage with texture A, diffuse D and factor F (hand-computed results).
TEST_F(TextureTest, EveryOperationOnOneStage) {
    Com<IDirect3DTexture9> a(MakeTexture(1, 1, {0x804080c0}));
    ASSERT_EQ(device_->SetTexture(0, a.get()), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xc0102030), D3D_OK);
    // The constant belongs to stage 0 itself and is separate from the texture factor; the
    // D3DTA_CONSTANT case expects its 0x123456.
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_CONSTANT, 0xff123456), D3D_OK);
    const D3DCOLOR diffuse = 0x408020ff;
    const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, F = D3DTA_TFACTOR;
    struct Case {
        DWORD op, arg1, arg2, arg0;
        D3DCOLOR rgb;
    };
    // The signed operations subtract one half, which is 127.5 of 255. ADDSIGNED2X therefore gives
    // red (64 + 128 - 127.5) * 2 = 129 = 0x81, not 0x80. LERP weighs by arg0: red is 64 * 16/255 +
    // 128 * 239/255 = 124 = 0x7c. DOTPRODUCT3 puts one sum into all three channels, hence
    // 0x808080.
    const Case cases[] = {
        {D3DTOP_MODULATE2X, T, D, 0, 0x4020ff},
        {D3DTOP_MODULATE4X, T, D, 0, 0x8040ff},
        {D3DTOP_ADDSIGNED, T, D, 0, 0x4020ff},
        {D3DTOP_ADDSIGNED2X, T, D, 0, 0x8141ff},
        {D3DTOP_ADDSMOOTH, T, D, 0, 0xa090ff},
        {D3DTOP_BLENDDIFFUSEALPHA, T, D, 0, 0x7038ef},
        {D3DTOP_BLENDTEXTUREALPHA, T, D, 0, 0x6050df},
        {D3DTOP_BLENDTEXTUREALPHAPM, T, D, 0, 0x8090ff},
        {D3DTOP_MODULATEALPHA_ADDCOLOR, F, T, 0, 0x4080c1},
        {D3DTOP_MODULATECOLOR_ADDALPHA, F, T, 0, 0xc4d0e4},
        {D3DTOP_MODULATEINVALPHA_ADDCOLOR, F, T, 0, 0x20405f},
        {D3DTOP_MODULATEINVCOLOR_ADDALPHA, F, T, 0, 0xfcffff},
        {D3DTOP_DOTPRODUCT3, T, D, 0, 0x808080},
        {D3DTOP_LERP, T, D, F, 0x7c2cf3},
        {D3DTOP_SELECTARG1, D3DTA_CONSTANT, 0, 0, 0x123456},
        {D3DTOP_SELECTARG2, T, D3DTA_SPECULAR, 0, 0x000000}, // no specular colour: black
    };
    // Alpha comes from the texture in every case, so its 0x80 is added to each expected colour
    // below and the table lists only RGB.
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        device_->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
        Clear(kBlack);
        DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(0, 0, 16, 16, 0, 0, 1, 1, diffuse), 2);
        EXPECT_TRUE(Near(0x80000000 | c.rgb, Pixel(8, 8)));
    }
    device_->SetTexture(0, nullptr);
}

TEST_F(TextureTest, TempRegisterAndDisabledStagesEndTheChain) {
    Com<IDirect3DTexture9> a(MakeTexture(1, 1, {0xff204080}));
    ASSERT_EQ(device_->SetTexture(0, a.get()), D3D_OK);
    // Stage 0 writes the texture to TEMP, stage 1 adds TEMP to the diffuse colour, stage 2 is off.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Because the result goes to TEMP, CURRENT is left as it was, and for the first stage that is
    // the diffuse colour.
    device_->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEMP);
    // CURRENT is still the diffuse 0x101010 here, so the sum is 0x204080 + 0x101010 = 0x305090.
    // Had stage 0 also written CURRENT, the texture would be added to itself.
    device_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device_->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device_->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_SELECTARG1); // after DISABLE: ignored
    // If the chain went on past the disabled stage, the pixel would show the texture factor
    // instead of the sum.
    device_->SetTextureStageState(3, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    Clear(kBlack);
    DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(0, 0, 16, 16, 0, 0, 1, 1, 0xff101010), 2);
    EXPECT_TRUE(Near(0xff305090, Pixel(4, 4)));
    // Stage 0 disabled: the diffuse colour alone.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // No clear is needed before this draw, since the same quad covers the pixel again with
    // blending left as it was.
    DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(0, 0, 16, 16, 0, 0, 1, 1, 0xff101010), 2);
    EXPECT_TRUE(Near(0xff101010, Pixel(4, 4)));
    device_->SetTexture(0, nullptr);
}

TEST_F(TextureTest, TextureTransformScalesAndProjectsCoordinates) {
    Com<IDirect3DTexture9> t(MakeTexture(2, 1, {kRed, kGreen}));
    ASSERT_EQ(device_->SetTexture(0, t.get()), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    PointSampling();
    // Transforms act on transformed geometry only; draw in world space through an orthographic view.
    D3DMATRIX view = IdentityMatrix();
    // The view moves the quad from z = 0 to z = 5, between the 1 and 10 passed to Ortho. Without
    // it the quad would lie in front of the near plane and be clipped.
    view._43 = 5;
    device_->SetTransform(D3DTS_VIEW, &view);
    const D3DMATRIX proj = Ortho(16, 16, 1, 10);
    device_->SetTransform(D3DTS_PROJECTION, &proj);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    struct V {
        float x, y, z, u, v;
    };
    const std::vector<V> quad = {{-8, 8, 0, 0, 0}, {8, 8, 0, 1, 0}, {8, -8, 0, 1, 1}, {-8, -8, 0, 0, 1}};
    // An ASSERT inside a lambda leaves the lambda, not the test, so the pixel checks after a
    // failed draw still run and report too.
    const auto draw = [&] {
        ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(V)), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
    };
    Clear(kBlack);
    draw();
    // The quad spans 16 pixels, so pixel 3 has u = 3/16 (red, the left texel) and pixel 11 has u =
    // 11/16 (green). This is the reference before any transform is switched on.
    EXPECT_EQ(Pixel(3, 3), kRed);
    EXPECT_EQ(Pixel(11, 3), kGreen);
    // u' = 2u (wraps twice across the quad); the third row adds an offset through the expanded 1.
    D3DMATRIX m = IdentityMatrix();
    m._11 = 2;
    // Two coordinates are extended to (u, v, 1), so the third row acts as the translation: u' = 2u
    // + 0.5.
    m._31 = 0.5f;
    device_->SetTransform(D3DTS_TEXTURE0, &m);
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    draw();
    // Pixel x = 1: u = 0.0625, u' = 0.625 (green); x = 5: u = 0.3125, u' = 1.125 (red).
    EXPECT_EQ(Pixel(1, 3), kGreen);
    // u' = 1.125 is past the edge and wraps to 0.125, so this check relies on the wrap addressing
    // that is in force here.
    EXPECT_EQ(Pixel(5, 3), kRed);
    // Projected: (u, v, 1) divided by the third component, here 4: u' = u / 4 stays red.
    D3DMATRIX p = IdentityMatrix();
    p._33 = 4;
    device_->SetTransform(D3DTS_TEXTURE0, &p);
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    draw();
    // Pixel 13 has u = 0.8125, which is green by itself; divided by 4 it is 0.203, which is red.
    // The check therefore fails if the division is left out.
    EXPECT_EQ(Pixel(13, 3), kRed);
    // Camera-space position as coordinates: x from -8 to 8 scaled into 0..1 by the transform.
    D3DMATRIX c = IdentityMatrix();
    c._11 = 1.f / 16;
    c._41 = 0.5f;
    device_->SetTransform(D3DTS_TEXTURE0, &c);
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // The generated position replaces the vertex coordinates as the input of the transform. With
    // u' = x / 16 + 0.5, pixel 3 is at x = -5 and gives 0.1875, and pixel 12 is at x = 4 and gives
    // 0.75.
    device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    draw();
    EXPECT_EQ(Pixel(3, 3), kRed);
    EXPECT_EQ(Pixel(12, 3), kGreen);
    device_->SetTexture(0, nullptr);
}

// Camera-space normals and reflection vectors as coordinates, read through a texture matrix
// that turns the vector's z (and x) into u.
TEST_F(TextureTest, CameraSpaceNormalAndReflectionVectorAsCoordinates) {
    Com<IDirect3DTexture9> t(MakeTexture(2, 1, {kRed, kGreen}));
    ASSERT_EQ(device_->SetTexture(0, t.get()), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    PointSampling();
    D3DMATRIX view = IdentityMatrix();
    view._43 = 5;
    device_->SetTransform(D3DTS_VIEW, &view);
    const D3DMATRIX proj = Ortho(16, 16, 1, 10);
    device_->SetTransform(D3DTS_PROJECTION, &proj);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Without a local viewer the reflection uses one view direction for the whole quad, so equal
    // normals give one flat colour and a single pixel is enough to check.
    device_->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // u' = 0.25 - 0.5 z + 0.5 x: green for vectors pointing at the camera (z = -1), red for x = 1.
    D3DMATRIX m{};
    m._11 = 0.5f;
    m._31 = -0.5f;
    m._41 = 0.25f;
    m._44 = 1;
    device_->SetTransform(D3DTS_TEXTURE0, &m);
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // The vertices carry no texture coordinates at all, so what the stage samples can come only
    // from the generated vector.
    struct V {
        float x, y, z, nx, ny, nz;
    };
    const auto draw = [&](float nx, float nz) {
        const std::vector<V> quad = {
            {-8, 8, 0, nx, 0, nz}, {8, 8, 0, nx, 0, nz}, {8, -8, 0, nx, 0, nz}, {-8, -8, 0, nx, 0, nz}};
        ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(V)), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
    };
    // This makes (h, 0, -h) a unit normal at 45 degrees. With E = (0, 0, -1) towards the viewer, R
    // = 2(N.E)N - E = (1, 0, -1) - (0, 0, -1) = (1, 0, 0).
    const float h = std::sqrt(0.5f);
    struct Case {
        DWORD source;
        float nx, nz;
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {D3DTSS_TCI_CAMERASPACENORMAL, 0, -1, kGreen},           // u' = 0.75
        {D3DTSS_TCI_CAMERASPACENORMAL, 1, 0, kGreen},            // u' = 0.75
        {D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, 0, -1, kGreen}, // R = (0, 0, -1): u' = 0.75
        {D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, h, -h, kGreen}, // R = (1, 0, 0): u' = 0.75
        {D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, -h, -h, kRed},  // R = (-1, 0, 0): u' = -0.25, clamped
        {D3DTSS_TCI_CAMERASPACENORMAL, -1, 0, kRed},             // u' = -0.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.nx << " " << c.nz);
        device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.source);
        // Clamping is what tells the cases apart: under wrap addressing u' = -0.25 would become
        // 0.75 and turn green.
        device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        Clear(kBlack);
        draw(c.nx, c.nz);
        EXPECT_EQ(Pixel(5, 5), c.expected);
    }
    device_->SetTexture(0, nullptr);
}

TEST_F(TextureTest, BumpMapShiftsTheNextStageLookup) {
    // A constant (du, dv) = (0.5, 0) bump texel moves the lookup of stage 1 half a texture right.
    Com<IDirect3DTexture9> bump;
    ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, bump.out(), nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(bump->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // V8U8 holds signed bytes with du first, so 127 is the largest value, 1.0.
    static_cast<BYTE*>(lr.pBits)[0] = 127; // du = 1
    static_cast<BYTE*>(lr.pBits)[1] = 0;   // dv = 0
    ASSERT_EQ(bump->UnlockRect(0), D3D_OK);
    Com<IDirect3DTexture9> colour(MakeTexture(2, 1, {kRed, kGreen}));
    ASSERT_EQ(device_->SetTexture(0, bump.get()), D3D_OK);
    ASSERT_EQ(device_->SetTexture(1, colour.get()), D3D_OK);
    PointSampling(1);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    // The shift in u is M00 * du + M10 * dv = 0.5 * 1 + 0.5 * 0 = 0.5.
    device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, Bits(0.5f));
    // This entry multiplies dv, which is 0, so it must not change the result. An implementation
    // that mixed up the two entries would still shift u in the second draw, where M00 is 0 and
    // this stays 0.5.
    device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, Bits(0.5f));
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The vertices hold one coordinate set, so stage 1 has to share set 0 with the bump stage.
    device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device_->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Clear(kBlack);
    DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(-0.5f, -0.5f, 15.5f, 15.5f, 0, 0, 1, 1), 2);
    EXPECT_EQ(Pixel(2, 2), kGreen); // u = 0.16 + 0.5
    // With M00 at 0 the lookup falls back to u = 2.5 / 16 = 0.156, the red texel, which shows that
    // the green above came from the bump offset.
    device_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, 0);
    DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(-0.5f, -0.5f, 15.5f, 15.5f, 0, 0, 1, 1), 2);
    EXPECT_EQ(Pixel(2, 2), kRed);
    device_->SetTexture(0, nullptr);
    device_->SetTexture(1, nullptr);
}

TEST_F(TextureTest, LockedChangesReachTheNextDraw) {
    Com<IDirect3DTexture9> t(MakeTexture(1, 1, {kRed}));
    ASSERT_EQ(device_->SetTexture(0, t.get()), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    Com<IDirect3DVertexBuffer9> vb;
    const auto quad = TexQuad(0, 0, 16, 16, 0, 0, 1, 1);
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof(ScreenTexVertex) * 4, 0, kScreenTexFvf, D3DPOOL_MANAGED,
                                          vb.out(), nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, quad.data(), sizeof(ScreenTexVertex) * 4);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    // Both the texture and the vertex buffer are bound by pointer and stay the same objects, so
    // any change between two draws must come from what was written under a lock.
    const auto draw = [&] {
        ASSERT_EQ(device_->SetFVF(kScreenTexFvf), D3D_OK);
        ASSERT_EQ(device_->SetStreamSource(0, vb.get(), 0, sizeof(ScreenTexVertex)), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
    };
    Clear(kBlack);
    draw();
    EXPECT_EQ(Pixel(8, 8), kRed);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    platform::d3d9::WriteArgb(D3DFMT_A8R8G8B8, kBlue, static_cast<BYTE*>(lr.pBits));
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    // Neither SetTexture nor Clear comes in between: the unlock alone has to make the new texel
    // visible.
    draw();
    EXPECT_EQ(Pixel(8, 8), kBlue);
    // A partial lock of the vertex buffer: move the second half of the quad off the left.
    ASSERT_EQ(vb->Lock(2 * sizeof(ScreenTexVertex), 2 * sizeof(ScreenTexVertex), &data, 0), D3D_OK);
    // The pointer starts at the locked offset, so index 0 is the third vertex of the buffer.
    auto* v = static_cast<ScreenTexVertex*>(data);
    // The right edge now runs from (16, 0) to (8, 16). At y = 14 it is at x = 16 - 14 / 2 = 9, so
    // pixel 13 falls outside and pixel 2 stays inside.
    v[0].x = 8; // vertex 2
    v[1].x = 0; // vertex 3 (unchanged)
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    Clear(kBlack);
    draw();
    EXPECT_EQ(Pixel(13, 14), kBlack);
    EXPECT_EQ(Pixel(2, 14), kBlue);
    ASSERT_EQ(device_->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
}

TEST_F(TextureTest, RenderToTextureThenReadAndSampleIt) {
    Com<IDirect3DTexture9> target;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     target.out(), nullptr),
              D3D_OK);
    Com<IDirect3DSurface9> level;
    ASSERT_EQ(target->GetSurfaceLevel(0, level.out()), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, level.get()), D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), D3D_OK);
    // With no depth surface bound, the clear names the colour target alone; asking for depth as
    // well would make the call fail.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.f, 0), D3D_OK);
    // Only the left half is drawn over the blue clear, so the result is asymmetric and a
    // horizontal flip in the read-back or in the later sampling would show.
    FillRect(0, 0, 4, 8, kRed);
    const std::vector<D3DCOLOR> drawn = Read(level.get());
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x)
            ASSERT_EQ(drawn[y * 8 + x], x < 4 ? kRed : kBlue) << x << ", " << y;

    // Back to the back buffer, the texture on a quad.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer_.get()), D3D_OK);
    ASSERT_EQ(device_->SetTexture(0, target.get()), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    PointSampling();
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.f, 0), D3D_OK);
    // The quad maps the 8 x 8 texels one to one onto pixels, and everything beyond column or row 7
    // must keep the black clear.
    DrawUp(D3DPT_TRIANGLEFAN, kScreenTexFvf, TexQuad(-0.5f, -0.5f, 7.5f, 7.5f, 0, 0, 1, 1), 2);
    const std::vector<D3DCOLOR> pixels = Read();
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixels[y * kWidth + x], x >= 8 || y >= 8 ? kBlack
                                              : x < 4          ? kRed
                                                               : kBlue)
                << x << ", " << y;
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
}

TEST_F(TextureTest, StretchRectAndColorFillWorkOnTargets) {
    Com<IDirect3DSurface9> target;
    ASSERT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, target.out(),
                                          nullptr),
              D3D_OK);
    Clear(kBlack);
    // The fill ends at column 8, an even boundary, so each pixel of the halved copy comes from
    // columns of one colour: column 3 from source columns 6 and 7, column 4 from 8 and 9.
    FillRect(0, 0, 8, 16, kRed);
    // The back buffer's left half (red) and right half (black), halved into 8 x 8.
    ASSERT_EQ(device_->StretchRect(backBuffer_.get(), nullptr, target.get(), nullptr, D3DTEXF_POINT), D3D_OK);
    std::vector<D3DCOLOR> pixels = Read(target.get());
    EXPECT_EQ(pixels[3 * 8 + 3], kRed);
    EXPECT_EQ(pixels[3 * 8 + 4], kBlack);
    // The right and bottom edges are exclusive, so the fill covers columns and rows 2 and 3. The
    // checks at (1, 1) and (6, 1) show that the stretched picture around it is kept.
    const RECT fill{2, 2, 4, 4};
    ASSERT_EQ(device_->ColorFill(target.get(), &fill, kGreen), D3D_OK);
    // The lockable target reads back through LockRect as well.
    D3DLOCKED_RECT lr;
    ASSERT_EQ(target->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The lambda reads through lr by reference, so it is valid only until the UnlockRect below and
    // before lr is used for the next surface.
    const auto at = [&](int x, int y) {
        return platform::d3d9::ReadArgb(D3DFMT_A8R8G8B8,
                                        static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * 4);
    };
    EXPECT_EQ(at(2, 2), kGreen);
    EXPECT_EQ(at(1, 1), kRed);
    EXPECT_EQ(at(6, 1), kBlack);
    ASSERT_EQ(target->UnlockRect(), D3D_OK);
    // From an off-screen plain surface in CPU memory onto the back buffer.
    Com<IDirect3DSurface9> plain;
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, plain.out(), nullptr),
        D3D_OK);
    ASSERT_EQ(plain->LockRect(&lr, nullptr, 0), D3D_OK);
    // i / 2 is the row and i % 2 the column, giving a blue top row and a white bottom row.
    // Stepping by Pitch allows for padded rows.
    for (int i = 0; i < 4; ++i)
        platform::d3d9::WriteArgb(D3DFMT_A8R8G8B8, i < 2 ? kBlue : kWhite,
                                  static_cast<BYTE*>(lr.pBits) + (i / 2) * lr.Pitch + (i % 2) * 4);
    ASSERT_EQ(plain->UnlockRect(), D3D_OK);
    const RECT dest{8, 8, 16, 16};
    // Each source pixel grows to a 4 x 4 block. (9, 9) lies in the top blocks and is blue, (14,
    // 14) in the bottom ones and is white, and column 2 is outside the destination and still red.
    ASSERT_EQ(device_->StretchRect(plain.get(), nullptr, backBuffer_.get(), &dest, D3DTEXF_NONE), D3D_OK);
    pixels = Read();
    EXPECT_EQ(pixels[9 * kWidth + 9], kBlue);
    EXPECT_EQ(pixels[14 * kWidth + 14], kWhite);
    EXPECT_EQ(pixels[9 * kWidth + 2], kRed);
}

} // namespace
