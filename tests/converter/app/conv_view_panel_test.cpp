// The converter view inside a stand-in of the converter's main frame: the options panel that lists
// the parts with their materials, giving parts materials by dropping, pasting, clicking and
// separating, the light list in the toolbar and the light dialog.
#include "tests/converter/app/conv_view_fixture.h"

#include "api/wrappers/material_transfer.h"
#include "converter/app/conv_view_host.h"
#include "converter/app/conv_view_panel.h"
#include "converter/app/material_drag.h"
#include "converter/app/material_saving.h"
#include "converter/drivers/object_file_format.h"
#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "formats/p3d/codec/p3d_write_params.h"
#include "framework/dialogs/container_dialog.h"
#include "framework/messages/registered_messages.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/launch.h"
#include "platform/win32/message_box.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace drv = platform::testing;
namespace fs = std::filesystem;

// --- The texts of the panel

TEST(ConvViewPanelTexts, PartsAreNumberedRightAlignedWithTwoBlanksBeforeTheName) {
    struct Case {
        bool single;
        uint32_t object, part;
        const char* expected;
    };
    // Both numbers count from zero inside and from one on screen, each padded to two columns:
    // object 9 with part 10 reads "10 11". With a single object its number is left out.
    for (const Case& c :
         {Case{true, 0, 0, " 1  Wood"}, Case{true, 0, 9, "10  Wood"}, Case{false, 0, 1, " 1  2  Wood"},
          Case{false, 11, 0, "12  1  Wood"}, Case{false, 9, 10, "10 11  Wood"}})
        EXPECT_EQ(convapp::SubObjectItemText(c.single, c.object, c.part, "Wood"), c.expected);
    // Two different numbers are packed, so swapped halves would be noticed.
    EXPECT_EQ(convapp::SubObjectPart(convapp::MakeSubObject(3, 7)), 7u);
    EXPECT_EQ(convapp::SubObjectObject(convapp::MakeSubObject(3, 7)), 3u);
}

TEST(ConvViewPanelTexts, NamelessMaterialsAreNamedAfterTheirTexture) {
    struct Case {
        const char* texture;
        const char* expected;
    };
    // Whatever stands before the > is dropped, then the extension. A long path keeps its first
    // piece and its last two, with dots between them. The last row is long as well, but it has a
    // single folder and so nothing in the middle to leave out.
    for (const Case& c : {
             Case{"brick.png", "brick"},
             Case{"wood", "wood"},
             Case{"", ""},
             Case{"maps.zip>oak.jpg", "oak"},
             Case{"maps.zip>oak", "oak"}, // a member without an extension keeps its name
             Case{"maps.v2>oak.tga", "oak"},
             Case{"models/maps.v2/oak", "models/maps.v2/oak"}, // a dot in a folder is no extension
             Case{"C:\\a\\b.png", "C:\\a\\b"},                 // short enough
             Case{"C:\\textures\\wood\\outdoor\\planks\\oak.png", "C:\\...\\planks\\oak"},
             Case{"lib.zip>C:\\textures\\wood\\outdoor\\planks\\oak.png", "C:\\...\\planks\\oak"},
             Case{"averyveryveryverylongname\\oak.png", "averyveryveryverylongname\\oak"},
         })
        EXPECT_EQ(convapp::NameFromTexture(c.texture), c.expected) << c.texture;
}

// --- The view in a main frame

