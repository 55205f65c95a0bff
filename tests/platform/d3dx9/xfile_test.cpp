/*
 * Loads X files from memory through D3DXLoadMeshFromXInMemory and checks the mesh, adjacency,
 * materials, effects and error codes that come back. The input is either text written in the test
 * or a tree of nodes that Write turns into text or binary, plain or compressed, so one cube can be
 * compared across forms. LoadX stores the outputs in a Result, which owns the interfaces and
 * releases them at the end of its scope. The tests go from a whole cube through frames, polygons,
 * colours and damaged files to compressed files of many blocks, exporter names and 32-bit indices.
 */
#include "platform/d3dx9/d3dx9mesh.h"
#include "platform/d3dx9/d3dx9xof.h"
#include "tests/platform/d3dx9/mesh_fixture.h"
#include "tests/support/xfile_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace xfile_writer;

namespace {

// A cube moved by its frame to x = 10, with per-face normals, texture coordinates and two
// materials: one inline, one referenced by name and textured.
const char kTextCube[] = R"(xof 0303txt 0032
// Comments, a template declaration and an unknown data object come first.
template Header {
 <3D82AB43-62DA-11cf-AB39-0020AF71E433>
 WORD major;
 WORD minor;
 DWORD flags;
}

Header {
 1;
 0;
 1;
}

Material Textured {
 1.000000;1.000000;1.000000;0.500000;;
 0.000000;
 0.000000;0.000000;0.000000;;
 0.250000;0.250000;0.250000;;
 TextureFilename {
  "cube.png";
 }
}

Frame Root {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,
  0.0,1.0,0.0,0.0,
  0.0,0.0,1.0,0.0,
  10.0,0.0,0.0,1.0;;
 }
 # Eight corners, six quads.
 Mesh Cube {
  8;
  -1.0;-1.0;-1.0;,
  -1.0;1.0;-1.0;,
  1.0;1.0;-1.0;,
  1.0;-1.0;-1.0;,
  -1.0;-1.0;1.0;,
  -1.0;1.0;1.0;,
  1.0;1.0;1.0;,
  1.0;-1.0;1.0;;
  6;
  4;0,1,2,3;,
  4;7,6,5,4;,
  4;4,5,1,0;,
  4;3,2,6,7;,
  4;1,5,6,2;,
  4;4,0,3,7;;
  MeshNormals {
   6;
   0.0;0.0;-1.0;,
   0.0;0.0;1.0;,
   -1.0;0.0;0.0;,
   1.0;0.0;0.0;,
   0.0;1.0;0.0;,
   0.0;-1.0;0.0;;
   6;
   4;0,0,0,0;,
   4;1,1,1,1;,
   4;2,2,2,2;,
   4;3,3,3,3;,
   4;4,4,4,4;,
   4;5,5,5,5;;
  }
  MeshTextureCoords {
   8;
   0.0;1.0;,
   0.0;0.0;,
   1.0;0.0;,
   1.0;1.0;,
   0.0;1.0;,
   0.0;0.0;,
   1.0;0.0;,
   1.0;1.0;;
  }
  MeshMaterialList {
   2;
   6;
   0,0,0,1,1,1;;
   Material Red {
    1.0;0.0;0.0;1.0;;
    10.0;
    1.0;1.0;1.0;;
    0.0;0.0;0.0;;
   }
   { Textured }
  }
 }
}
)";

