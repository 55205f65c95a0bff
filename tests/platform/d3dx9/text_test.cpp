/*
 * Turns short strings into extruded meshes with D3DXCreateTextA and checks their geometry, metrics
 * and error codes. The fixture selects a font into a screen device context before a test and
 * undoes that afterwards, and its Text helper passes both the device and that context to the call.
 * FacesOf then unpacks the indexed mesh into plain triangles, which KindOf sorts by normal and
 * Covers probes for points in the xy plane, so the checks need no knowledge of vertex order.
 */
#include "platform/d3dx9/d3dx9shape.h"
#include "platform/gdi/font.h"
#include "tests/platform/d3dx9/mesh_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct Face {
    D3DXVECTOR3 p[3], n[3];
};

// The order matters: the first test uses the value as an index into a four-element count array,
// from Front at 0 to Other at 3.
enum class Kind { Front, Back, Side, Other };

// The comparisons are exact, so a cap normal that is even slightly off counts as Other. A normal
// with z equal to 0 is a Side whatever its length; the length is checked separately.
Kind KindOf(const D3DXVECTOR3& n) {
    if (n.x == 0 && n.y == 0 && n.z == 1) return Kind::Front;
    if (n.x == 0 && n.y == 0 && n.z == -1) return Kind::Back;
    if (n.z == 0) return Kind::Side;
    return Kind::Other;
}

std::vector<Face> FacesOf(ID3DXMesh* mesh) {
    const std::vector<DWORD> indices = Indices(mesh);
    const std::vector<D3DXVECTOR3> positions = Positions(mesh);
    std::vector<Face> out(indices.size() / 3);
    for (size_t f = 0; f < out.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            out[f].p[k] = positions[indices[f * 3 + k]];
            out[f].n[k] = NormalOf(mesh, indices[f * 3 + k]);
        }
    return out;
}

// Takes the sign of the point against each edge. For (0,0), (1,0), (0,1) and the point (0.25,
// 0.25) the values are 0.25, 0.5 and 0.25, so it is covered. Points on an edge count too, while
// the inside of a clockwise triangle does not.
bool Covers(const Face& f, float x, float y) {
    const auto side = [&](int a, int b) {
        return (f.p[b].x - f.p[a].x) * (y - f.p[a].y) - (f.p[b].y - f.p[a].y) * (x - f.p[a].x);
    };
    return side(0, 1) >= 0 && side(1, 2) >= 0 && side(2, 0) >= 0; // counter-clockwise in xy
}

class D3dxText : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        LOGFONTA lf{};
        // A negative height asks GDI for a character height of 32 units instead of a cell height.
        lf.lfHeight = -32;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        font_ = CreateFontIndirectA(&lf);
        dc_ = GetDC(nullptr);
        old_ = SelectObject(dc_, font_);
    }
    // The old object goes back first, because a font should not be deleted while a device context
    // still has it selected.
    void TearDown() override {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
        DeleteObject(font_);
        DeviceTest::TearDown();
    }
    // The metrics array needs one entry per character of the text; the adjacency is requested only
    // if a buffer holder is given.
    HRESULT Text(const char* text, float deviation, float extrusion, Com<ID3DXMesh>& mesh,
                 GLYPHMETRICSFLOAT* metrics = nullptr, Com<ID3DXBuffer>* adjacency = nullptr) {
        return D3DXCreateTextA(device_, dc_, text, deviation, extrusion, mesh.out(),
                               adjacency ? adjacency->out() : nullptr, metrics);
    }

    HFONT font_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

} // namespace

TEST_F(D3dxText, ExtrudedLettersHaveExactFaceAndSideNormals) {
    Com<ID3DXMesh> mesh;
    Com<ID3DXBuffer> adjacency;
    ASSERT_EQ(Text("A", 0.01f, 0.3f, mesh, nullptr, &adjacency), D3D_OK);
    EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
    EXPECT_EQ(mesh->GetOptions() & D3DXMESH_32BIT, 0u);
    int count[4] = {};
    float top = 0;
    for (const Face& f : FacesOf(mesh.get())) {
        const Kind kind = KindOf(f.n[0]);
        ++count[static_cast<int>(kind)];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(KindOf(f.n[k]), kind); // faces never share vertices across the edges
            // The depth takes just the two exact end values: the front lies at 0 and the extrusion
            // runs towards negative z.
            EXPECT_TRUE(f.p[k].z == 0 || f.p[k].z == -0.3f);
            top = std::max(top, f.p[k].y);
        }
        if (kind == Kind::Front) {
            EXPECT_TRUE(f.p[0].z == 0 && f.p[1].z == 0 && f.p[2].z == 0);
        } else if (kind == Kind::Back) {
            EXPECT_TRUE(f.p[0].z == -0.3f && f.p[1].z == -0.3f && f.p[2].z == -0.3f);
        } else {
            EXPECT_NEAR(std::hypot(f.n[0].x, f.n[0].y), 1.f, 1e-5f);
        }
        // The winding agrees with the normal: clockwise seen from outside.
        D3DXVECTOR3 e1 = f.p[1] - f.p[0], e2 = f.p[2] - f.p[0], cross;
        D3DXVec3Cross(&cross, &e1, &e2);
        // Zero is accepted so that a sliver without area does not fail.
        EXPECT_GE(D3DXVec3Dot(&cross, &f.n[0]), 0.f);
    }
    EXPECT_GT(count[0], 0);
    EXPECT_EQ(count[0], count[1]);
    EXPECT_GT(count[2], 0);
    EXPECT_EQ(count[3], 0);
    EXPECT_GT(top, 0.5f); // about one unit per em
    EXPECT_LT(top, 1.f);
    // A closed solid: every edge has a neighbour.
    const auto* adj = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    for (DWORD i = 0; i < mesh->GetNumFaces() * 3; ++i)
        EXPECT_NE(adj[i], D3DX_ADJACENCY_NONE) << i;
}