// The main frame as the view sees it: the held viewer interface, the material bar that takes the
// panel as its top window, and a toolbar with slot 640.
class HostFrame : public CWnd, public Cwq5ConvViewHostIF {
public:
    // Gives back the reference on a player that is still held when the frame goes.
    ~HostFrame() override { SetViewerInterface(nullptr); }
    IWQ5Player2* GetViewerInterface() override { return player; }
    // The new player gets its reference before the old one is released, so setting the same player
    // again cannot drop its last reference. Null just lets go of the held one.
    void SetViewerInterface(IWQ5Player2* fresh) override {
        if (fresh) fresh->AddRef();
        if (player) player->Release();
        player = fresh;
    }
    // The panel that is replaced is hidden, not destroyed, so its view can put it back later. The
    // new one becomes a child of the bar, and a panel without a window is noted but not shown.
    void SetPanelTopWindow(CWnd* window) override {
        if (window == top) return;
        if (top && top->m_hWnd) top->ShowWindow(SW_HIDE);
        top = window;
        if (top && top->m_hWnd) {
            top->SetParent(&bar);
            ::MoveWindow(top->m_hWnd, 0, 0, 160, 240, TRUE);
            top->ShowWindow(SW_SHOW);
        }
    }
    CWnd* GetToolbarWindow() override { return toolbar.m_hWnd ? &toolbar : nullptr; }
    // Only slot 640 exists here; for any other number the rectangle is left as it was.
    bool GetToolbarSlotRect(UINT slot, RECT* rect) override {
        if (slot != 640) return false;
        *rect = RECT{4, 2, 104, 22};
        return true;
    }
    // Returns the window that was in the slot until now, so the caller learns what it has
    // displaced. A number other than 640 changes nothing.
    CWnd* ExchangeToolbarSlotWindow(UINT slot, CWnd* window) override {
        CWnd* previous = slotWindow;
        if (slot == 640) slotWindow = window;
        return previous;
    }
    // This frame has no material tree, so the calls about it get fixed answers.
    bool CreateObjectCategory() override { return true; }
    bool AppendObjectName() override { return false; }
    hierarchy::CHierNodeBase* GetCurrentMaterialFolder() override { return nullptr; }

    // Holds a counted reference, unlike the two window pointers below, which own nothing.
    IWQ5Player2* player = nullptr;
    CWnd* top = nullptr;
    CWnd* slotWindow = nullptr;
    CWnd toolbar, bar;
};

// Records what an update handler says.
struct RecordingCmdUI : CCmdUI {
    // -1 means that no handler has spoken, which a test can tell from a plain off.
    int enabled = -1, checked = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int check) override { checked = check; }
};

