// The database open and save dialogs over an object database made from the schema: the fallback
// of the material dialog, folders standing for their objects, the save dialog's name and OK, the
// texture dialog's preset pictures and cells, a failed delete, and the pictures of every dialog.
#include "framework/dialogs/db/db_dialogs.h"

#include "api/sessions/dll_handles.h"
#include "engine/scene/imaging/image_codecs.h"
#include "engine/scene/records/material_record.h"
#include "framework/dialogs/files/object_file_dialog.h"
#include "framework/hierarchy/db_nodes.h"
#include "persistence/db/database_impl.h"
#include "platform/base/utf.h"
#include "platform/gdi/draw.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/mdi.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/win32/message_box.h"
#include "tests/framework/app/app_fixture.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/texture_thumbnails.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pt = platform::testing;
namespace fdb = framework::dialogs::db;
using hierarchy::CHierNodeBase;
using hierarchy::CRef;

// Passed as the database's id to MakeObjectDatabase and CQDBDatabaseImpl::Open. The root id below
// has the same value but goes to AddRoot and to the hierarchy, so each must stay with its own
// parameter.
constexpr uint32_t kDb = 7;
constexpr uint32_t kMaterialRoot = 7;

std::string Image(const char* name) {
    return std::string(WQ5_SOURCE_DIR) + "/framework/resources/images/" + name;
}

// A material record's blob naming a colour texture (none for an empty name).
std::vector<uint8_t> MaterialBlob(const std::string& texture) {
    // The record only points at its strings. Both local strings must therefore outlive the
    // MaterialRecordToBlob call, and an empty texture leaves colorTextureName null from the zeroed
    // record.
    MaterialRecord record{};
    record.diffuse = D3DCOLORVALUE{0.8f, 0.8f, 0.8f, 1.0f};
    std::string name = "material";
    record.name = name.data();
    std::string colour = texture;
    if (!colour.empty()) record.colorTextureName = colour.data();
    BYTE* blob = nullptr;
    DWORD size = 0;
    EXPECT_EQ(MaterialRecordToBlob(&record, &blob, &size), S_OK);
    // The call hands over an array that belongs to the caller, so the bytes are copied into the
    // vector before delete[] frees it.
    std::vector<uint8_t> bytes(blob, blob + size);
    delete[] blob;
    return bytes;
}

