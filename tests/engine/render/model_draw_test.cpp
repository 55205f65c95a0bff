// Drawing models for objects on the devices, read from the call log: the opaque and translucent
// passes, front and back faces, mirrors, planar parts, stencil marking, per-device containers,
// one-sided visibility, billboards, instance entries, identification colours and mirror materials.
#include "engine/render/model_draw.h"

#include "engine/render/model_geometry.h"
#include "engine/render/render_request.h"
#include "engine/scene/material.h"
#include "engine/scene/material_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "platform/d3d9/policy.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

using platform::d3d9::LoggedCall;

// The states in force at one indexed draw.
struct Draw {
    std::map<DWORD, DWORD> states; // render states set so far
    D3DXMATRIX world;
    UINT startIndex = 0;
    UINT primitives = 0;
    // A state the log never set reads as 0xDEADBEEF, so an expected 0 or 1 fails instead of
    // passing by accident.
    DWORD State(D3DRENDERSTATETYPE s) const {
        auto it = states.find(s);
        return it == states.end() ? 0xDEADBEEF : it->second;
    }
};

// Replays the log into one running Draw and stores a copy of it at each indexed draw. States
// therefore carry over from one draw to the next, as on the device, but whatever was set before
// the log was cleared, or after the last draw, does not show up in the result.
std::vector<Draw> Draws(const std::vector<LoggedCall>& log) {
    std::vector<Draw> draws;
    Draw current;
    D3DXMatrixIdentity(&current.world);
    for (const LoggedCall& call : log) {
        if (call.method == "SetRenderState") {
            current.states[static_cast<DWORD>(call.U(0))] = static_cast<DWORD>(call.U(1));
        } else if (call.method == "SetTransform" && call.U(0) == D3DTS_WORLD && call.args.size() == 17) {
            // Argument 0 is the transform type, so matrix element i is argument i + 1. Element 13,
            // for example, lands in m[3][1], the y translation.
            for (int i = 0; i < 16; ++i)
                current.world.m[i / 4][i % 4] = static_cast<float>(call.F(static_cast<size_t>(i) + 1));
        } else if (call.method == "DrawIndexedPrimitive") {
            // DrawIndexedPrimitive takes the start index as its fifth argument and the primitive
            // count as its sixth.
            current.startIndex = static_cast<UINT>(call.U(4));
            current.primitives = static_cast<UINT>(call.U(5));
            draws.push_back(current);
        }
    }
    return draws;
}