// The base SetUp has opened the house sample but made no view, so a test can still swap or alter
// the model first.
class ConvViewPanelTest : public convtest::ConvViewTest {
protected:
    void SetUp() override {
        ConvViewTest::SetUp();
        // A failed ASSERT in the base only leaves the base function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(host.CreateEx(0, "STATIC", "WQ5Converter", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                  720, 400, nullptr, nullptr));
        ASSERT_TRUE(host.toolbar.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 720, 26, host.m_hWnd,
                                          nullptr));
        ASSERT_TRUE(host.bar.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 560, 26, 160,
                                      374, host.m_hWnd, nullptr));
        // Kept so that TearDown can put it back before the host window goes; MFC may end the
        // application when its main window is destroyed.
        previousMain_ = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = &host;
        drv::SetMessageBoxAnswer(0);
    }
    void TearDown() override {
        // The view goes while the host is still whole, because on its way out it takes its player,
        // panel and light list back from the frame.
        if (view && ::IsWindow(view->m_hWnd)) view->DestroyWindow();
        // A view deletes itself together with its window, so the base TearDown must not find this
        // pointer any more.
        view = nullptr;
        drv::PumpUntilIdle();
        // A test that stopped at a failed ASSERT may have left a hook that refers to its local
        // variables.
        drv::OnModalLoop(nullptr);
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = previousMain_;
        // The player's reference has to be gone before the base class shuts down COM and the
        // engine.
        host.SetViewerInterface(nullptr);
        if (host.m_hWnd) host.DestroyWindow();
        ConvViewTest::TearDown();
    }
    // The view in the frame's client area, beside the material bar.
    void MakeHostedView() {
        view = new Cwq5ConvChildView;
        CCreateContext context;
        // The view takes its document from the create context, so this is set before Create.
        context.m_pCurrentDoc = document;
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 26, 560, 400}, &host,
                                 AFX_IDW_PANE_FIRST, &context));
        // Called by hand, since no MFC frame window is there to send the initial update.
        view->OnInitialUpdate();
        drv::PumpUntilIdle();
        ASSERT_NE(view->GetPlayer(), nullptr);
        ASSERT_NE(view->GetOptionsPanel(), nullptr);
    }
    // A copy of the house model written as an object file of count objects, opened as the document.
    void OpenHouses(int count) {
        qornvis::qvhObjectWrapper house((dir_.path() / "models" / "house.dae").string().c_str(), nullptr);
        ASSERT_TRUE(house.IsValid());
        std::vector<Object_*> objects;
        for (int i = 0; i < count; ++i) {
            // Each clone is a reference of its own and is released after the encoding.
            objects.push_back(house.Get()->Clone());
            D3DXMATRIX shift;
            // Moves the copies along x in steps of 12: the first stays at 0, the second stands at
            // 12, the fifth at 48.
            D3DXMatrixTranslation(&shift, static_cast<float>(i) * 12.0f, 0, 0);
            ObjectSetTransform(objects.back(), &shift);
        }
        P3DWriteParams params;
        InitP3DWriteParams(&params);
        BYTE* data = nullptr;
        DWORD size = 0;
        ASSERT_EQ(P3DEncode(objects.data(), static_cast<DWORD>(objects.size()), &params, &data, &size,
                            nullptr, &kObjectFileFormat.format),
                  S_OK);
        const std::string path =
            (dir_.path() / "models" / ("houses" + std::to_string(count) + ".z3q")).string();
        // The stream is a temporary, so the file is closed at the end of the statement and
        // complete before the document opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
        // The encoder allocated the data, so it goes back through the matching free function and
        // not through delete.
        P3DBuffer buffer{data, size};
        FreeP3DBuffer(&buffer, size);
        for (Object_*& object : objects)
            QVReleaseObject(&object);
        InvalidateLoaderKind(kLoaderKindModel);
        ASSERT_TRUE(document->OnOpenDocument(path.c_str()));
    }
    // Gives an empty list when the panel has no combo box.
    std::vector<std::string> ComboTexts() {
        std::vector<std::string> texts;
        CExtSubObjNoCB* combo = view->GetOptionsPanel()->SubObjectCombo();
        for (int i = 0; combo && i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            texts.emplace_back(text.GetString());
        }
        return texts;
    }
    qornvis::CQVLoadedObjects& Written() { return document->GetJob()->GetWrittenList(); }
    qornvis::CQVLoadedObjects& Displayed() { return document->GetJob()->GetDisplayedList(); }
    std::string PartName(qornvis::CQVLoadedObjects& list, uint32_t object, uint32_t part) {
        return MaterialName(convapp::GetPartMaterial(list, object, part));
    }
    // Every part's material name, object by object, of both lists (which must agree).
    std::vector<std::string> PartNames() {
        std::vector<std::string> names;
        // The house has two parts, so part p of object o lands at index o * 2 + p; the tests count
        // on this order.
        for (uint32_t object = 0; object < Written().Objects().size(); ++object)
            for (uint32_t part = 0; part < 2; ++part) {
                names.push_back(PartName(Written(), object, part));
                // A change that reached only one of the two lists shows up here, in every test
                // that compares names.
                EXPECT_EQ(PartName(Displayed(), object, part), names.back());
            }
        return names;
    }
    static qornvis::qvhMaterialWrapper Named(const char* name, float red, float green, float blue) {
        qornvis::qvhMaterialWrapper material(red, green, blue);
        // The constructor takes only a colour, so the name is set on the material behind the
        // wrapper.
        material.Get()->name = CopyName(name);
        return material;
    }
    // Goes through the view's command routing, so the result tells whether the view has a handler,
    // not whether the command had an effect.
    BOOL Run(UINT command) { return view->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr); }
    RecordingCmdUI Update(UINT command) {
        RecordingCmdUI ui;
        // MFC handlers that serve several commands tell them apart by this id.
        ui.m_nID = command;
        view->OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    // The part shown at a point of the view (client coordinates of the player window).
    player::PickResult PickAt(POINT client) {
        drv::Snapshot(host.m_hWnd); // a drawn frame, so that picks have a view
        ::ClientToScreen(view->GetPlayerWindow()->m_hWnd, &client);
        // ClientToScreen converts in place, so client holds screen coordinates from here on.
        player::PickResult pick;
        view->GetPrivate()->PickAt(&client, 1, &pick);
        return pick;
    }
    // The first point of a coarse grid that shows a part.
    player::PickResult FindPart(POINT* at) {
        player::PickResult pick;
        // Both loops test the hit, so the point stays at the place that was found. Without a hit
        // it ends as the last one tried, (460, 340).
        for (LONG y = 40; y < 360 && !pick.hit; y += 20)
            for (LONG x = 20; x < 480 && !pick.hit; x += 20) {
                pick = PickAt(POINT{x, y});
                *at = POINT{x, y};
            }
        return pick;
    }
    // Plays the end of a drag from the material bar: looks up the control inside the player window
    // and sends it the registered drop message, with the material in wParam and the packed point
    // in lParam. Returns -1 when there is no control window to send to.
    LRESULT Drop(const qornvis::qvhMaterialWrapper& material, POINT client) {
        COleControlSite* site = COleControlSite::FromWindow(view->GetPlayerWindow()->m_hWnd);
        HWND control = nullptr;
        if (!site || FAILED(site->m_pInPlaceObject->GetWindow(&control))) return -1;
        const convapp::OfferedMaterial offer(&material); // as the material bar's drag offers it
        // Sent and not posted, so the offer and the material are still alive while the control
        // handles the drop.
        return ::SendMessageA(control, RegisterWindowMessageA(framework::messages::kDragMaterialDrop),
                              reinterpret_cast<WPARAM>(&material), MAKELPARAM(client.x, client.y));
    }
    void SetApplyOnChange(bool on) {
        CWnd* box = view->GetOptionsPanel()->GetDlgItem(convapp::kApplyOnChangeCheck);
        ASSERT_NE(box, nullptr);
        // Clicks the box instead of setting its check, so that the panel's own handler runs. A box
        // already in the wanted state is left alone, since a click would turn it over.
        if ((box->SendMessage(BM_GETCHECK) == BST_CHECKED) != on) box->SendMessage(BM_CLICK);
        drv::PumpUntilIdle();
        ASSERT_EQ(view->GetOptionsPanel()->ApplyOnChange(), on);
    }

    HostFrame host;
    CWnd* previousMain_ = nullptr;
};

