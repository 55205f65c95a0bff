// Rasterisation and the per-pixel states: clears, pixel centres, culling, depth, stencil, clip
// planes, blending, alpha test and colour writes.
#include "tests/platform/d3d9/gl/pixel_fixture.h"

#include <cstring>

namespace {

TEST_F(PixelTest, ClearFillsTheViewportCutByRectanglesAndScissor) {
    Clear(kBlue);
    ExpectRect(Read(), 0, 0, kWidth, kHeight, kBlue, kBlue);

    const D3DRECT rects[] = {{2, 3, 6, 5}, {10, 10, 20, 20}};
    ASSERT_EQ(device_->Clear(2, rects, D3DCLEAR_TARGET, kRed, 1.f, 0), D3D_OK);
    std::vector<D3DCOLOR> pixels = Read();
    EXPECT_EQ(pixels[3 * kWidth + 2], kRed);
    EXPECT_EQ(pixels[4 * kWidth + 5], kRed);
    EXPECT_EQ(pixels[5 * kWidth + 5], kBlue);
    EXPECT_EQ(pixels[15 * kWidth + 15], kRed); // cut at the target's edge
    EXPECT_EQ(pixels[9 * kWidth + 10], kBlue);

    const D3DVIEWPORT9 vp{4, 4, 4, 4, 0.f, 1.f};
    ASSERT_EQ(device_->SetViewport(&vp), D3D_OK);
    Clear(kGreen);
    pixels = Read();
    EXPECT_EQ(pixels[4 * kWidth + 4], kGreen);
    EXPECT_EQ(pixels[7 * kWidth + 7], kGreen);
    EXPECT_EQ(pixels[8 * kWidth + 8], kBlue);

    const RECT scissor{5, 5, 6, 6};
    ASSERT_EQ(device_->SetScissorRect(&scissor), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 1.f, 0), D3D_OK);
    pixels = Read();
    EXPECT_EQ(pixels[5 * kWidth + 5], kWhite);
    EXPECT_EQ(pixels[4 * kWidth + 4], kGreen);
}

TEST_F(PixelTest, ClearOfAnX8TargetReadsOpaque) {
    D3DPRESENT_PARAMETERS pp = Params();
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    TearDown();
    device_ = nullptr;
    d3d_ = nullptr;
    CreateDevice(pp);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00123456, 1.f, 0), D3D_OK);
    EXPECT_EQ(Pixel(3, 3), 0xff123456u);
}

// D3D9 samples pixels at integer coordinates: a rectangle from 0.5 to 4.5 covers pixels 1 to 4.
TEST_F(PixelTest, PixelCentresLieAtIntegerCoordinates) {
    struct Case {
        float x0, y0, x1, y1;
        UINT px0, py0, px1, py1;
    };
    const Case cases[] = {
        {0.f, 0.f, 4.f, 4.f, 0, 0, 4, 4},
        {0.5f, 0.5f, 4.5f, 4.5f, 1, 1, 5, 5},
        {-0.5f, 2.5f, 3.5f, 6.5f, 0, 3, 4, 7},
        {3.4f, 3.4f, 5.6f, 4.6f, 4, 4, 6, 5},
    };
    for (const Case& c : cases) {
        Clear(kBlack);
        FillRect(c.x0, c.y0, c.x1, c.y1, kRed);
        SCOPED_TRACE(testing::Message() << c.x0 << ", " << c.y0 << " - " << c.x1 << ", " << c.y1);
        ExpectRect(Read(), c.px0, c.py0, c.px1, c.py1, kRed, kBlack);
    }
}