// Gives each test a 64 x 64 back buffer part on the default device and helpers that make
// materials, models and objects. Whatever the helpers make is entered in the held lists, so tests
// do not release it themselves. DrawLogged draws one object and returns the states in force at
// each draw.
class ModelDrawTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        // The base class has to run first: the engine and its default device are used right below.
        EngineTest::SetUp();
        device = engine->MainDevice();
        part = std::make_unique<BackBufferPart_>(engine->devices.defaultDevice, RECT{0, 0, 64, 64},
                                                 &target.buffer, 0, 0);
    }
    void TearDown() override {
        platform::d3d9::EnableCallLog(false);
        // Held objects, models and materials are released before the back buffer part and before
        // the base class teardown.
        held.ReleaseAll();
        part.reset();
        EngineTest::TearDown();
    }

    // Alpha goes both to the constructor and into the diffuse colour, and the given flags are
    // added to those the constructor has set.
    Material_* MakeMaterial(float alpha, uint32_t flags = 0) {
        auto* m = new Material_(0.5f, 0.5f, 0.5f, alpha, 0);
        m->d3dMaterial.Diffuse = {0.5f, 0.5f, 0.5f, alpha};
        m->flags |= flags;
        materials.push_back(m);
        return m;
    }
    // A model of two quads in the plane z = 0, one part each.
    Model_* TwoQuads(Material_* first, Material_* second) {
        // The first quad spans x from 0 to 1, the second x from 2 to 3. Each part has two
        // triangles, so the second one begins at triangle 2, which is index 6. Tests tell the
        // parts apart by that start index.
        const std::vector<D3DXVECTOR3> p{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                         {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
        std::vector<ModelPartEntry> parts{wq5test::Part(0, 2, first), wq5test::Part(2, 2, second)};
        Model_* model =
            wq5test::BuildModel(wq5test::ShortVertices(p), {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, parts);
        models.push_back(model);
        return model;
    }
    // One quad in one part.
    Model_* Quad(Material_* material) {
        Model_* model =
            wq5test::BuildModel(wq5test::ShortVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                                {0, 1, 2, 0, 2, 3}, {wq5test::Part(0, 2, material)});
        models.push_back(model);
        return model;
    }
    // Makes a new object on every call, so one model can be placed several times with different
    // matrices.
    Object_* Place(Model_* model, const D3DXMATRIX* world = nullptr) {
        auto* o = new Object_(model, world, nullptr, 0);
        objects.push_back(o);
        return o;
    }
    // Draws the object once inside a scene of its own and returns the indexed draws. The fixture's
    // request goes along each time, so a test sets its fields before calling. A part passed as the
    // last argument replaces the fixture's and also decides which device's log is read.
    std::vector<Draw> DrawLogged(Object_* object, uint32_t mode = 0, MirrorContext* mirror = nullptr,
                                 const D3DXVECTOR3* eye = nullptr, BackBufferPart_* on = nullptr) {
        BackBufferPart_* where = on ? on : part.get();
        IDirect3DDevice9* d = where->device->d3dDevice;
        platform::d3d9::EnableCallLog(true);
        // Clearing here keeps calls from set-up and from earlier draws out of the result.
        platform::d3d9::ClearCallLog(d);
        d->BeginScene();
        EXPECT_EQ(DrawObject(object, where, eye, mode, &request, nullptr, mirror), S_OK);
        d->EndScene();
        // The raw calls stay in the fixture for tests that need more than the states at each draw.
        log = platform::d3d9::CallLog(d);
        return Draws(log);
    }

    IDirect3DDevice9* device = nullptr;
    wq5test::TestBackBuffer target{RECT{0, 0, 64, 64}};
    std::unique_ptr<BackBufferPart_> part;
    RenderRequest request{};
    std::vector<LoggedCall> log;
    wq5test::HeldParts held;
    // These refer to the lists inside held, so adding to them is what registers something for
    // release. held is declared above them and so is already constructed when they bind.
    std::vector<Object_*>& objects = held.objects;
    std::vector<Model_*>& models = held.models;
    std::vector<Material_*>& materials = held.materials;
};

TEST_F(ModelDrawTest, OpaqueAndTranslucentPartsDrawInTheirPasses) {
    struct Case {
        float alpha;
        DWORD blend, zwrite;
        bool alphaTest76;
    };
    // Alpha 1 draws without blending, writes depth and keeps only pixels with alpha above 76.
    // Alpha 0.5 blends and leaves depth alone. Alpha 0.9 mixes the two: it blends, yet still
    // writes depth and keeps the test against 76.
    for (const Case& c : {Case{1.0f, 0, 1, true}, Case{0.5f, 1, 0, false}, Case{0.9f, 1, 1, true}}) {
        SCOPED_TRACE(c.alpha);
        Material_* material = MakeMaterial(c.alpha);
        Object_* object = Place(TwoQuads(material, material));
        const std::vector<Draw> draws = DrawLogged(object);
        ASSERT_EQ(draws.size(), 2u) << "one draw per part, front faces only";
        for (const Draw& d : draws) {
            EXPECT_EQ(d.State(D3DRS_ALPHABLENDENABLE), c.blend) << "blending exactly in the translucent pass";
            EXPECT_EQ(d.State(D3DRS_ZWRITEENABLE), c.zwrite);
            EXPECT_EQ(d.State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
            if (c.alphaTest76) {
                EXPECT_EQ(d.State(D3DRS_ALPHAREF), 76u);
                EXPECT_EQ(d.State(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATER));
                EXPECT_EQ(d.State(D3DRS_ALPHATESTENABLE), 1u);
            } else {
                EXPECT_EQ(d.State(D3DRS_ALPHAREF), 0xFEu);
                EXPECT_EQ(d.State(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_NOTEQUAL));
            }
        }
    }
    // An object of its own opacity is translucent whatever its materials, and shows both faces.
    Object_* own = Place(Quad(MakeMaterial(1.0f)));
    // The material is opaque here, so the blending expected below can only come from the object's
    // own opacity of 0.5.
    own->ownOpacity = 1;
    own->opacity = 0.5f;
    const std::vector<Draw> draws = DrawLogged(own);
    // One quad in one part gives two draws, one for each face.
    ASSERT_EQ(draws.size(), 2u);
    for (const Draw& d : draws)
        EXPECT_EQ(d.State(D3DRS_ALPHABLENDENABLE), 1u);
}

TEST_F(ModelDrawTest, TwoSidedPartsDrawTheirBackFacesWithCounterClockwiseCulling) {
    Material_* oneSided = MakeMaterial(1.0f);
    Material_* twoSided = MakeMaterial(1.0f, kMaterialFlag4);
    Object_* object = Place(TwoQuads(oneSided, twoSided));
    std::vector<Draw> draws = DrawLogged(object);
    // One draw for the one-sided part and two for the two-sided one, whose front faces come before
    // its back faces.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(draws[1].State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(draws[2].State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(draws[2].startIndex, draws[1].startIndex) << "the two-sided part again";
    // Its back faces come from the copy with negated normals.
    QPXMesh_* section = object->model->Section(0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->backFaceBuffer, nullptr);
    ModelVertex front{}, back{};
    void* data = nullptr;
    // Comparing the first vertex is enough here: position the same, normal reversed. Each buffer
    // is unlocked before the next one is locked.
    ASSERT_EQ(section->vertexBuffer->Lock(0, sizeof front, &data, D3DLOCK_READONLY), D3D_OK);
    std::memcpy(&front, data, sizeof front);
    section->vertexBuffer->Unlock();
    ASSERT_EQ(section->backFaceBuffer->Lock(0, sizeof back, &data, D3DLOCK_READONLY), D3D_OK);
    std::memcpy(&back, data, sizeof back);
    section->backFaceBuffer->Unlock();
    EXPECT_EQ(back.position, front.position);
    EXPECT_EQ(back.normal, -front.normal);
    // The light-image pass also draws both sides of a material of shadow kind 2.
    oneSided->alphaMode = 2;
    // Mode 3 is the light-image pass. The first part now counts as two-sided as well, so two parts
    // with two faces each make four draws.
    draws = DrawLogged(object, 3);
    EXPECT_EQ(draws.size(), 4u);
}

TEST_F(ModelDrawTest, MirroredInstancesAndMirrorPassesSwapTheCulling) {
    Material_* material = MakeMaterial(1.0f);
    Model_* model = Quad(material);
    D3DXMATRIX flip;
    // Scaling z by -1 gives the matrix a negative determinant, which reverses the winding of the
    // triangles on screen. The culling has to turn from CW to CCW, or the front faces would be the
    // ones removed.
    D3DXMatrixScaling(&flip, 1, 1, -1);
    Object_* mirrored = Place(model, &flip);
    std::vector<Draw> draws = DrawLogged(mirrored);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));

    Object_* plain = Place(model);
    const D3DXPLANE plane(0, 1, 0, 0);
    MirrorContext mirror;
    // The context keeps only a pointer, so the plane must outlive the draws that use it.
    mirror.plane = &plane;
    draws = DrawLogged(plain, 0, &mirror);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    D3DXMATRIX reflect;
    D3DXMatrixReflect(&reflect, &plane);
    // The object was placed without a matrix and adds nothing of its own, so the world matrix of
    // the draw must equal the bare reflection.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(draws[0].world.m[i / 4][i % 4], reflect.m[i / 4][i % 4], 1e-6)
            << "the world carried by the reflection";
}

TEST_F(ModelDrawTest, APlanarPartFacingAwayIsSkippedUnlessTheInstanceIsMirrored) {
    Material_* material = MakeMaterial(1.0f);
    Model_* model = TwoQuads(material, material);
    // Only the first part gets a culling plane; the second is drawn in every case and makes up the
    // count of one below.
    model->parts[0].hasCullingPlane = 1;
    model->parts[0].cullingPlane = D3DXPLANE(0, 0, 1, 0);
    // Against the plane z = 0 facing +z, these eyes give -5 and +5: the first is on the back side,
    // the second in front.
    const D3DXVECTOR3 behind(0.5f, 0.5f, -5), before(0.5f, 0.5f, 5);
    Object_* object = Place(model);
    EXPECT_EQ(DrawLogged(object, 0, nullptr, &behind).size(), 1u);
    EXPECT_EQ(DrawLogged(object, 0, nullptr, &before).size(), 2u);
    D3DXMATRIX flip;
    D3DXMatrixScaling(&flip, -1, 1, 1);
    // The flip in x leaves the plane z = 0 where it is, and the eye is still at z = -5. Only the
    // mirrored matrix makes the difference, and both parts are drawn.
    EXPECT_EQ(DrawLogged(Place(model, &flip), 0, nullptr, &behind).size(), 2u);
}

// A model keeps its container for the default device apart from a list with one container for each
// other device. Drawing on a second device, on the default one and on the second again shows when
// containers are made and when they are found.
TEST_F(ModelDrawTest, EachDeviceGetsItsOwnContainer) {
    Object_* object = Place(Quad(MakeMaterial(1.0f)));
    Model_* model = object->model;
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    Device_ second;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                &second.d3dDevice),
              D3D_OK);
    {
        BackBufferPart_ other(&second, RECT{0, 0, 16, 16}, &target.buffer, 0, 0);
        EXPECT_EQ(DrawLogged(object, 0, nullptr, nullptr, &other).size(), 1u);
        // The list has one entry, not two, because the container of the default device is not part
        // of it.
        ASSERT_EQ(model->deviceData.size(), 1u);
        EXPECT_EQ(model->deviceData[0]->device, second.d3dDevice);
        EXPECT_EQ(model->lastData, model->deviceData[0].get());
        EXPECT_EQ(DrawLogged(object).size(), 1u);
        EXPECT_EQ(model->lastData, model->defaultData.get()) << "the default device first";
        EXPECT_EQ(DrawLogged(object, 0, nullptr, nullptr, &other).size(), 1u);
        EXPECT_EQ(model->deviceData.size(), 1u) << "found again, not made again";
    }
    // The model and the textures may still hold resources made on the second device, and each of
    // those keeps the device alive. They have to go before the device is released.
    model->ReleaseOtherDeviceData();
    for (Material_* m : materials)
        for (Texture_* t : {m->colorTexture, m->reflectionTexture, m->bumpTexture})
            if (t) t->ReleaseOtherDeviceData();
    // Release returns the references that remain, so 0 shows that nothing made during the draws
    // still holds the device.
    EXPECT_EQ(second.d3dDevice->Release(), 0u);
    d3d->Release();
}

