// The control's members that answer without a window: viewings and their texts under a German
// locale, predefined viewings, the last picked point in its three frames, sub-animations, boxes,
// the global intensity, snapping, the folder dialog, thumbnails, the context callbacks, the frame
// statistics, the transparent display, texture export and entries for models.
#include "engine/render/model_entries.h"
#include "engine/scene/animation/animation.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/model.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "platform/com/utf16.h"
#include "player/control/text_outputs.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/player/control/support.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <zlib.h>

using namespace player;
using namespace playertest;
using platform::com::ComPtr;
using wq5test::Bytes;

namespace {

// Takes over the string: it is freed here, so a caller's variable dangles afterwards and may only
// be filled again by the next call. SysStringLen gives the length, so zeros inside the string
// survive. A null string and an empty one both come back as "", which is why a test that must tell
// them apart checks the pointer first.
std::string Text(BSTR value) {
    std::string out =
        value ? platform::com::Utf16ToUtf8(std::u16string_view(value, SysStringLen(value))) : "";
    SysFreeString(value);
    return out;
}

// For the tests that load objects or fill the caches. TearDown runs after the test body has
// returned, so the controls and other locals of a test have already dropped their references when
// the shared state is let go.
class ControlMembers : public wq5test::EngineTest {
protected:
    void TearDown() override {
        // The module's shared state goes before the base fixture takes its own share down. New
        // cleanup that still needs the fixture's engine belongs above the call of
        // EngineTest::TearDown.
        ReleaseCaches();
        ReleaseModuleEngine();
        EngineTest::TearDown();
    }
};

} // namespace

TEST(ControlTexts, TheViewingTextKeepsPointsUnderACommaLocale) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Set before the locale changes, so the viewing itself does not depend on it; only the
    // formatting further down is under test.
    ASSERT_TRUE(ctrl->SetViewing({0.5f, 1, 2}, {3, 4, 5}, 0.4f, false));
    // Lasts to the end of the test, so the numeric checks at the bottom run under the comma locale
    // as well.
    CommaLocale german;
    if (!german.Active()) GTEST_SKIP() << "no German locale here";
    char printed[32];
    std::snprintf(printed, sizeof printed, "%g", 0.5);
    ASSERT_STREQ(printed, "0,5"); // the locale is really in force
    BSTR text = nullptr;
    ASSERT_EQ(control->GetViewing3DExAsString(&text), S_OK);
    EXPECT_EQ(Text(text), "0.5, 1, 2, 3, 4, 5, 0.4, false");
    EXPECT_EQ(FormatC("%g/%g", 1.25, -0.5), "1.25/-0.5");
    // A name from an object file longer than any fixed buffer comes back whole.
    const std::string longName(5000, 'n');
    // The expected text has 5004 characters: 5000 for the name and four for ";0.5". A formatter
    // that cut at a fixed buffer would lose the number at the end.
    EXPECT_EQ(FormatC("%s;%g", longName.c_str(), 0.5), longName + ";0.5");
    // Formatting switched the thread back.
    std::snprintf(printed, sizeof printed, "%g", 0.5);
    EXPECT_STREQ(printed, "0,5");

    // In both read calls the elements 0 to 2 receive the target, 3 to 5 the camera and 6 the
    // tangent of the half opening angle.
    float v[7] = {};
    // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so it can still be recognised after the failing
    // call: one missing pointer must leave the other outputs unwritten.
    VARIANT_BOOL parallel = 7, ok = VARIANT_FALSE;
    EXPECT_EQ(control->GetViewing3DEx(&v[0], &v[1], &v[2], &v[3], &v[4], nullptr, &v[6], &parallel, &ok),
              E_POINTER);
    EXPECT_EQ(parallel, 7);
    ASSERT_EQ(control->GetViewing3D(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(v[6], 0.4f, 1e-6);
}

TEST(ControlTexts, SetViewingWithKeepLeavesAnExplicitViewingAndTheWindowFollowsTheClient) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Camera and target are 10 apart, so the tangent 0.5 gives a half width of 5 and a half height
    // of 3.333.
    ASSERT_TRUE(ctrl->SetViewing({0, 0, 0}, {0, -10, 0}, 0.5f, false));
    // Without a window the client counts as 300 x 200: half height = 5 x 200 / 300.
    EXPECT_NEAR(ctrl->View().right, 5.0f, 1e-5);
    EXPECT_NEAR(ctrl->View().top, 5.0f * 200 / 300, 1e-5);
    // The last argument asks to keep a viewing that was set explicitly. The call still reports
    // success, but target (1, 1, 1), camera (9, 9, 9) and tangent 2 are dropped in favour of the
    // values set above.
    ASSERT_TRUE(ctrl->SetViewing({1, 1, 1}, {9, 9, 9}, 2.0f, true));
    EXPECT_NEAR(ctrl->View().target.x, 0.0f, 1e-6);
    EXPECT_NEAR(ctrl->View().camera.y, -10.0f, 1e-4);
}

