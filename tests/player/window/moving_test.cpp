// Moving objects with the mouse in a control window of its own: the drags the scripted mouse
// starts (Keep flags, the outermost movable ancestor, collisions, Ctrl, a cancelled release),
// snapping face to face (pictures before and after under snapshots/) and the animated drop.
#include "engine/render/model_entries.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "platform/com/utf16.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "player/control/host.h"
#include "player/control/private.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/own_host.h"
#include "tests/support/bstr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using platform::com::ComPtr;
using playertest::OwnHost;

using wq5test::NewBstr;

// ObjectMove as the sink receives it.
struct MoveEvent {
    LONG id, which;
    float x, y, z;
};

class MoveSink final : public playertest::EventsDispatch {
public:
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        // The arguments arrive last first.
        if (dispid == 9 && params->cArgs == 5)
            moves.push_back({params->rgvarg[4].lVal, params->rgvarg[3].lVal, params->rgvarg[2].fltVal,
                             params->rgvarg[1].fltVal, params->rgvarg[0].fltVal});
        if (dispid == 10) ++movings;
        return S_OK;
    }
    std::vector<MoveEvent> moves;
    int movings = 0;
};

// Counts the paints of the control window.
struct PaintCounter : player::IWQ5PlayerInputHook {
    int paints = 0;
    bool RecordThisPaint(DWORD* word) override {
        *word = 0;
        return false;
    }
    void EndPaint(DWORD) override {}
    void Reserved2() override {}
    void CursorSet(LONG) override {}
    void ToolTip(const OLECHAR*, POINT) override {}
    SHORT KeyState(int) override { return 0; }
    void CursorPosition(POINT* point) override { *point = POINT{0, 0}; }
    void Reserved7() override {}
    void BeginPaint() override { ++paints; }
    void FinishPaint() override {}
    bool MayApplyPartParameters() override { return true; }
};

constexpr int kWidth = 320, kHeight = 240;

// The left presses a window of another program receives.
int foreignPresses = 0;
LRESULT CALLBACK CountPresses(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) ++foreignPresses;
    return DefWindowProcA(window, message, wParam, lParam);
}

class ObjectMoving : public playertest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (IsSkipped()) return;
        platform::d3d9::gl::UseOpenGlBackend();
        host_ = std::make_unique<OwnHost>(kWidth, kHeight);
        host_->Activate(true);
        ASSERT_NE(host_->Window(), nullptr);
        host_->Paint();
        sink_ = new MoveSink;
        EXPECT_NE(playertest::Connect(Player(), DIID__WQ5PlayerEvents, sink_), 0u);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        platform::user32::SetAsyncKeyState(VK_CONTROL, false);
        host_.reset();
        sink_->Release();
        player::ReleaseCaches();
        player::ReleaseModuleEngine();
        HostTest::TearDown();
    }
    IWQ5Player2* Player() const { return host_->Player(); }
    player::CPreviewCtrl* Control() const { return host_->Control(); }
    // A cube of edge 1 centred at (x, y, z), a record of its own; its placement starts at the origin.
    LONG Cube(float x, float y, float z, float red, float green, float blue) {
        ComPtr<IWQ5ObjectConstructor> c;
        BSTR empty = NewBstr("");
        EXPECT_EQ(Player()->CreateObjectConstructor(empty, c.GetAddressOf()), S_OK);
        SysFreeString(empty);
        ComPtr<IWQ5Material> material;
        EXPECT_EQ(Player()->SimpleMaterial(1, red, green, blue, VARIANT_FALSE, material.GetAddressOf()),
                  S_OK);
        VARIANT m;
        VariantInit(&m);
        m.vt = VT_DISPATCH;
        m.pdispVal = material.Get();
        EXPECT_EQ(c->AddCuboid(m, m, m, x, y, z, 1, 1, 1), S_OK);
        LONG sub = -1, id = -1;
        EXPECT_EQ(c->CloseSubObject(&sub), S_OK);
        BSTR name = NewBstr("Cube");
        EXPECT_EQ(c->Finish(name, 0, &id), S_OK);
        SysFreeString(name);
        return id;
    }
    // Looks along +y at the origin, so that the screen's plane is the x-z plane.
    void LookFromTheFront() {
        // The first paint with objects sets the scene up (and its view); the viewing comes after.
        host_->Paint();
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_EQ(Player()->SetViewing3D(0, 0, 0, 0, -10, 0, 0.3f, &ok), S_OK);
        ASSERT_TRUE(ok);
        host_->Paint();
    }
    // Where a world point shows in the client area.
    POINT ClientOf(const D3DXVECTOR3& world) const {
        D3DXMATRIX viewProjection;
        EXPECT_EQ(GetViewViewProjection(Control()->EngineView(), &viewProjection), S_OK);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &world, &viewProjection);
        return POINT{static_cast<LONG>(std::lround((p.x + 1) / 2 * kWidth)),
                     static_cast<LONG>(std::lround((p.y + 1) / 2 * kHeight))};
    }
    // Drags a cube centred at the point by (dx, dz) world units in the screen's plane, holding it
    // by the middle of its front face; from step ctrlFrom on (when given) with Ctrl held.
    void DragBy(const D3DXVECTOR3& centre, float dx, float dz, int steps = 8, int ctrlFrom = -1) {
        LetDoubleClickTimePass();
        const D3DXVECTOR3 from = centre + D3DXVECTOR3(0, -0.5f, 0);
        POINT a = ClientOf(from), b = ClientOf(from + D3DXVECTOR3(dx, 0, dz));
        if (ctrlFrom < 0) {
            platform::testing::Drag(host_->Window(), a, b, steps);
            return;
        }
        ClientToScreen(host_->Window(), &a);
        ClientToScreen(host_->Window(), &b);
        platform::user32::InjectMouseMove(a);
        platform::testing::PumpUntilIdle();
        platform::user32::InjectMouseButton(0, true, a);
        platform::testing::PumpUntilIdle();
        for (int i = 1; i <= steps; ++i) {
            if (i == ctrlFrom) platform::user32::SetAsyncKeyState(VK_CONTROL, true);
            platform::user32::InjectMouseMove({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
            platform::testing::PumpUntilIdle();
        }
        platform::user32::InjectMouseButton(0, false, b);
        platform::testing::PumpUntilIdle();
        platform::user32::SetAsyncKeyState(VK_CONTROL, false);
    }
    // Mouse steps in client points: a move, or a button (0 left, 1 right) going down or up.
    struct Step {
        POINT client;
        int button = -1;
        bool down = false;
    };
    void Mouse(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            POINT screen = step.client;
            ClientToScreen(host_->Window(), &screen);
            if (step.button < 0)
                platform::user32::InjectMouseMove(screen);
            else
                platform::user32::InjectMouseButton(step.button, step.down, screen);
            platform::testing::PumpUntilIdle();
        }
    }
    D3DXMATRIX ViewProjection() const {
        D3DXMATRIX m;
        EXPECT_EQ(GetViewViewProjection(Control()->EngineView(), &m), S_OK);
        return m;
    }
    D3DXVECTOR3 Position(LONG id) const {
        const D3DXMATRIX m = Control()->Objects().WorldPlacement(id);
        return D3DXVECTOR3(m._41, m._42, m._43);
    }
    void MayMove(LONG id, LONG flags) {
        VARIANT_BOOL result = VARIANT_TRUE;
        ASSERT_EQ(Player()->ObjectMayMove(id, flags, &result), S_OK);
        EXPECT_FALSE(result);
    }

    std::unique_ptr<OwnHost> host_;
    MoveSink* sink_ = nullptr;
};

