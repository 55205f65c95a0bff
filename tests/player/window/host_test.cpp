// The private host interface beyond the handshake: the host's background, picking at a point,
// the predefined viewings, the per-object records, the focus, the magnifier, the input hook, the
// engine slots, the pictures, the forwarded wheel and the model lights.
#include "engine/render/all_globals.h"
#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "platform/base/utf.h"
#include "platform/gdiplus/gdiplus.h"
#include "player/control/settings.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

namespace {

using playertest::TestHost;
using HostInterfaceTest = playertest::HostTest;

TEST_F(HostInterfaceTest, TheHostsBackgroundShowsUntilItIsTakenBack) {
    TestHost host(160, 120);
    ShowHouse(host);
    player::IWQ5PlayerPrivate4* priv = host.Private();
    // Until a host gives one, the background is the control's BackColor.
    EXPECT_EQ(host.Paint().ColorAt(2, 2), 0xC0C0C0u);

    player::HostBackground background;
    background.desc.kind = kBackgroundColor;
    background.desc.colorA = {1.0f, 0.0f, 0.0f, 1.0f};
    const std::string brick = std::string(WQ5_SAMPLES_DIR) + "/house/brick.png";
    background.textureNames = {"", "no such picture.png", brick};
    ASSERT_EQ(priv->SetBackground(&background), S_OK);
    const platform::testing::Image shot = host.Paint();
    platform::testing::SaveImage(shot, "player_host_background");
    EXPECT_EQ(shot.ColorAt(2, 2), static_cast<uint32_t>(RGB(255, 0, 0)));
    player::HostBackground got;
    ASSERT_EQ(priv->GetBackground(&got), S_OK);
    EXPECT_EQ(got.mode, player::kHostBackgroundMode);
    // Only the picture that loaded is in the list.
    ASSERT_EQ(got.desc.textureCount, 1u);
    ASSERT_NE(got.desc.textures, nullptr);
    EXPECT_NE(got.desc.textures[0], nullptr);

    ASSERT_EQ(priv->SetBackground(nullptr), S_OK);
    ASSERT_EQ(priv->GetBackground(&got), S_OK);
    EXPECT_EQ(got.mode, 0u);
    EXPECT_EQ(got.desc.textureCount, 0u);
    EXPECT_EQ(host.Paint().ColorAt(2, 2), 0xC0C0C0u);
}

TEST_F(HostInterfaceTest, APickAtThePointFindsTheHostsObject) {
    TestHost host(200, 150);
    player::IWQ5PlayerPrivate4* priv = host.Private();
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    POINT centre{100, 75}, corner{1, 1};
    ClientToScreen(host.Window(), &centre);
    ClientToScreen(host.Window(), &corner);
    // Before the first frame there is nothing to pick against: the result stays as it was.
    player::PickResult untouched{};
    untouched.hit = 7;
    ASSERT_EQ(priv->PickAt(&centre, 0, &untouched), S_OK);
    EXPECT_EQ(untouched.hit, 7);

    host.Paint();
    Material_* material = nullptr;
    player::PickResult hit{};
    hit.materialOut = &material;
    ASSERT_EQ(priv->PickAt(&centre, 0, &hit), S_OK);
    EXPECT_NE(hit.hit, 0);
    EXPECT_EQ(hit.objectIndex, 0);
    EXPECT_EQ(hit.object, house[0]);
    EXPECT_NE(material, nullptr);
    if (material) QVReleaseMaterial(&material);

    player::PickResult miss{};
    miss.object = house[0];
    ASSERT_EQ(priv->PickAt(&corner, 0, &miss), S_OK);
    EXPECT_EQ(miss.hit, 0);
    EXPECT_EQ(miss.object, nullptr);
    Release(house);
}

TEST_F(HostInterfaceTest, PredefinedViewingsAreCopiedInAndHandedOut) {
    TestHost host(100, 100);
    player::IWQ5PlayerPrivate4* priv = host.Private();
    const player::HostViewing* first = reinterpret_cast<const player::HostViewing*>(1);
    LONG count = -1;
    EXPECT_EQ(priv->GetPredefinedViewings(&first, nullptr), E_FAIL);
    ASSERT_EQ(priv->GetPredefinedViewings(&first, &count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first, nullptr);

    std::vector<player::HostViewing> viewings(2);
    viewings[0].camera[0] = 5, viewings[0].name = "Front";
    viewings[1].farDistance = 80, viewings[1].name = "Garden";
    ASSERT_EQ(priv->SetPredefinedViewings(&viewings), S_OK);
    viewings.clear(); // the control keeps its own copy
    ASSERT_EQ(priv->GetPredefinedViewings(&first, &count), S_OK);
    ASSERT_EQ(count, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0].name, "Front");
    EXPECT_FLOAT_EQ(first[0].camera[0], 5);
    EXPECT_EQ(first[1].name, "Garden");
    EXPECT_FLOAT_EQ(first[1].farDistance, 80);
    ASSERT_EQ(priv->GetPredefinedViewings(nullptr, &count), S_OK); // the address may be skipped
    EXPECT_EQ(count, 2);

    ASSERT_EQ(priv->SetPredefinedViewings(nullptr), S_OK);
    ASSERT_EQ(priv->GetPredefinedViewings(&first, &count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first, nullptr);
}

TEST_F(HostInterfaceTest, HandedOverObjectsGetTheirRecordsAndAreReady) {
    TestHost host(100, 100);
    std::vector<Object_*> house = House(host);
    EXPECT_FALSE(host.Control()->ObjectsReady());
    const int32_t references = house[0]->refCount;
    BOOL done = FALSE;
    ASSERT_EQ(host.Private()->SetObjectsEx(house.data(), 1, 1, &done), S_OK);
    EXPECT_EQ(done, TRUE);
    EXPECT_TRUE(host.Control()->ObjectsReady());
    EXPECT_EQ(host.Control()->HostRecordCount(), 1u);
    EXPECT_EQ(house[0]->refCount, references + 1);
    ASSERT_EQ(host.Private()->ReleaseScene(), S_OK);
    EXPECT_FALSE(host.Control()->ObjectsReady());
    EXPECT_EQ(host.Control()->HostRecordCount(), 0u);
    EXPECT_EQ(house[0]->refCount, references);
    Release(house);
}

// The context cursor over the house whose parts all carry one click-animation word.
TEST_F(HostInterfaceTest, TheContextCursorShowsTheClickAnimationOfThePartUnderThePointer) {
    for (const int32_t word : {0, -1}) {
        TestHost host(200, 150);
        std::vector<Object_*> house = House(host);
        Model_* model = nullptr;
        ASSERT_EQ(ObjectGetModel(house[0], &model), S_OK);
        const size_t parts = model->parts.size();
        ASSERT_GT(parts, 0u);
        auto* table = new BYTE[parts * 4];
        for (size_t p = 0; p < parts; ++p)
            std::memcpy(table + p * 4, &word, 4);
        model->dataRecords.push_back(ModelDataRecord{21, table, static_cast<DWORD>(parts * 4)});
        QVReleaseModel(&model);
        host.SetObjects(house);
        host.Paint();
        player::CPreviewCtrl* control = host.Control();
        auto cursorAt = [&](POINT client) {
            ClientToScreen(host.Window(), &client);
            SetCursorPos(client.x, client.y);
            SetCursor(nullptr);
            SendMessageA(host.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host.Window()),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            return GetCursor();
        };
        EXPECT_EQ(cursorAt(POINT{100, 75}),
                  control->ModuleCursor(word >= 0 ? wq5CursorAUTOANIM : wq5CursorROT))
            << word;
        EXPECT_EQ(cursorAt(POINT{2, 2}), control->ModuleCursor(wq5CursorROT)) << word; // nothing there
        Release(house);
    }
}

// Lights beyond what the device can switch on leave the frame degraded.
TEST_F(HostInterfaceTest, ADegradedFramePostsTheNoticeOnceAndWithoutTheSettingDrawsNoMark) {
    const DWORD indicate = player::GetSettingIndicateDegradedDisplay();
    player::SetSettingIndicateDegradedDisplay(0);
    // The notice itself is the display-problem dialog's test; here only its message counts.
    const DWORD notice = player::GetSettingDlgOnDegradedDisplay();
    player::SetSettingDlgOnDegradedDisplay(0);
    TestHost host(160, 120);
    std::vector<Light_*> many, few;
    for (int i = 0; i < 12; ++i) {
        LightDesc desc{};
        desc.light.Type = D3DLIGHT_DIRECTIONAL;
        desc.light.Direction = {0, 0, -1};
        desc.light.Diffuse = {0.1f, 0.1f, 0.1f, 1};
        desc.useDiffuse = 1;
        Light_* light = nullptr;
        ASSERT_EQ(CreateLight(&desc, &light), S_OK);
        many.push_back(light);
        if (i < 2) few.push_back(light);
    }
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    auto paintCountingNotices = [&](const std::vector<Light_*>& lights) {
        const std::vector<std::vector<Light_*>> sets{lights};
        host.Private()->SetLightSets(&sets);
        // The window's messages all pass the host's sink.
        std::vector<UINT>& seen = host.Sink().filtered;
        seen.clear();
        const platform::testing::Image shot = host.Paint();
        MSG message;
        while (PeekMessageA(&message, host.Window(), player::CPreviewCtrl::kMessageDegradedDisplay,
                            player::CPreviewCtrl::kMessageDegradedDisplay, PM_REMOVE))
            DispatchMessageA(&message);
        const auto notices =
            std::count(seen.begin(), seen.end(), player::CPreviewCtrl::kMessageDegradedDisplay);
        return std::make_pair(static_cast<int>(notices), shot);
    };
    const auto [first, shot] = paintCountingNotices(many);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(host.Control()->LastFrameDegraded());
    // No mark at the top right: the back colour there.
    EXPECT_EQ(shot.ColorAt(160 - 3 - 8, 3 + 8), 0xC0C0C0u);
    EXPECT_EQ(paintCountingNotices(many).first, 0); // still degraded: no second notice
    EXPECT_EQ(paintCountingNotices(few).first, 0);
    EXPECT_FALSE(host.Control()->LastFrameDegraded());
    EXPECT_EQ(paintCountingNotices(many).first, 1); // degraded again
    host.Private()->SetLightSets(nullptr);
    Release(house);
    for (Light_*& light : many)
        QVReleaseLight(&light);
    player::SetSettingIndicateDegradedDisplay(indicate);
    player::SetSettingDlgOnDegradedDisplay(notice);
}

TEST_F(HostInterfaceTest, TheMagnifierShowsTheSceneUnderThePointerEnlarged) {
    TestHost host(400, 300);
    ShowHouse(host);
    IWQ5Player2* player = host.Player();
    VARIANT_BOOL shown = VARIANT_TRUE;
    FLOAT zoom = 0;
    ASSERT_EQ(player->IsShowingMagnifier(&shown), S_OK);
    EXPECT_EQ(shown, VARIANT_FALSE);
    ASSERT_EQ(player->GetMagnifierZoom(&zoom), S_OK);
    EXPECT_FLOAT_EQ(zoom, 2);
    EXPECT_EQ(player->SetMagnifierZoom(0), E_INVALIDARG);
    POINT pointer{210, 140}; // off the centre, so a lens upside down or off would show
    ClientToScreen(host.Window(), &pointer);
    SetCursorPos(pointer.x, pointer.y);
    const platform::testing::Image plain = host.Paint();
    ASSERT_EQ(player->ShowMagnifier(VARIANT_TRUE), S_OK);
    const platform::testing::Image lens = host.Paint();
    platform::testing::SaveImage(lens, "player_magnifier");
    ASSERT_FALSE(lens.pixels.empty());
    // Outside the lens nothing changes; inside, what lay d pixels from the pointer lies 2 d away.
    EXPECT_EQ(lens.ColorAt(10, 10), plain.ColorAt(10, 10));
    EXPECT_EQ(lens.ColorAt(395, 295), plain.ColorAt(395, 295));
    int same = 0, changed = 0, total = 0;
    for (int dy = -90; dy <= 90; dy += 6)
        for (int dx = -90; dx <= 90; dx += 6) {
            if (dx * dx + dy * dy > 85 * 85) continue;
            ++total;
            const uint32_t a = lens.ColorAt(210 + dx, 140 + dy),
                           b = plain.ColorAt(210 + dx / 2, 140 + dy / 2);
            auto near = [](uint32_t x, uint32_t y) {
                for (int shift = 0; shift < 24; shift += 8)
                    if (std::abs(static_cast<int>((x >> shift) & 0xFF) -
                                 static_cast<int>((y >> shift) & 0xFF)) > 40)
                        return false;
                return true;
            };
            same += near(a, b);
            changed += a != plain.ColorAt(210 + dx, 140 + dy);
        }
    EXPECT_GT(same, total * 7 / 10);
    EXPECT_GT(changed, total / 3);
    // The lens's rim is its frame: opaque, so it looks the same wherever the lens moves, and not
    // what the scene shows there.
    POINT moved{180, 155};
    ClientToScreen(host.Window(), &moved);
    SetCursorPos(moved.x, moved.y);
    const platform::testing::Image elsewhere = host.Paint();
    platform::testing::SaveImage(elsewhere, "player_magnifier_moved");
    int rim = 0, sameRim = 0, notScene = 0;
    for (int step = 0; step < 32; ++step) {
        const double angle = step * 3.14159265 / 16;
        for (const double radius : {117.0, 121.0}) {
            const int dx = static_cast<int>(std::lround(radius * std::cos(angle))),
                      dy = static_cast<int>(std::lround(radius * std::sin(angle)));
            const uint32_t a = lens.ColorAt(210 + dx, 140 + dy), b = elsewhere.ColorAt(180 + dx, 155 + dy);
            ++rim;
            bool close = true;
            for (int shift = 0; shift < 24; shift += 8)
                close = close && std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                          static_cast<int>((b >> shift) & 0xFF)) <= 8;
            sameRim += close;
            notScene += a != plain.ColorAt(210 + dx, 140 + dy);
        }
    }
    EXPECT_GE(sameRim, rim * 95 / 100);
    EXPECT_GE(notScene, rim * 9 / 10);
    // Outside the client the lens goes.
    SetCursorPos(pointer.x + 1000, pointer.y);
    EXPECT_EQ(host.Paint().pixels, plain.pixels);
    ASSERT_EQ(player->ShowMagnifier(VARIANT_FALSE), S_OK);
}

TEST_F(HostInterfaceTest, ActivatingTheControlGivesItTheFocus) {
    TestHost host(100, 100);
    SetFocus(nullptr);
    ASSERT_EQ(host.Private()->ActivateControl(), S_OK);
    EXPECT_TRUE(host.Control()->UIActive());
    ASSERT_EQ(host.Private()->ActivateControl(), S_OK); // already active: the focus only
    EXPECT_EQ(GetFocus(), host.Window());
}

} // namespace

