// The converter's texture dialog: the protection box follows the selected file, and a click stores
// the texture's no-embed flag in the ".texdef" file beside it.
#include "converter/app/texture_dialog.h"

#include "converter/settings/texture_protection.h"
#include "engine/scene/texture.h"
#include "framework/resources/resource_ids.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace drv = platform::testing;

class TextureDialogTest : public dlgtest::RunningApp {
protected:
    void SetUp() override {
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        fs::create_directories(Textures());
        fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / "brick.png", Textures() / "brick.png");
    }
    void TearDown() override {
        // The hook refers to locals of the finished test, so it must not stay for a later modal
        // loop.
        drv::OnModalLoop(nullptr);
        wq5test::StopEngine();
    }
    fs::path Textures() const { return dir_.path() / "textures"; }
};

TEST_F(TextureDialogTest, TheBoxIsOffForAnUnreadableFileAndAClickWritesTheProtection) {
    Cwq5ConversionTextureDialog dialog("missing.png", nullptr);
    const std::string folder = Textures().string();
    // The structure keeps only the pointer, so folder has to live until DoModal returns.
    dialog.GetOFN().lpstrInitialDir = folder.c_str();
    // Each flag starts opposite to the expected value, so the test fails if the hook never runs.
    bool enabledForMissing = true, enabledForBrick = false, checkedAfterClick = false;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // Menus and message boxes can run modal loops as well; only the dialog's own loop is of
        // interest.
        if (loop.kind != MSGF_DIALOGBOX) return;
        HWND box = ::GetDlgItem(dialog.m_hWnd, IDC_CONV_TEXTURE_NO_EMBED);
        enabledForMissing = box && ::IsWindowEnabled(box);
        HWND list = ::GetDlgItem(loop.window, lst1);
        // The -1 searches from the top of the list. LB_SETCURSEL sends no notification, so
        // LBN_SELCHANGE is sent by hand for the dialog to see the new selection.
        const LRESULT index = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>("brick.png"));
        ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
        enabledForBrick = box && ::IsWindowEnabled(box);
        drv::SaveSnapshot(loop.window, "converter_texture_dialog");
        ::SendMessageA(box, BM_CLICK, 0, 0);
        checkedAfterClick = ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
        ::PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
    EXPECT_FALSE(enabledForMissing);
    EXPECT_TRUE(enabledForBrick);
    EXPECT_TRUE(checkedAfterClick);
    // The dialog was ended with IDCANCEL, so it was the click that wrote the flag, not a
    // confirmation.
    EXPECT_EQ(ReadTextureWriteProtected((Textures() / "brick.png").string().c_str()), 1);
}

// The result tells whether file and texture agree afterwards, not whether something was written:
// an empty wrapper or path gives false, while a flag that already matches gives true with no file
// made.
TEST_F(TextureDialogTest, StoringTheProtectionWritesOnlyWhatChanged) {
    const std::string brick = (Textures() / "brick.png").string();
    Texture_* loaded = nullptr;
    ASSERT_EQ(LoadTexture(brick.c_str(), nullptr, &loaded), S_OK);
    qornvis::qvhTextureWrapper texture;
    texture.Attach(loaded, false);
    EXPECT_FALSE(UpdateTextureProtection(qornvis::qvhTextureWrapper(), brick.c_str()));
    EXPECT_FALSE(UpdateTextureProtection(texture, ""));
    EXPECT_TRUE(UpdateTextureProtection(texture, brick.c_str())); // 0 and missing agree
    EXPECT_FALSE(fs::exists(brick + ".texdef"));
    ASSERT_EQ(SetTextureNoEmbed(texture.Get(), 1), S_OK);
    EXPECT_TRUE(UpdateTextureProtection(texture, brick.c_str()));
    EXPECT_EQ(ReadTextureWriteProtected(brick.c_str()), 1);
    ASSERT_EQ(SetTextureNoEmbed(texture.Get(), 0), S_OK);
    // The file holds 1 from the step before, so here the 0 differs and is written out, unlike the
    // first 0, which met no file.
    EXPECT_TRUE(UpdateTextureProtection(texture, brick.c_str()));
    EXPECT_EQ(ReadTextureWriteProtected(brick.c_str()), 0);
    // The folder does not exist, so the write fails and reports it.
    EXPECT_FALSE(WriteTextureWriteProtected((dir_.path() / "no" / "such" / "x.png").string().c_str(), true));
}

} // namespace
