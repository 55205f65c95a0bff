// The control's events (dispatch ids, argument types, the mask, sinks in slot order) and its
// object table (ids handed out again, groups deleted with their subtree, the state members).
#include "engine/render/model_entries.h"
#include "platform/gdi/gdi.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/player/control/support.h"
#include "tests/support/engine_fixture.h"

namespace {

using platform::com::ComPtr;
using playertest::Ctrl;
using playertest::NewControl;
using playertest::Received;

// A control with one sink already connected and a second one that a test connects itself when it
// needs two. Both sinks append to the same log, so the log shows the order of calls across sinks
// as well as within one.
struct Recording {
    Recording() : control(NewControl()) {
        // The sinks keep a pointer to the log, which already exists here because members are
        // constructed before the constructor's body runs.
        first = new playertest::EventSink("first", &log);
        second = new playertest::EventSink("second", &log);
        EXPECT_NE(playertest::Connect(control.Get(), DIID__WQ5PlayerEvents, first), 0u);
    }
    ~Recording() {
        // The fixture's hold on the control goes first, then its own references on the sinks. The
        // log is a member and outlives this body, so a call during the release still finds it.
        control.Reset();
        first->Release();
        second->Release();
    }
    // Gives the proxy itself, so a test can fire an event without bringing about what normally
    // causes it.
    player::CProxy_WQ5PlayerEvents& Events() { return Ctrl(control)->Events(); }
    // Fires every event once.
    void FireAll() {
        // The calls run in ascending dispatch id, 1 to 20, so an unfiltered log reads as that
        // plain sequence and a silenced event shows up as a gap in it.
        auto& e = Events();
        // The display name and the index are passed by address; they reach the sink as
        // by-reference arguments (VT_BSTR or VT_I4 with VT_BYREF), unlike the other strings and
        // numbers.
        std::string display;
        LONG index = 0;
        const BYTE chunk[3] = {1, 2, 3};
        e.Fire_SubObjectPicked(1, "local", "db", &display);
        e.Fire_Click(&index);
        e.Fire_AnimationDone();
        e.Fire_AnimationStarted(-1, "", true);
        e.Fire_ObjectLoaded();
        e.Fire_ThumbnailDone();
        e.Fire_TextureChanged(1, 2, "t.jpg");
        e.Fire_MaterialChanged(1, 2, "m.mat");
        e.Fire_ObjectMove(1, 0, 1, 2, 3);
        e.Fire_ObjectMoving(1, 1, 2, 3, 4, 5, 6);
        e.Fire_MouseReleased(1);
        e.Fire_ClickWithKeys(1, &index);
        e.Fire_MouseDown(1, 2, 3);
        e.Fire_ChunkDataAvailable(1, 2, chunk, 3);
        e.Fire_FileDropped(1, 2, "f.wq5");
        e.Fire_MaterialDragMove(1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9);
        e.Fire_ActivationStateChanged();
        e.Fire_ProgressUpdate(1, 2, 1, 50, 3, 4, "loading");
        e.Fire_wq5ActiveXFirstTimeInit();
        e.Fire_BitmapDone(7, "data");
    }
    // Reduces the log to its ids in order of arrival, for tests that care which events came
    // through and not about their arguments.
    std::vector<DISPID> Dispids() const {
        std::vector<DISPID> ids;
        for (const Received& r : log)
            ids.push_back(r.dispid);
        return ids;
    }