TEST(ControlTexts, SetViewing3DSetsAPerspectiveViewingAndTheExFormWantsTheWindow) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // The result pointer is required even though these methods only set something; without it they
    // answer E_POINTER.
    EXPECT_EQ(control->SetViewing3D(0, 0, 0, 0, -10, 0, 0.5f, nullptr), E_POINTER);
    EXPECT_EQ(control->SetViewing3DEx(0, 0, 0, 0, -10, 0, 0.5f, VARIANT_TRUE, nullptr), E_POINTER);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // Camera and target differ in y only, from 2 to -8, which makes the distance exactly 10 and
    // the expected half width easy to follow.
    ASSERT_EQ(control->SetViewing3D(1, 2, 3, 1, -8, 3, 0.25f, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(ctrl->View().target.y, 2.0f, 1e-6);
    EXPECT_NEAR(ctrl->View().camera.y, -8.0f, 1e-5);
    EXPECT_NEAR(ctrl->View().right, 2.5f, 1e-5); // 10 x 0.25
    // Without a window the Ex form answers false and leaves the viewing alone.
    ok = VARIANT_TRUE;
    ASSERT_EQ(control->SetViewing3DEx(0, 0, 0, 0, -20, 0, 0.5f, VARIANT_TRUE, &ok), S_OK);
    EXPECT_FALSE(ok);
    float v[7] = {};
    VARIANT_BOOL parallel = VARIANT_TRUE;
    // Reads everything back to show that the refused call changed nothing: camera y is still -8
    // and not -20, the tangent 0.25 and not 0.5, and the viewing is still in perspective although
    // the refused call asked for parallel.
    ASSERT_EQ(control->GetViewing3DEx(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &parallel, &ok), S_OK);
    EXPECT_NEAR(v[4], -8.0f, 1e-5);
    EXPECT_NEAR(v[6], 0.25f, 1e-6);
    EXPECT_FALSE(parallel);
}

TEST(ControlServices, FindSpanningSubAnimationAndTransformPoint) {
    // Builds raw sub-animation records of 40 bytes each, with the start time at byte 4 and the end
    // time at byte 8. The other bytes are filled with 0xEE, so a read at a wrong offset gives a
    // conspicuous value instead of a plausible zero.
    auto records = [](std::initializer_list<std::pair<float, float>> ranges) {
        Bytes out;
        for (auto [s, e] : ranges) {
            Bytes r(40, 0xEE);
            std::memcpy(r.data() + 4, &s, 4);
            std::memcpy(r.data() + 8, &e, 4);
            out.insert(out.end(), r.begin(), r.end());
        }
        return out;
    };
    // The times expected are the smallest start and the largest end over all records; the index is
    // that of the first record covering this whole range. With {1, 2} and {0, 5} that is record 1,
    // with two equal records the first wins, and without a match or without records the index is
    // 0.
    const struct {
        Bytes records;
        int32_t index;
        float start, end;
    } cases[] = {
        {records({{0, 2}, {1, 5}}), 0, 0, 5}, // none spans 0 to 5
        {records({{1, 2}, {0, 5}}), 1, 0, 5}, {records({{0, 5}, {0, 5}}), 0, 0, 5},
        {records({{3, 4}}), 0, 3, 4},         {records({}), 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that both outputs are written even for the empty list, where 0 and
        // 0 are expected.
        float start = -1, end = -1;
        EXPECT_EQ(FindSpanningSubAnimation(c.records, &start, &end), c.index);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    D3DXMATRIX m;
    // With row vectors the quarter turn takes (1, 0, 0) to (0, 1, 0), and the translation in the
    // fourth row makes it (10, 1, 0). Dividing by the w of 5 would give (2, 0.2, 0) instead, so
    // the test notices it.
    D3DXMatrixRotationZ(&m, kPi / 2);
    m._41 = 10, m._44 = 5; // w is never divided by
    const D3DXVECTOR3 p = TransformPoint({1, 0, 0}, m);
    EXPECT_NEAR(p.x, 10.0f, 1e-5);
    EXPECT_NEAR(p.y, 1.0f, 1e-5);
    EXPECT_NEAR(p.z, 0.0f, 1e-5);
}

TEST(ControlViewings, ThePredefinedSetAnswersUntilTheListIsBuiltAndUnnamedViewingsAreNumbered) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Three short records of 32 bytes, each with seven floats (target, eye, tangent) followed by a
    // 32-bit parallel flag. The eye's x is 10, 11 and 12 and just the middle record is parallel,
    // so an answer taken from a neighbouring record shows up.
    auto set = std::make_shared<PredefinedViewingSet>();
    set->count = 3;
    for (int i = 0; i < 3; ++i) {
        const float r[7] = {0, 0, 0, 10.0f + i, 0, 0, 0.5f};
        const int32_t parallel = i == 1;
        set->shortRecords.insert(set->shortRecords.end(), reinterpret_cast<const BYTE*>(r),
                                 reinterpret_cast<const BYTE*>(r) + sizeof r);
        set->shortRecords.insert(set->shortRecords.end(), reinterpret_cast<const BYTE*>(&parallel),
                                 reinterpret_cast<const BYTE*>(&parallel) + 4);
    }
    ctrl->SetViewingSet(set);
    // The test gives up its own reference, so the answers below depend on the set the control
    // holds.
    set.reset();
    float v[7] = {};
    VARIANT_BOOL parallel = VARIANT_FALSE, ok = VARIANT_FALSE;
    ASSERT_EQ(
        control->GetPredefinedViewing(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &parallel, &ok),
        S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(v[3], 11.0f);
    EXPECT_TRUE(parallel);
    BSTR text = nullptr;
    ASSERT_EQ(control->GetPredefinedViewingAsString(2, &text), S_OK);
    EXPECT_EQ(Text(text), "0, 0, 0, 12, 0, 0, 0.5, false");
    // Index 3 is one past the last record. That is no failure of the call: it returns S_OK and
    // reports the miss through the flag.
    ASSERT_EQ(
        control->GetPredefinedViewing(3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &parallel, &ok),
        S_OK);
    EXPECT_FALSE(ok);

    // Turns the raw records into the list of host viewings. From here on the list is the source,
    // and the members that read raw records report nothing, as the end of the test checks.
    ctrl->BuildPredefinedViewings();
    const std::vector<HostViewing>& list = ctrl->PredefinedViewingList();
    ASSERT_EQ(list.size(), 3u);
    // The set has no names here, so each viewing is called after its zero-based index.
    EXPECT_EQ(list[0].name, "View 0");
    EXPECT_EQ(list[1].name, "View 1");
    EXPECT_EQ(list[2].name, "View 2");
    // Camera = Eye, half width = tangent x distance, up = world z made perpendicular.
    EXPECT_EQ(list[1].camera[0], 11.0f);
    // The eye is 11 from the target at the origin, and 11 x 0.5 is 5.5.
    EXPECT_NEAR(list[1].right, 5.5f, 1e-5);
    EXPECT_NEAR(list[1].up[2], 1.0f, 1e-6);
    // A short record has no fields for clipping distances, so the build has to supply the near and
    // far values itself.
    EXPECT_EQ(list[1].nearDistance, 0.5f);
    EXPECT_EQ(list[1].farDistance, 10.0f);
    // The set is given up: the list stays, the set's records no longer answer.
    EXPECT_FALSE(ctrl->CurrentViewings());
    ASSERT_EQ(
        control->GetPredefinedViewing(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &parallel, &ok),
        S_OK);
    EXPECT_FALSE(ok);
    // The text form has no flag, so it reports the missing record as an empty text with S_OK.
    ASSERT_EQ(control->GetPredefinedViewingAsString(0, &text), S_OK);
    EXPECT_EQ(Text(text), "");
}

TEST(ControlViewings, NamesComeInTheControlsLanguageAndLongRecordsKeepTheirWindow) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    BSTR german = SysAllocString(u"DE");
    // The language has to be in place before the list is built, because the build picks the names.
    ASSERT_EQ(control->put_Language(german), S_OK);
    SysFreeString(german);
    auto set = std::make_shared<PredefinedViewingSet>();
    set->count = 2;
    // Long records have 15 floats each. In the first, left and right are -1 and 1, the vertical
    // bounds 4 and 2, and the last two values are the near and far distances 0.1 and 50.
    const float r[2][15] = {{0, -5, 0, 0, 0, 0, 0, 0, 1, -1, 1, 4, 2, 0.1f, 50},
                            {5, 0, 0, 0, 0, 0, 0, 0, 1, -2, 2, 1, -1, 0.2f, 60}};
    set->longRecords.assign(reinterpret_cast<const BYTE*>(r), reinterpret_cast<const BYTE*>(r) + sizeof r);
    // Each name is a two-letter language code, the text and a closing byte 1; the first two names
    // belong to viewing 0, the others to viewing 1. The literals must stay split: a hex escape
    // takes every hex digit that follows, so \x01 directly before DE, EN or FR would swallow their
    // first letters.
    set->names = std::string("ENFront\x01"
                             "DEVorne\x01"
                             "ENSide\x01"
                             "FRCote\x01");
    // Building a std::string from a literal leaves out its terminator, so the zero that ends the
    // name list has to be appended to count among the stored bytes.
    set->names.push_back('\0');
    set->hasNames = true;
    ctrl->SetViewingSet(set);
    float v[7] = {};
    VARIANT_BOOL parallel = VARIANT_FALSE, ok = VARIANT_TRUE;
    // Only short records answer the member.
    ASSERT_EQ(
        control->GetPredefinedViewing(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &parallel, &ok),
        S_OK);
    EXPECT_FALSE(ok);
    ctrl->BuildPredefinedViewings();
    const std::vector<HostViewing>& list = ctrl->PredefinedViewingList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Vorne");
    // Viewing 1 has an English and a French name, yet neither stands in for the missing German
    // one: the fallback is the numbered name.
    EXPECT_EQ(list[1].name, "View 1"); // no German name for it
    // Width as stored; the height from the width and the 300 x 200 client, about the middle.
    EXPECT_EQ(list[0].left, -1.0f);
    // The stored bounds 4 and 2 have their middle at 3. The width 2 on a client of 300 x 200 gives
    // a height of 2 x 200 / 300 = 1.333, so the window reaches 0.667 above and below 3; the stored
    // height of 2 is not used.
    EXPECT_NEAR(list[0].top, 3 + 2.0f / 3, 1e-5);
    EXPECT_NEAR(list[0].bottom, 3 - 2.0f / 3, 1e-5);
    EXPECT_EQ(list[1].farDistance, 60.0f);
}

TEST_F(ControlMembers, TheLastPickedPointInWorldModelAndGroupCoordinates) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Starting at 9 shows that the call writes zeros before the first pick and does not merely
    // leave the outputs alone.
    float x = 9, y = 9, z = 9;
    ASSERT_EQ(control->GetLastPickedPosition(wq5CoordsWorld, &x, &y, &z), S_OK);
    EXPECT_EQ(x, 0.0f); // nothing picked yet
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);

    ObjectTable& table = ctrl->Objects();
    // Entry 0 (the square) into a group turned a quarter about z and moved, itself moved in it.
    const int32_t group = table.Allocate();
    ObjectEntry* g = table.Find(group);
    g->group = true;
    g->visible = true;
    D3DXMATRIX turn, move;
    D3DXMatrixRotationZ(&turn, kPi / 2);
    D3DXMatrixTranslation(&move, 100, 0, 0);
    // With row vectors the left factor acts first: a point in the group is turned about the
    // group's origin and then moved by 100 in x. Swapping the factors would turn the translation
    // too.
    g->placement = turn * move;
    // The table is filled by hand here, so the link has to be made on both sides, the child in the
    // group's list and the parent in the child's entry.
    g->children.push_back(0);
    ObjectEntry* square = table.Find(0);
    square->parent = group;
    D3DXMatrixTranslation(&square->placement, 1, 2, 3);
    // The group and model frames are taken from the current entry, so it must be the square for
    // its placement to count.
    table.current = 0;
    // The point is handed over in world coordinates, and the other frames are worked out from it
    // when asked, so it can be set once for all the cases.
    ctrl->SetLastPickedPoint({100, 1, 3});

    struct Case {
        wq5CoordinateTypes frame;
        float x, y, z;
    };
    // World (100, 1, 3): the group frame undoes only the square's own placement, (99, -1, 0); the
    // model frame undoes the group's move and turn too, (1, 0, 3), and then the placement.
    const Case cases[] = {{wq5CoordsWorld, 100, 1, 3},
                          {wq5CoordsGroup, 99, -1, 0},
                          {wq5CoordsModell, 0, -2, 0},
                          {wq5CoordinateTypes(-1), 0, 0, 0}};
    // The last case passes a value that is not one of the frames: the call still returns S_OK and
    // gives zeros.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.frame));
        ASSERT_EQ(control->GetLastPickedPosition(c.frame, &x, &y, &z), S_OK);
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_NEAR(y, c.y, 1e-4);
        EXPECT_NEAR(z, c.z, 1e-4);
        // The member for a single coordinate must agree with the one for all three in each frame.
        float one = 0;
        ASSERT_EQ(control->GetLastPickedPositionY(c.frame, &one), S_OK);
        EXPECT_NEAR(one, c.y, 1e-4);
    }
    EXPECT_EQ(control->GetLastPickedPositionZ(wq5CoordsWorld, nullptr), E_POINTER);
    // The member for three coordinates allows null for those a caller does not want, while the
    // single one just above insists on its pointer.
    EXPECT_EQ(control->GetLastPickedPosition(wq5CoordsModell, nullptr, &y, nullptr), S_OK);

    // Without a group the two frames agree.
    square->parent = -1;
    table.Find(group)->children.clear();
    float gx = 0, gy = 0, gz = 0;
    control->GetLastPickedPosition(wq5CoordsGroup, &gx, &gy, &gz);
    control->GetLastPickedPosition(wq5CoordsModell, &x, &y, &z);
    EXPECT_NEAR(gx, x, 1e-5);
    EXPECT_NEAR(gy, y, 1e-5);
    EXPECT_NEAR(gz, z, 1e-5);
    EXPECT_NEAR(x, 99.0f, 1e-4);
}

