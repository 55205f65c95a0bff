// The page host with a control: params through the property bag, members called by name with and
// without optional arguments, both events handled, a member's failure caught with its
// description, the page painted to PNG; and a control that declines safety gets neither its params
// nor the scripts.
#include "tools/pagehost/host.h"

#include "platform/com/objbase.h"
#include "platform/testing/driver/driver.h"
#include "tests/support/ax_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

const std::string kPage = std::string(R"(<html><body>
<object id="ctl" classid="clsid:)") +
                          std::string(axtest::kClsidText).substr(1, 36) + R"(" width="240" height="120">
  <param name="Caption" value="From the page">
  <param name="Count" value="7">
</object>
<script type="text/javascript">
var clicks = 0;
function ctl::Clicked(x, y) { clicks++; print("clicked at " + x + "," + y); }
function ctl::Changed(text) { print("changed to " + text); }
print("caption " + ctl.Caption + ", count " + ctl.Count);
print("add " + ctl.Add(1, 2) + " " + ctl.Add(1, 2, 3));
</script>
<script>
ctl.Click(3, 4);
ctl.Rename("renamed");
try { ctl.Fail(); } catch (e) { print("error: " + e.message); }
print("clicks " + clicks);
print("may use " + ctl.MayUse("/srv/models/a.wq5") + " " + ctl.MayUse("/etc/passwd"));
host.pump();
host.snapshot("pagehost_page.png");
</script>
</body></html>)";

class PageHostRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        cookie_ = axtest::Register();
    }
    void TearDown() override {
        axtest::Revoke(cookie_);
        CoUninitialize();
    }
    DWORD cookie_ = 0;
};

TEST_F(PageHostRun, ScriptsCallTheControlAndHandleItsEvents) {
    pagehost::Page page;
    std::string error;
    ASSERT_TRUE(pagehost::ParsePage(kPage, &page, &error)) << error;
    pagehost::HostSettings settings;
    const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR");
    settings.snapshotFolder = snapshots ? snapshots : "";
    settings.safeFolders = {u"/srv/models"}; // as --allow /srv/models gives it
    std::ostringstream out, errors;
    pagehost::PageHost host(settings, out, errors);
    const bool ran = host.Run(page);
    EXPECT_EQ(out.str(), "caption From the page, count 7\n"
                         "add 3 6\n"
                         "clicked at 3,4\n"
                         "changed to renamed\n"
                         "error: The control refuses.\n"
                         "clicks 1\n"
                         "may use true false\n");
    if (settings.snapshotFolder.empty()) {
        EXPECT_FALSE(ran);
        EXPECT_NE(errors.str().find("no snapshot folder"), std::string::npos);
    } else {
        EXPECT_TRUE(ran) << errors.str();
        EXPECT_EQ(errors.str(), "");
    }
    EXPECT_EQ(axtest::Last().safetyCalls, 2u); // scripting and initialising were both asked for
    // The control drew itself inside the page's window, below the gap.
    const platform::testing::Image shot = platform::testing::Snapshot(host.Window());
    EXPECT_EQ(shot.ColorAt(12, 100), axtest::kBlue);
    EXPECT_EQ(shot.ColorAt(128, 68), axtest::kYellow);
    EXPECT_NE(shot.ColorAt(2, 2), axtest::kBlue);
}

TEST_F(PageHostRun, AControlThatDeclinesSafetyIsNeitherInitialisedNorScripted) {
    axtest::SetSafe(false);
    pagehost::Page page;
    std::string error;
    ASSERT_TRUE(pagehost::ParsePage(kPage, &page, &error)) << error;
    std::ostringstream out, errors;
    pagehost::PageHost host({}, out, errors);
    EXPECT_FALSE(host.Run(page));
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(errors.str().find("ctl is not safe for initialising"), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("ctl is not safe for scripting"), std::string::npos);
    EXPECT_NE(errors.str().find("ReferenceError"), std::string::npos);
    EXPECT_EQ(axtest::Last().caption, u"Hello"); // its params never reached it
    EXPECT_EQ(axtest::Last().count, 0);
}

} // namespace