TEST_F(ModelDrawTest, StencilMarkingAndTesting) {
    Object_* object = Place(Quad(MakeMaterial(1.0f)));
    // The number 5 differs from the 1 of mode 7 and from the 3 of the mirror pass, so the
    // reference value shows which number was used.
    object->model->parts[0].renderState.mirrorGroup = 5;
    // Mode 7 marks every pixel drawn with 1, whatever mirror number the part has.
    std::vector<Draw> draws = DrawLogged(object, 7);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].State(D3DRS_STENCILENABLE), 1u);
    EXPECT_EQ(draws[0].State(D3DRS_STENCILFUNC), static_cast<DWORD>(D3DCMP_ALWAYS));
    EXPECT_EQ(draws[0].State(D3DRS_STENCILREF), 1u);
    EXPECT_EQ(draws[0].State(D3DRS_STENCILPASS), static_cast<DWORD>(D3DSTENCILOP_REPLACE));

    // The mirror pre-pass marks with the part's mirror number; a mirror pass tests its own.
    draws = DrawLogged(object, 6);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].State(D3DRS_STENCILREF), 5u);
    const D3DXPLANE plane(0, 0, 1, 0);
    MirrorContext mirror;
    mirror.plane = &plane;
    // With this set, the draw compares the stencil with the mirror's number instead of writing to
    // it, which keeps the image inside the marked area.
    mirror.testStencil = 1;
    mirror.mirrorNumber = 3;
    draws = DrawLogged(object, 0, &mirror);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].State(D3DRS_STENCILFUNC), static_cast<DWORD>(D3DCMP_EQUAL));
    EXPECT_EQ(draws[0].State(D3DRS_STENCILREF), 3u);
    // Starts at 1 so that the 0 must come from the device. The state is read there because a call
    // after the last draw does not appear in the collected draws.
    DWORD enabled = 1;
    device->GetRenderState(D3DRS_STENCILENABLE, &enabled);
    EXPECT_EQ(enabled, 0u) << "switched off after the draw";
}

