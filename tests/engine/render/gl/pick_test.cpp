// Picking on the OpenGL back end: a table of scenes picked through PickScene, picks against the
// identifier-colour picture of the same scene, and the triangle queries and section locks.
#include "engine/render/model_draw.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/animation/animated_model.h"
#include "engine/scene/animation/animation.h"
#include "engine/scene/object_state.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using wq5test::ProjectToPixel;

// The aspect is 1.25, which Front repeats with an orthographic view of 10 by 8 units: 20 pixels
// per unit both ways.
constexpr int kWidth = 200;
constexpr int kHeight = 160;

// Outputs of one PickScene call, preset so that a written 0 can be told from an untouched output:
// after a miss object, part and face read 0, while info is still 12345 and point still -7.
struct PickResult {
    BYTE hit = 0;
    int32_t object = -1, part = -1, face = -1;
    float barycentrics[2] = {-1, -1};
    float tex[2] = {-1, -1};
    Material_* material = nullptr;
    int32_t info = 12345;
    D3DXVECTOR3 point{-7, -7, -7};
};

// Fixture for picks in a window whose corner is at screen point (30, 20). A test places objects,
// turns a world point into a screen point with ScreenOf and passes it to PickAt, which goes
// through the shared request. The request holds bare pointers to the view and the clip plane, so
// whoever replaces either has to update it.
class Picks : public wq5test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before a window is opened.
        if (IsSkipped() || HasFatalFailure()) return;
        OpenWindow(kWidth, kHeight, 30, 20);
        Front();
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        SceneFixture::TearDown();
    }
    // From -y towards the origin, z up.
    void Front(BYTE orthographic = 0) {
        if (!orthographic) return LookAt({0, -10, 0}, {0, 0, 0}, 0.6f);
        View_* made = nullptr;
        const D3DXVECTOR3 eye(0, -10, 0), at(0, 0, 0), up(0, 0, 1);
        ASSERT_EQ(CreateView(&eye, &at, &up, 1, 8.0f * kWidth / kHeight, 8.0f, 0.5f, 100.0f, &made), S_OK);
        // The old view goes only once the new one exists, so a failed creation leaves the fixture
        // with a usable view. request.view has to follow, or it would point at the released one.
        QVReleaseView(&view);
        view = made;
        request.view = view;
    }
    // The screen point (window at (30, 20)) of the pixel where a world point lands.
    POINT ScreenOf(const D3DXVECTOR3& p) {
        const D3DXVECTOR3 px = ProjectToPixel(view, p, kWidth, kHeight);
        // Rounding to whole pixels lets the ray pass up to half a pixel beside p, which the
        // tolerances on hit points have to allow for.
        return {30 + static_cast<LONG>(std::lround(px.x)), 20 + static_cast<LONG>(std::lround(px.y))};
    }
    // Drops the objects and models of one scene; materials stay for the next.
    void ClearScene() {
        for (Object_* o : held.objects)
            o->Release();
        for (Model_* m : held.models)
            m->Release();
        // The lists are emptied because TearDown releases whatever is still in them; an entry left
        // here would be released twice.
        held.objects.clear();
        held.models.clear();
    }
    PickResult PickAt(const std::vector<Object_*>& objects, POINT at, BYTE opaqueOnly = 0) {
        PickResult r;
        EXPECT_EQ(PickScene(&request, static_cast<UINT>(objects.size()), objects.data(), &at, opaqueOnly,
                            &r.hit, &r.object, &r.part, &r.face, r.barycentrics, r.tex, &r.material, &r.info,
                            &r.point),
                  S_OK);
        // The returned material joins the held ones, so the reference that came with the pick is
        // dropped together with theirs.
        if (r.material) held.materials.push_back(r.material);
        return r;
    }
    // A quad facing -y at depth y with texture coordinates (0, 0) at (x0, z0) to (1, 1) at (x1, z1).
    std::vector<ShortVertex> QuadVertices(float x0, float z0, float x1, float z1, float y) {
        // The corners run counterclockwise as seen from -y. With the indices 0, 1, 2 and 0, 2, 3
        // the first triangle lies below the diagonal from (x0, z0) to (x1, z1) and the second
        // above it, which decides the face numbers the tests expect.
        return {{{x0, y, z0}, 0, 0}, {{x1, y, z0}, 1, 0}, {{x1, y, z1}, 1, 1}, {{x0, y, z1}, 0, 1}};
    }
    Model_* Quad(float y, Material_* material, float half = 2) {
        return Keep(wq5test::BuildModel(QuadVertices(-half, -half, half, half, y), {0, 1, 2, 0, 2, 3},
                                        {wq5test::Part(0, 2, material)}));
    }
    // Stretches |x| <= 1 to |x| <= 3.
    static DeformationEntry Stretch() {
        DeformationEntry e;
        e.normal = {1, 0, 0};
        // Going from width 2 to width 6 triples x: a point at x = 0.7 ends up at 2.1.
        e.width = 2;
        e.newWidth = 6;
        return e;
    }
    static D3DXMATRIX Translation(float x, float y, float z) {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, x, y, z);
        return m;
    }
    // A quad over [-2, 2]^2 at depth 0 and, as part 1, a small one at depth -1 about x = 0 that its
    // track moves to x = 1.5.
    Model_* Animated(Material_* first, Material_* second) {
        std::vector<ShortVertex> v = QuadVertices(-2, -2, 2, 2, 0);
        const std::vector<ShortVertex> w = QuadVertices(-0.4f, -0.4f, 0.4f, 0.4f, -1);
        // The second quad's corners become vertices 4 to 7, hence the indices from 4 on and the
        // part that starts at triangle 2.
        v.insert(v.end(), w.begin(), w.end());
        Model_* m = Keep(wq5test::BuildModel(v, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7},
                                             {wq5test::Part(0, 2, first), wq5test::Part(2, 2, second)}));
        auto* animation = new KeyFrameAnimation_();
        SetModelAnimation(m, animation);
        // Gives up the reference from the creation, which leaves the animation to the model.
        animation->DropReference();
        track.constant = 1;
        D3DXMatrixTranslation(&track.result, 1.5f, 0, 0);
        // The part stores the address of the fixture's track, so the track has to outlive the
        // model; as a member it does, since the models are released by the end of TearDown.
        m->parts[1].track = &track;
        return m;
    }
    AnimationTrack track;

    // A 2 x 1 texture whose left texel carries the colour-key mark.
    Material_* CutOut() {
        // Bytes run blue, green, red, alpha: the left texel is red with the mark in its alpha, the
        // right one opaque green. On a quad from x = -2 to 2 the cut-out half is the one with u
        // below 0.5, so x below 0.
        const BYTE texels[8] = {0, 0, 255, kColorKeyAlpha, 0, 255, 0, 255};
        Texture_* texture = nullptr;
        EXPECT_EQ(CreateTextureFromPixels(texels, nullptr, 2, 1, nullptr, &texture, "cut"), S_OK);
        held.textures.push_back(texture);
        const D3DMATERIAL9 colours{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10};
        auto* m = new Material_(&colours, texture, nullptr, nullptr, 0, 0, 1, 1, 1, 0, 0);
        m->flags |= kMaterialAlphaTest;
        held.materials.push_back(m);
        return m;
    }
};

