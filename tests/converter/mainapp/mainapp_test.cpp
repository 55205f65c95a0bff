// WQ5Converter's start and finish, its main frame with the material bar container, and the
// frame's commands with their dialogs answered.
#include "tests/converter/mainapp/mainapp_fixture.h"

#include "api/wrappers/material_transfer.h"
#include "converter/app/mat_bar.h"
#include "converter/app/material_saving.h"
#include "converter/app/texture_dialog.h"
#include "converter/drivers/object_file_format.h"
#include "converter/settings/converter_settings.h"
#include "engine/render/all_globals.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loaders.h"
#include "engine/scene/material.h"
#include "framework/app/shell_hooks.h"
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/dialogs/db/db_dialogs.h"
#include "framework/dialogs/files/object_file_dialog.h"
#include "framework/toolbars/toolbar_manager.h"
#include "framework/viewer/viewer_impl.h"
#include "framework/views/list_views.h"
#include "persistence/db/database.h"
#include "persistence/db/loaders.h"
#include "persistence/db/node_ref.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/win32/launch.h"
#include "platform/win32/message_box.h"
#include "platform/win32/registry.h"

#include <cstring>
#include <filesystem>

namespace mainapp {
namespace {

namespace drv = platform::testing;
namespace ca = converter::app;

// --- Start and finish

// What the converter's behaviours switch in the framework, each asked by the framework itself.
TEST_F(ConverterProgram, TheFrameworkFollowsTheConvertersBehaviours) {
    ASSERT_TRUE(Start());
    // 319: no toolbar configuration file is written or read; the defaults stay.
    auto* manager = dynamic_cast<CQFToolBarManager*>(GetAppToolbarHost());
    ASSERT_NE(manager, nullptr);
    // The name is kept for the whole test, because it is looked at again after the program has
    // finished.
    CString config;
    ASSERT_TRUE(manager->GetConfigFileName(&config));
    const std::string planted = (Folder() / "planted.tbc").string();
    {
        std::FILE* f = std::fopen(planted.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a configuration", f);
        std::fclose(f);
    }
    // Saving and writing answer success although nothing is written, so the answer alone proves
    // little; the check for the file below is the one that counts.
    EXPECT_TRUE(manager->SaveConfiguration());
    EXPECT_TRUE(manager->WriteConfiguration(config));
    EXPECT_FALSE(fs::exists(static_cast<const char*>(config)));
    EXPECT_TRUE(manager->ReadConfiguration(planted.c_str())); // not even opened: it would not parse

    // 38: the object dialogs list the import formats, the engine's longer list.
    const char* imports = nullptr;
    const char* plain = nullptr;
    ASSERT_TRUE(SUCCEEDED(GetSupportedFileFilter(1, &imports)) && imports);
    ASSERT_TRUE(SUCCEEDED(GetSupportedFileFilter(0, &plain)) && plain);
    // The two lists have to differ, or the comparison with the dialog's list below could not tell
    // which one the dialog took.
    ASSERT_STRNE(imports, plain);
    CQF3DObjectFileDialog objects(TRUE, nullptr, nullptr, 0, nullptr, Frame(), 0, 0);
    std::string extensions;
    objects.GetExtensions(extensions);
    EXPECT_EQ(extensions, imports);

    // 34: a viewer without a background of its own shows the default sky.
    auto* viewer = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{0, 0, 120, 90}, Frame(), 0, WS_CHILD | WS_VISIBLE));
    ASSERT_NE(viewer, nullptr);
    // Takes away any background of the viewer's own, so the object found next can only be the
    // default one.
    viewer->SetBackground(false, nullptr);
    EXPECT_NE(viewer->CurrentScene()->backgroundObject, nullptr);
    viewer->Destroy();

    // The texture dialog the framework's database fallback asks for is the converter's own.
    std::unique_ptr<CQFTextureFileDialog> texture(
        CreateAppTextureFileDialog(TRUE, "a.png", OFN_FILEMUSTEXIST, Frame(), nullptr));
    // The cast also gives null when no dialog was made at all, so this one check covers both
    // cases.
    EXPECT_NE(dynamic_cast<Cwq5ConversionTextureDialog*>(texture.get()), nullptr);
    // Its object file types are the .z3q format.
    const GUID* const* types = app_.GetObjectFileTypes();
    ASSERT_NE(types, nullptr);
    ASSERT_NE(types[0], nullptr);
    // The GUIDs are compared by content, as the entry may point to another copy of the same value.
    EXPECT_EQ(std::memcmp(types[0], &kP3DFormatGuid, sizeof(GUID)), 0);
    // The list has no count; a null pointer ends it, here after one type.
    EXPECT_EQ(types[1], nullptr);

    // Called here and not left to the fixture's destructor, because the exit is one more moment at
    // which the configuration could be saved. The destructor sees that the program has finished
    // and does not do it again.
    Finish();
    EXPECT_FALSE(fs::exists(static_cast<const char*>(config))) << "the configuration was saved at exit";
}

TEST_F(ConverterProgram, StartsWithoutArgumentsIntoAnEmptyFrameAndMakesTheDatabase) {
    // An existing database would be kept by the start, and the row checks below would then say
    // nothing about making one.
    ASSERT_FALSE(fs::exists(Database()));
    // Set to 1 so that the 0 read after the start shows a change and not merely an initial value.
    CQFListViewOptions::Set(1); // as the program starts
    ASSERT_TRUE(Start());
    // Making the material bar clears the framework list views' shared option.
    EXPECT_EQ(CQFListViewOptions::Get(), 0);
    // The option is shared by the whole process, so it is put back for whatever runs next.
    CQFListViewOptions::Set(1);
    ScriptedFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(OpenChildren(), 0);

    // Status bar, toolbar and the material bar, in the frame's own places.
    EXPECT_EQ(frame->StatusBar().GetDlgCtrlID(), static_cast<int>(Cwq5ConvMainFrame::kStatusBarId));
    EXPECT_EQ(frame->StatusBar().GetCount(), 4);
    ASSERT_NE(frame->Toolbar(), nullptr);
    // The toolbar's control ID is its number added to a base of 0xE820, while the status bar and
    // the material bar use their numbers unchanged.
    EXPECT_EQ(frame->Toolbar()->GetDlgCtrlID(), static_cast<int>(0xE820 + Cwq5ConvMainFrame::kToolbarId));
    EXPECT_TRUE(frame->Toolbar()->IsWindowVisible());
    CNoContainer& bar = frame->MaterialBar();
    ASSERT_TRUE(::IsWindow(bar.m_hWnd));
    EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(Cwq5ConvMainFrame::kMaterialBarId));
    char caption[16] = {};
    ::GetWindowTextA(bar.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "MatDB");
    EXPECT_TRUE(bar.IsWindowVisible());