// A plain picture for folders and objects, which the database wants.
std::unique_ptr<Gdiplus::Bitmap> Plain(BYTE grey) {
    auto picture = std::make_unique<Gdiplus::Bitmap>(64, 64, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(picture.get());
    graphics.Clear(Gdiplus::Color(255, grey, grey, grey));
    return picture;
}

// The file's picture as a 64 x 64 thumbnail (plain grey when it does not decode).
std::unique_ptr<Gdiplus::Bitmap> Thumbnail(const std::string& file) {
    const std::u16string wide = platform::base::Utf8ToUtf16(file);
    std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromFile(wide.c_str()));
    // FromFile can return an object even when loading failed, so a non-null pointer is not enough
    // and the status is asked as well. A test therefore still gets a picture for a file GDI+
    // cannot read.
    if (!picture || picture->GetLastStatus() != Gdiplus::Ok || picture->GetWidth() == 0) return Plain(160);
    auto thumbnail = std::make_unique<Gdiplus::Bitmap>(64, 64, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(thumbnail.get());
    // The picture is stretched to the square without keeping its proportions: a 320 x 200 file is
    // squeezed to 64 x 64.
    graphics.DrawImage(picture.get(), 0, 0, 64, 64);
    return thumbnail;
}

// Each test gets a started application with a visible frame, a fresh database file in its own
// folder and the engine running. The constructor opens no database: a test calls Fill, which opens
// it writable and builds the tree, and then Open(true) if it needs the same content read-only.
// Node pointers belong to the current tree_, so they must be looked up again after every Open.
class DbDialogs : public apptest::ProgramFolder {
protected:
    DbDialogs() {
        Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
        Place(WQ5_SKIN, "WQ5ConverterRes.dll");
        started_ = app_.InitInstance() != FALSE;
        EXPECT_TRUE(started_);
        frame_ = new CMDIFrameWnd;
        EXPECT_TRUE(
            frame_->Create(nullptr, "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 640)));
        app_.m_pMainWnd = frame_;
        dbPath_ = (dir_.path() / "materials.mdb").string();
        wq5test::MakeObjectDatabase(dbPath_, kDb, "Materials", 1, 31);
        // Both settings are reached without an object and would carry over from an earlier test in
        // the same process, so they are reset before any dialog exists.
        C3DObjectFileViewer::SetViewerFactory(nullptr);
        fdb::testing::ResetFeature69();
        // Textures of files load through the engine.
        EXPECT_EQ(InitEngine(nullptr), S_OK);
    }
    ~DbDialogs() override {
        // The tree was built over db_, so it goes before the database is released. Pending
        // messages are then drained while the frame still exists, and m_pMainWnd is cleared before
        // that window is destroyed. ExitInstance runs last, and only for an application that did
        // start.
        wq5test::StopEngine();
        tree_.Reset();
        if (db_) db_->Release();
        pt::PumpUntilIdle();
        app_.m_pMainWnd = nullptr;
        if (frame_->m_hWnd) frame_->DestroyWindow();
        if (started_) app_.ExitInstance();
    }
    // The database, and with a root its hierarchy.
    void Open(bool readOnly, bool build = true) {
        // The old tree goes before the old database, as in the destructor. On a first call both
        // are empty and this does nothing.
        tree_.Reset();
        if (db_) db_->Release();
        db_ = CQDBDatabaseImpl::Open(kDb, nullptr, dbPath_.c_str(), 0x0409, readOnly, 31);
        ASSERT_NE(db_, nullptr);
        // Without build, tree_ stays empty. Fill needs this for its first opening, when the
        // database has no root yet on which a hierarchy could stand.
        if (!build) return;
        tree_ = hierarchy::CreateHierarchy(
            hierarchy::CreateHierNodeConstrDB(db_, kMaterialRoot, "Materials", false, nullptr));
        ASSERT_TRUE(tree_);
    }
    // Root "Materials" with folder "Stone" (materials naming the given textures, and one naming
    // none) and an empty folder "Wood".
    void Fill(const std::vector<std::string>& textures) {
        // Two openings are needed: the first, without a tree, only adds the root, and the second
        // builds the hierarchy over it. A failing ASSERT leaves just this function, so tests check
        // the nodes they look up.
        Open(false, false);
        CQDBDatabase::DBObjID root;
        ASSERT_TRUE(db_->AddRoot(root, kMaterialRoot, "Materials", nullptr, nullptr));
        Open(false);
        CHierNodeBase* top = tree_->GetRoot();
        CHierNodeBase* stone = top->CreateFolder("Stone", Plain(200).get());
        ASSERT_TRUE(stone);
        ASSERT_TRUE(top->CreateFolder("Wood", Plain(120).get()));
        for (const std::string& texture : textures) {
            const std::vector<uint8_t> blob = MaterialBlob(texture);
            // The object is named after the file without folder and extension, so
            // ".../images/small.png" becomes "small", the name the tests search for.
            const std::string name = std::filesystem::path(texture).stem().string();
            CRef<CHierNodeBase> made(stone->CreateObject(name.c_str(), nullptr, Thumbnail(texture).get(),
                                                         nullptr, blob.data(),
                                                         static_cast<uint32_t>(blob.size()), true));
            ASSERT_TRUE(made);
        }
        // This object's record names no texture, which gives the texture dialog a material to turn
        // down.
        const std::vector<uint8_t> plain = MaterialBlob("");
        CRef<CHierNodeBase> none(stone->CreateObject("Plain", nullptr, Plain(90).get(), nullptr, plain.data(),
                                                     static_cast<uint32_t>(plain.size()), true));
        ASSERT_TRUE(none);
    }
    CHierNodeBase* Child(CHierNodeBase* node, const char* name) {
        // Looks at direct children only, not deeper, and gives null when no name matches. The
        // pointer carries no reference of its own.
        for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it)
            if ((*it)->GetData()->GetName() == CString(name)) return it->Get();
        return nullptr;
    }
    CHierNodeBase* Object(CHierNodeBase* folder, const char* name) {
        // Objects do not come from the child iteration used for folders but from GetObjects, which
        // fills a list. The match is returned as a plain pointer after that local list is gone, or
        // null when nothing has the name.
        hierarchy::NodeList objects;
        folder->GetObjects(objects);
        for (const auto& node : objects)
            if (node->GetData()->GetName() == CString(name)) return node.Get();
        return nullptr;
    }
    static bool Enabled(CWnd& dialog, UINT id) {
        // An id the dialog lacks gives a null window, and IsWindowEnabled answers FALSE for that,
        // so a missing control reads as disabled.
        return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE;
    }
    static bool Visible(CWnd& dialog, UINT id) {
        // IsWindowVisible counts the parents too, so a control of a dialog that is not shown reads
        // as invisible. A test that expects true must call ShowWindow first.
        return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE;
    }
    static std::string Shot(CWnd& dialog, const char* name) {
        // Pending paint messages are handled first, so that the snapshot shows the finished
        // dialog.
        pt::PumpUntilIdle();
        const pt::Image image = pt::Snapshot(dialog.m_hWnd);
        const std::string path = (wq5test::ScratchFolder() / (std::string(name) + ".png")).string();
        EXPECT_TRUE(pt::WritePng(image, path));
        pt::SaveSnapshot(dialog.m_hWnd, name);
        return path;
    }

    apptest::CWq5ConverterApp app_;
    bool started_ = false;
    CMDIFrameWnd* frame_ = nullptr;
    std::string dbPath_;
    CQDBDatabaseImpl* db_ = nullptr;
    CRef<hierarchy::CHierarchy> tree_;
};

TEST_F(DbDialogs, TheMaterialDialogsFallbackWithNothingChosenAnswersNoMaterial) {
    // No database and no manager: the dialog goes straight to its fallback, which is OK without
    // a material.
    CString name = "*0;7;12;", text = "old";
    // Both strings start with content, so the empty name afterwards proves that the call cleared
    // it and did not just leave it alone.
    EXPECT_EQ(RunMaterialDBOpenDialog(frame_, nullptr, name, text, false), 2);
    EXPECT_TRUE(name.IsEmpty());

    // Over a database: Cancel answers 0, the none button 2, a chosen material 1.
    Fill({Image("small.png")});
    // One run of the dialog: the command posted to it, whether the object "small" is chosen first,
    // and the answer the call must give.
    struct Case {
        UINT command;
        bool select;
        int32_t answer;
    };
    for (const Case& c :
         {Case{IDCANCEL, false, 0}, Case{fdb::kBrowseButton, false, 2}, Case{IDOK, true, 1}}) {
        SCOPED_TRACE(c.command);
        bool okWasDisabled = false, noneShown = false;
        // The call below does not return until its dialog closes, so this handler acts from inside
        // the modal loop. It only records what it sees, to be checked after the call, and posts
        // the closing command instead of sending it, so that the handler returns before the dialog
        // handles it.
        pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX) return;
            // Read before the selection is made, because choosing a material may enable OK.
            okWasDisabled = !::IsWindowEnabled(::GetDlgItem(loop.window, IDOK));
            noneShown = ::IsWindowVisible(::GetDlgItem(loop.window, fdb::kBrowseButton)) != FALSE;
            // FromHandlePermanent gives null when no C++ object is attached to the window, which
            // is why the pointer is tested before use.
            auto* dialog = static_cast<CQFMaterialDBOpenDlg*>(CWnd::FromHandlePermanent(loop.window));
            if (c.select && dialog)
                dialog->OnNodeSelected(Object(Child(dialog->GetViewer()->GetTreeSelection()
                                                        ? dialog->GetViewer()->GetTreeSelection()
                                                        : tree_->GetRoot(),
                                                    "Stone"),
                                              "small"));
            ::PostMessageA(loop.window, WM_COMMAND, c.command, 0);
        });
        CString chosen, chosenText;
        EXPECT_EQ(RunMaterialDBOpenDialogOnHierarchy(frame_, tree_.Get(), chosen, chosenText, true),
                  c.answer);
        // The handler holds references to locals of this pass, so it is removed before they go out
        // of scope.
        pt::OnModalLoop(nullptr);
        EXPECT_TRUE(okWasDisabled);
        EXPECT_TRUE(noneShown);
        if (c.answer == 1) {
            EXPECT_EQ(std::string(chosenText), "small");
            // Searching backwards from position 0 can only match at the start, so this tests the
            // prefix of the reference and leaves the rest of it open.
            EXPECT_EQ(std::string(chosen).rfind("*0;7;", 0), 0u);
        }
    }
}