namespace {

// An input hook that answers for the keyboard and the pointer and notes every call.
struct RecordingInputHook : player::IWQ5PlayerInputHook {
    player::CPreviewCtrl* control = nullptr;
    std::vector<std::string> calls;
    std::vector<LONG> cursors;
    std::vector<int> keysHeld;
    POINT pointer{};
    DWORD word = 0;
    bool record = false;
    bool recordedAtEnd = false;
    std::u16string tooltip;
    POINT tooltipAt{-1, -1};

    bool panelAtEnd = false, panelAtFinish = false;
    std::function<void()> whileRecording;

    // The word is written whatever the answer: a paint not recorded still ends with 0.
    bool RecordThisPaint(DWORD* outputWord) override {
        calls.push_back("record");
        *outputWord = word;
        if (whileRecording) whileRecording();
        return record;
    }
    void EndPaint(DWORD outputWord) override {
        calls.push_back("end " + std::to_string(outputWord));
        recordedAtEnd = control->PaintRecorded();
        panelAtEnd = control->PanelShown();
    }
    void Reserved2() override { calls.push_back("slot 2"); }
    void CursorSet(LONG cursor) override { cursors.push_back(cursor); }
    void ToolTip(const OLECHAR* text, POINT position) override {
        calls.push_back(text ? "tooltip" : "tooltip hidden");
        tooltip = text ? text : u"";
        tooltipAt = position;
    }
    SHORT KeyState(int virtualKey) override {
        return std::find(keysHeld.begin(), keysHeld.end(), virtualKey) != keysHeld.end() ? 1 : 0;
    }
    void CursorPosition(POINT* point) override { *point = pointer; }
    void Reserved7() override { calls.push_back("slot 7"); }
    void BeginPaint() override { calls.push_back("begin"); }
    void FinishPaint() override {
        calls.push_back("finish");
        panelAtFinish = control->PanelShown();
    }
    bool MayApplyPartParameters() override { return true; }
};

// The hook brackets each screen paint (a recorded one gets its word back at the end), stands in
// for the keyboard and the pointer, and hears of every cursor and tooltip the control sets.
TEST_F(HostInterfaceTest, TheInputHookSeesThePaintsAndStandsInForKeysAndPointer) {
    TestHost host(320, 240);
    ShowHouse(host);
    player::CPreviewCtrl* control = host.Control();
    RecordingInputHook hook;
    hook.control = control;
    ASSERT_EQ(host.Private()->SetInputHook(&hook), S_OK);

    hook.word = 55;
    host.Paint();
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"begin", "record", "end 0", "finish"}));
    EXPECT_FALSE(hook.recordedAtEnd);
    hook.calls.clear();
    hook.record = true;
    hook.word = 77;
    host.Paint();
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"begin", "record", "end 77", "finish"}));
    EXPECT_TRUE(hook.recordedAtEnd);
    EXPECT_FALSE(control->PaintRecorded()) << "the end of the paint clears it";

    // Keys and the pointer come from the hook, whatever the system's say.
    EXPECT_EQ(control->GetModifierKeys(), 0);
    hook.keysHeld = {VK_SHIFT, VK_LSHIFT, VK_MENU};
    EXPECT_EQ(control->GetModifierKeys(), wq5KeyShift | wq5KeyLShift | wq5KeyMenu);
    hook.pointer = {1234, 567};
    POINT pointer{};
    control->GetPointerPosition(&pointer);
    EXPECT_EQ(pointer.x, 1234);
    EXPECT_EQ(pointer.y, 567);

    // The cursors: a fixed one, and the context cursor with the zoom key the hook holds.
    ASSERT_EQ(host.Player()->SetCursorMode(wq5CursorHAND), S_OK);
    EXPECT_TRUE(control->ChooseCursor(true));
    ASSERT_EQ(host.Player()->SetCursorMode(wq5CursorContext), S_OK);
    hook.keysHeld = {VK_CONTROL};
    control->ChooseCursor(true); // the test program carries no module cursors: none is set
    EXPECT_EQ(hook.cursors, (std::vector<LONG>{wq5CursorHAND, wq5CursorZOOM}));
    // While a long calculation holds the control, any mode shows the wait cursor.
    control->SetLongOperationRunning(true);
    for (wq5CursorTypes mode : {wq5CursorContext, wq5CursorHAND}) {
        ASSERT_EQ(host.Player()->SetCursorMode(mode), S_OK);
        SetCursor(nullptr);
        EXPECT_TRUE(control->ChooseCursor(true));
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    }
    control->SetLongOperationRunning(false);
    EXPECT_EQ(hook.cursors, (std::vector<LONG>{wq5CursorHAND, wq5CursorZOOM}));
    ASSERT_EQ(host.Player()->SetCursorMode(wq5CursorContext), S_OK);

    // The tooltip: the hook's pointer inside the client shows it even though the system's
    // pointer is far away, and the hook hears its text and place, then that it went.
    std::vector<playertest::Received> events;
    platform::com::ComPtr<playertest::EventSink> sink;
    sink.Attach(new playertest::EventSink("sink", &events));
    sink->reply = u"Front wall";
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink.Get());
    SetCursorPos(5000, 5000);
    POINT inside{160, 120};
    ClientToScreen(host.Window(), &inside);
    hook.pointer = inside;
    hook.keysHeld.clear();
    SendMessageA(host.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    ASSERT_TRUE(control->HoverText().has_value());
    hook.calls.clear();
    hook.cursors.clear();
    SendMessageA(host.Window(), WM_TIMER, player::CPreviewCtrl::kTimerToolTip, 0);
    EXPECT_TRUE(control->ToolTipShown());
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"tooltip"}));
    EXPECT_EQ(hook.tooltip, u"Front wall");
    EXPECT_EQ(hook.tooltipAt.x, 160);
    EXPECT_EQ(hook.tooltipAt.y, 120);
    EXPECT_EQ(hook.cursors, (std::vector<LONG>{32512})) << "the arrow over the tooltip";
    control->HideToolTip();
    EXPECT_EQ(hook.calls.back(), "tooltip hidden");
    EXPECT_EQ(hook.tooltipAt.x, 0);
    EXPECT_EQ(hook.tooltipAt.y, 0);
    EXPECT_EQ(std::count(hook.calls.begin(), hook.calls.end(), "slot 2") +
                  std::count(hook.calls.begin(), hook.calls.end(), "slot 7"),
              0);
    ASSERT_EQ(host.Private()->SetInputHook(nullptr), S_OK);
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
}

} // namespace