    // The database beside the program: its info row names it with the first string row (the
    // material tree's root name follows).
    ASSERT_TRUE(fs::exists(Database()));
    const auto info = Rows("SELECT DBID, Name, Icon, Flags FROM tInfo;");
    // An assertion, because info[0] is read next.
    ASSERT_EQ(info.size(), 1u);
    // Name holds 1, which is the ID of a row in tStrings and not a text; the query below looks up
    // that row for the name itself.
    EXPECT_EQ(info[0], (std::vector<std::string>{"4660", "1", "0", "0"}));
    EXPECT_EQ(Rows("SELECT use, en FROM tStrings WHERE ID = 1;"),
              (std::vector<std::vector<std::string>>{{"1", "wq5Conversion Materials"}}));
    EXPECT_NE(app_.GetConversionDatabase(), nullptr);
    EXPECT_TRUE(app_.HasDatabaseLoaders());

    drv::SaveSnapshot(frame->m_hWnd, "converter_main_frame");
}

TEST_F(ConverterProgram, AFileOnTheCommandLineOpensAsADocument) {
    for (const char* file : {"house.dae", "brick.png", "roof.png"})
        fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / file, dir_.path() / file);
    platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
    // The path is quoted so that a space in the temporary folder's name does not end the
    // parameter.
    ASSERT_TRUE(Start("\"" + (dir_.path() / "house.dae").string() + "\""));
    // One child window shows that the model was opened; a start without a file leaves none.
    EXPECT_EQ(OpenChildren(), 1);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
}

TEST_F(ConverterProgram, ANewDatabaseHoldsOneStringAndOneInfoRow) {
    // The program is not started here: making the database needs only the path.
    ASSERT_TRUE(ca::CreateConversionMaterialDB(Database().string()));
    EXPECT_EQ(Rows("SELECT ID, use, en FROM tStrings;"),
              (std::vector<std::vector<std::string>>{{"1", "1", "wq5Conversion Materials"}}));
    EXPECT_EQ(Rows("SELECT DBID, Name, Icon, Flags FROM tInfo;"),
              (std::vector<std::vector<std::string>>{{"4660", "1", "0", "0"}}));
    // Made again, the file is the template's once more: the rows do not pile up.
    Rows("INSERT INTO tStrings (ID, use) VALUES (7, 1);");
    // The file now holds the rows 1 and 7. After the second call one row is left, so the file was
    // replaced and not added to.
    ASSERT_TRUE(ca::CreateConversionMaterialDB(Database().string()));
    EXPECT_EQ(Rows("SELECT ID FROM tStrings;").size(), 1u);
}

TEST_F(ConverterProgram, ANewDatabaseIsNamedInAColumnItsLanguageIsReadFrom) {
    // The template's columns are de, en, fr, it, es, nl, cs and pl.
    struct Case {
        LANGID language;
        const char* column;
    };
    // The low ten bits of a LANGID are the primary language and the rest is the regional variant.
    // 0x0809 thus has the same language part as 0x0409, 0x09, and reads "en"; 0x0C07 shares 0x07
    // with 0x0407 and reads "de". 0x0411 and 0x0416 have no column of their own and fall back to
    // "de".
    for (const Case& c : {Case{0x0409, "en"}, Case{0x0407, "de"}, Case{0x0809, "en"}, Case{0x0C07, "de"},
                          Case{0x0411, "de"}, Case{0x0416, "de"}}) {
        SCOPED_TRACE(c.language);
        // Each case starts without a file, so no text from the language before it can be found. In
        // the first pass there is nothing to remove, which is no error.
        fs::remove(Database());
        ASSERT_TRUE(ca::CreateConversionMaterialDB(Database().string(), c.language));
        // The column is part of the query, so a name written into another column would come back
        // as an empty text and fail here.
        EXPECT_EQ(Rows("SELECT ID, use, " + std::string(c.column) + " FROM tStrings;"),
                  (std::vector<std::vector<std::string>>{{"1", "1", "wq5Conversion Materials"}}));
        EXPECT_EQ(Rows("SELECT DBID, Name FROM tInfo;"),
                  (std::vector<std::vector<std::string>>{{"4660", "1"}}));
    }
}