TEST_F(Picks, TableOfScenes) {
    Material_* red = Plain(1, 0, 0);
    Material_* green = Plain(0, 1, 0);
    Material_* glass = Plain(0, 0, 1, 0.5f);
    const D3DXVECTOR3 lowerRight(0.5f, 0, -0.5f); // face 0 of a quad (below its diagonal)
    const D3DXVECTOR3 upperLeft(-0.5f, 0, 0.5f);  // face 1
    struct Case {
        std::string what;
        // A function and not a finished list, so that each scene is built only when its turn comes
        // and can set request.clipPlane after the loop has reset it.
        std::function<std::vector<Object_*>()> scene;
        D3DXVECTOR3 at;
        BYTE opaqueOnly;
        BYTE hit;
        int32_t object, part, face;
    };
    // In both directions the surfaces kept are those where the plane's value is positive; the
    // eye's own side does not matter to the expected results.
    const D3DXPLANE beyondMinus2(0, 1, 0, 2);   // y = -2, the eye (y = -10) on its negative side
    const D3DXPLANE beforeMinus2(0, -1, 0, -2); // the same plane, the eye on its positive side
    // One model: a stretched object behind a plain one.
    auto stretchedBehindPlain = [&] {
        // Both objects use this one model, with x from -1 to 1. If the deformation of the first
        // leaked into the model, the plain object in front would stretch as well and take the hit
        // at x = 2.
        Model_* shared = Quad(0, red, 1);
        const D3DXMATRIX back = Translation(0, 1, 0), front = Translation(0, -1, 0);
        Object_* stretched = Place(shared, &back);
        stretched->SetDeformations({Stretch()});
        return std::vector<Object_*>{stretched, Place(shared, &front)};
    };
    const std::vector<Case> cases{
        {"coincident parts: the first part",
         [&] {
             // Both parts have the same corners and so the same distance along the ray; the tie
             // has to go to part 0.
             std::vector<ShortVertex> v = QuadVertices(-2, -2, 2, 2, 0);
             const std::vector<ShortVertex> w = QuadVertices(-2, -2, 2, 2, 0);
             v.insert(v.end(), w.begin(), w.end());
             Model_* m = Keep(wq5test::BuildModel(v, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7},
                                                  {wq5test::Part(0, 2, red), wq5test::Part(2, 2, green)}));
             return std::vector<Object_*>{Place(m)};
         },
         upperLeft, 0, 1, 0, 0, 1},
        {"a cut-out texel shows what lies behind",
         [&] {
             // The ray through x = -1 meets the front quad (y = -1) at x = -0.9, where u = 1.1 / 4
             // = 0.275 falls on the marked texel. It goes on to the red quad at (-1.1, 0.55),
             // above the diagonal: face 1.
             return std::vector<Object_*>{Place(Quad(-1, CutOut())), Place(Quad(1, red))};
         },
         {-1, 0, 0.5f},
         0,
         1,
         1,
         0,
         1},
        {"beside the cut-out texel the textured quad",
         [&] {
             // Here the front quad is met at x = 0.9, where u = 2.9 / 4 = 0.725 falls on the
             // opaque texel, so the pick stops at object 0.
             return std::vector<Object_*>{Place(Quad(-1, CutOut())), Place(Quad(1, red))};
         },
         {1, 0, -0.5f},
         0,
         1,
         0,
         0,
         0},
        {"opaque-only passes through glass",
         [&] {
             // The glass has alpha 0.5 and is nearer, but with opaqueOnly set the red quad behind
             // it is the answer.
             return std::vector<Object_*>{Place(Quad(-1, glass)), Place(Quad(1, red))};
         },
         lowerRight, 1, 1, 1, 0, 0},
        {"glass is hit when not opaque-only",
         [&] {
             return std::vector<Object_*>{Place(Quad(-1, glass)), Place(Quad(1, red))};
         },
         lowerRight, 0, 1, 0, 0, 0},
        {"always pickable glass",
         [&] {
             Object_* pane = Place(Quad(-1, glass));
             // This mark outweighs opaqueOnly: the same glass in the same place is now hit.
             pane->alwaysPickable = 1;
             return std::vector<Object_*>{pane, Place(Quad(1, red))};
         },
         lowerRight, 1, 1, 0, 0, 0},
        {"equal distances: the earlier object",
         [&] {
             // With equal distances a later object must not replace an earlier hit, so the result
             // is object 0.
             return std::vector<Object_*>{Place(Quad(0, green)), Place(Quad(0, red))};
         },
         lowerRight, 0, 1, 0, 0, 0},
        {"the nearest of overlapping objects",
         [&] {
             // The nearest quad stands in the middle of the list, so neither taking the first hit
             // nor the last would give object 1.
             return std::vector<Object_*>{Place(Quad(2, green)), Place(Quad(-2, red)), Place(Quad(0, red))};
         },
         upperLeft, 0, 1, 1, 0, 1},
        {"eye on the negative side: only beyond the plane",
         [&] {
             // y + 2 is -2 on the quad at y = -4 and 2 on the one at y = 0, so the nearer quad is
             // passed over and object 1 is hit.
             request.clipPlane = &beyondMinus2;
             return std::vector<Object_*>{Place(Quad(-4, red)), Place(Quad(0, green))};
         },
         lowerRight, 0, 1, 1, 0, 0},
        {"eye on the positive side: only before the plane",
         [&] {
             // -y - 2 is -2 on the quad at y = 0 and 2 on the one at y = -4, so the second object
             // is the one that remains.
             request.clipPlane = &beforeMinus2;
             return std::vector<Object_*>{Place(Quad(0, green)), Place(Quad(-4, red))};
         },
         lowerRight, 0, 1, 1, 0, 0},
        {"eye on the positive side: nothing beyond the plane",
         [&] {
             // With the quad at y = 0 alone, whose plane value is -2, nothing is left to hit.
             request.clipPlane = &beforeMinus2;
             return std::vector<Object_*>{Place(Quad(0, green))};
         },
         lowerRight, 0, 0, 0, 0, 0},
        {"a deformed instance on its stretched surface",
         [&] {
             // The quad ends at x = 1 by itself, so the pick at x = 2 can only hit its stretched
             // surface, which reaches x = 3.
             Object_* stretched = Place(Quad(0, red, 1), nullptr);
             stretched->SetDeformations({Stretch()});
             return std::vector<Object_*>{stretched};
         },
         {2, 0, -0.5f},
         0,
         1,
         0,
         0,
         0},
        {"the shared model keeps its own surface", stretchedBehindPlain, {2, 0, -0.5f}, 0, 1, 0, 0, 0},
        {"before the deformed one, the plain one", stretchedBehindPlain, {0.5f, 0, -0.5f}, 0, 1, 1, 0, 0},
        {"an animated part at its animated place",
         [&] { return std::vector<Object_*>{Place(Animated(red, green))}; },
         {1.5f, 0, 0.3f},
         0,
         1,
         0,
         1,
         3},
        {"and not at its rest place",
         [&] { return std::vector<Object_*>{Place(Animated(red, green))}; },
         {0, 0, 0.3f},
         0,
         1,
         0,
         0,
         1},
        {"beside everything: a miss",
         [&] { return std::vector<Object_*>{Place(Quad(0, red, 0.5f))}; },
         {1.5f, 0, 1.5f},
         0,
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        request.clipPlane = nullptr;
        // The scene may set the clip plane, so it has to be built after the reset above and before
        // the pick.
        const std::vector<Object_*> objects = c.scene();
        const PickResult r = PickAt(objects, ScreenOf(c.at), c.opaqueOnly);
        EXPECT_EQ(r.hit, c.hit);
        EXPECT_EQ(r.object, c.object);
        EXPECT_EQ(r.part, c.part);
        // Faces are counted through the whole model and do not restart at each part: the second
        // triangle of the animated part 1 is face 2 + 1 = 3.
        EXPECT_EQ(r.face, c.face);
        if (c.hit) {
            // The hit point lies on the ray from the eye (y = -10) through the point.
            const float scale = (r.point.y + 10) / 10;
            // A hit at y = -1 gives the scale 0.9, so a pick aimed at x = 1.5 is expected at 1.35.
            EXPECT_NEAR(r.point.x, c.at.x * scale, 0.05f);
            EXPECT_NEAR(r.point.z, c.at.z * scale, 0.05f);
            // The index is cast to size_t below, where a negative one would reach far outside the
            // list; only an ASSERT stops the test before that.
            ASSERT_GE(r.object, 0);
            EXPECT_EQ(
                r.material,
                objects[static_cast<size_t>(r.object)]->model->parts[static_cast<size_t>(r.part)].material);
        } else {
            // A miss overwrites the presets of -1 with 0 and yields no material, but writes
            // neither info nor point.
            EXPECT_EQ(r.material, nullptr);
            EXPECT_EQ(r.tex[0], 0);
            EXPECT_EQ(r.tex[1], 0);
            EXPECT_EQ(r.barycentrics[0], 0);
            EXPECT_EQ(r.info, 12345) << "left alone without a hit";
            EXPECT_EQ(r.point.x, -7);
        }
        request.clipPlane = nullptr;
        // Keeps the materials, since later scenes still use red, green and glass through their
        // captures.
        ClearScene();
    }
}

