// The modeless progress window of long operations. The operation gets a plain function that
// reports its progress; every report pumps the pending window messages, so the user interface
// stays alive while the operation runs on the user-interface thread, and answers whether the
// operation shall go on.
//
// The current dialogs are a stack: a dialog that hands out its callbacks goes on top, and closing
// it hands them back to the one below. A WM_QUIT met while a report pumps is posted again, so the
// program still ends after the operation stopped. A dialog deleted while one of its reports pumps
// is not touched again by that report, and Destroy waits for the report to return.
#pragma once

#include "framework/dialogs/qf_dialog.h"
#include "platform/mfc/commctrl_wrappers.h"

#include <memory>

class CQFProgressDialog : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQFProgressDialog)

public:
    // 1 = continue, 0 = stop.
    using ProgressCallback = int32_t (*)(float fraction);
    using ProgressCallbackWithStatus = int32_t (*)(float fraction, void* status);

    CQFProgressDialog(UINT templateId, UINT progressControlId);
    ~CQFProgressDialog() override;

    virtual bool SetProgress(float fraction);
    virtual bool SetProgressWithStatus(float fraction, void* status);
    virtual void Close();
    // Shows the caller's status record; derived dialogs say how.
    virtual void SetStatus(void*) {}

    // Creates the window without a parent, centred on the given window and moved by (dx, dy).
    bool Open(CWnd* parent, int dx, int dy, bool hidden);
    ProgressCallback GetProgressCallback();
    ProgressCallbackWithStatus GetProgressCallbackWithStatus();
    // Closes and deletes the dialog; inside one of its own reports the deletion waits until the
    // report returns.
    static void Destroy(CQFProgressDialog* dialog);

    // The top of the stack of current dialogs; null when there is none.
    static CQFProgressDialog* Current();
    bool IsCancelled() const { return cancelled_; }
    CProgressCtrl& Bar() { return bar_; }

    void OnCancel() override;

    // One report running (kept by the reports themselves).
    struct Report;

protected:
    // False when WM_QUIT came (posted again), the dialog went away or was cancelled.
    bool PumpMessages(Report& report);
    void MakeCurrent();

    float progressOffset_ = 0.0f;
    float progressScale_ = 1.0f;
    bool cancelled_ = false;
    CProgressCtrl bar_;
    UINT progressControlId_;
    UINT titleStringId_ = 0;
    std::unique_ptr<unsigned char[]> derivedData_;
};