TEST_F(ControlMembers, BoxesAndBoxCornersWithTheirTexts) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    Object_* square = ctrl->Objects().Find(0)->object;
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 10, 20, 30);
    // The move goes into the object's transform and leaves its model alone, which is what
    // separates the world corners from the model corners below.
    ASSERT_EQ(ObjectSetTransform(square, &move), S_OK);
    D3DXVECTOR3 lo, hi;
    Model_* model = nullptr;
    ASSERT_EQ(ObjectGetModel(square, &model), S_OK);
    ASSERT_EQ(ModelGetBoundingBox(model, &lo, &hi), S_OK);
    // ObjectGetModel handed out a reference. The box has been copied into lo and hi, so the model
    // can be given back at once.
    QVReleaseModel(&model);

    float x = 0, y = 0, z = 0;
    VARIANT_BOOL ok = VARIANT_TRUE;
    // Corners 0 to 7 are in world coordinates and 8 to 15 are the same ones in model coordinates.
    // 16 is the first number out of range and gives S_OK with a false flag.
    ASSERT_EQ(control->ObjectGetBBoxEdge(0, 16, &x, &y, &z, &ok), S_OK);
    EXPECT_FALSE(ok);
    ASSERT_EQ(control->ObjectGetBBoxEdge(0, 7, &x, &y, &z, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(x, hi.x + 10, 1e-4); // the maximum corner in world coordinates
    EXPECT_NEAR(y, hi.y + 20, 1e-4);
    EXPECT_NEAR(z, hi.z + 30, 1e-4);
    ASSERT_EQ(control->ObjectGetBBoxEdge(0, 15, &x, &y, &z, &ok), S_OK);
    EXPECT_NEAR(x, hi.x, 1e-5); // the same corner in model coordinates
    EXPECT_NEAR(z, hi.z, 1e-5);
    // 8 is the minimum corner in model coordinates, as 15 is the maximum one: 8 added to corners 0
    // and 7.
    ASSERT_EQ(control->ObjectGetBBoxEdge(0, 8, &x, &y, &z, &ok), S_OK);
    EXPECT_NEAR(x, lo.x, 1e-5);
    EXPECT_EQ(control->ObjectGetBBoxEdge(0, 1, &x, &y, &z, nullptr), E_POINTER);
    BSTR text = nullptr;
    ASSERT_EQ(control->ObjectGetBBoxEdgeAsString(0, 15, &text), S_OK);
    EXPECT_EQ(Text(text), FormatC("%g/%g/%g", hi.x, hi.y, hi.z));
    ASSERT_EQ(control->ObjectGetBBoxEdgeAsString(0, 16, &text), S_OK);
    EXPECT_EQ(Text(text), "");

    float b[6] = {};
    // The six values are the minimum's x, y and z followed by the maximum's.
    ASSERT_EQ(control->ObjectGetBBox(0, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(b[0], lo.x + 10, 1e-4);
    EXPECT_NEAR(b[5], hi.z + 30, 1e-4);
    ASSERT_EQ(control->ObjectGetBBoxAsString(0, &text), S_OK);
    EXPECT_EQ(Text(text), FormatC("%g/%g/%g/%g/%g/%g", b[0], b[1], b[2], b[3], b[4], b[5]));
    float s[6] = {};
    // The square is the sole entry so far, so the box of the scene must equal the box of the
    // object.
    ASSERT_EQ(control->GetSceneBBox(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5]), S_OK);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(s[i], b[i], 1e-4) << i;
    ASSERT_EQ(control->GetSceneBBoxAsString(&text), S_OK);
    EXPECT_EQ(Text(text), FormatC("%g/%g/%g/%g/%g/%g", s[0], s[1], s[2], s[3], s[4], s[5]));

    // -1 is outside the table: a null string; an entry without a box: an empty one.
    text = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(control->ObjectGetBBoxAsString(-1, &text), S_OK);
    EXPECT_EQ(text, nullptr);
    LONG empty = -1;
    BSTR none = SysAllocString(u"");
    // An empty name gives an entry without an object, which is the case of a valid index with no
    // box.
    ASSERT_EQ(control->AddObject(none, &empty), S_OK);
    SysFreeString(none);
    ASSERT_EQ(control->ObjectGetBBoxAsString(empty, &text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Text(text), "");
    ASSERT_EQ(control->ObjectGetBBox(empty, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &ok), S_OK);
    EXPECT_FALSE(ok);
}

TEST_F(ControlMembers, TheDistanceAlongADirectionBetweenTwoObjects) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    Object_* square = ctrl->Objects().Find(0)->object;
    D3DXVECTOR3 lo, hi;
    ASSERT_EQ(ObjectGetBoundingBox(square, &lo, &hi), S_OK);
    // The square is flat: its thin axis is its normal. A copy 5 units along it, turned about its
    // centre to face the square (surfaces are met from their front).
    const D3DXVECTOR3 extent = hi - lo;
    // Picks the axis with the smallest extent; on a tie the lower axis wins. For a square lying in
    // the xy plane the extent in z is about 0 and the result is 2.
    const int axis = extent.x <= extent.y && extent.x <= extent.z ? 0 : extent.y <= extent.z ? 1 : 2;
    float along[3] = {0, 0, 0};
    along[axis] = 1;
    LONG other = -1;
    BSTR none = SysAllocString(u"");
    ASSERT_EQ(control->AddObject(none, &other), S_OK);
    SysFreeString(none);
    Object_* copy = square->Clone();
    // Shifting the components by one place gives an axis at right angles to the normal: for (0, 0,
    // 1) it is (1, 0, 0). A half turn about it reverses the normal.
    const D3DXVECTOR3 centre = (lo + hi) * 0.5f, inPlane(along[2], along[0], along[1]);
    D3DXMATRIX move, toCentre, turn, back;
    D3DXMatrixTranslation(&toCentre, -centre.x, -centre.y, -centre.z);
    D3DXMatrixRotationAxis(&turn, &inPlane, D3DX_PI);
    D3DXMatrixTranslation(&back, centre.x + 5 * along[0], centre.y + 5 * along[1], centre.z + 5 * along[2]);
    // Read from left to right: centre to the origin, half turn, then back to the centre plus 5
    // units along the normal. Without the first step the copy would swing around the world's
    // origin and end up somewhere else.
    move = toCentre * turn * back;
    ASSERT_EQ(ObjectSetTransform(copy, &move), S_OK);
    ctrl->Objects().Find(other)->object = copy; // the entry takes the reference

    float distance = 0;
    // The direction has length 2 here. Used as given, the distance would be counted in steps of 2
    // and come out as 2.5.
    ASSERT_EQ(control->GetObjectDistance(0, other, 2 * along[0], 2 * along[1], 2 * along[2], &distance),
              S_OK);
    EXPECT_NEAR(distance, 5.0f, 1e-4); // the direction is normalised
    ASSERT_EQ(control->GetObjectDistance(0, other, -along[0], -along[1], -along[2], &distance), S_OK);
    EXPECT_EQ(distance, 1e20f); // they do not meet that way
    // Exchanging the two objects also reverses the direction in which they meet, so the distance
    // is 5 again.
    ASSERT_EQ(control->GetObjectDistance(other, 0, -along[0], -along[1], -along[2], &distance), S_OK);
    EXPECT_NEAR(distance, 5.0f, 1e-4);
    // A missing entry gives -1 with S_OK, which stays distinct from the 1e20 for two objects that
    // do not meet.
    ASSERT_EQ(control->GetObjectDistance(0, 99, along[0], along[1], along[2], &distance), S_OK);
    EXPECT_EQ(distance, -1.0f);
    EXPECT_EQ(control->GetObjectDistance(0, other, along[0], along[1], along[2], nullptr), E_POINTER);
}

TEST_F(ControlMembers, SubAnimationsOfTheCurrentObjectStartAndReadBack) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Declared before the sink, which writes through this pointer; locals are destroyed in reverse
    // order, so the vector outlives the test's reference to the sink.
    std::vector<Received> events;
    ComPtr<EventSink> sink;
    // Attach takes over the reference the new object starts with, where an assignment would add a
    // second one and leak the sink.
    sink.Attach(new EventSink("sink", &events));
    const DWORD cookie = Connect(control.Get(), DIID__WQ5PlayerEvents, sink.Get());
    ASSERT_NE(cookie, 0u);
    BSTR name = nullptr;
    float start = -1, end = -1;
    VARIANT_BOOL ok = VARIANT_TRUE;
    // The square has no animation.
    ASSERT_EQ(control->GetSubAnimationInfo(0, &name, &start, &end, &ok), S_OK);
    EXPECT_FALSE(ok);

    Model_* model = nullptr;
    ASSERT_EQ(ObjectGetModel(ctrl->Objects().Find(0)->object, &model), S_OK);
    KeyFrameAnimation_* animation = NewKeyFrameAnimation();
    animation->frameRate = 25;
    AnimationClip open, close;
    open.name = "open";
    open.start = 0, open.end = 2;
    close.name = "close";
    close.start = 1, close.end = 5;
    animation->clips = {open, close};
    ASSERT_EQ(SetModelAnimation(model, animation), S_OK);
    // Gives back the test's own reference; the animation has to live on through the model it was
    // set on.
    ReleaseKeyFrameAnimation(&animation);
    QVReleaseModel(&model);
    // The model got its animation after it was loaded, so the entry's record has to be set up
    // again to learn of it.
    ctrl->SetupObjectAnimation(0);
    // A reference to the live record and not a copy, so the checks further down see what starting
    // and stopping changes.
    const AnimationState& state = ctrl->Objects().Find(0)->animation;
    EXPECT_TRUE(state.hasAnimation);
    EXPECT_EQ(state.subAnimationCount, 2);
    EXPECT_EQ(state.startTime, 0.0f); // the range over both
    EXPECT_EQ(state.endTime, 5.0f);
    EXPECT_EQ(state.frameRate, 25.0f);
    // The render list's part plays the entry's own record.
    EXPECT_EQ(ctrl->FirstAnimatedPart(), 0);
    EXPECT_EQ(ctrl->PartOfEntry(0), 0);
    // Compares addresses: the part must use this very record, so that a start through the entry
    // reaches what is drawn.
    EXPECT_EQ(ctrl->PartAnimation(0), &state);
    EXPECT_EQ(ctrl->PartAnimation(1), nullptr);

    ASSERT_EQ(control->GetSubAnimationInfo(1, &name, &start, &end, &ok), S_OK);
    EXPECT_TRUE(ok);
    // The clips overlap in time, so the name and both times are needed to show that index 1
    // selected the second clip.
    EXPECT_EQ(Text(name), "close");
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(end, 5.0f);
    BSTR text = nullptr;
    ASSERT_EQ(control->GetSubAnimationInfoAsString(0, &text), S_OK);
    EXPECT_EQ(Text(text), "\"open\", 0, 2");
    ASSERT_EQ(control->GetSubAnimationInfoAsString(2, &text), S_OK);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(control->GetSubAnimationInfo(0, nullptr, &start, &end, &ok), E_POINTER);

    // Emptied so that the count below covers just the two starts. The refused one must fire
    // nothing, the successful one exactly one event.
    events.clear();
    ASSERT_EQ(control->StartSubAnimation(2, VARIANT_FALSE, &ok), S_OK);
    EXPECT_FALSE(ok);
    ASSERT_EQ(control->StartSubAnimation(1, VARIANT_TRUE, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(state.playing);
    EXPECT_TRUE(state.repeat);
    // Starting a clip narrows the range of the record from 0 to 5 down to the clip's own, 1 to 5.
    EXPECT_EQ(state.startTime, 1.0f);
    EXPECT_TRUE(ctrl->AnimationsRunning());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dispid, 4); // AnimationStarted (number, name, repeat)
    EXPECT_EQ(events[0].types, (std::vector<VARTYPE>{VT_I4, VT_BSTR, VT_I2}));
    // Without a window nothing can start up: StopAnimation fails, AnimPlaying waits for the window.
    EXPECT_EQ(control->StopAnimation(), E_FAIL);
    EXPECT_TRUE(state.playing);
    ASSERT_EQ(control->put_AnimPlaying(VARIANT_FALSE), S_OK);
    EXPECT_TRUE(state.playing);

    // Another current object outside the table: E_FAIL.
    ctrl->Objects().current = 7;
    EXPECT_EQ(control->GetSubAnimationInfo(0, &name, &start, &end, &ok), E_FAIL);
    Disconnect(control.Get(), DIID__WQ5PlayerEvents, cookie);
}

// Other tests of this program set the intensity; a fresh run of the program sees the start value.
TEST(ControlMembersPlain, TheGlobalIntensityStartsAtPointEightInEveryControl) {
    // In this style the death test starts the program afresh for its child instead of merely
    // forking, so an intensity set by earlier tests in this process cannot leak into the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child process only and reports through the exit code, as its variables are not
    // visible to the parent. Both controls exist at the same time, so creating the second must not
    // disturb the value either.
    auto startValues = [] {
        float a = 0, b = 0;
        {
            ComPtr<IWQ5Player2> first = NewControl();
            ComPtr<IWQ5Player2> second = NewControl();
            first->GetGlobalIntensity(&a);
            second->GetGlobalIntensity(&b);
        }
        // _exit ends the process without running exit handlers or static destructors, and it does
        // not flush the stdio buffers either, so that is done by hand first.
        std::fflush(nullptr);
        _exit(a == 0.8f && b == 0.8f ? 0 : 1);
    };
    EXPECT_EXIT(startValues(), ::testing::ExitedWithCode(0), "");
}

TEST(ControlMembersPlain, IntensitySnapAndTheMembersThatDoNothing) {
    ComPtr<IWQ5Player2> first = NewControl(), second = NewControl();
    float intensity = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(first->SetGlobalIntensity(0.5f, &ok), S_OK);
    EXPECT_TRUE(ok);
    ASSERT_EQ(second->GetGlobalIntensity(&intensity), S_OK);
    EXPECT_EQ(intensity, 0.5f); // one value for every control of the module
    // The value outlives these controls because the module shares it, so the start value is put
    // back for the tests that follow.
    ASSERT_EQ(first->SetGlobalIntensity(0.8f, &ok), S_OK);
    EXPECT_EQ(first->GetGlobalIntensity(nullptr), E_POINTER);

    // The seven switches alternate between true and false, so two neighbours exchanged on the way
    // into the record would be noticed.
    ASSERT_EQ(first->SetGlobalSnapParameters(VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE,
                                             VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, 180.0f, 2.5f, 0.1f,
                                             wq5SnappedOnly, 0.6f),
              S_OK);
    const SnapParameters& snap = Ctrl(first)->Snap();
    // The angle comes in as degrees and is kept in radians: 180 becomes pi.
    EXPECT_EQ(snap.maxRotation, 3.1415927f);
    EXPECT_TRUE(snap.onPoints && snap.onAreas && snap.exactObjects && snap.turnBackToWall);
    EXPECT_FALSE(snap.onEdges || snap.onMagnets || snap.boundingBoxes);
    EXPECT_EQ(snap.maxDistance, 2.5f);
    EXPECT_EQ(snap.ghostMode, wq5SnappedOnly);
    EXPECT_EQ(snap.ghostTransparency, 0.6f);
    EXPECT_EQ(first->OneTimeRaytrace(), S_OK);
    // Members that need the control started fail without a window.
    float length = 0, rate = 0;
    LONG count = 0;
    EXPECT_EQ(first->GetAnimationParameters(&length, &rate, &count, &ok), E_FAIL);
    BSTR text = reinterpret_cast<BSTR>(1);
    // The text form does not pass the failure on: where the numeric form returns E_FAIL, this one
    // returns S_OK and an empty text.
    ASSERT_EQ(first->GetAnimationParametersAsString(&text), S_OK);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(first->StopAnimation(), E_FAIL);
    BSTR file = SysAllocString(u"mini.bmp");
    // The flag is set to true to show that the failing call still clears it.
    ok = VARIANT_TRUE;
    EXPECT_EQ(first->SaveMiniBitmap(file, &ok), E_FAIL);
    EXPECT_FALSE(ok);
    SysFreeString(file);
}

TEST(ControlMembersPlain, TheTexturePathFolderDialogAndTheLogoSwitch) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    BSTR path = SysAllocString(u"/textures/old");
    ASSERT_EQ(control->put_TexturePath(path), S_OK);
    SysFreeString(path);
    std::string seenTitle, seenStart;
    bool choose = false;
    // Stands in for the dialog. The folder is both input and output: it arrives with the current
    // path as the starting point and counts as the choice only when the function returns true. The
    // switch is captured by reference, so the test can change the answer between calls.
    ctrl->SetFolderBrowser([&](HWND, const std::string& title, std::string& folder) {
        seenTitle = title;
        seenStart = folder;
        if (choose) folder = "/textures/new";
        return choose;
    });
    ASSERT_EQ(control->BrowseForTexturePath(), S_OK);
    EXPECT_EQ(seenTitle, "Select texture path");
    EXPECT_EQ(seenStart, "/textures/old");
    EXPECT_EQ(ctrl->TexturePath(), "/textures/old"); // cancelled: kept
    choose = true;
    ASSERT_EQ(control->BrowseForTexturePath(), S_OK);
    EXPECT_EQ(ctrl->TexturePath(), "/textures/new");

    EXPECT_FALSE(ctrl->LogoDisabled());
    EXPECT_EQ(control->DisableBackgroundLogo(1), S_OK);
    EXPECT_TRUE(ctrl->LogoDisabled());
}

TEST_F(ControlMembers, AThumbnailOfAMissingFileStartsNoThreadAndAnyOtherFileEndsItsThread) {
    wq5test::TempDir dir;
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    const std::u16string missing = platform::com::Utf8ToUtf16((dir.path() / "missing.wq5").string());
    BSTR name = SysAllocString(missing.c_str());
    VARIANT_BOOL shown = VARIANT_TRUE;
    // A missing file is an ordinary outcome: the call returns S_OK and only the flag says that
    // nothing will be shown.
    ASSERT_EQ(control->DisplayThumbnail(name, &shown), S_OK);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(ctrl->ThumbnailThreadRunning());
    EXPECT_EQ(control->DisplayThumbnail(name, nullptr), E_POINTER);
    SysFreeString(name);

    // A file that is there opens: the reader runs, finds no picture in it and ends.
    const std::u16string other =
        platform::com::Utf8ToUtf16(dir.write("not-an-object.wq5", "plain text, no picture").string());
    name = SysAllocString(other.c_str());
    ASSERT_EQ(control->DisplayThumbnail(name, &shown), S_OK);
    // True means that the file could be opened and a reader was started. Whether it holds a
    // picture is known only after the read, which is what HasThumbnail tells.
    EXPECT_TRUE(shown);
    ctrl->WaitForThumbnail();
    EXPECT_FALSE(ctrl->ThumbnailThreadRunning());
    VARIANT_BOOL has = VARIANT_TRUE;
    ASSERT_EQ(control->get_HasThumbnail(&has), S_OK);
    EXPECT_FALSE(has);
    // A second read while one may still run: the control waits for the first, and its end for
    // the last.
    ASSERT_EQ(control->DisplayThumbnail(name, &shown), S_OK);
    ASSERT_EQ(control->DisplayThumbnail(name, &shown), S_OK);
    // Freed while the second read may still be under way, so the reader must not depend on the
    // caller's string.
    SysFreeString(name);

    // An older compressed object file with its picture: without a window the control takes the
    // picture once the read ended and shows it as its preview.
    const std::string png = wq5test::PngBytes(4, 4, std::vector<uint32_t>(16, 0xFF3060C0u));
    // The picture block starts at byte 40 with a 32-bit length, and the PNG follows at byte 44.
    // The header repeats this: the whole size in its second field, the offset 40 in its fourth and
    // the block's size, 4 plus the PNG, in its fifth.
    std::string content(44 + png.size(), '\0');
    const uint32_t header[5] = {0x31355157u /* "WQ51" */, static_cast<uint32_t>(content.size()), 1, 40,
                                static_cast<uint32_t>(4 + png.size())};
    std::memcpy(content.data(), header, sizeof header);
    const uint32_t length = static_cast<uint32_t>(png.size());
    std::memcpy(content.data() + 40, &length, 4);
    std::memcpy(content.data() + 44, png.data(), png.size());
    // compressBound gives an upper limit for the buffer. compress then overwrites packedSize with
    // the length really used, and the string is cut to it so that no zero bytes trail the stream
    // in the file.
    uLongf packedSize = compressBound(content.size());
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(content.data()), content.size()),
              Z_OK);
    packed.resize(packedSize);
    const std::u16string good = platform::com::Utf8ToUtf16(dir.write("old.wq5", packed).string());
    name = SysAllocString(good.c_str());
    ASSERT_EQ(control->DisplayThumbnail(name, &shown), S_OK);
    SysFreeString(name);
    EXPECT_TRUE(shown);
    // No WaitForThumbnail comes before this, so the answer has to be right without help from the
    // caller, even when the reader has only just been started.
    ASSERT_EQ(control->get_HasThumbnail(&has), S_OK);
    EXPECT_TRUE(has);
    EXPECT_EQ(ctrl->PreviewPictures().size(), 1u);
}