TEST_F(ModelDrawTest, AnObjectHiddenByItsVisibilityPlaneIsMarkedDrawn) {
    Object_* object = Place(Quad(MakeMaterial(1.0f)));
    // The plane z = 0 faces +z, so an eye at z = -5 must not see the object and one at z = 5 must.
    object->hasVisibilityPlane = 1;
    object->visibilityPlane = D3DXPLANE(0, 0, 1, 0);
    const D3DXVECTOR3 behind(0, 0, -5), before(0, 0, 5);
    // Neither 0 nor 1, so a call that left the value untouched would be noticed.
    BYTE drawn = 7;
    EXPECT_TRUE(DrawLogged(object, 0, nullptr, &behind).empty());
    // The object counts as drawn even though not a single draw was issued for it.
    EXPECT_EQ(ObjectWasDrawn(object, &drawn), S_OK);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(DrawLogged(object, 0, nullptr, &before).size(), 1u);
    // A mirrored world matrix swaps the visible side: seen from its object-space back.
    D3DXMATRIX flip;
    D3DXMatrixScaling(&flip, 1, 1, -1);
    // With the flip undone, the eye at z = 5 lies at z = -5 in object space. Swapping the visible
    // side makes up for that, so the same eyes see and miss the object as before.
    object->SetWorldMatrix(&flip, 0);
    EXPECT_EQ(DrawLogged(object, 0, nullptr, &before).size(), 1u);
    EXPECT_TRUE(DrawLogged(object, 0, nullptr, &behind).empty());
    EXPECT_EQ(ObjectWasDrawn(nullptr, &drawn), E_INVALIDARG);
    EXPECT_EQ(ObjectWasDrawn(object, nullptr), E_INVALIDARG);
    // Called directly, because DrawLogged expects every draw to succeed.
    EXPECT_EQ(DrawObject(nullptr, part.get(), nullptr, 0, nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ModelDrawTest, ABillboardShowsTheSameSideFromEveryHorizontalDirection) {
    Object_* board = Place(Quad(MakeMaterial(1.0f)));
    board->billboard = 1;
    // Must come first: the sphere centre read below is set by this call.
    board->ComputeBoundingBox(nullptr);
    const D3DXVECTOR3 centre = board->sphereCenter;
    // A copy, compared at the end to show that drawing did not change the object's own matrix.
    const D3DXMATRIX placed = *board->world;
    View_* view = nullptr;
    const D3DXVECTOR3 up(0, 0, 1);
    ASSERT_EQ(CreateView(nullptr, &centre, &up, 0, 2, 2, 0.1f, 100, &view), S_OK);
    // No eye is passed to the draws of this test, so the camera reaches them through the view in
    // the request.
    request.view = view;
    // Eight directions 45 degrees apart, each 5 units out, once level with the centre and once 4
    // units above it.
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * D3DX_PI / 4;
        for (float height : {0.0f, 4.0f}) {
            const D3DXVECTOR3 eye = centre + D3DXVECTOR3(5 * std::cos(a), 5 * std::sin(a), height);
            view->SetCamera(&eye, &centre, &up);
            const std::vector<Draw> draws = DrawLogged(board);
            ASSERT_EQ(draws.size(), 1u);
            // The model's -y axis points at the eye, its z axis stays vertical.
            D3DXVECTOR3 towards, vertical;
            const D3DXVECTOR3 minusY(0, -1, 0), z(0, 0, 1);
            // Directions ignore the translation of the matrix. For k = 2 the eye is on the +y
            // side, so (0, -1, 0) has to come out as (0, 1, 0), a half turn.
            D3DXVec3TransformNormal(&towards, &minusY, &draws[0].world);
            D3DXVec3TransformNormal(&vertical, &z, &draws[0].world);
            EXPECT_NEAR(towards.x, std::cos(a), 1e-5) << k << " " << height;
            EXPECT_NEAR(towards.y, std::sin(a), 1e-5) << k << " " << height;
            EXPECT_NEAR(towards.z, 0, 1e-5);
            EXPECT_NEAR(vertical.z, 1, 1e-5) << "looking down does not tilt it";
            // The turn is about the object's centre.
            D3DXVECTOR3 c;
            // A point on the axis of the turn stays where it is; a turn about the origin would
            // carry the centre away.
            D3DXVec3TransformCoord(&c, &centre, &draws[0].world);
            const D3DXVECTOR3 moved = c - centre;
            EXPECT_NEAR(D3DXVec3Length(&moved), 0, 1e-5);
        }
    }
    EXPECT_EQ(*board->world, placed) << "the turn holds for the draw only";
    QVReleaseView(&view);
}

TEST_F(ModelDrawTest, IdentifierModesColourEveryPartApart) {
    // Both parts share one material, so the two colours cannot come from it and must come from the
    // object and part numbers.
    Material_* shared = MakeMaterial(1.0f);
    Object_* object = Place(TwoQuads(shared, shared));
    object->objectNumber = 2;
    DrawLogged(object, 8);
    std::vector<DWORD> factors;
    // Collects the texture factors from the raw log in call order. Exactly two are expected, one
    // for each part, with part 0 first.
    for (const LoggedCall& call : log)
        if (call.method == "SetRenderState" && call.U(0) == D3DRS_TEXTUREFACTOR)
            factors.push_back(static_cast<DWORD>(call.U(1)));
    EXPECT_EQ(factors, (std::vector<DWORD>{EncodeIdColor(2, 0), EncodeIdColor(2, 1)}));
}

// The expected values fit this layout: the object number plus one has its bits dealt in turn to
// red and blue from the top bit down, while bit 0 of the part number goes to the top of green and
// bit 8 to the top of alpha. Object 2 gives 3, binary 11, so red 0x80 and blue 0x80. Object 3
// gives 4, binary 100, which is the next red bit, 0x40.
TEST(EncodeIdColor, SpreadsTheNumbersFromTheTopBitsDown) {
    EXPECT_EQ(EncodeIdColor(0, 0), 0x00800000u);
    EXPECT_EQ(EncodeIdColor(1, 1), 0x00008080u);
    EXPECT_EQ(EncodeIdColor(0, 256), 0x80800000u);
    EXPECT_EQ(EncodeIdColor(2, 0), 0x00800080u);
    EXPECT_EQ(EncodeIdColor(3, 0), 0x00400000u);
    // Object and part numbers within the limits all get colours of their own.
    std::map<D3DCOLOR, int> seen;
    // Steps of 211 spread the numbers over the 16-bit range; the largest is 299 * 211 = 63089.
    for (uint32_t o = 0; o < 300; ++o)
        seen[EncodeIdColor(o * 211, 0)]++;
    // Starts at 1 because the pair (0, 0) was already counted above. That makes 300 + 299 = 599
    // different colours.
    for (uint32_t p = 1; p < 300; ++p)
        seen[EncodeIdColor(0, p * 211)]++;
    EXPECT_EQ(seen.size(), 599u);
    EXPECT_NE(EncodeIdColor(65534, 65535), EncodeIdColor(65533, 65535));
}

TEST_F(ModelDrawTest, QualifiesAsMirrorByFlagReflectivityAndLevel) {
    Material_* m = MakeMaterial(1.0f, kMaterialTransparency);
    // The transparency value serves as the reflectivity here: 0.04 is below the minimum of 0.05
    // passed in.
    m->transparency = 0.04f;
    EXPECT_FALSE(m->QualifiesAsMirror(0x5000, 1, 0.05f, 0.2f)) << "below the minimum reflectivity";
    m->transparency = 0.5f;
    struct Case {
        uint32_t type;
        int32_t level;
        bool mirror;
    };
    // Each type needs a certain level: 0x5000 passes at 1, 0x2000 only from 2 and 0xE000 only from
    // 3. The low bits do not matter, as 0x5123 shows. Levels 0 and 4 turn down even 0x5000, and
    // type 0 fails at level 3.
    for (const Case& c :
         {Case{0x5000, 1, true}, Case{0x11000, 1, true}, Case{0x13000, 1, true}, Case{0x2000, 1, false},
          Case{0x2000, 2, true}, Case{0xE000, 2, false}, Case{0xE000, 3, true}, Case{0x5123, 1, true},
          Case{0x80000000, 1, true}, Case{0x5000, 0, false}, Case{0x5000, 4, false}, Case{0, 3, false}})
        EXPECT_EQ(m->QualifiesAsMirror(c.type, c.level, 0.05f, 0.2f), c.mirror)
            << std::hex << c.type << " " << c.level;
    // With a diffuse alpha below 1 the last argument becomes the minimum: 0.1 would pass against
    // 0.05 but fails against 0.2, and 0.25 passes.
    m->d3dMaterial.Diffuse.a = 0.5f;
    m->transparency = 0.1f;
    EXPECT_FALSE(m->QualifiesAsMirror(0x5000, 1, 0.05f, 0.2f))
        << "a translucent mirror needs its own minimum";
    m->transparency = 0.25f;
    EXPECT_TRUE(m->QualifiesAsMirror(0x5000, 1, 0.05f, 0.2f));
    m->flags &= ~kMaterialTransparency;
    EXPECT_FALSE(m->QualifiesAsMirror(0x5000, 1, 0.05f, 0.2f)) << "no mirror flag";
}

TEST_F(ModelDrawTest, MirrorSurfacesAreReportedAndSkippedWhenAsked) {
    Material_* mirrorMaterial = MakeMaterial(1.0f, kMaterialTransparency);
    Model_* model = TwoQuads(mirrorMaterial, MakeMaterial(1.0f));
    // Type 0x5000 together with the mirror level 1 set below is a pair that qualifies as a mirror.
    // The second part has no such type and serves as the contrast.
    model->parts[0].typeWord = 0x5000;
    model->parts[0].hasMirrorPlane = 1;
    BYTE visible = 0;
    // The draw reports through this pointer, so the local variable has to live as long as the
    // request is used.
    request.outMirrorVisible = &visible;
    request.mirrorLevel = 1;
    Object_* object = Place(model);
    // Without a mirror context the mirror surface is drawn like any other part, and is reported as
    // well.
    EXPECT_EQ(DrawLogged(object).size(), 2u);
    EXPECT_EQ(visible, 1);
    // The final pass: mirror surfaces blend over their images, are skipped, or are all it draws.
    MirrorContext mirror;
    mirror.mirrorSurfacePass = 1;
    std::vector<Draw> draws = DrawLogged(object, 0, &mirror);
    ASSERT_EQ(draws.size(), 2u);
    // The mirror's material has alpha 1, so this blending comes from the mirror surface pass and
    // not from its opacity.
    EXPECT_EQ(draws[0].State(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(draws[1].State(D3DRS_ALPHABLENDENABLE), 0u);
    mirror.skipMirrorSurfaces = 1;
    draws = DrawLogged(object, 0, &mirror);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].startIndex, 6u) << "only the other part";
    // Switched off again so that the mirror part can be drawn; now the other part is the one left
    // out.
    mirror.skipMirrorSurfaces = 0;
    mirror.mirrorsOnly = 1;
    draws = DrawLogged(object, 0, &mirror);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].startIndex, 0u) << "only the mirror";
}

