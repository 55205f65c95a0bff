// Baked light buffers on the OpenGL back end: a floor under a box and a light, its shadows read
// from the baked texture, the sample and sky counts, the part kinds a bake selects, kept records,
// the half-size retry, cancellation and failures.
#include "engine/render/light_buffers.h"
#include "engine/scene/model_api.h"
#include "platform/d3d9/policy.h"
#include "platform/win32/crt.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <algorithm>
#include <set>

namespace {

constexpr float kFloor = 2.0f; // the floor spans -kFloor to kFloor in x and y

// Tests place floors, covers and lights, adjust options, and call Bake, which hands the fixture's
// whole light list to the engine. Results are then read from the per-part records of each object,
// from the texels copied out by Texels, and from the counters of the thread.
class LightBuffers : public wq5test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The tests start from the engine's defaults and change single options, so a changed
        // default reaches every test that does not set that option itself.
        InitLightBufOptions(&options);
        options.Resolution = 0; // 0.1 units a texel: 4 units give 64 texels
        win_srand(1);
        // The counters are per thread, so what an earlier test left is cleared here. A test that
        // bakes more than once clears them again before a bake whose counts it checks.
        ThreadLightBakeCounts() = {};
    }

    // A floor part wanting a light buffer, of the given kind, facing up.
    ModelPartEntry FloorPart(uint32_t first, uint32_t typeWord, Material_* material) {
        // The two triangles starting at first form one flat square. Apart from that index,
        // typeWord is what differs between the floors of a model, so it alone decides which of
        // them a bake selects.
        ModelPartEntry p = wq5test::Part(first, 2, material);
        p.hasMirrorPlane = 1;
        p.typeWord = typeWord;
        p.planarNormal = {0, 0, 1};
        p.principalDirection = {1, 0, 0};
        return p;
    }
    // Floors side by side along x, one part each (kinds as given), at height 0.
    Object_* Floors(const std::vector<uint32_t>& kinds) {
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> t;
        std::vector<ModelPartEntry> parts;
        Material_* white = Plain(1, 1, 1);
        for (size_t i = 0; i < kinds.size(); ++i) {
            // Floor i starts at -2 + 5i: floor 0 spans -2 to 2 and floor 1 spans 3 to 7, leaving a
            // gap of one unit. LevelAt maps coordinates of floor 0 only.
            const float x0 = -kFloor + 5.0f * static_cast<float>(i), x1 = x0 + 2 * kFloor;
            const auto b = static_cast<uint32_t>(p.size());
            p.insert(p.end(), {{x0, -kFloor, 0}, {x1, -kFloor, 0}, {x1, kFloor, 0}, {x0, kFloor, 0}});
            // Both triangles run counter-clockwise seen from above. Each floor adds exactly two,
            // which is why part i begins at triangle 2i below.
            t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            parts.push_back(FloorPart(static_cast<uint32_t>(2 * i), kinds[i], white));
        }
        return Place(Keep(wq5test::BuildModel(wq5test::ShortVertices(p), t, parts)));
    }
    Light_* Point(const D3DXVECTOR3& at, float hardness) {
        LightDesc desc{};
        desc.light.Type = D3DLIGHT_POINT;
        desc.light.Diffuse = {0.7f, 0.7f, 0.7f, 1};
        desc.light.Ambient = {0.1f, 0.1f, 0.1f, 1};
        desc.light.Range = 1000;
        // The other attenuation terms stay zero, so by the Direct3D formula the light does not
        // weaken with distance, and brightness differences do not come from falloff.
        desc.light.Attenuation0 = 1;
        desc.useDiffuse = desc.useSpecular = desc.useAmbient = 1;
        desc.colorScale = 1;
        desc.auxFlag = 1; // casts shadows into light buffers
        desc.auxValue = hardness;
        Light_* light = nullptr;
        EXPECT_EQ(CreateLight(&desc, &light), S_OK);
        D3DXMATRIX m;
        // A Direct3D point light shines in all directions. The direction is needed here just to
        // build the matrix that carries the position.
        const D3DXVECTOR3 down(0, 0, -1);
        MatrixFromDirection(&at, &down, &m);
        SetLightTransform(light, &m);
        lights.push_back(light);
        return light;
    }
    Light_* Sun(const D3DXVECTOR3& direction) {
        Light_* light = Directional(direction);
        light->desc.auxFlag = 1;
        // For a point light this hardness would mean 8 x 8 samples, but a directional light takes
        // one whatever its hardness, as the ShadowSampling cases show.
        light->desc.auxValue = 0.1f; // soft, yet one sample
        return light;
    }

    HRESULT Bake(const std::vector<Object_*>& objects, LightBufferProgress progress = nullptr,
                 void* context = nullptr) {
        // The job only points at the object and light arrays, which must therefore stay alive and
        // unchanged until the call returns. A braced list passed by a test lives that long.
        LightBufferJob job{};
        job.objectCount = static_cast<UINT>(objects.size());
        job.objects = objects.data();
        job.lightCount = static_cast<UINT>(lights.size());
        job.lights = lights.data();
        job.options = &options;
        job.progress = progress;
        job.context = context;
        return ComputeSceneLightBuffers(&job);
    }

    // The baked texels of the object's part (grey levels: the red channel).
    wq5test::Picture Texels(Object_* object, int part) {
        // A missing record, a missing texture or a failed lock gives an empty picture of width 0,
        // so tests check the width before they trust the texels.
        wq5test::Picture p;
        const PartLightBuffer* record = object->lightBuffers[part];
        if (!record || !record->texture) return p;
        IDirect3DTexture9* texture = record->texture->DefaultTexture();
        D3DLOCKED_RECT locked{};
        if (!texture || FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return p;
        p.width = record->width;
        p.height = record->height;
        // Rows are found through Pitch, and alpha is forced to opaque, so saved pictures are
        // visible and comparisons depend on colour alone.
        for (UINT y = 0; y < p.height; ++y)
            for (UINT x = 0; x < p.width; ++x)
                p.pixels.push_back(
                    static_cast<const D3DCOLOR*>(static_cast<const void*>(
                        static_cast<const BYTE*>(locked.pBits) + size_t{y} * locked.Pitch))[x] |
                    0xFF000000);
        texture->UnlockRect(0);
        return p;
    }
    static int Level(D3DCOLOR c) { return static_cast<int>((c >> 16) & 0xFF); }
    // The texel over a floor point (the light buffer runs u along x, v down from the far edge).
    static int LevelAt(const wq5test::Picture& p, float x, float y) {
        // With 64 texels, x = 1.6 gives 3.6 / 4 x 64 = 57.6, so column 57, and y = 1.6 gives 0.4 /
        // 4 x 64 = 6.4, so row 6. The far edge x = 2 would give 64 and is held at 63. Points must
        // lie on the floor, since a negative value does not convert to UINT.
        const auto tx = static_cast<UINT>((x + kFloor) / (2 * kFloor) * static_cast<float>(p.width));
        const auto ty = static_cast<UINT>((kFloor - y) / (2 * kFloor) * static_cast<float>(p.height));
        return Level(p.At(std::min(tx, p.width - 1), std::min(ty, p.height - 1)));
    }

    LightBufOptions options{};
};