// The same cube as data objects, for the writer.
std::vector<Node> CubeNodes() {
    // A Node is filled by position: type, name, value lists, child objects, then names of objects
    // it refers to. The tree has to stay in step with the text cube above, since the two loaded
    // meshes are compared byte for byte.
    Node header{"Header", "", {Ints({1}), Ints({0}), Ints({1})}, {}, {}};
    // The values run diffuse with alpha, power, specular, emissive. X materials hold no ambient
    // colour, which is why the first test expects 0 there.
    Node textured{"Material",
                  "Textured",
                  {Floats({1, 1, 1, 0.5}), Floats({0}), Floats({0, 0, 0}), Floats({.25, .25, .25})},
                  {Node{"TextureFilename", "", {Text("cube.png")}, {}, {}}},
                  {}};
    Node red{"Material",
             "Red",
             {Floats({1, 0, 0, 1}), Floats({10}), Floats({1, 1, 1}), Floats({0, 0, 0})},
             {},
             {}};
    // Six faces, the first three with material 0 and the rest with material 1. Red is a child and
    // Textured a reference, so Red takes index 0 and Textured index 1, as in the text.
    Node materials{
        "MeshMaterialList", "", {Ints({2}), Ints({6}), Ints({0, 0, 0, 1, 1, 1})}, {red}, {"Textured"}};
    // The leading 6 is the face count; each face is then its corner count 4 and four vertex
    // indices.
    const std::vector<double> faces = {6, 4, 0, 1, 2, 3, 4, 7, 6, 5, 4, 4, 4, 5, 1, 0,
                                       4, 3, 2, 6, 7, 4, 1, 5, 6, 2, 4, 4, 0, 3, 7};
    // Laid out like the faces, but with indices into the normals: face n names normal n for all
    // its corners, so n = 2 adds 4, 2, 2, 2, 2. The loop counter is a double because the list
    // holds doubles and braces allow no narrowing.
    std::vector<double> faceNormals = {6};
    for (double n = 0; n < 6; ++n)
        faceNormals.insert(faceNormals.end(), {4, n, n, n, n});
    Node normals{
        "MeshNormals",
        "",
        {Ints({6}), Floats({0, 0, -1, 0, 0, 1, -1, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0}), Ints(faceNormals)},
        {},
        {}};
    Node uv{"MeshTextureCoords",
            "",
            {Ints({8}), Floats({0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1})},
            {},
            {}};
    Node mesh{"Mesh",
              "Cube",
              {Ints({8}),
               Floats({-1, -1, -1, -1, 1, -1, 1, 1, -1, 1, -1, -1, -1, -1, 1, -1, 1, 1, 1, 1, 1, 1, -1, 1}),
               Ints(faces)},
              {normals, uv, materials},
              {}};
    // Row vectors are used, so the translation stands in the last row: 10 in x.
    Node transform{
        "FrameTransformMatrix", "", {Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1})}, {}, {}};
    Node frame{"Frame", "Root", {}, {transform, mesh}, {}};
    return {header, textured, frame};
}

// Owns what one load returns. The pointers are raw and the destructor releases them, so pass it by
// reference: a copy would release the same interfaces twice.
struct Result {
    // Starts as a failure, so a Result that was never loaded cannot pass for a success.
    HRESULT hr = E_FAIL;
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    ID3DXBuffer* effects = nullptr;
    DWORD count = 0;

    ~Result() {
        // Outputs that a failed load leaves null are skipped.
        for (IUnknown* p : {static_cast<IUnknown*>(mesh), static_cast<IUnknown*>(adjacency),
                            static_cast<IUnknown*>(materials), static_cast<IUnknown*>(effects)})
            if (p) p->Release();
    }
    // Needs a successful load and i below count: the buffer is read as an array of D3DXMATERIAL
    // with no check.
    const D3DXMATERIAL& material(DWORD i) const {
        return static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer())[i];
    }
    // Asks twice: with no array the call only gives the number of ranges, then the sized vector is
    // filled.
    std::vector<D3DXATTRIBUTERANGE> table() const {
        DWORD n = 0;
        mesh->GetAttributeTable(nullptr, &n);
        std::vector<D3DXATTRIBUTERANGE> t(n);
        mesh->GetAttributeTable(t.data(), &n);
        return t;
    }
    // Copies the vertices out while the buffer is locked, because the pointer is not valid after
    // the unlock. The length is vertex count times stride, so the vertex order and layout count in
    // a comparison as well as the values.
    std::vector<BYTE> vertexBytes() const {
        void* p = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, &p);
        std::vector<BYTE> out(static_cast<BYTE*>(p),
                              static_cast<BYTE*>(p) + mesh->GetNumVertices() * mesh->GetNumBytesPerVertex());
        mesh->UnlockVertexBuffer();
        return out;
    }
};

