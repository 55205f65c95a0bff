/*
 * Follows a background through its stages: a descriptor becomes pieces of geometry, the pieces
 * become a model with face materials, and overlay items become small objects of their own. The
 * geometry tests call MakeBackgroundGeometry directly, while the Backgrounds fixture creates real
 * backgrounds and watches the reference counts of textures, materials and models. Defaults
 * supplies an initialised descriptor, of which a test then changes the fields it is about. The
 * last part builds settings records byte by byte, converts them to descriptors and checks which
 * texture names get loaded.
 */
#include "engine/scene/background.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/object.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/texture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using wq5test::TexturePtr;

BackgroundDesc Defaults(int32_t kind = kBackgroundGradient) {
    BackgroundDesc d;
    InitBackgroundDesc(&d);
    d.kind = kind;
    return d;
}

float Length(const D3DXVECTOR3& v) {
    return D3DXVec3Length(&v);
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(BackgroundGeometry, SphereOfGridAndCaps) {
    // The grid has 33 columns of 15 rings, so 32 x 14 = 448 quads or 896 triangles, and the two
    // caps add 64 to make 960.
    const BackgroundGeometry g = MakeBackgroundGeometry(Defaults(), nullptr);
    ASSERT_EQ(g.pieces.size(), 3u);
    EXPECT_EQ(g.TriangleCount(), 960u) << "448 quads and two caps of 32 triangles";
    EXPECT_EQ(g.scale, 1.0f);

    const BackgroundPiece& grid = g.pieces[0];
    EXPECT_EQ(grid.kind, BackgroundPiece::kIndexedFaces);
    EXPECT_EQ(grid.positions.size(), 33u * 15u);
    EXPECT_EQ(grid.indices.size(), 448u * 4u);
    EXPECT_EQ(grid.indices[0], 0u);
    EXPECT_EQ(grid.indices[2], 16u) << "the first face: (0, 1, 16, 15)";
    EXPECT_EQ(grid.indices[3], 15u);
    // Vertex 15 e + (i - 1): column e = 8 (a quarter turn), ring i = 8 (the equator).
    const D3DXVECTOR3& quarter = grid.positions[15 * 8 + 7];
    EXPECT_NEAR(quarter.x, 0, 1e-6);
    EXPECT_NEAR(quarter.y, 1, 1e-6);
    EXPECT_NEAR(quarter.z, 0, 1e-6);
    // u falls as the column rises, 1 - 8 / 32 = 0.75, and v falls from the lowest ring upwards, 1
    // - 8 / 16 = 0.5. Rings 0 and 16 would be the poles, which the caps supply.
    EXPECT_EQ(grid.uvs[15 * 8 + 7].x, 0.75f);
    EXPECT_EQ(grid.uvs[15 * 8 + 7].y, 0.5f);

    for (size_t cap = 1; cap <= 2; ++cap) {
        SCOPED_TRACE(cap);
        const BackgroundPiece& p = g.pieces[cap];
        EXPECT_EQ(p.kind, BackgroundPiece::kIndexedTriangles);
        // A cap holds 33 ring vertices followed by 33 pole vertices. The pole is repeated so that
        // each triangle can have its own u there, halfway along its slice: 1 - 0.5 / 32 for slice
        // 0.
        EXPECT_EQ(p.positions.size(), 66u);
        EXPECT_EQ(p.TriangleCount(), 32u);
        // The cap ring meets the grid's last ring; the poles close the sphere.
        EXPECT_NEAR(p.positions[0].z, cap == 1 ? grid.positions[0].z : grid.positions[14].z, 1e-6);
        EXPECT_EQ(p.positions[40].z, cap == 1 ? -1.0f : 1.0f);
        EXPECT_EQ(p.uvs[0].y, cap == 1 ? 0.9375f : 0.0625f);
        EXPECT_EQ(p.uvs[33].x, 1.0f - 0.5f / 32);
    }
    // Vertex j is on the ring and j + 33 at the pole. One cap mirrors the other, so their corners
    // must be listed in opposite order for both to face the same side of the sphere.
    EXPECT_EQ(g.pieces[1].indices[2], 33u) << "lower cap: (j, j + 1, j + 33)";
    EXPECT_EQ(g.pieces[2].indices[1], 33u) << "upper cap: (j, j + 33, j + 1)";
    for (const BackgroundPiece& p : g.pieces) {
        for (const D3DXVECTOR3& v : p.positions)
            EXPECT_NEAR(Length(v), 1.0f, 1e-5);
        for (uint32_t i : p.indices)
            EXPECT_LT(i, p.positions.size());
        EXPECT_EQ(p.material, 0u);
    }
}

TEST(BackgroundGeometry, FlatPictureUsesTheTextureRectangleOnlyForKindTwo) {
    BackgroundDesc d = Defaults(kBackgroundPicture);
    d.useTextureRect = 1;
    d.textureRect[0] = 0.25f; // u min, u max, v min, v max
    d.textureRect[1] = 0.75f;
    d.textureRect[2] = 0.125f;
    d.textureRect[3] = 0.5f;
    BackgroundGeometry g = MakeBackgroundGeometry(d, nullptr);
    ASSERT_EQ(g.pieces.size(), 1u);
    const BackgroundPiece& p = g.pieces[0];
    EXPECT_EQ(p.kind, BackgroundPiece::kConvexPolygon);
    EXPECT_EQ(p.TriangleCount(), 2u);
    for (const D3DXVECTOR3& v : p.positions)
        EXPECT_EQ(v.x, 1.0f) << "the plane x = 1";
    // Corner 0 takes both maxima and the opposite corner 2 both minima, so these two reveal all
    // four numbers of the rectangle.
    EXPECT_EQ(p.uvs[0], D3DXVECTOR2(0.75f, 0.5f));
    EXPECT_EQ(p.uvs[2], D3DXVECTOR2(0.25f, 0.125f));

    d.kind = kBackgroundPictureWrap;
    g = MakeBackgroundGeometry(d, nullptr);
    EXPECT_EQ(g.pieces[0].uvs[0], D3DXVECTOR2(1, 1));
    EXPECT_EQ(g.pieces[0].uvs[2], D3DXVECTOR2(0, 0));
}

TEST(BackgroundGeometry, CylinderSegmentsPerTexture) {
    BackgroundDesc d = Defaults(kBackgroundCylinder);
    d.textureCount = 3;
    d.angle = 2 * std::atan(2.0f);
    const BackgroundGeometry g = MakeBackgroundGeometry(d, nullptr);
    EXPECT_NEAR(g.scale, 2.0f, 1e-6) << "tan(angle / 2)";
    ASSERT_EQ(g.pieces.size(), 9u) << "wall, bottom and top of each segment";
    for (uint32_t segment = 0; segment < 3; ++segment) {
        SCOPED_TRACE(segment);
        const BackgroundPiece& wall = g.pieces[3 * segment];
        EXPECT_EQ(wall.material, segment);
        EXPECT_EQ(wall.kind, BackgroundPiece::kIndexedFaces);
        // Slices are shared out by whole division: 32 / 3 gives each segment 10, and 10 quads need
        // 40 indices. The two slices left over are not drawn; the others are a little wider
        // instead.
        EXPECT_EQ(wall.indices.size(), 40u) << "10 slices (32 / 3)";
        const D3DXVECTOR3& first = wall.positions.front();
        const D3DXVECTOR3& last = wall.positions.back();
        // atan2 returns angles from -pi to pi, so a segment that crosses pi gives a negative
        // difference and needs a full turn added. The expected span exceeds a third of a turn,
        // 2.0943951, by about 0.0084.
        float span = std::atan2(last.y, last.x) - std::atan2(first.y, first.x);
        if (span < 0) span += 2 * D3DX_PI;
        EXPECT_NEAR(span, 2.1027729f, 1e-5);
        EXPECT_EQ(first.z, -g.scale);
        EXPECT_EQ(wall.positions[1].z, g.scale);

        const BackgroundPiece& bottom = g.pieces[3 * segment + 1];
        const BackgroundPiece& top = g.pieces[3 * segment + 2];
        EXPECT_EQ(bottom.TriangleCount(), 10u);
        EXPECT_EQ(bottom.positions[1], D3DXVECTOR3(0, 0, -g.scale)) << "odd vertices are the bottom centre";
        // The centre appears once per slice, with u midway between the two rim vertices beside it,
        // because one shared centre could carry only a single u.
        EXPECT_FLOAT_EQ(bottom.uvs[1].x, (bottom.uvs[0].x + bottom.uvs[2].x) / 2);
        EXPECT_EQ(bottom.uvs[1].y, 0.95f);
        EXPECT_EQ(top.positions[0].z, g.scale);
        EXPECT_EQ(top.positions[1], D3DXVECTOR3(0, 0, g.scale));
        EXPECT_EQ(top.uvs[0].y, 0.0f);
        EXPECT_EQ(top.uvs[1].y, 0.05f);
    }
    EXPECT_EQ(g.TriangleCount(), 3u * 40u);
}

TEST(BackgroundGeometry, CylinderHalfHeight) {
    struct Case {
        const char* what;
        float angle;
        bool image;
        UINT width, height;
        float halfHeight;
    };
    // The angle wins when it is given: pi / 2 yields tan(pi / 4) = 1 although the image would
    // yield pi / 4. With angle 0 the image decides through pi * height / width, here pi * 256 /
    // 1024. A height of 0 counts as 1, giving pi / 100, while a width of 0 or no image falls back
    // to 1.
    const Case cases[] = {
        {"from the angle", D3DX_PI / 2, true, 1024, 256, 1.0f},
        {"from the image", 0, true, 1024, 256, D3DX_PI / 4},
        {"an image of height 0", 0, true, 100, 0, D3DX_PI / 100},
        {"an image of width 0", 0, true, 0, 10, 1.0f},
        {"no image", 0, false, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackgroundDesc d = Defaults(kBackgroundCylinder);
        d.angle = c.angle;
        const BackgroundImageSize size{c.width, c.height};
        EXPECT_NEAR(MakeBackgroundGeometry(d, c.image ? &size : nullptr).scale, c.halfHeight, 1e-6);
    }
    BackgroundDesc many = Defaults(kBackgroundCylinder);
    // 32 / 33 is 0 in whole division, so 32 textures is the largest count that leaves each segment
    // a slice.
    many.textureCount = 33;
    EXPECT_TRUE(MakeBackgroundGeometry(many, nullptr).pieces.empty()) << "no slice per segment is left";
}

TEST(BackgroundGeometry, CubeAndKindsWithoutGeometry) {
    const BackgroundGeometry cube = MakeBackgroundGeometry(Defaults(kBackgroundCube), nullptr);
    ASSERT_EQ(cube.pieces.size(), 6u);
    EXPECT_EQ(cube.TriangleCount(), 12u);
    for (uint32_t side = 0; side < 6; ++side) {
        EXPECT_EQ(cube.pieces[side].material, side);
        EXPECT_EQ(cube.pieces[side].uvs[1], D3DXVECTOR2(1, 0));
    }
    EXPECT_EQ(cube.pieces[4].positions[0], D3DXVECTOR3(1, -1, 1)) << "side 4 is the top";
    // The plain colour and the other numbers listed here give an empty piece list, so a caller has
    // to accept zero pieces.
    for (int32_t kind : {kBackgroundColor, 6, -1, 1001})
        EXPECT_TRUE(MakeBackgroundGeometry(Defaults(kind), nullptr).pieces.empty()) << kind;
    const BackgroundPiece quad = OverlayQuad();
    EXPECT_EQ(quad.positions[2], D3DXVECTOR3(1, 1, 0));
    EXPECT_EQ(quad.uvs[2], D3DXVECTOR2(1, 0));
}

// ---------------------------------------------------------------------------------------------
// Backgrounds

struct BackgroundReleaser {
    // ReleaseBackground sets the pointer it is given to null. Here that is the parameter b, a
    // local copy, so the unique_ptr itself is not touched.
    void operator()(Background_* b) const { ReleaseBackground(&b); }
};
using BackgroundPtr = std::unique_ptr<Background_, BackgroundReleaser>;

class Backgrounds : public wq5test::TextureTest {
protected:
    // A null description is allowed. The check is an EXPECT because gtest's fatal ASSERT macros
    // cannot be used in a function that returns a value.
    BackgroundPtr Make(const BackgroundDesc* d) {
        Background_* b = nullptr;
        EXPECT_EQ(CreateBackground(d, &b), S_OK);
        return BackgroundPtr(b);
    }
    TexturePtr Color(COLORREF c) {
        Texture_* t = nullptr;
        EXPECT_EQ(CreateColorTexture(c, &t, nullptr), S_OK);
        return TexturePtr(t);
    }
};

TEST_F(Backgrounds, DefaultIsAGradientSphere) {
    const BackgroundDesc d = Defaults();
    BackgroundPtr b = Make(&d);
    EXPECT_EQ(b->desc.kind, kBackgroundGradient);
    EXPECT_EQ(b->clearColor, 0xFF1A66FFu) << "colour A";
    ASSERT_EQ(b->desc.textureCount, 1u);
    // No texture was given; the gradient kind makes its own and keeps it as the single entry of
    // its array.
    Texture_* gradient = b->desc.textures[0];
    ASSERT_NE(gradient, nullptr);
    const D3DSURFACE_DESC level = wq5test::LevelDesc(gradient);
    EXPECT_EQ(level.Width, 1u);
    EXPECT_EQ(level.Height, 512u);
    // Zenith, the sky and ground at the horizon, nadir.
    const std::vector<uint32_t> texels = wq5test::Texels32(gradient);
    ASSERT_EQ(texels.size(), 512u);
    EXPECT_EQ(texels[0], 0xFF1A66FFu);   // (26, 102, 255)
    EXPECT_EQ(texels[255], 0xFFCADAFBu); // (202, 218, 251)
    EXPECT_EQ(texels[256], 0xFF154A00u); // (21, 74, 0)
    EXPECT_EQ(texels[511], 0xFF3CD600u); // (60, 214, 0)
    EXPECT_EQ(texels[128] >> 24, 0xFFu);
    EXPECT_EQ(*b->geometryMatrix, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST_F(Backgrounds, GradientRowsClampAndTruncate) {
    BackgroundDesc d = Defaults();
    // Components outside 0 to 1 show the order of the steps: row 51 blends red to 2 * 0.8 = 1.6
    // and then clamps it to 255. Clamping colour A first would give 0.8 * 255 = 204. Blue is 0.6 *
    // 255 = 153.
    d.colorA = {2, -1, 0.5f, 1};
    d.colorB = {0, 0, 1, 1};
    uint32_t rows[kGradientRows];
    MakeGradientRows(d, rows);
    EXPECT_EQ(rows[0], 0xFFFF007Fu) << "above 1 is 255, below 0 is 0, 0.5 truncates to 127";
    // Row 51: o = 204 / 255 = 0.8, so red 1.6, blue 0.4 + 0.2.
    EXPECT_EQ(rows[51] >> 16 & 0xFF, 255u);
    EXPECT_EQ(rows[51] & 0xFF, 153u);
}

TEST_F(Backgrounds, KindsAndTheirTextures) {
    TexturePtr red = Color(RGB(255, 0, 0));
    std::vector<Texture_*> nine(9, red.get());
    // Kinds that reach index 2 keep this empty slot in their count but hold no reference for it,
    // so the cube has 6 textures and 5 textured faces, the cylinder 9 and 8.
    nine[2] = nullptr;
    struct Case {
        int32_t given;
        int32_t kind;
        uint32_t textures;
        LONG faceMaterials; // of the model, showing the red texture
    };
    // Creation replaces the settings kinds with their plain counterparts and cuts the nine
    // textures to what the kind uses.
    const Case cases[] = {
        {kBackgroundCube, kBackgroundCube, 6, 5},
        {kBackgroundPicture, kBackgroundPicture, 1, 1},
        {kBackgroundSphere, kBackgroundSphere, 1, 1},
        {kBackgroundPictureOffset, kBackgroundPictureOffset, 1, 1},
        {kBackgroundCylinder, kBackgroundCylinder, 9, 8},
        {kBackgroundSettingsColor, kBackgroundColor, 0, 0},
        {kBackgroundSettingsGradient, kBackgroundGradient, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        BackgroundDesc d = Defaults(c.given);
        d.textureCount = 9;
        d.textures = nine.data();
        // Taken before the background exists and compared again after the inner scope has released
        // it, so a reference leaked or given back twice shows up.
        const LONG before = red->refCount;
        {
            BackgroundPtr b = Make(&d);
            EXPECT_EQ(b->desc.kind, c.kind);
            EXPECT_EQ(b->desc.textureCount, c.textures);
            EXPECT_NE(b->desc.textures, nine.data()) << "an array of its own";
            // The gradient's texture is its own and not the red one, so it adds nothing here. For
            // the cube, mine is 6 and held 5, and with 5 face materials the count rises by 10; for
            // the cylinder it rises by 8 + 8 = 16.
            const uint32_t mine = c.kind == kBackgroundGradient ? 0 : std::min(c.textures, 9u);
            const LONG held = static_cast<LONG>(mine) - (mine > 2 ? 1 : 0);
            EXPECT_EQ(red->refCount, before + held + c.faceMaterials)
                << "one reference per texture it keeps and per face material that shows it";
        }
        EXPECT_EQ(red->refCount, before) << "given back";
    }
    Background_* b = nullptr;
    EXPECT_EQ(CreateBackground(nullptr, &b), S_OK);
    EXPECT_EQ(b->desc.kind, kBackgroundColor) << "no description: all zero";
    EXPECT_EQ(b->model, nullptr);
    EXPECT_EQ(ReleaseBackground(&b), S_OK);
    EXPECT_EQ(b, nullptr);
}

TEST_F(Backgrounds, FaceMaterials) {
    TexturePtr red = Color(RGB(255, 0, 0));
    Texture_* textures[] = {red.get(), nullptr};
    BackgroundDesc d = Defaults(kBackgroundCube);
    d.textureCount = 2;
    d.textures = textures;
    BackgroundPtr b = Make(&d);
    // SetFaceMaterial returns a material with a count of 1 that belongs to the caller, hence the
    // QVReleaseMaterial for each. With a texture the ambient red is 1 and not colour A's 26 / 255,
    // so colour A does not tint the picture.
    Material_* textured = b->SetFaceMaterial(0);
    EXPECT_EQ(textured->colorTexture, red.get());
    EXPECT_EQ(textured->d3dMaterial.Ambient.r, 1.0f);
    EXPECT_EQ(textured->d3dMaterial.Ambient.b, 1.0f);
    EXPECT_EQ(textured->refCount, 1);
    // Side 1 has a null entry and side 5 lies beyond the two textures given; both get a plain
    // material.
    for (uint32_t side : {1u, 5u}) {
        SCOPED_TRACE(side);
        Material_* plain = b->SetFaceMaterial(side);
        EXPECT_EQ(plain->colorTexture, nullptr) << "a missing texture gives the plain colour";
        EXPECT_EQ(plain->d3dMaterial.Ambient.b, d.colorA.b);
        EXPECT_EQ(plain->d3dMaterial.Diffuse.r, 0.0f);
        EXPECT_EQ(plain->d3dMaterial.Diffuse.a, 1.0f);
        QVReleaseMaterial(&plain);
    }
    QVReleaseMaterial(&textured);
}

TEST_F(Backgrounds, GeometryMatrixShiftsByTheScaleAndTurns) {
    BackgroundDesc d = Defaults(kBackgroundCylinder);
    d.angle = 2 * std::atan(2.0f); // half height 2
    d.zOffset = 0.5f;
    d.rotation = D3DX_PI / 2;
    BackgroundPtr b = Make(&d);
    // The quarter turn takes (1, 0, 0) to (0, 1, 0), and the shift adds 0.5 * 2 = 1 to z. The
    // distance from the axis stays 1: the half height is already in the vertices, so the matrix
    // uses it for the shift alone.
    D3DXVECTOR3 x(1, 0, 0), out;
    D3DXVec3TransformCoord(&out, &x, b->geometryMatrix);
    EXPECT_NEAR(out.x, 0, 1e-6);
    EXPECT_NEAR(out.y, 1, 1e-6);
    EXPECT_NEAR(out.z, 1, 1e-6) << "z offset times the half height";

    d.kind = kBackgroundPicture;
    BackgroundPtr flat = Make(&d);
    EXPECT_EQ(*flat->geometryMatrix, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1))
        << "flat kinds";
}

TEST_F(Backgrounds, OverlayItemsAreCopied) {
    OverlayItem items[] = {{0, 10, 0, 20, nullptr}, {5, 6, 7, 8, nullptr}};
    BackgroundDesc d = Defaults(kBackgroundColor);
    d.backgroundOverlayCount = 2;
    d.backgroundOverlays = items;
    d.foregroundOverlayCount = 1;
    d.foregroundOverlays = items + 1;
    BackgroundPtr b = Make(&d);
    // Changing the caller's item after creation shows that the copy is independent. The
    // background's own descriptor must point at that copy too, or it would dangle once the
    // caller's array is gone.
    items[0].x1 = 99;
    ASSERT_EQ(b->backgroundOverlayItems.size(), 2u);
    EXPECT_EQ(b->backgroundOverlayItems[0].x1, 10.0f);
    EXPECT_EQ(b->desc.backgroundOverlays, b->backgroundOverlayItems.data());
    EXPECT_EQ(b->foregroundOverlayItems[0].y0, 7.0f);
    EXPECT_EQ(b->backgroundOverlayObjects.size(), 2u) << "one per item";
    EXPECT_EQ(b->foregroundOverlayObjects.size(), 1u);
}

// The model each kind builds: its parts, and after welding its vertices and triangles.
TEST_F(Backgrounds, GeometryBecomesTheModel) {
    TexturePtr red = Color(RGB(255, 0, 0));
    std::vector<Texture_*> textures(6, red.get());
    struct Case {
        int32_t kind;
        uint32_t textureCount;
        size_t parts;
        UINT vertices;
        UINT triangles;
    };
    // A sphere comes to 495 + 64 = 559 vertices and 960 triangles, the cylinder to 126 and 120.
    // The cube keeps 4 corners for each of its 6 sides, 24 in all, although the sides meet at the
    // same 8 points.
    const Case cases[] = {
        // 33 x 15 grid vertices (the seam column twice, with u 1 and 0), the caps' rings welded to
        // the first and last ring, the 32 pole vertices per cap that a triangle uses; 448 quads and
        // 2 x 32 cap triangles.
        {kBackgroundGradient, 0, 1, 33 * 15 + 2 * 32, 448 * 2 + 64},
        {kBackgroundSphere, 1, 1, 33 * 15 + 2 * 32, 448 * 2 + 64},
        {kBackgroundPicture, 1, 1, 4, 2},
        {kBackgroundPictureWrap, 1, 1, 4, 2},
        // Three segments of 10 slices: 22 wall vertices, the centre of the bottom and of the top
        // once per slice (their u differ); 20 wall, 10 bottom and 10 top triangles each.
        {kBackgroundCylinder, 3, 3, 3 * (22 + 10 + 10), 3 * 40},
        {kBackgroundCube, 6, 6, 24, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BackgroundDesc d = Defaults(c.kind);
        d.textureCount = c.textureCount;
        d.textures = textures.data();
        BackgroundPtr b = Make(&d);
        auto* model = static_cast<Model_*>(b->model);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->refCount, 1);
        EXPECT_EQ(model->modelFlags[1], 0) << "built with flag 0";
        // Parts follow materials, not pieces: the sphere's 3 pieces share material 0 and give 1
        // part, while the cylinder's 9 pieces give 3, one per segment.
        EXPECT_EQ(model->parts.size(), c.parts);
        ASSERT_EQ(model->SectionCount(), 1u);
        ID3DXMesh* mesh = model->Section(0)->mesh;
        EXPECT_EQ(mesh->GetNumVertices(), c.vertices);
        EXPECT_EQ(mesh->GetNumFaces(), c.triangles);
        for (const ModelPartEntry& part : model->parts) {
            ASSERT_NE(part.material, nullptr);
            EXPECT_EQ(part.material->refCount, 1) << "the model holds the only reference";
        }
    }
    BackgroundPtr none = Make(nullptr);
    EXPECT_EQ(none->model, nullptr) << "kind 0 only clears";
}

TEST_F(Backgrounds, OverlayObjectsAreUnitQuadsInTheirMaterial) {
    Material_* blue = nullptr;
    ASSERT_EQ(CreateColorMaterial(0, 0, 1, 1, &blue), S_OK);
    // Both layers use the first item, so blue's count becomes 1 + 2 = 3. The second item has no
    // material and still gets an object, with a part whose material is null.
    OverlayItem items[] = {{0, 10, 0, 20, blue}, {5, 6, 7, 8, nullptr}};
    BackgroundDesc d = Defaults(kBackgroundColor);
    d.backgroundOverlayCount = 1;
    d.backgroundOverlays = items;
    d.foregroundOverlayCount = 2;
    d.foregroundOverlays = items;
    {
        BackgroundPtr b = Make(&d);
        ASSERT_EQ(b->backgroundOverlayObjects.size(), 1u);
        ASSERT_EQ(b->foregroundOverlayObjects.size(), 2u);
        const Object_* object = b->backgroundOverlayObjects[0];
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->refCount, 1);
        EXPECT_EQ(object->model->refCount, 1) << "only the object holds its model";
        ASSERT_EQ(object->model->parts.size(), 1u);
        EXPECT_EQ(object->model->parts[0].material, blue);
        EXPECT_EQ(blue->refCount, 3) << "ours and two overlay models'";
        // The item's rectangle, 0 to 10 by 0 to 20, does not reach the vertices; the quad's
        // texture coordinates follow directly from its corners.
        const std::vector<ModelVertex> v = wq5test::SectionVertices(object->model->Section(0));
        ASSERT_EQ(v.size(), 4u);
        for (const ModelVertex& corner : v) {
            EXPECT_EQ(corner.position.z, 0.0f);
            EXPECT_EQ(corner.u, corner.position.x);
            EXPECT_EQ(corner.v, 1 - corner.position.y) << "(0, 0) at the top left";
        }
        ASSERT_NE(b->foregroundOverlayObjects[1], nullptr);
        EXPECT_EQ(b->foregroundOverlayObjects[1]->model->parts[0].material, nullptr);
    }
    EXPECT_EQ(blue->refCount, 1) << "the objects went with the background";
    QVReleaseMaterial(&blue);
}

TEST_F(Backgrounds, FlatEntriesNeedAStartedEngine) {
    Background_* b = nullptr;
    EXPECT_EQ(CreateBackground(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(ReleaseBackground(nullptr), E_INVALIDARG);
    ASSERT_EQ(CreateBackground(nullptr, &b), S_OK);
    // The second reference is taken by hand, so b and copy stand for one each. Releasing through
    // copy sets only copy to null and lowers the count from 2 to 1.
    ++b->refCount;
    Background_* copy = b;
    EXPECT_EQ(ReleaseBackground(&copy), S_OK);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(b->refCount, 1) << "kept by the other reference";
    EXPECT_EQ(ReleaseBackground(&b), S_OK);
    // Backgrounds have to be released before this point, because ReleaseBackground returns E_FAIL
    // once the engine has stopped.
    wq5test::StopEngine();
    EXPECT_EQ(CreateBackground(nullptr, &b), E_FAIL);
    EXPECT_EQ(ReleaseBackground(&b), E_FAIL);
}

// ---------------------------------------------------------------------------------------------
// The settings record with its texture

std::vector<BYTE> SettingsRecord(const char* name) {
    // The fixed part is 96 bytes, with the kind at offset 0 and the texture flag at 92. The name
    // follows with its terminating zero; without one the flag stays 0 and the record ends at 96.
    std::vector<BYTE> r(96, 0);
    r[0] = 3; // a textured sphere
    const uint32_t flag = name ? 1 : 0;
    std::memcpy(r.data() + 92, &flag, 4);
    if (name) r.insert(r.end(), name, name + std::strlen(name) + 1);
    return r;
}

TEST_F(Backgrounds, SettingsRecordLoadsItsTexture) {
    // The file is written as Sky.png and asked for as sky.png, so the lookup must ignore case. The
    // record carries just the name; the folder comes from the search paths.
    files.write("Maps/Sky.png", wq5test::PngBytes(2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00}));
    ASSERT_EQ(SetTextureSearchPaths("M:\\Maps", FALSE), S_OK);
    const std::vector<BYTE> record = SettingsRecord("sky.png");
    BackgroundDesc d{};
    ASSERT_EQ(ConvertBackgroundRecord(record.data(), static_cast<DWORD>(record.size()), &d), S_OK);
    EXPECT_EQ(d.kind, 1003);
    ASSERT_EQ(d.textureCount, 1u);
    ASSERT_NE(d.textures[0], nullptr);
    EXPECT_EQ(wq5test::LevelDesc(d.textures[0]).Width, 2u);
    // The caller owns the array and its reference; a background takes its own.
    BackgroundPtr b = Make(&d);
    QVReleaseTexture(&d.textures[0]);
    delete[] d.textures;
    EXPECT_NE(b->desc.textures[0], nullptr);

    // One byte less than the fixed part is refused, and a null output gives E_FAIL here, not the
    // E_INVALIDARG of CreateBackground.
    EXPECT_EQ(ConvertBackgroundRecord(record.data(), 95, &d), E_FAIL);
    EXPECT_EQ(ConvertBackgroundRecord(record.data(), 96, nullptr), E_FAIL);
}

TEST_F(Backgrounds, SettingsRecordNamesOutsideTheSearchedFoldersAreNotLoaded) {
    files.write("Maps/Sky.png", wq5test::PngBytes(1, 1, {0xFF0000FF}));
    // This file lies one folder above the searched one, so a name with a parent step would have
    // something to find if it were followed.
    files.write("Sky.png", wq5test::PngBytes(1, 1, {0xFF0000FF}));
    ASSERT_EQ(SetTextureSearchPaths("M:\\Maps", FALSE), S_OK);
    // The first name points into the searched folder but is absolute; the last is a proper
    // relative name with no file behind it. The conversion still succeeds and leaves the textures
    // empty, so a bad name costs the picture and not the whole descriptor.
    for (const char* name : {"M:\\Maps\\sky.png", "..\\sky.png", "\\\\host\\share\\sky.png", "/Maps/sky.png",
                             "tex/../../sky.png", "missing.png"}) {
        SCOPED_TRACE(name);
        const std::vector<BYTE> record = SettingsRecord(name);
        BackgroundDesc d{};
        ASSERT_EQ(ConvertBackgroundRecord(record.data(), static_cast<DWORD>(record.size()), &d), S_OK);
        EXPECT_EQ(d.textureCount, 0u);
        EXPECT_EQ(d.textures, nullptr);
    }
}

TEST(BackgroundNames, ContainedNames) {
    struct Case {
        const char* name;
        bool contained;
    };
    // Names are judged part by part, with both slashes as separators: a part of exactly two dots
    // is refused, while dots within a longer part, as in a..b.png, are fine. A drive letter is
    // refused even without a slash after it, as in C:sky.png, and so is a leading slash.
    for (const Case& c : {Case{"sky.png", true}, Case{"tex\\sky.png", true}, Case{"a..b.png", true},
                          Case{"..hidden", true}, Case{"..", false}, Case{"tex/../sky.png", false},
                          Case{"C:sky.png", false}, Case{"c:\\sky.png", false}, Case{"\\sky.png", false},
                          Case{"//host/share/sky.png", false}, Case{"", false}, Case{"tex\\..", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsContainedTextureName(c.name), c.contained);
    }
    EXPECT_FALSE(IsContainedTextureName(nullptr));
}

} // namespace