TEST_F(LightBuffers, FloorUnderABoxIsShadowedHardAndSoft) {
    if (IsSkipped()) return;
    Object_* floor = Floors({0x5000});
    Object_* box = Place(Box({-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 1.0f}, Plain(0.8f, 0.2f, 0.2f)));
    Light_* light = Point({0, 0, 4}, 1.0f);

    ASSERT_EQ(Bake({floor, box}), S_OK);
    EXPECT_EQ(ThreadLightBakeCounts().lightSamples, 1u) << "hardness 1.0: one sample";
    EXPECT_EQ(ThreadLightBakeCounts().surfacePasses, 1u);
    ASSERT_NE(floor->lightBuffers[0], nullptr);
    EXPECT_EQ(floor->lightBuffers[0]->computed, 1);
    EXPECT_EQ(floor->lightBuffers[0]->width, 64u);
    const wq5test::Picture hard = Texels(floor, 0);
    ASSERT_EQ(hard.width, 64u);
    hard.Save("light_buffer_hard.png", 4);
    // The light at height 4 passes the box's top edge at x = 0.5, z = 1 and meets the floor at 0.5
    // x 4 / 3, about 0.67. The centre is thus in shadow and 1.6 well outside it.
    const int shadow = LevelAt(hard, 0, 0);
    const int lit = LevelAt(hard, 1.6f, 0);
    EXPECT_GE(lit - shadow, 40) << "lit " << lit << ", shadowed " << shadow;
    EXPECT_GE(LevelAt(hard, -1.6f, 1.6f) - shadow, 40);

    // The floor drawn with its light buffer.
    OpenWindow(256, 256);
    LookAt({0, -5, 6}, {0, 0, 0}, 0.7f);
    const wq5test::Picture scene = Render({floor, box});
    scene.Save("light_buffer_floor.png");

    // Hardness 0.5: 4 x 4 jittered samples, a shadow edge of more levels.
    ReleaseScene();
    // The old scene is gone, so every pointer into it is replaced. The hard picture is a copy of
    // the texels and can still be compared further down.
    floor = Floors({0x5000});
    box = Place(Box({-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 1.0f}, Plain(0.8f, 0.2f, 0.2f)));
    light = Point({0, 0, 4}, 0.5f);
    ThreadLightBakeCounts() = {};
    ASSERT_EQ(Bake({floor, box}), S_OK);
    EXPECT_EQ(ThreadLightBakeCounts().lightSamples, 16u);
    const wq5test::Picture soft = Texels(floor, 0);
    soft.Save("light_buffer_soft.png", 4);
    // Counts the different brightness steps along the middle row. Dividing by 4 puts levels such
    // as 16 to 19 into one step, so slight noise adds little and a wide shadow edge adds much.
    auto edgeLevels = [](const wq5test::Picture& p) {
        std::set<int> levels;
        for (UINT x = 0; x < p.width; ++x)
            levels.insert(Level(p.At(x, p.height / 2)) / 4);
        return levels.size();
    };
    EXPECT_GT(edgeLevels(soft), edgeLevels(hard));
    EXPECT_GE(LevelAt(soft, 1.6f, 0) - LevelAt(soft, 0, 0), 40);
    // The jitter comes from the seeded 15-bit rand: the same seed bakes the same texels.
    win_srand(1);
    // Dropping the records leaves nothing to reuse, so equal texels must come from a fresh bake.
    // The first soft bake ran on from the seed set in SetUp, so the match also relies on the
    // one-sample hard bake taking no random numbers.
    floor->DropLightBuffers();
    ASSERT_EQ(Bake({floor, box}), S_OK);
    EXPECT_EQ(Texels(floor, 0).pixels, soft.pixels);
    (void)light;
}