TEST_F(PixelTest, CullModesDropTrianglesByScreenWinding) {
    // Clockwise on screen (y down) is D3D's front face.
    const std::vector<ScreenVertex> clockwise = {
        {0, 0, 0.5f, 1, kRed}, {16, 0, 0.5f, 1, kRed}, {0, 16, 0.5f, 1, kRed}};
    const std::vector<ScreenVertex> counter = {
        {0, 0, 0.5f, 1, kRed}, {0, 16, 0.5f, 1, kRed}, {16, 0, 0.5f, 1, kRed}};
    struct Case {
        DWORD cull;
        bool drawsClockwise, drawsCounter;
    };
    const Case cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull);
        ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, c.cull), D3D_OK);
        Clear(kBlack);
        DrawUp(D3DPT_TRIANGLELIST, kScreenFvf, clockwise, 1);
        EXPECT_EQ(Pixel(2, 2), c.drawsClockwise ? kRed : kBlack);
        EXPECT_EQ(Pixel(14, 14), kBlack);
        Clear(kBlack);
        DrawUp(D3DPT_TRIANGLELIST, kScreenFvf, counter, 1);
        EXPECT_EQ(Pixel(2, 2), c.drawsCounter ? kRed : kBlack);
    }
}

TEST_F(PixelTest, TransformedTriangleLandsWhereTheMatricesPutIt) {
    // A red triangle in world space, seen through view and projection; the default cull mode
    // keeps it, its mirror image is culled.
    D3DMATRIX view = IdentityMatrix();
    view._43 = 5; // the camera 5 units behind the origin
    ASSERT_EQ(device_->SetTransform(D3DTS_VIEW, &view), D3D_OK);
    const D3DMATRIX proj = Ortho(16, 16, 1, 10);
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &proj), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    // World x from -8 to 8 maps to pixels 0..16, y up; this triangle covers the upper left.
    const std::vector<WorldVertex> tri = {{-8, 8, 0, kRed}, {8, 8, 0, kRed}, {-8, -8, 0, kRed}};
    Clear(kBlack);
    DrawUp(D3DPT_TRIANGLELIST, kWorldFvf, tri, 1);
    std::vector<D3DCOLOR> pixels = Read();
    EXPECT_EQ(pixels[1 * kWidth + 1], kRed);
    EXPECT_EQ(pixels[1 * kWidth + 13], kRed);
    EXPECT_EQ(pixels[14 * kWidth + 14], kBlack);
    // Pixel centre (x, y) is world (x - 8, 8 - y): the diagonal x + y < 16 belongs to the triangle.
    EXPECT_EQ(pixels[7 * kWidth + 8], kRed);
    EXPECT_EQ(pixels[8 * kWidth + 8], kBlack);

    const std::vector<WorldVertex> mirrored = {{-8, 8, 0, kGreen}, {-8, -8, 0, kGreen}, {8, 8, 0, kGreen}};
    DrawUp(D3DPT_TRIANGLELIST, kWorldFvf, mirrored, 1);
    EXPECT_EQ(Pixel(1, 1), kRed);
}

TEST_F(PixelTest, DepthTestKeepsTheNearerSurface) {
    struct Case {
        DWORD func;
        bool secondWins;
    };
    const Case cases[] = {{D3DCMP_LESSEQUAL, true}, {D3DCMP_GREATER, false}, {D3DCMP_ALWAYS, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.func);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, c.func), D3D_OK);
        Clear(kBlack);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS), D3D_OK);
        FillRect(0, 0, 16, 16, kRed, 0.6f);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, c.func), D3D_OK);
        FillRect(0, 0, 16, 16, kGreen, 0.3f);
        EXPECT_EQ(Pixel(5, 5), c.secondWins ? kGreen : kRed);
    }
    // Without depth writes the first surface's depth stays.
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL), D3D_OK);
    Clear(kBlack);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), D3D_OK);
    FillRect(0, 0, 16, 16, kRed, 0.3f);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE), D3D_OK);
    FillRect(0, 0, 16, 16, kGreen, 0.6f);
    EXPECT_EQ(Pixel(5, 5), kGreen);
}

TEST_F(PixelTest, StencilMaskLimitsASecondDraw) {
    Clear(kBlack);
    // First pass: mark a rectangle in the stencil buffer without touching the colours.
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILREF, 2), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);
    FillRect(4, 4, 10, 8, kRed);
    EXPECT_EQ(Pixel(5, 5), kBlack);
    // Second pass: only where the stencil equals the reference.
    ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 15), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP), D3D_OK);
    FillRect(0, 0, 16, 16, kGreen);
    ExpectRect(Read(), 4, 4, 10, 8, kGreen, kBlack);
    // Incrementing on a second mark makes the reference miss there.
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);
    FillRect(4, 4, 6, 8, kRed);
    ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 15), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP), D3D_OK);
    FillRect(0, 0, 16, 16, kBlue);
    const std::vector<D3DCOLOR> pixels = Read();
    EXPECT_EQ(pixels[5 * kWidth + 4], kGreen);
    EXPECT_EQ(pixels[5 * kWidth + 7], kBlue);
}

