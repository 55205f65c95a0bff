// Sessions with WQ5Converter through the window system. One: a model from Debian's assimp test
// models dropped on the main frame opens as a document, a part of it gets another material and its
// light is edited, the folder of the COLLADA files is converted from the menu, then each file alone
// (every object file reads back whole), the document closes and the program ends. The other: rows
// of the material bar's list dragged with the mouse onto the view, with the view's "change all
// parts with this material" on and off, and a material pasted from the clipboard.
#include "tests/converter/mainapp/mainapp_fixture.h"

#include "api/wrappers/object_wrappers.h"
#include "api/wrappers/qvh_wrappers.h"
#include "converter/app/conv_view.h"
#include "converter/app/conv_view_panel.h"
#include "converter/app/mat_bar.h"
#include "converter/app/mat_items.h"
#include "converter/app/material_saving.h"
#include "converter/drivers/object_file_format.h"
#include "engine/render/all_globals.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/object.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "formats/p3d/codec/p3d_write_params.h"
#include "platform/win32/message_box.h"
#include "tests/converter/drivers/object_file_check.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <tuple>

namespace mainapp {
namespace {

namespace drv = platform::testing;

fs::path ColladaModels() {
    for (const char* folder :
         {"/usr/share/assimp/models/Collada", "/usr/share/assimp-testmodels/model-files/Collada"})
        if (fs::is_directory(folder)) return folder;
    return {};
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class ConverterSession : public ConverterProgram {
protected:
    // The COLLADA files of the test models (with the pictures beside them) in a folder of the
    // test's own.
    fs::path CopyModels() {
        const fs::path models = dir_.path() / "collada";
        fs::create_directories(models);
        for (const auto& entry : fs::directory_iterator(ColladaModels()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), models / entry.path().filename());
        return models;
    }
    std::vector<fs::path> Sources(const fs::path& folder) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (Lower(entry.path().extension().string()) == ".dae") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    HWND ActiveChild() const {
        return reinterpret_cast<HWND>(::SendMessageA(
            ::GetDlgItem(Frame()->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)), WM_MDIGETACTIVE, 0, 0));
    }
};

TEST_F(ConverterSession, OpenConvertTheFolderCloseAndExit) {
    if (ColladaModels().empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    const fs::path models = CopyModels();
    const fs::path target = dir_.path() / "converted";
    platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
    ASSERT_TRUE(Start());
    ScriptedFrame* frame = Frame();

    // A model dropped on the frame opens; a folder dropped there is refused.
    const size_t boxes = drv::MessageBoxCalls().size();
    ASSERT_TRUE(drv::DropFiles(frame->m_hWnd, POINT{200, 200}, {models.string()}));
    ASSERT_EQ(drv::MessageBoxCalls().size(), boxes + 1);
    EXPECT_EQ(drv::MessageBoxCalls().back().helpId, 746u);
    EXPECT_EQ(drv::MessageBoxCalls().back().text, models.string() + " is not a file and cannot be opened.");
    EXPECT_EQ(OpenChildren(), 0);
    ASSERT_TRUE(drv::DropFiles(frame->m_hWnd, POINT{200, 200}, {(models / "duck.dae").string()}));
    ASSERT_EQ(OpenChildren(), 1);
    drv::SaveSnapshot(frame->m_hWnd, "converter_session_duck");

    // A material given to the duck's part, as a drop from the material bar gives it, shows.
    auto* child = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(ActiveChild()));
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<Cwq5ConvChildView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    const drv::Image before = drv::Snapshot(view->m_hWnd);
    view->ApplyMaterial(0, 0, qornvis::qvhMaterialWrapper(0.1f, 0.3f, 0.9f), false);
    drv::PumpUntilIdle();
    const drv::Image after = drv::Snapshot(view->m_hWnd);
    drv::SaveSnapshot(frame->m_hWnd, "converter_session_material");
    ASSERT_EQ(before.pixels.size(), after.pixels.size());
    EXPECT_NE(before.pixels, after.pixels);

    // The light dialog on the chosen light, confirmed.
    int lightDialogs = 0;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        ++lightDialogs;
        ::PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    view->EditLight();
    drv::OnModalLoop(nullptr);
    drv::PumpUntilIdle();
    EXPECT_LE(lightDialogs, 1);

    // The folder tree into another folder, from the menu. The directory converter takes its own
    // source kinds only, which leave COLLADA out: the run succeeds and writes no object file.
    frame->folders = {models.string(), target.string()};
    drv::SetMessageBoxAnswer(IDOK);
    Command(Cwq5ConvMainFrame::kConvertDirectory);
    ASSERT_FALSE(drv::MessageBoxCalls().empty());
    EXPECT_EQ(drv::MessageBoxCalls().back().helpId, 741u) << drv::MessageBoxCalls().back().text;
    ASSERT_EQ(frame->conversions.size(), 1u);
    EXPECT_EQ(frame->conversions[0].target, target.string());

    // Every COLLADA file one by one into its own folder, from the menu: each object file written
    // reads back whole.
    app_.GetSettings()->GetSingleObjectOptions().openwq5Player = 0;
    int written = 0;
    for (const fs::path& source : Sources(models)) {
        frame->sources = {source.string()};
        Command(Cwq5ConvMainFrame::kConvertObjectSameFolder);
        const fs::path object = fs::path(source).replace_extension(".z3q");
        if (drv::MessageBoxCalls().back().helpId != 741u) continue; // a file the importer refuses
        ASSERT_TRUE(fs::exists(object)) << object;
        const wq5test::ObjectFileCheck check = wq5test::CheckObjectFile(object);
        EXPECT_TRUE(check.whole) << object;
        EXPECT_GE(check.objects, 1) << object;
        ++written;
    }
    EXPECT_GE(written, 10);

    // The document closes, and the program ends with the engine stopped.
    ASSERT_NE(ActiveChild(), nullptr);
    ::SendMessageA(ActiveChild(), WM_CLOSE, 0, 0);
    drv::PumpUntilIdle();
    EXPECT_EQ(OpenChildren(), 0);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(StartedEngine(), nullptr);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
}

// The materials of the document's object 0, slot by slot.
std::vector<Material_*> Slots(Cwq5ConvChildView* view) {
    std::vector<Material_*> slots;
    Material_** materials = nullptr;
    DWORD count = 0;
    if (FAILED(GetObjectMaterials(view->WrittenList()->Objects()[0].Get(), &materials, &count)) || !materials)
        return slots;
    slots.assign(materials, materials + count);
    ReleasePartArray(&materials, count);
    return slots;
}

// A material row of the bar's list dragged with the mouse onto the view: to the point of the
// control's client area, or to its middle.
void DragRowOntoView(CHListView* list, int row, Cwq5ConvChildView* view, POINT at = {-1, -1}) {
    // Pressed on the part of the row the list shows: a row taller than the pane is partly
    // scrolled out once it has been selected.
    RECT item{}, client{};
    ASSERT_TRUE(list->GetListCtrl().GetItemRect(row, &item, LVIR_BOUNDS));
    ::GetClientRect(list->m_hWnd, &client);
    const RECT shown{std::max(item.left, client.left), std::max(item.top, client.top),
                     std::min(item.right, client.right), std::min(item.bottom, client.bottom)};
    ASSERT_LT(shown.top, shown.bottom);
    ASSERT_LT(shown.left, shown.right);
    RECT player{};
    ::GetClientRect(view->GetPlayerWindow()->m_hWnd, &player);
    POINT to = at.x < 0 ? POINT{player.right / 2, player.bottom / 2} : at;
    ::ClientToScreen(view->GetPlayerWindow()->m_hWnd, &to);
    ::ScreenToClient(list->m_hWnd, &to);
    drv::Drag(list->m_hWnd, POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2}, to, 8);
}

TEST_F(ConverterSession, MaterialsDraggedFromTheBarAndPastedFromTheClipboard) {
    if (ColladaModels().empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    const fs::path models = CopyModels();
    platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
    ASSERT_TRUE(Start());
    ScriptedFrame* frame = Frame();
    // A model of two parts, the second given the first one's material so that they share it.
    ASSERT_TRUE(drv::DropFiles(frame->m_hWnd, POINT{200, 200}, {(models / "COLLADA.dae").string()}));
    ASSERT_EQ(OpenChildren(), 1);
    auto* child = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(ActiveChild()));
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<Cwq5ConvChildView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetOptionsPanel(), nullptr);
    std::vector<Material_*> slots = Slots(view);
    ASSERT_EQ(slots.size(), 2u);
    const int32_t second = 1;
    for (qornvis::CQVLoadedObjects* list : {view->WrittenList(), view->DisplayedList()})
        ASSERT_EQ(SetObjectPartsMaterial(list->Objects()[0].Get(), slots[0], &second, 1), S_OK);
    view->ShowDocumentObjects();
    drv::PumpUntilIdle();