TEST_F(ObjectMoving, TheKeepFlagsDecideWhetherAndHowADragMoves) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    struct Case {
        LONG flags;
        float dx, dz; // how far the record moves for a drag of (1, 0.5)
    };
    const Case cases[] = {
        {wq5MvMayMove, 1, 0.5f},
        {wq5MvMayMove | wq5MvKeepZ, 1, 0},
        {wq5MvMayMove | wq5MvKeepX, 0, 0.5f},
        {wq5MvMayMove | wq5MvKeepX | wq5MvKeepY | wq5MvKeepZ, 0, 0},
        {wq5MvKeepX, 0, 0}, // not movable at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        MayMove(cube, c.flags | wq5MvEventStartStop | wq5MvEventMove);
        sink_->moves.clear();
        sink_->movings = 0;
        const D3DXVECTOR3 before = Position(cube);
        DragBy(before, 1, 0.5f);
        const D3DXVECTOR3 after = Position(cube);
        EXPECT_NEAR(after.x - before.x, c.dx, 0.03f);
        EXPECT_NEAR(after.y - before.y, 0, 0.03f);
        EXPECT_NEAR(after.z - before.z, c.dz, 0.03f);
        const bool dragged = c.dx != 0 || c.dz != 0;
        ASSERT_EQ(sink_->moves.size(), dragged ? 2u : 0u);
        EXPECT_EQ(sink_->movings > 0, dragged);
        if (dragged) {
            EXPECT_EQ(sink_->moves[0].which, wq5MvEvObjStart);
            EXPECT_EQ(sink_->moves[1].which, wq5MvEvObjEnd);
            EXPECT_EQ(sink_->moves[1].id, cube);
        }
        EXPECT_FALSE(Control()->ObjectDragging());
        EXPECT_TRUE(Control()->Objects().Find(cube)->visible);
    }
}

TEST_F(ObjectMoving, TheOutermostMovableAncestorMoves) {
    const LONG cube = Cube(0, 0, 0, 0.2f, 0.6f, 0.2f);
    // Two groups around the cube: all three movable, the outer group is what moves.
    player::ObjectTable& table = Control()->Objects();
    const int32_t inner = table.Allocate(), outer = table.Allocate();
    for (const int32_t group : {inner, outer}) {
        table.Find(group)->group = true;
        table.Find(group)->visible = true;
    }
    table.Find(outer)->children = {inner};
    table.Find(inner)->parent = outer;
    table.Find(inner)->children = {cube};
    table.Find(cube)->parent = inner;
    table.renderListStale = true;
    LookFromTheFront();
    for (const LONG id : {LONG(cube), LONG(inner), LONG(outer)})
        MayMove(id, wq5MvMayMove | wq5MvEventStartStop);
    DragBy(Position(cube), -1, 0);
    ASSERT_FALSE(sink_->moves.empty());
    EXPECT_EQ(sink_->moves.front().id, outer);
    EXPECT_NEAR(table.Find(outer)->placement._41, -1, 0.03f);
    EXPECT_NEAR(table.Find(inner)->placement._41, 0, 1e-6f);
    EXPECT_NEAR(table.Find(cube)->placement._41, 0, 1e-6f);
    EXPECT_NEAR(Position(cube).x, -1, 0.03f);
}

TEST_F(ObjectMoving, ARecordInATurnedGroupMovesWhereTheMouseTakesIt) {
    const LONG cube = Cube(0, 0, 0, 0.2f, 0.6f, 0.2f);
    // The group is turned by 90 degrees about z and does not move itself.
    player::ObjectTable& table = Control()->Objects();
    const int32_t group = table.Allocate();
    table.Find(group)->group = true;
    table.Find(group)->visible = true;
    D3DXMatrixRotationZ(&table.Find(group)->placement, player::kPi / 2);
    table.Find(group)->children = {cube};
    table.Find(cube)->parent = group;
    table.renderListStale = true;
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove);
    DragBy(Position(cube), 1, 0);
    // On the screen and in the world it went right, in the group's frame along -y.
    EXPECT_NEAR(Position(cube).x, 1, 0.03f);
    EXPECT_NEAR(Position(cube).y, 0, 0.03f);
    EXPECT_NEAR(table.Find(cube)->placement._42, -1, 0.03f);
}

