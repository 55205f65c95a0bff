// The progress dialog: position, showing, cancelling, the stack of current dialogs, WM_QUIT and a
// dialog that goes away during its own report.
#include "framework/dialogs/progress_dialog.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class Progress : public dlgtest::RunningApp {};

// Runs a piece of work inside the next report: posted to a window of its own, so that the report's
// pumping is what carries it out.
class Poster : public CWnd {
public:
    Poster() { CreateEx(0, nullptr, "Poster", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
    ~Poster() override { DestroyWindow(); }
    void During(std::function<void()> work) {
        work_ = std::move(work);
        PostMessage(WM_USER + 7);
    }

protected:
    LRESULT OnWork(WPARAM, LPARAM) {
        if (work_) std::exchange(work_, nullptr)();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
    std::function<void()> work_;
};
BEGIN_MESSAGE_MAP(Poster, CWnd)
ON_MESSAGE(WM_USER + 7, OnWork)
END_MESSAGE_MAP()

} // namespace

TEST_F(Progress, ReportsSetThePositionShowAHiddenDialogAndStopAfterCancelOrClose) {
    CQFProgressDialog dialog(IDD_PROGRESS, IDC_PROGRESS);
    ASSERT_TRUE(dialog.Open(nullptr, 0, 0, true));
    EXPECT_FALSE(dialog.IsWindowVisible());
    auto report = dialog.GetProgressCallback();
    EXPECT_EQ(report(0.0f), 1);
    EXPECT_FALSE(dialog.IsWindowVisible()); // nothing done yet
    EXPECT_EQ(report(0.5f), 1);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.Bar().GetPos(), 500);
    EXPECT_EQ(report(1.0f), 1);
    EXPECT_EQ(dialog.Bar().GetPos(), 1000);
    ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd)); // the owner closes it
    EXPECT_EQ(report(1.0f), 0);
    dialog.Close();
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(report(1.0f), 0);
    EXPECT_EQ(CQFProgressDialog::Current(), nullptr);
}

TEST_F(Progress, OpenMovesTheDialogAndTheStatusReportGoesThroughSetStatus) {
    struct Status : CQFProgressDialog {
        Status() : CQFProgressDialog(IDD_PROGRESS, IDC_PROGRESS) {}
        void SetStatus(void* status) override { last = static_cast<const char*>(status); }
        const char* last = nullptr;
    } dialog;
    CQFProgressDialog centred(IDD_PROGRESS, IDC_PROGRESS);
    ASSERT_TRUE(centred.Open(nullptr, 0, 0, false));
    ASSERT_TRUE(dialog.Open(nullptr, 30, -20, false));
    CRect a, b;
    centred.GetWindowRect(&a);
    dialog.GetWindowRect(&b);
    EXPECT_EQ(b.TopLeft(), CPoint(a.left + 30, a.top - 20));
    EXPECT_TRUE(dialog.IsWindowVisible());
    auto report = dialog.GetProgressCallbackWithStatus();
    char file[] = "model.p3d";
    EXPECT_EQ(report(0.25f, file), 1);
    EXPECT_EQ(dialog.last, file);
    EXPECT_EQ(dialog.Bar().GetPos(), 250);
}

TEST_F(Progress, ANestedDialogHandsTheCallbacksBackWhenItCloses) {
    CQFProgressDialog outer(IDD_PROGRESS, IDC_PROGRESS);
    ASSERT_TRUE(outer.Open(nullptr, 0, 0, false));
    auto report = outer.GetProgressCallback();
    EXPECT_EQ(report(0.1f), 1);
    {
        CQFProgressDialog inner(IDD_PROGRESS, IDC_PROGRESS);
        ASSERT_TRUE(inner.Open(nullptr, 0, 0, false));
        auto innerReport = inner.GetProgressCallback();
        EXPECT_EQ(innerReport(0.7f), 1);
        EXPECT_EQ(inner.Bar().GetPos(), 700);
        EXPECT_EQ(outer.Bar().GetPos(), 100);
        inner.Close();
    }
    EXPECT_EQ(CQFProgressDialog::Current(), &outer);
    EXPECT_EQ(report(0.3f), 1); // not read as a cancel
    EXPECT_EQ(outer.Bar().GetPos(), 300);
}

TEST_F(Progress, AQuitSeenDuringAReportIsPostedAgain) {
    CQFProgressDialog dialog(IDD_PROGRESS, IDC_PROGRESS);
    ASSERT_TRUE(dialog.Open(nullptr, 0, 0, false));
    auto report = dialog.GetProgressCallback();
    ::PostQuitMessage(3);
    EXPECT_EQ(report(0.5f), 0);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
}

TEST_F(Progress, ADialogDestroyedDuringItsOwnReportIsDeletedAfterTheReportReturns) {
    Poster poster;
    bool deleted = false;
    struct Watched : CQFProgressDialog {
        explicit Watched(bool* deleted) : CQFProgressDialog(IDD_PROGRESS, IDC_PROGRESS), deleted_(deleted) {}
        ~Watched() override { *deleted_ = true; }
        bool* deleted_;
    };
    auto* dialog = new Watched(&deleted);
    ASSERT_TRUE(dialog->Open(nullptr, 0, 0, false));
    auto report = dialog->GetProgressCallback();
    bool deletedInside = true;
    poster.During([&] {
        CQFProgressDialog::Destroy(dialog);
        deletedInside = deleted;
    });
    EXPECT_EQ(report(0.5f), 0); // the dialog went away
    EXPECT_FALSE(deletedInside);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(CQFProgressDialog::Current(), nullptr);

    // A plain delete during the report: the report does not come back to the object.
    deleted = false;
    auto* second = new Watched(&deleted);
    ASSERT_TRUE(second->Open(nullptr, 0, 0, false));
    report = second->GetProgressCallback();
    poster.During([&] { delete second; });
    EXPECT_EQ(report(0.5f), 0);
    EXPECT_TRUE(deleted);
    // Destroy outside a report deletes at once.
    deleted = false;
    CQFProgressDialog::Destroy(new Watched(&deleted));
    EXPECT_TRUE(deleted);
}