TEST_F(LightBuffers, DirectionalLightsReachOnly200UnitsAndTakeOneSample) {
    if (IsSkipped()) return;
    struct Case {
        float height;
        bool shadowed;
    };
    for (const Case c : {Case{150, true}, Case{250, false}}) {
        // Each case starts from an empty scene. A sun left from the case before would add a second
        // light to the bake and a second sample to the count.
        ReleaseScene();
        Object_* floor = Floors({0x5000});
        // Over one quarter of the floor only, so that a turned or mirrored buffer shows.
        Object_* cover = Place(Floor(0.2f, 0.2f, 1.8f, 1.8f, c.height, Plain(1, 1, 1)));
        Sun({0, 0, -1});
        ThreadLightBakeCounts() = {};
        ASSERT_EQ(Bake({floor, cover}), S_OK);
        EXPECT_EQ(ThreadLightBakeCounts().lightSamples, 1u) << "soft, yet directional";
        const wq5test::Picture p = Texels(floor, 0);
        ASSERT_GT(p.width, 0u);
        // The sun shines straight down, so the shadow has the size of the cover, 0.2 to 1.8 in x
        // and y, and (1, 1) is its middle. The three points compared with it are the middles of
        // the other quarters.
        const int inside = LevelAt(p, 1, 1);
        for (const D3DXVECTOR2 at : {D3DXVECTOR2(-1, 1), D3DXVECTOR2(1, -1), D3DXVECTOR2(-1, -1)}) {
            const int outside = LevelAt(p, at.x, at.y);
            if (c.shadowed)
                EXPECT_GE(outside - inside, 40) << c.height << " at " << at.x << ", " << at.y;
            else
                EXPECT_LE(std::abs(outside - inside), 4) << c.height;
        }
        if (c.shadowed) {
            OpenWindow(256, 256);
            LookAt({0, -5, 6}, {0, 0, 0}, 0.7f);
            // The cover is not drawn, so the shadow in this picture can come only from the baked
            // buffer.
            Render({floor}).Save("light_buffer_directional.png");
        }
    }
}

