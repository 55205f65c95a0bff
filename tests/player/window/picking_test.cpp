// The control in a window of its own (no host engine): picking what lies under a point, the
// pointer tracking, the animation parameters of a started control, and a control saved to a
// stream, a storage and a property bag and loaded into a new control in another host window,
// whose picture matches pixel for pixel.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "platform/axhost/axhost.h"
#include "platform/com/propbag.h"
#include "platform/com/storage.h"
#include "platform/com/utf16.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/player/support/own_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

namespace {

using platform::com::ComPtr;
using playertest::OwnHost;

class ControlPicking : public playertest::OwnHouseTest {};

TEST_F(ControlPicking, APickAtTheHouseFindsItsEntryAndTheBackgroundFindsNothing) {
    OwnHost host(320, 240);
    host.Activate(true);
    ASSERT_NE(host.Window(), nullptr);
    ShowHouse(host);
    LONG id = 9, sub = 9, cookie = 9;
    VARIANT_BOOL hit = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->GetPickInfo(160, 120, &id, &sub, &cookie, &hit), S_OK);
    EXPECT_TRUE(hit);
    EXPECT_EQ(id, 0);
    EXPECT_GE(sub, 0);
    ASSERT_EQ(host.Player()->GetPickInfo(1, 1, &id, &sub, &cookie, &hit), S_OK);
    EXPECT_FALSE(hit);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(sub, -1);
    EXPECT_EQ(cookie, 0);
    EXPECT_EQ(host.Player()->GetPickInfo(1, 1, &id, nullptr, &cookie, &hit), E_POINTER);
    // Points no window holds, and no numbers at all, hit nothing.
    for (const float far :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e9f}) {
        hit = VARIANT_TRUE;
        ASSERT_EQ(host.Player()->GetPickInfo(far, 120, &id, &sub, &cookie, &hit), S_OK);
        EXPECT_FALSE(hit);
        ASSERT_EQ(host.Player()->GetPickInfo(160, -far, &id, &sub, &cookie, &hit), S_OK);
        EXPECT_FALSE(hit);
    }

    // The pointer over the house: the last picked point is on it, inside the scene's box.
    std::vector<playertest::Received> events;
    ComPtr<playertest::EventSink> sink;
    sink.Attach(new playertest::EventSink("sink", &events));
    const DWORD cookieSink = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink.Get());
    SendMessageA(host.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(host.Player()->GetLastPickedPosition(wq5CoordsWorld, &x, &y, &z), S_OK);
    float box[6] = {};
    ASSERT_EQ(host.Player()->GetSceneBBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]), S_OK);
    EXPECT_NE(x * x + y * y + z * z, 0.0f);
    EXPECT_GE(x, box[0] - 1e-3f);
    EXPECT_LE(x, box[1] + 1e-3f);
    EXPECT_GE(z, box[4] - 1e-3f);
    EXPECT_LE(z, box[5] + 1e-3f);
    // One SubObjectPicked for the change, none while the pointer stays on the same part and none
    // when it leaves the objects.
    const auto picked = [&] {
        return std::count_if(events.begin(), events.end(), [](auto& e) { return e.dispid == 1; });
    };
    EXPECT_EQ(picked(), 1);
    SendMessageA(host.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    EXPECT_EQ(picked(), 1);
    SendMessageA(host.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(picked(), 1);
    // The subobject's names: the database's ("XY") and the control's language, here the universal
    // entry; the name a sink gives is shown instead.
    ASSERT_EQ(sink->picked.size(), 1u);
    const LONG subobject = sink->picked[0].index;
    EXPECT_GE(subobject, 0);
    EXPECT_EQ(sink->picked[0].local, u"");
    std::string names;
    for (LONG k = 0; k <= subobject; ++k)
        names +=
            "XYdb" + std::to_string(k) + "\x01XXpart" + std::to_string(k) + "\x01" + std::string(1, '\0');
    names.push_back('\0');
    Model_* model = nullptr;
    ASSERT_EQ(ObjectGetModel(host.Control()->Objects().Find(0)->object, &model), S_OK);
    model->ApplyDataRecord(
        {kDataRecordPartNames, reinterpret_cast<BYTE*>(names.data()), static_cast<DWORD>(names.size())});
    QVReleaseModel(&model);
    SendMessageA(host.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    ASSERT_EQ(sink->picked.size(), 2u);
    const std::string k = std::to_string(subobject);
    EXPECT_EQ(sink->picked[1],
              (playertest::EventSink::Picked{subobject, platform::com::Utf8ToUtf16("part" + k),
                                             platform::com::Utf8ToUtf16("db" + k)}));
    EXPECT_EQ(host.Control()->HoverText(), "part" + k);
    SendMessageA(host.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    sink->reply = u"Shown";
    SendMessageA(host.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(160, 120));
    EXPECT_EQ(host.Control()->HoverText(), "Shown");
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookieSink);

    // A started control with an object without animation: S_OK, false, and an empty text.
    float length = 0, rate = 0;
    LONG count = 0;
    VARIANT_BOOL animated = VARIANT_TRUE;
    ASSERT_EQ(host.Player()->GetAnimationParameters(&length, &rate, &count, &animated), S_OK);
    EXPECT_FALSE(animated);
    BSTR text = nullptr;
    ASSERT_EQ(host.Player()->GetAnimationParametersAsString(&text), S_OK);
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);
    EXPECT_EQ(host.Player()->StopAnimation(), S_OK);
}

namespace {

// The number of pixels in which a channel of two pictures differs by more than `levels` (all when
// the sizes differ).
size_t Differences(const platform::testing::Image& a, const platform::testing::Image& b, int levels = 0) {
    if (a.width != b.width || a.height != b.height) return std::max(a.pixels.size(), b.pixels.size()) + 1;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                         static_cast<int>((b.pixels[i] >> shift) & 0xFF)) > levels) {
                ++n;
                break;
            }
    return n;
}

