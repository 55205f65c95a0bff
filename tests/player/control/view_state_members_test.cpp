// The remaining view, interface and state members: angle ranges, walk-through steps, the first
// view of a scene, the magnifier zoom and snap distance, the current object, the chunk types
// reported, dropped file kinds, the custom cursor, reference point and eye, and the small ones.
#include "platform/com/utf16.h"
#include "platform/gdi/draw.h"
#include "player/control/drop_target.h"
#include "player/control/records.h"
#include "player/control/view.h"
#include "player/control/walk.h"
#include "tests/player/control/support.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"

#include <cmath>

using namespace player;
using namespace playertest;
using platform::com::ComPtr;

namespace {

// Fixture for the tests here that hold or load an object; the ones under RemainingMembersPlain
// make do with a bare control and need no teardown of their own.
class RemainingMembers : public wq5test::EngineTest {
protected:
    void TearDown() override {
        // The module's caches and then its engine are let go before the base fixture takes down
        // its own part, so the base teardown has to stay last.
        ReleaseCaches();
        ReleaseModuleEngine();
        EngineTest::TearDown();
    }
};

// A view looking from (0, -10, 0) at the origin inside a 20-unit box.
ViewDescription BoxView() {
    // The box runs from -20 to 20 on each axis, so the camera at y = -10 stands inside it. The
    // walk-through test relies on that for its inside step lengths. The heading is +y, which makes
    // +x the right-hand side.
    ViewDescription view;
    view.camera = {0, -10, 0};
    view.target = {0, 0, 0};
    view.sceneMin = {-20, -20, -20};
    view.sceneMax = {20, 20, 20};
    return view;
}

// Reads phi in degrees. The -1 is a value that no caller expects, so a getter that wrote nothing
// would show up. EXPECT is used because the ASSERT macros need a function that returns void.
float Phi(IWQ5Player2* control) {
    FLOAT phi = -1;
    EXPECT_EQ(control->get_Phi(&phi), S_OK);
    return phi;
}

} // namespace

TEST(RemainingMembersPlain, AngleRangesSwitchOffBeyondAThousandDegreesAndWrapOtherwise) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    struct Case {
        float minPhi, maxPhi, minPsi, maxPsi;
        bool on;
        float wantMinPhi; // degrees, when on
    };
    // Phi and psi are judged differently: both phi values must lie beyond 1000 to switch the
    // ranges off, while a psi maximum of 1001 does so alone. Angles in use are brought into one
    // turn: -2000 + 6 * 360 = 160 and -1000 + 3 * 360 = 80.
    const Case cases[] = {
        {-2000, -2000, 0, 90, false, 0},      // both phi values beyond 1000
        {-2000, 10, 0, 90, true, 160},        // one phi value beyond: on, -2000 brought into a turn
        {10, 20, 0, 1001, false, 0},          // a psi value beyond
        {350, 10, -30, 30, true, 350},        // a range through 0
        {-1000, 1000, -1000, 1000, true, 80}, // exactly 1000 is still a range
    };
    // The cases share one control, so the order counts: the third follows one that left a phi
    // minimum of 160, and reading 0 afterwards proves that switching off resets the stored limits.
    for (const Case& c : cases) {
        ASSERT_EQ(control->SetPhiPsiRanges(c.minPhi, c.maxPhi, c.minPsi, c.maxPsi), S_OK);
        const AngleLimits& limits = ctrl->AngleRanges();
        EXPECT_EQ(limits.on, c.on) << c.minPhi << " " << c.maxPhi;
        if (c.on) {
            // The limits are kept in radians while the interface takes degrees, hence the
            // conversion before comparing.
            EXPECT_NEAR(Degrees(limits.minPhi), c.wantMinPhi, 1e-3f) << c.minPhi;
        } else {
            EXPECT_EQ(limits.minPhi, 0.0f); // cleared
        }
        // Holds whether the ranges are on or off: the stored psi maximum stays within one turn.
        // 1000 degrees, for example, must come out below 360.
        EXPECT_GE(limits.maxPsi, 0.0f);
        EXPECT_LT(limits.maxPsi, 2 * kPi);
    }
}