TEST_F(LightBuffers, AmbientOcclusionTriesAllSkyDirectionsOfItsSize) {
    if (IsSkipped()) return;
    options.AmbientOcclusion = 1;
    Object_* floor = Floors({0x5000});
    Object_* box = Place(Box({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}, Plain(0.8f, 0.2f, 0.2f)));
    Point({0, 0, 4}, 1.0f);
    ASSERT_EQ(Bake({floor, box}), S_OK);
    // This counts directions tried, including those that come from below the floor. It agrees with
    // SkyDirectionCount(64, 64) for the 64 x 64 record, while skyPasses counts those that were
    // really used.
    EXPECT_EQ(ThreadLightBakeCounts().skyDirections, 64u);
    EXPECT_GT(ThreadLightBakeCounts().skyPasses, 16u) << "those above the floor";
    EXPECT_LT(ThreadLightBakeCounts().skyPasses, 64u) << "none from below";
    const wq5test::Picture p = Texels(floor, 0);
    p.Save("light_buffer_occlusion.png", 4);
    // Next to the box less sky reaches than far from it.
    EXPECT_GT(LevelAt(p, 1.9f, 1.9f), LevelAt(p, 0.6f, 0));
    // The results are square numbers: 8 x 8, 16 x 16 and 14 x 14. In the last case 200 is not a
    // square, and 15 x 15 = 225 would exceed it.
    EXPECT_EQ(SkyDirectionCount(64, 64), 64);
    EXPECT_EQ(SkyDirectionCount(16, 512), 256);
    EXPECT_EQ(SkyDirectionCount(200, 8), 196);
}

TEST_F(LightBuffers, OnWhatSelectsPartKindsAndKeepExistingKeepsRecords) {
    if (IsSkipped()) return;
    // The order matters, as the checks go by index: parts 0 to 3 are computed with OnWhat 1, part
    // 4 joins with OnWhat 2, and part 5 is still left out then.
    const std::vector<uint32_t> kinds{0x5000, 0x11000, 0x13000, kPartTypeForced, 0x2000, 0x8000, 0x6123};
    Object_* floors = Floors(kinds);
    Point({0, 0, 4}, 1.0f);
    options.OnWhat = 1;
    ASSERT_EQ(Bake({floors}), S_OK);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const PartLightBuffer* r = floors->lightBuffers[i];
        ASSERT_NE(r, nullptr) << i << ": prepared whatever its kind";
        EXPECT_EQ(r->computed, i < 4 ? 1 : 0) << std::hex << kinds[i];
        EXPECT_EQ(r->texture != nullptr, i < 4) << std::hex << kinds[i];
    }

    // Kept records stay as they are; those not computed are computed now.
    PartLightBuffer* first = floors->lightBuffers[0];
    Texture_* texture = first->texture;
    options.OnWhat = 2; // adds 0x2000 (part 4)
    options.KeepExisting = 1;
    ASSERT_EQ(Bake({floors}), S_OK);
    EXPECT_EQ(floors->lightBuffers[0], first);
    EXPECT_EQ(floors->lightBuffers[0]->texture, texture);
    EXPECT_EQ(floors->lightBuffers[4]->computed, 1);
    EXPECT_EQ(floors->lightBuffers[5]->computed, 0);

    // Without KeepExisting every record is made again.
    options.KeepExisting = 0;
    ASSERT_EQ(Bake({floors}), S_OK);
    EXPECT_EQ(floors->lightBuffers[0]->computed, 1);
    EXPECT_NE(floors->lightBuffers[0]->texture, nullptr);

    // OnWhat 0: nothing changes.
    options.OnWhat = 0;
    // The bakes above have already counted passes, so the counter must be zeroed for the check to
    // speak of this bake alone.
    ThreadLightBakeCounts() = {};
    ASSERT_EQ(Bake({floors}), S_OK);
    EXPECT_EQ(ThreadLightBakeCounts().surfacePasses, 0u);
}