    ComPtr<IWQ5Player2> control;
    std::vector<Received> log;
    playertest::EventSink* first;
    playertest::EventSink* second;
};

TEST(PlayerEvents, EachEventWithItsDispidAndArgumentTypes) {
    Recording r;
    // Event 18 goes by the progress mode, not by the mask. With mode 0 it would be missing from
    // the log and the comparison below would fail.
    r.Events().progressMode = wq5ProgressModeProgram;
    r.FireAll();
    constexpr VARTYPE L = VT_I4, F = VT_R4, S = VT_BSTR;
    // The argument types are what script hosts see, so a changed type breaks them even if the
    // value is the same. The flag of event 4 travels as VT_I2 and not VT_BOOL, and the three bytes
    // of event 14 arrive as a byte array followed by their length.
    const std::vector<Received> expected = {
        {"first", 1, {L, S, S, VT_BSTR | VT_BYREF}},
        {"first", 2, {VT_I4 | VT_BYREF}},
        {"first", 3, {}},
        {"first", 4, {L, S, VT_I2}},
        {"first", 5, {}},
        {"first", 6, {}},
        {"first", 7, {L, L, S}},
        {"first", 8, {L, L, S}},
        {"first", 9, {L, L, F, F, F}},
        {"first", 10, {L, F, F, F, F, F, F}},
        {"first", 11, {L}},
        {"first", 12, {L, VT_I4 | VT_BYREF}},
        {"first", 13, {L, L, L}},
        {"first", 14, {L, L, VT_ARRAY | VT_UI1, L}},
        {"first", 15, {L, L, S}},
        {"first", 16, {L, L, L, L, L, F, F, F, F, F, F, F, F, F}},
        {"first", 17, {}},
        {"first", 18, {L, L, L, L, L, L, S}},
        {"first", 19, {}},
        {"first", 20, {L, S}},
    };
    EXPECT_EQ(r.log, expected);
}

TEST(PlayerEvents, TheMaskSilencesTheEventsThatTestItsBits) {
    // Each row gives a mask, a progress mode and the ids that still arrive. 0x400 holds back 10,
    // and 0x20000 holds back both 17 and 19. 0x200 and 0x40000 hold back nothing by themselves: 18
    // is absent in those rows because the mode is 0. With all bits set, 20 still comes, and 18
    // comes or not by the mode alone.
    const struct {
        LONG mask;
        LONG progressMode;
        std::vector<DISPID> passed;
    } cases[] = {
        {0, wq5ProgressModeProgram, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {0x200, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20}},
        {0x400, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 19, 20}},
        {0x20000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20}},
        {0x40000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20}},
        {static_cast<LONG>(0xFFFFFFFF), wq5ProgressModeProgram | wq5ProgressModeAuto, {18, 20}},
        {static_cast<LONG>(0xFFFFFFFF), wq5ProgressModeInternal, {20}},
    };
    for (const auto& c : cases) {
        // A new control for each row, so that neither the mask nor the log carries over from the
        // row before.
        Recording r;
        ASSERT_EQ(r.control->DisableEvents(c.mask), S_OK);
        // The mask must read back exactly as it was set, including bits that silence no event.
        LONG mask = 0;
        ASSERT_EQ(r.control->GetDisabledEvents(&mask), S_OK);
        EXPECT_EQ(mask, c.mask);
        r.Events().progressMode = c.progressMode;
        r.FireAll();
        EXPECT_EQ(r.Dispids(), c.passed) << std::hex << c.mask;
    }
}

TEST(PlayerEvents, TwoSinksInSlotOrderAndTheDisplayNameByReference) {
    Recording r;
    // The second sink is connected after the one from the constructor and therefore takes the
    // later slot, which is the order the log is checked for.
    ASSERT_NE(playertest::Connect(r.control.Get(), DIID__WQ5PlayerEvents, r.second), 0u);
    // Only the second sink answers. The first is called before it and has no reply, so the name
    // seen at the end must have come back through the by-reference argument of the later call.
    r.second->reply = u"Chair leg";
    std::string display;
    r.Events().Fire_SubObjectPicked(3, "Bein", "leg", &display);
    r.Events().Fire_ObjectLoaded();
    std::vector<std::string> order;
    // Sink and id are joined into one string, so that the check covers both orders at once: an
    // event reaches both sinks before the next event reaches either.
    for (const Received& e : r.log)
        order.push_back(e.sink + " " + std::to_string(e.dispid));
    EXPECT_EQ(order, (std::vector<std::string>{"first 1", "second 1", "first 5", "second 5"}));
    EXPECT_EQ(display, "Chair leg");
    // Without a reply the name stays empty; mask 0 again lets everything through.
    r.second->reply.clear();
    // The bit is set and taken back before anything fires. Had it stuck, the log would stay at 4
    // entries; the 6 below are those 4 plus one call to each sink.
    r.control->DisableEvents(wq5EvtSubObjectPicked);
    r.control->DisableEvents(0);
    display.clear();
    r.Events().Fire_SubObjectPicked(3, "Bein", "leg", &display);
    EXPECT_EQ(display, "");
    EXPECT_EQ(r.log.size(), 6u);
}