TEST_F(ConvViewPanelTest, TheFrameGetsThePlayerAndThePanelWhichListsTheSingleObjectsParts) {
    MakeHostedView();
    EXPECT_EQ(host.player, view->GetPlayer());
    EXPECT_EQ(host.top, view->GetOptionsPanel());
    EXPECT_TRUE(view->GetOptionsPanel()->IsWindowVisible());
    const std::vector<std::string> texts = ComboTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The expected name is read from the written list, so the test does not depend on how the
    // sample names its materials.
    EXPECT_EQ(texts[0], " 1  " + PartName(Written(), 0, 0));
    EXPECT_EQ(texts[1], " 2  " + PartName(Written(), 0, 1));
    EXPECT_FALSE(PartName(Written(), 0, 0).empty());
    // The first part is current, its material on the button.
    EXPECT_EQ(view->GetOptionsPanel()->CurrentSubObject(), 0u);
    EXPECT_EQ(MaterialName(view->GetOptionsPanel()->CurrentMaterial()), PartName(Written(), 0, 0));
    EXPECT_TRUE(view->GetOptionsPanel()->ApplyOnChange());
    // The light list sits in the toolbar slot; the commands of the list follow it.
    ASSERT_NE(view->GetLightCombo(), nullptr);
    EXPECT_EQ(host.slotWindow, view->GetLightCombo());
    EXPECT_EQ(::GetParent(view->GetLightCombo()->m_hWnd), host.toolbar.m_hWnd);
    EXPECT_EQ(Update(641).enabled, 1);
    EXPECT_EQ(Update(739).enabled, 1);
    // No light sets in an imported file.
    for (UINT command : {764u, 765u, 766u})
        EXPECT_EQ(Update(command).enabled, 0);
    // Greyed and checked are independent: 764 cannot be chosen here but still carries the mark.
    EXPECT_EQ(Update(764).checked, 1);
    drv::SaveSnapshot(host.m_hWnd, "converter_view_panel");

    view->DestroyWindow();
    view = nullptr;
    // The frame holds bare pointers to the panel and the list, so the view has to take them back
    // before their windows are gone.
    EXPECT_EQ(host.top, nullptr);
    EXPECT_EQ(host.slotWindow, nullptr);
    EXPECT_EQ(host.player, nullptr);
}

TEST_F(ConvViewPanelTest, SeveralObjectsListObjectAndSlotNumbers) {
    OpenHouses(2);
    MakeHostedView();
    const std::vector<std::string> texts = ComboTexts();
    ASSERT_EQ(texts.size(), 4u);
    const std::string first = PartName(Written(), 0, 0), second = PartName(Written(), 0, 1);
    // Both houses come from one model, so the names repeat and the object number alone tells the
    // entries apart.
    EXPECT_EQ(texts, (std::vector<std::string>{" 1  1  " + first, " 1  2  " + second, " 2  1  " + first,
                                               " 2  2  " + second}));
    drv::SaveSnapshot(host.m_hWnd, "converter_view_panel_two_objects");
}