TEST_F(LightBuffers, TargetsThatDoNotFitHalveTheRecordOrFailTheBake) {
    if (IsSkipped()) return;
    Object_* floor = Floors({0x5000});
    Point({0, 0, 4}, 1.0f);
    // Render-target textures wider than 32 texels are refused: the 64 x 64 record is halved.
    platform::d3d9::SetTextureRequestHook([](const platform::d3d9::TextureRequest& r) {
        // A width of exactly 32 is allowed, so one halving from 64 is enough and the second
        // attempt succeeds. Textures that are not render targets are never refused.
        return (r.usage & D3DUSAGE_RENDERTARGET) && r.width > 32 ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
    });
    ASSERT_EQ(Bake({floor}), S_OK);
    ASSERT_NE(floor->lightBuffers[0], nullptr);
    EXPECT_EQ(floor->lightBuffers[0]->width, 32u);
    EXPECT_EQ(floor->lightBuffers[0]->height, 32u);
    EXPECT_EQ(floor->lightBuffers[0]->computed, 1);
    EXPECT_EQ(Texels(floor, 0).width, 32u);

    // None at all: the record goes and the bake is reported as failed.
    platform::d3d9::SetTextureRequestHook([](const platform::d3d9::TextureRequest& r) {
        return (r.usage & D3DUSAGE_RENDERTARGET) ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
    });
    EXPECT_EQ(Bake({floor}), E_FAIL);
    EXPECT_EQ(floor->lightBuffers[0], nullptr);
    // The hook is set without naming a device and stays until replaced. Left in place it would
    // also refuse the targets of the next step and hide what the lost device does.
    platform::d3d9::SetTextureRequestHook(nullptr);

    // A lost device: nothing can be composed; the bake fails and keeps no light buffer.
    platform::d3d9::SetCooperativeLevel(device, platform::d3d9::CooperativeLevel::Lost);
    EXPECT_EQ(Bake({floor}), E_FAIL);
    const PartLightBuffer* lost = floor->lightBuffers[0];
    // Two outcomes pass: no record at all, or one that was prepared but has neither a texture nor
    // the computed mark.
    EXPECT_TRUE(!lost || (!lost->computed && !lost->texture));
    platform::d3d9::SetCooperativeLevel(device, platform::d3d9::CooperativeLevel::Ok);
}

TEST_F(LightBuffers, CancelledBakesAreReportedAndKeepWhatWasDone) {
    if (IsSkipped()) return;
    Object_* first = Floors({0x5000});
    Object_* second = Floors({0x5000});
    Point({0, 0, 4}, 1.0f);
    struct Progress {
        int calls = 0;
        int cancelAt = 0;
        std::vector<float> values;
        // A static member fits the plain callback type, and the context pointer brings the object
        // back. The value is stored before the decision, so the call that cancels is recorded too.
        static bool Call(float value, void* context) {
            auto* self = static_cast<Progress*>(context);
            self->values.push_back(value);
            // Returning false cancels. With cancelAt 3 the calls return true, true, false; with
            // cancelAt 0 no call cancels, because the count is already 1 at the first comparison.
            return ++self->calls != self->cancelAt;
        }
    } progress;
    progress.cancelAt = 3; // the second object's start
    EXPECT_EQ(Bake({first, second}, &Progress::Call, &progress), E_ABORT);
    EXPECT_EQ(first->lightBuffers[0]->computed, 1) << "computed before the cancellation";
    EXPECT_EQ(second->lightBuffers[0], nullptr) << "never prepared";
    ASSERT_EQ(progress.values.size(), 3u);
    // With two objects the values are 0/2 at the start of the first, 1/2 at its end and 1/2 again
    // at the start of the second, hence 0.5 twice.
    EXPECT_FLOAT_EQ(progress.values[0], 0.0f);
    EXPECT_FLOAT_EQ(progress.values[1], 0.5f);
    EXPECT_FLOAT_EQ(progress.values[2], 0.5f);
}