TEST_F(ConverterProgram, FileOpenOpensTheChosenModel) {
    for (const char* file : {"house.dae", "brick.png", "roof.png"})
        fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / file, dir_.path() / file);
    platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
    ASSERT_TRUE(Start());
    const std::string model = (dir_.path() / "house.dae").string();
    std::string title;
    // Command does not return while the dialog is open, so the answer has to be in place before it
    // is sent. The handler is called from the dialog's own message loop, fills in the file name
    // and posts OK.
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        HWND name = ::GetDlgItem(loop.window, edt1);
        // A dialog without the file name field is some other one and is left alone.
        if (!name) return;
        char text[128] = {};
        ::GetWindowTextA(loop.window, text, sizeof text);
        // Copied while the dialog is open; its window is gone when the check runs.
        title = text;
        ::SetWindowTextA(name, model.c_str());
        ::PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    Command(ca::kOpenCommand);
    // The handler refers to locals of this test, so it is taken away before they go out of scope.
    drv::OnModalLoop(nullptr);
    EXPECT_EQ(title, "Open a model");
    EXPECT_EQ(OpenChildren(), 1);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
}

TEST_F(ConverterProgram, AnExistingDatabaseIsKept) {
    // Made before the start, so the program finds a complete database in its folder.
    ASSERT_TRUE(ca::CreateConversionMaterialDB(Database().string()));
    // A second string row marks the file: one made again would hold only its own.
    Rows("INSERT INTO tStrings (ID, use) VALUES (2, 1);");
    // Confirms the mark is really in the file; Rows itself does not report a failed INSERT.
    ASSERT_EQ(Rows("SELECT ID FROM tStrings;").size(), 2u);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(app_.HasDatabaseLoaders());
    EXPECT_EQ(Rows("SELECT DBID FROM tInfo;").size(), 1u);
    // Row 2 is not part of a new database, so finding it shows that the start did not make the
    // file again.
    EXPECT_EQ(Rows("SELECT ID FROM tStrings WHERE ID = 2;").size(), 1u);
}

TEST_F(ConverterProgram, AFileThatCannotBeWrittenLeavesTheConverterWithoutDatabaseLoaders) {
    // SQLite cannot open a folder as a database, and the folder takes the place where the file
    // would be made.
    fs::create_directories(Database()); // a folder where the file would go
    // The start still succeeds: a missing material database costs the converter its loaders, not
    // the program.
    ASSERT_TRUE(Start());
    EXPECT_EQ(app_.GetConversionDatabase(), nullptr);
    EXPECT_FALSE(app_.HasDatabaseLoaders());
    EXPECT_TRUE(Frame()->IsWindowVisible());
}

TEST_F(ConverterProgram, FinishingStopsTheEngineAndSavesTheSettings) {
    ASSERT_TRUE(Start());
    // The engine has to be running here, or its absence after Finish would prove nothing.
    ASSERT_NE(StartedEngine(), nullptr);
    ConverterSettings* settings = app_.GetSettings();
    // Changed in memory only; nothing in this test saves it before Finish does.
    settings->GetSingleObjectOptions().openwq5Player = 0;
    // The zero is what ExitInstance answers, the program's exit code.
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(StartedEngine(), nullptr);
    EXPECT_EQ(app_.GetConversionDatabase(), nullptr);
    EXPECT_FALSE(app_.HasDatabaseLoaders());
    // The settings went to their profile: a new settings object reads the change back.
    ConverterSettings reread;
    // False is the reading direction: the new object takes its values from the profile.
    reread.Exchange(false);
    EXPECT_EQ(reread.GetSingleObjectOptions().openwq5Player, 0);
}

// --- Start-up cases

TEST_F(ConverterProgram, AntialiasingFollowsTheViewersSetting) {
    const char* key = "SOFTWARE\\Halvik\\WQ5 Player";
    // A value left by an earlier run would hide the default, so the key is removed first. A key
    // that is not there is no problem, and the result is not checked.
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
    EXPECT_EQ(ca::ReadAntialiasingOption(), 9); // no key
    HKEY handle = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(ca::ReadAntialiasingOption(), 9); // no value
    struct Case {
        DWORD stored;
        int32_t level;
    };
    // The stored number is a switch and not a level: 0 turns antialiasing off, while 1 and 4 both
    // give level 9.
    for (const Case& c : {Case{0, 0}, Case{1, 9}, Case{4, 9}}) {
        RegSetValueExA(handle, "DoAntialiasing", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.stored),
                       sizeof c.stored);
        EXPECT_EQ(ca::ReadAntialiasingOption(), c.level) << c.stored;
    }
    RegCloseKey(handle);
    ASSERT_TRUE(Start());
    // The last value stored was 4, so the 9 here shows that the program applies the same rule at
    // its start.
    EXPECT_EQ(app_.AntialiasingLevel(), 9);
    // The registry outlives this test, so the key is taken away again.
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
}

