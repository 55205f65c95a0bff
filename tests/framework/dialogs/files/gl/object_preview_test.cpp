// The object file dialog's preview drawn by the built-in viewer through the OpenGL back end:
// selecting the converted duck shows it fitted in the preview and collects its objects
// (snapshots/file_dialog_duck_preview.png), and a file that does not load empties it again
// (file_dialog_duck_preview_emptied.png).
#include "converter/drivers/conversion_drivers.h"
#include "converter/drivers/object_file_format.h"
#include "framework/dialogs/files/object_file_dialog.h"
#include "framework/resources/resource_ids.h"
#include "platform/com/objbase.h"
#include "tests/framework/dialogs/files/file_dialog_fixture.h"
#include "tests/support/pixel_harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace drv = platform::testing;

namespace {

// As the converter's object dialog does, the preview is handed the object file format, so that
// z3q files show.
class CObjectFileTestDialog : public CQF3DObjectFileDialog {
public:
    using CQF3DObjectFileDialog::CQF3DObjectFileDialog;
    void OnInitPreview() override {
        CQF3DObjectFileDialog::OnInitPreview();
        C3DObjectFileViewer* preview = GetObjectViewer();
        if (preview && preview->GetViewer()) preview->GetViewer()->AddAcceptedFormats(kObjectFileFormats);
    }
    bool ShowPreview(const char* path) override {
        const bool shown = CQF3DObjectFileDialog::ShowPreview(path);
        shows += shown;
        return shown;
    }
    int shows = 0; // the files the preview showed
};

// COM for the XML reader of COLLADA files.
class ObjectPreview : public wq5test::FileDialogFixture<wq5test::GlEngineTest> {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        GlEngineTest::SetUp();
    }
    void TearDown() override {
        GlEngineTest::TearDown();
        CoUninitialize();
    }
};

bool Yellow(uint32_t c) {
    const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    return r > 120 && g > 90 && b < r / 2;
}

TEST_F(ObjectPreview, TheSelectedDuckShowsFittedAndItsObjectsAreKept) {
    if (IsSkipped()) return;
    const char* duck = "/usr/share/assimp/models/Collada/duck.dae"; // Debian's assimp-testmodels
    if (!std::filesystem::exists(duck)) GTEST_FAIL() << "missing " << duck << " (make deps installs it)";
    P3DParams params{};
    InitP3DParams(&params);
    ASSERT_TRUE(ConvertObjectFile(duck, Path("duck.z3q"), params, nullptr, nullptr));
    dir_.write("broken.z3q", "not an object file");

    CObjectFileTestDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, nullptr, frame_, IDD_FILE_PREVIEW,
                              IDC_FILE_PREVIEW);
    const std::string folder = dir_.path().string();
    dlg.GetOFN().lpstrInitialDir = folder.c_str();
    bool viewer = false;
    int objects = 0, brokenObjects = -1;
    drv::Image shot, emptied;
    RECT part{};
    Answer([&](HWND dialog) {
        C3DObjectFileViewer* preview = dlg.GetObjectViewer();
        viewer = preview && preview->GetViewer();
        if (viewer) {
            Select(dialog, "duck.z3q");
            objects = preview->GetViewer()->GetObjectCount();
            shot = drv::Snapshot(dialog);
            drv::SaveImage(shot, "file_dialog_duck_preview");
            RECT window{}, inner{};
            GetWindowRect(dialog, &window);
            GetWindowRect(preview->GetViewer()->GetSafeHwnd(), &inner);
            part = {inner.left - window.left, inner.top - window.top, inner.right - window.left,
                    inner.bottom - window.top};
            // A file that does not load empties the preview.
            Select(dialog, "broken.z3q");
            brokenObjects = preview->GetViewer()->GetObjectCount();
            emptied = drv::Snapshot(dialog);
            drv::SaveImage(emptied, "file_dialog_duck_preview_emptied");
        }
        drv::PressKey(VK_ESCAPE);
    });
    dlg.Run(true);
    ASSERT_TRUE(viewer) << "no viewer in the preview";
    EXPECT_GE(objects, 1);
    EXPECT_EQ(brokenObjects, 0);
    // Every show of the duck kept its objects once more; the broken file added none.
    ASSERT_GE(dlg.shows, 1);
    EXPECT_EQ(static_cast<int>(dlg.GetObjects().size()), dlg.shows * objects);

    ASSERT_GT(shot.width, 0);
    ASSERT_GT(part.right - part.left, 50);
    ASSERT_GT(part.bottom - part.top, 50);
    // Fitted: the duck's yellow covers much of the preview and stays clear of its edges.
    int yellow = 0, onEdges = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) {
            if (!Yellow(shot.At(x, y))) continue;
            ++yellow;
            onEdges += x == part.left || x == part.right - 1 || y == part.top || y == part.bottom - 1;
        }
    const int area = (part.right - part.left) * (part.bottom - part.top);
    EXPECT_GT(yellow, area / 10) << "no duck in the preview";
    EXPECT_EQ(onEdges, 0);
    // The viewer's background fills the preview: its corner is neither the duck nor the dialog's
    // face beside it, and the duck does not spill out to the left or right.
    const uint32_t corner = shot.At(part.left + 1, part.top + 1),
                   face = shot.At(part.right + 10, part.top + 10);
    EXPECT_FALSE(Yellow(corner));
    EXPECT_NE(corner, face);
    int outside = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = 0; x < shot.width; ++x)
            outside += (x < part.left || x >= part.right) && Yellow(shot.At(x, y));
    EXPECT_EQ(outside, 0);

    ASSERT_EQ(emptied.width, shot.width);
    int left = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            left += Yellow(emptied.At(x, y));
    EXPECT_EQ(left, 0) << "the duck stays after a file that does not load";
    EXPECT_EQ(emptied.At(part.left + 1, part.top + 1), corner);
}