namespace {

// With nothing to show the paint's recorded part ends before the idle panel is drawn; the
// finish comes after it. A hook replaced during a paint hears nothing more of it, and the new one
// nothing of a paint it did not see begin.
TEST_F(HostInterfaceTest, TheInputHooksPaintEndsBeforeTheIdlePanelAndStaysWithTheHookThatBeganIt) {
    TestHost host(320, 240);
    ShowHouse(host);
    player::CPreviewCtrl* control = host.Control();
    ASSERT_FALSE(control->PanelShown());
    ASSERT_EQ(host.Private()->ReleaseScene(), S_OK);
    RecordingInputHook hook;
    hook.control = control;
    ASSERT_EQ(host.Private()->SetInputHook(&hook), S_OK);
    host.Paint();
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"begin", "record", "end 0", "finish"}));
    EXPECT_FALSE(hook.panelAtEnd);
    EXPECT_TRUE(hook.panelAtFinish);

    RecordingInputHook next;
    next.control = control;
    hook.calls.clear();
    hook.record = true;
    hook.whileRecording = [&] { host.Private()->SetInputHook(&next); };
    host.Paint();
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"begin", "record"}));
    EXPECT_TRUE(next.calls.empty());
    EXPECT_FALSE(control->PaintRecorded());
    hook.whileRecording = nullptr;
    host.Paint();
    EXPECT_EQ(next.calls, (std::vector<std::string>{"begin", "record", "end 0", "finish"}));
    ASSERT_EQ(host.Private()->SetInputHook(nullptr), S_OK);
}

