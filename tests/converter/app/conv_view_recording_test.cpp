// The view's calls of the control's private interface, seen through a recording control file
// beside the program that aggregates the real control of wq5Player.ocx (in the folder "real"):
// the engine hand-over and the sink at creation, the teardown in its order, and a control that
// refuses the layout numbers.
#include "platform/win32/modules.h"
#include "tests/converter/app/conv_view_fixture.h"
#include "tests/converter/app/recording_control.h"

#include <algorithm>
#include <vector>

namespace {

namespace drv = platform::testing;

class RecordedViewTest : public convtest::ConvViewTest {
protected:
    void Record() {
        HMODULE library = LoadLibraryA(ViewerControlPath().c_str());
        ASSERT_NE(library, nullptr);
        auto record =
            reinterpret_cast<convtest::RecordControlsFn>(GetProcAddress(library, convtest::kRecordControls));
        ASSERT_NE(record, nullptr);
        record(&recording);
        record_ = record;
    }
    void TearDown() override {
        ConvViewTest::TearDown();
        if (record_) record_(nullptr);
    }
    convtest::Recording recording;
    convtest::RecordControlsFn record_ = nullptr;
};

TEST_F(RecordedViewTest, TheControlIsAttachedAndGivenTheSinkThenTornDownInOrder) {
    Record();
    MakeView();
    ASSERT_NE(view->GetPrivate(), nullptr);
    ASSERT_GE(recording.calls.size(), 2u);
    EXPECT_EQ(recording.calls[0], 3); // the engine first
    EXPECT_EQ(recording.lastEngine, CurrentEngine());
    EXPECT_NE(std::find(recording.calls.begin(), recording.calls.end(), 9),
              recording.calls.end()); // the sink
    recording.calls.clear();
    view->DestroyWindow();
    view = nullptr;
    EXPECT_EQ(recording.calls, (std::vector<int>{35, 24, 26, 15, 4, 3}));
    EXPECT_EQ(recording.lastEngine, nullptr);
    drv::PumpUntilIdle();
    EXPECT_EQ(recording.alive, 0);
}

TEST_F(RecordedViewTest, AControlRefusingTheLayoutNumbersLeavesTheTextAndIsLetGo) {
    recording.refuseLayout = true;
    Record();
    MakeView();
    EXPECT_EQ(recording.calls, (std::vector<int>{3}));
    EXPECT_EQ(view->GetPlayer(), nullptr);
    EXPECT_EQ(view->GetPrivate(), nullptr);
    ASSERT_NE(view->GetFallbackWindow(), nullptr);
    CString text;
    view->GetFallbackWindow()->GetWindowText(text);
    CString expected;
    platform::mfc::LoadResourceString(728, expected);
    EXPECT_EQ(std::string(text.GetString()), std::string(expected.GetString()));
    drv::PumpUntilIdle();
    EXPECT_EQ(recording.alive, 0); // both interfaces released, the site gone
    view->ShowDocumentObjects();
    ::MoveWindow(view->m_hWnd, 0, 0, 200, 100, TRUE);
}

} // namespace