TEST_F(ConverterProgram, LoadersTakeOnlyReferencesOfTheConversionDatabase) {
    ASSERT_TRUE(Start());
    CQDBDatabase* database = app_.GetConversionDatabase();
    ASSERT_NE(database, nullptr);
    CQDBDatabase::DBObjID root, object;
    ASSERT_TRUE(database->AddRoot(root, 7, "Materials", nullptr, nullptr));
    ASSERT_TRUE(database->AddObject(object, root, "Wood", nullptr, nullptr));
    const uint8_t blob[] = {1, 2, 3, 4, 5};
    // Two chunks of different length, 5 bytes and 2. The length of the blob answered below
    // therefore tells which one was read: chunk 1.
    ASSERT_TRUE(database->WriteChunk(object, 1, blob, sizeof blob));
    ASSERT_TRUE(database->WriteChunk(object, 9, blob, 2));
    CQDBDatabase::HierObjInfoItem item;
    item.id = object;
    // Only the copy gets the database's number; object itself goes unchanged to ReadAllChunks
    // further down.
    item.id.dbId = ca::kConversionDatabaseId;
    CString reference;
    QDBNodeRef::Format(item, reference);

    using Read = int (*)(const LoaderRequest*, BYTE**, DWORD*, char**, DWORD*);
    struct Case {
        const char* name;
        int expected;
    };
    const std::string good = static_cast<LPCSTR>(reference);
    // Both resolvers refuse the same names with the same numbers, so one table serves for the two.
    for (Read read : {&ca::ResolveDatabaseBlob, &ca::ResolveDatabaseObjectChunks}) {
        // -3 answers a name that is no reference to this database, such as a plain file name or
        // one starting with "*1". -1 answers one that starts with "*0" but leads nowhere: cut
        // short after the first field, with a letter in place of the object's number, or with the
        // number of an object that does not exist.
        for (const Case& c : {Case{"brick.png", -3}, Case{"*1;4660;1;", -3}, Case{"*0;", -1},
                              Case{"*0;4660;x;", -1}, Case{"*0;4660;99999;", -1}}) {
            const LoaderRequest request{c.name, database};
            BYTE* data = nullptr;
            DWORD size = 7;
            char* name = nullptr;
            DWORD cookie = 0;
            EXPECT_EQ(read(&request, &data, &size, &name, &cookie), c.expected) << c.name;
            // After a refusal both pointers are still null, so the caller has nothing to free.
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(name, nullptr);
        }
    }
    {
        const LoaderRequest request{good.c_str(), database};
        BYTE* data = nullptr;
        DWORD size = 0;
        char* name = nullptr;
        // The last argument may be null for a caller that wants no cookie.
        ASSERT_EQ(ca::ResolveDatabaseBlob(&request, &data, &size, &name, nullptr), 0);
        ASSERT_EQ(size, sizeof blob);
        EXPECT_EQ(std::memcmp(data, blob, sizeof blob), 0);
        // The name handed out is the reference that was asked for, not the object's name "Wood".
        EXPECT_STREQ(name, good.c_str());
        // The data and the name come from the loader and go back to it together.
        ca::FreeLoaderResult(database, data, name, 0, nullptr);
    }
    {
        const LoaderRequest request{good.c_str(), database};
        BYTE* data = nullptr;
        DWORD size = 0;
        char* name = nullptr;
        ASSERT_EQ(ca::ResolveDatabaseObjectChunks(&request, &data, &size, &name, nullptr), 0);
        // This resolver's data is not a run of bytes but a ChunkSet, a count with an array of
        // entries, each holding its own block.
        auto* set = reinterpret_cast<CQDBLoaderRegistration::ChunkSet*>(data);
        qornVector<CQDBDatabase::ObjChunkData> direct;
        // The same object read without the loader, as the measure for the count.
        ASSERT_TRUE(database->ReadAllChunks(object, direct));
        EXPECT_EQ(set->count, direct.Size());
        EXPECT_GE(set->count, 1u);
        // The size is that of the structure alone; the chunks' bytes are not included.
        EXPECT_EQ(size, sizeof *set);
        EXPECT_STREQ(name, good.c_str());
        // ReadAllChunks leaves the blocks to its caller, so this list is freed as well as the
        // loader's.
        for (auto& chunk : direct.storage())
            delete[] chunk.data;
        // Freed from the inside out: the blocks first, while the entries pointing to them exist,
        // then the array, then the set.
        for (uint32_t i = 0; i < set->count; ++i)
            delete[] set->entries[i].data;
        delete[] set->entries;
        delete set;
        // The name is freed with std::free and not with delete, unlike the blocks and the set.
        std::free(name);
    }
}