// The first drawing tells the sinks once in the control's life that it is up, unless the
// activation bit of the mask is set.
TEST(PlayerEvents, TheFirstDrawingFiresTheActivationEventsOnce) {
    // Mask 0 must give both events, the activation bit neither. That one bit covers the first-time
    // event, 19, as well as the activation event, 17.
    for (const LONG mask : {0, static_cast<LONG>(wq5ActivationStateChanged)}) {
        Recording r;
        // Set before the first drawing, since that is the moment the events are fired.
        r.control->DisableEvents(mask);
        // Something to show: a container's drawing of an empty control only paints it white.
        static_cast<player::CPreviewCtrl*>(r.control.Get())->SetObjectURLText("later.z3q");
        ComPtr<IViewObject> view;
        ASSERT_EQ(r.control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(view.GetAddressOf())),
                  S_OK);
        HDC dc = CreateCompatibleDC(nullptr);
        const RECTL bounds{0, 0, 40, 30};
        // The second drawing must succeed too and add nothing to the log, which is what shows that
        // the events come once.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(
                view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0),
                S_OK);
        DeleteDC(dc);
        // With mask 0 the first-time event comes before the activation event, so the expected ids
        // run 19, 17 and not upwards.
        EXPECT_EQ(r.Dispids(), mask ? std::vector<DISPID>{} : (std::vector<DISPID>{19, 17})) << mask;
    }
}

// The events interface is the control's default source, with its names for the hosts.
TEST(PlayerEvents, TheClassInformationNamesTheEvents) {
    ComPtr<IWQ5Player2> control = NewControl();
    ComPtr<IProvideClassInfo2> info;
    ASSERT_EQ(control->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(info.GetAddressOf())),
              S_OK);
    // Hosts that sink events without knowing the interface ask for it this way, so the answer has
    // to be the same interface the sinks connect to.
    GUID source{};
    ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_EQ(source, DIID__WQ5PlayerEvents);
    // GetIDsOfNames takes pointers to non-const text, although the names are input; the cast only
    // satisfies that signature.
    LPOLESTR name = const_cast<LPOLESTR>(u"wq5ActiveXFirstTimeInit");
    DISPID id = 0;
    ASSERT_EQ(player::kWQ5PlayerEventsTable.GetIDsOfNames(&name, 1, &id), S_OK);
    EXPECT_EQ(id, 19);
}

TEST(PlayerObjects, IdsAreHandedOutAgainAfterDeleteAll) {
    ComPtr<IWQ5Player2> control = NewControl();
    BSTR url = SysAllocString(u"http://host/a.wq5");
    LONG a = -1, b = -1, c = -1;
    ASSERT_EQ(control->AddObject(url, &a), S_OK);
    // A null address is accepted and still takes an entry, with the next id.
    ASSERT_EQ(control->AddObject(nullptr, &b), S_OK);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Ctrl(control)->Objects().Find(0)->url, "http://host/a.wq5");
    EXPECT_FALSE(Ctrl(control)->Objects().Find(0)->visible); // nothing is shown before ObjectShow
    ASSERT_EQ(control->DeleteAllObjects(), S_OK);
    EXPECT_EQ(Ctrl(control)->Objects().Count(), 0);
    // With no entry left the search for a free id starts over, so the new object gets 0, the id
    // that the first one had.
    ASSERT_EQ(control->AddObject(url, &c), S_OK);
    EXPECT_EQ(c, 0);
    // The id is the only way to address the new object afterwards, so a call without a place for
    // it is refused.
    EXPECT_EQ(control->AddObject(url, nullptr), E_POINTER);
    SysFreeString(url);
}