TEST(RemainingMembersPlain, PhiKeepsToARangeThroughZeroAndTheRangeOutlivesTheView) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Set before the view exists: making the view keeps them.
    ASSERT_EQ(control->SetPhiPsiRanges(350, 10, 0, 90), S_OK);
    ctrl->CreateView(BoxView());
    ASSERT_TRUE(ctrl->ViewExists());
    EXPECT_TRUE(ctrl->AngleRanges().on);
    struct Case {
        float put, want;
    };
    // The range 350 to 10 runs through 0, so 355 and 5 are both inside it. An angle outside goes
    // to the nearer end, measured around the circle: 179 is 169 degrees from 10 and 171 from 350,
    // so it becomes 10, while 181 is nearer to 350.
    const Case cases[] = {{20, 10}, {300, 350}, {5, 5}, {355, 355}, {179, 10}, {181, 350}};
    for (const Case& c : cases) {
        ASSERT_EQ(control->put_Phi(c.put), S_OK);
        EXPECT_NEAR(Phi(control.Get()), c.want, 1e-3f) << c.put;
    }
    // Psi keeps to 0 .. 90 likewise; the camera follows the limited angles.
    ASSERT_EQ(control->put_Psi(120), S_OK);
    FLOAT psi = 0;
    ASSERT_EQ(control->get_Psi(&psi), S_OK);
    EXPECT_NEAR(psi, 90, 1e-3f);
    // Switched off, any angle goes again.
    ASSERT_EQ(control->SetPhiPsiRanges(-2000, 2000, 0, 90), S_OK);
    // The same 300 was pulled to 350 in the loop above, so reading it back unchanged shows that
    // the limit is really gone.
    ASSERT_EQ(control->put_Phi(300), S_OK);
    EXPECT_NEAR(Phi(control.Get()), 300, 1e-3f);
}

TEST(RemainingMembersPlain, WalkThroughStepsMoveEyeAndReferencePoint) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    ctrl->CreateView(BoxView());
    VARIANT_BOOL answer = VARIANT_FALSE;
    // The answer pointer is required even though the direction is a valid one. Whatever this call
    // does to the view cannot disturb the cases, because each of them makes the view anew.
    EXPECT_EQ(control->WalkThroughStep(static_cast<wq5WalkThroughDirection>(9), 2, nullptr), E_POINTER);
    struct Case {
        // Kept as an int and cast at the call, so that the table can also hold directions such as
        // -1 and 10, which move nothing.
        int dir;
        float forward, right, up; // of eye and reference point alike
    };
    // Inside the box a step walks half the amount and sidesteps the whole (the walking speed
    // rules without a limit); lifting moves by the amount itself.
    const Case cases[] = {
        {9, 0, 0, -2}, {8, 0, 0, 2}, {10, 0, 0, 0}, {-1, 0, 0, 0}, {2, 1, 0, 0},
        {6, -1, 0, 0}, {4, 0, 2, 0}, {0, 0, -2, 0}, {3, 1, 2, 0},  {7, -1, -2, 0},
    };
    for (const Case& c : cases) {
        // Making the view again puts the camera back at its start, so the steps of earlier cases
        // do not add up.
        ctrl->CreateView(BoxView());
        // This has to be a copy, because the step changes the control's own view and the old
        // position would otherwise be lost.
        const ViewDescription before = ctrl->View();
        // The heading in the ground plane, and to its right (clockwise seen from above).
        D3DXVECTOR3 ahead(before.target.x - before.camera.x, before.target.y - before.camera.y, 0);
        D3DXVec3Normalize(&ahead, &ahead);
        // Swapping x and y and negating the new y turns the heading a quarter clockwise: (0, 1)
        // becomes (1, 0).
        const D3DXVECTOR3 right(ahead.y, -ahead.x, 0);
        const D3DXVECTOR3 want = ahead * c.forward + right * c.right + D3DXVECTOR3(0, 0, c.up);
        // Reset for each case, so that a VARIANT_TRUE left by the case before cannot pass for an
        // answer of this call.
        answer = VARIANT_FALSE;
        ASSERT_EQ(control->WalkThroughStep(static_cast<wq5WalkThroughDirection>(c.dir), 2, &answer), S_OK);
        EXPECT_EQ(answer, VARIANT_TRUE) << c.dir;
        const ViewDescription& after = ctrl->View();
        // Eye and reference point must shift by the same vector; if only one of them moved, the
        // step would also turn the view or change the viewing distance.
        for (const auto& [moved, was] :
             {std::pair{after.camera, before.camera}, {after.target, before.target}}) {
            EXPECT_NEAR(moved.x - was.x, want.x, 1e-4f) << c.dir;
            EXPECT_NEAR(moved.y - was.y, want.y, 1e-4f) << c.dir;
            EXPECT_NEAR(moved.z - was.z, want.z, 1e-4f) << c.dir;
        }
    }
    // From outside the box the step follows the box's size: a diagonal of 103.9 walks 4.59.
    ViewDescription outside = BoxView();
    // Each edge is 60, so the diagonal is sqrt(3 * 3600) = 103.9. The camera at y = -10 lies below
    // the box's smallest y of -3 and is therefore outside, which the assertion confirms before the
    // step is measured.
    outside.sceneMin = {-3, -3, 10};
    outside.sceneMax = {57, 57, 70};
    ctrl->CreateView(outside);
    const D3DXVECTOR3 start = ctrl->View().camera;
    ASSERT_FALSE(CameraInsideScene(ctrl->View()));
    ASSERT_EQ(control->WalkThroughStep(static_cast<wq5WalkThroughDirection>(2), 2, &answer), S_OK);
    // With numbers: (103.92 - 50) * 0.03333 + 0.5 = 2.297, and twice that for the amount of 2
    // gives 4.59. Only the ground-plane distance is measured, since walking does not lift the
    // camera.
    EXPECT_NEAR(std::hypot(ctrl->View().camera.x - start.x, ctrl->View().camera.y - start.y),
                2 * ((std::sqrt(10800.0f) - 50) * 0.03333f + 0.5f), 1e-3f);
}