TEST_F(ObjectMoving, CollisionsHoldTheObjectBackUnlessCtrlIsHeld) {
    // The obstacle's face lies 0.005 to the right of the moving cube's.
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    Cube(1.005f, 0, 0, 0.2f, 0.2f, 0.8f);
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove | wq5MvCheckCollisions);
    // Towards the obstacle nothing moves; away from it the whole way.
    DragBy(Position(cube), 0.6f, 0);
    EXPECT_NEAR(Position(cube).x, 0, 1e-3f);
    DragBy(Position(cube), -0.5f, 0);
    EXPECT_NEAR(Position(cube).x, -0.5f, 0.03f);
    // Back towards it: it stops 0.01 before the obstacle.
    DragBy(Position(cube), 1, 0);
    EXPECT_NEAR(Position(cube).x, -0.005f, 0.02f);
    EXPECT_LT(Position(cube).x, 0.005f);
    // Ctrl held from the press on is a navigation drag: the cube stays.
    const float x = Position(cube).x;
    platform::user32::SetAsyncKeyState(VK_CONTROL, true);
    DragBy(Position(cube), 1.5f, 0);
    platform::user32::SetAsyncKeyState(VK_CONTROL, false);
    EXPECT_NEAR(Position(cube).x, x, 1e-6f);
    // Ctrl pressed once the drag runs: the obstacle is no limit.
    DragBy(Position(cube), 1.5f, 0, 8, 2);
    EXPECT_NEAR(Position(cube).x - x, 1.5f, 0.03f);
}

TEST_F(ObjectMoving, AReleaseFarOutsideTheWindowCancelsTheDragAndHidesTheRecord) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove | wq5MvEventStartStop);
    struct Case {
        LONG releaseX; // client x of the release
        LONG event;
        bool visible;
    };
    // 1.05 in device coordinates is 328 pixels of 320; 1.1 is 336.
    const Case cases[] = {{325, wq5MvEvObjEnd, true}, {336, wq5MvEvDragCanceled, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseX);
        Control()->Objects().Find(cube)->visible = true;
        Control()->Objects().renderListStale = true;
        const D3DXVECTOR3 before = Position(cube);
        sink_->moves.clear();
        platform::testing::Drag(host_->Window(), ClientOf(before), POINT{c.releaseX, ClientOf(before).y}, 6);
        ASSERT_EQ(sink_->moves.size(), 2u);
        EXPECT_EQ(sink_->moves[1].which, c.event);
        EXPECT_EQ(Control()->Objects().Find(cube)->visible, c.visible);
        // A cancelled drag leaves the record where it was.
        if (!c.visible) {
            EXPECT_NEAR(Position(cube).x, before.x, 1e-6f);
        }
    }
}

TEST_F(ObjectMoving, ARecordKeptInsideTheWindowStaysWhereItsLastMoveInsideLeftIt) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    // Six steps from the centre to 325 (outside, not cancelled): the last one inside is at 297.
    float moved[2] = {};
    for (const bool inside : {false, true}) {
        MayMove(cube, wq5MvMayMove | (inside ? wq5MvOnlyInsideWindow : 0));
        const D3DXVECTOR3 before = Position(cube);
        const POINT from = ClientOf(before + D3DXVECTOR3(0, -0.5f, 0));
        LetDoubleClickTimePass();
        platform::testing::Drag(host_->Window(), from, POINT{from.x + 165, from.y}, 6);
        moved[inside] = Position(cube).x - before.x;
        EXPECT_TRUE(Control()->Objects().Find(cube)->visible);
        // Back to the centre for the next case.
        Control()->Objects().Find(cube)->placement =
            D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        Control()->RefreshPlacement(cube);
        LookFromTheFront();
    }
    EXPECT_GT(moved[0], 2.5f);
    EXPECT_NEAR(moved[1], moved[0] * (297 - 160) / 165.0f, 0.05f);
}

TEST_F(ObjectMoving, ACubeDraggedNextToAnotherSnapsFaceToFace) {
    const LONG cube = Cube(-1.5f, 0, 0, 0.85f, 0.2f, 0.15f);
    const LONG target = Cube(1, 0, 0, 0.15f, 0.3f, 0.85f);
    LookFromTheFront();
    Player()->EnableSnap(VARIANT_TRUE);
    Player()->SetGlobalSnapParameters(VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE,
                                      VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, 0, 0.5f, 1,
                                      wq5SnapedAsGhosts, 0.3f);
    MayMove(cube, wq5MvMayMove | wq5MvMaySnap);
    MayMove(target, wq5MvSnapTarget);
    platform::testing::SaveImage(host_->Paint(), "player_move_snap_before");
    // Released with a gap of 0.2 between the faces: the snap closes it.
    DragBy(D3DXVECTOR3(-1.5f, 0, 0), 1.3f, 0.1f);
    platform::testing::SaveImage(host_->Paint(), "player_move_snap_after");
    LONG snapped = -2;
    ASSERT_EQ(Player()->ObjectLastMoveDidSnap(cube, &snapped), S_OK);
    EXPECT_EQ(snapped, target);
    // The moving cube's right face (x = -1 + offset) lies on the target's left face (x = 0.5).
    EXPECT_NEAR(Position(cube).x, 1.5f, 1e-3f);
    EXPECT_NEAR(Position(cube).z, 0.1f, 0.03f);
}