    // Two materials in the bar's list.
    for (const auto& [name, r, g, b] :
         {std::tuple{"Red", 0.9f, 0.1f, 0.1f}, std::tuple{"Green", 0.1f, 0.8f, 0.1f}}) {
        qornvis::qvhMaterialWrapper material(r, g, b);
        material.Get()->name = CopyName(name);
        ASSERT_TRUE(SaveMaterialToDatabase(GetConverterMaterialStore().materials->GetRoot(), material));
    }
    drv::PumpUntilIdle();
    CHListView* list = frame->MaterialViewer()->GetListView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetListCtrl().GetItemCount(), 2);
    const auto rowMaterial = [&](int row) {
        auto* item = dynamic_cast<CDBMatNodeLVItem*>(
            reinterpret_cast<CListViewItem*>(list->GetListCtrl().GetItemData(row)));
        return item ? item->GetMaterial().Get() : nullptr;
    };

    // Apply-on-change on: every part that had the old material gets the dropped one.
    const drv::Image before = drv::Snapshot(view->m_hWnd);
    ASSERT_TRUE(view->GetOptionsPanel()->ApplyOnChange());
    DragRowOntoView(list, 0, view);
    Material_* first = rowMaterial(0);
    ASSERT_NE(first, nullptr);
    slots = Slots(view);
    EXPECT_EQ(slots, (std::vector<Material_*>{first, first}));
    const drv::Image after = drv::Snapshot(view->m_hWnd);
    drv::SaveSnapshot(frame->m_hWnd, "converter_session_dropped");
    ASSERT_EQ(before.pixels.size(), after.pixels.size());
    EXPECT_NE(before.pixels, after.pixels);

    // Off (its check box clicked): only the part under the mouse changes.
    CWnd* check = view->GetOptionsPanel()->GetItemWnd(convapp::kApplyOnChangeCheck);
    ASSERT_NE(check, nullptr);
    drv::Click(check->m_hWnd, POINT{4, 4});
    ASSERT_FALSE(view->GetOptionsPanel()->ApplyOnChange());
    DragRowOntoView(list, 1, view);
    Material_* other = rowMaterial(1);
    ASSERT_NE(other, nullptr);
    // The middle of the view shows the lettering, the second part.
    EXPECT_EQ(Slots(view), (std::vector<Material_*>{first, other}));
    drv::SaveSnapshot(frame->m_hWnd, "converter_session_dropped_one");

    // A material on the clipboard: the view's paste gives it to the current part. (The wrappers
    // let go of their materials before the engine stops.)
    {
        qornvis::qvhMaterialWrapper blue(0.1f, 0.2f, 0.9f);
        ASSERT_TRUE(blue.CopyToClipboard());
        const auto current = [&] {
            return convapp::GetPartMaterial(
                *view->WrittenList(), convapp::SubObjectObject(view->GetOptionsPanel()->CurrentSubObject()),
                convapp::SubObjectPart(view->GetOptionsPanel()->CurrentSubObject()));
        };
        Material_* replaced = current().Get();
        ::SendMessageA(child->m_hWnd, WM_COMMAND, 568, 0);
        drv::PumpUntilIdle();
        const qornvis::qvhMaterialWrapper pasted = current();
        ASSERT_NE(pasted.Get(), nullptr);
        EXPECT_NE(pasted.Get(), replaced);
        // The clipboard keeps colours as bytes.
        EXPECT_NEAR(pasted.Get()->d3dMaterial.Diffuse.b, 0.9f, 1.0f / 255);
        drv::SaveSnapshot(frame->m_hWnd, "converter_session_pasted");
    }

    ::SendMessageA(ActiveChild(), WM_CLOSE, 0, 0);
    drv::PumpUntilIdle();
    EXPECT_EQ(Finish(), 0);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
}

