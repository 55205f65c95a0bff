// The object and group operations: position texts in any locale, grouping that keeps local or
// world placements, clones, turns, the results scripts read, loading state and the file gate of
// ObjectForceLoad.
#include "engine/render/model_entries.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/model.h"
#include "engine/scene/records/material_record.h"
#include "platform/com/utf16.h"
#include "player/control/caches.h"
#include "player/control/file_gate.h"
#include "player/control/object_text.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/player/control/support.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

namespace {

using platform::com::ComPtr;
using playertest::CommaLocale;
using playertest::Ctrl;

// Owns one BSTR, so that texts passed to and received from the control are freed even when an
// ASSERT leaves the test early. It cannot be copied, because two owners would free the same string
// twice. A default one holds null until Out() is filled.
class Bstr {
public:
    explicit Bstr(const std::string& text) {
        // Each char becomes one UTF-16 unit without any decoding, which is right only for the
        // ASCII texts and paths used here.
        const std::u16string wide(text.begin(), text.end());
        // The length is passed explicitly, so an empty text becomes a BSTR of length 0 that is not
        // null.
        b_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    Bstr() = default;
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return b_; }
    // For out parameters. The string held so far is freed first, so one Bstr can serve several
    // calls in a row. The null left behind keeps the destructor from freeing it again when the
    // call writes nothing.
    BSTR* Out() {
        SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }
    // Null and an empty string both read as "". A test that must tell them apart casts to BSTR and
    // compares the pointer.
    std::string Text() const { return b_ ? std::string(b_, b_ + SysStringLen(b_)) : std::string(); }

private:
    BSTR b_ = nullptr;
};

// Builds scale, then turn, then shift, in the row vector order of D3DX, so `at` lands unscaled in
// _41 to _43. Turned(0, 0, 1, 90, {5, 0, 0}) has the x row (0, 1, 0), the y row (-1, 0, 0) and _41
// = 5. The axis needs no unit length, since D3DXMatrixRotationAxis normalizes it.
D3DXMATRIX Turned(float x, float y, float z, float degrees, D3DXVECTOR3 at, float scale = 1) {
    D3DXMATRIX r, s, t, out;
    const D3DXVECTOR3 axis(x, y, z);
    D3DXMatrixRotationAxis(&r, &axis, degrees * 3.14159265f / 180);
    D3DXMatrixScaling(&s, scale, scale, scale);
    D3DXMatrixTranslation(&t, at.x, at.y, at.z);
    D3DXMatrixMultiply(&out, &s, &r);
    D3DXMatrixMultiply(&out, &out, &t);
    return out;
}

// Compares the sixteen floats that follow _11 in memory. A tolerance of 0 asks for equal values,
// which the tests use where a placement must not have been recomputed at all.
void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance, const char* what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&a._11)[i], (&b._11)[i], tolerance) << what << " element " << i;
}

// A control with cube objects (-1 .. 1) in records made by hand.
class ObjectOps : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        control = playertest::NewControl();
        // Starts as a failure, so a builder that leaves `hr` unwritten does not pass the check
        // below.
        HRESULT hr = E_FAIL;
        cube_ = wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()), wq5test::CubeTriangles(),
                                    {}, &hr);
        ASSERT_EQ(hr, S_OK);
    }
    // The control goes first, while the model, the caches and the module engine it may still use
    // exist. The base class tears down last, mirroring SetUp.
    void TearDown() override {
        control = nullptr;
        QVReleaseModel(&cube_);
        player::ReleaseCaches();
        player::ReleaseModuleEngine();
        EngineTest::TearDown();
    }
    // Direct access to the control's record table. Tests use it to prepare states and to read back
    // what the interface calls did.
    player::ObjectTable& Table() { return Ctrl(control)->Objects(); }
    // A record whose object download is held half-way is deleted (alone or with its group) and
    // its index handed out again; then the download is let go.
    void DeleteDuringDownload(bool withGroup);
    // Makes a visible record that is already loaded, with an object of its own over the shared
    // cube_ model and no download. The placement goes into the record only; the engine object gets
    // it when a control operation updates it. Without a placement the record keeps what Allocate
    // gave it.
    int32_t Cube(const D3DXMATRIX* placement = nullptr) {
        const int32_t id = Table().Allocate();
        player::ObjectEntry* e = Table().Find(id);
        e->visible = true;
        EXPECT_EQ(CreateObject(cube_, &e->object, nullptr), S_OK);
        if (placement) e->placement = *placement;
        return id;
    }
    // Creates the group through the interface, then writes its placement straight into the record.
    // That must happen before members whose world placement matters are measured.
    int32_t Group(const D3DXMATRIX* placement = nullptr) {
        LONG id = -1;
        EXPECT_EQ(control->NewGroup(&id), S_OK);
        if (placement) Table().Find(id)->placement = *placement;
        return id;
    }
    // The placement relative to the parent group. It equals World() only for a root or under
    // groups that change nothing.
    D3DXMATRIX Local(int32_t id) { return Table().Find(id)->placement; }
    D3DXMATRIX World(int32_t id) { return Table().WorldPlacement(id); }
    // Members without an index argument act on this record; -1 means that there is none.
    void Select(int32_t id) { Table().current = id; }

    ComPtr<IWQ5Player2> control;
    // This reference belongs to the fixture and is released in TearDown; the objects made by
    // Cube() are built from it.
    Model_* cube_ = nullptr;
};