TEST_F(ConvViewPanelTest, NamelessMaterialsWithoutTextureAreNumberedFromOneToTen) {
    // Five houses of two parts make ten materials, just enough to reach a number with two digits.
    OpenHouses(5);
    // Every part gets a material of its own without name and texture.
    for (auto& object : Written().Objects())
        for (DWORD part = 0; part < 2; ++part) {
            qornvis::qvhMaterialWrapper plain(0.5f, 0.5f, 0.5f);
            ASSERT_EQ(SetObjectMaterial(object.Get(), part, plain.Get()), S_OK);
            Material_* own = nullptr;
            // Fetched back from the part, so the clearing below acts on the material the object
            // really holds. The reference is returned at the end of the loop.
            ASSERT_EQ(GetObjectMaterial(object.Get(), part, &own, nullptr), S_OK);
            own->name.reset();
            // The textures go as well, because a nameless material would otherwise be named after
            // its texture.
            QVReleaseTexture(&own->colorTexture);
            QVReleaseTexture(&own->reflectionTexture);
            QVReleaseTexture(&own->bumpTexture);
            QVReleaseMaterial(&own);
        }
    MakeHostedView();
    std::vector<std::string> expected;
    for (int object = 1; object <= 5; ++object)
        for (int part = 1; part <= 2; ++part) {
            char number[8];
            // The count runs on across the objects: object 1, part 1 gives " 1" and object 5, part
            // 2 gives (5 - 1) * 2 + 2 = 10. The padding explains the two blanks in "Material  1".
            std::snprintf(number, sizeof number, "%2d", (object - 1) * 2 + part);
            expected.push_back(
                convapp::SubObjectItemText(false, object - 1, part - 1, std::string("Material ") + number));
        }
    EXPECT_EQ(ComboTexts(), expected);
    // The number is not just shown in the list; the material itself now carries the name.
    EXPECT_EQ(PartName(Written(), 0, 0), "Material  1");
    EXPECT_EQ(PartName(Written(), 4, 1), "Material 10");
}

TEST_F(ConvViewPanelTest, ADroppedMaterialChangesEveryPartSharingTheOldOneOnlyWithApplyOnChange) {
    OpenHouses(2);
    MakeHostedView();
    POINT centre{};
    const player::PickResult pick = FindPart(&centre);
    ASSERT_TRUE(pick.hit);
    ASSERT_GE(pick.objectIndex, 0);
    const std::vector<std::string> before = PartNames();
    ASSERT_EQ(before[0], before[2]); // the two houses share their materials
    ASSERT_EQ(before[1], before[3]);
    // Index into PartNames: a hit on part 1 of object 1 gives 3, and its twin in the other house
    // is 3 - 2 = 1.
    const size_t hit = static_cast<size_t>(pick.objectIndex) * 2 + static_cast<size_t>(pick.partIndex);
    const size_t twin = hit < 2 ? hit + 2 : hit - 2; // the same part of the other house
    std::vector<std::string> expected = before;

    // On: the part and its twin, which shared the old material.
    ASSERT_TRUE(view->GetOptionsPanel()->ApplyOnChange());
    ASSERT_EQ(Drop(Named("Wood", 0.55f, 0.35f, 0.15f), centre), 1);
    expected[hit] = expected[twin] = "Wood";
    EXPECT_EQ(PartNames(), expected);
    // The drop also makes the part it landed on the current one in the panel.
    EXPECT_EQ(view->GetOptionsPanel()->CurrentSubObject(),
              convapp::MakeSubObject(static_cast<uint32_t>(pick.objectIndex),
                                     static_cast<uint32_t>(pick.partIndex)));
    EXPECT_EQ(MaterialName(view->GetOptionsPanel()->CurrentMaterial()), "Wood");
    EXPECT_EQ(ComboTexts()[hit].substr(ComboTexts()[hit].size() - 4), "Wood");
    drv::SaveSnapshot(host.m_hWnd, "converter_view_after_drop");

    // They share the new material from now on.
    ASSERT_EQ(Drop(Named("Oak", 0.6f, 0.4f, 0.2f), centre), 1);
    // Had the first drop given each part a separate copy, only the one under the point would turn
    // to Oak now.
    expected[hit] = expected[twin] = "Oak";
    EXPECT_EQ(PartNames(), expected);

    // Off: only the part dropped on.
    SetApplyOnChange(false);
    ASSERT_EQ(Drop(Named("Stone", 0.5f, 0.5f, 0.55f), centre), 1);
    // The twin keeps Oak, because expected[twin] is left as it was.
    expected[hit] = "Stone";
    EXPECT_EQ(PartNames(), expected);
}