// The lens: 72 triangles fanned about the centre, each rim point's picture coordinates mirrored
// through the picture's centre, the fan closing on its first rim point.
TEST_F(HostInterfaceTest, TheLensDiscIsSeventyTwoTrianglesWithMirroredPictureCoordinates) {
    TestHost host(64, 48); // the constructor needs a running engine
    ModelConstructor_* constructor = nullptr;
    ASSERT_EQ(CreateModelConstructor(&constructor), S_OK);
    ASSERT_EQ(player::CPreviewCtrl::BuildDiscModel(constructor), S_OK);
    ASSERT_EQ(constructor->vertices.size(), 72u * 3);
    const float step = 5 * 3.14159265f / 180;
    for (const size_t t : {size_t{0}, size_t{17}, size_t{71}}) {
        const ConstructorVertex* v = &constructor->vertices[t * 3];
        EXPECT_FLOAT_EQ(v[0].x, 0);
        EXPECT_FLOAT_EQ(v[0].u, 0.5f);
        EXPECT_FLOAT_EQ(v[0].v, 0.5f);
        for (int corner = 1; corner <= 2; ++corner) {
            const float a = step * static_cast<float>(t + static_cast<size_t>(corner) - 1);
            EXPECT_NEAR(v[corner].x, std::cos(a), 1e-5) << t;
            EXPECT_NEAR(v[corner].y, std::sin(a), 1e-5) << t;
            EXPECT_NEAR(v[corner].z, 0, 1e-6);
            EXPECT_NEAR(v[corner].u, 0.5f - 0.5f * std::cos(a), 1e-5) << t;
            EXPECT_NEAR(v[corner].v, 0.5f - 0.5f * std::sin(a), 1e-5) << t;
        }
    }
    EXPECT_FLOAT_EQ(constructor->vertices[1].u, 0); // the first rim point (1, 0)
    EXPECT_FLOAT_EQ(constructor->vertices[1].v, 0.5f);
    Model_* model = nullptr;
    ASSERT_EQ(CreateModelFromConstructor(&constructor, &model, 0), S_OK);
    ASSERT_NE(model, nullptr);
    uint32_t triangles = 0;
    for (const ModelPartEntry& part : model->parts)
        triangles += part.triangleCount;
    EXPECT_EQ(triangles, 72u);
    QVReleaseModel(&model);
}

} // namespace