// While a cube snapped during a drag, its snapped place shows as a ghost: semi-transparent beside
// the cube where the mouse holds it (mode 0), or the snapped place solid and the held cube
// semi-transparent (mode 1), or only the snapped place (mode 2). Released, it takes the snapped
// place in every mode.
TEST_F(ObjectMoving, TheSnappedPlaceShowsAsTheGhostModeSays) {
    const LONG cube = Cube(-1.5f, 0, 0, 0.85f, 0.2f, 0.15f);
    const LONG target = Cube(1, 0, 0, 0.15f, 0.3f, 0.85f);
    LookFromTheFront();
    Player()->EnableSnap(VARIANT_TRUE);
    MayMove(cube, wq5MvMayMove | wq5MvMaySnap);
    MayMove(target, wq5MvSnapTarget);
    // Held 0.2 short of the target: x from -0.7 to 0.3; snapped it would span -0.5 to 0.5.
    enum Look { kBackground, kGhost, kSolid };
    const auto look = [&](const platform::testing::Image& shot, const D3DXVECTOR3& world) {
        const POINT p = ClientOf(world);
        const uint32_t c = shot.At(p.x, p.y);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        if (std::abs(r - g) < 12 && std::abs(g - b) < 12) return kBackground; // grey: nothing red there
        return g < 100 ? kSolid : kGhost; // the red cube, or red mixed into the grey
    };
    const D3DXVECTOR3 heldOnly(-0.6f, -0.5f, 0), snappedOnly(0.4f, -0.5f, 0);
    struct Case {
        wq5SnapGhostDisplay mode;
        Look held, snapped;
    } const cases[] = {{wq5SnapedAsGhosts, kSolid, kGhost},
                       {wq5OriginalAsGhosts, kGhost, kSolid},
                       {wq5SnappedOnly, kBackground, kSolid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Control()->Objects().Find(cube)->placement =
            D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        Control()->RefreshPlacement(cube);
        Player()->SetGlobalSnapParameters(VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE,
                                          VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, 0, 0.5f, 1, c.mode,
                                          0.3f);
        host_->Paint();
        LetDoubleClickTimePass();
        POINT a = ClientOf(D3DXVECTOR3(-1.5f, -0.5f, 0)), b = ClientOf(D3DXVECTOR3(-0.2f, -0.5f, 0));
        ClientToScreen(host_->Window(), &a);
        ClientToScreen(host_->Window(), &b);
        platform::user32::InjectMouseMove(a);
        platform::testing::PumpUntilIdle();
        platform::user32::InjectMouseButton(0, true, a);
        platform::testing::PumpUntilIdle();
        for (int i = 1; i <= 8; ++i) {
            platform::user32::InjectMouseMove({a.x + (b.x - a.x) * i / 8, a.y + (b.y - a.y) * i / 8});
            platform::testing::PumpUntilIdle();
        }
        const platform::testing::Image held = host_->Paint();
        platform::testing::SaveImage(held, "player_move_ghost_mode_" + std::to_string(c.mode));
        EXPECT_EQ(look(held, heldOnly), c.held);
        EXPECT_EQ(look(held, snappedOnly), c.snapped);
        platform::user32::InjectMouseButton(0, false, b);
        platform::testing::PumpUntilIdle();
        LONG snapped = -2;
        ASSERT_EQ(Player()->ObjectLastMoveDidSnap(cube, &snapped), S_OK);
        EXPECT_EQ(snapped, target);
        EXPECT_NEAR(Position(cube).x, 1.5f, 1e-3f);
        // The ghost went with the drag; the moved cube is drawn plainly again.
        EXPECT_EQ(Control()->Objects().Find(cube)->object->drawMode, 0);
        const platform::testing::Image after = host_->Paint();
        EXPECT_EQ(look(after, heldOnly), kBackground);
        EXPECT_EQ(look(after, snappedOnly), kSolid);
    }
}

TEST_F(ObjectMoving, AnAnimatedDropDrawsTwentyStepsBeforeTheLast) {
    const LONG cube = Cube(0, 0, 2, 0.8f, 0.2f, 0.2f);
    Cube(0, 0, -0.5f, 0.5f, 0.5f, 0.5f); // the floor's top at z = 0
    LookFromTheFront();
    Control()->Objects().current = cube;
    PaintCounter counter;
    ComPtr<player::IWQ5PlayerPrivate4> hostInterface;
    ASSERT_EQ(Player()->QueryInterface(player::IID_IWQ5PlayerPrivate4,
                                       reinterpret_cast<void**>(hostInterface.GetAddressOf())),
              S_OK);
    ASSERT_EQ(hostInterface->SetInputHook(&counter), S_OK);
    VARIANT_BOOL result = VARIANT_FALSE;
    // Down towards -0.8, within the floor's range: the floor stops the cube first.
    ASSERT_EQ(Player()->ObjectDrop(VARIANT_TRUE, -0.8f, VARIANT_TRUE, &result), S_OK);
    EXPECT_TRUE(result);
    ASSERT_EQ(hostInterface->SetInputHook(nullptr), S_OK);
    EXPECT_EQ(counter.paints, player::kDropAnimationSteps);
    // It rests on the floor: its bottom (z = 1.5 + offset) at 0.
    EXPECT_NEAR(Position(cube).z, -1.5f, 0.02f);
    ASSERT_EQ(sink_->moves.size(), 1u);
    EXPECT_EQ(sink_->moves[0].which, wq5MvEvObjDropped);
    EXPECT_NEAR(sink_->moves[0].z, Position(cube).z, 1e-6f);
    EXPECT_TRUE(Control()->Objects().Find(cube)->visible);
}

TEST_F(ObjectMoving, ADropBeyondEveryObjectMovesWithoutTestsAndBadRecordsAnswerFalse) {
    const LONG cube = Cube(0, 0, 2, 0.8f, 0.2f, 0.2f);
    Cube(3, 0, 0, 0.5f, 0.5f, 0.5f);
    LookFromTheFront();
    VARIANT_BOOL result = VARIANT_TRUE;
    Control()->Objects().current = -1;
    ASSERT_EQ(Player()->ObjectDrop(VARIANT_FALSE, 0, VARIANT_TRUE, &result), S_OK);
    EXPECT_FALSE(result);
    EXPECT_EQ(Player()->ObjectDrop(VARIANT_FALSE, 0, VARIANT_TRUE, nullptr), E_POINTER);
    // Rising to 10: above every other object, so no test; the bottom (1.5) goes to 10.
    Control()->Objects().current = cube;
    ASSERT_EQ(Player()->ObjectDrop(VARIANT_FALSE, 10, VARIANT_FALSE, &result), S_OK);
    EXPECT_TRUE(result);
    EXPECT_NEAR(Position(cube).z, 10 - 2.5f, 1e-4f);
    // A height that is no number leaves the record where it is.
    sink_->moves.clear();
    for (const float height : {std::nanf(""), INFINITY, -INFINITY}) {
        for (const VARIANT_BOOL down : {VARIANT_TRUE, VARIANT_FALSE}) {
            result = VARIANT_TRUE;
            ASSERT_EQ(Player()->ObjectDrop(VARIANT_FALSE, height, down, &result), S_OK);
            EXPECT_FALSE(result) << height;
            EXPECT_NEAR(Position(cube).z, 10 - 2.5f, 1e-4f) << height;
        }
    }
    EXPECT_TRUE(sink_->moves.empty());
    // An empty group has nothing to drop and stays where it is.
    player::ObjectTable& table = Control()->Objects();
    const int32_t group = table.Allocate();
    table.Find(group)->group = true;
    table.Find(group)->visible = true;
    table.current = group;
    ASSERT_EQ(Player()->ObjectDrop(VARIANT_FALSE, -10, VARIANT_TRUE, &result), S_OK);
    EXPECT_TRUE(result);
    EXPECT_EQ(Position(group), D3DXVECTOR3(0, 0, 0));
}

TEST_F(ObjectMoving, TheMoveMembersAnswerForBadIndexes) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_EQ(Player()->ObjectMayMove(cube, 1, nullptr), E_POINTER);
    ASSERT_EQ(Player()->ObjectMayMove(cube + 5, wq5MvMayMove, &result), S_OK);
    EXPECT_FALSE(result);
    ASSERT_EQ(Player()->ObjectMayMove(cube, wq5MvMayMove | wq5MvSnapTarget, &result), S_OK);
    EXPECT_EQ(Control()->Objects().Find(cube)->moveFlags, wq5MvMayMove | wq5MvSnapTarget);
    const LONG count = Control()->Objects().Count();
    for (const LONG index : {LONG(-1), count, count + 1, LONG(cube)}) {
        LONG snapped = 7;
        ASSERT_EQ(Player()->ObjectLastMoveDidSnap(index, &snapped), S_OK);
        EXPECT_EQ(snapped, -1) << index;
    }
    EXPECT_EQ(Player()->ObjectLastMoveDidSnap(0, nullptr), E_POINTER);
}