// The clipboard has to be closed again, since a clipboard left open by one window cannot be opened
// by another.
void EmptyTheClipboard() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(ConvViewPanelTest, AMaterialOnTheClipboardIsPastedOntoTheCurrentPartAndOnlyThenOffered) {
    OpenHouses(2);
    MakeHostedView();
    EmptyTheClipboard();
    EXPECT_EQ(Update(568).enabled, 0);
    const std::vector<std::string> before = PartNames();
    // The command counts as handled even though it changes nothing.
    EXPECT_TRUE(Run(568)); // nothing to paste
    EXPECT_EQ(PartNames(), before);

    ASSERT_TRUE(Named("Pasted", 0.2f, 0.7f, 0.3f).CopyToClipboard());
    EXPECT_EQ(Update(568).enabled, 1);
    // Part 1 of object 1 stands at index 3, and its twin in the first house at index 1.
    view->GetOptionsPanel()->SelectSubObject(1, 1, false);
    EXPECT_TRUE(Run(568));
    // The current part and its twin in the first house shared their material.
    EXPECT_EQ(PartNames(), (std::vector<std::string>{before[0], "Pasted", before[2], "Pasted"}));
    EXPECT_EQ(MaterialName(view->GetOptionsPanel()->CurrentMaterial()), "Pasted");

    // Copying puts the current part's material there.
    view->GetOptionsPanel()->SelectSubObject(0, 0, false);
    EXPECT_TRUE(Run(569));
    // The first part still has its old name, as the paste reached only indices 1 and 3.
    EXPECT_EQ(MaterialName(qornvis::PasteFromClipboard()), before[0]);
    EmptyTheClipboard();
}

TEST_F(ConvViewPanelTest, InClickModeAClickGivesThePartACopyOfThePanelsMaterial) {
    OpenHouses(2);
    MakeHostedView();
    POINT at{};
    const player::PickResult pick = FindPart(&at);
    ASSERT_TRUE(pick.hit);
    // Without click mode the control handles the click.
    EXPECT_FALSE(view->OnLeftButtonDown(at, pick));

    // Held for the whole test, so its address cannot be used again and the pointer comparison at
    // the end means something.
    const qornvis::qvhMaterialWrapper clay = Named("Clay", 0.7f, 0.4f, 0.3f);
    view->GetOptionsPanel()->OnMaterialChosen(clay.Get(), "Clay", false);
    CWnd* box = view->GetOptionsPanel()->GetDlgItem(convapp::kPickAtClickCheck);
    ASSERT_NE(box, nullptr);
    box->SendMessage(BM_CLICK);
    drv::PumpUntilIdle();
    ASSERT_TRUE(view->GetOptionsPanel()->PickAtClick());
    EXPECT_FALSE(view->GetOptionsPanel()->GetDlgItem(convapp::kMaterialButton)->IsWindowEnabled());

    // True says that the view has used up the click, where the same call before click mode left it
    // to the control.
    EXPECT_TRUE(view->OnLeftButtonDown(at, pick));
    const auto object = static_cast<uint32_t>(pick.objectIndex), part = static_cast<uint32_t>(pick.partIndex);
    EXPECT_EQ(PartName(Written(), object, part), "Clay");
    // With two houses, 1 - object is the other one: 0 gives 1 and 1 gives 0.
    EXPECT_EQ(PartName(Written(), 1 - object, part), "Clay"); // apply-on-change is on
    // The part took a copy; the chosen material itself is untouched.
    EXPECT_NE(convapp::GetPartMaterial(Written(), object, part).Get(), clay.Get());
    EXPECT_EQ(std::string(clay.Get()->name.get()), "Clay");
}