TEST_F(DbDialogs, AnObjectChosenInTheHierarchyDialogStandsForItsFolder) {
    Fill({Image("small.png")});
    CQFHierarchyDBOpenDlg dialog(frame_, tree_.Get(), kMaterialRoot, "");
    ASSERT_TRUE(dialog.Create(fdb::kHierarchyTemplate, frame_));
    EXPECT_FALSE(Visible(dialog, fdb::kListPlaceholder));
    EXPECT_FALSE(Enabled(dialog, IDOK));
    // The button stays hidden because this test does not call SetNewFolderDefaults. The pictures
    // test at the end makes that call and finds the button shown.
    EXPECT_FALSE(Visible(dialog, fdb::kNewFolderButton));
    CHierNodeBase* stone = Child(tree_->GetRoot(), "Stone");
    ASSERT_TRUE(stone);
    CHierNodeBase* object = Object(stone, "small");
    ASSERT_TRUE(object);
    dialog.OnNodeSelected(object);
    EXPECT_TRUE(Enabled(dialog, IDOK));
    // The object was chosen, yet the dialog reports its folder. The result below must agree in all
    // three parts: reference, text and key are those of "Stone", not of "small".
    EXPECT_EQ(dialog.GetSelectedNode(), stone);
    EXPECT_TRUE(dialog.NothingOrFolderSelected());
    CString name, text;
    hierarchy::NodeKey key{};
    dialog.GetResult(name, text, &key);
    CString folderReference;
    ASSERT_TRUE(stone->GetData()->GetReference(folderReference));
    EXPECT_EQ(std::string(name), std::string(folderReference));
    EXPECT_EQ(std::string(text), "Stone");
    hierarchy::NodeKey folderKey{};
    ASSERT_TRUE(stone->GetKey(folderKey));
    EXPECT_EQ(key, folderKey);
    // Checks the kind by itself, so that the key is known to name a folder and not just to equal
    // another key.
    EXPECT_EQ(key.kind, CQDBDatabase::kNode);
    dialog.DestroyWindow();
}

