// A session with WQ5Converter through the window system: a model from Debian's assimp test models
// dropped on the main frame opens as a document, a part of it gets another material (as a drop
// from the material bar gives it) and its light is edited, the folder of the COLLADA files is
// converted from the menu, then each file alone (every object file reads back whole), the
// document closes and the program ends. Further steps (mouse drags from the bar, pasting) go
// between the opening and the conversion.
#include "tests/converter/mainapp/mainapp_fixture.h"

#include "converter/app/conv_view.h"
#include "engine/render/all_globals.h"
#include "engine/wrappers/qvh_wrappers.h"
#include "platform/win32/message_box.h"
#include "tests/converter/drivers/object_file_check.h"

#include <algorithm>
#include <cctype>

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

} // namespace
} // namespace mainapp