TEST_F(ConvViewPanelTest, SeparatingGivesThePickedPartAMaterialOfItsOwnAfterYes) {
    OpenHouses(2);
    MakeHostedView();
    view->SetLastPick(0, 0);
    ASSERT_TRUE(view->HasLastPick());
    // Cancel comes first because it must leave the shared material in place for the round that
    // answers yes.
    for (const int answer : {CMatPromptDlg::kCancel, CMatPromptDlg::kYes}) {
        const Material_* before = convapp::GetPartMaterial(Written(), 0, 0).Get();
        bool asked = false;
        // The dialog is recognised by its class through the permanent handle map, so other modal
        // loops pass by unanswered. The hook refers to variables of this round and is removed
        // before they end.
        drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX ||
                !dynamic_cast<CMatPromptDlg*>(CWnd::FromHandlePermanent(loop.window)))
                return;
            asked = true;
            ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        });
        view->SeparateMaterial();
        drv::OnModalLoop(nullptr);
        EXPECT_TRUE(asked);
        // After a cancel the part must still hold the very same material object, and after yes a
        // different one.
        EXPECT_EQ(convapp::GetPartMaterial(Written(), 0, 0).Get() == before,
                  answer == CMatPromptDlg::kCancel);
    }
    const std::string own = PartName(Written(), 0, 0);
    EXPECT_EQ(own, PartName(Written(), 1, 0)); // the same material, a copy of its own
    // A change of the other house's part no longer reaches it.
    view->ApplyMaterial(1, 0, Named("Tile", 0.8f, 0.3f, 0.2f), false);
    EXPECT_EQ(PartName(Written(), 0, 0), own);
    EXPECT_EQ(PartName(Written(), 1, 0), "Tile");
}

TEST_F(ConvViewPanelTest, TheLightDialogEditsTheChosenSlotLightAndACancelKeepsIt) {
    Model_* model = Displayed().Objects()[0].Get()->model;
    // The points are added before the view exists, because it fills the light list from the
    // displayed model when it is made.
    model->points.push_back(ModelPoint{{1, 2, 3}, {0, 0, 0}, 1});
    model->points.push_back(ModelPoint{{-1, 0, 4}, {0, 0, 0}, 1});
    MakeHostedView();
    CExtLampNoCB* combo = view->GetLightCombo();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 2);
    CString text;
    combo->GetLBText(1, text);
    EXPECT_EQ(std::string(text.GetString()), "2");
    // Setting the selection from code sends no change notification, so the command below has to
    // read the list itself.
    combo->SetCurSel(1);

    Light_* light = nullptr;
    ASSERT_TRUE(document->GetJob()->GetLight(1, &light, nullptr));
    Light_* written = nullptr;
    ASSERT_TRUE(document->GetJob()->GetWrittenLight(1, &written));
    // The cancelled round runs first and must leave the light as it was; the second round takes
    // its own starting values.
    for (const int end : {IDCANCEL, IDOK}) {
        LightDesc before{};
        GetLightDesc(light, &before);
        drv::SetMessageBoxAnswer(IDNO); // the light stays out of the day set
        drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX ||
                !dynamic_cast<CQFContainerDlg*>(CWnd::FromHandlePermanent(loop.window)))
                return;
            LightDesc changed = before;
            // Picks a value well away from the present one: above 0.5 it becomes 0.1, otherwise
            // 0.9. A change that was lost or kept wrongly is then easy to see.
            changed.light.Diffuse.r = before.light.Diffuse.r > 0.5f ? 0.1f : 0.9f;
            SetLightDesc(light, &changed); // what the live dialog does
            ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), 0);
        });
        EXPECT_TRUE(Run(641));
        drv::OnModalLoop(nullptr);
        EXPECT_EQ(view->GetSelectedLight(), 1);
        LightDesc after{}, writtenAfter{};
        GetLightDesc(light, &after);
        GetLightDesc(written, &writtenAfter);
        if (end == IDCANCEL) {
            EXPECT_FLOAT_EQ(after.light.Diffuse.r, before.light.Diffuse.r);
        } else {
            EXPECT_NE(after.light.Diffuse.r, before.light.Diffuse.r);
            // OK carries the change over to the light of the written list too, which the dialog
            // hook did not touch.
            EXPECT_FLOAT_EQ(writtenAfter.light.Diffuse.r, after.light.Diffuse.r);
        }
        uint32_t type = 0;
        // Null for the light asks for the type alone.
        document->GetJob()->GetLight(1, nullptr, &type);
        EXPECT_EQ(type, 2u); // No kept it out of the day set
        const auto calls = drv::MessageBoxCalls();
        ASSERT_FALSE(calls.empty());
        // The list of calls is not emptied between the rounds, so only the newest box is looked
        // at.
        EXPECT_EQ(calls.back().helpId, 826u);
    }
}

