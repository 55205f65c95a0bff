/*
 * Checks the life of a Light_: creation from a description, from a stored record or from a block
 * of lights, its placement, its attenuation and its references. The central rule is that position
 * and direction follow the light's transform and not the description handed in, so the tests set
 * one and read the other. MatrixFromDirection is the bridge between the two, building a transform
 * that places a light at a point and aims it along a direction. Lights are reference counted, and
 * Make wraps a new one in a pointer that gives its single reference back.
 */
#include "engine/scene/light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Ends one reference instead of deleting, so a light that someone else still holds survives its
// LightPtr. QVReleaseLight also sets the pointer it is given to null; here that is only the
// parameter's copy.
struct LightReleaser {
    void operator()(Light_* l) const { QVReleaseLight(&l); }
};
using LightPtr = std::unique_ptr<Light_, LightReleaser>;

LightDesc Defaults() {
    LightDesc d;
    InitLightDesc(&d);
    return d;
}

// Takes over the one reference that CreateLight hands out, so the caller must not release it
// again.
LightPtr Make(const LightDesc& d) {
    Light_* light = nullptr;
    EXPECT_EQ(CreateLight(&d, &light), S_OK);
    return LightPtr(light);
}

// Takes the plain D3DVECTOR because that is how the light structure stores its vectors. The
// tolerance absorbs rounding from the matrix products and from normalising.
void ExpectVector(const D3DVECTOR& actual, D3DXVECTOR3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

TEST(Light, PlacementFollowsTheTransformNotTheDescription) {
    // The description asks for another place and another direction, and both are ignored: a new
    // light starts from a transform that puts it at the origin and aims it along -z.
    LightDesc d = Defaults();
    d.light.Position = {5, 0, 0};
    d.light.Direction = {1, 0, 0};
    LightPtr light = Make(d);
    ExpectVector(light->desc.light.Position, {0, 0, 0}, "created at the origin");
    ExpectVector(light->desc.light.Direction, {0, 0, -1}, "shining along -z");
    EXPECT_EQ(light->refCount, 1);

    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 5, 0, 0);
    // Only the position takes up the translation. The direction must be transformed without it, or
    // moving the light would also turn it.
    ASSERT_EQ(SetLightTransform(light.get(), &move), S_OK);
    ExpectVector(light->desc.light.Position, {5, 0, 0}, "moved");
    ExpectVector(light->desc.light.Direction, {0, 0, -1}, "a translation does not turn it");

    // A new description keeps the placement of the transform.
    ASSERT_EQ(SetLightDesc(light.get(), &d), S_OK);
    ExpectVector(light->desc.light.Position, {5, 0, 0}, "after SetLightDesc");

    D3DXMATRIX out;
    ASSERT_EQ(GetLightTransform(light.get(), &out), S_OK);
    EXPECT_EQ(out, move);

    // Scaled and turned: the direction is normalised.
    D3DXMATRIX turn, scale;
    D3DXMatrixRotationY(&turn, D3DX_PI / 2);
    D3DXMatrixScaling(&scale, 3, 3, 3);
    // Vectors are rows here, so the left factor acts first: scale, then turn. (0, 0, -1) becomes
    // (0, 0, -3) and then (-3, 0, 0), and normalising brings the length back to 1.
    const D3DXMATRIX both = scale * turn;
    light->SetTransform(&both);
    ExpectVector(light->desc.light.Direction, {-1, 0, 0}, "turned about y");

    // The one vector serves as both position and direction. Its length is 5, so the direction is
    // (0, 3/5, 4/5) while the position keeps the full length.
    light->SetFromVector({0, 3, 4});
    ExpectVector(light->desc.light.Position, {0, 3, 4}, "from a vector");
    ExpectVector(light->desc.light.Direction, {0, 0.6f, 0.8f}, "the vector normalised");
    // The transform is reset to identity and does not describe the placement just set. Code that
    // needs the position after SetFromVector has to read the description, not the matrix.
    EXPECT_EQ(*light->transform, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(Light, AttenuationPresets) {
    struct Case {
        int32_t preset;
        float a0, a1, a2;
    };
    // The description's own attenuation is (0.3, 0.4, 0.5).
    const Case cases[] = {
        {1, 1, 0, 0}, {2, 1, 0.001f, 0},     {3, 1, 0.01f, 0},      {4, 1, 0.1f, 0},        {5, 1, 0.5f, 0},
        {6, 1, 1, 0}, {0, 0.3f, 0.4f, 0.5f}, {7, 0.3f, 0.4f, 0.5f}, {-1, 0.3f, 0.4f, 0.5f},
    };
    // One light goes through all the cases, so the rows without a preset also show that nothing of
    // the preset applied before them is left behind.
    LightPtr light = Make(Defaults());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        LightDesc d = Defaults();
        d.attenuationPreset = c.preset;
        d.light.Attenuation0 = 0.3f;
        d.light.Attenuation1 = 0.4f;
        d.light.Attenuation2 = 0.5f;
        // Alpha goes in as 0.25 and must come out as 1 for all three colours, whatever the preset.
        // SetLightDesc therefore does not store a description unchanged.
        d.light.Diffuse.a = d.light.Specular.a = d.light.Ambient.a = 0.25f;
        ASSERT_EQ(SetLightDesc(light.get(), &d), S_OK);
        LightDesc out;
        ASSERT_EQ(GetLightDesc(light.get(), &out), S_OK);
        EXPECT_EQ(out.light.Attenuation0, c.a0);
        EXPECT_EQ(out.light.Attenuation1, c.a1);
        EXPECT_EQ(out.light.Attenuation2, c.a2);
        EXPECT_EQ(out.light.Diffuse.a, 1.0f);
        EXPECT_EQ(out.light.Specular.a, 1.0f);
        EXPECT_EQ(out.light.Ambient.a, 1.0f);
    }
}

TEST(Light, MatrixFromDirection) {
    // The components of (2, 2, 0) after normalising: 2 / sqrt(8) is the square root of 0.5.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        D3DXVECTOR3 p, d;
        D3DXMATRIX m; // worked out by hand
    };
    // The third row is the negated unit direction, because a light shines along -z of its
    // transform, and the fourth row is the position. With x not 0 the first row lies in the xy
    // plane at right angles to the direction: for the diagonal it is (h, -h, 0). With x = 0 the
    // first row is (-1, 0, 0) instead, which gives those directions their own cases.
    const Case cases[] = {
        {"along x", {1, 2, 3}, {1, 0, 0}, D3DXMATRIX(0, -1, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 1, 2, 3, 1)},
        {"diagonal, unnormalised",
         {0, 0, 0},
         {2, 2, 0},
         D3DXMATRIX(h, -h, 0, 0, 0, 0, -1, 0, -h, -h, 0, 0, 0, 0, 0, 1)},
        {"the default direction (x = 0)",
         {0, 0, 0},
         {0, 0, -1},
         D3DXMATRIX(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"along y (x = 0)",
         {4, 5, 6},
         {0, 2, 0},
         D3DXMATRIX(-1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 4, 5, 6, 1)},
    };
    LightPtr light = Make(Defaults());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D3DXMATRIX m;
        ASSERT_EQ(MatrixFromDirection(&c.p, &c.d, &m), S_OK);
        // Walks the sixteen floats of the matrix in row order, starting at its first element.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR((&m._11)[i], (&c.m._11)[i], 1e-6) << "element " << i;
        // As a light transform it places the light at p shining along d.
        light->SetTransform(&m);
        // The test normalises its own copy because the directions in the table are not all of
        // length 1, while a light's direction is.
        D3DXVECTOR3 d;
        D3DXVec3Normalize(&d, &c.d);
        ExpectVector(light->desc.light.Position, c.p, "position");
        ExpectVector(light->desc.light.Direction, d, "direction");
    }
    D3DXVECTOR3 v(0, 0, 1);
    D3DXMATRIX m;
    EXPECT_EQ(MatrixFromDirection(nullptr, &v, &m), E_INVALIDARG);
    EXPECT_EQ(MatrixFromDirection(&v, &v, nullptr), E_INVALIDARG);
}