TEST_F(Picks, BackFacesAndOrthographicRays) {
    // Seen from behind, a one-sided quad is missed and a two-sided one hit.
    LookAt({0, 10, 0}, {0, 0, 0}, 0.6f);
    // The flag is the only difference between the two rounds, so it alone decides whether the back
    // counts as a surface.
    for (uint32_t flags : {0u, kMaterialFlag4}) {
        SCOPED_TRACE(flags);
        Object_* quad = Place(Quad(0, Plain(1, 0, 0, 1, flags)));
        EXPECT_EQ(PickAt({quad}, ScreenOf({0.5f, 0, 0.5f})).hit, flags ? 1 : 0);
        ReleaseScene();
    }
    // Orthographic rays are parallel: a pixel hits the same x and z on quads at any depth, and
    // two pixels hit points as far apart as the pixels show.
    Front(1);
    // Both points lie within the quad's half size of 3 at each depth. In perspective, a ray aimed
    // at x = -2.5 would meet the depth 6 at -4 and miss the quad.
    const D3DXVECTOR3 a(-2.5f, 0, 1.5f), b(2, 0, -1);
    // Computed once for y = 0 and used at each depth; that is valid only because the rays are
    // parallel.
    const POINT pa = ScreenOf(a), pb = ScreenOf(b);
    for (float depth : {-3.0f, 0.0f, 6.0f}) {
        SCOPED_TRACE(depth);
        Object_* quad = Place(Quad(depth, Plain(1, 0, 0), 3));
        const PickResult ra = PickAt({quad}, pa), rb = PickAt({quad}, pb);
        ASSERT_TRUE(ra.hit && rb.hit);
        EXPECT_NEAR(ra.point.x, a.x, 0.05f);
        EXPECT_NEAR(ra.point.z, a.z, 0.05f);
        EXPECT_NEAR(rb.point.x, b.x, 0.05f);
        EXPECT_NEAR(rb.point.z, b.z, 0.05f);
        EXPECT_NEAR(ra.point.y, depth, 1e-3f);
        ReleaseScene();
    }
}