namespace {

// Both the record of what arrived and the answer to give. The test changes the answer between
// commands to see that the control passes it on.
struct CommandLog {
    std::vector<WORD> commands;
    BOOL answer = TRUE;
};

// The user pointer is the CommandLog registered together with this function, so the two must be
// set as a pair.
void OnCommand(void* user, WORD, WORD command, HWND, BOOL* handled) {
    auto* log = static_cast<CommandLog*>(user);
    EXPECT_TRUE(*handled); // true before the call
    log->commands.push_back(command);
    *handled = log->answer;
}

} // namespace

TEST_F(ControlMembers, TheContextCallbacksTakeTheCommandRangeAndTellTheState) {
    ComPtr<IWQ5Player2> none = NewControl();
    ComPtr<IWQ5ContextCallbacks> callbacks;
    ASSERT_EQ(
        none->QueryInterface(IID_IWQ5ContextCallbacks, reinterpret_cast<void**>(callbacks.GetAddressOf())),
        S_OK);
    // The same identity as the control.
    ComPtr<IUnknown> a, b;
    // COM identity is decided by IUnknown alone: whichever interface is asked, the pointer must be
    // the same, while pointers to other interfaces may differ.
    none->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(a.GetAddressOf()));
    callbacks->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(b.GetAddressOf()));
    EXPECT_EQ(a.Get(), b.Get());
    BOOL has = TRUE;
    ASSERT_EQ(callbacks->HasControlState(&has), S_OK);
    EXPECT_FALSE(has);
    // Both outputs start with wrong values, so the null and the 0 must have been written by the
    // call for a control without an object.
    BYTE* data = reinterpret_cast<BYTE*>(1);
    ULONG size = 9;
    ASSERT_EQ(callbacks->GetControlState(&data, &size), S_OK);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    CommandLog log;
    ASSERT_EQ(callbacks->SetContextCallbacks(&log, nullptr, &OnCommand), S_OK);
    CPreviewCtrl* ctrl = Ctrl(none);
    // The range is 40000 to 40256 with both ends included. The numbers just outside are refused
    // without a call to the host, which is why the log at the end holds three commands and not
    // five.
    EXPECT_FALSE(ctrl->ForwardContextCommand(0, 39999, nullptr));
    EXPECT_TRUE(ctrl->ForwardContextCommand(0, 40000, nullptr));
    EXPECT_TRUE(ctrl->ForwardContextCommand(0, 40256, nullptr));
    EXPECT_FALSE(ctrl->ForwardContextCommand(0, 40257, nullptr));
    log.answer = FALSE;
    // The command lies in the range and does reach the host; false is the host's own answer, so it
    // still appears in the log.
    EXPECT_FALSE(ctrl->ForwardContextCommand(0, 40100, nullptr));
    EXPECT_EQ(log.commands, (std::vector<WORD>{40000, 40256, 40100}));

    ComPtr<IWQ5Player2> shown = ControlWithSquare();
    ComPtr<IWQ5ContextCallbacks> second;
    ASSERT_EQ(
        shown->QueryInterface(IID_IWQ5ContextCallbacks, reinterpret_cast<void**>(second.GetAddressOf())),
        S_OK);
    ASSERT_EQ(second->HasControlState(&has), S_OK);
    EXPECT_TRUE(has);
    ASSERT_EQ(second->GetControlState(&data, &size), S_OK);
    ASSERT_NE(data, nullptr);
    // The state begins with the 16 bytes of the control's class id.
    EXPECT_EQ(std::memcmp(data, &CLSID_WQ5Player, 16), 0);
    // The state is a copy in COM task memory that belongs to the caller.
    CoTaskMemFree(data);
}