TEST_F(DbDialogs, TypingOverAReadOnlyObjectSavesIntoItsFolderAndAnEmptyNameCannotBeSaved) {
    Fill({Image("small.png")});
    // Opening again read-only makes the objects unwritable and replaces the tree, so the nodes are
    // looked up only after this.
    Open(true);
    CGenericSaveDBDlg dialog(frame_, tree_.Get(), "", "");
    ASSERT_TRUE(dialog.Create(fdb::kSaveTemplate, frame_));
    EXPECT_FALSE(Visible(dialog, fdb::kAlternativeButton));
    EXPECT_FALSE(Enabled(dialog, IDOK)); // no name yet
    CHierNodeBase* stone = Child(tree_->GetRoot(), "Stone");
    CHierNodeBase* object = Object(stone, "small");
    ASSERT_TRUE(object);
    ASSERT_FALSE(object->GetData()->IsWritable());
    dialog.OnNodeSelected(object);
    // While the typed name is still that of the chosen object, saving would overwrite it. The
    // object is read-only, so the selection stays on it and OK stays disabled.
    EXPECT_EQ(dialog.GetSelectedNode(), object);
    EXPECT_EQ(std::string(dialog.TypedName()), "small");
    EXPECT_FALSE(dialog.CanSave());
    EXPECT_FALSE(Enabled(dialog, IDOK));

    // Setting the text changes the edit control as typing would. "Granite" is no longer the
    // object's name, so the target becomes the folder "Stone", where a new object can be made, and
    // OK is enabled.
    dialog.SetDlgItemText(fdb::kNameEdit, "Granite");
    EXPECT_EQ(std::string(dialog.TypedName()), "Granite");
    EXPECT_EQ(dialog.GetSelectedNode(), stone);
    EXPECT_TRUE(Enabled(dialog, IDOK));
    CString name, text;
    dialog.GetResult(name, text, nullptr);
    EXPECT_EQ(std::string(text), "Granite");

    dialog.SetDlgItemText(fdb::kNameEdit, "");
    EXPECT_FALSE(Enabled(dialog, IDOK));
    dialog.DestroyWindow();
}