TEST_F(ConverterProgram, FeatureAnswersAndTheAboutText) {
    ASSERT_TRUE(Start());
    // As the framework asks: through the running application.
    for (int32_t id : {34, 38, 274, 319})
        EXPECT_TRUE(::HasBehaviour(&id)) << id;
    for (int32_t id : {1, 2})
        EXPECT_TRUE(::IsFeatureEnabled(&id)) << id;
    // Numbers next to accepted ones, such as 3 after 2, 35 after 34 and 320 after 319, show that
    // the answers go by single numbers and not by ranges. 0 and 77 lie apart from them.
    for (int32_t id : {0, 3, 35, 77, 320}) {
        EXPECT_FALSE(::HasBehaviour(&id)) << id;
        EXPECT_FALSE(::IsFeatureEnabled(&id)) << id;
    }
    EXPECT_EQ(app_.HookLevel(), 12);
    EXPECT_STREQ(app_.GetCompanyName(), "Halvik");

    std::string shown;
    // Installed before the command is sent, since the About box holds up SendMessage until it is
    // closed. The handler does its checks while the box is on the screen.
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        char text[128] = {};
        ::GetDlgItemTextA(loop.window, static_cast<int>(ca::kAboutTextControl), text, sizeof text);
        shown = text;
        // The icon is a 32-bit GDI+ bitmap, drawn in the middle of its picture over the dialog.
        auto* about = dynamic_cast<ca::CAboutDlg*>(CWnd::FromHandlePermanent(loop.window));
        // Null when the window is not the expected dialog class; the expectation then fails and
        // the picture checks are skipped.
        Gdiplus::Bitmap* icon = about ? about->IconBitmap() : nullptr;
        EXPECT_NE(icon, nullptr);
        HWND picture = ::GetDlgItem(loop.window, static_cast<int>(ca::kAboutIconControl));
        if (icon && picture) {
            EXPECT_EQ(icon->GetWidth(), 32u);
            EXPECT_EQ(icon->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
            Gdiplus::Color middle;
            // The icon is 32 by 32, so 16, 16 is its middle. The pixel has to be fully opaque, or
            // the colour on the screen would be a mixture with the dialog behind it and could not
            // be compared.
            icon->GetPixel(16, 16, &middle);
            EXPECT_EQ(middle.GetA(), 255);
            const drv::Image seen = drv::Snapshot(picture);
            ASSERT_GT(seen.width, 16);
            ASSERT_GT(seen.height, 16);
            EXPECT_EQ(seen.ColorAt(seen.width / 2, seen.height / 2), middle.ToCOLORREF());
        }
        drv::SaveSnapshot(loop.window, "converter_about");
        ::PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    ::SendMessageA(Frame()->m_hWnd, WM_COMMAND, ca::kAboutCommand, 0);
    // The handler writes to a local of this test, so it must not stay installed.
    drv::OnModalLoop(nullptr);
    EXPECT_EQ(shown, "WQ5Converter version 1.5.5.0");
}

TEST(ConverterCommandLine, TheFileIsTheFirstParameterThatIsNoSwitch) {
    struct Case {
        const char* line;
        const char* file;
    };
    // A leading slash alone does not make a switch: /dde and /p are passed over, while /m/duck.dae
    // is taken as a path. Quotes are removed and keep spaces inside the name, and a quote that is
    // not closed takes the rest of the line. A null line counts as an empty one.
    for (const Case& c :
         {Case{"", ""}, Case{nullptr, ""}, Case{"house.dae", "house.dae"},
          Case{"  \"/tmp/a b/house.dae\" more", "/tmp/a b/house.dae"}, Case{"/dde -x model.dae", "model.dae"},
          Case{"/p /m/duck.dae", "/m/duck.dae"}, Case{"\"unclosed", "unclosed"}})
        EXPECT_EQ(ca::CommandLineFile(c.line), c.file) << (c.line ? c.line : "(null)");
}

// --- The material bar container

TEST_F(ConverterProgram, TheMaterialBarStacksTwoPagesAndRefusesAThird) {
    ASSERT_TRUE(Start());
    // The material bar holds the viewer's tree and list.
    EXPECT_NE(Frame()->MaterialBar().GetPage(0), nullptr);
    // Pages are counted from zero, so these are the only two places the bar has.
    EXPECT_NE(Frame()->MaterialBar().GetPage(1), nullptr);
    EXPECT_NE(Frame()->MaterialViewer(), nullptr);
    CNoContainer bar;
    ASSERT_TRUE(
        bar.Create("Test", Cwq5ConvMainFrame::kMaterialBarStyle, RECT{0, 0, 150, 300}, Frame(), 4711));
    // Pages that go with their windows, as the viewer's frames do.
    class Page : public CWnd {
        void PostNcDestroy() override { delete this; }
    };
    // Makes a page as a child of the bar. The pointer is not to be deleted by the test: destroying
    // the window deletes the object.
    auto page = [&] {
        auto* window = new Page;
        EXPECT_TRUE(
            window->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, bar.m_hWnd, nullptr));
        return window;
    };
    CWnd* first = page();
    CWnd* second = page();
    CWnd* third = page();
    EXPECT_TRUE(bar.AddDialog(1, first, 0, nullptr, 0));
    EXPECT_TRUE(bar.AddDialog(2, second, 0, nullptr, 0));
    // With two pages in place both ways in are closed, even an insertion at the front. The refused
    // page is used no further and is destroyed at the end of the test.
    EXPECT_FALSE(bar.AddDialog(3, third, 0, nullptr, 0));
    EXPECT_FALSE(bar.InsertDialog(0, 4, third, 0, nullptr, 0));
    EXPECT_EQ(bar.GetContentWidth(false, false), 150);
    EXPECT_EQ(bar.GetContentHeight(), 200);

    // The height is odd on purpose: 301 / 2 gives 150 for each page, the second starts exactly
    // where the first ends, and the last pixel stays unused.
    bar.Layout(150, 301);
    RECT a{}, b{};
    ::GetWindowRect(first->m_hWnd, &a);
    ::GetWindowRect(second->m_hWnd, &b);
    EXPECT_EQ(a.bottom - a.top, 150);
    EXPECT_EQ(b.bottom - b.top, 150);
    EXPECT_EQ(b.top - a.top, 150);
    EXPECT_EQ(a.right - a.left, 150);

    // A top window keeps its height; the pages share what is left.
    auto* top = new CWnd;
    // Created hidden and as a child of the frame, so that the checks after SetTopWindow show both
    // that the bar becomes its parent and that it is made visible.
    ASSERT_TRUE(top->CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 40, 41, Frame()->m_hWnd, nullptr));
    bar.SetTopWindow(top);
    EXPECT_EQ(::GetParent(top->m_hWnd), bar.m_hWnd);
    EXPECT_TRUE(top->IsWindowVisible());
    bar.Layout(150, 301);
    ::GetWindowRect(first->m_hWnd, &a);
    RECT t{};
    ::GetWindowRect(top->m_hWnd, &t);
    EXPECT_EQ(t.bottom - t.top, 41);
    EXPECT_EQ(a.top - t.top, 41);
    // The pages share 301 - 41 = 260, which gives 130 each.
    EXPECT_EQ(a.bottom - a.top, 130);
    // Taking the top window out only hides it; it still exists and is left to its owner.
    bar.SetTopWindow(nullptr);
    EXPECT_FALSE(top->IsWindowVisible());
    // A plain CWnd does not delete itself with its window, so both steps are needed here, unlike
    // for the pages.
    top->DestroyWindow();
    delete top;
    // Destroying the window is enough: the page deletes itself.
    third->DestroyWindow();

    // Stretched, the bar takes its fixed width and all of the height.
    const CSize fixed = bar.CalcFixedLayout(TRUE, FALSE);
    EXPECT_EQ(fixed.cx, 200); // 96 dpi
    EXPECT_EQ(fixed.cy, 32767);
    // Laid out horizontally, the width is the stretched side and takes the large value in place of
    // the fixed 200.
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cx, 32767);
    // Done while the bar object is still alive. Its child windows go with it, and the two pages
    // delete themselves.
    bar.DestroyWindow();
}

// --- The frame's commands