TEST(Light, FromRecordData) {
    LightDesc d = Defaults();
    d.light.Type = D3DLIGHT_SPOT;
    d.light.Position = {1, 2, 3};
    // Deliberately not of length 1. It passes through a transform on its way into the light and
    // has to arrive as (0, 0, 1).
    d.light.Direction = {0, 0, 2};
    d.flareType = 3;
    d.attenuationPreset = 2;
    BYTE* record = nullptr;
    DWORD size = 0;
    ASSERT_EQ(EncodeLightRecord(&d, &record, &size), S_OK);
    // Copied out so that the encoder's buffer can be freed at once and the bytes can later be cut
    // short.
    std::vector<BYTE> data(record, record + size);
    FreeBuffer(&record);

    Light_* raw = nullptr;
    DWORD used = 0;
    ASSERT_EQ(CreateLightFromData(data.data(), static_cast<DWORD>(data.size()), &raw, &used), S_OK);
    LightPtr light(raw);
    // The number of bytes the record took, which a caller needs in order to find what follows it.
    // It is fixed here, so a change of the record's layout shows up at this line.
    EXPECT_EQ(used, 153u);
    ExpectVector(light->desc.light.Position, {1, 2, 3}, "placed where the record says");
    ExpectVector(light->desc.light.Direction, {0, 0, 1}, "shining the way it says");
    EXPECT_EQ(light->desc.flareType, 3);
    EXPECT_EQ(light->desc.light.Attenuation1, 0.001f) << "the preset applies";

    // The record of the light reads back to the light's description.
    ASSERT_EQ(EncodeLightRecordOfLight(light.get(), &record, &size), S_OK);
    LightDesc again;
    ASSERT_EQ(DecodeLightRecord(record, size, &again, nullptr), S_OK);
    FreeBuffer(&record);
    // The whole light structure is compared byte for byte. Writing the light and reading it back
    // must therefore be exact, including the attenuation that the preset filled in and the
    // normalised direction.
    EXPECT_EQ(std::memcmp(&again.light, &light->desc.light, sizeof again.light), 0);

    // No magic: a default light, nothing used. A damaged record: no light.
    const BYTE other[8] = {'X', 'Y', 'Z', 'W', 0, 0, 0, 0};
    // Bytes that do not start as a light record are not an error. The caller gets a usable default
    // light, and a used count of 0 tells it that its read position must not move.
    ASSERT_EQ(CreateLightFromData(other, sizeof other, &raw, &used), S_OK);
    LightPtr plain(raw);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(plain->desc.light.Type, D3DLIGHT_POINT);
    // The start is intact but only 100 of the 153 bytes are left, so this is recognised as a light
    // record and then refused, unlike the foreign bytes above.
    data.resize(100);
    // A pointer that is not null, so that the check after the call can tell whether a failure
    // really clears the output. It is never followed.
    raw = reinterpret_cast<Light_*>(&used);
    EXPECT_EQ(CreateLightFromData(data.data(), static_cast<DWORD>(data.size()), &raw, &used), E_FAIL);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(CreateLightFromData(nullptr, 0, &raw, &used), E_INVALIDARG);
    EXPECT_EQ(CreateLightFromData(data.data(), 100, nullptr, &used), E_INVALIDARG);
}