namespace {

uint32_t PixelOf(Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color colour;
    bitmap.GetPixel(x, y, &colour);
    return colour.GetValue() & 0xFFFFFFu;
}

} // namespace

// Slots 17 and 46: the engine's table of global switches and its two size values.
TEST_F(HostInterfaceTest, TheEngineSlotsSetTheSwitchTableAndReadTheSizeValues) {
    TestHost host(100, 100);
    player::IWQ5PlayerPrivate4* priv = host.Private();
    AllGlobals_* engine = StartedEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(priv->SetEngineSwitch(2, TRUE), S_OK);
    EXPECT_EQ(engine->keepLoadedData[2], 1);
    EXPECT_EQ(priv->SetEngineSwitch(2, FALSE), S_OK);
    EXPECT_EQ(engine->keepLoadedData[2], 0);
    // A switch beyond the table writes nothing.
    EXPECT_EQ(priv->SetEngineSwitch(kLoaderKindCount, TRUE), E_INVALIDARG);
    EXPECT_EQ(priv->SetEngineSwitch(-1, TRUE), E_INVALIDARG);

    engine->lightBufferWidthLimit = 512;
    LONG width = 0, height = 0;
    ASSERT_EQ(priv->GetEngineValues(&width, &height), S_OK);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, static_cast<LONG>(kDefaultLightBufferLimit));
    engine->lightBufferWidthLimit = kDefaultLightBufferLimit;
    EXPECT_EQ(priv->GetEngineValues(nullptr, &height), E_INVALIDARG);
}