// The right button during a drag moves the object towards or away from the viewer; once it is
// let go the left-button move goes on at the depth reached.
TEST_F(ObjectMoving, TheRightButtonMovesInDepthAndTheDepthStays) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove);
    const POINT a = ClientOf(D3DXVECTOR3(0, -0.5f, 0));
    const float pixelsPerUnit = static_cast<float>(ClientOf(D3DXVECTOR3(1, -0.5f, 0)).x - a.x);
    ASSERT_GT(pixelsPerUnit, 10);
    const auto at = [&](LONG dx, LONG dy) { return POINT{a.x + dx, a.y + dy}; };
    // 48 pixels up with the right button: a fifth of the client height, 0.2 nearer the viewer (the
    // view space looks along -z).
    Mouse({{at(0, 0)},
           {at(0, 0), 0, true},
           {at(10, 0)},
           {at(20, 0)},
           {at(20, 0), 1, true},
           {at(20, -16)},
           {at(20, -32)},
           {at(20, -48)},
           {at(20, -48), 1, false},
           {at(30, 0)},
           {at(40, 0)},
           {at(40, 0), 0, false}});
    EXPECT_FALSE(Control()->ObjectDragging());
    const D3DXVECTOR3 p = Position(cube);
    EXPECT_NEAR(p.y, -0.2f, 0.03f);
    EXPECT_NEAR(p.x, 40 / pixelsPerUnit, 0.05f);
    EXPECT_NEAR(p.z, 0, 0.05f) << "the left move went on in the row of the right press";
}

// A right press that is not part of a drag (its release went elsewhere) leaves the next drag in
// the screen's plane.
TEST_F(ObjectMoving, ARightPressOutsideADragDoesNotMoveTheNextInDepth) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove);
    Mouse({{POINT{20, 20}, 1, true}, {POINT{-400, -400}, 1, false}});
    DragBy(Position(cube), 0, 0.8f);
    EXPECT_NEAR(Position(cube).y, 0, 0.02f);
    EXPECT_NEAR(Position(cube).z, 0.8f, 0.03f);
}