namespace {

// Keeps a cleared text apart from an empty one: a null from the control is stored as an empty
// optional.
struct StatusLog {
    std::vector<std::optional<std::string>> texts; // null: the host's text cleared
};
void OnStatus(void* userData, const char* text, const char* address) {
    EXPECT_EQ(address, nullptr);
    static_cast<StatusLog*>(userData)->texts.push_back(text ? std::optional<std::string>(text)
                                                            : std::nullopt);
}

} // namespace

// F9 switches the statistics only for a host with a status callback: "-" when they start, the
// rate of the frames counted every 2.5 s (points under a comma locale), the text cleared when they
// stop or the scene goes.
TEST_F(ControlMembers, FrameStatisticsGoToTheHostsStatusCallbackEveryTwoAndAHalfSeconds) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    DWORD now = 1000;
    // The lambda reads the variable at each call, so the test moves the clock by changing it and
    // needs no real waiting.
    ctrl->SetTickSource([&] { return now; });
    EXPECT_FALSE(ctrl->KeyDown(VK_F9)) << "no status callback";
    EXPECT_FALSE(ctrl->FrameStatisticsOn());
    ComPtr<IWQ5ContextCallbacks> callbacks;
    ASSERT_EQ(
        control->QueryInterface(IID_IWQ5ContextCallbacks, reinterpret_cast<void**>(callbacks.GetAddressOf())),
        S_OK);
    StatusLog log;
    ASSERT_EQ(callbacks->SetStatusCallback(&log, &OnStatus), S_OK);
    EXPECT_TRUE(ctrl->KeyDown(VK_F9));
    EXPECT_TRUE(ctrl->FrameStatisticsOn());
    ASSERT_EQ(log.texts, (std::vector<std::optional<std::string>>{"-"}));
    CommaLocale comma;
    for (int frame = 0; frame < 9; ++frame) {
        now += 250;
        ctrl->CountFrameStatistics();
    }
    EXPECT_EQ(log.texts.size(), 1u) << "2250 ms are not enough";
    now += 251; // 2501 ms after the start: ten frames
    ctrl->CountFrameStatistics();
    ASSERT_EQ(log.texts.size(), 2u);
    // Ten frames in 2501 ms are 3.998 per second, printed as 4.00. The frame that triggers the
    // report is counted in it.
    EXPECT_EQ(log.texts[1], "1 Subsets, 2 Triangles, 4.00 FPS");
    now += 2501; // the counting starts again at the report
    ctrl->CountFrameStatistics();
    ASSERT_EQ(log.texts.size(), 3u);
    // Just one frame falls into the new span: 1 / 2.501 is 0.40. Had the earlier ten been kept,
    // the rate would be far higher.
    EXPECT_EQ(log.texts[2], "1 Subsets, 2 Triangles, 0.40 FPS");
    EXPECT_TRUE(ctrl->KeyDown(VK_F9));
    EXPECT_FALSE(ctrl->FrameStatisticsOn());
    ASSERT_EQ(log.texts.size(), 4u);
    EXPECT_EQ(log.texts[3], std::nullopt);
    now += 10000;
    ctrl->CountFrameStatistics();
    EXPECT_EQ(log.texts.size(), 4u) << "nothing while off";
    EXPECT_TRUE(ctrl->KeyDown(VK_F9));
    // Switching on again added a "-" as the fifth text, so the clearing caused by the unload is
    // the sixth.
    ctrl->UnloadAll();
    EXPECT_FALSE(ctrl->FrameStatisticsOn());
    ASSERT_EQ(log.texts.size(), 6u);
    EXPECT_EQ(log.texts[5], std::nullopt);
    // The log is declared after the control and destroyed before it, so the callback is taken away
    // while its pointer is still valid.
    ASSERT_EQ(callbacks->SetStatusCallback(nullptr, nullptr), S_OK);
}