TEST_F(DbDialogs, TheTextureDialogShowsItsPresetsUntilAnObjectIsChosen) {
    Fill({Image("panel.png")});
    // The empty third entry gives no picture: three presets go in, but two images and two rows
    // come out.
    const std::vector<std::string> presets = {Image("small.png"), Image("splash.png"), ""};
    CQFTextureDBOpenDlg dialog(frame_, db_, true, &presets);
    ASSERT_TRUE(dialog.Create(fdb::kObjectTemplate, frame_));
    EXPECT_FALSE(Enabled(dialog, IDOK));
    ASSERT_EQ(dialog.Images().size(), 2u);
    CListCtrl* list = static_cast<CListCtrl*>(dialog.GetDlgItem(fdb::kPreviewControl));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetItemCount(), 2);
    // A row's label is its number counted from 1 and the picture's own size in pixels, not the
    // size of the cell it is drawn in.
    EXPECT_EQ(std::string(list->GetItemText(0, 0)), "1. - 16x16");
    EXPECT_EQ(std::string(list->GetItemText(1, 0)), "2. - 320x200");
    int cx = 0, cy = 0;
    ASSERT_TRUE(dialog.GetImageList()->GetIconSize(&cx, &cy));
    // The cell is 128 on both sides although one preset is 320 x 200: larger pictures do not
    // enlarge the cell past 128.
    EXPECT_EQ(cx, 128);
    EXPECT_EQ(cy, 128);
    // The first row is selected, and with it its path.
    EXPECT_EQ(list->GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(std::string(dialog.ResultName()), Image("small.png"));

    CHierNodeBase* stone = Child(tree_->GetRoot(), "Stone");
    ASSERT_TRUE(stone);
    // A folder names no texture, so selecting one leaves the presets in the list. The object
    // chosen further down replaces them with its own single picture.
    dialog.OnFolderSelected(stone);
    EXPECT_TRUE(dialog.ShowsPresets());
    EXPECT_EQ(dialog.Images().size(), 2u);

    // A material without textures is no row of the list.
    EXPECT_FALSE(dialog.AcceptsNode(Object(stone, "Plain")));
    EXPECT_TRUE(dialog.AcceptsNode(Object(stone, "panel")));
    dialog.OnNodeSelected(Object(stone, "panel"));
    EXPECT_FALSE(dialog.ShowsPresets());
    ASSERT_EQ(dialog.Images().size(), 1u);
    EXPECT_EQ(std::string(list->GetItemText(0, 0)), "1. - 200x150");
    ASSERT_TRUE(dialog.GetImageList()->GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 128);
    EXPECT_EQ(cy, 128);
    EXPECT_TRUE(Enabled(dialog, IDOK));
    dialog.DestroyWindow();
}

TEST_F(DbDialogs, PicturesKeepTheirSizeBelow128Pixels) {
    Fill({});
    struct Case {
        std::vector<std::string> files;
        int cell;
    };
    // The cell follows the pictures up to a limit. The 16 x 16 picture alone gives a cell of 16,
    // while adding the 200 x 150 one raises the cell to 128 for both.
    for (const Case& c :
         {Case{{Image("small.png")}, 16}, Case{{Image("small.png"), Image("panel.png")}, 128}}) {
        SCOPED_TRACE(c.cell);
        CQFTextureDBOpenDlg dialog(frame_, db_, false, &c.files);
        ASSERT_TRUE(dialog.Create(fdb::kObjectTemplate, frame_));
        int cx = 0, cy = 0;
        ASSERT_TRUE(dialog.GetImageList()->GetIconSize(&cx, &cy));
        EXPECT_EQ(cx, c.cell);
        EXPECT_EQ(cy, c.cell == 16 ? 16 : 128);
        EXPECT_EQ(dialog.GetImageList()->GetImageCount(), static_cast<int>(c.files.size()));
        dialog.DestroyWindow();
    }
}

