// The snapping switch and settings, the collision queries over the object table (objects and
// groups of unit cubes placed side by side) and the magnet listing under a German locale.
#include "engine/scene/model_api.h"
#include "platform/com/safearray.h"
#include "platform/com/utf16.h"
#include "player/control/caches.h"
#include "player/engine/snapping.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/player/control/support.h"
#include "tests/support/engine_fixture.h"

#include <cmath>
#include <vector>

using namespace player;
using namespace playertest;
using platform::com::ComPtr;

namespace {

// Checks the snapping settings, collision queries and magnet listing through the control's
// interface, on scenes put straight into its object table. AddCube and AddGroup fill the entries
// and the queries run on the result; AddCube also marks the render list stale, since a direct
// change to the table does not go through the control. Text and Ids turn the returned values into
// plain ones and free them, so each result can be read only once. Expected lists follow the order
// in which the entries were allocated.
std::string Text(BSTR value) {
    std::string out =
        value ? platform::com::Utf16ToUtf8(std::u16string_view(value, SysStringLen(value))) : "";
    SysFreeString(value);
    return out;
}

// A unit cube (0 to 1 on every axis) placed by world, with the magnets given; one reference.
Object_* UnitCube(const D3DXMATRIX& world, const std::vector<PointRecord>& magnets = {}) {
    std::vector<D3DXVECTOR3> corners;
    // Moves corners at -1 and 1 to 0 and 1: (-1 + 1) * 0.5 = 0 and (1 + 1) * 0.5 = 1. The
    // positions in the tests are therefore the cube's lower corner.
    for (const D3DXVECTOR3& c : wq5test::CubeCorners())
        corners.push_back((c + D3DXVECTOR3(1, 1, 1)) * 0.5f);
    HRESULT hr = E_FAIL;
    Model_* model = wq5test::BuildModel(wq5test::ShortVertices(corners), wq5test::CubeTriangles(), {}, &hr);
    EXPECT_EQ(hr, S_OK);
    if (!magnets.empty()) {
        EXPECT_EQ(ModelSetPointList(model, magnets.data(), static_cast<UINT>(magnets.size())), S_OK);
    }
    Object_* object = nullptr;
    EXPECT_EQ(CreateObject(model, &object, &world), S_OK);
    // The object keeps the model in use from here on, so the reference from building it is given
    // back.
    model->Release();
    return object;
}

// A pure translation with no turn or scale, so the cubes stay aligned to the axes and their gaps
// can be read off the coordinates.
D3DXMATRIX At(float x, float y = 0, float z = 0) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

class ControlSnapping : public wq5test::EngineTest {
protected:
    void TearDown() override {
        // The caches are emptied while the engine is still there; the module's engine goes next
        // and the base fixture last.
        ReleaseCaches();
        ReleaseModuleEngine();
        EngineTest::TearDown();
    }
    // A visible entry showing a cube at the place (in its parent group when given).
    int32_t AddCube(ObjectTable& table, float x, float y = 0, int32_t parent = -1, bool visible = true) {
        const int32_t id = table.Allocate();
        ObjectEntry* e = table.Find(id);
        e->placement = At(x, y);
        // Object and entry are given the same placement, so both describe the cube at one
        // position.
        e->object = UnitCube(e->placement); // the entry takes the reference
        e->visible = visible;
        // Membership is stored on both sides: the parent's id in the member and the member's id in
        // the group's list. The group must have been added first.
        if (parent >= 0) {
            e->parent = parent;
            table.Find(parent)->children.push_back(id);
        }
        // Without this mark a query could work from a render list made before the cube was added.
        table.renderListStale = true;
        return id;
    }
    int32_t AddGroup(ObjectTable& table) {
        const int32_t id = table.Allocate();
        ObjectEntry* g = table.Find(id);
        g->group = true;
        g->visible = true;
        return id;
    }
};

// Reads a one-dimensional array of longs and clears the variant, which leaves it ready for the
// next call. Any other type is reported as a failure and gives an empty list before parray is
// touched.
std::vector<LONG> Ids(VARIANT& v) {
    std::vector<LONG> ids;
    EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
    if (v.vt != (VT_ARRAY | VT_I4)) return ids;
    // With these start values the loop does not run if the bounds cannot be read. An array without
    // elements has its upper bound below the lower one and ends the same way.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
        LONG value = 0;
        SafeArrayGetElement(v.parray, &i, &value);
        ids.push_back(value);
    }
    VariantClear(&v);
    return ids;
}