// The transparent display: every slot shows one half-transparent two-sided material while bit
// 0x20 is on; its materials come back when it goes off, also after it was made transparent twice.
TEST_F(ControlMembers, TheAllTransparentDisplaySavesTheMaterialsAndGivesThemBack) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    ObjectEntry* entry = ctrl->Objects().Find(0);
    ASSERT_TRUE(entry && entry->object);
    // Reads the material in slot 0 at the time of the call and returns copies, so the reference
    // can be given back at once and the values can be compared after the slot has changed.
    const auto slotColours = [&] {
        Material_* material = nullptr;
        EXPECT_EQ(GetObjectMaterial(entry->object, 0, &material, nullptr), S_OK);
        const D3DMATERIAL9 colours = material ? material->d3dMaterial : D3DMATERIAL9{};
        const uint32_t flags = material ? material->flags : 0;
        if (material) QVReleaseMaterial(&material);
        return std::pair(colours, flags);
    };
    const auto [before, beforeFlags] = slotColours();
    // The transparent material is recognised by its alpha of 0.5; if the square had that already,
    // the checks below would prove nothing.
    ASSERT_NE(before.Diffuse.a, 0.5f);
    wq5DisplayMode mode{};
    ASSERT_EQ(control->get_DisplayMode(&mode), S_OK);
    ASSERT_EQ(
        control->put_DisplayMode(static_cast<wq5DisplayMode>(static_cast<LONG>(mode) | wq5DispFlagAlltrans)),
        S_OK);
    const auto [transparent, transparentFlags] = slotColours();
    EXPECT_EQ(transparent.Diffuse.a, 0.5f);
    EXPECT_EQ(transparent.Diffuse.r, 0.0f);
    EXPECT_NE(transparentFlags & kMaterialFlag4, 0u) << "two-sided";
    EXPECT_EQ(transparentFlags & kMaterialSettingsBlock, 0u);
    EXPECT_EQ(entry->savedMaterials.size(), 1u);
    // The slots now hold the transparent material. Were it saved a second time, the originals
    // would be lost and the comparison below would fail.
    ctrl->MakeAllTransparent(); // again, as after a change of the highlight
    ASSERT_EQ(control->put_DisplayMode(mode), S_OK);
    const auto [after, afterFlags] = slotColours();
    EXPECT_TRUE(MaterialColorsEqual(after, before));
    EXPECT_EQ(afterFlags, beforeFlags);
    EXPECT_TRUE(entry->savedMaterials.empty());
    // Unloading in the transparent display leaves no saved material behind.
    ASSERT_EQ(
        control->put_DisplayMode(static_cast<wq5DisplayMode>(static_cast<LONG>(mode) | wq5DispFlagAlltrans)),
        S_OK);
    ctrl->UnloadAll();
    EXPECT_EQ(ctrl->Objects().Count(), 0);
}