template <class I> ComPtr<I> As(IUnknown* object, REFIID iid) {
    ComPtr<I> result;
    EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf())), S_OK);
    return result;
}

} // namespace

TEST_F(ControlPicking, ASavedControlLoadsIntoAnotherHostWithTheSamePicture) {
    OwnHost first(320, 240);
    ASSERT_EQ(first.Player()->put_BackColor(RGB(40, 90, 160)), S_OK);
    first.Activate(true);
    ShowHouse(first);
    // A moved view and changed properties.
    ASSERT_EQ(first.Player()->put_Phi(200.0f), S_OK);
    ASSERT_EQ(first.Player()->put_Psi(20.0f), S_OK);
    ASSERT_EQ(first.Player()->put_TooltipTimeout(900), S_OK);
    const platform::testing::Image original = first.Paint();
    platform::testing::SaveImage(original, "player_roundtrip_original");

    // The stream.
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()), S_OK);
    ASSERT_EQ(As<IPersistStreamInit>(first.Player(), IID_IPersistStreamInit)->Save(stream.Get(), TRUE), S_OK);
    // The storage, with the object's file embedded.
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.GetAddressOf()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, storage.GetAddressOf()),
              S_OK);
    ASSERT_EQ(first.Player()->put_SaveFilesWithDocument(VARIANT_TRUE), S_OK);
    ASSERT_EQ(As<IPersistStorage>(first.Player(), IID_IPersistStorage)->Save(storage.Get(), FALSE), S_OK);
    ASSERT_EQ(first.Player()->put_SaveFilesWithDocument(VARIANT_FALSE), S_OK);
    // The property bag.
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(platform::com::CreateMemoryPropertyBag(bag.GetAddressOf()), S_OK);
    ASSERT_EQ(As<IPersistPropertyBag>(first.Player(), IID_IPersistPropertyBag)->Save(bag.Get(), TRUE, TRUE),
              S_OK);

    struct Way {
        const char* name;
        std::function<void(OwnHost&)> load;
    };
    const Way ways[] = {
        {"stream",
         [&](OwnHost& host) {
             stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
             ASSERT_EQ(As<IPersistStreamInit>(host.Player(), IID_IPersistStreamInit)->Load(stream.Get()),
                       S_OK);
             host.Activate(false);
         }},
        {"storage",
         [&](OwnHost& host) {
             ASSERT_EQ(As<IPersistStorage>(host.Player(), IID_IPersistStorage)->Load(storage.Get()), S_OK);
             host.Activate(false);
         }},
        {"property bag", [&](OwnHost& host) { host.Activate(true, bag.Get()); }},
    };
    std::optional<platform::testing::Image> reference;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        OwnHost second(320, 240);
        way.load(second);
        ASSERT_NE(second.Window(), nullptr);
        second.Paint(); // the first paint starts the object's load where it is still to come
        for (int i = 0; i < 500 && !second.Control()->ObjectDisplayed(); ++i) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(second.Control()->ObjectDisplayed());
        const platform::testing::Image copy = second.Paint();
        platform::testing::SaveImage(copy, std::string("player_roundtrip_") +
                                               (way.name[0] == 'p' ? "bag" : way.name));
        float phi = 0, psi = 0;
        second.Player()->get_Phi(&phi);
        second.Player()->get_Psi(&psi);
        EXPECT_NEAR(phi, 200.0f, 1e-3);
        EXPECT_NEAR(psi, 20.0f, 1e-3);
        OLE_COLOR colour = 0;
        second.Player()->get_BackColor(&colour);
        EXPECT_EQ(colour, static_cast<OLE_COLOR>(RGB(40, 90, 160)));
        LONG timeout = 0;
        second.Player()->get_TooltipTimeout(&timeout);
        EXPECT_EQ(timeout, 900);
        // The view is rebuilt from the saved angles the way the original built it: pixel for pixel.
        EXPECT_EQ(Differences(original, copy), 0u);
        if (!reference) {
            reference = copy;
            continue;
        }
        // Every way brings back exactly the same picture.
        EXPECT_EQ(Differences(*reference, copy), 0u);
    }
}

} // namespace