TEST_F(ObjectOps, PositionTextMovesAPlacementToAnotherRecordInAnyLocale) {
    // Must live through the whole test, since both the writing and the reading of the numbers have
    // to happen under the comma locale.
    const CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no German locale here";
    // The values span many magnitudes, from -0.000123 to 9.87e6, so a text with a fixed number of
    // decimals would lose the small ones.
    const D3DXMATRIX placement = Turned(0.3f, -1, 2, 37.5f, {1234.5678f, -0.000123f, 9.87e6f}, 2.75f);
    const int32_t a = Cube(&placement), b = Cube();
    Bstr text;
    ASSERT_EQ(control->ObjectGetPositionAsString(a, text.Out()), S_OK);
    EXPECT_EQ(text.Text().find(','), std::string::npos) << text.Text();
    EXPECT_EQ(text.Text(), player::PositionText(placement));
    // Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a result the call forgot to write is
    // noticed. The later tests use 0x1234 the same way.
    VARIANT_BOOL ok = 0x1234;
    ASSERT_EQ(control->ObjectSetPositionFromString(b, text, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    // "%e" keeps seven significant digits.
    for (int i = 0; i < 16; ++i) {
        const D3DXMATRIX local = Local(b);
        const float want = (&placement._11)[i], got = (&local._11)[i];
        // The bound grows with the value: 1234.5678 is written as 1.234568e+03, about 0.0002 off,
        // and about 0.0012 is allowed. The small constant keeps the bound above zero for elements
        // that are 0.
        EXPECT_NEAR(got, want, std::fabs(want) * 1e-6f + 1e-12f) << i;
    }
    // The engine object follows at once.
    D3DXMATRIX world;
    ASSERT_EQ(ObjectGetTransform(Table().Find(b)->object, &world), S_OK);
    // Neighbouring floats near 9.87e6 lie 1 apart, so for that element this tolerance demands the
    // same float in the record and in the engine object.
    ExpectNear(world, Local(b), 1e-3f, "engine object");
    // The identity reads as its sixteen numbers.
    ASSERT_EQ(control->ObjectGetPositionAsString(Cube(), text.Out()), S_OK);
    EXPECT_EQ(text.Text(), "1.000000e+00/0.000000e+00/0.000000e+00/0.000000e+00/"
                           "0.000000e+00/1.000000e+00/0.000000e+00/0.000000e+00/"
                           "0.000000e+00/0.000000e+00/1.000000e+00/0.000000e+00/"
                           "0.000000e+00/0.000000e+00/0.000000e+00/1.000000e+00");
    EXPECT_EQ(control->ObjectGetPositionAsString(99, text.Out()), E_FAIL);
    EXPECT_EQ(control->ObjectGetPositionAsString(a, nullptr), E_POINTER);
}

TEST_F(ObjectOps, PositionTextsThatDoNotReadChangeNothing) {
    const CommaLocale comma; // a comma must not read as a decimal point either
    const D3DXMATRIX placement = Turned(0, 0, 1, 30, {1, 2, 3});
    const int32_t id = Cube(&placement);
    std::string sixteen, commas, fifteen, seventeen, germanNumbers;
    // Gives "1.5/2.5/.../16.5", "1,2,...,16" and "1,5/2,5/.../16,5". Only the first is a valid
    // position text; the cases below are damaged forms of it or use the wrong separator.
    for (int i = 0; i < 16; ++i) {
        sixteen += (i ? "/" : "") + std::to_string(i + 1) + ".5";
        commas += (i ? "," : "") + std::to_string(i + 1);
        germanNumbers += (i ? "/" : "") + std::to_string(i + 1) + ",5";
    }
    // Cuts the last slash and the "16.5" behind it.
    fifteen = sixteen.substr(0, sixteen.rfind('/'));
    seventeen = sixteen + "/1";
    // The cases are chosen so that a lenient reader would accept them. "1//2.5/.../16.5" still
    // holds sixteen numbers if empty elements are skipped, "1/2/3/4/5/6/7/8" has fifteen
    // characters but only eight numbers, and 1e39 lies above the largest float, about 3.4e38, so
    // it would turn into infinity.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"three short numbers", "1/2/3"},
        {"fifteen characters", "1/2/3/4/5/6/7/8"},
        {"commas", commas},
        {"decimal commas", germanNumbers},
        {"fifteen numbers", fifteen},
        {"seventeen numbers", seventeen},
        {"a slash at the end", sixteen + "/"},
        {"text after the last number", sixteen + "x"},
        {"an empty element", "1//" + sixteen.substr(sixteen.find('/') + 1)},
        {"not a number", "nan/" + sixteen.substr(sixteen.find('/') + 1)},
        {"infinite", "1e39/" + sixteen.substr(sixteen.find('/') + 1)},
    };
    for (const auto& c : cases) {
        // Set to true before each call, so the false expected below must come from the call. A
        // text that does not read is no error of the call itself: it answers S_OK and reports
        // through the result.
        VARIANT_BOOL ok = VARIANT_TRUE;
        EXPECT_EQ(control->ObjectSetPositionFromString(id, Bstr(c.text), &ok), S_OK) << c.name;
        EXPECT_EQ(ok, VARIANT_FALSE) << c.name;
        // With tolerance 0 this also catches a reader that writes elements while it parses and
        // stops at the bad one; the text has to be read completely before the placement changes.
        ExpectNear(Local(id), placement, 0, c.name);
    }
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(control->ObjectSetPositionFromString(99, Bstr(sixteen), &ok), E_FAIL);
    EXPECT_EQ(control->ObjectSetPositionFromString(id, Bstr(sixteen), nullptr), E_POINTER);
    // A blank before the first number is accepted, unlike the "x" behind the last one. 1.5 in _11
    // and 16.5 in _44 show that the elements are stored row by row and that the last column is
    // taken as given.
    EXPECT_EQ(control->ObjectSetPositionFromString(id, Bstr(" " + sixteen), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_FLOAT_EQ(Local(id)._11, 1.5f);
    EXPECT_FLOAT_EQ(Local(id)._44, 16.5f);
}

TEST_F(ObjectOps, GroupingKeepsTheLocalPlacementOrWithKeepPosTheWorldPlacement) {
    // Both groups turn, shift and scale, so a world placement that skipped one level or multiplied
    // in the wrong order would differ visibly.
    const D3DXMATRIX outerPlace = Turned(1, 1, 0, 50, {0, 3, -2}, 1.5f);
    const D3DXMATRIX groupPlace = Turned(0, 0, 1, 90, {10, 0, 0}, 0.5f);
    const D3DXMATRIX childPlace = Turned(0, 1, 0, 20, {1, 2, 3});
    const int32_t outer = Group(&outerPlace), group = Group(&groupPlace);
    // -2 is neither a list position nor the -1 of a refusal, so an unwritten result shows.
    LONG at = -2;
    ASSERT_EQ(control->ObjectAddChild(outer, group, &at), S_OK);
    EXPECT_EQ(at, 0);

    // Plain: the local placement stays, now relative to the group.
    const int32_t child = Cube(&childPlace);
    // The result is the child's position in the group's list, not a record index; the first member
    // gets 0.
    ASSERT_EQ(control->ObjectAddChild(group, child, &at), S_OK);
    EXPECT_EQ(at, 0);
    LONG parent = -2, count = -1, first = -2;
    EXPECT_EQ(control->ObjectGetParent(child, &parent), S_OK);
    EXPECT_EQ(parent, group);
    EXPECT_EQ(control->ObjectGetChildCount(group, &count), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(control->ObjectGetChild(group, 0, &first), S_OK);
    EXPECT_EQ(first, child);
    // Exact, because a plain add or remove only changes the parent. The child's world placement
    // jumps instead.
    ExpectNear(Local(child), childPlace, 0, "added");
    VARIANT_BOOL ok = VARIANT_FALSE;
    // The 0 is the position in the group's list, again not the record index.
    ASSERT_EQ(control->ObjectRemoveChild(group, 0, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    ExpectNear(Local(child), childPlace, 0, "removed");
    EXPECT_EQ(control->ObjectGetParent(child, &parent), S_OK);
    EXPECT_EQ(parent, -1);

    // KeepPos: the world placement stays, in and out of the nested, turned and scaled group.
    const D3DXMATRIX world = World(child);
    ASSERT_EQ(control->ObjectAddChildKeepPos(group, child, &at), S_OK);
    EXPECT_EQ(at, 0);
    ExpectNear(World(child), world, 1e-5f, "added keeping its place");
    D3DXMATRIX engineWorld;
    // The engine object carries the world placement, so it must not pick up the new local one when
    // the child changes its parent.
    ASSERT_EQ(ObjectGetTransform(Table().Find(child)->object, &engineWorld), S_OK);
    ExpectNear(engineWorld, world, 1e-5f, "engine object");
    ASSERT_EQ(control->ObjectRemoveChildKeepPos(group, 0, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    ExpectNear(World(child), world, 1e-5f, "removed keeping its place");
    ExpectNear(Local(child), world, 1e-5f, "a root's local placement is its world placement");
}

TEST_F(ObjectOps, GroupMembershipErrorsAndTheTreeStaysATree) {
    const int32_t group = Group(), other = Group(), object = Cube(), second = Cube();
    LONG at = 0;
    VARIANT_BOOL ok = VARIANT_TRUE;
    // Index errors: E_FAIL for a record that is not there, a neutral answer otherwise.
    EXPECT_EQ(control->ObjectAddChild(99, object, &at), E_FAIL);
    // The parent exists but is no group, which gives the neutral -1 with S_OK.
    EXPECT_EQ(control->ObjectAddChild(object, second, &at), S_OK);
    EXPECT_EQ(at, -1);
    EXPECT_EQ(control->ObjectAddChild(group, 99, &at), S_OK);
    EXPECT_EQ(at, -1);
    // Unlike ObjectAddChild above, the KeepPos form answers S_OK with -1 for a missing group.
    // Scripts see this difference, so the two must not be unified carelessly.
    EXPECT_EQ(control->ObjectAddChildKeepPos(99, object, &at), S_OK);
    EXPECT_EQ(at, -1);
    EXPECT_EQ(control->ObjectRemoveChild(99, 0, &ok), E_FAIL);
    EXPECT_EQ(control->ObjectRemoveChild(group, 0, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(control->ObjectRemoveChild(object, 0, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    LONG value = 5;
    EXPECT_EQ(control->ObjectGetChildCount(object, &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(control->ObjectGetChildCount(99, &value), E_FAIL);
    // A position past the end of an existing group's list is neutral, while the missing record two
    // lines below is an error.
    EXPECT_EQ(control->ObjectGetChild(group, 3, &value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(control->ObjectGetChild(99, 0, &value), E_FAIL);
    EXPECT_EQ(control->ObjectIsGroup(99, &ok), E_FAIL);
    EXPECT_EQ(control->ObjectIsGroup(group, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(control->ObjectIsGroup(object, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    // A missing record reads like a root here: S_OK and -1, not the E_FAIL that the child count
    // gives.
    EXPECT_EQ(control->ObjectGetParent(99, &value), S_OK);
    EXPECT_EQ(value, -1);

    // A record moved into another group leaves the first one's list; no group takes itself or
    // a group it lies in.
    ASSERT_EQ(control->ObjectAddChild(group, object, &at), S_OK);
    ASSERT_EQ(control->ObjectAddChild(group, other, &at), S_OK);
    // `object` was in `group` and is now the first member of `other`, so `group` keeps only
    // `other`. A record left in both lists would have two parents.
    ASSERT_EQ(control->ObjectAddChild(other, object, &at), S_OK);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(Table().Find(group)->children, std::vector<int32_t>{other});
    EXPECT_EQ(control->ObjectAddChild(group, group, &at), S_OK);
    EXPECT_EQ(at, -1);
    // `other` already lies in `group`, so this would close a loop without a root. The refusal has
    // to leave the parent of `group` at -1 as well.
    EXPECT_EQ(control->ObjectAddChild(other, group, &at), S_OK);
    EXPECT_EQ(at, -1);
    EXPECT_EQ(Table().Find(group)->parent, -1);

    // A child index in the list that names no record.
    Table().Find(other)->children.push_back(77);
    EXPECT_EQ(control->ObjectRemoveChild(other, 1, &ok), E_FAIL);
    EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(ObjectOps, ClonesAreHiddenRootsWithTheirOwnData) {
    const D3DXMATRIX placement = Turned(0, 0, 1, 45, {4, 5, 6});
    const int32_t group = Group(), source = Cube(&placement);
    LONG at = 0;
    ASSERT_EQ(control->ObjectAddChild(group, source, &at), S_OK);
    ASSERT_EQ(control->ObjectSetUserData(source, Bstr("price=12")), S_OK);
    // Starts at 0, a valid index, so the -1 of the two refusals must have been written by the
    // call.
    LONG clone = 0;
    EXPECT_EQ(control->ObjectClone(group, &clone), S_OK);
    EXPECT_EQ(clone, -1);
    EXPECT_EQ(control->ObjectClone(99, &clone), S_OK);
    EXPECT_EQ(clone, -1);
    ASSERT_EQ(control->ObjectClone(source, &clone), S_OK);
    ASSERT_GE(clone, 0);
    const player::ObjectEntry* c = Table().Find(clone);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->visible);
    // The source sits in a group but its clone does not. The clone takes over the source's local
    // numbers as they are, without the group's placement worked in.
    EXPECT_EQ(c->parent, -1);
    ASSERT_NE(c->object, nullptr);
    // A shared engine object would tie the two records together and would not outlive the deletion
    // of the source below in a defined way.
    EXPECT_NE(c->object, Table().Find(source)->object);
    ExpectNear(c->placement, placement, 0, "clone");

    // Deleting the source leaves the clone's data; the group forgets the deleted record.
    Select(source);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(control->ObjectDelete(&ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_TRUE(Table().Find(group)->children.empty());
    EXPECT_EQ(control->ObjectDelete(&ok), E_FAIL); // no current record any more
    Bstr data;
    ASSERT_EQ(control->ObjectGetUserData(clone, data.Out()), S_OK);
    EXPECT_EQ(data.Text(), "price=12");
    // Storing an empty text clears the data: it is read back as a null string, so the pointer is
    // compared rather than Text().
    ASSERT_EQ(control->ObjectSetUserData(clone, Bstr("")), S_OK);
    ASSERT_EQ(control->ObjectGetUserData(clone, data.Out()), S_OK);
    EXPECT_EQ(static_cast<BSTR>(data), nullptr);
    EXPECT_EQ(control->ObjectGetUserData(99, data.Out()), E_FAIL);
}

TEST_F(ObjectOps, DeletingAGroupLeavesItsMembersWhereTheyAre) {
    const D3DXMATRIX groupPlace = Turned(0, 0, 1, 90, {10, 0, 0});
    const int32_t group = Group(&groupPlace), child = Cube();
    LONG at = 0;
    ASSERT_EQ(control->ObjectAddChild(group, child, &at), S_OK);
    // The child has no placement of its own, so this is the group's: turned by 90 degrees at (10,
    // 0, 0). Once the group is gone, the child's local placement has to hold these values itself.
    const D3DXMATRIX world = World(child);
    Select(group);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(control->ObjectDelete(&ok), S_OK);
    EXPECT_EQ(Table().Find(child)->parent, -1);
    ExpectNear(World(child), world, 1e-5f, "former member");
    // The freed index handed out again is no group of the former member.
    EXPECT_EQ(Group(), group);
    EXPECT_TRUE(Table().Find(group)->children.empty());
}

TEST_F(ObjectOps, RotateTurnsAboutTheRecordsOwnAxesTurnAboutItsParents) {
    // Here the record's x row is (0, 1, 0): its own x axis points along the parent's y axis.
    // Without this first turn, ObjectRotate and ObjectTurn about x would give the same result.
    const D3DXMATRIX start = Turned(0, 0, 1, 90, {5, 0, 0});
    const int32_t a = Cube(&start), b = Cube(&start);
    VARIANT_BOOL ok = 0;
    Select(a);
    ASSERT_EQ(control->ObjectRotate(1, 0, 0, 90, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    Select(b);
    ASSERT_EQ(control->ObjectTurn(1, 0, 0, 90, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    // Both keep the position.
    for (int32_t id : {a, b}) {
        EXPECT_NEAR(Local(id)._41, 5, 1e-5f);
        EXPECT_NEAR(Local(id)._42, 0, 1e-5f);
        EXPECT_NEAR(Local(id)._43, 0, 1e-5f);
    }
    // Rotate: the record's own x axis (world y after the first turn) is the axis, so its x row
    // stays; Turn: the parent's x axis, so the record's x row (world y) turns onto world z.
    EXPECT_NEAR(Local(a)._12, 1, 1e-5f);
    EXPECT_NEAR(Local(b)._13, 1, 1e-5f);
    float difference = 0;
    const D3DXMATRIX la = Local(a), lb = Local(b);
    // Only the three axis rows are compared, as the position row is meant to be equal. Rotate ends
    // with the rows (0,1,0), (0,0,1), (1,0,0) and Turn with (0,0,1), (-1,0,0), (0,-1,0), which
    // sums to 6.
    for (int i = 0; i < 12; ++i)
        difference += std::fabs((&la._11)[i] - (&lb._11)[i]);
    EXPECT_GT(difference, 1);
}

// Every placement member answers its result; E_FAIL without a current record.
TEST_F(ObjectOps, PlacementMembersAnswerTrue) {
    using Member = std::function<HRESULT(IWQ5Player2*, VARIANT_BOOL*)>;
    // At the start the record's own x axis is the parent's y axis. ObjectTranslate by (1, 0, 0)
    // therefore moves along y to (1, 3, 3), while ObjectTranslate2 moves along the parent's x to
    // (2, 2, 3). An ObjectTurn that also swung the position about the parent's z axis would end at
    // (-2, 1, 3) instead of staying.
    const struct {
        const char* name;
        Member call;
        D3DXVECTOR3 position; // of the record that starts at (1, 2, 3)
    } cases[] = {
        {"ObjectRotate",
         [](IWQ5Player2* c, VARIANT_BOOL* r) { return c->ObjectRotate(0, 0, 1, 90, r); },
         {1, 2, 3}},
        {"ObjectTurn",
         [](IWQ5Player2* c, VARIANT_BOOL* r) { return c->ObjectTurn(0, 0, 1, 90, r); },
         {1, 2, 3}},
        {"ObjectTranslate",
         [](IWQ5Player2* c, VARIANT_BOOL* r) { return c->ObjectTranslate(1, 0, 0, r); },
         {1, 3, 3}},
        {"ObjectTranslate2",
         [](IWQ5Player2* c, VARIANT_BOOL* r) { return c->ObjectTranslate2(1, 0, 0, r); },
         {2, 2, 3}},
        {"ObjectScale",
         [](IWQ5Player2* c, VARIANT_BOOL* r) { return c->ObjectScale(2, 2, 2, r); },
         {1, 2, 3}},
        {"ObjectResetPosition",
         [](IWQ5Player2* c, VARIANT_BOOL* r) { return c->ObjectResetPosition(r); },
         {0, 0, 0}},
    };
    const D3DXMATRIX start = Turned(0, 0, 1, 90, {1, 2, 3});
    for (const auto& c : cases) {
        // Each member gets a new record, so no case builds on the placement the one before left.
        const int32_t id = Cube(&start);
        Select(id);
        VARIANT_BOOL ok = 0x1234;
        EXPECT_EQ(c.call(control.Get(), &ok), S_OK) << c.name;
        EXPECT_EQ(ok, VARIANT_TRUE) << c.name;
        float x = 9, y = 9, z = 9;
        // Takes the record's index, so the position can be read regardless of the current record.
        EXPECT_EQ(control->ObjectGetCurPos(id, &x, &y, &z, &ok), S_OK);
        EXPECT_NEAR(x, c.position.x, 1e-5f) << c.name;
        EXPECT_NEAR(y, c.position.y, 1e-5f) << c.name;
        EXPECT_NEAR(z, c.position.z, 1e-5f) << c.name;
        D3DXMATRIX world;
        ASSERT_EQ(ObjectGetTransform(Table().Find(id)->object, &world), S_OK);
        // The record is a root, so its local placement and the engine object's world matrix must
        // agree after each operation.
        ExpectNear(world, Local(id), 1e-5f, c.name);
        Select(-1);
        EXPECT_EQ(c.call(control.Get(), &ok), E_FAIL) << c.name;
        // There is still no current record, so E_POINTER shows that the result pointer is checked
        // before the record.
        EXPECT_EQ(c.call(control.Get(), nullptr), E_POINTER) << c.name;
    }
}

TEST_F(ObjectOps, PositionsExtentsAndTheRelativePlacement) {
    // Zero degrees gives a pure shift. The object's world x is 1 + 10 = 11; its scale of 2 applies
    // to its size, not to its own position.
    const D3DXMATRIX groupPlace = Turned(0, 0, 1, 0, {10, 0, 0});
    const D3DXMATRIX scaled = Turned(0, 0, 1, 0, {1, 0, 0}, 2);
    const int32_t group = Group(&groupPlace), object = Cube(&scaled);
    LONG at = 0;
    ASSERT_EQ(control->ObjectAddChild(group, object, &at), S_OK);
    Table().Find(group)->visible = true;
    float x = 0, y = 0, z = 0;
    VARIANT_BOOL ok = 0x1234;
    ASSERT_EQ(control->ObjectGetCurPos(object, &x, &y, &z, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_NEAR(x, 11, 1e-5f);
    EXPECT_EQ(control->ObjectGetCurPosX(object, &x), S_OK);
    EXPECT_NEAR(x, 11, 1e-5f);
    EXPECT_EQ(control->ObjectGetCurPos(object, &x, &y, nullptr, &ok), E_POINTER);
    // A missing record is reported through the result, not as an error code.
    ASSERT_EQ(control->ObjectGetCurPos(99, &x, &y, &z, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);

    // The world box's centre, also of the group.
    ok = 0x1234;
    // The cube reaches equally far on both sides of its origin, so the box centre is 11 as well.
    // The group has no model and takes its box from its only member.
    ASSERT_EQ(control->ObjectGetRealPos(group, &x, &y, &z, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_NEAR(x, 11, 1e-4f);
    EXPECT_NEAR(y, 0, 1e-4f);
    EXPECT_EQ(control->ObjectGetRealPosX(object, &x), S_OK);
    EXPECT_NEAR(x, 11, 1e-4f);

    // Extents: the scaled world box or the model's own.
    Select(object);
    float dx = 0, dy = 0, dz = 0;
    ok = 0x1234;
    // Extents are full edge lengths: the cube runs from -1 to 1, so its own extent is 2, and the
    // scale of 2 makes the world extent 4.
    ASSERT_EQ(control->ObjectGetExtend(VARIANT_TRUE, &dx, &dy, &dz, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_NEAR(dx, 4, 1e-4f);
    ASSERT_EQ(control->ObjectGetExtend(VARIANT_FALSE, &dx, &dy, &dz, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_NEAR(dz, 2, 1e-4f);
    EXPECT_EQ(control->ObjectGetExtendY(VARIANT_TRUE, &dy), S_OK);
    EXPECT_NEAR(dy, 4, 1e-4f);
    Select(group);
    // A group has no model whose own box could be measured, so only the world form below succeeds.
    ASSERT_EQ(control->ObjectGetExtend(VARIANT_FALSE, &dx, &dy, &dz, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    ASSERT_EQ(control->ObjectGetExtend(VARIANT_TRUE, &dx, &dy, &dz, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_NEAR(dx, 4, 1e-4f);
    // The single axis form has no result flag, so a failure can only show as 0; dx still held 4
    // from the call before.
    EXPECT_EQ(control->ObjectGetExtendX(VARIANT_FALSE, &dx), S_OK);
    EXPECT_EQ(dx, 0);
    // Records exist but none is current, which is E_FAIL. An empty table answers differently, as
    // the next test shows.
    Select(-1);
    EXPECT_EQ(control->ObjectGetExtend(VARIANT_TRUE, &dx, &dy, &dz, &ok), E_FAIL);

    // The real position text is the engine object's world matrix.
    Bstr text;
    // The text is read back with the parser instead of being compared, as its digits are rounded.
    ASSERT_EQ(control->ObjectGetRealPositionAsString(object, text.Out()), S_OK);
    D3DXMATRIX read;
    ASSERT_TRUE(player::ParsePositionText(text.Text(), &read));
    ExpectNear(read, World(object), 1e-5f, "real position");
    // A group has no engine object to ask, so the result is a null string and not the text of some
    // matrix.
    ASSERT_EQ(control->ObjectGetRealPositionAsString(group, text.Out()), S_OK);
    EXPECT_EQ(static_cast<BSTR>(text), nullptr);

    // Relative placement: local(a) × local(b).
    const D3DXMATRIX moved = Turned(0, 0, 1, 90, {0, 5, 0});
    const int32_t other = Cube(&moved), placed = Cube(&scaled);
    ASSERT_EQ(control->ObjectPositionRelativeToObject(placed, other, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    D3DXMATRIX want;
    // The scaled record's position (1, 0, 0) turns onto (0, 1, 0) and is then shifted to (0, 6,
    // 0). The opposite order would give (2, 5, 0) turned differently, so the order of the factors
    // matters.
    D3DXMatrixMultiply(&want, &scaled, &moved);
    ExpectNear(Local(placed), want, 1e-5f, "relative");
    ASSERT_EQ(control->ObjectPositionRelativeToObject(placed, 99, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(ObjectOps, WithoutRecordsTheExtentIsZero) {
    // Values other than zero, so that the zeros must have been written despite the false result.
    float dx = 5, dy = 5, dz = 5;
    VARIANT_BOOL ok = VARIANT_TRUE;
    // Nothing is current here either, yet with an empty table the call succeeds with a false
    // result instead of E_FAIL.
    ASSERT_EQ(control->ObjectGetExtend(VARIANT_TRUE, &dx, &dy, &dz, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dz, 0);
    // No box: the default box's centre.
    float x = 5, y = 5, z = 5;
    ASSERT_EQ(control->ObjectGetRealPos(3, &x, &y, &z, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
}

TEST_F(ObjectOps, LoadedStateOfGroupsAndObjects) {
    const int32_t empty = Group(), group = Group(), loaded = Cube();
    LONG unloaded = -1, at = 0;
    // AddObject only notes the address. The record stays unloaded until something asks for it, so
    // the unreachable host is not contacted here.
    ASSERT_EQ(control->AddObject(Bstr("http://example.invalid/a.wq5"), &unloaded), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // An empty group has no member that is still to load and counts as loaded.
    EXPECT_EQ(control->ObjectIsLoaded(empty, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    ASSERT_EQ(control->ObjectAddChild(group, loaded, &at), S_OK);
    EXPECT_EQ(control->ObjectIsLoaded(group, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    // One unloaded member is enough to make the whole group count as not loaded.
    ASSERT_EQ(control->ObjectAddChild(group, unloaded, &at), S_OK);
    EXPECT_EQ(control->ObjectIsLoaded(group, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(control->ObjectIsLoaded(unloaded, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(control->ObjectIsLoaded(99, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(control->ObjectIsLoadedWithTextures(loaded, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    // The empty group answers false here although ObjectIsLoaded calls it loaded; the two
    // questions treat groups differently.
    for (int32_t id : {empty, static_cast<int32_t>(unloaded), 99}) {
        ok = VARIANT_TRUE;
        EXPECT_EQ(control->ObjectIsLoadedWithTextures(id, &ok), S_OK);
        EXPECT_EQ(ok, VARIANT_FALSE) << id;
    }
}

// A host that never asked for safety loads the file; one that declared the control safe learns
// nothing about files outside its folders, the missing and the existing ones alike.
TEST_F(ObjectOps, ForceLoadPassesTheFileGate) {
    wq5test::TempDir dir;
    const wq5test::Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string file = dir.write("obj.wq5", std::string(bytes.begin(), bytes.end())).string();
    // Only the name is built; no file is written. It later stands beside the existing file to
    // compare the answers.
    const std::string missing = (dir.path() / "missing.wq5").string();
    const auto record = [&](const std::string& address) {
        LONG id = -1;
        EXPECT_EQ(control->AddObject(Bstr(address), &id), S_OK);
        return id;
    };

    const LONG plain = record(file);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // A local file is read within the call, so the true result already means that the object is
    // there.
    ASSERT_EQ(control->ObjectForceLoad(plain, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    ASSERT_NE(Table().Find(plain), nullptr);
    EXPECT_NE(Table().Find(plain)->object, nullptr);
    EXPECT_FALSE(Table().Find(plain)->visible) << "loading shows nothing";
    // The address is used up by loading. The repeated call below therefore has nothing to load and
    // answers false.
    EXPECT_TRUE(Table().Find(plain)->url.empty());
    // Loaded, shown, a group or no record: nothing to load.
    EXPECT_EQ(control->ObjectForceLoad(plain, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(control->ObjectForceLoad(Group(), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(control->ObjectForceLoad(99, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(control->ObjectForceLoad(plain, nullptr), E_POINTER);
    // A file that does not read leaves the record with its data, its address freed.
    wq5test::Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    const std::string damaged = dir.write("cut.wq5", std::string(cut.begin(), cut.end())).string();
    const LONG kept = record(damaged);
    ASSERT_EQ(control->ObjectSetUserData(kept, Bstr("mine")), S_OK);
    ok = VARIANT_TRUE;
    ASSERT_EQ(control->ObjectForceLoad(kept, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    ASSERT_NE(Table().Find(kept), nullptr);
    // A failed load must not remove the record or what the script stored in it, only the address.
    EXPECT_EQ(Table().Find(kept)->userData, "mine");
    EXPECT_TRUE(Table().Find(kept)->url.empty());

    IObjectSafety* safety = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
    // The first flag selects the option to change and the second turns it on. It stays in force
    // for this control, so the loads that must succeed come before it.
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    safety->Release();
    for (const std::string& address : {file, missing, "file://" + file, "file://" + missing}) {
        // Adding the record is still allowed for these addresses; the refusal comes only when the
        // file is to be loaded.
        const LONG id = record(address);
        ok = VARIANT_TRUE;
        EXPECT_EQ(control->ObjectForceLoad(id, &ok), E_ACCESSDENIED) << address;
        // The result is written even though the call fails, so a script that looks only at the
        // result is not misled.
        EXPECT_EQ(ok, VARIANT_FALSE) << address;
        EXPECT_EQ(Table().Find(id)->object, nullptr) << address;
        // ObjectShow goes through the same gate.
        Select(id);
        EXPECT_EQ(control->ObjectShow(VARIANT_TRUE, &ok), E_ACCESSDENIED) << address;
        EXPECT_FALSE(Table().Find(id)->visible) << address;
    }
}

TEST_F(ObjectOps, ShowHidesAndShowsRecords) {
    const int32_t id = Cube();
    // Cube() makes visible records, so the record has to be hidden before showing it can be a
    // change.
    Table().Find(id)->visible = false;
    Select(id);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(control->ObjectShow(VARIANT_TRUE, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_TRUE(Table().Find(id)->visible);
    // The result tells whether the visibility changed, not whether the record is visible.
    ASSERT_EQ(control->ObjectShow(VARIANT_TRUE, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << "nothing changed";
    ASSERT_EQ(control->ObjectShow(VARIANT_FALSE, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_FALSE(Table().Find(id)->visible);
    Select(-1);
    // Without a current record ObjectShow stays neutral, unlike ObjectRotate and the other
    // placement members, which answer E_FAIL.
    EXPECT_EQ(control->ObjectShow(VARIANT_TRUE, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
}

// A record shown for the first time loads its object: from the object cache (a copy of its
// own) or from the file; either way ObjectLoaded fires once, with the record as event object,
// and the placement the script gave stays.
TEST_F(ObjectOps, ShowLoadsTheRecordFromTheCacheOrItsFile) {
    std::vector<playertest::Received> log;
    auto* sink = new playertest::EventSink("page", &log);
    std::vector<LONG> eventObjects;
    // The event object is read inside the handler because it is the value during the event that
    // scripts see, not the one left afterwards.
    sink->onEvent = [&](DISPID dispid) {
        if (dispid == 5) eventObjects.push_back(Table().eventObject);
    };
    const DWORD cookie = playertest::Connect(control.Get(), DIID__WQ5PlayerEvents, sink);
    ASSERT_NE(cookie, 0u);
    wq5test::TempDir dir;
    const wq5test::Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string file = dir.write("obj.wq5", std::string(bytes.begin(), bytes.end())).string();
    Object_* cached = nullptr;
    ASSERT_EQ(CreateObject(cube_, &cached, nullptr), S_OK);
    // From here on the cache holds the object; the test does not release it, and TearDown empties
    // the cache.
    player::Caches().objects.Add("http://example.invalid/cube.wq5", cached);
    const D3DXMATRIX placement = Turned(0, 0, 1, 90, {3, 0, 0});
    for (const std::string& address : {std::string("http://example.invalid/cube.wq5"), file}) {
        log.clear();
        eventObjects.clear();
        LONG id = -1;
        ASSERT_EQ(control->AddObject(Bstr(address), &id), S_OK);
        // Set before the first show, so a load that resets the placement or takes one from the
        // file would be seen.
        Table().Find(id)->placement = placement;
        Select(id);
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_EQ(control->ObjectShow(VARIANT_TRUE, &ok), S_OK) << address;
        EXPECT_EQ(ok, VARIANT_TRUE) << address;
        const player::ObjectEntry* e = Table().Find(id);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->object, nullptr) << address;
        // The cached object must stay untouched for later records, since a placement or material
        // set on a shared one would appear in all of them.
        EXPECT_NE(e->object, cached) << address;
        EXPECT_TRUE(e->visible);
        EXPECT_TRUE(e->url.empty());
        ExpectNear(Local(id), placement, 0, address.c_str());
        // Comparing the whole list checks two things at once: exactly one event, and the right
        // record.
        EXPECT_EQ(eventObjects, std::vector<LONG>{id}) << address;
    }
    // The sink points to the local log and its handler refers to other locals, while the control
    // lives until TearDown. The connection has to end before they go out of scope.
    playertest::Disconnect(control.Get(), DIID__WQ5PlayerEvents, cookie);
    sink->Release();
}

// The highlight paints the subobject's parts and gives them their materials back when it moves
// or goes.
TEST_F(ObjectOps, HighlightedSubObjectGetsItsMaterialsBack) {
    MaterialRecord record{};
    record.diffuse = {0.2f, 0.4f, 0.6f, 1.0f};
    Material_* own = nullptr;
    ASSERT_EQ(CreateMaterialFromRecord(&record, &own), S_OK);
    std::vector<uint32_t> triangles = wq5test::CubeTriangles();
    // The cube's twelve triangles are split into two parts that share one material, so painting
    // one part must replace its slot and not alter the shared material.
    std::vector<ModelPartEntry> parts = {wq5test::Part(0, 6, own), wq5test::Part(6, 6, own)};
    // The source index is what makes the second part subobject 1; the highlight selects by this
    // number.
    parts[1].sourceIndex = 1;
    HRESULT hr = E_FAIL;
    Model_* model =
        wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()), triangles, parts, &hr);
    ASSERT_EQ(hr, S_OK);
    const int32_t id = Table().Allocate();
    ASSERT_EQ(CreateObject(model, &Table().Find(id)->object, nullptr), S_OK);
    Object_* object = Table().Find(id)->object;
    // Returns the materials in part order for comparison. The references and the array handed out
    // by the call are given back here, so the pointers stay usable only while the object still
    // holds those materials.
    const auto slots = [&] {
        Material_** materials = nullptr;
        DWORD count = 0;
        std::vector<Material_*> out;
        if (SUCCEEDED(GetObjectMaterials(object, &materials, &count)) && materials) {
            out.assign(materials, materials + count);
            for (DWORD i = 0; i < count; ++i)
                if (materials[i]) QVReleaseMaterial(&materials[i]);
            delete[] materials;
        }
        return out;
    };
    const std::vector<Material_*> before = slots();
    ASSERT_EQ(before.size(), 2u);
    Select(id);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(control->ObjectSetHighlightedSubObject(1, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    std::vector<Material_*> now = slots();
    EXPECT_EQ(now[0], before[0]);
    ASSERT_NE(now[1], before[1]);
    MaterialRecord* painted = nullptr;
    ASSERT_EQ(GetMaterialRecord(now[1], &painted), S_OK);
    // Red goes from 0.2 to 0.6 and blue from 0.6 to 0.3, each halfway to a colour with red 1 and
    // blue 0. The part's own colour still shows through the highlight.
    EXPECT_NEAR(painted->diffuse.r, 0.6f, 1e-5f);
    EXPECT_NEAR(painted->diffuse.b, 0.3f, 1e-5f);
    FreeMaterialRecord(&painted);
    // Moving the highlight does both steps in one call: part 1 gets its own material back and part
    // 0 is painted.
    ASSERT_EQ(control->ObjectSetHighlightedSubObject(0, &ok), S_OK);
    now = slots();
    EXPECT_NE(now[0], before[0]);
    EXPECT_EQ(now[1], before[1]);
    // -1 removes the highlight. The pointers are compared below, so a copy with equal colours
    // would not count as giving the material back.
    ASSERT_EQ(control->ObjectSetHighlightedSubObject(-1, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(slots(), before);
    Select(-1);
    EXPECT_EQ(control->ObjectSetHighlightedSubObject(0, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    QVReleaseModel(&model);
    QVReleaseMaterial(&own);
}

// The viewing set an object brought becomes the list the names come from; without names in the
// set each viewing is "View n".
TEST_F(ObjectOps, PredefinedViewingsAreCountedAndNamed) {
    LONG count = -1;
    ASSERT_EQ(control->NumberOfPredefinedViewings(&count), S_OK);
    EXPECT_EQ(count, 0);
    auto set = std::make_shared<player::PredefinedViewingSet>();
    set->count = 2;
    set->shortRecords.assign(64, 0);
    // The set is shared, so the control can keep it after the test's own pointer is gone.
    Ctrl(control)->SetViewingSet(set);
    ASSERT_EQ(control->NumberOfPredefinedViewings(&count), S_OK);
    EXPECT_EQ(count, 2);
    Bstr name;
    // The index goes into the name as it is, without adding one. With two viewings the valid
    // indices are 0 and 1.
    ASSERT_EQ(control->NameOfPredefinedViewing(1, nullptr, name.Out()), S_OK);
    EXPECT_EQ(name.Text(), "View 1");
    // Just outside the range on either side: the call succeeds, but the name is a null string.
    for (LONG id : {-1, 2}) {
        ASSERT_EQ(control->NameOfPredefinedViewing(id, nullptr, name.Out()), S_OK);
        EXPECT_EQ(static_cast<BSTR>(name), nullptr) << id;
    }
    EXPECT_EQ(control->NumberOfPredefinedViewings(nullptr), E_POINTER);
}

// An object downloaded into a record a script placed keeps the record hidden where it was put.
TEST_F(ObjectOps, ADownloadedRecordKeepsItsPlacementAndStaysHidden) {
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse object;
    const wq5test::Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    object.body.assign(bytes.begin(), bytes.end());
    server.Route("/square.wq5", object);
    LONG id = -1;
    ASSERT_EQ(control->AddObject(Bstr(server.Url("/square.wq5")), &id), S_OK);
    const D3DXMATRIX placement = Turned(0, 0, 1, 90, {7, 0, 0});
    // Written before the download starts, so the object has to adopt the record's placement when
    // it arrives.
    Table().Find(id)->placement = placement;
    VARIANT_BOOL ok = VARIANT_TRUE;
    ASSERT_EQ(control->ObjectForceLoad(id, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << "a download only started";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    MSG msg;
    // The finished download is delivered through this thread's message queue, so waiting without
    // dispatching would not end before the deadline. The record is looked up anew in each round,
    // since a dispatched message may change the table.
    while (!Table().Find(id)->object && std::chrono::steady_clock::now() < deadline) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            DispatchMessageA(&msg);
    }
    const player::ObjectEntry* e = Table().Find(id);
    ASSERT_NE(e->object, nullptr);
    EXPECT_FALSE(e->visible);
    ExpectNear(e->placement, placement, 0, "record");
    D3DXMATRIX world;
    ASSERT_EQ(ObjectGetTransform(e->object, &world), S_OK);
    // The record is a root, so its placement is also the object's world placement.
    ExpectNear(world, placement, 1e-5f, "engine object");
}

TEST_F(ObjectOps, SwitchLightNeedsALoadedCurrentRecord) {
    const int32_t loaded = Cube();
    LONG unloaded = -1;
    ASSERT_EQ(control->AddObject(Bstr("http://example.invalid/a.wq5"), &unloaded), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    Select(loaded);
    ASSERT_EQ(control->ObjectSwitchLight(VARIANT_TRUE, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(Table().Find(loaded)->object->lampsOn, 1);
    ASSERT_EQ(control->ObjectSwitchLight(VARIANT_FALSE, &ok), S_OK);
    EXPECT_EQ(Table().Find(loaded)->object->lampsOn, 0);
    Select(unloaded);
    // A record without an object has no lamps to switch and gives a false result with S_OK; having
    // no current record at all is E_FAIL.
    ASSERT_EQ(control->ObjectSwitchLight(VARIANT_TRUE, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE);
    Select(-1);
    EXPECT_EQ(control->ObjectSwitchLight(VARIANT_TRUE, &ok), E_FAIL);
}

} // namespace

namespace {

// Pumps the thread's messages until `done` or 30 s.
void PumpUntil(const std::function<bool()>& done) {
    // Running out of time is not reported, so a caller has to check for itself that what it waited
    // for has happened.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    MSG msg;
    // The condition is tested before each single message, so nothing more is dispatched once it
    // holds.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            DispatchMessageA(&msg);
    }
}

// A record deleted while its object still downloads takes the download with it: the index the
// next record reuses gets nothing of it.
TEST_F(ObjectOps, ADeletedRecordsDownloadNeverReachesTheRecordThatReusesItsIndex) {
    // Both rounds run on the same control, so the second one also meets the record the first one
    // left behind.
    for (bool withGroup : {false, true}) {
        SCOPED_TRACE(withGroup ? "deleted with its group" : "deleted alone");
        DeleteDuringDownload(withGroup);
        // A failed ASSERT in the helper only leaves the helper; without this check the next round
        // would start from a broken state.
        if (HasFatalFailure()) return;
    }
}

void ObjectOps::DeleteDuringDownload(bool withGroup) {
    wq5::test::LoopbackHttpServer server;
    const wq5test::Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    wq5::test::HttpResponse held;
    held.body.assign(bytes.begin(), bytes.end());
    held.holdAfter = 8;
    // The flag is shared with the copy of the response that the server keeps, which is how the
    // test can let the download go later.
    held.release = std::make_shared<std::atomic<bool>>(false);
    server.Route("/held.wq5", held);
    LONG id = -1;
    ASSERT_EQ(control->AddObject(Bstr(server.Url("/held.wq5")), &id), S_OK);
    VARIANT_BOOL ok = VARIANT_TRUE;
    ASSERT_EQ(control->ObjectForceLoad(id, &ok), S_OK);
    ASSERT_EQ(ok, VARIANT_FALSE);
    // Waits until the server has the request, so that the deletion meets a running download and
    // not one that has yet to start.
    PumpUntil([&] { return !server.Requests().empty(); });
    if (withGroup) {
        const int32_t group = Group();
        LONG at = -1;
        ASSERT_EQ(control->ObjectAddChild(group, id, &at), S_OK);
        // This deletes the members too, unlike ObjectDelete on a group, which leaves them as
        // roots.
        ASSERT_EQ(control->DeleteGroupWithObjects(group, &ok), S_OK);
        ASSERT_EQ(ok, VARIANT_TRUE);
        ASSERT_EQ(Table().Find(id), nullptr);
    } else {
        Select(id);
        ASSERT_EQ(control->ObjectDelete(&ok), S_OK);
    }
    // The index must be taken again before the download is let go; otherwise late data would find
    // no record and the test would prove nothing.
    const int32_t reused = Table().Allocate();
    ASSERT_EQ(reused, id) << "the freed index is handed out again";
    held.release->store(true);
    EXPECT_TRUE(server.WaitForEnd("/held.wq5", std::chrono::seconds(10)));
    // Whatever is still on the way is delivered now.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // The right outcome is that nothing arrives, so there is no event to wait for. The queue is
    // pumped for 300 ms to give a late delivery its chance.
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    const player::ObjectEntry* e = Table().Find(reused);
    ASSERT_NE(e, nullptr);
    // An empty object, address and load state together show that neither the data nor the end of
    // the old download touched the new record.
    EXPECT_EQ(e->object, nullptr);
    EXPECT_TRUE(e->url.empty());
    EXPECT_EQ(e->loadState, 0);
    EXPECT_FALSE(Ctrl(control)->DownloadsRunning());
}

// A control destroyed while an object download runs cancels and frees it (the leak checker sees
// any binding left behind).
TEST_F(ObjectOps, DestroyingTheControlEndsARunningDownload) {
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse stalled;
    // The response does not finish by itself, so the download can end only because the control
    // goes away.
    stalled.stall = true;
    server.Route("/stalled.wq5", stalled);
    // Covers a control destroyed right after the load was asked for and one destroyed once the
    // server has seen a request.
    for (bool started : {false, true}) {
        LONG id = -1;
        ASSERT_EQ(control->AddObject(Bstr(server.Url("/stalled.wq5")), &id), S_OK);
        VARIANT_BOOL ok = VARIANT_TRUE;
        ASSERT_EQ(control->ObjectForceLoad(id, &ok), S_OK);
        if (started) PumpUntil([&] { return !server.Requests().empty(); });
        control = nullptr;
        // The next round and TearDown need a control again.
        control = playertest::NewControl();
    }
}

// The local file of an object address is the one the binder reads: escapes decoded, the host
// "localhost" or none naming this machine, another host a share.
TEST(LocalFileOfAddress, NamesTheFileTheBinderReads) {
    // No value means that the address names no local file. Escapes are decoded only in "file:"
    // addresses, and "%2e%2e" becomes ".." without being folded away, so a folder check sees the
    // path that is really opened. An escaped zero character is refused, since it would end the
    // name early for the system. The old drive form "c|" becomes "c:", and the slash before a
    // drive letter is dropped.
    const struct {
        const char* address;
        std::optional<std::string> file;
    } cases[] = {
        {"/tmp/a.wq5", "/tmp/a.wq5"},
        {"C:\\models\\a.wq5", "C:\\models\\a.wq5"},
        {"models/a%41.wq5", "models/a%41.wq5"}, // a plain path keeps its percent signs
        {"file:///tmp/a.wq5", "/tmp/a.wq5"},
        {"FILE:///tmp/a.wq5", "/tmp/a.wq5"},
        {"file://localhost/tmp/a.wq5", "/tmp/a.wq5"},
        {"file://LocalHost/tmp/a.wq5", "/tmp/a.wq5"},
        {"file:/tmp/a.wq5", "/tmp/a.wq5"},
        {"file:///safe/%2e%2e/out/a.wq5", "/safe/../out/a.wq5"},
        {"file:///tmp/a%20b.wq5", "/tmp/a b.wq5"},
        {"file:///C:/models/a.wq5", "C:/models/a.wq5"},
        {"file:///c|/models/a.wq5", "c:/models/a.wq5"},
        {"file://server/share/a.wq5", "\\\\server\\share\\a.wq5"},
        {"file:///tmp/a%00.wq5", std::nullopt},
        {"file://", std::nullopt},
        {"http://127.0.0.1/a.wq5", std::nullopt},
        {"res:a.wq5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(player::LocalFileOfAddress(c.address), c.file) << c.address;
}

// A "file:" address that the binder reads as a local file loads at once like its path.
TEST_F(ObjectOps, FileAddressesOfEveryFormLoadTheirFileAtOnce) {
    wq5test::TempDir dir;
    const wq5test::Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    // The blank in the name makes the test depend on decoding: a file looked up under "a%20b.wq5"
    // does not exist.
    const std::string file = dir.write("a b.wq5", std::string(bytes.begin(), bytes.end())).string();
    std::string escaped;
    for (char c : file)
        escaped += c == ' ' ? std::string("%20") : std::string(1, c);
    for (const std::string& address :
         {"file://localhost" + escaped, "file:" + escaped, "file://" + escaped}) {
        LONG id = -1;
        ASSERT_EQ(control->AddObject(Bstr(address), &id), S_OK);
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_EQ(control->ObjectForceLoad(id, &ok), S_OK);
        // True means loaded within the call; an address handled as a download would give false
        // here, as it does for "http:".
        EXPECT_EQ(ok, VARIANT_TRUE) << address;
        EXPECT_NE(Table().Find(id)->object, nullptr) << address;
    }
}

} // namespace