TEST_F(LightBuffers, EntryArgumentsAndSurfaceModels) {
    if (IsSkipped()) return;
    LightBufOptions o{};
    // Set to a value other than the default, so the check for 0 below shows that the call really
    // writes this field.
    o.KeepExisting = 1;
    ASSERT_EQ(InitLightBufOptions(&o), S_OK);
    EXPECT_EQ(o.OnWhat, 3u);
    EXPECT_EQ(o.Resolution, 2u);
    EXPECT_FLOAT_EQ(o.Intensity, 0.75f);
    EXPECT_FLOAT_EQ(o.AmbientIntensity, 0.5f);
    EXPECT_EQ(o.AmbientOcclusion, 0);
    EXPECT_EQ(o.KeepExisting, 0);
    EXPECT_EQ(o.environment, nullptr);
    EXPECT_EQ(InitLightBufOptions(nullptr), E_INVALIDARG);

    EXPECT_EQ(ComputeSceneLightBuffers(nullptr), E_INVALIDARG);
    LightBufferJob job{};
    // The options are null here as well, so an empty object list has to be accepted before the
    // other arguments are examined.
    EXPECT_EQ(ComputeSceneLightBuffers(&job), S_OK) << "no objects";
    Object_* floor = Floors({0x5000});
    job.objectCount = 1;
    job.options = &options;
    // One object is announced but the array pointer is still null. The next call has the array and
    // lacks the options instead, so each check is met alone.
    EXPECT_EQ(ComputeSceneLightBuffers(&job), E_INVALIDARG);
    job.objects = &floor;
    job.options = nullptr;
    EXPECT_EQ(ComputeSceneLightBuffers(&job), E_INVALIDARG);
    job.options = &options;
    EXPECT_EQ(ComputeSceneLightBuffers(&job), S_OK) << "no lights: nothing to light";
    EXPECT_EQ(floor->lightBuffers[0], nullptr);

    Model_* grid = nullptr;
    Model_* quad = nullptr;
    ASSERT_EQ(BuildLightBufferModels(&grid, &quad), S_OK);
    // Triangles are added up over the parts, so the check does not depend on how the model is
    // divided.
    size_t faces = 0;
    for (const ModelPartEntry& part : grid->parts)
        faces += part.triangleCount;
    EXPECT_EQ(faces, 257762u);
    D3DXVECTOR3 lo, hi;
    ASSERT_EQ(ModelGetBoundingBox(grid, &lo, &hi), S_OK);
    EXPECT_NEAR(lo.x, 0, 1e-6f);
    EXPECT_NEAR(hi.y, 1, 1e-6f);
    size_t quadFaces = 0;
    for (const ModelPartEntry& part : quad->parts)
        quadFaces += part.triangleCount;
    EXPECT_EQ(quadFaces, 2u);
    // These models were not handed to Keep, so the test releases them itself.
    grid->Release();
    quad->Release();
}

// Needs no device, since the sampling follows from the two arguments alone. A light takes n x n
// samples, so hardness 0.5 with n = 4 gives the 16 counted in the soft shadow test. Lower hardness
// never lowers n or the spread in these cases, and the directional one falls back to the values of
// hardness 1.0.
TEST(ShadowSampling, HardnessGivesSampleGrids) {
    struct Case {
        float hardness;
        bool directional;
        int n;
        float spread;
    };
    for (const Case c : {Case{1.0f, false, 1, 0.1f}, Case{0.85f, false, 2, 0.1f}, Case{0.7f, false, 4, 0.2f},
                         Case{0.5f, false, 4, 0.3f}, Case{0.3f, false, 7, 0.4f}, Case{0.1f, false, 8, 0.6f},
                         Case{0.1f, true, 1, 0.1f}}) {
        const ShadowSampling s = ShadowSamplingFor(c.hardness, c.directional);
        EXPECT_EQ(s.n, c.n) << c.hardness;
        EXPECT_FLOAT_EQ(s.spread, c.spread) << c.hardness;
    }
}

} // namespace