// Slots 21 and 22: a changed object is told to the engine (its bounds and pictures go stale) and
// the special-material flag follows the object's parts; a part record the object lacks is no
// failure of the host's call.
TEST_F(HostInterfaceTest, ChangedObjectsAndRemovedRecordsRecomputeTheSpecialMaterialFlag) {
    TestHost host(100, 100);
    player::IWQ5PlayerPrivate4* priv = host.Private();
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    Object_* object = house[0];
    EXPECT_FALSE(host.Control()->SpecialMaterial());
    D3DXVECTOR3 low, high;
    ASSERT_EQ(ObjectGetBoundingBox(object, &low, &high), S_OK);
    ASSERT_EQ(object->boundsValid, 1);

    Model_* model = nullptr;
    ASSERT_EQ(ObjectGetModel(object, &model), S_OK);
    const uint32_t type = model->parts[0].typeWord;
    model->parts[0].typeWord = 0x3004; // a mirror kind once the low 12 bits are masked
    ASSERT_EQ(priv->ObjectChanged(object), S_OK);
    EXPECT_TRUE(host.Control()->SpecialMaterial());
    EXPECT_EQ(object->boundsValid, 0);
    EXPECT_EQ(priv->ObjectChanged(nullptr), E_INVALIDARG);

    model->parts[0].typeWord = type;
    const D3DXPLANE plane(0, 0, 1, 0);
    ASSERT_EQ(SetObjectPartOverride(object, 0, 7, &plane), S_OK);
    ASSERT_EQ(object->Overrides(PartOverrideList::Scene).size(), 1u);
    EXPECT_EQ(priv->RemoveObjectRecord(object, 0), S_OK);
    EXPECT_TRUE(object->Overrides(PartOverrideList::Scene).empty());
    EXPECT_FALSE(host.Control()->SpecialMaterial());
    EXPECT_EQ(priv->RemoveObjectRecord(object, 0), S_OK); // none left: the engine's E_FAIL stays inside
    QVReleaseModel(&model);
    Release(house);
}