// The saved materials belong to the object they were taken from: a new load into the entry while
// the display is transparent gives them back to that object, and switching the mode off leaves
// the new object its own materials instead of the old object's; so does removing the entry.
TEST_F(ControlMembers, AnObjectLoadedIntoATransparentEntryKeepsItsOwnMaterials) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    const auto diffuseRed = [](Object_* object) {
        Material_* material = nullptr;
        EXPECT_EQ(GetObjectMaterial(object, 0, &material, nullptr), S_OK);
        const float red = material ? material->d3dMaterial.Diffuse.r : -1.0f;
        if (material) QVReleaseMaterial(&material);
        return red;
    };
    Object_* old = ctrl->Objects().Find(0)->object;
    // Keeps the old object alive after the entry lets go of it, so its materials can be looked at.
    // It also keeps its address in use, which makes the later comparison of pointers meaningful.
    QVObjectAddRef(old);
    const float oldRed = diffuseRed(old);
    wq5DisplayMode mode{};
    ASSERT_EQ(control->get_DisplayMode(&mode), S_OK);
    ASSERT_EQ(
        control->put_DisplayMode(static_cast<wq5DisplayMode>(static_cast<LONG>(mode) | wq5DispFlagAlltrans)),
        S_OK);
    ASSERT_EQ(ctrl->Objects().Find(0)->savedMaterials.size(), 1u);

    // A square like the first, but pure red, so that the colours of the two objects cannot be
    // confused.
    wq5test::BodyLayout red = wq5test::SquareLayout();
    red.materials[0].colour[0] = 255;
    red.materials[0].colour[1] = red.materials[0].colour[2] = 0;
    wq5test::TempDir dir;
    const Bytes container = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(red), true);
    const std::string file = dir.write("red.wq5", std::string(container.begin(), container.end())).string();
    ASSERT_EQ(ctrl->LoadLocalObjectFile(file, 0, file), 0);
    ObjectEntry* entry = ctrl->Objects().Find(0);
    ASSERT_TRUE(entry && entry->object && entry->object != old);
    EXPECT_TRUE(entry->savedMaterials.empty()) << "nothing saved of the new object";
    EXPECT_EQ(diffuseRed(old), oldRed) << "the object that left got its materials back";
    // Read while the display is still set to transparent. Nothing was saved for this object, so
    // this is its own colour, and switching the mode off must leave it unchanged.
    const float newRed = diffuseRed(entry->object);
    ASSERT_EQ(control->put_DisplayMode(mode), S_OK);
    EXPECT_EQ(diffuseRed(entry->object), newRed);
    EXPECT_NE(newRed, oldRed);
    QVReleaseObject(&old);
    // Removing the entry in that mode gives the object, which another holder keeps, its own too.
    Object_* kept = entry->object;
    QVObjectAddRef(kept);
    ASSERT_EQ(
        control->put_DisplayMode(static_cast<wq5DisplayMode>(static_cast<LONG>(mode) | wq5DispFlagAlltrans)),
        S_OK);
    // Confirms that this time the object really shows the transparent material, whose red is 0;
    // otherwise the check after the removal would pass without anything having been given back.
    ASSERT_EQ(diffuseRed(kept), 0.0f);
    ASSERT_EQ(control->DeleteAllObjects(), S_OK);
    EXPECT_EQ(diffuseRed(kept), newRed);
    QVReleaseObject(&kept);
}