TEST_F(PixelTest, UserClipPlaneCutsInWorldSpace) {
    D3DMATRIX view = IdentityMatrix();
    view._43 = 5;
    ASSERT_EQ(device_->SetTransform(D3DTS_VIEW, &view), D3D_OK);
    const D3DMATRIX proj = Ortho(16, 16, 1, 10);
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &proj), D3D_OK);
    D3DMATRIX world = IdentityMatrix();
    world._41 = 2; // the plane sees the moved vertices
    ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    const float keepLeftOfZero[4] = {-1, 0, 0, 0}; // points with -x >= 0 stay
    ASSERT_EQ(device_->SetClipPlane(0, keepLeftOfZero), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0), D3D_OK);
    const std::vector<WorldVertex> quad = {
        {-10, 8, 0, kRed}, {6, 8, 0, kRed}, {6, -8, 0, kRed}, {-10, -8, 0, kRed}};
    Clear(kBlack);
    DrawUp(D3DPT_TRIANGLEFAN, kWorldFvf, quad, 2);
    ExpectRect(Read(), 0, 0, 8, 16, kRed, kBlack);

    ASSERT_EQ(device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0), D3D_OK);
    Clear(kBlack);
    DrawUp(D3DPT_TRIANGLEFAN, kWorldFvf, quad, 2);
    ExpectRect(Read(), 0, 0, 16, 16, kRed, kBlack);
}

TEST_F(PixelTest, BlendingCombinesSourceAndDestination) {
    struct Case {
        DWORD src, dest, op;
        D3DCOLOR source, target, expected;
    };
    const Case cases[] = {
        // Translucent source over a target: alpha 0x80 mixes about half and half.
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0x80ff0000, 0xff0000ff, 0xff80007f},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xff204060, 0xff102030, 0xff306090},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0xff102030, 0xff405060, 0x00303030},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN, 0xff105030, 0xff403060, 0xff103030},
        {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, 0xff808080, 0xff40ff00, 0xff208000},
        {D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x00ff0000, 0xff0000ff, 0xffff0000},
    };
    // Without a texture the vertex alpha must be selected explicitly.
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " " << c.dest << " " << c.op);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
        Clear(c.target);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, c.src), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, c.dest), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_BLENDOP, c.op), D3D_OK);
        FillRect(0, 0, 16, 16, c.source);
        const D3DCOLOR got = Pixel(8, 8);
        EXPECT_TRUE(Near(c.expected & 0x00ffffff, got & 0x00ffffff)) << std::hex << got;
    }
}

TEST_F(PixelTest, ColourWriteMaskKeepsMaskedChannels) {
    Clear(0xff102030);
    ASSERT_EQ(
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_BLUE),
        D3D_OK);
    FillRect(0, 0, 16, 16, 0xffa0b0c0);
    EXPECT_EQ(Pixel(3, 3), 0xffa020c0u);
}

// ALPHAREF 254 with NOTEQUAL drops exactly the texels marked with alpha 254.
TEST_F(PixelTest, AlphaTestDropsTheColourKeyMark) {
    struct Case {
        DWORD func, ref;
        BYTE alpha;
        bool drawn;
    };
    const Case cases[] = {
        {D3DCMP_NOTEQUAL, 254, 254, false}, {D3DCMP_NOTEQUAL, 254, 255, true},
        {D3DCMP_NOTEQUAL, 254, 253, true},  {D3DCMP_GREATER, 76, 76, false},
        {D3DCMP_GREATER, 76, 77, true},     {D3DCMP_NOTEQUAL, 255, 255, false},
    };
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.func << " " << c.ref << " " << int(c.alpha));
        Clear(kBlack);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHAREF, c.ref), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHAFUNC, c.func), D3D_OK);
        FillRect(0, 0, 16, 16, D3DCOLOR_ARGB(c.alpha, 0, 255, 0));
        EXPECT_EQ(Pixel(5, 5) & 0x00ffffff, c.drawn ? 0x0000ff00u : 0u);
    }
}

