// dialogview: its script reader and the pictures it renders of a bundle's dialog templates.
#include "platform/testing/driver/driver.h"
#include "tests/platform/user32/resources/ids.h"
#include "tools/dialogview/render.h"
#include "tools/dialogview/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using dialogview::Step;

// Feeds step scripts to ParseScript, checks the fields of each Step or the exact error text, then
// passes parsed steps to RenderDialog and reads the PNG back. Parsing needs no dialog, so a
// control that does not exist is found only when the steps are run. Refusals are checked through
// the returned flag and the error text.
TEST(DialogViewScript, ReadsStepsAndRefusesWhatItCannotRead) {
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(dialogview::ParseScript("click 10 20\nclick #531 # the name\n key shift+Tab; key alt+n\n"
                                        "type a;b\nwait 250\n\n# only a comment\ndblclick #5",
                                        &steps, &error))
        << error;
    // Seven steps from seven lines: the semicolon splits one line into two key steps, while the
    // blank line and the comment-only line add none. In a type step the semicolon belongs to the
    // text.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].x, 10);
    EXPECT_EQ(steps[0].y, 20);
    EXPECT_EQ(steps[1].control, 531);
    EXPECT_EQ(steps[2].key, VK_TAB);
    EXPECT_TRUE(steps[2].shift);
    // A letter key is held as its virtual key code, which is the capital letter, so alt+n gives
    // 'N' without setting shift.
    EXPECT_EQ(steps[3].key, 'N');
    EXPECT_TRUE(steps[3].alt);
    EXPECT_EQ(steps[4].text, "a;b");
    EXPECT_EQ(steps[5].ms, 250u);
    EXPECT_EQ(steps[6].kind, Step::Kind::DoubleClick);
    struct Bad {
        const char* script;
        const char* error;
    };
    for (const Bad b :
         {Bad{"click 1", "line 1: expected X Y or #ID"}, Bad{"key\n key nope", "line 1: unknown key ''"},
          Bad{"\nfly 1 2", "line 2: unknown step 'fly'"}, Bad{"wait -5", "line 1: expected milliseconds"},
          Bad{"click #70000", "line 1: bad control id"}, Bad{"type", "line 1: nothing to type"},
          Bad{"click 1 2 3", "line 1: unexpected text after the target"}}) {
        EXPECT_FALSE(dialogview::ParseScript(b.script, &steps, &error)) << b.script;
        EXPECT_EQ(error, b.error);
    }
    EXPECT_FALSE(dialogview::ParseScript(std::string(dialogview::kMaxScriptBytes + 1, ' '), &steps, &error));
}

TEST(DialogView, RendersATemplateAfterItsScript) {
    const std::string dir = std::filesystem::path(WQ5_DIALOG_BUNDLE).parent_path().string();
    const std::string png = dir + "/dialogview_all.png";
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE(
        dialogview::ParseScript("key alt+k; key f4; key down; key return\nclick #537\nkey alt+n; type Zed\n"
                                "key return",
                                &steps, &error));
    const auto r = dialogview::RenderDialog(WQ5_DIALOG_BUNDLE, std::to_string(IDD_ALL), png, steps);
    ASSERT_TRUE(r.ok) << r.error;
    // 1 is IDOK, the id of the button that ended the dialog.
    EXPECT_EQ(r.endedWith, 1); // Return in the name edit pressed OK; the picture was taken anyway
    platform::testing::Image image;
    ASSERT_TRUE(platform::testing::ReadPng(png, &image));
    EXPECT_EQ(image.width, r.width);
    EXPECT_GT(image.height, 100);
    platform::testing::SaveImage(image, "dialogview_all_controls");

    const auto missing = dialogview::RenderDialog(WQ5_DIALOG_BUNDLE, "4242", png, {});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "the bundle has no dialog template 4242");
    const auto broken = dialogview::RenderDialog(WQ5_DIALOG_BUNDLE, std::to_string(IDD_BROKEN), png, {});
    EXPECT_FALSE(broken.ok);
    EXPECT_FALSE(dialogview::RenderDialog(dir + "/no-such.dll", "1", png, {}).ok);
    std::vector<Step> bad;
    // The script is well formed, so it parses; only the rendering can tell that the dialog lacks
    // the control.
    ASSERT_TRUE(dialogview::ParseScript("click #9999", &bad, &error));
    EXPECT_EQ(dialogview::RenderDialog(WQ5_DIALOG_BUNDLE, std::to_string(IDD_ALL), png, bad).error,
              "the dialog has no control 9999");
}

} // namespace