TEST_F(ConverterProgram, ConversionsAskForWhatTheyNeedAndReport) {
    ASSERT_TRUE(Start());
    ScriptedFrame* frame = Frame();
    // With an answer set the real drivers do not run, so the paths in this test need not exist.
    frame->conversionAnswer = [] { return true; };
    drv::SetMessageBoxAnswer(IDOK);

    // In place: one question, the same folder twice.
    frame->folders = {"/data/models"};
    Command(Cwq5ConvMainFrame::kConvertDirectoryInPlace);
    ASSERT_EQ(frame->browsed.size(), 1u);
    EXPECT_EQ(frame->browsed[0].flags, 0x221u);
    EXPECT_EQ(frame->browsed[0].start, "");
    ASSERT_EQ(frame->conversions.size(), 1u);
    EXPECT_EQ(frame->conversions[0].source, "/data/models");
    EXPECT_EQ(frame->conversions[0].target, "/data/models");

    // Into another folder: the second question starts at the source.
    frame->folders = {"/data/models", "/data/out"};
    Command(Cwq5ConvMainFrame::kConvertDirectory);
    // One question from the command before and two from this one, so index 2 is the question for
    // the target.
    ASSERT_EQ(frame->browsed.size(), 3u);
    EXPECT_EQ(frame->browsed[2].flags, 0x71u);
    EXPECT_EQ(frame->browsed[2].start, "/data/models");
    EXPECT_EQ(frame->conversions.back().target, "/data/out");

    // A cancelled question converts nothing and says nothing.
    const size_t boxes = drv::MessageBoxCalls().size();
    // The source is answered and the target cancelled: the conversion has to stop at the second
    // question as well as at the first.
    frame->folders = {"/data/models", ""};
    Command(Cwq5ConvMainFrame::kConvertDirectory);
    // Still the two conversions from above.
    EXPECT_EQ(frame->conversions.size(), 2u);
    EXPECT_EQ(drv::MessageBoxCalls().size(), boxes);

    // A single conversion proposes the source with ".z3q".
    app_.GetSettings()->GetSingleObjectOptions().openwq5Player = 0;
    // With the player option at 0 a success is told in a message box, the one with help ID 741.
    frame->sources = {"/data/models/duck.dae"};
    frame->targets = {"/data/out/duck.z3q"};
    Command(Cwq5ConvMainFrame::kConvertObject);
    ASSERT_EQ(frame->proposedTargets.size(), 1u);
    // This is the path the frame filled in before asking. The answer is a different one, so the
    // next check shows that the user's choice is what counts.
    EXPECT_EQ(frame->proposedTargets[0], "/data/models/duck.z3q");
    EXPECT_EQ(frame->conversions.back().target, "/data/out/duck.z3q");
    auto calls = drv::MessageBoxCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().helpId, 741u);
    EXPECT_EQ(calls.back().text, "/data/models/duck.dae has been converted to /data/out/duck.z3q.");

    // Same folder: no target question; a failure reports 742.
    frame->conversionAnswer = [] { return false; };
    frame->sources = {"/data/models/box.obj"};
    Command(Cwq5ConvMainFrame::kConvertObjectSameFolder);
    // The count has not moved since the conversion before, so no target was asked for; the
    // proposal was used as it is.
    EXPECT_EQ(frame->proposedTargets.size(), 1u);
    EXPECT_EQ(frame->conversions.back().target, "/data/models/box.z3q");
    calls = drv::MessageBoxCalls();
    // The failed conversion has a help ID of its own, 742 in place of the 741 of a success.
    EXPECT_EQ(calls.back().helpId, 742u);
    EXPECT_TRUE(calls.back().type & MB_ICONERROR);
}

TEST_F(ConverterProgram, WithTheViewerOptionTheShellOpensTheTargetInsteadOfASuccessBox) {
    ASSERT_TRUE(Start());
    ScriptedFrame* frame = Frame();
    frame->conversionAnswer = [] { return true; };
    app_.GetSettings()->GetSingleObjectOptions().openwq5Player = 1;
    // The scripted frame hands these roots over although the conversion itself is only answered,
    // so the frame's warning can be tested without a network.
    frame->networkRootsToReport = {"\\\\server\\textures"};
    drv::SetMessageBoxAnswer(IDOK);
    // Boxes and launches are counted for the whole process, so only the difference to these values
    // belongs to this command.
    const size_t boxes = drv::MessageBoxCalls().size();
    const size_t launches = platform::win32::Launches().size();
    frame->sources = {"/data/models/duck.dae"};
    Command(Cwq5ConvMainFrame::kConvertObjectSameFolder);
    // The warning box about the network folder still comes, the success box does not.
    const auto calls = drv::MessageBoxCalls();
    // Exactly one more box: the warning came, and a success box beside it would have made it two.
    ASSERT_EQ(calls.size(), boxes + 1);
    EXPECT_NE(calls.back().helpId, 741u);
    ASSERT_EQ(platform::win32::Launches().size(), launches + 1);
    // The shell is given the converted object, not its source.
    EXPECT_EQ(platform::win32::Launches().back().file, "/data/models/duck.z3q");
    EXPECT_EQ(platform::win32::Launches().back().verb, "open");
}

TEST_F(ConverterProgram, WhenTheShellCannotOpenTheObjectTheConversionIsTold) {
    ASSERT_TRUE(Start());
    ScriptedFrame* frame = Frame();
    frame->conversionAnswer = [] { return true; };
    app_.GetSettings()->GetSingleObjectOptions().openwq5Player = 1;
    // A drive no folder stands for: the shell has nothing to open.
    frame->sources = {"Q:\\models\\duck.dae"};
    // The option asks for the player, but the launch fails, so the frame falls back to the message
    // box and the user still learns where the object went.
    Command(Cwq5ConvMainFrame::kConvertObjectSameFolder);
    const auto calls = drv::MessageBoxCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().helpId, 741u);
    EXPECT_EQ(calls.back().text, "Q:\\models\\duck.dae has been converted to Q:\\models\\duck.z3q.");
}

