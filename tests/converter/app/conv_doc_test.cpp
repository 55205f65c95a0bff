// The converter document in the running application: opening a COLLADA file through the load
// options, saving an object file with the material file beside the source, the question when a
// source is opened again, and the save name rules.
#include "converter/app/conv_doc.h"

#include "converter/drivers/conversion_drivers.h"
#include "converter/drivers/object_file_format.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "platform/com/objbase.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/win32/message_box.h"
#include "tests/converter/drivers/object_file_check.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace drv = platform::testing;

// Runs Cwq5ConvDoc on a copy of the house sample in the test's own models folder, with the engine
// and COM started for each test and stopped after it. A hook on the modal loops stands in for the
// user: it answers the save dialog from the answer member and treats any other dialog as the load
// options. Open builds a fresh document and loads a path, and the tests then save, reopen or
// question that document. Message boxes are read back from the driver's list of calls. The
// document is released before COM and the engine stop.
class ConvDocTest : public dlgtest::RunningApp {
protected:
    // The copies need the models folder to exist already, which the constructor sees to.
    void SetUp() override {
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); // the application may have begun it
        for (const char* file : {"house.dae", "brick.png", "roof.png"})
            fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / file, Source().parent_path() / file);
        // Shift held: the load options are left out unless a test lets go of it.
        platform::user32::SetAsyncKeyState(VK_SHIFT, true);
        // The answers are posted, not sent, so the dialog's own loop picks them up from the queue.
        drv::OnModalLoop([this](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX) return;
            // A dialog with the edt1 name field is taken for the save dialog; all others fall
            // through to the load options below.
            if (HWND name = GetDlgItem(loop.window, edt1)) {
                char text[MAX_PATH] = {};
                GetWindowTextA(name, text, sizeof text);
                // Recorded before the text is replaced, so this is what the document itself
                // suggested.
                proposals.push_back(text);
                if (!answer.empty()) {
                    SetWindowTextA(name, answer.c_str());
                    PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
                } else {
                    PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
                }
                return;
            }
            ++loadDialogs;
            PostMessageA(loop.window, WM_COMMAND, cancelLoad ? IDCANCEL : IDOK, 0);
        });
    }
    // The hook captures this fixture, so it goes first, before anything it could touch.
    void TearDown() override {
        drv::OnModalLoop(nullptr);
        document.reset();
        CoUninitialize();
        wq5test::StopEngine();
    }
    fs::path Source() const { return dir_.path() / "models" / "house.dae"; }
    // Opens the path as the document template does.
    bool Open(const fs::path& path) {
        document = std::make_unique<Cwq5ConvDoc>();
        // The unique_ptr owns the document, so MFC must not delete it on closing as well.
        document->m_bAutoDelete = FALSE;
        InvalidateLoaderKind(kLoaderKindModel);
        // After a failed load the document stays in the member, so a test can still look at it or
        // try to save it.
        if (!document->OnOpenDocument(path.string().c_str())) return false;
        // The path is set only after a successful load; FALSE keeps it out of the recent file
        // list.
        document->SetPathName(path.string().c_str(), FALSE);
        return true;
    }
    // Keeps the order of the boxes, so comparing with a whole vector checks both which ones came
    // and how many.
    static std::vector<DWORD_PTR> HelpIds() {
        std::vector<DWORD_PTR> ids;
        for (const auto& call : drv::MessageBoxCalls())
            ids.push_back(call.helpId);
        return ids;
    }

    std::unique_ptr<Cwq5ConvDoc> document;
    std::vector<std::string> proposals;
    std::string answer; // typed into the save dialog; empty cancels it
    int loadDialogs = 0;
    bool cancelLoad = false;

public:
    ConvDocTest() { fs::create_directories(dir_.path() / "models"); }
};

TEST_F(ConvDocTest, AColladaModelSavesWholeWithItsMaterialFileAndReopeningOffersIt) {
    ASSERT_TRUE(Open(Source()));
    ASSERT_NE(document->GetJob(), nullptr);
    ASSERT_TRUE(document->GetJob()->IsLoaded());
    EXPECT_FALSE(document->GetJob()->HasMaterialFile());
    // Nothing lies beside the source yet, so the offer has to pass without a question.
    document->OfferMaterialFile();
    EXPECT_TRUE(drv::MessageBoxCalls().empty());

    // The dialog proposes the source without its extension and adds ".z3q" to what is typed.
    const fs::path target = dir_.path() / "models" / "house";
    answer = target.string();
    ASSERT_TRUE(document->DoSave(nullptr, TRUE));
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(fs::path(proposals[0]).filename(), "house");
    EXPECT_EQ(std::string(document->GetPathName().GetString()), target.string() + ".z3q");
    const wq5test::ObjectFileCheck check = wq5test::CheckObjectFile(target.string() + ".z3q");
    EXPECT_TRUE(check.whole);
    EXPECT_EQ(check.triangles, 14);
    // The name hangs on the source, not on the save target: house.dae gives house.dae.matfile
    // although house.z3q was saved.
    const fs::path materialFile = Source().string() + ".matfile";
    ASSERT_TRUE(fs::exists(materialFile));
    EXPECT_EQ(wq5test::ReadFileBytes(materialFile).substr(0, 4), "\xF9\x4D\xC6\xE2");
    // No temporary file of the save is left in the folder.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "models"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 5); // the model, two textures, the object file and the material file

    // A name that already ends in ".z3q" is written without asking.
    ASSERT_TRUE(document->DoSave((target.string() + "2.z3q").c_str(), FALSE));
    EXPECT_EQ(proposals.size(), 1u);
    EXPECT_TRUE(fs::exists(target.string() + "2.z3q"));

    drv::SetMessageBoxAnswer(IDYES);
    // A new document over the same source now finds the material file that the saves above left
    // behind.
    ASSERT_TRUE(Open(Source()));
    EXPECT_TRUE(document->GetJob()->HasMaterialFile());
    document->OfferMaterialFile();
    // The list of calls covers the whole test, so this also shows that neither save brought up a
    // box.
    EXPECT_EQ(HelpIds(), (std::vector<DWORD_PTR>{730}));
}