// The inverse of EncodeIdColor: object number + 1 (0 for the background) and part.
std::pair<int, int> DecodeIdColor(D3DCOLOR c) {
    const DWORD red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
    int object = 0, part = 0;
    // The lowest number bits sit in the highest colour bits. Red carries the even bits of the
    // object number, blue the odd ones and green the part. Red 0x80 with blue 0x80 gives 1 + 2 =
    // 3, which is object 2 of the list; green 0x40 gives part 2.
    for (int k = 0; k < 8; ++k) {
        const DWORD bit = 0x80u >> k;
        if (red & bit) object |= 1 << (2 * k);
        if (blue & bit) object |= 1 << (2 * k + 1);
        if (green & bit) part |= 1 << k;
    }
    return {object, part};
}

TEST_F(Picks, AgreeWithTheIdentifierPicture) {
    // 20 objects of a model of 3 overlapping quads at different depths, scattered and turned.
    std::vector<ShortVertex> v = QuadVertices(-1, -1, 0.5f, 0.5f, 0);
    for (const auto& q :
         {QuadVertices(-0.5f, -0.2f, 1, 1, 0.3f), QuadVertices(-0.8f, 0.2f, 0.8f, 0.9f, -0.3f)})
        v.insert(v.end(), q.begin(), q.end());
    Model_* model =
        Keep(wq5test::BuildModel(v, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11},
                                 {wq5test::Part(0, 2, Unlit(1, 0, 0)), wq5test::Part(2, 2, Unlit(0, 1, 0)),
                                  wq5test::Part(4, 2, Unlit(0, 0, 1))}));
    std::vector<Object_*> objects;
    // A fixed seed repeats the same scene and samples from run to run with the same library.
    std::srand(7);
    auto unit = [] { return static_cast<float>(std::rand()) / RAND_MAX; };
    for (int i = 0; i < 20; ++i) {
        D3DXMATRIX turn, move;
        // The turn is about y, the direction of view, so the quads roll in their own planes and go
        // on facing the eye.
        D3DXMatrixRotationY(&turn, unit() * 1.2f - 0.6f);
        D3DXMatrixTranslation(&move, unit() * 6 - 3, unit() * 4 - 2, unit() * 4 - 2);
        // Turn first, then move; the other way round the objects would swing about the world's
        // origin.
        const D3DXMATRIX world = turn * move;
        objects.push_back(Place(model, &world));
    }
    // Makes Render draw identifier colours instead of materials. The flag stays set for the picks
    // below, which use the same request.
    request.flags = 8;
    const wq5test::Picture picture = Render(objects);
    picture.Save("pick_identifiers.png", 2);
    int agree = 0, background = 0;
    constexpr int kSamples = 500;
    for (int i = 0; i < kSamples; ++i) {
        const int x = std::rand() % kWidth, y = std::rand() % kHeight;
        const auto [number, part] = DecodeIdColor(picture.At(static_cast<UINT>(x), static_cast<UINT>(y)));
        // The picture counts from the window's corner and the pick from the screen's, hence the 30
        // and 20.
        const PickResult r = PickAt(objects, {30 + x, 20 + y});
        if (number == 0) ++background;
        // Both must see background, or both the same object and part; the picture's number is one
        // higher than the index in the list.
        if (number == 0 ? !r.hit : (r.hit && r.object == number - 1 && r.part == part)) ++agree;
    }
    // At least 495 of the 500 samples have to agree. The few others leave room for pixels on an
    // edge, where the drawn coverage and the ray may decide differently.
    EXPECT_GE(agree, kSamples * 99 / 100);
    EXPECT_GT(background, 20) << "the samples see the background too";
    EXPECT_LT(background, kSamples / 2) << "and mostly objects";
}