TEST_F(PixelTest, WireframeAndPointFillDrawOnlyEdgesAndCorners) {
    Clear(kBlack);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME), D3D_OK);
    FillRect(2, 2, 12, 12, kRed);
    std::vector<D3DCOLOR> pixels = Read();
    EXPECT_EQ(pixels[2 * kWidth + 6], kRed);   // top edge
    EXPECT_EQ(pixels[5 * kWidth + 9], kBlack); // inside, off the diagonal
    Clear(kBlack);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT), D3D_OK);
    FillRect(2, 2, 12, 12, kRed);
    pixels = Read();
    EXPECT_EQ(pixels[2 * kWidth + 2], kRed);
    EXPECT_EQ(pixels[2 * kWidth + 6], kBlack);
}

TEST_F(PixelTest, FlatShadingTakesTheFirstVertexColour) {
    const std::vector<ScreenVertex> tri = {
        {0, 0, 0.5f, 1, kRed}, {16, 0, 0.5f, 1, kGreen}, {0, 16, 0.5f, 1, kBlue}};
    ASSERT_EQ(device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT), D3D_OK);
    Clear(kBlack);
    DrawUp(D3DPT_TRIANGLELIST, kScreenFvf, tri, 1);
    EXPECT_EQ(Pixel(6, 6), kRed);
    ASSERT_EQ(device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD), D3D_OK);
    DrawUp(D3DPT_TRIANGLELIST, kScreenFvf, tri, 1);
    EXPECT_NE(Pixel(6, 6), kRed);
}

} // namespace

// Draws from resident buffers of pre-transformed vertices, without culling.
class IndexBufferTest : public PixelTest {
protected:
    // The vertices in a managed buffer, set on the device as stream 0.
    void SetVertices(const std::vector<ScreenVertex>& v) {
        EXPECT_EQ(device_->CreateVertexBuffer(static_cast<UINT>(v.size() * sizeof(ScreenVertex)), 0,
                                              kScreenFvf, D3DPOOL_MANAGED, vb.out(), nullptr),
                  D3D_OK);
        void* data = nullptr;
        EXPECT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, v.data(), v.size() * sizeof(ScreenVertex));
        EXPECT_EQ(vb->Unlock(), D3D_OK);
        EXPECT_EQ(device_->SetFVF(kScreenFvf), D3D_OK);
        EXPECT_EQ(device_->SetStreamSource(0, vb.get(), 0, sizeof(ScreenVertex)), D3D_OK);
        EXPECT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    }

    // The indices in a new managed buffer of their format, set on the device.
    void SetIndices(D3DFORMAT format, const std::vector<uint32_t>& indices) {
        const UINT size = format == D3DFMT_INDEX16 ? 2 : 4;
        ib.reset();
        EXPECT_EQ(device_->CreateIndexBuffer(static_cast<UINT>(indices.size()) * size, 0, format,
                                             D3DPOOL_MANAGED, ib.out(), nullptr),
                  D3D_OK);
        void* data = nullptr;
        EXPECT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
        for (size_t i = 0; i < indices.size(); ++i)
            std::memcpy(static_cast<BYTE*>(data) + i * size, &indices[i], size); // little-endian
        EXPECT_EQ(ib->Unlock(), D3D_OK);
        EXPECT_EQ(device_->SetIndices(ib.get()), D3D_OK);
    }

    void TearDown() override {
        ib.reset();
        vb.reset();
        PixelTest::TearDown();
    }

    Com<IDirect3DVertexBuffer9> vb;
    Com<IDirect3DIndexBuffer9> ib;
};