TEST(RemainingMembersPlain, MagnifierZoomSnapDistanceAndDroppedFileKinds) {
    ComPtr<IWQ5Player2> control = NewControl();
    struct ZoomCase {
        float put, want;
    };
    // Each put after the one before: 1.05 and 10.5 leave the zoom that was there.
    const ZoomCase zooms[] = {{1.05f, 2}, {10.5f, 2}, {10, 10}, {1.1f, 1.1f}, {1.09f, 1.1f}};
    for (const ZoomCase& z : zooms) {
        EXPECT_EQ(control->SetMagnifierZoom(z.put), S_OK) << z.put;
        FLOAT zoom = 0;
        ASSERT_EQ(control->GetMagnifierZoom(&zoom), S_OK);
        EXPECT_FLOAT_EQ(zoom, z.want) << z.put;
    }

    VARIANT_BOOL answer = VARIANT_FALSE;
    // The distance is stored as a hundredth of what is passed, 250 becoming 2.5. Zero is refused
    // through the answer and not through the HRESULT, and the earlier 2.5 stays in force.
    ASSERT_EQ(control->SetSnapDistance(250, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    EXPECT_FLOAT_EQ(Ctrl(control)->Snap().maxDistance, 2.5f);
    ASSERT_EQ(control->SetSnapDistance(0, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    EXPECT_FLOAT_EQ(Ctrl(control)->Snap().maxDistance, 2.5f);

    struct KindCase {
        const char* name;
        DropKind kind;
    };
    // The kind follows from the extension alone, in upper, lower or mixed case and with or without
    // a folder in front. A name with no extension or an unlisted one gives DropKind::None.
    const KindCase kinds[] = {{"C:\\parts\\Chair.JQO", DropKind::Object},
                              {"wood.ini", DropKind::Material},
                              {"noextension", DropKind::None},
                              {"photo.Png", DropKind::Texture},
                              {"a.qpm", DropKind::Material},
                              {"scene.z3q", DropKind::Object},
                              {"archive.zip", DropKind::None}};
    for (const KindCase& k : kinds)
        EXPECT_EQ(ClassifyDropFile(k.name), k.kind) << k.name;
}

TEST_F(RemainingMembers, CurrentObjectTakesMinusOneToTheLastEntryAndIgnoresTheRest) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    CPreviewCtrl* ctrl = Ctrl(control);
    ASSERT_EQ(ctrl->Objects().Count(), 1);
    EXPECT_EQ(control->get_CurrentObject(nullptr), E_POINTER);
    struct Case {
        LONG put, want;
    };
    // With one object the accepted indexes are -1 and 0. The order matters, since a refused value
    // leaves the previous one standing: -2 comes after -1 and must read -1, and 0 is set again
    // before 1000 so that the refusal shows up as 0. Refused values still return S_OK.
    const Case cases[] = {{0, 0}, {1, 0}, {-1, -1}, {-2, -1}, {0, 0}, {1000, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(control->put_CurrentObject(c.put), S_OK);
        LONG current = 99;
        ASSERT_EQ(control->get_CurrentObject(&current), S_OK);
        EXPECT_EQ(current, c.want) << c.put;
    }
    // The 99 is no possible answer here, so reading -1 shows that the getter wrote it.
    LONG eventObject = 99;
    ASSERT_EQ(control->get_EventObject(&eventObject), S_OK);
    EXPECT_EQ(eventObject, -1); // outside events
}

TEST(RemainingMembersPlain, ChunkTypesAreReportedOnlyWhileRegisteredWithTrue) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    EXPECT_EQ(control->RegisterChunkNotify(300, VARIANT_TRUE, nullptr), E_POINTER);
    struct Case {
        VARIANT_BOOL want;
        VARIANT_BOOL answer; // whether it was listed before
        bool listed;         // afterwards
    };
    // The rows run in order on one control, and each answer tells the state the row before left
    // behind. Registering twice does not stack: after the second row a single removal is enough to
    // unlist the type. VARIANT_TRUE is -1, which is why 1 does not count as true.
    const Case cases[] = {
        {VARIANT_TRUE, VARIANT_FALSE, true},
        {VARIANT_TRUE, VARIANT_TRUE, true},
        {1, VARIANT_TRUE, false}, // a non-VARIANT true removes it
        {1, VARIANT_FALSE, false},
        {VARIANT_TRUE, VARIANT_FALSE, true},
        {VARIANT_FALSE, VARIANT_TRUE, false},
    };
    for (const Case& c : cases) {
        // Neither VARIANT_TRUE nor VARIANT_FALSE, so an answer that was not written would fail the
        // comparison.
        VARIANT_BOOL answer = 7;
        ASSERT_EQ(control->RegisterChunkNotify(300, c.want, &answer), S_OK);
        EXPECT_EQ(answer, c.answer) << c.want;
        EXPECT_EQ(ctrl->ChunkTypeNotified(300), c.listed) << c.want;
    }
    VARIANT_BOOL answer = 0;
    ASSERT_EQ(control->RegisterChunkNotify(301, VARIANT_TRUE, &answer), S_OK);
    EXPECT_TRUE(ctrl->ChunkTypeNotified(301));
    // Type 300 was withdrawn by the last row. Registering 301 must not bring it back, as the types
    // are tracked one by one.
    EXPECT_FALSE(ctrl->ChunkTypeNotified(300));
}

TEST(RemainingMembersPlain, TheCustomCursorTakesOnlyACursorOfThisProcess) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Noted before any handle is tried, because a refused handle must leave the mode as it was as
    // well as the cursor empty.
    const LONG mode = ctrl->CursorMode();
    // Numbers that name nothing here, and an icon (not a cursor) of this process.
    ICONINFO info{};
    // fIcon decides whether CreateIconIndirect makes an icon or a cursor. The result is a live
    // handle of this process that differs from an acceptable one only in its kind.
    info.fIcon = TRUE;
    info.hbmColor = CreateBitmap(4, 4, 1, 32, nullptr);
    info.hbmMask = CreateBitmap(4, 4, 1, 1, nullptr);
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    // The interface takes the handle as a LONG, so the icon's handle is narrowed to 32 bits first.
    // A refusal is not reported as an error: the call returns S_OK and changes nothing.
    for (LONG handle : {LONG{0}, LONG{1}, LONG{0x12345678}, LONG{-1},
                        static_cast<LONG>(reinterpret_cast<intptr_t>(icon))}) {
        ASSERT_EQ(control->SetCustomCursor(handle), S_OK);
        EXPECT_EQ(ctrl->CursorMode(), mode) << handle;
        EXPECT_EQ(ctrl->CustomCursor(), nullptr) << handle;
    }
    // The icon must live until the loop is over, or its number would name nothing and repeat the
    // other cases. CreateIconIndirect copies the bitmaps, so the test still owns its two and
    // deletes them itself.
    DestroyIcon(icon);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(RemainingMembersPlain, ReferencePointAndEyeWaitInThePendingRecordUntilTheViewExists) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    using Get = HRESULT (STDMETHODCALLTYPE IWQ5Player2::*)(FLOAT*);
    using Put = HRESULT (STDMETHODCALLTYPE IWQ5Player2::*)(FLOAT);
    // Pairs a property's getter and setter with the dispid its change is announced under, so that
    // one loop can put all six through the same steps.
    struct Member {
        Get get;
        Put put;
        DISPID dispid;
    };
    const Member members[] = {
        {&IWQ5Player2::get_VRPx, &IWQ5Player2::put_VRPx, 0x2E},
        {&IWQ5Player2::get_VRPy, &IWQ5Player2::put_VRPy, 0x2F},
        {&IWQ5Player2::get_VRPz, &IWQ5Player2::put_VRPz, 0x30},
        {&IWQ5Player2::get_EyeX, &IWQ5Player2::put_EyeX, 0x31},
        {&IWQ5Player2::get_EyeY, &IWQ5Player2::put_EyeY, 0x32},
        {&IWQ5Player2::get_EyeZ, &IWQ5Player2::put_EyeZ, 0x33},
    };
    // A raw pointer for the calls through member pointers; the control variable keeps the
    // reference, so nothing is released here.
    IWQ5Player2* p = control.Get();
    for (const Member& m : members) {
        // Starts at 9 so that the 0 read below must have come from the getter. A null pointer is
        // refused even while there is nothing to read.
        FLOAT value = 9;
        EXPECT_EQ((p->*m.get)(nullptr), E_POINTER);
        ASSERT_EQ((p->*m.get)(&value), S_OK);
        EXPECT_EQ(value, 0.0f); // no record, no view
    }
    // Before the view: into the pending record with its bit.
    ASSERT_EQ(control->put_VRPz(4), S_OK);
    // Both puts end up in one record. A single coordinate marks its whole point as set, so z of
    // the reference point raises kTarget, y of the eye raises kSecondPoint, and no other bit may
    // appear.
    ASSERT_EQ(control->put_EyeY(-7), S_OK);
    ASSERT_NE(ctrl->Pending(), nullptr);
    EXPECT_EQ(ctrl->Pending()->flags, PendingViewing::kTarget | PendingViewing::kSecondPoint);
    FLOAT value = 0;
    ASSERT_EQ(control->get_VRPz(&value), S_OK);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(ctrl->Pending()->target.z, 4.0f);
    EXPECT_EQ(ctrl->Pending()->secondPoint.y, -7.0f);
    // Making the view takes the record over; afterwards the live view answers and a change is
    // announced with the member's dispid.
    ctrl->CreateView(BoxView());
    EXPECT_EQ(ctrl->Pending(), nullptr);
    // Connected only after the view was made, so its list holds nothing but the changes of the
    // loop below. The test keeps its own reference and gives it back with Release once the sink is
    // disconnected.
    NotifySink* sink = new NotifySink;
    const DWORD cookie = Connect(p, IID_IPropertyNotifySink, sink);
    ASSERT_NE(cookie, 0u);
    for (const Member& m : members) {
        FLOAT before = 0;
        ASSERT_EQ((p->*m.get)(&before), S_OK);
        // Writing back the value just read must stay silent. If it were announced, the dispid
        // would stand twice in the list compared after the loop.
        ASSERT_EQ((p->*m.put)(before), S_OK); // unchanged: nothing announced
        ASSERT_EQ((p->*m.put)(before + 1.5f), S_OK);
        FLOAT after = 0;
        ASSERT_EQ((p->*m.get)(&after), S_OK);
        EXPECT_EQ(after, before + 1.5f) << m.dispid;
    }
    // Exactly one entry per property, in the order of the table: this covers both the announced
    // changes and the silent puts.
    EXPECT_EQ(sink->changed, (std::vector<DISPID>{0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33}));
    Disconnect(p, IID_IPropertyNotifySink, cookie);
    sink->Release();
}

TEST(RemainingMembersPlain, VersionActivityZoomRangeAndLocalTextures) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // The string belongs to the caller, who frees it with SysFreeString. Its length is taken from
    // the BSTR itself rather than from a terminator.
    BSTR version = nullptr;
    ASSERT_EQ(control->VersionString(&version), S_OK);
    EXPECT_EQ(std::u16string(version, SysStringLen(version)), u"wq5 Player Version 2.0.0.82");
    SysFreeString(version);
    EXPECT_EQ(control->VersionString(nullptr), E_POINTER);

    // Starts as true, so that the false below has to be written by the call.
    VARIANT_BOOL active = VARIANT_TRUE;
    ASSERT_EQ(control->isActive(0, &active), S_OK);
    EXPECT_EQ(active, VARIANT_FALSE); // no window, not started
    EXPECT_EQ(control->Refresh(), S_OK);

    struct ZoomCase {
        float minimum, maximum;
        bool on;
    };
    // In these rows only -1 at both ends switches the range off. A -1 for the minimum alone leaves
    // it on, and so does 0 for both. The second row follows one that was on and so tests the
    // switching off.
    const ZoomCase ranges[] = {{0.5f, 4, true}, {-1, -1, false}, {-1, 3, true}, {0, 0, true}};
    for (const ZoomCase& z : ranges) {
        ASSERT_EQ(control->SetZoomRange(z.minimum, z.maximum), S_OK);
        EXPECT_EQ(ctrl->ZoomRange().on, z.on) << z.minimum << " " << z.maximum;
        if (z.on) {
            EXPECT_EQ(ctrl->ZoomRange().maximum, z.maximum);
        }
    }

    VARIANT_BOOL inhibit = 5;
    ASSERT_EQ(control->get_InhibitLocalTextures(&inhibit), S_OK);
    EXPECT_EQ(inhibit, VARIANT_FALSE);
    // Here a plain 1 counts as true and reads back as VARIANT_TRUE, unlike in RegisterChunkNotify,
    // where 1 withdraws the type.
    ASSERT_EQ(control->put_InhibitLocalTextures(1), S_OK);
    ASSERT_EQ(control->get_InhibitLocalTextures(&inhibit), S_OK);
    EXPECT_EQ(inhibit, VARIANT_TRUE);
    // Starts at 0 so that the -1 for "nothing picked" is known to come from the getter.
    LONG picked = 0;
    ASSERT_EQ(control->get_LastPickedTexture(&picked), S_OK);
    EXPECT_EQ(picked, -1);
    ASSERT_EQ(control->get_LastPickedMaterial(&picked), S_OK);
    EXPECT_EQ(picked, -1);
}

TEST_F(RemainingMembers, TheFirstViewOfACubeLooksFromPhi225AndPsi30AtOneAndAHalfDiagonals) {
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    // The four corners span -1 to 1 on each axis, so the slanted square has the bounding box of a
    // cube of edge 2, with a diagonal of sqrt(12) = 3.46 and its centre at the origin.
    layout.parts[0].vertices = {{-1, -1, -1, 0, 0}, {1, -1, -1, 1, 0}, {1, 1, 1, 1, 1}, {-1, 1, 1, 0, 1}};
    const wq5test::Bytes container = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(layout), false);
    wq5test::TempDir dir;
    const std::string file = dir.write("cube.wq5", std::string(container.begin(), container.end())).string();
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    ASSERT_EQ(ctrl->LoadLocalObjectFile(file, -1, file), 0);
    Object_* shown = ctrl->Objects().Find(0)->object;
    ASSERT_NE(shown, nullptr);
    // The test takes a reference of its own, because SetObjectsEx below works on the control's
    // object list and the pointer has to stay valid meanwhile. It is given back at the very end.
    QVObjectAddRef(shown);
    ComPtr<IWQ5PlayerPrivate4> host;
    control->QueryInterface(IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(host.GetAddressOf()));
    ASSERT_TRUE(host);
    BOOL done = FALSE;
    // The object is passed as an array of one, hence the address of the pointer and the count of
    // 1.
    ASSERT_EQ(host->SetObjectsEx(&shown, 1, 0, &done), S_OK);
    ASSERT_EQ(control->ShowAll(), S_OK);
    ASSERT_TRUE(ctrl->ViewExists());
    const ViewDescription& view = ctrl->View();
    EXPECT_NEAR(view.target.x, 0, 1e-5f);
    EXPECT_NEAR(view.target.y, 0, 1e-5f);
    EXPECT_NEAR(view.target.z, 0, 1e-5f);
    const D3DXVECTOR3 d = view.camera - view.target;
    // One and a half diagonals are 1.5 * 3.464 = 5.196, measured from the centre of the box, where
    // the target must lie.
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.5f * std::sqrt(12.0f), 1e-4f);
    EXPECT_NEAR(Phi(control.Get()), 225, 1e-3f);
    FLOAT psi = 0;
    ASSERT_EQ(control->get_Psi(&psi), S_OK);
    EXPECT_NEAR(psi, 30, 1e-3f);
    // Looking from phi 225: the eye lies on the +x, +y side, above.
    EXPECT_GT(view.camera.x, 0);
    EXPECT_GT(view.camera.y, 0);
    EXPECT_GT(view.camera.z, 0);
    // Both interface pointers are dropped first, so the control lets go of the object while the
    // test's own reference still holds it.
    host = {};
    control = {};
    QVReleaseObject(&shown);
}