// An entry an object download still fills stays, with its id; the count ends after it.
TEST(PlayerObjects, DeleteAllKeepsEntriesStillLoading) {
    // Works on a bare table, where the test itself decides which entries count as still loading.
    player::ObjectTable table;
    for (int i = 0; i < 4; ++i)
        table.Allocate();
    // The callback returns true for an entry that must stay. Of ids 0 to 3 only 1 stays, and the
    // count becomes 2: it is the highest id in use plus one, not the number of entries.
    table.DeleteAll([](int32_t id) { return id == 1; });
    EXPECT_EQ(table.Count(), 2);
    EXPECT_NE(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(0), nullptr);
    // New entries fill the lowest gap first: 0 is free, 1 is still taken, so the next two ids are
    // 0 and 2.
    EXPECT_EQ(table.Allocate(), 0);
    EXPECT_EQ(table.Allocate(), 2);
}

// Every index into the table forgets a freed entry, so that a later entry under the same index is
// neither dragged nor taken as the one under the pointer; an entry that stays keeps its indices.
TEST(PlayerObjects, FreedEntriesLeaveNoDraggedCurrentOrPointedAtIndex) {
    // One way of freeing entries, with the entry under the pointer beforehand and the three
    // indices expected afterwards; -1 means that the index refers to nothing.
    struct Case {
        const char* name;
        std::function<void(player::ObjectTable&)> free;
        int32_t pointedAt;                    // the entry under the pointer before
        int32_t current, underMouse, dragged; // after
    };
    // The first two rows free everything, so all indices end at -1. In the third, entry 2 stays
    // and with it the dragged index. In the last, group 0 goes together with its child 2, which
    // clears the pointed-at and dragged indices, while current keeps 1 because that entry is
    // outside the group.
    const Case cases[] = {
        {"reset", [](player::ObjectTable& t) { t.Reset(); }, 3, -1, -1, -1},
        {"all deleted", [](player::ObjectTable& t) { t.DeleteAll(nullptr); }, 3, -1, -1, -1},
        {"all but the dragged",
         [](player::ObjectTable& t) { t.DeleteAll([](int32_t id) { return id == 2; }); }, 3, -1, -1, 2},
        {"the group of the dragged",
         [](player::ObjectTable& t) {
             // The group is linked in both directions by hand: the children list leads down to
             // entry 2, and its parent leads back up.
             t.Find(0)->group = true;
             t.Find(0)->children = {2};
             t.Find(2)->parent = 0;
             t.DeleteGroupWithObjects(0);
         },
         0, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player::ObjectTable table;
        for (int i = 0; i < 4; ++i)
            table.Allocate();
        // The indices are set directly on entries that exist, so any change seen afterwards comes
        // from the freeing alone.
        table.current = 1;
        table.underMouse = c.pointedAt;
        table.dragged = 2;
        c.free(table);
        EXPECT_EQ(table.current, c.current);
        EXPECT_EQ(table.underMouse, c.underMouse);
        EXPECT_EQ(table.dragged, c.dragged);
    }
}

TEST(PlayerObjects, DeletingAGroupTakesItsWholeSubtreeOnce) {
    ComPtr<IWQ5Player2> control = NewControl();
    player::ObjectTable& table = Ctrl(control)->Objects();
    // The ids come out as 0 to 5 in this order: other and last lie on either side of the subtree
    // and must survive its deletion.
    const int32_t other = table.Allocate(), group = table.Allocate(), inner = table.Allocate();
    const int32_t a = table.Allocate(), b = table.Allocate(), last = table.Allocate();
    table.Find(group)->group = true;
    table.Find(inner)->group = true;
    table.Find(group)->children = {inner, a};
    // Without a guard against entries already visited, the walk would free a twice and never come
    // back out of the cycle.
    table.Find(inner)->children = {b, a, group}; // a twice and a cycle back: each freed once
    for (int32_t id : {inner, a})
        table.Find(id)->parent = group;
    table.Find(b)->parent = inner;
    VARIANT_BOOL done = VARIANT_FALSE;
    // A negative id, an id past the table and an entry that is no group are all refused through
    // the result, while the call itself still returns S_OK.
    const struct {
        LONG id;
        VARIANT_BOOL result;
    } refused[] = {{-1, VARIANT_FALSE}, {99, VARIANT_FALSE}, {a, VARIANT_FALSE}};
    for (const auto& r : refused) {
        ASSERT_EQ(control->DeleteGroupWithObjects(r.id, &done), S_OK);
        EXPECT_EQ(done, r.result) << r.id;
    }
    ASSERT_EQ(control->DeleteGroupWithObjects(group, &done), S_OK);
    EXPECT_EQ(done, VARIANT_TRUE);
    for (int32_t id : {group, inner, a, b})
        EXPECT_EQ(table.Find(id), nullptr) << id;
    EXPECT_NE(table.Find(other), nullptr);
    EXPECT_NE(table.Find(last), nullptr);
    // Only two entries are left, but last has id 5, so the count stays at 6.
    EXPECT_EQ(table.Count(), 6);
    // The pointer for the result is required, whatever the id.
    EXPECT_EQ(control->DeleteGroupWithObjects(other, nullptr), E_POINTER);
}

TEST(PlayerObjects, GroupWalksCollectVisibleLoadedDescendants) {
    player::ObjectTable table;
    const int32_t group = table.Allocate(), inner = table.Allocate(), a = table.Allocate(),
                  b = table.Allocate();
    table.Find(group)->group = table.Find(inner)->group = true;
    table.Find(group)->children = {a, inner};
    // The inner group lists the outer one again, so each walk below must also end on a cycle.
    table.Find(inner)->children = {b, group};
    for (int32_t id : {inner, a, b})
        table.Find(id)->visible = true;
    // Stand-in engine objects: the walks only hand their pointers on.
    alignas(8) static char objects[2][8];
    table.Find(a)->object = reinterpret_cast<Object_*>(objects[0]);
    table.Find(b)->object = reinterpret_cast<Object_*>(objects[1]);
    std::vector<Object_*> out;
    // The walk adds to the list and returns how many it added, in the order of the children: a
    // first, then b, which is reached through the inner group.
    EXPECT_EQ(table.CollectGroupObjects(group, out), 2u);
    EXPECT_EQ(out, (std::vector<Object_*>{table.Find(a)->object, table.Find(b)->object}));
    table.Find(b)->loadState = 1; // nothing displayable yet: counted by the plain walk only
    EXPECT_EQ(table.CountGroupObjects(group), 1u);
    // An entry that is not a group has no descendants to count, and its own object is not counted
    // either.
    EXPECT_EQ(table.CountGroupObjects(a), 0u);
    // With a hidden, the one object collected is b's: this walk goes by visibility and takes it in
    // spite of its load state.
    table.Find(a)->visible = false;
    out.clear();
    EXPECT_EQ(table.CollectGroupObjects(group, out), 1u);
    table.Find(a)->object = table.Find(b)->object = nullptr; // not ours to release
}

TEST(PlayerObjects, UpdateNestingMovementMaskAndLinkAddress) {
    ComPtr<IWQ5Player2> control = NewControl();
    player::CPreviewCtrl* ctrl = Ctrl(control);
    // The calls nest: two FALSE and one TRUE leave one suspension. The next two TRUE are one more
    // than needed, and the count stops at 0 instead of going negative; otherwise a later FALSE
    // would not suspend drawing.
    control->EnableUpdate(VARIANT_FALSE);
    control->EnableUpdate(VARIANT_FALSE);
    control->EnableUpdate(VARIANT_TRUE);
    EXPECT_EQ(ctrl->DrawingSuspended(), 1);
    control->EnableUpdate(VARIANT_TRUE);
    control->EnableUpdate(VARIANT_TRUE);
    EXPECT_EQ(ctrl->DrawingSuspended(), 0);
    LONG previous = -1;
    // Each call hands back the mask that was in force before it, so a host can restore it: first
    // 0, then the 5 just set.
    ASSERT_EQ(control->DisableUserMovements(5, &previous), S_OK);
    EXPECT_EQ(previous, 0);
    ASSERT_EQ(control->DisableUserMovements(5, &previous), S_OK);
    EXPECT_EQ(previous, 5);
    EXPECT_EQ(control->DisableUserMovements(1, nullptr), E_POINTER);

    player::ObjectTable& table = ctrl->Objects();
    // Without any link address in the table the answer is a null pointer, not an empty string, so
    // callers must check it before reading.
    EXPECT_EQ(table.FindEntryLinkUrl(), nullptr);
    const int32_t a = table.Allocate(), b = table.Allocate();
    table.Find(b)->linkUrl = "http://b";
    // Nothing is under the pointer yet, so the search falls back to the entries and passes over a,
    // whose address is empty.
    EXPECT_EQ(*table.FindEntryLinkUrl(), "http://b");
    table.Find(a)->linkUrl = "http://a";
    // Now both entries have an address. The one under the pointer wins, although a has the lower
    // id and would come first in a plain search.
    table.underMouse = b;
    EXPECT_EQ(*table.FindEntryLinkUrl(), "http://b");
}

} // namespace