TEST_F(DbDialogs, ATransparentPictureLiesOnACheckerboardOfTenPixelSquares) {
    // A fully transparent 30 x 20 picture: the cell shows only the background.
    const std::filesystem::path file = wq5test::ScratchFolder() / "clear_30x20.png";
    {
        // The inner block ends the bitmap's life before the dialog opens the file that was saved
        // from it.
        Gdiplus::Bitmap clear(30, 20, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics(&clear).Clear(Gdiplus::Color(0, 0, 0, 0));
        const std::u16string wide = platform::base::Utf8ToUtf16(file.string());
        ASSERT_EQ(clear.Save(reinterpret_cast<const WCHAR*>(wide.c_str()), &Gdiplus::GetPngEncoderClsid()),
                  Gdiplus::Ok);
    }
    Fill({});
    const std::vector<std::string> presets{file.string()};
    CQFTextureDBOpenDlg dialog(frame_, db_, false, &presets);
    ASSERT_TRUE(dialog.Create(fdb::kObjectTemplate, frame_));
    ASSERT_EQ(dialog.GetImageList()->GetImageCount(), 1);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap target;
    // A colour bitmap (one compatible with the fresh memory DC would be monochrome).
    HDC screen = ::GetDC(nullptr);
    ASSERT_TRUE(target.Attach(CreateCompatibleBitmap(screen, 30, 20)));
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept so that it can be selected back at the end. target is declared after
    // dc and so destroyed before it, and GDI does not delete a bitmap that is still selected into
    // a device context.
    HGDIOBJ previous = ::SelectObject(dc.m_hDC, target.m_hObject);
    ASSERT_TRUE(dialog.GetImageList()->Draw(&dc, 0, POINT{0, 0}, ILD_NORMAL));
    struct Case {
        int x, y;
        COLORREF colour;
    };
    // A point's square is x / 10 + y / 10 in whole numbers: even is white, odd is grey. (9, 9)
    // gives 0 and is white, (10, 0) gives 1 and is grey, (15, 15) gives 2 and is white, and the
    // last corner (29, 19) gives 2 + 1 = 3 and is grey.
    for (const Case& c :
         {Case{0, 0, RGB(255, 255, 255)}, Case{9, 9, RGB(255, 255, 255)}, Case{10, 0, RGB(128, 128, 128)},
          Case{0, 10, RGB(128, 128, 128)}, Case{15, 15, RGB(255, 255, 255)}, Case{25, 5, RGB(255, 255, 255)},
          Case{29, 19, RGB(128, 128, 128)}}) {
        // Puts both coordinates into one number for the failure text: (29, 19) is traced as 2919.
        SCOPED_TRACE(c.x * 100 + c.y);
        EXPECT_EQ(GetPixel(dc.m_hDC, c.x, c.y), c.colour);
    }
    ::SelectObject(dc.m_hDC, previous);
    dialog.DestroyWindow();
    std::filesystem::remove(file);
}

TEST_F(DbDialogs, AFailedDeleteShowsMessage2205) {
    Fill({Image("small.png")});
    // The read-only database is what makes the delete fail. The object is looked up afterwards, in
    // the new tree.
    Open(true);
    CHierNodeBase* object = Object(Child(tree_->GetRoot(), "Stone"), "small");
    ASSERT_TRUE(object);
    CGenericSaveDBDlg dialog(frame_, tree_.Get(), "", "");
    ASSERT_TRUE(dialog.Create(fdb::kSaveTemplate, frame_));
    CQFDBNodeLVItem item(&dialog, object, nullptr, nullptr, true);
    EXPECT_FALSE(item.CanEditLabel()); // read-only
    // True means that the command was recognised, not that the delete worked: the failure is told
    // by the message box alone. An unknown id such as 1234 gives false.
    EXPECT_TRUE(item.ExecuteCommand(fdb::kDeleteCommand));
    const auto boxes = pt::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, fdb::kDeleteFailedString);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(item.ExecuteCommand(1234));
    // The object is looked up anew from the root, which shows that the failed delete did not take
    // it out of the tree.
    EXPECT_TRUE(Object(Child(tree_->GetRoot(), "Stone"), "small"));
    dialog.DestroyWindow();
}

