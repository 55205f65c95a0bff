/*
 * Links context-free progress callbacks to a dialog object that may vanish while its own code is
 * on the call stack. A callback looks up the top of a static dialog stack and calls SetProgress,
 * which pumps, moves the bar, pumps again and answers. Open and SetProgress each register a local
 * Report in a second static list. The destructor and Destroy leave their marks in those reports,
 * so after pumping the code reads the report before it touches a member.
 */
#include "framework/dialogs/progress_dialog.h"

#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <vector>

// One report running: the dialog it reports to, whether that dialog still exists, and whether it
// is to be deleted when the report returns.
struct CQFProgressDialog::Report {
    CQFProgressDialog* dialog;
    // Cleared by the destructor; once false, the dialog pointer must not be followed.
    bool alive = true;
    bool deleteAfter = false;
};

namespace {

std::vector<CQFProgressDialog*>& CurrentDialogs() {
    static std::vector<CQFProgressDialog*> dialogs;
    return dialogs;
}

// The reports running now, innermost last.
std::vector<CQFProgressDialog::Report*>& RunningReports() {
    static std::vector<CQFProgressDialog::Report*> reports;
    return reports;
}

// The callback type carries no context, so the dialog is looked up anew on each call. With no
// current dialog the answer is 0, which stops the operation.
int32_t ReportProgress(float fraction) {
    CQFProgressDialog* dialog = CQFProgressDialog::Current();
    return dialog && dialog->SetProgress(fraction) ? 1 : 0;
}

int32_t ReportProgressWithStatus(float fraction, void* status) {
    CQFProgressDialog* dialog = CQFProgressDialog::Current();
    return dialog && dialog->SetProgressWithStatus(fraction, status) ? 1 : 0;
}

} // namespace

IMPLEMENT_DYNAMIC(CQFProgressDialog, CQFDialogImpl)

CQFProgressDialog::CQFProgressDialog(UINT templateId, UINT progressControlId)
    : CQFDialogImpl(templateId, nullptr, nullptr, 1, 0, 0), progressControlId_(progressControlId) {}

CQFProgressDialog::~CQFProgressDialog() {
    Close();
    // Reports of this dialog still pumping must not come back to it.
    for (Report* report : RunningReports())
        if (report->dialog == this) report->alive = false;
}

CQFProgressDialog* CQFProgressDialog::Current() {
    auto& dialogs = CurrentDialogs();
    return dialogs.empty() ? nullptr : dialogs.back();
}

void CQFProgressDialog::MakeCurrent() {
    auto& dialogs = CurrentDialogs();
    // Erasing first keeps a dialog from being listed twice: with A, B on the stack, A moving up
    // gives B, A.
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
    dialogs.push_back(this);
}

CQFProgressDialog::ProgressCallback CQFProgressDialog::GetProgressCallback() {
    MakeCurrent();
    return &ReportProgress;
}

CQFProgressDialog::ProgressCallbackWithStatus CQFProgressDialog::GetProgressCallbackWithStatus() {
    MakeCurrent();
    return &ReportProgressWithStatus;
}