// Resident index buffers of both sizes: a draw reads from its start index and adds its base
// vertex, and later locks reach the GL copy.
TEST_F(IndexBufferTest, DrawsFromTheStartIndexAndBaseVertexAndFollowLocks) {
    // The left half red and the right half green, each as two triangles: (0, 1, 2) above its
    // diagonal and (2, 1, 3) below.
    std::vector<ScreenVertex> vertices;
    for (const auto& [x0, colour] : {std::pair{0.f, kRed}, std::pair{8.f, kGreen}})
        for (const auto& [x, y] : {std::pair{0.f, 0.f}, {8.f, 0.f}, {0.f, 16.f}, {8.f, 16.f}})
            vertices.push_back({x0 + x, y, 0.5f, 1, colour});
    SetVertices(vertices);

    for (const D3DFORMAT format : {D3DFMT_INDEX16, D3DFMT_INDEX32}) {
        SCOPED_TRACE(format == D3DFMT_INDEX16 ? "16-bit" : "32-bit");
        const UINT size = format == D3DFMT_INDEX16 ? 2 : 4;
        // A degenerate triangle first, so that only a draw from index 3 shows both triangles.
        SetIndices(format, {1, 1, 1, 0, 1, 2, 2, 1, 3});
        const auto draw = [&] {
            Clear(kBlue);
            ASSERT_EQ(device_->BeginScene(), D3D_OK);
            for (INT base : {0, 4})
                ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, base, 0, 4, 3, 2), D3D_OK);
            ASSERT_EQ(device_->EndScene(), D3D_OK);
        };
        draw();
        std::vector<D3DCOLOR> pixels = Read();
        EXPECT_EQ(pixels[1 * kWidth + 1], kRed);
        EXPECT_EQ(pixels[14 * kWidth + 6], kRed);
        EXPECT_EQ(pixels[1 * kWidth + 9], kGreen);
        EXPECT_EQ(pixels[14 * kWidth + 14], kGreen);

        // The lower triangles made degenerate through a lock of indices 6 to 8.
        void* data = nullptr;
        ASSERT_EQ(ib->Lock(6 * size, 3 * size, &data, 0), D3D_OK);
        for (UINT i = 0; i < 3; ++i) {
            const uint32_t one = 1;
            std::memcpy(static_cast<BYTE*>(data) + i * size, &one, size);
        }
        ASSERT_EQ(ib->Unlock(), D3D_OK);
        draw();
        pixels = Read();
        EXPECT_EQ(pixels[1 * kWidth + 1], kRed);
        EXPECT_EQ(pixels[14 * kWidth + 6], kBlue);
        EXPECT_EQ(pixels[1 * kWidth + 9], kGreen);
        EXPECT_EQ(pixels[14 * kWidth + 14], kBlue);
    }
}

// Locks of 16-bit indices that start or end inside an index: the whole index reaches the GL
// copy. The picture is a red square of vertices 0 to 3 or a green one of vertices 256 to 259, so
// that the high bytes choose.
TEST_F(IndexBufferTest, SixteenBitLocksInsideAnIndexReachTheDraw) {
    std::vector<ScreenVertex> vertices(260);
    for (UINT v = 0; v < 4; ++v) {
        const float x = v & 1 ? 16.f : 0.f, y = v & 2 ? 16.f : 0.f;
        vertices[v] = {x, y, 0.5f, 1, kRed};
        vertices[256 + v] = {x, y, 0.5f, 1, kGreen};
    }
    SetVertices(vertices);
    // Both triangles green, the second one repeating the first.
    SetIndices(D3DFMT_INDEX16, {256, 257, 258, 258, 257, 256});
    const auto draw = [&] {
        Clear(kBlue);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 260, 0, 2), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
    };
    const auto write = [&](UINT offset, std::vector<BYTE> bytes) {
        void* data = nullptr;
        ASSERT_EQ(ib->Lock(offset, static_cast<UINT>(bytes.size()), &data, 0), D3D_OK);
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_EQ(ib->Unlock(), D3D_OK);
    };
    draw();
    EXPECT_EQ(Pixel(1, 1), kGreen);
    EXPECT_EQ(Pixel(14, 14), kBlue);
    // From the high byte of index 0 to the low byte of index 5: the upper triangle red, the
    // lower one (2, 1, 259) drawn.
    write(1, {0, 1, 0, 2, 0, 2, 0, 1, 0, 3});
    draw();
    EXPECT_EQ(Pixel(1, 1), kRed);
    EXPECT_NE(Pixel(14, 14), kBlue);
    // The high byte of index 5 alone: both red.
    write(11, {0});
    draw();
    EXPECT_EQ(Pixel(14, 14), kRed);
}