// Snapping on magnets alone (no boxes): the moving cube's magnet goes onto the target's.
TEST_F(ObjectMoving, MagnetsSnapWithoutBoxes) {
    const LONG cube = Cube(-1.5f, 0, 0, 0.85f, 0.2f, 0.15f);
    const LONG target = Cube(1, 0, 0, 0.15f, 0.3f, 0.85f);
    std::vector<uint32_t> codes{3};
    const auto magnet = [&](float x) {
        PointRecord r{};
        r.point[0] = x;
        r.indexCount = static_cast<uint32_t>(codes.size());
        r.indices = codes.data();
        return r;
    };
    // Each magnet in the middle of the face the other cube comes to.
    for (const auto& [id, x] : {std::pair{cube, -1.0f}, std::pair{target, 0.5f}}) {
        Model_* model = nullptr;
        ASSERT_EQ(ObjectGetModel(Control()->Objects().Find(id)->object, &model), S_OK);
        const PointRecord r = magnet(x);
        EXPECT_EQ(ModelSetPointList(model, &r, 1), S_OK);
        QVReleaseModel(&model);
    }
    LookFromTheFront();
    Player()->EnableSnap(VARIANT_TRUE);
    Player()->SetGlobalSnapParameters(VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE,
                                      VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, 0.5f, 1,
                                      wq5SnapedAsGhosts, 0.3f);
    MayMove(cube, wq5MvMayMove | wq5MvMaySnap);
    MayMove(target, wq5MvSnapTarget);
    // Released with the magnets 0.2 apart: the snap closes the gap.
    DragBy(D3DXVECTOR3(-1.5f, 0, 0), 1.3f, 0);
    LONG snapped = -2;
    ASSERT_EQ(Player()->ObjectLastMoveDidSnap(cube, &snapped), S_OK);
    EXPECT_EQ(snapped, target);
    EXPECT_NEAR(Position(cube).x, 1.5f, 1e-3f);
}

// Unloading during a drag ends it: a record made later at the same index is not moved by the
// rest of the mouse's way.
TEST_F(ObjectMoving, UnloadingDuringADragEndsIt) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove | wq5MvEventStartStop);
    const POINT a = ClientOf(D3DXVECTOR3(0, -0.5f, 0));
    Mouse({{a}, {a, 0, true}, {POINT{a.x + 10, a.y}}, {POINT{a.x + 20, a.y}}});
    ASSERT_TRUE(Control()->ObjectDragging());
    Control()->UnloadAll();
    EXPECT_FALSE(Control()->ObjectDragging());
    const LONG again = Cube(0, 0, 0, 0.2f, 0.8f, 0.2f);
    ASSERT_EQ(again, cube);
    LookFromTheFront();
    sink_->moves.clear();
    Mouse({{POINT{a.x + 40, a.y}}, {POINT{a.x + 40, a.y}, 0, false}});
    EXPECT_EQ(Position(again), D3DXVECTOR3(0, 0, 0));
    EXPECT_TRUE(Control()->Objects().Find(again)->visible);
    EXPECT_TRUE(sink_->moves.empty());
}

// The repaint tick goes on asking for frames while an object moves, and stops once it is put down.
TEST_F(ObjectMoving, TheRepaintTickRunsWhileAnObjectMoves) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove);
    HWND window = host_->Window();
    const auto tick = [&] {
        SetTimer(window, player::CPreviewCtrl::kTimerRepaint, player::CPreviewCtrl::kRepaintPeriod, nullptr);
        ValidateRect(window, nullptr);
        SendMessageA(window, WM_TIMER, player::CPreviewCtrl::kTimerRepaint, 0);
        RECT dirty{};
        const bool invalidated = GetUpdateRect(window, &dirty, FALSE) != FALSE;
        // The tick kills the timer when nothing needs frames any more.
        const bool kept = KillTimer(window, player::CPreviewCtrl::kTimerRepaint) != FALSE;
        EXPECT_EQ(invalidated, kept);
        return invalidated;
    };
    const POINT a = ClientOf(D3DXVECTOR3(0, -0.5f, 0));
    Mouse({{a}, {a, 0, true}, {POINT{a.x + 10, a.y}}, {POINT{a.x + 20, a.y}}});
    ASSERT_TRUE(Control()->ObjectDragging());
    ASSERT_FALSE(Control()->AnimationsRunning());
    ASSERT_FALSE(Control()->Rotating());
    EXPECT_TRUE(tick()) << "the moving object is drawn on";
    Mouse({{POINT{a.x + 20, a.y}, 0, false}});
    ASSERT_FALSE(Control()->ObjectDragging());
    EXPECT_FALSE(tick()) << "nothing moves any more";
}

// DeleteAllObjects during a drag ends it there, as deleting its record does: the end is told, the
// held objects and the mouse are given back, and a record made later at the same index is not
// moved by the rest of the mouse's way.
TEST_F(ObjectMoving, DeletingAllObjectsDuringADragLeavesNoDragBehind) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove | wq5MvEventStartStop);
    const POINT a = ClientOf(D3DXVECTOR3(0, -0.5f, 0));
    Mouse({{a}, {a, 0, true}, {POINT{a.x + 10, a.y}}, {POINT{a.x + 20, a.y}}});
    ASSERT_TRUE(Control()->ObjectDragging());
    ASSERT_FALSE(Control()->Move().moving.empty());
    ASSERT_EQ(Player()->DeleteAllObjects(), S_OK);
    EXPECT_FALSE(Control()->ObjectDragging());
    EXPECT_TRUE(Control()->Move().moving.empty());
    EXPECT_TRUE(Control()->Move().others.empty());
    ASSERT_EQ(sink_->moves.size(), 2u);
    EXPECT_EQ(sink_->moves[1].id, cube);
    EXPECT_EQ(sink_->moves[1].which, wq5MvEvObjEnd);
    const LONG again = Cube(0, 0, 0, 0.2f, 0.8f, 0.2f);
    ASSERT_EQ(again, cube);
    LookFromTheFront();
    sink_->moves.clear();
    Mouse({{POINT{a.x + 40, a.y}}, {POINT{a.x + 40, a.y}, 0, false}});
    EXPECT_EQ(Position(again), D3DXVECTOR3(0, 0, 0));
    EXPECT_TRUE(Control()->Objects().Find(again)->visible);
    EXPECT_TRUE(sink_->moves.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // A press on a record deleted before the mouse moved far enough starts no drag of the next.
    Mouse({{a}, {a, 0, true}});
    ASSERT_EQ(Player()->DeleteAllObjects(), S_OK);
    const LONG third = Cube(0, 0, 0, 0.2f, 0.2f, 0.8f);
    MayMove(third, wq5MvMayMove | wq5MvEventStartStop);
    Mouse({{POINT{a.x + 20, a.y}}, {POINT{a.x + 40, a.y}}, {POINT{a.x + 40, a.y}, 0, false}});
    EXPECT_EQ(Position(third), D3DXVECTOR3(0, 0, 0));
    EXPECT_TRUE(sink_->moves.empty());
}

