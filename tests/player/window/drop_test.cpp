// Files dropped onto the control in its own window through OLE drag and drop (DoDragDrop with
// scripted pointer steps): object files, pictures onto the part under the pointer, material
// files, and what is refused; the script's drag-in of a new object; the material drag's reports.
#include "engine/scene/material.h"
#include "engine/scene/texture.h"
#include "platform/com/dragdrop/dragdrop.h"
#include "platform/com/object.h"
#include "platform/com/utf16.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/user32/seams.h"
#include "player/control/caches.h"
#include "player/engine/picture_writers.h"
#include "player/engine/player_engine.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/player/support/own_host.h"
#include "tests/support/bstr.h"
#include "tests/support/http_server.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using platform::com::ComPtr;
using playertest::OwnHost;
using playertest::Received;

constexpr DISPID kTextureChanged = 7, kMaterialChanged = 8, kFileDropped = 15, kMaterialDragMove = 16;

using wq5test::NewBstr;

// Drops when the left button is let go.
class LeftButtonSource final : public platform::com::Object<IDropSource> {
public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// A green JPEG picture of 16 x 16 pixels.
void WriteJpeg(const std::string& file) {
    PictureTarget target{};
    target.width = 16;
    target.height = 16;
    target.fileName = file.c_str();
    target.kind = kPictureTargetJpeg;
    target.jpegQuality = 0.9f;
    std::unique_ptr<PictureWriter> writer = MakePictureWriter(target);
    ASSERT_TRUE(writer && writer->Open());
    std::vector<BYTE> rows(16 * 16 * 4);
    for (size_t i = 0; i < rows.size(); i += 4) {
        rows[i] = 20;      // blue
        rows[i + 1] = 200; // green
        rows[i + 2] = 30;  // red
        rows[i + 3] = 255;
    }
    ASSERT_TRUE(writer->WriteRows(rows.data(), 16));
    ASSERT_TRUE(writer->Finish());
}

class ControlDrops : public playertest::OwnHouseTest {
protected:
    // Drags the files from outside over the client points and lets go at the last: the drag's
    // answer and its effect.
    static std::pair<HRESULT, DWORD> DropAlong(OwnHost& host, const std::vector<std::string>& files,
                                               const std::vector<POINT>& path, DWORD keys = 0) {
        std::vector<platform::testing::DragStep> steps;
        POINT screen{};
        for (POINT client : path) {
            screen = client;
            ClientToScreen(host.Window(), &screen);
            steps.push_back({screen.x, screen.y, static_cast<uint32_t>(MK_LBUTTON | keys)});
        }
        steps.push_back({screen.x, screen.y, static_cast<uint32_t>(keys)});
        platform::testing::ScriptDrag(std::move(steps));
        ComPtr<IDataObject> data;
        EXPECT_EQ(platform::com::CreateFileDropDataObject(files, data.GetAddressOf()), S_OK);
        ComPtr<LeftButtonSource> source;
        source.Attach(new LeftButtonSource);
        DWORD effect = 99;
        const HRESULT hr = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY, &effect);
        return {hr, effect};
    }
    static std::pair<HRESULT, DWORD> Drop(OwnHost& host, const std::vector<std::string>& files, POINT client,
                                          DWORD keys = 0) {
        return DropAlong(host, files, {client, client}, keys);
    }
    static std::vector<DISPID> Dispids(const std::vector<Received>& events) {
        std::vector<DISPID> out;
        for (const Received& e : events)
            if (e.dispid == kTextureChanged || e.dispid == kMaterialChanged || e.dispid == kFileDropped ||
                e.dispid == kMaterialDragMove || e.dispid == 5)
                out.push_back(e.dispid);
        return out;
    }
    // The colour texture of the part under the client point (a reference), null for none.
    static Texture_* TextureAt(OwnHost& host, POINT client) {
        Texture_* texture = nullptr;
        int32_t object = -1;
        LONG index = -1;
        host.Control()->DropHitTest(client, false, &texture, &object, &index);
        return texture;
    }
};

const POINT kCentre{160, 120}, kCorner{2, 2};