// The dialogs over a database of the assimp test models' textures, written as PNG.
TEST_F(DbDialogs, PicturesOfTheDialogsOverRealTextures) {
    std::vector<std::string> textures;
    for (const char* folder : {"/usr/share/assimp/models/3DS", "/usr/share/assimp/models/Collada"}) {
        // Only the file names are kept from this call. Fill makes its own 64 x 64 thumbnails from
        // the full paths.
        for (auto& [file, picture] : wq5test::TextureThumbnails(folder, 8, 8))
            textures.push_back(std::string(folder) + "/" + file);
    }
    if (textures.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    // Six textures at most go into the database, however many the two folders hold.
    if (textures.size() > 6) textures.resize(6);
    Fill(textures);
    CHierNodeBase* stone = Child(tree_->GetRoot(), "Stone");
    ASSERT_TRUE(stone);

    {
        CQFTextureDBOpenDlg dialog(frame_, db_, false, &textures);
        ASSERT_TRUE(dialog.Create(fdb::kObjectTemplate, frame_));
        dialog.ShowWindow(SW_SHOW);
        // The list goes to the folder "Stone", which names no texture itself, so the presets must
        // still be shown afterwards.
        NavigateToNode(dialog.GetViewer()->GetTreeFrame(), dialog.GetViewer()->GetListFrame(), true, stone,
                       false);
        EXPECT_TRUE(dialog.ShowsPresets());
        EXPECT_GE(dialog.Images().size(), 2u);
        Shot(dialog, "db_texture_dialog");
        dialog.DestroyWindow();
    }
    {
        CQFMaterialDBOpenDlg dialog(frame_, tree_.Get(), "");
        // Set before Create, so that the dialog already knows about the button when its controls
        // are made.
        dialog.SetShowNoneButton(true);
        ASSERT_TRUE(dialog.Create(fdb::kMaterialTemplate, frame_));
        dialog.ShowWindow(SW_SHOW);
        NavigateToNode(dialog.GetViewer()->GetTreeFrame(), dialog.GetViewer()->GetListFrame(), true, stone,
                       false);
        Shot(dialog, "db_material_dialog");
        dialog.DestroyWindow();
    }
    {
        CQFHierarchyDBOpenDlg dialog(frame_, tree_.Get(), kMaterialRoot, "");
        dialog.SetNewFolderDefaults(true, "New folder", nullptr);
        ASSERT_TRUE(dialog.Create(fdb::kHierarchyTemplate, frame_));
        dialog.ShowWindow(SW_SHOW);
        EXPECT_TRUE(Visible(dialog, fdb::kNewFolderButton));
        // OK is enabled before anything is chosen. In the earlier hierarchy test, without
        // SetNewFolderDefaults, it starts disabled.
        EXPECT_TRUE(Enabled(dialog, IDOK));
        NavigateToNode(dialog.GetViewer()->GetTreeFrame(), dialog.GetViewer()->GetListFrame(), true, stone,
                       false);
        Shot(dialog, "db_hierarchy_dialog");
        dialog.DestroyWindow();
    }
    {
        CGenericSaveDBDlg dialog(frame_, tree_.Get(), "", "Granite");
        ASSERT_TRUE(dialog.Create(fdb::kSaveTemplate, frame_));
        dialog.ShowWindow(SW_SHOW);
        NavigateToNode(dialog.GetViewer()->GetTreeFrame(), dialog.GetViewer()->GetListFrame(), true, stone,
                       false);
        Shot(dialog, "db_save_dialog");
        dialog.DestroyWindow();
    }
    {
        CQFObjectDBOpenDlg dialog(frame_, db_, kMaterialRoot, "");
        ASSERT_TRUE(dialog.Create(fdb::kObjectTemplate, frame_));
        dialog.ShowWindow(SW_SHOW);
        // The texture dialog uses the same template and fills this control with its list of
        // pictures. Here the control is hidden and the dialog has a preview object instead.
        EXPECT_FALSE(Visible(dialog, fdb::kPreviewControl));
        ASSERT_TRUE(dialog.GetPreview());
        NavigateToNode(dialog.GetViewer()->GetTreeFrame(), dialog.GetViewer()->GetListFrame(), true, stone,
                       false);
        Shot(dialog, "db_object_dialog");
        dialog.DestroyWindow();
    }
}

} // namespace

