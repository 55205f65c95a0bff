// The framework's file dialogs, answered by the modal script as a user would: the filter the
// system gets, the remembered file of a category, the filter lists the viewer dialogs build, and
// the picture and 3D previews.
#include "framework/controls/image_viewer.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/dialogs/files/object_file_dialog.h"
#include "framework/resources/resource_ids.h"
#include "platform/base/utf.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/files.h"
#include "platform/win32/handles.h"
#include "tests/framework/dialogs/files/file_dialog_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace drv = platform::testing;

namespace {

// A literal with NULs inside, whole.
template <size_t N> std::string Nuls(const char (&text)[N]) {
    // N counts the literal's closing NUL, which is dropped, while the NULs inside are kept. For
    // "\0*.*\0" N is 6 and the string gets 5 characters; building it from the pointer alone would
    // stop at the first NUL and give an empty string.
    return std::string(text, N - 1);
}

class FileDialogs : public wq5test::FileDialogFixture<::testing::Test> {
protected:
    // Writes one file for each outcome the previews must handle: a picture that loads, one that
    // ends after its signature, one that a test will lock, and a model file. The text file serves
    // the tests of the remembered path.
    FileDialogs() {
        dir_.write("notes.txt", "n");
        dir_.write("broken.png", "\x89PNG\r\n\x1a\n and no more");
        dir_.write("held.png", "");
        dir_.write("model.x", "xof 0303txt 0032\n");
        std::unique_ptr<Gdiplus::Bitmap> picture(new Gdiplus::Bitmap(64, 32, Gdiplus::PixelFormat32bppARGB));
        // The graphics object is declared after the bitmap it draws on and is therefore destroyed
        // before it.
        Gdiplus::Graphics g(picture.get());
        Gdiplus::SolidBrush blue(Gdiplus::Color(0xFF2050C0));
        g.FillRectangle(&blue, 0, 0, 64, 32);
        CLSID png{};
        Gdiplus::GetDecoderClsidByMimeType(&png, "image/png");
        const std::u16string name = platform::base::Utf8ToUtf16(Path("good.png"));
        picture->Save(reinterpret_cast<const WCHAR*>(name.c_str()), &png);
    }
};

TEST_F(FileDialogs, TheFilterReachesTheSystemWithNulsInPlaceOfTheBars) {
    CQFFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "A|*.a||", frame_);
    EXPECT_EQ(dlg.GetOFN().lStructSize, 88u);
    EXPECT_EQ(dlg.GetOFN().nMaxFile, CQFFileDialog::kFileBufferSize);
    // Only the four flags are compared, so the dialog may set others as well.
    EXPECT_EQ(dlg.GetOFN().Flags & (OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY),
              OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY);
    std::string seen;
    LRESULT entries = 0;
    char first[32] = {};
    bool ownerDisabled = false;
    Answer([&](HWND dialog) {
        // The filter has NULs inside, so a fixed length is copied. The seven characters of
        // "A|*.a||" become A, NUL, *.a and two NULs, the second of which ends the list.
        seen.assign(dlg.GetOFN().lpstrFilter, 7);
        HWND types = GetDlgItem(dialog, cmb1);
        entries = SendMessageA(types, CB_GETCOUNT, 0, 0);
        SendMessageA(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        // The owner is disabled only while the dialog runs, so this has to be read inside the
        // script; the last check sees it enabled again.
        ownerDisabled = !frame_->IsWindowEnabled();
        drv::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.Run(false), IDCANCEL);
    EXPECT_EQ(seen, std::string("A\0*.a\0\0", 7));
    EXPECT_EQ(entries, 1);
    EXPECT_STREQ(first, "A");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(frame_->IsWindowEnabled());
}

TEST_F(FileDialogs, TheCategoryRemembersTheFileOnlyAfterOkAndWithFeature25) {
    struct Case {
        const char* name;
        bool feature;
        bool ok;
        bool written;
    };
    const Case cases[] = {
        {"OK with the feature", true, true, true},
        {"cancel with the feature", true, false, false},
        {"OK without the feature", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins without a profile, or a path stored by the case before could pass for
        // one written by this case.
        std::remove(profile_.c_str());
        app_.features.clear();
        if (c.feature) app_.features.insert(25);
        CQFFileDialog dlg(TRUE, nullptr, Path("notes.txt").c_str(), OFN_FILEMUSTEXIST, "Texts|*.txt||",
                          frame_);
        dlg.SetFileCategory(IDS_FILE_CATEGORY_TEXTURES);
        Answer([&](HWND) { drv::PressKey(c.ok ? VK_RETURN : VK_ESCAPE); });
        EXPECT_EQ(dlg.Run(false), c.ok ? IDOK : IDCANCEL);
        // Stored gives an empty string for a missing key, which is what both the cancelled case
        // and the case without the feature expect.
        EXPECT_EQ(Stored("Textures"), c.written ? Path("notes.txt") : "");
        if (c.ok) {
            EXPECT_EQ(dlg.GetCurrentPath(), Path("notes.txt"));
        }
    }

    // The next dialog of the category starts in the remembered file's folder, but only with the
    // feature; a category of its own (images) is not touched.
    for (bool feature : {true, false}) {
        SCOPED_TRACE(feature);
        app_.features.clear();
        if (feature) app_.features.insert(25);
        // The path is put into the profile directly, so this loop tests only the reading side and
        // does not lean on the cases above.
        WritePrivateProfileStringA("FileCategory", "Textures", Path("notes.txt").c_str(), profile_.c_str());
        CQFFileDialog dlg(TRUE, nullptr, nullptr, 0, "All|*.*||", frame_);
        dlg.SetFileCategory(IDS_FILE_CATEGORY_TEXTURES);
        LRESULT found = -1;
        Answer([&](HWND dialog) {
            // Searching from -1 covers the whole list, and the result is negative when the name is
            // absent. An index of 0 or more therefore means that the dialog opened in the
            // temporary folder.
            found = SendMessageA(GetDlgItem(dialog, lst1), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>("notes.txt"));
            drv::PressKey(VK_ESCAPE);
        });
        dlg.Run(false);
        EXPECT_EQ(found >= 0, feature);
        EXPECT_EQ(Stored("Images"), "");
    }
}

TEST_F(FileDialogs, BuiltFilterListsAndTheAllFilesEntry) {
    // Opens the dialog, cancels it at once and returns the filter the dialog holds afterwards.
    auto run = [](CQFViewerFileDialog& dlg) {
        Answer([](HWND) { drv::PressKey(VK_ESCAPE); });
        EXPECT_EQ(dlg.Run(true), IDCANCEL);
        return dlg.GetFilter();
    };
    const std::string allFiles = Nuls("All files (*.*)\0*.*\0");

    CQF3DObjectFileDialog objects(TRUE, nullptr, nullptr, 0, nullptr, frame_, IDD_FILE_PREVIEW, 0);
    EXPECT_EQ(run(objects),
              Nuls("3D objects\0*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d\0") + allFiles);

    // Behaviour 38 adds the imported formats; the database option needs behaviour 77.
    app_.behaviours = {38};
    CQF3DObjectFileDialog imports(TRUE, nullptr, nullptr, 0, nullptr, frame_, IDD_FILE_PREVIEW, 0);
    EXPECT_FALSE(imports.SetDatabaseOption(true));
    std::string extensions = "*.abc";
    // GetExtensions appends to the string it is given and puts a semicolon between, so "*.abc"
    // stays in front. That is why the string is cleared before the next call.
    imports.GetExtensions(extensions);
    EXPECT_EQ(extensions, "*.abc;*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d;*.3ds;*.prj");
    // The assignment replaces the whole set, so behaviour 38 is gone. The same dialog object now
    // leaves out *.3ds and *.prj and adds *.dbi, which shows that the list is built anew on each
    // call.
    app_.behaviours = {77};
    EXPECT_TRUE(imports.SetDatabaseOption(true));
    extensions.clear();
    imports.GetExtensions(extensions);
    EXPECT_EQ(extensions, "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d;*.dbi");

    // A save dialog gets no "All files" entry, and neither does a picture open dialog.
    CQF3DObjectFileDialog save(FALSE, nullptr, nullptr, 0, nullptr, frame_, IDD_FILE_PREVIEW, 0);
    EXPECT_EQ(run(save), "");
    CQFImageFileDialog pictures(TRUE, nullptr, nullptr, 0, nullptr, frame_, IDD_FILE_PREVIEW,
                                IDC_FILE_PREVIEW);
    const std::string open = run(pictures);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // filter begins with the entry for all pictures.
    EXPECT_EQ(open.rfind(Nuls("All pictures\0"), 0), 0u);
    EXPECT_NE(open.find("*.PNG"), std::string::npos);
    EXPECT_NE(open.find(Nuls("Windows Metafile\0*.wmf")), std::string::npos);
    EXPECT_EQ(open.find("All files"), std::string::npos);
    // The NULs on both sides make this match a pattern that is exactly *.*, not a longer one that
    // contains it.
    EXPECT_EQ(open.find(Nuls("\0*.*\0")), std::string::npos);
    CQFImageFileDialog saved(FALSE, nullptr, nullptr, 0, nullptr, frame_, IDD_FILE_PREVIEW, IDC_FILE_PREVIEW);
    saved.IncludeMetafiles(false, false);
    const std::string encoders = run(saved);
    EXPECT_NE(encoders.find("*.PNG"), std::string::npos);
    EXPECT_EQ(encoders.find("All"), std::string::npos);
    EXPECT_EQ(saved.GetFileCategoryId(), IDS_FILE_CATEGORY_IMAGES);
}

TEST_F(FileDialogs, ThePicturePreviewShowsReadableFilesAndStaysEmptyForOthers) {
    CQFImageFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, nullptr, frame_, IDD_FILE_PREVIEW,
                           IDC_FILE_PREVIEW);
    const std::string folder = dir_.path().string();
    // The structure holds only the pointer, so the folder string must live until Run has returned.
    dlg.GetOFN().lpstrInitialDir = folder.c_str();
    // Held open without sharing: it cannot be opened for reading.
    HANDLE held = CreateFileA(Path("held.png").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    bool subclassed = false, good = false, heldShown = true, brokenShown = true, goodAgain = false;
    Answer([&](HWND dialog) {
        CQFImageViewer* viewer = dlg.GetImageViewer();
        // The viewer has to own the very window the template created for the preview; a second
        // window beside it would have another handle.
        subclassed = viewer && viewer->m_hWnd && viewer->m_hWnd == ::GetDlgItem(dlg.m_hWnd, IDC_FILE_PREVIEW);
        if (!viewer) return;
        Select(dialog, "good.png");
        good = viewer->HasImage();
        drv::SaveSnapshot(dialog, "file_dialog_picture_preview");
        // The locked file is chosen right after the good one, so the viewer has to drop a picture
        // it already shows. The good file is chosen again at the end to show that failures do not
        // leave the viewer stuck.
        Select(dialog, "held.png");
        heldShown = viewer->HasImage();
        Select(dialog, "broken.png");
        brokenShown = viewer->HasImage();
        drv::SaveSnapshot(dialog, "file_dialog_empty_preview");
        Select(dialog, "good.png");
        goodAgain = viewer->HasImage();
        drv::PressKey(VK_ESCAPE);
    });
    dlg.Run(true);
    // The file is closed before the fixture removes the temporary folder, since Windows does not
    // delete a file that is held without sharing.
    CloseHandle(held);
    EXPECT_TRUE(subclassed);
    EXPECT_TRUE(good);
    EXPECT_FALSE(heldShown);
    EXPECT_FALSE(brokenShown);
    EXPECT_TRUE(goodAgain);
}

class CCountingDialog : public CQFImageFileDialog {
public:
    using CQFImageFileDialog::CQFImageFileDialog;
    int previews = 0, initialised = 0;
    // Counts the call and passes it on, so the dialog behaves as usual if a preview is asked for.
    CWnd* CreatePreviewWindow() override {
        ++previews;
        return CQFImageFileDialog::CreatePreviewWindow();
    }
    void OnInitPreview() override { ++initialised; }
};

TEST_F(FileDialogs, WithoutAPreviewIdNoPreviewIsMadeButItsInitialisationRuns) {
    CCountingDialog dlg(TRUE, nullptr, nullptr, 0, nullptr, frame_, IDD_FILE_PREVIEW, 0);
    Answer([](HWND) { drv::PressKey(VK_ESCAPE); });
    dlg.Run(true);
    EXPECT_EQ(dlg.previews, 0);
    EXPECT_EQ(dlg.initialised, 1);
    // A dialog without a preview id answers null here, so callers must test the pointer.
    EXPECT_EQ(dlg.GetPreviewWindow(), nullptr);
}

// A program where no viewer can be made: the factory answers none.
TEST_F(FileDialogs, TheObjectPreviewStaysEmptyWithoutAViewer) {
    // The factory is put back by a destructor, so it is restored even if an assertion leaves the
    // test early. Being declared before the dialog, this object also outlives it.
    struct NoViewers {
        NoViewers() { C3DObjectFileViewer::SetViewerFactory(nullptr); }
        ~NoViewers() { C3DObjectFileViewer::SetViewerFactory(&C3DObjectFileViewer::ViewerFromLibrary); }
    } noViewers;
    CQF3DObjectFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, nullptr, frame_, IDD_FILE_PREVIEW,
                              IDC_FILE_PREVIEW);
    const std::string folder = dir_.path().string();
    dlg.GetOFN().lpstrInitialDir = folder.c_str();
    EXPECT_EQ(dlg.GetOFN().Flags & OFN_ENABLEINCLUDENOTIFY, static_cast<DWORD>(OFN_ENABLEINCLUDENOTIFY));
    bool made = false, viewer = true, shown = true;
    Answer([&](HWND dialog) {
        C3DObjectFileViewer* preview = dlg.GetObjectViewer();
        // The preview window and the viewer inside it are separate things: the window exists even
        // when the factory makes no viewer, so a preview that is not null says nothing about
        // GetViewer.
        made = preview && preview->m_hWnd;
        viewer = preview && preview->GetViewer();
        Select(dialog, "model.x");
        shown = preview && preview->ShowFile(dlg.GetCurrentPath().c_str());
        drv::SaveSnapshot(dialog, "file_dialog_object_preview");
        drv::PressKey(VK_ESCAPE);
    });
    dlg.Run(true);
    EXPECT_TRUE(made);
    EXPECT_FALSE(viewer);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(dlg.GetObjects().empty());
    EXPECT_EQ(dlg.GetFileCategoryId(), IDS_FILE_CATEGORY_3D_OBJECTS);
}

TEST_F(FileDialogs, TextureNamesAndResults) {
    // The name uses > as its separator and the dialog turns it into a backslash in the file
    // buffer, so "textures>wood.png" is stored as "textures\wood.png".
    CQFTextureFileDialog dlg(TRUE, nullptr, "textures>wood.png", 0, nullptr, frame_, IDD_FILE_PREVIEW,
                             IDC_FILE_PREVIEW, "wood");
    EXPECT_STREQ(dlg.GetOFN().lpstrFile, "textures\\wood.png");
    EXPECT_EQ(dlg.GetFileCategoryId(), IDS_FILE_CATEGORY_TEXTURES);
    std::string path, name;
    // The dialog never ran, so the result comes from the name given to the constructor: the path
    // is the whole buffer and the name is what follows the last backslash. The dialog built
    // without a name has nothing to return and answers false.
    EXPECT_TRUE(dlg.GetResult(path, name, false));
    EXPECT_EQ(path, "textures\\wood.png");
    EXPECT_EQ(name, "wood.png");
    CQFTextureFileDialog empty(TRUE, nullptr, nullptr, 0, nullptr, frame_, IDD_FILE_PREVIEW, IDC_FILE_PREVIEW,
                               nullptr);
    EXPECT_FALSE(empty.GetResult(path, name, false));
}

} // namespace