namespace {

// Two cubes (-1 .. 1) in a group placed at x 10, the cubes at x 1 and 5 inside it.
class PlayerObjectBounds : public wq5test::EngineTest {
protected:
    // The engine must be up before the model and the objects are made, and the placements must be
    // set before Place hands them on.
    void SetUp() override {
        EngineTest::SetUp();
        // Starts as a failure, so that a build which never writes its result cannot pass the
        // check.
        HRESULT hr = E_FAIL;
        cube_ = wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()), wq5test::CubeTriangles(),
                                    {}, &hr);
        ASSERT_EQ(hr, S_OK);
        group = table.Allocate(), a = table.Allocate(), b = table.Allocate();
        table.Find(group)->group = true;
        table.Find(group)->children = {a, b};
        // Placements are relative to the parent. In the world a lies at x 10 + 1 = 11 and covers
        // 10 to 12, b lies at 15 and covers 14 to 16, so the group's box runs from 10 to 16.
        D3DXMatrixTranslation(&table.Find(group)->placement, 10, 0, 0);
        D3DXMatrixTranslation(&table.Find(a)->placement, 1, 0, 0);
        D3DXMatrixTranslation(&table.Find(b)->placement, 5, 0, 0);
        for (int32_t id : {group, a, b})
            table.Find(id)->visible = true;
        for (int32_t id : {a, b}) {
            table.Find(id)->parent = group;
            ASSERT_EQ(CreateObject(cube_, &table.Find(id)->object, nullptr), S_OK);
        }
        Place();
    }
    void TearDown() override {
        // Taken down in reverse: the entries with their objects, then the model the objects were
        // created from, then the engine.
        table.Reset();
        QVReleaseModel(&cube_);
        EngineTest::TearDown();
    }
    // The objects' world matrices, as the render list gives them.
    void Place() {
        // The collected list is thrown away; the walk is run for its side effect of giving each
        // object its world matrix. It has to be repeated after any change to a placement.
        std::vector<Object_*> objects;
        table.CollectGroupObjectsPlaced(group, table.WorldPlacement(group), objects, nullptr);
    }
    bool Bounds(int32_t id, bool hidden, D3DXVECTOR3* min, D3DXVECTOR3* max) {
        *min = D3DXVECTOR3(1e35f, 1e35f, 1e35f), *max = D3DXVECTOR3(-1e35f, -1e35f, -1e35f);
        // The box handed in is inverted, with min above max, so the first real box replaces it
        // completely. The result is false when no box was added.
        return table.UnionEntryBounds(id, min, max, hidden);
    }

    player::ObjectTable table;
    int32_t group = -1, a = -1, b = -1;
    Model_* cube_ = nullptr;
};