// Slots 29, 41 and 43: pictures of the scene at the client's size and at an image's size, and a
// texture's picture.
TEST_F(HostInterfaceTest, TheSceneAndATextureComeOutAsPictures) {
    TestHost host(160, 120);
    ShowHouse(host);
    player::IWQ5PlayerPrivate4* priv = host.Private();
    Gdiplus::Bitmap* scene = nullptr;
    ASSERT_EQ(priv->RenderToBitmap(&scene), S_OK);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetWidth(), 160u);
    EXPECT_EQ(scene->GetHeight(), 120u);
    EXPECT_EQ(PixelOf(*scene, 2, 2), 0xC0C0C0u); // BackColor around the house
    EXPECT_NE(PixelOf(*scene, 80, 60), 0xC0C0C0u);
    delete scene;
    EXPECT_EQ(priv->RenderToBitmap(nullptr), E_INVALIDARG);

    Gdiplus::Bitmap image(64, 48, Gdiplus::PixelFormat32bppARGB);
    player::HostImageTarget target{&image, -1};
    ASSERT_EQ(priv->RenderIntoImage(&target), S_OK);
    EXPECT_EQ(target.result, 0);
    EXPECT_EQ(PixelOf(image, 1, 1), 0xC0C0C0u);
    EXPECT_NE(PixelOf(image, 32, 24), 0xC0C0C0u);
    player::HostImageTarget none{nullptr, 0};
    EXPECT_EQ(priv->RenderIntoImage(&none), E_INVALIDARG);

    Texture_* brick = nullptr;
    const std::string file = std::string(WQ5_SAMPLES_DIR) + "/house/brick.png";
    ASSERT_EQ(LoadTexture(file.c_str(), nullptr, &brick), S_OK);
    Gdiplus::Bitmap* picture = nullptr;
    ASSERT_EQ(priv->TextureToBitmap(brick, &picture), S_OK);
    ASSERT_NE(picture, nullptr);
    Gdiplus::Bitmap source(platform::base::Utf8ToUtf16(file).c_str());
    EXPECT_EQ(picture->GetWidth(), source.GetWidth());
    EXPECT_EQ(PixelOf(*picture, 3, 3), PixelOf(source, 3, 3));
    delete picture;
    EXPECT_EQ(priv->TextureToBitmap(nullptr, &picture), E_INVALIDARG);
    QVReleaseTexture(&brick);
}