TEST_F(ControlDrops, ObjectFilesLoadWhereverTheyAreDroppedAndTwoFilesAreRefused) {
    OwnHost host(320, 240);
    host.Activate(true);
    ASSERT_NE(host.Window(), nullptr);
    host.Paint();
    std::vector<Received> events;
    ComPtr<playertest::EventSink> sink;
    sink.Attach(new playertest::EventSink("sink", &events));
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink.Get());

    // Every kind is off for a new control.
    EXPECT_EQ(Drop(host, {house_}, kCorner), std::make_pair(DRAGDROP_S_CANCEL, DWORD{DROPEFFECT_NONE}));
    ASSERT_EQ(host.Player()->put_DragDropEnabled(wq5DragDropObjects), S_OK);
    EXPECT_EQ(Drop(host, {house_, house_}, kCorner),
              std::make_pair(DRAGDROP_S_CANCEL, DWORD{DROPEFFECT_NONE}));
    ASSERT_EQ(host.Player()->put_LoadObjectMenuEnabled(VARIANT_FALSE), S_OK);
    EXPECT_EQ(Drop(host, {house_}, kCorner).first, DRAGDROP_S_CANCEL) << "loading is off";
    EXPECT_TRUE(Dispids(events).empty());
    EXPECT_TRUE(host.Control()->HostObjects().empty());

    // Over the empty corner, where nothing can be picked: the file loads through LoadObject.
    ASSERT_EQ(host.Player()->put_LoadObjectMenuEnabled(VARIANT_TRUE), S_OK);
    EXPECT_EQ(Drop(host, {house_}, kCorner), std::make_pair(DRAGDROP_S_DROP, DWORD{DROPEFFECT_COPY}));
    EXPECT_EQ(Dispids(events), (std::vector<DISPID>{5, kFileDropped})) << "ObjectLoaded, then FileDropped";
    BSTR url = nullptr;
    ASSERT_EQ(host.Player()->get_ObjectURL(&url), S_OK);
    EXPECT_EQ(platform::com::Utf16ToUtf8(std::u16string_view(url, SysStringLen(url))), "file://" + house_);
    SysFreeString(url);
    host.Paint();
    EXPECT_EQ(host.Control()->HostObjects().size(), 1u);
    playertest::Received last = events.back();
    EXPECT_EQ(last.types, (std::vector<VARTYPE>{VT_I4, VT_I4, VT_BSTR}));
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
}

// With pictures allowed, a JPEG on a textured part replaces its texture: TextureChanged, then
// FileDropped. Over the background nothing can take it.
TEST_F(ControlDrops, APictureOnATexturedPartReplacesItsTexture) {
    OwnHost host(320, 240);
    host.Activate(true);
    ShowHouse(host);
    const std::string jpeg = (dir_.path() / "grass.jpg").string();
    WriteJpeg(jpeg);
    std::vector<Received> events;
    ComPtr<playertest::EventSink> sink;
    sink.Attach(new playertest::EventSink("sink", &events));
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink.Get());
    platform::testing::SaveSnapshot(host.Window(), "drop_texture_before");

    Texture_* before = TextureAt(host, kCentre);
    ASSERT_NE(before, nullptr) << "the house's roof is textured";
    EXPECT_EQ(Drop(host, {jpeg}, kCentre).first, DRAGDROP_S_CANCEL) << "pictures are off";
    ASSERT_EQ(host.Player()->put_DragDropEnabled(wq5DragDropTextures), S_OK);
    EXPECT_EQ(Drop(host, {jpeg}, kCorner).first, DRAGDROP_S_CANCEL) << "nothing under the corner";
    EXPECT_EQ(Drop(host, {jpeg, jpeg}, kCentre).first, DRAGDROP_S_CANCEL);
    EXPECT_TRUE(Dispids(events).empty());

    EXPECT_EQ(Drop(host, {jpeg}, kCentre), std::make_pair(DRAGDROP_S_DROP, DWORD{DROPEFFECT_COPY}));
    EXPECT_EQ(Dispids(events), (std::vector<DISPID>{kTextureChanged, kFileDropped}));
    Texture_* after = TextureAt(host, kCentre);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, player::Caches().textures.Find(jpeg).Get()) << "the dropped file, cached under its name";
    QVReleaseTexture(&before);
    if (after) QVReleaseTexture(&after);
    const platform::testing::Image picture = host.Paint();
    platform::testing::SaveSnapshot(host.Window(), "drop_texture_after");
    // Entered over the background, the drag becomes possible over the roof.
    events.clear();
    EXPECT_EQ(DropAlong(host, {jpeg}, {kCorner, kCorner, kCentre}),
              std::make_pair(DRAGDROP_S_DROP, DWORD{DROPEFFECT_COPY}));
    EXPECT_EQ(Dispids(events), (std::vector<DISPID>{kTextureChanged, kFileDropped}));
    // A part whose texture was taken away keeps its texture index: the drop is taken, but there is
    // no texture to replace.
    Texture_* texture = nullptr;
    int32_t object = -1;
    LONG index = -1;
    ASSERT_TRUE(host.Control()->DropHitTest(kCentre, false, &texture, &object, &index));
    if (texture) QVReleaseTexture(&texture);
    BSTR none = NewBstr("");
    VARIANT_BOOL replaced = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->ReplaceTexture(index, none, &replaced), S_OK);
    SysFreeString(none);
    ASSERT_TRUE(replaced);
    events.clear();
    EXPECT_EQ(Drop(host, {jpeg}, kCentre).first, DRAGDROP_S_DROP);
    EXPECT_EQ(Dispids(events), (std::vector<DISPID>{kFileDropped}));
    ASSERT_TRUE(host.Control()->DropHitTest(kCentre, false, &texture, &object, &index));
    EXPECT_EQ(texture, nullptr) << "still no texture there";
    // The green picture covers the roof under the point.
    const COLORREF pixel = picture.ColorAt(kCentre.x, kCentre.y);
    EXPECT_GT(GetGValue(pixel), GetRValue(pixel) + 40) << std::hex << pixel;
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
}