// Every object's materials, slot by slot.
std::vector<std::vector<Material_*>> AllSlots(Cwq5ConvChildView* view) {
    std::vector<std::vector<Material_*>> all;
    for (auto& object : view->WrittenList()->Objects()) {
        Material_** materials = nullptr;
        DWORD count = 0;
        all.emplace_back();
        if (FAILED(GetObjectMaterials(object.Get(), &materials, &count)) || !materials) continue;
        all.back().assign(materials, materials + count);
        ReleasePartArray(&materials, count);
    }
    return all;
}

// The first point of a coarse grid over the control that shows a part, in the control's client
// coordinates.
player::PickResult FindPart(Cwq5ConvChildView* view, POINT* at) {
    drv::Snapshot(view->m_hWnd); // a drawn frame, so that picks have a view
    RECT client{};
    ::GetClientRect(view->GetPlayerWindow()->m_hWnd, &client);
    player::PickResult pick;
    for (LONG y = 10; y < client.bottom && !pick.hit; y += 10)
        for (LONG x = 10; x < client.right && !pick.hit; x += 10) {
            POINT screen{x, y};
            ::ClientToScreen(view->GetPlayerWindow()->m_hWnd, &screen);
            view->GetPrivate()->PickAt(&screen, 1, &pick);
            *at = POINT{x, y};
        }
    return pick;
}