TEST_F(PlayerObjectBounds, GroupBoxesHiddenEntriesAndTheObjectList) {
    D3DXVECTOR3 min, max;
    ASSERT_TRUE(Bounds(group, false, &min, &max));
    EXPECT_NEAR(min.x, 10.0f, 1e-5f);
    EXPECT_NEAR(max.x, 16.0f, 1e-5f);
    // Only a is left: its box ends at 10 + 1 + 1 = 12.
    table.Find(b)->visible = false;
    ASSERT_TRUE(Bounds(group, false, &min, &max));
    EXPECT_NEAR(max.x, 12.0f, 1e-5f);
    table.dragged = b; // a dragged entry counts although hidden
    ASSERT_TRUE(Bounds(group, false, &min, &max));
    EXPECT_NEAR(max.x, 16.0f, 1e-5f);
    table.dragged = -1;
    // With the last argument of UnionEntryBounds set, hidden entries count too; without it the
    // hidden b alone gives no box, and an id past the table gives none either way.
    EXPECT_TRUE(Bounds(group, true, &min, &max));
    EXPECT_FALSE(Bounds(b, false, &min, &max));
    EXPECT_FALSE(Bounds(99, true, &min, &max));

    // The list ends at its null pointer and holds bare objects, so the hidden flag of b's entry
    // plays no part and the box reaches 16 again.
    Object_* list[] = {table.Find(b)->object, table.Find(a)->object, nullptr};
    player::GetObjectListBounds(list, &min, &max);
    EXPECT_NEAR(min.x, 10.0f, 1e-5f);
    EXPECT_NEAR(max.x, 16.0f, 1e-5f);
    Object_* none[] = {nullptr};
    // Before this call min and max still hold 10 and 16, so the values below show that the
    // function itself starts from the inverted box and leaves it there for an empty list.
    player::GetObjectListBounds(none, &min, &max);
    EXPECT_EQ(min.x, 1e35f);
    EXPECT_EQ(max.x, -1e35f);
}