// What another program may hand over that is not an ordinary file, and a safe page's drops
// outside its folders, are refused before anything is read.
TEST_F(ControlDrops, NamesThatAreNoOrdinaryFileOrOutsideTheAllowedFoldersAreRefused) {
    OwnHost host(320, 240);
    host.Activate(true);
    ShowHouse(host);
    ASSERT_EQ(
        host.Player()->put_DragDropEnabled(wq5DragDropObjects | wq5DragDropTextures | wq5DragDropMaterials),
        S_OK);
    const std::filesystem::path folder = dir_.path() / "folder.png";
    std::filesystem::create_directory(folder);
    const std::string pipe = (dir_.path() / "pipe.jpg").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string notMaterial = dir_.write("noise.qpm", "no material in here").string();
    std::vector<Received> events;
    ComPtr<playertest::EventSink> sink;
    sink.Attach(new playertest::EventSink("sink", &events));
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink.Get());
    for (const std::string& name : {folder.string(), pipe, (dir_.path() / "missing.png").string(),
                                    notMaterial, (dir_.path() / "notes.txt").string()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Drop(host, {name}, kCentre).first, DRAGDROP_S_CANCEL);
    }
    const std::string jpeg = (dir_.path() / "grass.jpg").string();
    WriteJpeg(jpeg);
    ComPtr<IObjectSafety> safety;
    ASSERT_EQ(
        host.Player()->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(safety.GetAddressOf())),
        S_OK);
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    EXPECT_EQ(Drop(host, {jpeg}, kCentre).first, DRAGDROP_S_CANCEL) << "the host allows no folder";
    EXPECT_EQ(Drop(host, {house_}, kCorner).first, DRAGDROP_S_CANCEL);
    EXPECT_TRUE(Dispids(events).empty());
    EXPECT_EQ(player::Caches().textures.Find(jpeg).Get(), nullptr) << "the picture was not read";
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
}