// Unloading during a drag-in of a script's object ends the drag-in too: the control holds the mouse
// no longer and takes it back from no other window.
TEST_F(ObjectMoving, UnloadingDuringADragInGivesTheMouseBack) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    SetForegroundWindow(GetAncestor(host_->Window(), GA_ROOT));
    platform::user32::SetAsyncKeyState(VK_LBUTTON, true);
    // The new record borrows the cube's object while its own file (there is none) would load.
    BSTR url = NewBstr("/nonexistent/chair.wq5");
    LONG id = -1;
    ASSERT_EQ(Player()->DragAndDropObjectWithDefault(url, wq5MvMayMove, cube, &id), S_OK);
    SysFreeString(url);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(Control()->DragInActive());
    ASSERT_TRUE(Control()->MouseCaptured());
    Control()->UnloadAll();
    platform::user32::SetAsyncKeyState(VK_LBUTTON, false);
    EXPECT_FALSE(Control()->ObjectDragging());
    EXPECT_FALSE(Control()->DragInActive());
    EXPECT_EQ(Control()->DragIn(), nullptr);
    EXPECT_FALSE(Control()->MouseCaptured());
    EXPECT_TRUE(Control()->Move().moving.empty());
    HWND other = GetParent(host_->Window());
    SetCapture(other);
    platform::testing::PumpUntilIdle();
    EXPECT_EQ(GetCapture(), other) << "no drag-in takes the mouse back";
    ReleaseCapture();
}