// An entry's animation record follows its object: a playing animation of the object that left
// does not go on as the animation of a new object without one.
TEST_F(ControlMembers, ANewObjectWithoutAnimationEndsTheRecordOfTheOldOne) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    Model_* model = nullptr;
    ASSERT_EQ(ObjectGetModel(ctrl->Objects().Find(0)->object, &model), S_OK);
    KeyFrameAnimation_* animation = NewKeyFrameAnimation();
    AnimationClip clip;
    clip.name = "all", clip.start = 0, clip.end = 2;
    animation->clips = {clip};
    ASSERT_EQ(animation->FinishBuild(), S_OK);
    ASSERT_EQ(SetModelAnimation(model, animation), S_OK);
    ReleaseKeyFrameAnimation(&animation);
    QVReleaseModel(&model);
    ctrl->SetupObjectAnimation(0);
    ASSERT_TRUE(ctrl->StartEntrySubAnimation(0, 0, true));
    // The record must really be playing before the new load, or the checks at the end would hold
    // for the wrong reason.
    ASSERT_TRUE(ctrl->Objects().Find(0)->animation.playing);

    wq5test::TempDir dir;
    const Bytes container =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string file = dir.write("plain.wq5", std::string(container.begin(), container.end())).string();
    // Loads into the same entry 0, so the record is reused for another object and not created with
    // a new entry.
    ASSERT_EQ(ctrl->LoadLocalObjectFile(file, 0, file), 0);
    const AnimationState& state = ctrl->Objects().Find(0)->animation;
    EXPECT_FALSE(state.hasAnimation);
    EXPECT_FALSE(state.playing);
    EXPECT_EQ(state.subAnimationCount, 0);
}

// A cached texture becomes a BMP file, never over an existing file; names not cached write nothing.
TEST_F(ControlMembers, ACachedTextureIsExportedAsBmpOnlyIntoANewFile) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    Texture_* texture = nullptr;
    ASSERT_EQ(CreateColorTexture(RGB(10, 20, 30), &texture, nullptr), S_OK);
    Caches().textures.Add("maps>Wood.jpg", texture);
    wq5test::TempDir dir;
    const std::string file = (dir.path() / "wood.bmp").string();
    EXPECT_FALSE(ctrl->ExportCachedTexture("stone.jpg", file));
    EXPECT_FALSE(std::filesystem::exists(file));
    // The cached key was maps>Wood.jpg, so the part before the > and the case of the letters do
    // not count in the lookup.
    ASSERT_TRUE(ctrl->ExportCachedTexture("other>WOOD.JPG", file)) << "the cache's key of the name";
    const std::string bytes = wq5test::ReadFileBytes(file);
    // 54 bytes are the BMP file header of 14 and the info header of 40, so a longer file has more
    // than its headers.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    dir.write("kept.bmp", "old");
    // This name is in the cache, so the refusal can come only from the file that already exists,
    // whose content must stay as it was.
    EXPECT_FALSE(ctrl->ExportCachedTexture("Wood.jpg", (dir.path() / "kept.bmp").string()));
    EXPECT_EQ(wq5test::ReadFileBytes(dir.path() / "kept.bmp"), "old");
    EXPECT_EQ(playertest::FilesStartingWith(dir.path(), "JQO").size(), 0u) << "no temporary file left";
}

// A model handed to the control becomes a new shown entry under the name.
TEST_F(ControlMembers, AnEntryForAModelShowsItUnderTheName) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    Model_* model = nullptr;
    ASSERT_EQ(ObjectGetModel(ctrl->Objects().Find(0)->object, &model), S_OK);
    // The square holds entry 0, so the new one gets 1.
    const int32_t id = ctrl->AddEntryForModel("made", model, false);
    EXPECT_EQ(id, 1);
    const ObjectEntry* entry = ctrl->Objects().Find(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->url, "made");
    ASSERT_NE(entry->object, nullptr);
    // The entry shows the very model it was given and not a copy of it.
    EXPECT_EQ(entry->object->model, model);
    EXPECT_TRUE(entry->visible);
    // The new entry is not drawn until the render list is rebuilt, so adding it has to mark the
    // list as stale.
    EXPECT_TRUE(ctrl->Objects().renderListStale);
    EXPECT_EQ(ctrl->AddEntryForModel("none", nullptr, false), -1);
    // Returns the reference that ObjectGetModel gave to the test; the entry's object does not rely
    // on it.
    QVReleaseModel(&model);
}