// A material file onto the object: its values go into the object's material of id 0 and
// MaterialChanged is told; the same file again changes nothing and tells nothing but the drop,
// as does a drop onto an object without a material of id 0 (the house's).
TEST_F(ControlDrops, AMaterialDropChangesTheMaterialAndOnlyAChangeIsTold) {
    OwnHost host(320, 240);
    host.Activate(true);
    ShowHouse(host);
    ASSERT_EQ(host.Player()->put_DragDropEnabled(wq5DragDropMaterials), S_OK);
    const std::string red =
        dir_.write("red.qpm", "[Material]\nName=R\n[R]\nkdiffus=1\nRGBDiffus=1,0,0\n").string();
    std::vector<Received> events;
    ComPtr<playertest::EventSink> sink;
    sink.Attach(new playertest::EventSink("sink", &events));
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink.Get());
    EXPECT_EQ(Drop(host, {red}, kCorner).first, DRAGDROP_S_CANCEL) << "nothing under the corner";
    EXPECT_EQ(Drop(host, {red}, kCentre), std::make_pair(DRAGDROP_S_DROP, DWORD{DROPEFFECT_COPY}));
    EXPECT_EQ(Dispids(events), (std::vector<DISPID>{kFileDropped})) << "the house has no material 0";

    // A square of material 0.
    const std::string square = (dir_.path() / "square.wq5").string();
    {
        const wq5test::Bytes bytes =
            wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
        std::ofstream(square, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    BSTR file = NewBstr(square);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->LoadObject(file, &ok), S_OK);
    SysFreeString(file);
    ASSERT_TRUE(ok);
    host.Paint();
    events.clear();
    EXPECT_EQ(Drop(host, {red}, kCentre), std::make_pair(DRAGDROP_S_DROP, DWORD{DROPEFFECT_COPY}));
    EXPECT_EQ(Dispids(events), (std::vector<DISPID>{kMaterialChanged, kFileDropped}));
    Material_* material = nullptr;
    ASSERT_EQ(ObjectFindMaterialById(host.Control()->HostObjects()[0], 0, &material, nullptr), S_OK);
    EXPECT_EQ(material->baseDiffuse.r, 1.0f);
    EXPECT_EQ(material->baseDiffuse.g, 0.0f);
    QVReleaseMaterial(&material);
    // The file's material is transparent (alpha 0.4): only with Ctrl held is it picked.
    events.clear();
    EXPECT_EQ(Drop(host, {red}, kCentre).first, DRAGDROP_S_CANCEL);
    EXPECT_EQ(Drop(host, {red}, kCentre, MK_CONTROL).first, DRAGDROP_S_DROP);
    EXPECT_EQ(Dispids(events), (std::vector<DISPID>{kFileDropped})) << "nothing changed, nothing told";
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
}

// The script's drag-in: only for the user's pressed button at this window; the new entry waits
// invisible (or borrows a default's object) at the drag position until the drag ends.
TEST_F(ControlDrops, TheDragInStartsOnlyWithThePressedButtonAndEndsWithItsFlags) {
    OwnHost host(320, 240);
    host.Activate(true);
    ShowHouse(host);
    HWND top = GetAncestor(host.Window(), GA_ROOT);
    SetForegroundWindow(top);
    POINT screen = kCentre;
    ClientToScreen(host.Window(), &screen);
    SetCursorPos(screen.x, screen.y);
    BSTR url = NewBstr(house_);
    LONG id = 7;
    ASSERT_EQ(host.Player()->DragAndDropObject(url, 1, &id), S_OK);
    EXPECT_EQ(id, -1) << "no button down";
    EXPECT_FALSE(host.Control()->MouseCaptured()) << "the capture is given back";

    platform::user32::SetAsyncKeyState(VK_LBUTTON, true);
    ASSERT_EQ(host.Player()->put_Walkthrough(VARIANT_TRUE), S_OK);
    ASSERT_EQ(host.Player()->DragAndDropObject(url, 5, &id), S_OK);
    ASSERT_GT(id, 0);
    const player::ObjectEntry* entry = host.Control()->Objects().Find(id);
    ASSERT_NE(entry, nullptr);
    // Loaded at once from the local file, the object moves with the drag; the entry is shown
    // only when the drag ends with it.
    EXPECT_FALSE(entry->visible);
    EXPECT_TRUE(entry->wanted);
    EXPECT_EQ(entry->moveFlags, 5);
    ASSERT_NE(entry->object, nullptr);
    ASSERT_EQ(host.Control()->DragIn()->moving.size(), 1u);
    EXPECT_EQ(host.Control()->DragIn()->moving[0], entry->object);
    EXPECT_EQ(host.Control()->Objects().dragged, id);
    EXPECT_TRUE(host.Control()->DragInActive());
    EXPECT_TRUE(host.Control()->MouseCaptured());
    VARIANT_BOOL walking = VARIANT_TRUE;
    host.Player()->get_Walkthrough(&walking);
    EXPECT_FALSE(walking);
    // The pointer at the centre lies on the plane through the view target.
    const D3DXVECTOR3 at = host.Control()->DragPosition();
    EXPECT_EQ(entry->placement._41, at.x);
    EXPECT_EQ(entry->placement._43, at.z);
    const D3DXVECTOR3 target = host.Control()->View().target;
    EXPECT_NEAR(at.x, target.x, 0.05f);
    EXPECT_NEAR(at.y, target.y, 0.05f);
    EXPECT_NEAR(at.z, target.z, 0.05f);
    ASSERT_NE(host.Control()->DragIn(), nullptr);
    EXPECT_EQ(std::memcmp(&host.Control()->DragIn()->startPlacement, &entry->placement, sizeof(D3DXMATRIX)),
              0);
    LONG again = 9;
    ASSERT_EQ(host.Player()->DragAndDropObject(url, 1, &again), S_OK);
    EXPECT_EQ(again, -1) << "one drag at a time";
    host.Control()->EndDragIn(1);
    EXPECT_TRUE(entry->visible);
    EXPECT_TRUE(entry->wanted);
    EXPECT_EQ(host.Control()->Objects().dragged, -1);
    EXPECT_EQ(host.Control()->DragIn(), nullptr);

    // A default entry with an object lends it, and it moves with the drag.
    ASSERT_EQ(host.Player()->DragAndDropObjectWithDefault(url, 1, 0, &id), S_OK);
    ASSERT_GT(id, 0);
    entry = host.Control()->Objects().Find(id);
    EXPECT_TRUE(entry->usesDefault);
    EXPECT_EQ(entry->object, host.Control()->Objects().Find(0)->object);
    ASSERT_EQ(host.Control()->DragIn()->moving.size(), 1u);
    EXPECT_EQ(host.Control()->DragIn()->moving[0], entry->object);
    host.Control()->EndDragIn(0);
    EXPECT_FALSE(entry->visible);
    EXPECT_FALSE(entry->wanted);
    // A default without an object counts as none.
    LONG empty = -1;
    ASSERT_EQ(host.Player()->AddObject(url, &empty), S_OK);
    ASSERT_EQ(host.Player()->DragAndDropObjectWithDefault(url, 1, empty, &id), S_OK);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(host.Control()->Objects().Find(id)->usesDefault);
    host.Control()->EndDragIn(0);

    // Another program's window in front: no drag.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    ASSERT_EQ(host.Player()->DragAndDropObject(url, 1, &id), S_OK);
    EXPECT_EQ(id, -1);
    DestroyWindow(other);
    platform::user32::SetAsyncKeyState(VK_LBUTTON, false);
    SysFreeString(url);
}