TEST_F(Picks, TextureCoordinatesAndTheWindowCorner) {
    Object_* quad = Place(Quad(0, Plain(1, 0, 0)));
    // (-2, -2) has texture coordinates (0, 0), (2, 2) has (1, 1).
    const D3DXVECTOR3 at(1, 0, -1);
    PickResult r = PickAt({quad}, ScreenOf(at));
    ASSERT_EQ(r.hit, 1);
    // u = (1 + 2) / 4 = 0.75 and v = (-1 + 2) / 4 = 0.25; the different values would reveal
    // swapped coordinates.
    EXPECT_NEAR(r.tex[0], 0.75f, 0.01f);
    EXPECT_NEAR(r.tex[1], 0.25f, 0.01f);
    ReleaseScene();
    // The window's top left pixel picks at (-1, -1): the top left corner of an orthographic view
    // 8 wide and 4 high, on a quad whose texture coordinates run over (-5, 0) to (0, 3).
    View_* wide = nullptr;
    const D3DXVECTOR3 eye(0, -10, 0), target(0, 0, 0), up(0, 0, 1);
    ASSERT_EQ(CreateView(&eye, &target, &up, 1, 8, 4, 0.5f, 100, &wide), S_OK);
    QVReleaseView(&view);
    view = wide;
    request.view = view;
    // The earlier quad went with ReleaseScene, so the pointer has to be set anew before the next
    // pick.
    quad = Place(Keep(wq5test::BuildModel(QuadVertices(-5, 0, 0, 3, 0), {0, 1, 2, 0, 2, 3},
                                          {wq5test::Part(0, 2, Plain(1, 0, 0))})));
    r = PickAt({quad}, {30, 20});
    ASSERT_EQ(r.hit, 1);
    // The screen point is given directly, without the rounding of ScreenOf, so the tolerance can
    // be tight. A ray half a pixel off would land 0.02 away in x and fail.
    EXPECT_NEAR(r.point.x, -4, 1e-3f);
    EXPECT_NEAR(r.point.z, 2, 1e-3f);
    // u = (-4 + 5) / 5 = 0.2 and v = 2 / 3.
    EXPECT_NEAR(r.tex[0], 0.2f, 1e-3f);
    EXPECT_NEAR(r.tex[1], 2.0f / 3, 1e-3f);
}