// Slot 47: a wheel message the host forwards zooms as the control's own wheel does; other
// messages do nothing.
TEST_F(HostInterfaceTest, AForwardedWheelZoomsAndOtherMessagesAreIgnored) {
    TestHost host(160, 120);
    ShowHouse(host);
    player::IWQ5PlayerPrivate4* priv = host.Private();
    const auto zoom = [&] {
        FLOAT value = 0;
        EXPECT_EQ(host.Player()->get_Zoom(&value), S_OK);
        return value;
    };
    POINT centre{80, 60};
    ClientToScreen(host.Window(), &centre);
    const LPARAM at = MAKELPARAM(centre.x, centre.y);
    const FLOAT before = zoom();
    EXPECT_EQ(priv->ForwardMouseWheel(WM_MOUSEMOVE, MAKEWPARAM(0, 120), at), S_OK);
    EXPECT_FLOAT_EQ(zoom(), before);
    EXPECT_EQ(priv->ForwardMouseWheel(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), at), S_OK);
    const FLOAT nearer = zoom();
    EXPECT_NE(nearer, before);
    // The other way round goes back.
    EXPECT_EQ(priv->ForwardMouseWheel(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), at), S_OK);
    EXPECT_LT((zoom() - nearer) * (nearer - before), 0);
}

// The objects' own model lights follow bit 4 of Lights until the host gives lights of its own,
// which switch them off.
TEST_F(HostInterfaceTest, TheModelLightsFollowLightsUntilTheHostGivesItsOwn) {
    TestHost host(100, 100);
    std::vector<Object_*> house = House(host);
    host.SetObjects(house);
    Object_* object = house[0];
    EXPECT_EQ(object->lampsOn, 1); // Lights is 31
    ASSERT_EQ(host.Player()->put_Lights(15), S_OK);
    EXPECT_EQ(object->lampsOn, 0);
    ASSERT_EQ(host.Player()->put_Lights(31), S_OK);
    EXPECT_EQ(object->lampsOn, 1);

    LightDesc desc{};
    InitLightDesc(&desc);
    Light_* light = nullptr;
    ASSERT_EQ(CreateLight(&desc, &light), S_OK);
    const std::vector<Light_*> lights{light};
    ASSERT_EQ(host.Private()->SetHostLights(&lights), S_OK);
    EXPECT_EQ(object->lampsOn, 0);
    ASSERT_EQ(host.Player()->put_Lights(31), S_OK);
    EXPECT_EQ(object->lampsOn, 0); // the host's lights stay in charge
    QVReleaseLight(&light);
    Release(house);
}