TEST_F(ConvDocTest, ShiftSkipsTheLoadOptionsWhichOtherwiseDecideAndCancelLeavesTheDocumentEmpty) {
    ASSERT_TRUE(Open(Source()));
    EXPECT_EQ(loadDialogs, 0);
    EXPECT_TRUE(document->GetJob()->IsLoaded());
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
    ASSERT_TRUE(Open(Source()));
    // The counter runs through the test: 0 with Shift held, 1 after the first dialog, 2 after the
    // cancelled one.
    EXPECT_EQ(loadDialogs, 1);
    EXPECT_TRUE(document->GetJob()->IsLoaded());
    cancelLoad = true;
    EXPECT_FALSE(Open(Source()));
    EXPECT_EQ(loadDialogs, 2);
    EXPECT_EQ(document->GetJob(), nullptr);
}

TEST_F(ConvDocTest, AnObjectFileSourceNeverGetsTheMaterialQuestion) {
    const fs::path object = dir_.path() / "models" / "house.z3q";
    P3DParams params;
    InitP3DParams(&params);
    ASSERT_TRUE(ConvertObjectFile(Source().string(), object.string(), params, nullptr, {}));
    // A file with the fitting name is put there on purpose, so a missing question comes from the
    // kind of source and not from a missing file.
    dir_.write("models/house.z3q.matfile", "QPMA");
    ASSERT_TRUE(Open(object));
    EXPECT_TRUE(document->GetJob()->GetLoadedList().IsLoadedThroughP3D());
    EXPECT_FALSE(document->GetJob()->HasMaterialFile());
    document->OfferMaterialFile();
    EXPECT_TRUE(drv::MessageBoxCalls().empty());
}

TEST_F(ConvDocTest, AFileWithoutObjectsIsReportedAndCannotBeSaved) {
    dir_.write("models/notes.txt", "no model here");
    EXPECT_FALSE(Open(dir_.path() / "models" / "notes.txt"));
    EXPECT_EQ(HelpIds(), (std::vector<DWORD_PTR>{731}));
    EXPECT_NE(drv::MessageBoxCalls()[0].text.find("notes.txt"), std::string::npos);
    // The document that failed to load is still in the member and has nothing to write.
    EXPECT_FALSE(document->OnSaveDocument((dir_.path() / "x.z3q").string().c_str()));
}

TEST_F(ConvDocTest, AFileThatIsNotThereOrIsAFolderIsToldAsSuch) {
    // Not "no objects": the user learns that the file itself could not be read.
    fs::create_directories(dir_.path() / "models" / "folder.dae");
    size_t told = 0;
    for (const fs::path& path :
         {dir_.path() / "models" / "nosuch.dae", dir_.path() / "models" / "folder.dae"}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(Open(path));
        const auto calls = drv::MessageBoxCalls();
        // The list of calls grows over both rounds, one box after the first path and two after the
        // second.
        ASSERT_EQ(calls.size(), ++told);
        EXPECT_EQ(calls.back().text, path.string() + " does not exist or cannot be read.");
        EXPECT_EQ(calls.back().helpId, 735u);
    }
}

TEST_F(ConvDocTest, AFailedSaveKeepsAFileThatWasThereAndLeavesNoNewOne) {
    dir_.write("models/notes.txt", "no model here");
    EXPECT_FALSE(Open(dir_.path() / "models" / "notes.txt"));
    // One target exists before the save and the other does not, so both outcomes of a failure are
    // checked.
    dir_.write("models/old.z3q", "kept");
    for (const char* name : {"old.z3q", "new.z3q"}) {
        answer = (dir_.path() / "models" / name).string();
        EXPECT_FALSE(document->DoSave(nullptr, TRUE)) << name;
    }
    EXPECT_EQ(wq5test::ReadFileBytes(dir_.path() / "models" / "old.z3q"), "kept");
    EXPECT_FALSE(fs::exists(dir_.path() / "models" / "new.z3q"));
}

TEST_F(ConvDocTest, TheSaveNameIsThePathWithoutExtensionOrTheTitleUpToASeparator) {
    // A dot in a folder name is no extension, so /data.old/chair stays whole. A title is cut at
    // its first separator: Chair:2 gives Chair and a/b gives a.
    struct Case {
        const char* path;
        const char* title;
        bool replace;
        const char* proposal;
    };
    const Case cases[] = {
        {"/data/chair.3ds", "", true, "/data/chair"},
        {"/data/chair", "", true, "/data/chair"},
        {"/data.old/chair", "", false, "/data.old/chair"},
        {"", "Chair:2", true, "Chair"},
        {"", "a/b", true, "a"},
        {"", "Chair", false, ""},
    };
    for (const Case& c : cases) {
        Cwq5ConvDoc doc;
        // The document lives on the stack, so MFC must not delete it.
        doc.m_bAutoDelete = FALSE;
        if (*c.path) doc.SetPathName(c.path, FALSE);
        if (*c.title) doc.SetTitle(c.title);
        EXPECT_EQ(doc.ProposeSaveName(c.replace), c.proposal) << c.path << " " << c.title;
    }
}

} // namespace