void LoadX(IDirect3DDevice9* device, const void* bytes, size_t size, Result& r) {
    // The managed pool is asked for with no index size; the 32-bit option seen in the last test is
    // the loader's own choice.
    r.hr = D3DXLoadMeshFromXInMemory(bytes, static_cast<DWORD>(size), D3DXMESH_MANAGED, device, &r.adjacency,
                                     &r.materials, &r.effects, &r.count, &r.mesh);
}

// Passes the string's own length, so binary or compressed bytes with zeros inside arrive whole.
void LoadX(IDirect3DDevice9* device, const std::string& text, Result& r) {
    LoadX(device, text.data(), text.size(), r);
}

} // namespace

using D3dxXFile = DeviceTest;

TEST_F(D3dxXFile, TheCubeReadsAlikeInEveryForm) {
    Result text;
    // The array's size includes the closing zero, which is not part of the file.
    LoadX(device_, kTextCube, sizeof kTextCube - 1, text);
    ASSERT_EQ(text.hr, D3D_OK);
    EXPECT_EQ(text.mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    // Six quads, each split into two triangles.
    EXPECT_EQ(text.mesh->GetNumFaces(), 12u);
    EXPECT_EQ(text.mesh->GetNumVertices(), 24u); // every corner meets three normals
    EXPECT_EQ(text.mesh->GetOptions(), D3DXMESH_MANAGED);
    ASSERT_EQ(text.count, 2u);
    EXPECT_EQ(text.material(0).pTextureFilename, nullptr);
    EXPECT_EQ(text.material(0).MatD3D.Diffuse.r, 1.f);
    EXPECT_EQ(text.material(0).MatD3D.Power, 10.f);
    EXPECT_EQ(text.material(0).MatD3D.Ambient.r, 0.f);
    ASSERT_NE(text.material(1).pTextureFilename, nullptr);
    EXPECT_STREQ(text.material(1).pTextureFilename, "cube.png");
    EXPECT_EQ(text.material(1).MatD3D.Diffuse.a, .5f);
    EXPECT_EQ(text.material(1).MatD3D.Emissive.g, .25f);
    // The names live inside the materials buffer.
    const auto* begin = static_cast<const char*>(text.materials->GetBufferPointer());
    EXPECT_GE(text.material(1).pTextureFilename, begin);
    EXPECT_LT(text.material(1).pTextureFilename, begin + text.materials->GetBufferSize());
    const auto table = text.table();
    // One range per material. The first three quads use material 0 and give faces 0 to 5; the
    // other three use material 1 and give 6 more.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[0].FaceCount, 6u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceCount, 6u);
    for (const D3DXVECTOR3& p : Positions(text.mesh)) {
        // The corners lie at x = -1 and 1 before the frame adds 10.
        EXPECT_TRUE(p.x == 9.f || p.x == 11.f) << p.x; // moved by the frame
        EXPECT_EQ(std::abs(p.y), 1.f);
    }
    // A closed cube: every edge has a neighbour.
    const auto* adjacency = static_cast<const DWORD*>(text.adjacency->GetBufferPointer());
    // Three entries per face, one for each edge. An edge without a neighbour holds 0xFFFFFFFF,
    // which the check for values below 12 would catch.
    ASSERT_EQ(text.adjacency->GetBufferSize(), 12u * 3 * sizeof(DWORD));
    for (int i = 0; i < 36; ++i)
        EXPECT_LT(adjacency[i], 12u);
    ASSERT_EQ(text.effects->GetBufferSize(), 2 * sizeof(D3DXEFFECTINSTANCE));
    EXPECT_EQ(static_cast<const D3DXEFFECTINSTANCE*>(text.effects->GetBufferPointer())[1].pEffectFilename,
              nullptr);

    // In the braces after the form, the first flag turns compression on and the second selects
    // 64-bit floats.
    struct Case {
        const char* name;
        Options options;
    } cases[] = {
        {"text", {Form::Text, false, false, true}},
        {"binary", {Form::Binary, false, false, true}},
        {"binary, 64-bit floats", {Form::Binary, false, true, false}},
        {"compressed text", {Form::Text, true, false, true}},
        {"compressed binary", {Form::Binary, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = Write(CubeNodes(), c.options);
        Result other;
        LoadX(device_, file.data(), file.size(), other);
        ASSERT_EQ(other.hr, D3D_OK);
        EXPECT_EQ(other.mesh->GetFVF(), text.mesh->GetFVF());
        // Exact equality is fair even for the 64-bit file: the cube's numbers, such as 0.25, 0.5
        // and 10, are all exact as 32-bit floats, so narrowing them changes nothing.
        EXPECT_EQ(other.vertexBytes(), text.vertexBytes());
        EXPECT_EQ(Indices(other.mesh), Indices(text.mesh));
        ASSERT_EQ(other.count, 2u);
        // D3DMATERIAL9 is made only of floats, with no padding, so comparing raw bytes is sound
        // here.
        EXPECT_EQ(std::memcmp(&other.material(0).MatD3D, &text.material(0).MatD3D, sizeof(D3DMATERIAL9)), 0);
        EXPECT_STREQ(other.material(1).pTextureFilename, "cube.png");
        EXPECT_EQ(other.table().size(), 2u);
    }
}

TEST_F(D3dxXFile, FramesMoveTheirMeshesAndMeshesMerge) {
    // A loose triangle without materials, and one under two frames: a scale by 2 inside a quarter
    // turn about z followed by a move to x = 5.
    const std::string file = R"(xof 0302txt 0064
Mesh Loose {
 3; 0;0;0;, 1;0;0;, 0;1;0;;
 1; 3;0,1,2;;
}
Frame Outer {
 FrameTransformMatrix { 0,1,0,0, -1,0,0,0, 0,0,1,0, 5,0,0,1;; }
 Frame Inner {
  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
  Mesh Turned {
   3; 1;0;0;, 0;1;0;, 0;0;1;;
   1; 3;0,1,2;;
   MeshNormals { 1; 1;0;0;; 1; 3;0,0,0;; }
   MeshMaterialList { 1; 1; 0;; Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } }
  }
 }
}
)";
    Result r;
    LoadX(device_, file, r);
    ASSERT_EQ(r.hr, D3D_OK);
    // Three vertices from each mesh, in file order: 0 to 2 are the loose triangle, 3 to 5 the
    // turned one.
    ASSERT_EQ(r.mesh->GetNumVertices(), 6u);
    ASSERT_EQ(r.count, 2u);
    // The mesh without a list gets a white material of its own; the next mesh's materials follow.
    EXPECT_EQ(r.material(0).MatD3D.Diffuse.r, 1.f);
    EXPECT_EQ(r.material(0).MatD3D.Diffuse.b, 1.f);
    EXPECT_EQ(r.material(1).MatD3D.Diffuse.g, 1.f);
    EXPECT_EQ(r.material(1).MatD3D.Diffuse.r, 0.f);
    const auto p = Positions(r.mesh);
    EXPECT_EQ(p[1], D3DXVECTOR3(1, 0, 0)); // the loose mesh stays put
    // (1,0,0) scaled to (2,0,0), turned to (0,2,0), moved to (5,2,0).
    EXPECT_NEAR(p[3].x, 5.f, 1e-6f);
    EXPECT_NEAR(p[3].y, 2.f, 1e-6f);
    // (0,1,0) is scaled to (0,2,0), turned to (-2,0,0) and moved to (3,0,0). With the frames
    // applied in the other order the move would be scaled and turned too.
    EXPECT_NEAR(p[4].x, 3.f, 1e-6f);
    EXPECT_NEAR(p[5].z, 2.f, 1e-6f);
    // The file's normal is (1,0,0). The quarter turn takes it to y, the move must not touch it,
    // and the scale by 2 must not change its length.
    const D3DXVECTOR3 n = NormalOf(r.mesh, 3);
    EXPECT_NEAR(n.x, 0.f, 1e-6f);
    EXPECT_NEAR(n.y, 1.f, 1e-6f); // turned with the frame, unit length again
    const auto table = r.table();
    ASSERT_EQ(table.size(), 2u);
    // The second mesh's list says material 0, but the loose mesh already holds index 0 in the
    // merged list, so its faces move up to 1.
    EXPECT_EQ(table[1].AttribId, 1u);
}

TEST_F(D3dxXFile, PolygonsAreFannedAndColoursKept) {
    const std::string file = R"(xof 0303txt 0032
Mesh {
 5; 0;0;0;, 0;1;0;, 1;2;0;, 2;1;0;, 2;0;0;;
 1; 5;0,1,2,3,4;;
 MeshVertexColors { 2; 0;1.0;0.0;0.0;1.0;;, 3;0.0;0.0;1.0;0.5;;; }
}
)";
    Result r;
    LoadX(device_, file, r);
    ASSERT_EQ(r.hr, D3D_OK);
    EXPECT_EQ(r.mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    // Every triangle starts at the polygon's first corner, so five corners give three triangles
    // and keep their winding.
    EXPECT_EQ(Indices(r.mesh), (std::vector<DWORD>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    const std::vector<BYTE> v = r.vertexBytes();
    // The stride is 16 bytes: 12 of position, then the packed colour as ARGB. The copy by memcpy
    // avoids reading a DWORD through a byte pointer.
    const auto colour = [&](int i) {
        DWORD c;
        std::memcpy(&c, v.data() + i * 16 + 12, 4);
        return c;
    };
    EXPECT_EQ(colour(0), 0xFFFF0000u);
    EXPECT_EQ(colour(1), 0xFFFFFFFFu); // vertices without a colour are white
    // Blue with alpha 0.5: 0.5 * 255 = 127.5, rounded up to 128, which is 0x80 in the top byte.
    EXPECT_EQ(colour(3), 0x800000FFu);
}

TEST_F(D3dxXFile, DamagedFilesGiveErrors) {
    const std::string cube = kTextCube;
    // Stops before the last index of its only face, so each case below can finish it: "2;;" makes
    // a valid triangle and "3;;" points past the three vertices.
    const std::string mesh = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,";
    const std::vector<uint8_t> binary = Write(CubeNodes(), {Form::Binary, false, false, true});
    std::vector<uint8_t> zipped = Write(CubeNodes(), {Form::Text, true, false, true});
    // Flips bits in the middle of the file, so the header still reads well and the error has to
    // come from unpacking the data.
    zipped[zipped.size() / 2] ^= 0x55;
    std::string deep = "xof 0303txt 0032\n";
    for (int i = 0; i < 100; ++i)
        deep += "Frame {\n";
    // The bytes are a std::string because some cases hold binary data. Several values are chosen
    // for rounding: 3.0000001 and 1.00000001 become exactly 3 and 1 as floats, so they are refused
    // only if the count is checked at higher precision. The second follows 16777217, which a float
    // cannot hold either.
    struct Case {
        const char* name;
        std::string bytes;
        HRESULT expected;
    } cases[] = {
        {"index beyond the vertices", mesh + "3;;}\n", D3DXERR_INVALIDDATA},
        {"more faces than values",
         "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 4000000000; 3;0,1,2;; }", D3DXERR_INVALIDDATA},
        {"a count that is no whole number",
         "xof 0303txt 0032\nMesh { 3.0000001; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }", D3DXERR_INVALIDDATA},
        {"a count that is no whole number after a large coordinate",
         "xof 0303txt 0032\nMesh { 3; 16777217;0;0;, 1;0;0;, 0;1;0;; 1.00000001; 3;0,1,2;; }",
         D3DXERR_INVALIDDATA},
        {"a face of two corners", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }",
         D3DXERR_INVALIDDATA},
        {"normals for other faces", mesh + "2;; MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }",
         D3DXERR_INVALIDDATA},
        {"material beyond the list",
         mesh + "2;; MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
         D3DXERR_INVALIDDATA},
        {"too few materials", mesh + "2;; MeshMaterialList { 2; 1; 1;; } }", D3DXERR_INVALIDDATA},
        {"unknown material name", mesh + "2;; MeshMaterialList { 1; 1; 0;; { Nowhere } } }",
         D3DXFERR_BADDATAREFERENCE},
        {"truncated text", cube.substr(0, cube.size() / 2), D3DXFERR_PARSEERROR},
        {"truncated binary", std::string(binary.begin(), binary.begin() + binary.size() / 2),
         D3DXFERR_PARSEERROR},
        {"damaged compressed data", std::string(zipped.begin(), zipped.end()), D3DXFERR_BADFILE},
        {"nested too deep", deep, D3DXFERR_PARSEERROR},
        {"no mesh", "xof 0303txt 0032\nHeader { 1; 0; 1; }\n", D3DXERR_LOADEDMESHASNODATA},
        {"not an X file", "xyz 0303txt 0032\n", D3DXFERR_BADFILETYPE},
        {"too short", "xof 0303", D3DXFERR_BADFILETYPE},
        {"unknown version", "xof 0203txt 0032\n", D3DXFERR_BADFILEVERSION},
        {"unknown float size", "xof 0303txt 0016\n", D3DXFERR_BADFILEFLOATSIZE},
        {"unknown format", "xof 0303abc 0032\n", D3DXFERR_BADFILETYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r;
        LoadX(device_, c.bytes, r);
        EXPECT_EQ(r.hr, c.expected);
        // A failed load must hand back no interfaces, even when the error is found late, for
        // instance in a material list that follows valid vertices and faces.
        EXPECT_EQ(r.mesh, nullptr);
        EXPECT_EQ(r.materials, nullptr);
        EXPECT_EQ(r.adjacency, nullptr);
    }
    // The same mesh completed reads fine.
    Result good;
    // Shows that the shared beginning is sound, so the cases built on it fail because of what they
    // add.
    LoadX(device_, mesh + "2;;}\n", good);
    EXPECT_EQ(good.hr, D3D_OK);
}

TEST_F(D3dxXFile, CompressedFilesSpanManyBlocks) {
    // A strip of 3000 quads: far more than one 32 KB block of text, with repeats across blocks.
    std::vector<double> positions, faces = {3000};
    // The bound is inclusive: 3000 quads need 3001 pairs, or 6002 vertices. Pair i has index 2i at
    // y = 0 and 2i + 1 at y = 1.
    for (int i = 0; i <= 3000; ++i)
        positions.insert(positions.end(), {double(i), 0, 0, double(i), 1, 0});
    // Goes round the quad's edge: for i = 0 the corners are 0, 1, 3, 2. Taking them in index order
    // would make the quad cross itself.
    for (int i = 0; i < 3000; ++i)
        faces.insert(faces.end(), {4, 2.0 * i, 2.0 * i + 1, 2.0 * i + 3, 2.0 * i + 2});
    const std::vector<Node> nodes = {
        Node{"Mesh", "Strip", {Ints({6002}), Floats(positions), Ints(faces)}, {}, {}}};
    for (Form form : {Form::Text, Form::Binary}) {
        const std::vector<uint8_t> plain = Write(nodes, {form, false, false, false});
        const std::vector<uint8_t> zipped = Write(nodes, {form, true, false, false});
        if (form == Form::Text) {
            // Guards the test's purpose: if the text shrank to 98304 bytes or less, it would no
            // longer be sure to span more than three blocks.
            ASSERT_GT(plain.size(), 3u * 32768);
        }
        Result a, b;
        LoadX(device_, plain.data(), plain.size(), a);
        LoadX(device_, zipped.data(), zipped.size(), b);
        ASSERT_EQ(a.hr, D3D_OK);
        ASSERT_EQ(b.hr, D3D_OK);
        EXPECT_EQ(b.mesh->GetNumFaces(), 6000u);
        EXPECT_EQ(b.vertexBytes(), a.vertexBytes());
        EXPECT_EQ(Indices(b.mesh), Indices(a.mesh));
    }
}

namespace {

// What a widely used exporter writes: names that begin with a digit, "TextureFileName", and a
// reference by such a name.
TEST_F(D3dxXFile, ExporterNamesAndTextureFileNameRead) {
    const std::string file = R"(xof 0303txt 0032
Material 2_mat {
 1;1;1;1;; 0; 0;0;0;; 0;0;0;;
 TextureFileName { "box.png"; }
}
Frame 1 {
 Mesh 1_mShape {
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  1; 3;0,1,2;;
  MeshMaterialList { 1; 1; 0;; { 2_mat } }
 }
}
)";
    Result r;
    LoadX(device_, file, r);
    ASSERT_EQ(r.hr, D3D_OK);
    EXPECT_EQ(r.mesh->GetNumFaces(), 1u);
    // The material is reached only through the reference { 2_mat }, so its texture name below also
    // proves that the digit-led name was resolved.
    ASSERT_EQ(r.count, 1u);
    ASSERT_NE(r.material(0).pTextureFilename, nullptr);
    EXPECT_STREQ(r.material(0).pTextureFilename, "box.png");
}

// 65 536 vertices do not fit 16-bit indices: the mesh gets 32-bit ones.
TEST_F(D3dxXFile, LargeMeshesGet32BitIndices) {
    constexpr int kVertices = 65536;
    std::string file = "xof 0303txt 0032\nMesh {\n" + std::to_string(kVertices) + ";\n";
    // Places the vertices on a 256 by 256 grid, so no two coincide: vertex 65535 is at (255, 255).
    // The last one ends in a second semicolon instead of a comma, which closes the array.
    for (int i = 0; i < kVertices; ++i)
        file += std::to_string(i % 256) + ";" + std::to_string(i / 256) + ";0;" +
                (i + 1 < kVertices ? ",\n" : ";\n");
    // 65536 / 3 is 21845, which covers only 65535 vertices, so one more face is needed to reach
    // the last.
    const int faces = kVertices / 3 + 1;
    file += std::to_string(faces) + ";\n";
    for (int f = 0; f < faces; ++f) {
        // Faces take three new vertices each, up to 65532 to 65534. The final face starts at 65533
        // instead, sharing two of these, so that it ends exactly on 65535 and not past it.
        const int a = f + 1 < faces ? 3 * f : kVertices - 3;
        file += "3;" + std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(a + 2) +
                (f + 1 < faces ? ";,\n" : ";;\n");
    }
    file += "}\n";
    Result r;
    LoadX(device_, file, r);
    ASSERT_EQ(r.hr, D3D_OK);
    EXPECT_EQ(r.mesh->GetNumVertices(), DWORD{kVertices});
    EXPECT_NE(r.mesh->GetOptions() & D3DXMESH_32BIT, 0u);
    const std::vector<DWORD> indices = Indices(r.mesh);
    // The highest index must come back whole, as proof that the last face was stored unchanged.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), DWORD{kVertices - 1});
}

} // namespace