TEST(Light, FromLightBlock) {
    // One entry: colour A, direction 1, colour B, direction 2, colour C; then the ambient level.
    const float block[] = {0, 0, 0, 0, 0, 1, 2, 1, 0, 1, 0, 0, 1, 1, 1, 0.5f};
    // The count takes 4 bytes, the one entry 15 floats and the ambient level one more, 68 bytes in
    // all. They are copied in because the block is read as packed bytes.
    std::vector<BYTE> bytes(4 + sizeof block);
    const uint32_t count = 1;
    std::memcpy(bytes.data(), &count, 4);
    std::memcpy(bytes.data() + 4, block, sizeof block);
    std::vector<LightList> lists;
    float ambient = 0;
    ASSERT_EQ(CreateLightsFromBlock(bytes.data(), static_cast<DWORD>(bytes.size()), &lists, &ambient), S_OK);
    EXPECT_EQ(ambient, 0.5f);
    ASSERT_EQ(lists.size(), 1u);
    // One entry gives two lights, one for each of its directions, and they go into a list of their
    // own.
    ASSERT_EQ(lists[0].size(), 2u);
    const Light_& first = *lists[0][0];
    EXPECT_EQ(first.refCount, 1);
    EXPECT_EQ(first.desc.light.Type, D3DLIGHT_DIRECTIONAL);
    // Colour B is (2, 1, 0), too bright for a colour of at most 1. It is split into its largest
    // component, 2, as the scale and (1, 0.5, 0) as the colour.
    EXPECT_EQ(first.desc.light.Diffuse.r, 1.0f);
    EXPECT_EQ(first.desc.light.Diffuse.g, 0.5f);
    EXPECT_EQ(first.desc.colorScale, 2.0f);
    ExpectVector(first.desc.light.Position, {0, 0, 0}, "at the origin");
    ExpectVector(first.desc.light.Direction, {0, 0, 1}, "direction 1 as placed");
    ExpectVector(lists[0][1]->desc.light.Direction, {-1, 0, 0}, "direction 2 with x turned");
    // The lists hold plain pointers that each carry a reference, so whoever receives them has to
    // release every light. Going through a reference lets the release set the list's own entry to
    // null.
    for (Light_*& light : lists[0])
        QVReleaseLight(&light);

    // The count and the entry's 15 floats need 64 bytes, so 63 cuts the entry short. The failed
    // call leaves the caller's list as it was. The ambient output may be null.
    EXPECT_EQ(CreateLightsFromBlock(bytes.data(), 63, &lists, nullptr), E_FAIL);
    EXPECT_EQ(lists.size(), 1u);
    EXPECT_EQ(CreateLightsFromBlock(nullptr, 64, &lists, nullptr), E_INVALIDARG);
}

TEST(Light, ReferencesAndArgumentChecks) {
    LightPtr light = Make(Defaults());
    EXPECT_EQ(QVLightAddRef(light.get()), S_OK);
    // Adding a reference to no light is accepted, whereas releasing through a null pointer is an
    // argument error.
    EXPECT_EQ(QVLightAddRef(nullptr), S_OK);
    // A second pointer to the same light. Releasing through it uses up the reference added above
    // and clears this pointer only, so LightPtr still has its own reference to give back.
    Light_* second = light.get();
    EXPECT_EQ(QVReleaseLight(&second), S_OK);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(light->refCount, 1) << "kept alive by the other reference";
    EXPECT_EQ(QVReleaseLight(nullptr), E_INVALIDARG);

    LightDesc d = Defaults();
    Light_* out = nullptr;
    D3DXMATRIX m;
    EXPECT_EQ(CreateLight(nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(CreateLight(&d, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetLightDesc(nullptr, &d), E_INVALIDARG);
    EXPECT_EQ(GetLightDesc(nullptr, &d), E_INVALIDARG);
    EXPECT_EQ(SetLightTransform(light.get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(GetLightTransform(light.get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(GetLightTransform(nullptr, &m), E_INVALIDARG);
}

} // namespace