// The engine view's clipping distances hold the fitted scene, however small: the old 0.05 near
// plane lay beyond a model of a few centimetres seen from one and a half diagonals.
TEST(RemainingMembersPlain, TheClippingDistancesHoldAFittedSceneOfAnySize) {
    // The radii run from half a millimetre to five kilometres if a unit is a metre. For the
    // smallest, the scene lies between 0.001 and 0.002 from the eye, far in front of a near plane
    // fixed at 0.05.
    for (const float radius : {0.0005f, 0.01f, 0.03f, 1.0f, 5000.0f}) {
        SCOPED_TRACE(radius);
        // The radius is half the diagonal, so 1.5 * 2 * radius makes 3 * radius.
        const float distance = 3 * radius; // one and a half diagonals of the scene's box
        float nearPlane = 0, farPlane = 0;
        player::SceneNearFar(distance, radius, &nearPlane, &farPlane);
        // A perspective projection needs a near plane above zero. Beyond that, the planes must lie
        // strictly outside the scene, which reaches from distance - radius to distance + radius.
        EXPECT_GT(nearPlane, 0);
        EXPECT_LT(nearPlane, distance - radius);
        EXPECT_GT(farPlane, distance + radius);
    }
    // A scene that begins beyond 0.05 keeps it.
    float nearPlane = 0, farPlane = 0;
    // This scene reaches from 0.1 to 0.3, so a near plane at 0.05 does not cut into it and need
    // not be pulled closer.
    player::SceneNearFar(0.2f, 0.1f, &nearPlane, &farPlane);
    EXPECT_FLOAT_EQ(nearPlane, 0.05f);
    EXPECT_FLOAT_EQ(farPlane, 1.05f);
}