// Recentring moves the group's origin to its box's centre and nothing in the world, also for a
// rotated group inside another group.
TEST_F(PlayerObjectBounds, RecenteringMovesNothingInTheWorld) {
    const int32_t outer = table.Allocate();
    table.Find(outer)->group = table.Find(outer)->visible = true;
    table.Find(outer)->children = {group};
    table.Find(group)->parent = outer;
    D3DXMatrixTranslation(&table.Find(outer)->placement, 0, 3, 0);
    D3DXMATRIX turn, move;
    // A quarter turn maps the axes onto each other, so the turned cubes still fill their
    // axis-aligned boxes exactly and the boxes can be compared before and after.
    D3DXMatrixRotationZ(&turn, 3.1415927f / 2);
    D3DXMatrixTranslation(&move, 10, 0, 0);
    // Turn first, then move. The cubes' offsets along x become offsets along y: with the outer
    // group's 3, a is centred at (10, 4, 0) and b at (10, 8, 0).
    D3DXMatrixMultiply(&table.Find(group)->placement, &turn, &move);
    // SetUp placed the objects before the outer group and the turn existed, so their matrices must
    // be brought up to date before the boxes are recorded.
    Place();
    D3DXVECTOR3 before[2][2];
    for (int i = 0; i < 2; ++i)
        ObjectGetBoundingBox(table.Find(i == 0 ? a : b)->object, &before[i][0], &before[i][1]);
    D3DXVECTOR3 min, max;
    ASSERT_TRUE(Bounds(group, true, &min, &max));
    // The box spans y 3 to 9, so the centre is (10, 6, 0), while the group's origin still lies at
    // (10, 3, 0). Recentring has to move the origin by 3 and the children back by as much, in the
    // group's turned axes.
    const D3DXVECTOR3 centre = (min + max) * 0.5f;

    table.RecenterGroup(group);
    // Recentring changes placements without the render list knowing, so it must mark the list for
    // rebuilding.
    EXPECT_TRUE(table.renderListStale);
    // Places the objects again from the changed placements; without this the comparison below
    // would see the old matrices and pass whatever RecenterGroup did.
    Place();
    const D3DXMATRIX world = table.WorldPlacement(group);
    EXPECT_NEAR(world._41, centre.x, 1e-4f);
    EXPECT_NEAR(world._42, centre.y, 1e-4f);
    EXPECT_NEAR(world._43, centre.z, 1e-4f);
    for (int i = 0; i < 2; ++i) {
        D3DXVECTOR3 low, high;
        ObjectGetBoundingBox(table.Find(i == 0 ? a : b)->object, &low, &high);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((&low.x)[k], (&before[i][0].x)[k], 1e-4f) << i << " " << k;
            EXPECT_NEAR((&high.x)[k], (&before[i][1].x)[k], 1e-4f) << i << " " << k;
        }
    }
}

} // namespace