TEST_F(ConverterProgram, TheClipboardMaterialCommandFollowsTheClipboard) {
    ASSERT_TRUE(Start());
    class Probe : public CCmdUI {
    public:
        void Enable(BOOL on) override { enabled = on != FALSE; }
        void SetCheck(int check) override { this->check = check; }
        // The starting values mean that nothing has answered. A disabled command or a check mark
        // seen later was therefore set by the frame's update handler.
        bool enabled = true;
        int check = -1;
    };
    // Asks for a command's state along the route the framework uses for menus and toolbars,
    // without showing either.
    auto probe = [&](UINT id) {
        Probe ui;
        ui.m_nID = id;
        Frame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    };
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_FALSE(probe(Cwq5ConvMainFrame::kMaterialFromClipboard).enabled);
    // The toolbar's button follows on the program's idle update, as the user sees it.
    const auto buttonGrey = [&] {
        // One idle pass updates the buttons; without it the toolbar would still show the state
        // from before the clipboard changed.
        app_.OnIdle(0);
        drv::PumpUntilIdle();
        return (Frame()->Toolbar()->GetCommandFlags(Cwq5ConvMainFrame::kMaterialFromClipboard) &
                QFTBI_DISABLED) != 0;
    };
    // The empty clipboard is seen by the button too, and not only by the direct question above.
    EXPECT_TRUE(buttonGrey());
    drv::SaveSnapshot(Frame()->m_hWnd, "converter_main_frame_idle");
    qornvis::qvhMaterialWrapper wood(0.6f, 0.4f, 0.2f);
    ASSERT_TRUE(wood.CopyToClipboard());
    EXPECT_TRUE(probe(Cwq5ConvMainFrame::kMaterialFromClipboard).enabled);
    EXPECT_FALSE(buttonGrey());
    // The value reaches SetCheck as it is and is not limited to 0 or 1, so a plain test for being
    // checked would miss it.
    EXPECT_EQ(probe(Cwq5ConvMainFrame::kHiddenToolbarCommand).check, 0x80000);
    EXPECT_EQ(probe(Cwq5ConvMainFrame::kToolbarId).check, 1);
}