TEST_F(D3dxText, CountersStayOpen) {
    Com<ID3DXMesh> mesh;
    ASSERT_EQ(Text("o", 0.01f, 0.2f, mesh), D3D_OK);
    const std::vector<Face> faces = FacesOf(mesh.get());
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const Face& f : faces)
        for (const D3DXVECTOR3& p : f.p) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            bottom = std::min(bottom, p.y), top = std::max(top, p.y);
        }
    const float cx = (left + right) / 2, cy = (bottom + top) / 2;
    bool centre = false, ring = false;
    // Counted so that the check inside the loop cannot pass merely by not running.
    int inner = 0;
    for (const Face& f : faces) {
        if (KindOf(f.n[0]) == Kind::Front) {
            centre |= Covers(f, cx, cy);
            // Just inside the left extreme at mid height, the point falls in the stroke of the
            // letter.
            ring |= Covers(f, left + 0.02f, cy);
        }
        // Walls of the counter face its middle.
        if (KindOf(f.n[0]) == Kind::Side &&
            std::hypot(f.p[0].x - cx, f.p[0].y - cy) < 0.42f * (right - left)) {
            // The outer outline is half the width from the centre at its left and right ends, so
            // 0.42 of the width keeps those walls out.
            ++inner;
            EXPECT_GT(f.n[0].x * (cx - f.p[0].x) + f.n[0].y * (cy - f.p[0].y), 0.f);
        }
    }
    EXPECT_FALSE(centre);
    EXPECT_TRUE(ring);
    EXPECT_GT(inner, 0);
}

TEST_F(D3dxText, MetricsAndDeviation) {
    GLYPHMETRICSFLOAT m[2] = {};
    Com<ID3DXMesh> fine, coarse;
    ASSERT_EQ(Text("Ao", 0.001f, 0.1f, fine, m), D3D_OK);
    EXPECT_GT(m[0].gmfCellIncX, 0.5f);
    EXPECT_EQ(m[0].gmfCellIncY, 0.f);
    EXPECT_GT(m[1].gmfBlackBoxX, 0.f);
    EXPECT_GT(m[1].gmfptGlyphOrigin.y, 0.f);
    // The second letter starts at the first one's advance.
    float left = 1e9f;
    for (const Face& f : FacesOf(fine.get()))
        for (const D3DXVECTOR3& p : f.p)
            if (p.x > m[0].gmfCellIncX) left = std::min(left, p.x);
    // Vertices beyond the first advance belong to the "o", and its black box starts at its own
    // origin offset from there.
    EXPECT_NEAR(left, m[0].gmfCellIncX + m[1].gmfptGlyphOrigin.x, 0.01f);
    ASSERT_EQ(Text("Ao", 0.05f, 0.1f, coarse), D3D_OK);
    EXPECT_LT(coarse->GetNumVertices(), fine->GetNumVertices()); // curves follow the deviation
}

TEST_F(D3dxText, TextIsUtf8WithLatin1Bytes) {
    Com<ID3DXMesh> utf8, latin1;
    ASSERT_EQ(Text("\xC3\xA9", 0.01f, 0.1f, utf8), D3D_OK);
    // The byte E9 would open a three-byte UTF-8 sequence, so alone it is malformed and is read as
    // Latin-1, giving the same letter as the pair C3 A9.
    ASSERT_EQ(Text("\xE9", 0.01f, 0.1f, latin1), D3D_OK);
    EXPECT_EQ(Positions(utf8.get()), Positions(latin1.get()));
    EXPECT_EQ(Indices(utf8.get()), Indices(latin1.get()));
}

TEST_F(D3dxText, RefusesWhatGivesNoMesh) {
    Com<ID3DXMesh> mesh;
    EXPECT_EQ(Text("", 0.01f, 0.1f, mesh), D3DERR_INVALIDCALL);
    // Spaces have an advance but no outline, so there is nothing to triangulate.
    EXPECT_EQ(Text("  ", 0.01f, 0.1f, mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(Text("A", 0.01f, -1.f, mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(Text("A", -0.01f, 1.f, mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextA(device_, nullptr, "A", 0.01f, 0.1f, mesh.out(), nullptr, nullptr),
              D3DERR_INVALIDCALL);
    // None of the refused calls above may leave a mesh behind.
    EXPECT_FALSE(mesh);
    // A deviation of 0 means one font unit.
    EXPECT_EQ(Text("A", 0.f, 0.1f, mesh), D3D_OK);
}