TEST_F(Picks, TextureCoordinatesNameTheTexelDrawn) {
    // A 4 x 4 texture of distinct colours on a turned quad, lit by its emissive colour only.
    constexpr UINT kTexels = 4;
    std::vector<BYTE> texels;
    auto colourOf = [](UINT column, UINT row) -> D3DCOLOR {
        // Red tells the column and green the row in steps of 60, far above the tolerance of 2 used
        // below, so a neighbouring texel cannot pass for the right one. Column 2, row 1 is
        // 0xFFA06480.
        return 0xFF000080u | (40 + 60 * column) << 16 | (40 + 60 * row) << 8;
    };
    for (UINT row = 0; row < kTexels; ++row)
        for (UINT column = 0; column < kTexels; ++column) {
            const D3DCOLOR c = colourOf(column, row);
            for (int shift : {0, 8, 16, 24})
                texels.push_back(static_cast<BYTE>(c >> shift));
        }
    Texture_* texture = nullptr;
    ASSERT_EQ(CreateTextureFromPixels(texels.data(), nullptr, kTexels, kTexels, nullptr, &texture, "grid"),
              S_OK);
    held.textures.push_back(texture);
    // Emissive white over black for the rest makes the picture independent of any light and shows
    // the texture's own colours.
    const D3DMATERIAL9 colours{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, 10};
    // Its layer samples the nearest texel, so that each texel shows as one flat cell.
    auto* material = new Material_(&colours, texture, nullptr, nullptr, 0, 0, 0, 1, 1, 1, 0);
    held.materials.push_back(material);
    D3DXMATRIX turn;
    // The turn about the upright axis gives the quad's sides different depths, so coordinates
    // interpolated without regard to perspective would name wrong texels.
    D3DXMatrixRotationZ(&turn, 0.4f);
    Object_* quad = Place(Quad(0, material, 2.5f), &turn);
    const wq5test::Picture picture = Render({quad});
    picture.Save("pick_texels.png", 2);
    int checked = 0;
    // Every third pixel each way gives 53 * 66 = 3498 samples.
    for (int y = 2; y < kHeight; y += 3)
        for (int x = 2; x < kWidth; x += 3) {
            const PickResult r = PickAt({quad}, {30 + x, 20 + y});
            if (!r.hit) continue;
            // In units of texels: u = 0.6 becomes 2.4, which is column 2 at 0.4 of its width.
            // Fractions below 0.1 or above 0.9, such as 2.95, are left out next.
            const float cu = r.tex[0] * kTexels, cv = r.tex[1] * kTexels;
            // Not on a texel border, where a pixel may show either neighbour.
            if (std::fabs(cu - std::floor(cu) - 0.5f) > 0.4f || std::fabs(cv - std::floor(cv) - 0.5f) > 0.4f)
                continue;
            const UINT column = std::min(kTexels - 1, static_cast<UINT>(cu));
            const UINT row = std::min(kTexels - 1, static_cast<UINT>(cv));
            EXPECT_TRUE(wq5test::NearColour(colourOf(column, row),
                                            picture.At(static_cast<UINT>(x), static_cast<UINT>(y)), 2, true))
                << x << ", " << y;
            ++checked;
        }
    // Samples that miss or lie near a border are skipped, so without this count the test would
    // pass even if no pick hit.
    EXPECT_GT(checked, 1000);
}