// However a script's drag-in ends (the release inside, the release far outside that cancels it,
// the script's own end, an unload), the control holds the mouse no longer: another window's press
// goes to that window, and a capture it takes stays there.
TEST_F(ObjectMoving, EveryEndOfADragInGivesTheMouseBack) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    HWND window = host_->Window();
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountPresses;
    wc.lpszClassName = "PressCounter";
    RegisterClassA(&wc);
    HWND other = CreateWindowExA(0, "PressCounter", "", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    const POINT centre{kWidth / 2, kHeight / 2}, inside{kWidth / 2 + 30, kHeight / 2};
    struct Case {
        const char* name;
        std::function<void()> end;
        int shown; // the new entry afterwards: 1 shown, 0 hidden, -1 gone
    };
    const Case cases[] = {
        {"released inside",
         [&] {
             Mouse({{inside, 0, false}});
         },
         1},
        {"released far outside",
         [&] {
             Mouse({{POINT{kWidth * 3, kHeight / 2}, 0, false}});
         },
         0},
        {"ended by the script",
         [&] {
             Control()->EndDragIn(1);
             Mouse({{inside, 0, false}});
         },
         1},
        {"unloaded",
         [&] {
             Control()->UnloadAll();
             Mouse({{inside, 0, false}});
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's press brought the other window to the front.
        SetForegroundWindow(GetAncestor(window, GA_ROOT));
        POINT screen = centre;
        ClientToScreen(window, &screen);
        SetCursorPos(screen.x, screen.y);
        platform::user32::SetAsyncKeyState(VK_LBUTTON, true);
        BSTR url = NewBstr("/nonexistent/chair.wq5");
        LONG id = -1;
        ASSERT_EQ(Player()->DragAndDropObjectWithDefault(url, wq5MvMayMove, cube, &id), S_OK);
        SysFreeString(url);
        ASSERT_GE(id, 0);
        ASSERT_EQ(GetCapture(), window);
        Mouse({{POINT{centre.x + 15, centre.y}}, {inside}});
        ASSERT_TRUE(Control()->DragInActive());
        c.end();
        platform::testing::PumpUntilIdle();
        EXPECT_FALSE(Control()->DragInActive());
        EXPECT_FALSE(Control()->ObjectDragging());
        EXPECT_FALSE(Control()->MouseCaptured());
        EXPECT_NE(GetCapture(), window);
        const player::ObjectEntry* entry = Control()->Objects().Find(id);
        if (c.shown < 0)
            EXPECT_EQ(entry, nullptr);
        else if (entry)
            EXPECT_EQ(entry->visible, c.shown == 1);
        else
            ADD_FAILURE() << "the new entry went";
        foreignPresses = 0;
        platform::user32::InjectMouseButton(0, true, POINT{520, 520});
        platform::user32::InjectMouseButton(0, false, POINT{520, 520});
        platform::testing::PumpUntilIdle();
        EXPECT_EQ(foreignPresses, 1);
        SetCapture(other);
        platform::testing::PumpUntilIdle();
        EXPECT_EQ(GetCapture(), other) << "no drag-in takes the mouse back";
        ReleaseCapture();
        platform::testing::PumpUntilIdle();
    }
    DestroyWindow(other);
    UnregisterClassA("PressCounter", nullptr);
}

// A script ending its drag-in while the mouse still moves the record ends the whole drag, as a
// release would: nothing is left moving, ObjectMove reports the end once, and the release that
// follows moves nothing.
TEST_F(ObjectMoving, AScriptEndingItsDragInMidDragEndsTheMoveToo) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    HWND window = host_->Window();
    const POINT centre{kWidth / 2, kHeight / 2}, inside{kWidth / 2 + 30, kHeight / 2};
    struct Case {
        LONG flags;
        LONG which;
        bool shown;
    };
    for (const Case c : {Case{1, wq5MvEvObjEnd, true}, Case{0, wq5MvEvDragCanceled, false}}) {
        SCOPED_TRACE(c.flags);
        POINT screen = centre;
        ClientToScreen(window, &screen);
        SetCursorPos(screen.x, screen.y);
        platform::user32::SetAsyncKeyState(VK_LBUTTON, true);
        BSTR url = NewBstr("/nonexistent/chair.wq5");
        LONG id = -1;
        ASSERT_EQ(Player()->DragAndDropObjectWithDefault(url, wq5MvMayMove | wq5MvEventStartStop, cube, &id),
                  S_OK);
        SysFreeString(url);
        ASSERT_GE(id, 0);
        const D3DXVECTOR3 start = Position(id);
        Mouse({{POINT{centre.x + 15, centre.y}}, {inside}});
        ASSERT_TRUE(Control()->ObjectDragging());
        ASSERT_FALSE(Control()->Move().moving.empty());
        const D3DXVECTOR3 reached = Control()->Move().lastPoint - Control()->Move().grab;
        ASSERT_GT(reached.x, 0.05f);
        sink_->moves.clear();
        Control()->EndDragIn(c.flags);
        EXPECT_FALSE(Control()->ObjectDragging());
        EXPECT_FALSE(Control()->DragInActive());
        EXPECT_TRUE(Control()->Move().moving.empty());
        EXPECT_TRUE(Control()->Move().others.empty());
        EXPECT_FALSE(Control()->Move().insertedByDrop);
        ASSERT_EQ(sink_->moves.size(), 1u);
        EXPECT_EQ(sink_->moves[0].id, id);
        EXPECT_EQ(sink_->moves[0].which, c.which);
        const player::ObjectEntry* entry = Control()->Objects().Find(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->visible, c.shown);
        EXPECT_EQ(entry->wanted, c.shown);
        // Placed, the record stays where the mouse took it; cancelled, the drop's object goes.
        if (c.shown)
            EXPECT_NEAR(Position(id).x, start.x + reached.x, 0.01f);
        else
            EXPECT_EQ(entry->object, nullptr);
        const D3DXVECTOR3 after = Position(id);
        Mouse({{POINT{inside.x + 30, inside.y}}, {POINT{inside.x + 30, inside.y}, 0, false}});
        platform::user32::SetAsyncKeyState(VK_LBUTTON, false);
        EXPECT_EQ(Position(id), after);
        EXPECT_EQ(sink_->moves.size(), 1u);
        EXPECT_NE(GetCapture(), window);
    }
}

// Another window taking the mouse during a drag ends it where the object is: the record is not
// left hidden, and the release that goes elsewhere moves nothing.
TEST_F(ObjectMoving, ALostCaptureEndsTheDragWhereTheObjectIs) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    LookFromTheFront();
    MayMove(cube, wq5MvMayMove | wq5MvEventStartStop);
    const POINT a = ClientOf(D3DXVECTOR3(0, -0.5f, 0));
    const POINT b = ClientOf(D3DXVECTOR3(0.5f, -0.5f, 0));
    Mouse({{a}, {a, 0, true}, {POINT{(a.x + b.x) / 2, a.y}}, {b}});
    ASSERT_TRUE(Control()->ObjectDragging());
    HWND other = GetParent(host_->Window());
    ASSERT_NE(other, nullptr);
    SetCapture(other);
    platform::testing::PumpUntilIdle();
    EXPECT_FALSE(Control()->ObjectDragging());
    EXPECT_TRUE(Control()->Objects().Find(cube)->visible);
    EXPECT_NEAR(Position(cube).x, 0.5f, 0.03f);
    ASSERT_EQ(sink_->moves.size(), 2u);
    EXPECT_EQ(sink_->moves[1].which, wq5MvEvObjEnd);
    Mouse({{POINT{b.x + 30, b.y}}, {POINT{b.x + 30, b.y}, 0, false}});
    ReleaseCapture();
    platform::testing::PumpUntilIdle();
    EXPECT_NEAR(Position(cube).x, 0.5f, 0.03f);
}

// Scripts that show, hide or place records keep the view the user has; new geometry sets the
// scene up anew.
TEST_F(ObjectMoving, ShowingHidingAndPlacingKeepTheView) {
    const LONG cube = Cube(0, 0, 0, 0.8f, 0.2f, 0.2f);
    const LONG other = Cube(2, 0, 0, 0.2f, 0.2f, 0.8f);
    LookFromTheFront();
    const D3DXMATRIX seen = ViewProjection();
    const auto same = [&] {
        host_->Paint();
        const D3DXMATRIX now = ViewProjection();
        for (int i = 0; i < 16; ++i)
            if (std::fabs(now.m[i / 4][i % 4] - seen.m[i / 4][i % 4]) > 1e-6f) return false;
        return true;
    };
    VARIANT_BOOL ok = VARIANT_FALSE;
    Control()->Objects().current = other;
    ASSERT_EQ(Player()->ObjectTranslate(0, 0, 1, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(same()) << "translated";
    ASSERT_EQ(Player()->ObjectShow(VARIANT_FALSE, &ok), S_OK);
    EXPECT_TRUE(same()) << "one hidden";
    Control()->Objects().current = cube;
    ASSERT_EQ(Player()->ObjectShow(VARIANT_FALSE, &ok), S_OK);
    EXPECT_TRUE(same()) << "all hidden";
    ASSERT_EQ(Player()->ObjectShow(VARIANT_TRUE, &ok), S_OK);
    EXPECT_TRUE(same()) << "shown again";
    Cube(6, 0, 0, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(same()) << "new geometry";
}

} // namespace