// A safe page's drag-in of a local file it may not reach is refused before anything starts.
TEST_F(ControlDrops, ASafePagesDragInOfAFileOutsideItsFoldersIsRefused) {
    OwnHost host(320, 240);
    host.Activate(true);
    SetForegroundWindow(GetAncestor(host.Window(), GA_ROOT));
    IObjectSafety* safety = nullptr;
    ASSERT_EQ(host.Player()->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    safety->Release();
    platform::user32::SetAsyncKeyState(VK_LBUTTON, true);
    const int32_t count = host.Control()->Objects().Count();
    for (const std::string& address : {house_, "file://" + house_, house_ + ".missing"}) {
        BSTR url = NewBstr(address);
        LONG id = 7;
        EXPECT_EQ(host.Player()->DragAndDropObject(url, 1, &id), E_ACCESSDENIED) << address;
        SysFreeString(url);
        EXPECT_EQ(id, -1) << address;
        EXPECT_EQ(host.Control()->Objects().dragged, -1) << address;
        EXPECT_EQ(host.Control()->Objects().Count(), count) << address;
        EXPECT_FALSE(host.Control()->MouseCaptured()) << address;
    }
    platform::user32::SetAsyncKeyState(VK_LBUTTON, false);
}

// A control that goes while its drag-in still downloads (before its thread pumped once, and after
// the server saw the request) ends the download and frees it: the leak checker finds nothing.
TEST_F(ControlDrops, AControlThatGoesDuringADragInDownloadFreesIt) {
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse stalled;
    stalled.stall = true;
    server.Route("/stalled.wq5", stalled);
    for (bool requested : {false, true}) {
        {
            OwnHost host(320, 240);
            host.Activate(true);
            SetForegroundWindow(GetAncestor(host.Window(), GA_ROOT));
            platform::user32::SetAsyncKeyState(VK_LBUTTON, true);
            BSTR url = NewBstr(server.Url("/stalled.wq5"));
            LONG id = -1;
            ASSERT_EQ(host.Player()->DragAndDropObject(url, 1, &id), S_OK);
            SysFreeString(url);
            platform::user32::SetAsyncKeyState(VK_LBUTTON, false);
            ASSERT_GE(id, 0);
            EXPECT_TRUE(host.Control()->DownloadsRunning());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            MSG msg;
            while (requested && server.Requests().empty() && std::chrono::steady_clock::now() < deadline)
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (requested) {
            EXPECT_TRUE(server.WaitForEnd("/stalled.wq5", std::chrono::seconds(10)));
        }
    }
}

// The material drag reports the part under a point as MaterialDragMove (flags 16 from the
// script's member); an ignored entry is looked through and shown again.
TEST_F(ControlDrops, FireMaterialDragReportsThePartUnderThePoint) {
    OwnHost host(320, 240);
    host.Activate(true);
    ShowHouse(host);
    std::vector<Received> events;
    ComPtr<playertest::EventSink> sink;
    sink.Attach(new playertest::EventSink("sink", &events));
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink.Get());
    const auto moves = [&] {
        return std::count_if(events.begin(), events.end(),
                             [](auto& e) { return e.dispid == kMaterialDragMove; });
    };
    ASSERT_EQ(host.Player()->FireMaterialDrag(0, 160, 120, 0, VARIANT_FALSE, -1, VARIANT_FALSE), S_OK);
    EXPECT_EQ(moves(), 1);
    ASSERT_EQ(host.Player()->FireMaterialDrag(0, 2, 2, 0, VARIANT_FALSE, -1, VARIANT_FALSE), S_OK);
    EXPECT_EQ(moves(), 1) << "nothing under the corner";
    // In world coordinates: the view target lies on the house.
    const D3DXVECTOR3 target = host.Control()->View().target;
    ASSERT_EQ(
        host.Player()->FireMaterialDrag(0, target.x, target.y, target.z, VARIANT_TRUE, -1, VARIANT_FALSE),
        S_OK);
    EXPECT_EQ(moves(), 2);
    // The house ignored: nothing is hit, and it is shown again afterwards.
    ASSERT_EQ(host.Player()->FireMaterialDrag(0, 160, 120, 0, VARIANT_FALSE, 0, VARIANT_FALSE), S_OK);
    EXPECT_EQ(moves(), 2);
    EXPECT_TRUE(host.Control()->Objects().Find(0)->visible);
    // One hidden already stays hidden.
    ASSERT_EQ(host.Player()->FireMaterialDrag(0, 160, 120, 0, VARIANT_FALSE, 99, VARIANT_FALSE), S_OK);
    EXPECT_EQ(moves(), 3) << "an id of no entry ignores nothing";
    LONG chair = -1;
    BSTR url = NewBstr("chair.wq5");
    ASSERT_EQ(host.Player()->AddObject(url, &chair), S_OK);
    SysFreeString(url);
    ASSERT_EQ(host.Player()->FireMaterialDrag(0, 160, 120, 0, VARIANT_FALSE, chair, VARIANT_FALSE), S_OK);
    EXPECT_EQ(moves(), 4);
    EXPECT_FALSE(host.Control()->Objects().Find(chair)->visible);
    // The material-drag mode reports the pointer as it moves.
    ASSERT_EQ(host.Player()->MaterialDragMode(VARIANT_TRUE, 0), S_OK);
    platform::testing::MoveMouse(host.Window(), kCentre);
    EXPECT_EQ(moves(), 5);
    // A press over the house holds the mouse until the release; both are reported.
    SendMessageA(host.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kCentre.x, kCentre.y));
    EXPECT_EQ(moves(), 6);
    EXPECT_TRUE(host.Control()->MouseCaptured());
    SendMessageA(host.Window(), WM_LBUTTONUP, 0, MAKELPARAM(kCentre.x, kCentre.y));
    EXPECT_EQ(moves(), 7);
    EXPECT_FALSE(host.Control()->MouseCaptured());
    // Over the background nothing is reported and nothing held.
    SendMessageA(host.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kCorner.x, kCorner.y));
    EXPECT_FALSE(host.Control()->MouseCaptured());
    SendMessageA(host.Window(), WM_LBUTTONUP, 0, MAKELPARAM(kCorner.x, kCorner.y));
    EXPECT_EQ(moves(), 7);
    ASSERT_EQ(host.Player()->MaterialDragMode(VARIANT_FALSE, 0), S_OK);
    platform::testing::MoveMouse(host.Window(), POINT{161, 121});
    EXPECT_EQ(moves(), 7);
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
}

} // namespace