TEST_F(RemainingMembers, ALoadedObjectReportsOnlyTheRegisteredChunkTypes) {
    // A user-data record with blocks of types 300, 301 and 302 (each its id, length, bytes and a
    // padding byte).
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    wq5test::Bytes blocks;
    for (const int32_t id : {300, 301, 302}) {
        wq5test::PutU32(blocks, static_cast<uint32_t>(id));
        // The length counts the two data bytes only; the third byte written below is the padding.
        // A block thus takes 4 + 4 + 3 = 11 bytes, and a reader that skipped just the stated
        // length would misread the next id.
        wq5test::PutU32(blocks, 2);
        blocks.insert(blocks.end(), 3, 0xAB);
    }
    layout.records.push_back({record::kUserData, blocks});
    const wq5test::Bytes container = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(layout), false);
    wq5test::TempDir dir;
    const std::string file =
        dir.write("blocks.wq5", std::string(container.begin(), container.end())).string();

    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // The sink writes into this list through a pointer, so the list must outlive the connection.
    // Disconnecting at the end sees to that.
    std::vector<Received> log;
    EventSink* sink = new EventSink("events", &log);
    const DWORD cookie = Connect(control.Get(), DIID__WQ5PlayerEvents, sink);
    ASSERT_NE(cookie, 0u);
    VARIANT_BOOL answer = 0;
    // Registration comes before the load, since the blocks are reported while the object is being
    // read. Of the three types in the file, 302 stays registered, 300 is withdrawn and 301 was
    // never asked for, which leaves one report.
    ASSERT_EQ(control->RegisterChunkNotify(302, VARIANT_TRUE, &answer), S_OK);
    ASSERT_EQ(control->RegisterChunkNotify(300, VARIANT_TRUE, &answer), S_OK);
    ASSERT_EQ(control->RegisterChunkNotify(300, 1, &answer), S_OK); // withdrawn again
    ASSERT_EQ(ctrl->LoadLocalObjectFile(file, -1, file), 0);
    size_t reported = 0;
    // The log takes in whatever events the control fires, so the reports are picked out by their
    // dispid.
    for (const Received& event : log)
        if (event.dispid == 14) ++reported; // ChunkDataAvailable
    EXPECT_EQ(reported, 1u);
    Disconnect(control.Get(), DIID__WQ5PlayerEvents, cookie);
    sink->Release();
}