TEST_F(Picks, ArgumentsAndTriangleQueries) {
    Object_* quad = Place(Quad(0, Plain(1, 0, 0)));
    // Neither 0 nor 1, so the final check shows that the successful call wrote the flag.
    BYTE hit = 7;
    const POINT at{100, 100};
    EXPECT_EQ(PickScene(nullptr, 1, &quad, &at, 0, &hit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(PickScene(&request, 1, &quad, nullptr, 0, &hit, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(PickScene(&request, 1, &quad, &at, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr),
              E_INVALIDARG);
    // Only the hit flag is required.
    EXPECT_EQ(PickScene(&request, 1, &quad, &at, 0, &hit, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(hit, 1);

    Model_* model = quad->model;
    ModelVertex corners[3];
    ASSERT_EQ(model->GetTriangleVertices(0, 1, false, corners), S_OK);
    // Face 1 uses the corners 0, 2 and 3 of the quad, in that order.
    EXPECT_EQ(corners[0].position, D3DXVECTOR3(-2, 0, -2));
    EXPECT_EQ(corners[1].position, D3DXVECTOR3(2, 0, 2));
    EXPECT_EQ(corners[2].position, D3DXVECTOR3(-2, 0, 2));
    EXPECT_EQ(corners[2].u, 0);
    EXPECT_EQ(corners[2].v, 1);
    D3DXPLANE plane;
    ASSERT_TRUE(model->GetTrianglePlane(0, 1, true, &plane));
    EXPECT_NEAR(plane.b, -1, 1e-6f) << "facing the viewer on -y";
    EXPECT_NEAR(plane.d, 0, 1e-6f);
    // The model has one part with two triangles: part 1 and part -1 do not exist, and face 2 is
    // one past the last.
    for (auto [part, face] : {std::pair<int32_t, DWORD>{1, 0}, {-1, 0}, {0, 2}}) {
        SCOPED_TRACE(testing::Message() << part << " " << face);
        // Filled with other values first, so that the zeros below prove that a failing query
        // clears its output.
        corners[0].position = {9, 9, 9};
        EXPECT_EQ(model->GetTriangleVertices(part, face, true, corners), E_FAIL);
        EXPECT_EQ(corners[0].position, D3DXVECTOR3(0, 0, 0));
        plane = {1, 1, 1, 1};
        EXPECT_FALSE(model->GetTrianglePlane(part, face, true, &plane));
        EXPECT_EQ(plane.a, 0);
        EXPECT_EQ(plane.d, 0);
    }

    // A lock that fails at the indices leaves the vertices unlocked and the record clear.
    QPXMesh_* section = model->Section(0);
    ASSERT_NE(section, nullptr);
    // Taking the index buffer away makes the lock fail at its second step. The pointer is kept
    // here because the section needs it back for the later locks and its release.
    IDirect3DIndexBuffer9* indices = section->indexBuffer;
    section->indexBuffer = nullptr;
    LockedMeshBuffers locked;
    EXPECT_FALSE(LockMeshSection(section, &locked, false, true, true));
    // Put back straight after the call. The check above is an EXPECT, which does not leave the
    // test, so this line runs even if it fails.
    section->indexBuffer = indices;
    EXPECT_EQ(locked.vertexBuffer, nullptr);
    EXPECT_EQ(locked.vertices, nullptr);
    // So a writing lock succeeds, and unlocking clears the record.
    ASSERT_TRUE(LockMeshSection(section, &locked, false, true, true));
    EXPECT_NE(locked.vertices, nullptr);
    EXPECT_NE(locked.indices, nullptr);
    // Has to come before the query at the end, which reads the same section and would find it
    // still locked.
    UnlockMeshSection(&locked);
    EXPECT_EQ(locked.vertices, nullptr);
    EXPECT_EQ(locked.indexBuffer, nullptr);
    EXPECT_EQ(model->GetTriangleVertices(0, 0, false, corners), S_OK) << "nothing is left locked";
}

} // namespace