TEST_F(ConvViewPanelTest, WithoutADocumentTheCommandsDoNothing) {
    MakeHostedView();
    // The view is made over a loaded document, which a failed open then empties, so the commands
    // meet a live view with nothing behind it.
    EXPECT_FALSE(document->OnOpenDocument((dir_.path() / "missing.dae").string().c_str()));
    ASSERT_FALSE(document->GetJob() && document->GetJob()->IsLoaded());
    for (UINT command : {563u, 564u, 565u, 566u, 568u, 569u, 572u, 641u, 764u})
        EXPECT_TRUE(Run(command)) << command;
    EXPECT_EQ(Update(568).enabled, 0);
    // An unknown id comes back false, which shows that the true results above stand for real
    // handlers.
    EXPECT_FALSE(Run(12345)); // not the view's
}

TEST_F(ConvViewPanelTest, ShowAsObjectFileWritesThePreviewFileBesideTheProgramAndShowsIt) {
    MakeHostedView();
    const fs::path target = fs::path(ViewerControlPath()).parent_path() / "Temporäre Objekte" / "house.z3q";
    // A file left by an earlier run would make the existence check below pass for nothing.
    fs::remove(target);
    bool statistics = false;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // Any modal dialog that MFC knows is closed with OK; left unanswered, it would keep the
        // command from returning.
        if (loop.kind != MSGF_DIALOGBOX || !CWnd::FromHandlePermanent(loop.window)) return;
        statistics = true;
        ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_TRUE(Run(572));
    drv::OnModalLoop(nullptr);
    EXPECT_TRUE(drv::MessageBoxCalls().empty()); // the encoder's defaults take the small textures
    EXPECT_TRUE(fs::exists(target));
    EXPECT_GT(fs::file_size(target), 0u);
    EXPECT_TRUE(statistics);
    const auto& launches = platform::win32::Launches();
    ASSERT_FALSE(launches.empty());
    EXPECT_EQ(launches.back().api, "ShellExecuteA");
    EXPECT_EQ(fs::path(launches.back().file).filename(), "house.z3q");
    // The folder lies beside the program and not in the test's own folder, so the test has to
    // remove it itself.
    fs::remove_all(target.parent_path());
}

TEST_F(ConvViewPanelTest, ActivatingAViewPutsItsPanelAndLightListIntoTheFrame) {
    MakeHostedView();
    Cwq5ConvChildView* first = view;
    auto* second = new Cwq5ConvChildView;
    CCreateContext context;
    context.m_pCurrentDoc = document;
    // The second view is a sibling under the same host, so it gets a child id of its own.
    ASSERT_TRUE(
        second->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 26, 560, 400}, &host, 1, &context));
    second->OnInitialUpdate();
    drv::PumpUntilIdle();
    ASSERT_NE(second->GetOptionsPanel(), nullptr);
    EXPECT_EQ(host.top, second->GetOptionsPanel());
    EXPECT_EQ(host.slotWindow, second->GetLightCombo());
    EXPECT_FALSE(first->GetLightCombo()->IsWindowVisible());
    // Update asks the view member, which still points to the first view.
    EXPECT_EQ(Update(641).enabled, 0); // the first view's list is hidden

    // Called directly, as no MFC frame is there to switch the active view. The first view must
    // bring its own panel and list back and hide those of the second.
    first->OnActivateView(TRUE, first, second);
    EXPECT_EQ(host.top, first->GetOptionsPanel());
    EXPECT_TRUE(first->GetOptionsPanel()->IsWindowVisible());
    EXPECT_FALSE(second->GetOptionsPanel()->IsWindowVisible());
    EXPECT_EQ(host.slotWindow, first->GetLightCombo());
    EXPECT_TRUE(first->GetLightCombo()->IsWindowVisible());
    EXPECT_FALSE(second->GetLightCombo()->IsWindowVisible());
    // A deactivation changes nothing.
    second->OnActivateView(FALSE, first, second);
    EXPECT_EQ(host.top, first->GetOptionsPanel());

    // The second view goes: the frame keeps the first view's panel and list.
    second->DestroyWindow();
    // A view that goes may take back only what is its own; clearing the frame regardless would
    // remove the first view's panel.
    EXPECT_EQ(host.top, first->GetOptionsPanel());
    EXPECT_EQ(host.slotWindow, first->GetLightCombo());
}

} // namespace