// The plain object dialog takes the formats its preview accepts from the application: with the
// database option (behaviour 77) the converted duck shows, without it the z3q file is refused.
TEST_F(ObjectPreview, TheDatabaseOptionHandsThePreviewTheApplicationsObjectFileTypes) {
    if (IsSkipped()) return;
    const char* duck = "/usr/share/assimp/models/Collada/duck.dae"; // Debian's assimp-testmodels
    if (!std::filesystem::exists(duck)) GTEST_FAIL() << "missing " << duck << " (make deps installs it)";
    P3DParams params{};
    InitP3DParams(&params);
    ASSERT_TRUE(ConvertObjectFile(duck, Path("duck.z3q"), params, nullptr, nullptr));
    app_.behaviours = {77};
    app_.objectFileTypes = kObjectFileFormats;
    for (const bool option : {true, false}) {
        SCOPED_TRACE(option);
        CQF3DObjectFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, nullptr, frame_,
                                  IDD_FILE_PREVIEW, IDC_FILE_PREVIEW);
        EXPECT_EQ(dlg.SetDatabaseOption(option), option);
        const std::string folder = dir_.path().string();
        dlg.GetOFN().lpstrInitialDir = folder.c_str();
        bool viewer = false, accepts = !option;
        int objects = -1;
        Answer([&](HWND dialog) {
            C3DObjectFileViewer* preview = dlg.GetObjectViewer();
            viewer = preview && preview->GetViewer();
            if (viewer) {
                accepts = preview->GetViewer()->HasAcceptedFormats();
                Select(dialog, "duck.z3q");
                objects = preview->GetViewer()->GetObjectCount();
            }
            drv::PressKey(VK_ESCAPE);
        });
        dlg.Run(true);
        ASSERT_TRUE(viewer) << "no viewer in the preview";
        EXPECT_EQ(accepts, option);
        if (option) {
            EXPECT_GE(objects, 1);
        } else {
            EXPECT_EQ(objects, 0);
        }
    }
}

} // namespace