TEST_F(ModelDrawTest, ClippedPlacementsGetTheirPlanesAboveThoseInUse) {
    Object_* object = Place(Quad(MakeMaterial(1.0f)));
    InstanceEntry tile;
    // This entry has no object of its own: it places the model once more at its own matrix, cut
    // off by its three planes.
    tile.clippedPlacement = 1;
    for (int i = 0; i < 3; ++i)
        tile.clipPlanes[i] = D3DXPLANE(static_cast<float>(i), 1, 0, 0);
    D3DXMatrixTranslation(&tile.world, 10, 0, 0);
    D3DXMatrixIdentity(&tile.textureMatrix);
    InstanceEntry other;
    // The second entry brings another object, and its draw takes that object's world matrix.
    other.object = Place(object->model);
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 0, 7, 0);
    other.object->SetWorldMatrix(&moved, 0);
    object->instanceEntries = {tile, other};
    // Planes 0 and 1 are already in use, so the three new ones must take numbers 2 to 4. Their
    // bits are 0x1C, and together with 3 the mask is 0x1F.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 3);
    const std::vector<Draw> draws = DrawLogged(object);
    ASSERT_EQ(draws.size(), 2u) << "no plain draw before a clipped placement";
    EXPECT_EQ(draws[0].State(D3DRS_CLIPPLANEENABLE), 3u | 0x1Cu);
    EXPECT_EQ(draws[0].world._41, 10);
    EXPECT_EQ(draws[1].world._42, 7);
    float plane[4] = {};
    // Plane 3 is the second of the entry's planes, the one built with 1 as its first coefficient.
    device->GetClipPlane(3, plane);
    EXPECT_EQ(plane[0], 1.0f);
    DWORD mask = 0;
    device->GetRenderState(D3DRS_CLIPPLANEENABLE, &mask);
    EXPECT_EQ(mask, 3u) << "the mask is put back";
    // Emptied before the teardown releases the held objects, one of which the second entry refers
    // to.
    object->instanceEntries.clear();
}