TEST_F(ControlSnapping, SettingsStartAsANewControlReportsThem) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    float angle = 0;
    LONG distance = 0;
    ASSERT_EQ(control->GetSnapAngle(&angle), S_OK);
    // A quarter turn in radians.
    EXPECT_EQ(angle, 1.5707964f);
    ASSERT_EQ(control->GetSnapDistance(&distance), S_OK);
    // The interface counts in hundredths of the stored unit: 50 stands for 0.5, and 250 below is
    // stored as 2.5.
    EXPECT_EQ(distance, 50);
    EXPECT_TRUE(ctrl->Snap().enabled);
    EXPECT_TRUE(ctrl->Snap().onAreas && ctrl->Snap().turnBackToWall && ctrl->Snap().boundingBoxes);
    EXPECT_EQ(ctrl->Snap().maxBoxIntersection, 1.0f);

    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(control->SetSnapDistance(250, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ctrl->Snap().maxDistance, 2.5f);
    ASSERT_EQ(control->GetSnapDistance(&distance), S_OK);
    EXPECT_EQ(distance, 250);
    // A distance of zero is refused through the flag, not the result code, and the 2.5 set before
    // stays.
    ASSERT_EQ(control->SetSnapDistance(0, &ok), S_OK);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ctrl->Snap().maxDistance, 2.5f);
    // A stored distance between two hundredths is rounded when reported.
    ASSERT_EQ(control->SetGlobalSnapParameters(0, 0, 1, 0, 0, 1, 1, 90, 0.337f, 1, wq5SnapedAsGhosts, 0.3f),
              S_OK);
    ASSERT_EQ(control->GetSnapDistance(&distance), S_OK);
    // 0.337 is 33.7 hundredths and is reported as 34; cutting off the decimals would give 33.
    EXPECT_EQ(distance, 34);
    ASSERT_EQ(control->SetSnapAngle(0.25f, &ok), S_OK);
    ASSERT_EQ(control->GetSnapAngle(&angle), S_OK);
    EXPECT_EQ(angle, 0.25f);

    ASSERT_EQ(control->EnableSnap(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(ctrl->Snap().enabled);
    // Passes plain 1 where VARIANT_TRUE is -1, so a comparison with VARIANT_TRUE would fail here.
    ASSERT_EQ(control->EnableSnap(1), S_OK);
    EXPECT_TRUE(ctrl->Snap().enabled);

    EXPECT_EQ(control->GetSnapAngle(nullptr), E_POINTER);
    EXPECT_EQ(control->GetSnapDistance(nullptr), E_POINTER);
    EXPECT_EQ(control->SetSnapDistance(10, nullptr), E_POINTER);
    EXPECT_EQ(control->SetSnapAngle(1, nullptr), E_POINTER);
}

TEST_F(ControlSnapping, TouchingObjectsCollideAndATinyGapDoesNot) {
    ComPtr<IWQ5Player2> control = NewControl();
    ObjectTable& table = Ctrl(control)->Objects();
    // Along x this cube covers 0 to 1, the next one 1 to 2 and the last one -1 to 0. The other two
    // each leave a gap of 0.00001.
    const int32_t a = AddCube(table, 0);
    const int32_t touching = AddCube(table, 1); // face to face with a
    AddCube(table, 2.00001f);                   // 1e-5 beyond touching
    AddCube(table, 0, 1.00001f);                // 1e-5 above a
    const int32_t alsoTouching = AddCube(table, -1);

    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(control->GetCollidingObjects(a, &v), S_OK);
    EXPECT_EQ(Ids(v), (std::vector<LONG>{touching, alsoTouching}));
    ASSERT_EQ(control->GetCollidingObjects(touching, &v), S_OK);
    // The cube at 2.00001 just misses the far face of this one at 2, so only the first cube is
    // left.
    EXPECT_EQ(Ids(v), (std::vector<LONG>{a}));
    BSTR text = nullptr;
    ASSERT_EQ(control->GetCollidingObjectsAsString(a, &text), S_OK);
    EXPECT_EQ(Text(text), std::to_string(touching) + "," + std::to_string(alsoTouching));

    // Along a direction only what lies that way.
    ASSERT_EQ(control->GetCollidingObjectsDirected(a, 1, 0, 0, &v), S_OK);
    // The cube on the other side touches as well but lies against the direction, so it drops out.
    EXPECT_EQ(Ids(v), (std::vector<LONG>{touching}));
    ASSERT_EQ(control->GetCollidingObjectsDirectedAsString(a, 0, 0, 1, &text), S_OK);
    EXPECT_EQ(Text(text), "");
    ASSERT_EQ(control->GetCollidingObjectsDirected(a, 0, 0, 1, &v), S_OK);
    EXPECT_EQ(Ids(v), std::vector<LONG>{}); // an array without elements

    // An id outside the table: an empty variant and an empty text.
    v.vt = VT_I4;
    ASSERT_EQ(control->GetCollidingObjects(99, &v), S_OK);
    // The type was set to VT_I4 beforehand because Ids had already left the variant empty;
    // VT_EMPTY now has to come from the call.
    EXPECT_EQ(v.vt, VT_EMPTY);
    ASSERT_EQ(control->GetCollidingObjectsDirectedAsString(-1, 1, 0, 0, &text), S_OK);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(control->GetCollidingObjects(a, nullptr), E_POINTER);
    EXPECT_EQ(control->GetCollidingObjectsAsString(a, nullptr), E_POINTER);
    EXPECT_EQ(control->GetCollidingObjectsDirected(a, 1, 0, 0, nullptr), E_POINTER);
    EXPECT_EQ(control->GetCollidingObjectsDirectedAsString(a, 1, 0, 0, nullptr), E_POINTER);
}

TEST_F(ControlSnapping, TheDistanceBetweenTwoObjectsIsTheCollisionMeasure) {
    ComPtr<IWQ5Player2> control = NewControl();
    ObjectTable& table = Ctrl(control)->Objects();
    const int32_t a = AddCube(table, 0);
    const int32_t ahead = AddCube(table, 3);
    const int32_t sunk = AddCube(table, 0.995f); // 0.005 into a: as good as touching
    // Each case measures along (x, 0, 0) from the first cube. The cube ahead starts at 3 and the
    // first ends at 1, which leaves 2. The direction (2, 0, 0) still gives 2, so the result is a
    // length and not a multiple of the direction. Looking away from the target gives 1e20, and an
    // unknown id gives -1.
    const struct {
        int32_t to;
        float x, expected, tolerance;
    } cases[] = {{ahead, 2, 2.0f, 0.02f}, {ahead, -1, 1e20f, 0}, {sunk, 1, 0.0f, 0}, {99, 1, -1.0f, 0}};
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so an output left unwritten fails the
        // comparison.
        float distance = -2;
        ASSERT_EQ(control->GetObjectDistance(a, c.to, c.x, 0, 0, &distance), S_OK);
        EXPECT_NEAR(distance, c.expected, c.tolerance) << c.to << " " << c.x;
    }
}