namespace {

// The brightness of a pixel (sum of its channels).
int Brightness(uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF) + static_cast<int>((pixel >> 8) & 0xFF) +
           static_cast<int>(pixel & 0xFF);
}

} // namespace

// The all-transparent display shows the house half see-through over a white background (the
// material is black at half alpha, so the house turns grey); switching it off brings the picture
// back pixel for pixel.
// A hook that holds the keys it is given and answers nothing else.
struct KeysInputHook : player::IWQ5PlayerInputHook {
    std::vector<int> held;
    bool RecordThisPaint(DWORD*) override { return false; }
    void EndPaint(DWORD) override {}
    void Reserved2() override {}
    void CursorSet(LONG) override {}
    void ToolTip(const OLECHAR*, POINT) override {}
    SHORT KeyState(int key) override {
        return std::find(held.begin(), held.end(), key) != held.end() ? 1 : 0;
    }
    void CursorPosition(POINT* point) override { *point = POINT{-10000, -10000}; }
    void Reserved7() override {}
    void BeginPaint() override {}
    void FinishPaint() override {}
    bool MayApplyPartParameters() override { return true; }
};

// Transparent parts are seen through unless Ctrl is held; with an input hook the hook's keys
// count, not the system's.
TEST_F(ControlPicking, TransparentPartsArePickedWhileTheHookHoldsCtrl) {
    OwnHost host(320, 240);
    host.Activate(true);
    ShowHouse(host);
    ComPtr<player::IWQ5PlayerPrivate4> hosting;
    ASSERT_EQ(host.Player()->QueryInterface(player::IID_IWQ5PlayerPrivate4,
                                            reinterpret_cast<void**>(hosting.GetAddressOf())),
              S_OK);
    KeysInputHook hook;
    ASSERT_EQ(hosting->SetInputHook(&hook), S_OK);
    const auto pick = [&] {
        LONG id = -1, sub = -1, cookie = 0;
        VARIANT_BOOL hit = VARIANT_FALSE;
        EXPECT_EQ(host.Player()->GetPickInfo(160, 120, &id, &sub, &cookie, &hit), S_OK);
        return hit == VARIANT_TRUE;
    };
    EXPECT_TRUE(pick());
    wq5DisplayMode mode{};
    ASSERT_EQ(host.Player()->get_DisplayMode(&mode), S_OK);
    ASSERT_EQ(host.Player()->put_DisplayMode(
                  static_cast<wq5DisplayMode>(static_cast<LONG>(mode) | wq5DispFlagAlltrans)),
              S_OK);
    host.Paint();
    EXPECT_FALSE(pick());
    hook.held = {VK_CONTROL};
    EXPECT_TRUE(pick());
    ASSERT_EQ(hosting->SetInputHook(nullptr), S_OK);
}

TEST_F(ControlPicking, TheTransparentDisplayShowsTheBackgroundThroughTheHouse) {
    OwnHost host(320, 240);
    ASSERT_EQ(host.Player()->put_BackColor(RGB(255, 255, 255)), S_OK);
    host.Activate(true);
    ShowHouse(host);
    const platform::testing::Image opaque = host.Paint();
    wq5DisplayMode mode{};
    ASSERT_EQ(host.Player()->get_DisplayMode(&mode), S_OK);
    ASSERT_EQ(host.Player()->put_DisplayMode(
                  static_cast<wq5DisplayMode>(static_cast<LONG>(mode) | wq5DispFlagAlltrans)),
              S_OK);
    const platform::testing::Image transparent = host.Paint();
    platform::testing::SaveImage(opaque, "player_house_opaque");
    platform::testing::SaveImage(transparent, "player_house_all_transparent");
    // Where the house was drawn (not the white background) the transparent picture lies between
    // black and white: neither the opaque colours nor an empty background.
    size_t house = 0, between = 0;
    for (size_t i = 0; i < opaque.pixels.size(); ++i) {
        if (Brightness(opaque.pixels[i]) >= 3 * 250) continue;
        ++house;
        const int b = Brightness(transparent.pixels[i]);
        if (b > 3 * 60 && b < 3 * 245 && transparent.pixels[i] != opaque.pixels[i]) ++between;
    }
    ASSERT_GT(house, 1000u);
    EXPECT_GT(between, house * 3 / 4);
    ASSERT_EQ(host.Player()->put_DisplayMode(mode), S_OK);
    EXPECT_EQ(Differences(host.Paint(), opaque), 0u);
}