bool CQFProgressDialog::Open(CWnd* parent, int dx, int dy, bool hidden) {
    if (!Create(templateId_, nullptr)) return false;
    Report report{this};
    RunningReports().push_back(&report);
    // Each step pumps; a dialog closed or deleted meanwhile ends the opening.
    auto gone = [&] {
        PumpMessages(report);
        // The report is a local and outlives the dialog, so alive has to be tested before the
        // member m_hWnd. The pump's answer is ignored: a cancel alone does not end the opening.
        return !report.alive || !m_hWnd;
    };
    bool opened = false;
    if (!gone()) {
        CenterWindow(parent);
        if (!gone()) {
            bar_.SubclassDlgItem(progressControlId_, this);
            if (!gone()) {
                if (dx != 0 || dy != 0) {
                    CRect frame;
                    GetWindowRect(&frame);
                    SetWindowPos(nullptr, frame.left + dx, frame.top + dy, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
                if (bar_.m_hWnd) bar_.SetRange(0, 1000);
                if (!gone()) {
                    // String resources are stored in blocks of 16 numbered from 1, so string 100
                    // is looked for in block 100 / 16 + 1 = 7.
                    if (titleStringId_ != 0) {
                        char title[1024] = {};
                        ::LoadStringA(
                            AfxFindResourceHandle(MAKEINTRESOURCEA(titleStringId_ / 16 + 1), RT_STRING),
                            titleStringId_, title, sizeof title);
                        SetWindowText(title);
                    }
                    if (!hidden) ShowWindow(SW_SHOWNA);
                    opened = (hidden || !gone()) && !gone() && !gone();
                }
            }
        }
    }
    // The list holds the address of a local, which must be out before the function returns.
    RunningReports().erase(std::find(RunningReports().begin(), RunningReports().end(), &report));
    if (report.alive && report.deleteAfter) {
        delete this;
        return false;
    }
    return opened;
}

bool CQFProgressDialog::PumpMessages(Report& report) {
    for (;;) {
        MSG msg;
        // The first peek covers this thread's windows and its thread messages, the second thread
        // messages alone. PM_NOREMOVE leaves the message for AfxPumpMessage to fetch and dispatch.
        const bool waiting = ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) ||
                             ::PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE);
        if (!waiting) return report.alive && !report.dialog->cancelled_;
        if (!AfxPumpMessage()) {
            // The quit belongs to the program's own loop, which must still see it.
            CWinThread* thread = AfxGetThread();
            ::PostQuitMessage(thread ? static_cast<int>(thread->m_msgCur.wParam) : 0);
            return false;
        }
        // The dispatched message may have run a handler that deleted the dialog.
        if (!report.alive) return false;
    }
}

bool CQFProgressDialog::SetProgress(float fraction) {
    Report report{this};
    RunningReports().push_back(&report);
    bool result = false;
    // A dialog opened hidden shows with the first real progress.
    if (fraction > 0.0f && m_hWnd && !IsDialogShown()) ShowWindow(SW_SHOWNA);
    PumpMessages(report);
    if (report.alive) {
        // With scale 0.5 and offset 0.25, a fraction of 0.5 gives position 500 in the range 0 to
        // 1000 set by Open.
        if (bar_.m_hWnd)
            bar_.SetPos(static_cast<int>((progressScale_ * fraction + progressOffset_) * 1000.0f));
        // The first pump's answer can be dropped: a cancel stays in cancelled_, and a reposted
        // WM_QUIT is met again here.
        result = PumpMessages(report);
    }
    RunningReports().erase(std::find(RunningReports().begin(), RunningReports().end(), &report));
    if (report.alive && report.deleteAfter) {
        delete this;
        return false; // nothing left to report to
    }
    return result;
}

bool CQFProgressDialog::SetProgressWithStatus(float fraction, void* status) {
    // Set before the report, whose pumping may delete the dialog.
    SetStatus(status);
    return SetProgress(fraction);
}

void CQFProgressDialog::Close() {
    auto& dialogs = CurrentDialogs();
    // Off the stack before the window goes, so callbacks arriving during destruction already reach
    // the dialog below.
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
    if (m_hWnd) DestroyWindow();
}

void CQFProgressDialog::OnCancel() {
    cancelled_ = true; // the owner closes the dialog when the operation has stopped
}

void CQFProgressDialog::Destroy(CQFProgressDialog* dialog) {
    if (!dialog) return;
    // The outermost running report of the dialog deletes it as it returns.
    for (Report* report : RunningReports()) {
        // Outer reports come first in the list, so an inner one returns before the deletion. The
        // alive test skips a dead report whose old address a new dialog may have taken.
        if (report->dialog == dialog && report->alive) {
            dialog->Close();
            report->deleteAfter = true;
            return;
        }
    }
    delete dialog;
}