TEST_F(ControlSnapping, AGroupCollidesWithWhatItsVisibleMembersTouch) {
    ComPtr<IWQ5Player2> control = NewControl();
    ObjectTable& table = Ctrl(control)->Objects();
    // Ids count up from 0 in the new table: the group is 0, its members 1 to 3, left 4 and right
    // 5.
    const int32_t group = AddGroup(table);
    AddCube(table, 10, 0, group);
    AddCube(table, 11, 0, group);             // touches the first member: never reported
    AddCube(table, 11, 1, group, false);      // hidden: what it touches does not count
    const int32_t left = AddCube(table, 9);   // touches the first member
    const int32_t right = AddCube(table, 12); // touches the second
    AddCube(table, 11, 2);                    // touches only the hidden member
    AddCube(table, 20);                       // far away

    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(control->GetCollidingObjects(group, &v), S_OK);
    // The result joins what the visible members touch: the first, from 10 to 11, meets left at 10,
    // and the second, from 11 to 12, meets right at 12.
    EXPECT_EQ(Ids(v), (std::vector<LONG>{left, right}));
    BSTR text = nullptr;
    ASSERT_EQ(control->GetCollidingObjectsAsString(group, &text), S_OK);
    EXPECT_EQ(Text(text), std::to_string(left) + "," + std::to_string(right));
    ASSERT_EQ(control->GetCollidingObjects(right, &v), S_OK);
    EXPECT_EQ(Ids(v), (std::vector<LONG>{2})); // the member entry, not the group
}

