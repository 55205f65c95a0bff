// The stand-alone frame's title as the control reports status and file texts, and the path the
// viewer makes of its command line.
#include "player/standalone/frame.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string Title(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST(StandaloneFrame, TitleFollowsStatusAndFileTexts) {
    using player::standalone::UpdateTitle;
    HWND frame = player::standalone::CreateFrame("My Object.z3q - wq5 Player");
    ASSERT_TRUE(frame);
    struct Step {
        const char* status;
        const char* file;
        const char* title;
    };
    const Step steps[] = {
        {"50%", nullptr, "My Object.z3q - wq5 Player [50%]"},
        {"75%", nullptr, "My Object.z3q - wq5 Player [75%]"},
        {nullptr, nullptr, "My Object.z3q - wq5 Player"},
        // A file text names the title by the last component, with either separator.
        {"10%", "C:\\objects\\dir x\\Other.z3q", "Other.z3q - wq5 Player [10%]"},
        {nullptr, nullptr, "Other.z3q - wq5 Player"},
        {nullptr, "/srv/objects/Third.z3q", "Third.z3q - wq5 Player"},
        // After the status ended the saved title was forgotten: the current title is taken again.
        {"done", nullptr, "Third.z3q - wq5 Player [done]"},
        {nullptr, nullptr, "Third.z3q - wq5 Player"},
    };
    for (const Step& step : steps) {
        UpdateTitle(frame, step.status, step.file);
        EXPECT_EQ(Title(frame), step.title) << (step.status ? step.status : "(no status)");
    }
    // Long texts are cut to the title buffer.
    UpdateTitle(frame, std::string(2000, 'x').c_str(), nullptr);
    EXPECT_EQ(Title(frame).size(), player::standalone::kTitleLimit - 1);
    UpdateTitle(frame, nullptr, nullptr);
    EXPECT_EQ(Title(frame), "Third.z3q - wq5 Player");
    DestroyWindow(frame);
    // A window that is no frame is left alone.
    UpdateTitle(frame, "50%", nullptr);
}

TEST(StandaloneFrame, ViewerPathIsTheWholeCommandLine) {
    wq5test::TempDir dir;
    const std::string file = (dir.path() / "dir x" / "My Object.z3q").string();
    std::filesystem::create_directories(dir.path() / "dir x");
    std::ofstream(file) << "x";
    // Blanks stay: the command line is not split or unquoted.
    EXPECT_EQ(player::standalone::ViewerPath(file.c_str()), file);
    EXPECT_EQ(player::standalone::LastComponent(file), "My Object.z3q");
    // A path that does not exist is used as given, cut to the path buffer.
    EXPECT_EQ(player::standalone::ViewerPath("\"quoted name.z3q\""), "\"quoted name.z3q\"");
    const std::string longName(5000, 'a');
    EXPECT_EQ(player::standalone::ViewerPath(longName.c_str()).size(), player::standalone::kPathLimit - 1);
    EXPECT_EQ(player::standalone::ViewerPath(nullptr), "");
    EXPECT_EQ(player::standalone::LastComponent("plain.z3q"), "plain.z3q");
    EXPECT_EQ(player::standalone::LastComponent("a\\b/c"), "b/c");
}

} // namespace