TEST_F(ModelDrawTest, SphereInPlanesTestsSidesAndReportsTheDepthRange) {
    Object_* object = Place(Quad(MakeMaterial(1.0f)));
    // Fills in the sphere's centre and radius, from which every plane below is built.
    object->ComputeBoundingBox(nullptr);
    const D3DXVECTOR3 c = object->sphereCenter;
    const float r = object->sphereRadius;
    // Near plane facing +z at z = c.z - 10, far plane facing -z at z = c.z + 10.
    std::vector<D3DXPLANE> planes{D3DXPLANE(0, 0, 1, 10 - c.z), D3DXPLANE(0, 0, -1, 10 + c.z)};
    EXPECT_TRUE(object->SphereInPlanes(planes, nullptr, nullptr, nullptr));
    // The order matters: near plane first, far plane second, side planes after them. At the centre
    // this one gives r + 0.5, more than the radius, so the sphere lies wholly inside.
    planes.push_back(D3DXPLANE(1, 0, 0, -c.x + r + 0.5f)); // a side plane the sphere is inside
    EXPECT_TRUE(object->SphereInPlanes(planes, nullptr, nullptr, nullptr));
    float nearDistance = 0, farDistance = 0;
    EXPECT_TRUE(object->SphereInPlanes(planes, nullptr, &nearDistance, &farDistance));
    // The centre is 10 from the near plane, so the sphere covers depths from 10 - r to 10 + r.
    EXPECT_NEAR(nearDistance, 10 - r, 1e-4);
    EXPECT_NEAR(farDistance, 10 + r, 1e-4);
    // At the centre this plane gives -r - 0.5, beyond the radius on the wrong side. A side plane
    // rejects the sphere even when the depth range is asked for.
    planes.push_back(D3DXPLANE(-1, 0, 0, c.x - r - 0.5f)); // wholly outside
    EXPECT_FALSE(object->SphereInPlanes(planes, nullptr, &nearDistance, &farDistance));
    // Behind the near plane: rejected without the outputs, reported with them.
    const std::vector<D3DXPLANE> behind{D3DXPLANE(0, 0, 1, -c.z - r - 1), D3DXPLANE(0, 0, -1, 100)};
    EXPECT_FALSE(object->SphereInPlanes(behind, nullptr, nullptr, nullptr));
    EXPECT_TRUE(object->SphereInPlanes(behind, nullptr, &nearDistance, &farDistance));
    // The centre lies r + 1 behind the near plane, so even the farthest point of the sphere is at
    // r - (r + 1) = -1.
    EXPECT_LT(farDistance, 0);
    // An empty list and a list with only a near plane are both rejected, the first even with the
    // outputs given.
    EXPECT_FALSE(object->SphereInPlanes({}, nullptr, &nearDistance, &farDistance));
    EXPECT_FALSE(object->SphereInPlanes({planes[0]}, nullptr, nullptr, nullptr));
    // The centre carried by a matrix.
    D3DXMATRIX far;
    // Moves the centre 1000 along z, where the far plane gives 10 - 1000 = -990. The same planes
    // accept the sphere without the matrix, so the rejection is due to the move alone.
    D3DXMatrixTranslation(&far, 0, 0, 1000);
    EXPECT_FALSE(object->SphereInPlanes({planes[0], planes[1]}, &far, nullptr, nullptr));
    EXPECT_TRUE(object->SphereInPlanes({planes[0], planes[1]}, nullptr, nullptr, nullptr));
}

} // namespace