TEST_F(ConverterProgram, TheClipboardMaterialIsEditedAndStoredInTheChosenFolder) {
    ASSERT_TRUE(Start());
    hierarchy::CHierarchy* tree = Frame()->GetMaterialHierarchy();
    ASSERT_NE(tree, nullptr);
    hierarchy::CHierNodeBase* root = tree->GetRoot();
    ASSERT_NE(root, nullptr);
    // The selector is confirmed or cancelled; the save question takes the root and the name it
    // proposes.
    struct Asked {
        // The counters run through the whole test and are not reset between the commands.
        int selectors = 0, saves = 0;
        std::string proposed;
    } asked;
    // Captured by reference, so changing it later changes how the next selector is answered.
    int selectorButton = IDOK;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        // The two dialogs are told apart by class: the save question is a CQFGenericDBOpenDlg, and
        // any other dialog counts as the selector.
        auto* save = dynamic_cast<CQFGenericDBOpenDlg*>(CWnd::FromHandle(loop.window));
        if (!save) {
            ++asked.selectors;
            ::PostMessageA(loop.window, WM_COMMAND, MAKEWPARAM(selectorButton, BN_CLICKED), 0);
            return;
        }
        ++asked.saves;
        char name[128] = {};
        ::GetDlgItemTextA(loop.window, static_cast<int>(framework::dialogs::db::kNameEdit), name,
                          sizeof name);
        // Read before the folder is chosen and the dialog confirmed, so it is what the dialog
        // itself proposed.
        asked.proposed = name;
        save->OnFolderSelected(root); // as a click on the tree's root chooses it
        ::PostMessageA(loop.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    // Asks the tree anew at each call, so every check sees what is stored at that moment.
    const auto stored = [&] {
        hierarchy::NodeList objects;
        root->GetObjects(objects);
        std::vector<std::string> names;
        for (const auto& node : objects)
            names.emplace_back(node->GetData()->GetName().GetString());
        return names;
    };

    // Nothing on the clipboard: no dialog, nothing stored.
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    Command(Cwq5ConvMainFrame::kMaterialFromClipboard);
    EXPECT_EQ(asked.selectors + asked.saves, 0);
    EXPECT_TRUE(stored().empty());

    qornvis::qvhMaterialWrapper clay(0.8f, 0.5f, 0.3f);
    // The name contains a folder part, which the save question is expected to leave out.
    clay.Get()->name = CopyName("Woods\\Clay");
    ASSERT_TRUE(clay.CopyToClipboard());
    // A cancelled selector stores nothing and asks no more.
    selectorButton = IDCANCEL;
    Command(Cwq5ConvMainFrame::kMaterialFromClipboard);
    // The selector came up, so the command did find the material; the cancellation alone is why
    // nothing was stored.
    EXPECT_EQ(asked.selectors, 1);
    EXPECT_EQ(asked.saves, 0);
    EXPECT_TRUE(stored().empty());

    // Confirmed: the material goes into the database under the proposed name, the part after the
    // last "\".
    selectorButton = IDOK;
    Command(Cwq5ConvMainFrame::kMaterialFromClipboard);
    drv::OnModalLoop(nullptr);
    // Two in all: the cancelled selector and this one.
    EXPECT_EQ(asked.selectors, 2);
    EXPECT_EQ(asked.saves, 1);
    EXPECT_EQ(asked.proposed, "Clay");
    ASSERT_EQ(stored(), std::vector<std::string>{"Clay"});
    // Its colour reads back through the database loader of the stored row's reference.
    hierarchy::NodeList objects;
    // A list of its own, because stored() returns only names and the reference has to come from
    // the node.
    root->GetObjects(objects);
    CString reference;
    ASSERT_TRUE(objects.front()->GetData()->GetReference(reference));
    {
        // The wrapper starts without a material, so the colour below can only come from the
        // database.
        qornvis::qvhMaterialWrapper loaded = qornvis::qvhMaterialWrapper::Empty();
        ASSERT_TRUE(LoadMaterialIntoWrapper(loaded, reference.GetString(), nullptr));
        // The tolerance is one step of an 8-bit channel, enough for a colour that was rounded to
        // bytes on the way.
        EXPECT_NEAR(loaded.Get()->d3dMaterial.Diffuse.r, 0.8f, 1.0f / 255);
        EXPECT_NEAR(loaded.Get()->d3dMaterial.Diffuse.b, 0.3f, 1.0f / 255);
    }
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
}

TEST_F(ConverterProgram, ContextHelpOverTheMaterialBarAsksForTheCheckedHelpButtons) {
    ASSERT_TRUE(Start());
    ScriptedFrame* frame = Frame();
    CQFToolbar* toolbar = frame->Toolbar();
    ASSERT_NE(toolbar, nullptr);
    // The five help buttons, the second and the fourth pressed.
    for (UINT id : {1159u, 1160u, 1161u, 1162u, 1163u})
        ASSERT_TRUE(toolbar->AddAddOnButton(0, id, nullptr, nullptr, nullptr, "?"));
    // Flags are set by position, so each command is looked up first. The new flag is added to the
    // button's present ones and does not replace them.
    for (UINT id : {1160u, 1162u}) {
        const int index = toolbar->FindCommandIndex(id);
        ASSERT_GE(index, 0);
        toolbar->SetButtonFlags(index, toolbar->GetButtonFlags(index) | QFTBI_CHECKED);
    }
    // Puts the cursor in the middle of a window, asks the frame for help and returns the topics
    // that reached the application. The frame learns the place from the cursor, not from an
    // argument.
    const auto helpAt = [&](HWND window) {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        // Forgets the calls of an earlier position, so each answer belongs to one window only.
        app_.helpCalls.clear();
        frame->WinHelp(0x20000 + 17, 1);
        std::vector<DWORD_PTR> topics;
        // Calls with another command are left out, so only topics asked for with command 1 are
        // compared.
        for (const auto& [topic, command] : app_.helpCalls)
            if (command == 1) topics.push_back(topic);
        return topics;
    };
    CHListView* list = frame->MaterialViewer() ? frame->MaterialViewer()->GetListView() : nullptr;
    ASSERT_NE(list, nullptr);
    // Over the bar's list: the pressed buttons' topics, in order, before the frame's own help.
    const std::vector<DWORD_PTR> overBar = helpAt(list->m_hWnd);
    // At least two and not exactly two, because topics of the frame's own may follow.
    ASSERT_GE(overBar.size(), 2u);
    EXPECT_EQ(overBar[0], 1160u);
    EXPECT_EQ(overBar[1], 1162u);
    // Elsewhere in the frame the buttons are not asked.
    HWND client = ::GetDlgItem(frame->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
    ASSERT_NE(client, nullptr);
    // The frame may ask for topics of its own here; only the range of the five buttons, 1159 to
    // 1163, must not appear.
    for (const DWORD_PTR topic : helpAt(client))
        EXPECT_TRUE(topic < 1159u || topic > 1163u) << topic;
}

TEST_F(ConverterProgram, AFileOfALongPathDroppedOnTheFrameOpensWhole) {
    // Deeper than MAX_PATH: a name cut there would be some other path.
    fs::path folder = dir_.path();
    // Each pass adds a separator and 32 characters until the path has 320 or more, well past the
    // 260 of MAX_PATH. Many short folders are used because a single name of that length would
    // exceed what file systems commonly allow.
    while (folder.string().size() < 320)
        folder /= "a-folder-with-a-rather-long-name";
    fs::create_directories(folder);
    // The textures go with the document, so a missing picture cannot be the cause of a message.
    for (const char* file : {"house.dae", "brick.png", "roof.png"})
        fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / file, folder / file);
    platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
    ASSERT_TRUE(Start());
    // Counted before the drop, so messages from the start do not matter.
    const size_t boxes = drv::MessageBoxCalls().size();
    ASSERT_TRUE(drv::DropFiles(Frame()->m_hWnd, POINT{200, 200}, {(folder / "house.dae").string()}));
    drv::PumpUntilIdle();
    // No message and one child window together: the file opened, and nothing was reported about
    // it.
    EXPECT_EQ(drv::MessageBoxCalls().size(), boxes);
    EXPECT_EQ(OpenChildren(), 1);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
}

TEST(ConverterTargets, TheProposedTargetReplacesTheExtension) {
    struct Case {
        const char* source;
        const char* target;
    };
    // Only a dot in the last part of the path starts an extension: "/m.v2/duck" keeps its folder
    // name and gets ".z3q" added. With several dots the last one counts, so "a.b.obj" becomes
    // "a.b.z3q".
    for (const Case& c : {Case{"/m/duck.dae", "/m/duck.z3q"}, Case{"/m/duck", "/m/duck.z3q"},
                          Case{"/m.v2/duck", "/m.v2/duck.z3q"}, Case{"/m/a.b.obj", "/m/a.b.z3q"}})
        EXPECT_EQ(Cwq5ConvMainFrame::ProposedTarget(c.source), c.target);
}

} // namespace
} // namespace mainapp