namespace {

// The name-and-picture dialog of the database user interface: the mode it ran in and a name.
int g_dialogMode = -1;
// Answers at once as if the user had typed "Marble" and pressed OK. The picture is left as the
// caller set it.
INT_PTR NameFolder(HWND, int32_t mode, std::string& text, Gdiplus::Bitmap*& picture) {
    g_dialogMode = mode;
    text = "Marble";
    return IDOK;
}

TEST_F(DbDialogs, ANewFolderGoesBesideTheChosenObjectAndIsSelected) {
    Fill({Image("small.png")});
    CGenericSaveDBDlg dialog(frame_, tree_.Get(), "", "Name");
    ASSERT_TRUE(dialog.Create(fdb::kSaveTemplate, frame_));
    CHierNodeBase* stone = Child(tree_->GetRoot(), "Stone");
    dialog.OnNodeSelected(Object(stone, "small"));
    // Without the database user interface nothing is made.
    EXPECT_EQ(dialog.CreateNewFolder(nullptr, nullptr), nullptr);
    persistence::testing::SetDBUIEntries(DBUIEntries{&NameFolder});
    // SendMessage returns only after the click has been handled, so the mode and the new folder
    // can be checked right away.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(fdb::kSaveNewFolderButton, BN_CLICKED), 0);
    EXPECT_EQ(g_dialogMode, 2);
    // The chosen node was the object "small", so the new folder appears in "Stone", the folder
    // holding that object, and not directly below the root.
    CHierNodeBase* marble = Child(stone, "Marble");
    ASSERT_TRUE(marble);
    EXPECT_EQ(dialog.GetViewer()->GetTreeSelection(), marble);
    dialog.DestroyWindow();
}

TEST_F(DbDialogs, ChoosingAPictureRowMakesItsPathTheResult) {
    Fill({});
    const std::vector<std::string> presets = {Image("small.png"), Image("panel.png")};
    CQFTextureDBOpenDlg dialog(frame_, db_, false, &presets);
    ASSERT_TRUE(dialog.Create(fdb::kObjectTemplate, frame_));
    CListCtrl* list = static_cast<CListCtrl*>(dialog.GetDlgItem(fdb::kPreviewControl));
    ASSERT_TRUE(list);
    // Selecting the second row makes the list notify the dialog, which takes over that row's path.
    // For a picture both the name and the text of the result are the full path.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    CString name, text;
    dialog.GetResult(name, text, nullptr);
    EXPECT_EQ(std::string(name), Image("panel.png"));
    EXPECT_EQ(std::string(text), Image("panel.png"));
    // A chosen picture counts as a selection of its own, although no object of the tree was
    // picked.
    EXPECT_FALSE(dialog.NothingOrFolderSelected());
    // A change of every row at once (no row of its own) leaves the chosen picture.
    NMLISTVIEW all{};
    // Built by hand in the form the list sends. The new state says selected while the item is -1,
    // so a handler that looked at the state alone would take -1 for a row.
    all.hdr = {list->m_hWnd, static_cast<UINT_PTR>(fdb::kPreviewControl), static_cast<UINT>(LVN_ITEMCHANGED)};
    all.iItem = -1;
    all.uChanged = LVIF_STATE;
    all.uNewState = LVIS_SELECTED;
    dialog.SendMessage(WM_NOTIFY, fdb::kPreviewControl, reinterpret_cast<LPARAM>(&all));
    dialog.GetResult(name, text, nullptr);
    EXPECT_EQ(std::string(name), Image("panel.png"));
    dialog.DestroyWindow();
}

TEST_F(DbDialogs, RowsOfTheSaveDialogOfferRenameAndDeleteOnlyWhenWritable) {
    Fill({Image("small.png"), Image("panel.png")});
    CGenericSaveDBDlg dialog(frame_, tree_.Get(), "", "");
    ASSERT_TRUE(dialog.Create(fdb::kSaveTemplate, frame_));
    CHierNodeBase* stone = Child(tree_->GetRoot(), "Stone");
    // Two rows for one object that differ only in the last argument. The object is writable, so
    // what they allow depends on that argument alone.
    CQFDBNodeLVItem saving(&dialog, Object(stone, "small"), nullptr, nullptr, true);
    CQFDBNodeLVItem opening(&dialog, Object(stone, "small"), nullptr, nullptr, false);
    EXPECT_TRUE(saving.CanEditLabel());
    EXPECT_FALSE(opening.CanEditLabel());
    EXPECT_FALSE(opening.SetLabel("Other"));
    EXPECT_TRUE(saving.SetLabel("Basalt"));
    EXPECT_EQ(std::string(Object(stone, "Basalt") ? "found" : ""), "found");

    std::vector<std::vector<std::string>> offered;
    // Runs in place of a user at the menu: it copies the item texts while the menu exists, and the
    // id it returns counts as the chosen command.
    pt::OnMenu([&](const platform::user32::MenuTrack& track) {
        std::vector<std::string> texts;
        for (int i = 0; i < GetMenuItemCount(track.menu); ++i) {
            char text[64] = {};
            GetMenuStringA(track.menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            texts.push_back(text);
        }
        offered.push_back(texts);
        return static_cast<UINT>(fdb::kDeleteCommand);
    });
    // A row that cannot be edited shows no menu at all, so the handler is not called and nothing
    // is deleted.
    opening.ShowContextMenu(dialog.m_hWnd, 10, 10);
    EXPECT_TRUE(offered.empty());
    CQFDBNodeLVItem panel(&dialog, Object(stone, "panel"), nullptr, nullptr, true);
    // The object is selected in the dialog before it is deleted, so the dialog has to give up a
    // selection that points at a removed node.
    dialog.OnNodeSelected(Object(stone, "panel"));
    // The handler answers with the delete command, so showing the menu also carries out the delete
    // before this returns.
    panel.ShowContextMenu(dialog.m_hWnd, 10, 10);
    pt::OnMenu(nullptr);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"&Rename", "&Delete"}));
    EXPECT_EQ(Object(stone, "panel"), nullptr); // deleted, and no message
    EXPECT_TRUE(pt::MessageBoxCalls().empty());
    // The selection moved to the folder: OK saves there, not over the deleted row.
    EXPECT_EQ(dialog.GetSelectedNode(), stone);
    EXPECT_TRUE(dialog.NothingOrFolderSelected());
    hierarchy::NodeKey key{}, folderKey{};
    CString name, text;
    dialog.GetResult(name, text, &key);
    ASSERT_TRUE(stone->GetKey(folderKey));
    EXPECT_EQ(key, folderKey);
    EXPECT_EQ(std::string(text), "panel"); // the typed name stays
    dialog.DestroyWindow();
}

} // namespace