TEST_F(ConverterSession, ADropFromTheBarAndAPasteChangeTheSharedMaterialInEveryObject) {
    if (ColladaModels().empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    const fs::path models = CopyModels();
    platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
    ASSERT_TRUE(Start());
    ScriptedFrame* frame = Frame();
    // Two copies of the COLLADA model side by side in one object file: they share its materials.
    const fs::path pair = models / "pair.z3q";
    {
        qornvis::qvhObjectWrapper model((models / "COLLADA.dae").string().c_str(), nullptr);
        ASSERT_TRUE(model.IsValid());
        std::vector<Object_*> objects{model.Get()->Clone(), model.Get()->Clone()};
        D3DXMATRIX shift;
        D3DXMatrixTranslation(&shift, 0, 0, 8.0f);
        ObjectSetTransform(objects[1], &shift);
        P3DWriteParams params;
        InitP3DWriteParams(&params);
        BYTE* data = nullptr;
        DWORD size = 0;
        ASSERT_EQ(P3DEncode(objects.data(), 2, &params, &data, &size, nullptr, &kObjectFileFormat.format),
                  S_OK);
        std::ofstream(pair, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
        P3DBuffer buffer{data, size};
        FreeP3DBuffer(&buffer, size);
        for (Object_*& object : objects)
            QVReleaseObject(&object);
    }
    ASSERT_TRUE(drv::DropFiles(frame->m_hWnd, POINT{200, 200}, {pair.string()}));
    ASSERT_EQ(OpenChildren(), 1);
    auto* child = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(ActiveChild()));
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<Cwq5ConvChildView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetOptionsPanel(), nullptr);
    ASSERT_TRUE(view->GetOptionsPanel()->ApplyOnChange());
    std::vector<std::vector<Material_*>> slots = AllSlots(view);
    ASSERT_EQ(slots.size(), 2u);
    ASSERT_EQ(slots[0].size(), 2u);
    ASSERT_EQ(slots[0], slots[1]);
    ASSERT_NE(slots[0][0], slots[0][1]);

    {
        // (Wrappers let go of their materials before the engine stops.)
        qornvis::qvhMaterialWrapper red(0.9f, 0.1f, 0.1f);
        red.Get()->name = CopyName("Red");
        ASSERT_TRUE(SaveMaterialToDatabase(GetConverterMaterialStore().materials->GetRoot(), red));
    }
    drv::PumpUntilIdle();
    CHListView* list = frame->MaterialViewer()->GetListView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetListCtrl().GetItemCount(), 1);
    auto* row =
        dynamic_cast<CDBMatNodeLVItem*>(reinterpret_cast<CListViewItem*>(list->GetListCtrl().GetItemData(0)));
    ASSERT_NE(row, nullptr);

    // The row dragged onto a part: that slot changes in both objects, the other slot stays.
    POINT at{};
    const player::PickResult pick = FindPart(view, &at);
    ASSERT_TRUE(pick.hit);
    const auto hitPart = static_cast<size_t>(pick.partIndex);
    ASSERT_LT(hitPart, 2u);
    const size_t otherPart = 1 - hitPart;
    DragRowOntoView(list, 0, view, at);
    Material_* dropped = row->GetMaterial().Get();
    ASSERT_NE(dropped, nullptr);
    std::vector<std::vector<Material_*>> expected = slots;
    for (auto& object : expected)
        object[hitPart] = dropped;
    EXPECT_EQ(AllSlots(view), expected);
    drv::SaveSnapshot(frame->m_hWnd, "converter_session_pair_dropped");

    // A paste onto the current part (the one dropped on) changes it in both objects as well.
    {
        qornvis::qvhMaterialWrapper blue(0.1f, 0.2f, 0.9f);
        ASSERT_TRUE(blue.CopyToClipboard());
        ASSERT_EQ(
            view->GetOptionsPanel()->CurrentSubObject(),
            convapp::MakeSubObject(static_cast<uint32_t>(pick.objectIndex), static_cast<uint32_t>(hitPart)));
        ::SendMessageA(child->m_hWnd, WM_COMMAND, 568, 0);
        drv::PumpUntilIdle();
        const std::vector<std::vector<Material_*>> pasted = AllSlots(view);
        ASSERT_EQ(pasted.size(), 2u);
        EXPECT_NE(pasted[0][hitPart], dropped);
        EXPECT_EQ(pasted[1][hitPart], pasted[0][hitPart]);
        EXPECT_EQ(pasted[0][otherPart], slots[0][otherPart]);
        EXPECT_EQ(pasted[1][otherPart], slots[1][otherPart]);
        EXPECT_NEAR(pasted[1][hitPart]->d3dMaterial.Diffuse.b, 0.9f, 1.0f / 255);
        drv::SaveSnapshot(frame->m_hWnd, "converter_session_pair_pasted");
        ::OpenClipboard(nullptr);
        ::EmptyClipboard();
        ::CloseClipboard();
    }

    ::SendMessageA(ActiveChild(), WM_CLOSE, 0, 0);
    drv::PumpUntilIdle();
    EXPECT_EQ(Finish(), 0);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
}

} // namespace
} // namespace mainapp