TEST_F(ControlSnapping, ShownObjectsOfferTheirPlanarPartsAsSnapAreas) {
    ComPtr<IWQ5Player2> control = NewControl();
    ObjectTable& table = Ctrl(control)->Objects();
    const int32_t id = AddCube(table, 0);
    Object_* cube = table.Find(id)->object;
    // The part is changed before the first query, because the areas are collected when the stale
    // render list is renewed.
    ModelPartEntry& part = cube->model->parts[0];
    part.hasCullingPlane = 1;
    // The plane z = 1, the cube's upper face along z: 0x + 0y + 1z - 1 = 0.
    part.cullingPlane = {0, 0, 1, -1};
    part.typeWord = kSnapAreaPartType;
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(control->GetCollidingObjects(id, &v), S_OK); // brings the render list up to date
    VariantClear(&v);
    // One marked part gives one named entry on the object.
    EXPECT_EQ(cube->namedEntryCount, 1u);
}

// A magnet record at the point with main direction (0, 0, 1), the type code and type ids.
PointRecord MagnetAt(float x, float y, float z, int32_t typeCode, std::vector<uint32_t>& ids) {
    // Zeroed first, so the directions not set below stay marked as not valid.
    PointRecord r{};
    r.point[0] = x;
    r.point[1] = y;
    r.point[2] = z;
    r.directions[0][2] = 1;
    r.directionValid[0] = 1;
    // Stored unsigned, so -1 becomes 0xFFFFFFFF; the listing has to print it as -1 again.
    r.typeCode = static_cast<uint32_t>(typeCode);
    r.indexCount = static_cast<uint32_t>(ids.size());
    // The record only points at the caller's ids, so that vector has to live until the model has
    // been given its points.
    r.indices = ids.data();
    return r;
}

TEST_F(ControlSnapping, MagnetsAsOneJsonArrayWithPointsForDecimals) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    ObjectTable& table = Ctrl(control)->Objects();
    // In fourAndFive the 4 comes second, so a search that looked only at the first id would miss
    // that magnet.
    std::vector<uint32_t> four{4}, fourAndFive{5, 4}, five{5};
    const int32_t id = table.Allocate();
    ObjectEntry* e = table.Find(id);
    // The shift by 1 along x shows that points are listed as placed: 0.5 becomes 1.5 and 0.125
    // becomes 1.125.
    D3DXMatrixTranslation(&e->placement, 1, 0, 0);
    e->object = UnitCube(e->placement, {MagnetAt(0.5f, 0.25f, 0, 2, four), MagnetAt(0, 1, 1, -1, five),
                                        MagnetAt(0.125f, 0, 0.5f, 0, fourAndFive)});
    e->visible = true;

    // From here to the end of the test a number formatted by locale would get a decimal comma and
    // break the JSON.
    CommaLocale german;
    BSTR text = nullptr;
    ASSERT_EQ(control->GetMagnetsAsString(id, 4, &text), S_OK);
    EXPECT_EQ(Text(text),
              "[{\"x\":1.5000000,\"y\":0.2500000,\"z\":0.0000000,\"dir\":{\"x\":0.0000000,\"y\":0.0000000,"
              "\"z\":1.0000000},\"typeCode\":2},{\"x\":1.1250000,\"y\":0.0000000,\"z\":0.5000000,"
              "\"dir\":{\"x\":0.0000000,\"y\":0.0000000,\"z\":1.0000000},\"typeCode\":0}]");
    ASSERT_EQ(control->GetMagnetsAsString(id, 5, &text), S_OK);
    EXPECT_NE(Text(text).find("\"typeCode\":-1}"), std::string::npos);
    for (const auto& [entry, type] : std::vector<std::pair<LONG, LONG>>{{id, 6}, {0, 4}, {99, 4}, {-1, 4}}) {
        ASSERT_EQ(control->GetMagnetsAsString(entry, type, &text), S_OK);
        // Text turns a null string into an empty one too, so the pointer has to be checked before
        // it is read.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Text(text), "") << entry << " " << type; // not "[]"
    }
    EXPECT_EQ(control->GetMagnetsAsString(id, 4, nullptr), E_POINTER);

    // Without a loaded main object nothing is listed.
    ComPtr<IWQ5Player2> empty = NewControl();
    ObjectTable& other = Ctrl(empty)->Objects();
    const int32_t lone = other.Allocate();
    // This cube carries a magnet of the type asked for, so the empty text is due to the missing
    // main object and not to a lack of matches.
    other.Find(lone)->object = UnitCube(At(0), {MagnetAt(0, 0, 0, 0, four)});
    ASSERT_EQ(empty->GetMagnetsAsString(lone, 4, &text), S_OK);
    EXPECT_EQ(Text(text), "");
}

} // namespace