TEST(RemainingMembersPlain, APredefinedViewingIsSelectedAtOnceOrWhenTheViewIsMade) {
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    VARIANT_BOOL answer = VARIANT_TRUE;
    // Without a set of viewings the call still succeeds, and only the answer tells that nothing
    // was selected.
    ASSERT_EQ(control->SetPredefinedViewing(0, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE); // no viewings
    // Two viewings looking at the origin from (10, 0, 0) and (0, 12, 0).
    auto set = std::make_shared<PredefinedViewingSet>();
    set->count = 2;
    for (int i = 0; i < 2; ++i) {
        // A short record is seven floats and a 32-bit flag, 32 bytes in all: the target, then the
        // eye, then the tangent of the half view angle, then whether the projection is parallel.
        // The records are packed one after another, so an id picks its record by position.
        const float r[7] = {0, 0, 0, i == 0 ? 10.0f : 0.0f, i == 1 ? 12.0f : 0.0f, 0, 0.5f};
        const int32_t parallel = 0;
        set->shortRecords.insert(set->shortRecords.end(), reinterpret_cast<const BYTE*>(r),
                                 reinterpret_cast<const BYTE*>(r) + sizeof r);
        set->shortRecords.insert(set->shortRecords.end(), reinterpret_cast<const BYTE*>(&parallel),
                                 reinterpret_cast<const BYTE*>(&parallel) + 4);
    }
    ctrl->SetViewingSet(set);
    EXPECT_EQ(control->SetPredefinedViewing(0, nullptr), E_POINTER);
    // The ids just outside 0 to 1 on either side. A refused id must not leave a pending record
    // behind, which is checked after the loop.
    for (LONG id : {LONG{-1}, LONG{2}}) {
        ASSERT_EQ(control->SetPredefinedViewing(id, &answer), S_OK);
        EXPECT_EQ(answer, VARIANT_FALSE) << id;
    }
    EXPECT_EQ(ctrl->Pending(), nullptr);
    // Before the view: kept in the pending record and taken when the view is made.
    ASSERT_EQ(control->SetPredefinedViewing(1, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    ASSERT_NE(ctrl->Pending(), nullptr);
    EXPECT_TRUE(ctrl->Pending()->flags & PendingViewing::kPredefined);
    EXPECT_EQ(ctrl->Pending()->viewingId, 1);
    // BoxView asks for a camera at (0, -10, 0), yet the eye of viewing 1 is expected afterwards: a
    // pending selection wins over the description the view is made from.
    ctrl->CreateView(BoxView());
    EXPECT_EQ(ctrl->View().camera, D3DXVECTOR3(0, 12, 0));
    EXPECT_EQ(ctrl->View().target, D3DXVECTOR3(0, 0, 0));
    EXPECT_NEAR(ctrl->View().right, 6, 1e-5f); // tangent 0.5 at distance 12
    // With the view: at once.
    ASSERT_EQ(control->SetPredefinedViewing(0, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    EXPECT_EQ(ctrl->View().camera, D3DXVECTOR3(10, 0, 0));
    // The line of sight runs along x here, so an upright view has its up vector exactly on +z.
    EXPECT_NEAR(ctrl->View().up.z, 1, 1e-6f);
}

TEST_F(RemainingMembers, SaveJqoObjectWritesTheObjectOnceAndKeepsAnExistingFile) {
    ComPtr<IWQ5Player2> control = ControlWithSquare();
    wq5test::TempDir dir;
    const std::string file = (dir.path() / "saved.jqo").string();
    // Makes a BSTR with an explicit length from UTF-8 text. The caller owns the result, which is
    // why both strings are freed at the end.
    const auto bstr = [](const std::string& text) {
        const std::u16string wide = platform::com::Utf8ToUtf16(text);
        return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                                 static_cast<UINT>(wide.size()));
    };
    BSTR name = bstr(file), empty = bstr("");
    VARIANT_BOOL answer = VARIANT_TRUE;
    EXPECT_EQ(control->SaveJQOObject2(name, empty, empty, VARIANT_TRUE, nullptr), E_POINTER);
    // An empty file name is no error for the HRESULT; the refusal comes through the answer alone.
    ASSERT_EQ(control->SaveJQOObject2(empty, empty, empty, VARIANT_TRUE, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    ASSERT_EQ(control->SaveJQOObject(name, empty, empty, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Taken after the first save, to show below that the refused second save left the file at the
    // same length.
    const auto size = std::filesystem::file_size(file);
    EXPECT_GT(size, 0u);
    // A second save into the same file keeps it and answers false.
    ASSERT_EQ(control->SaveJQOObject2(name, empty, empty, VARIANT_FALSE, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    EXPECT_EQ(std::filesystem::file_size(file), size);
    SysFreeString(name);
    SysFreeString(empty);
}
