// The control's side of its downloads: the running list, object data fed to the loading while it
// arrives, the completion step with the fall-back to the next address, and the message that
// restarts a download.
#include "player/control/control.h"
#include "player/services/downloads.h"
#include "player/services/messages.h"

#include <algorithm>

namespace player {

class ControlDownloads final : public IDownloadHost {
public:
    explicit ControlDownloads(CPreviewCtrl& control) : c_(&control) {}
    // The control goes: bindings still running finish against nobody (their data is refused, so
    // they abort), and the last one to end deletes this (after its final notification).
    void Orphan() {
        c_ = nullptr;
        if (running_.empty()) delete this;
    }
    bool MergeWithRunning(CAsyncDownload* request) override {
        for (CAsyncDownload* d : running_)
            if (d && d != request && d->kind == request->kind && request->MergeInto(*d)) return true;
        return false;
    }
    bool BindFirstAddress(CAsyncDownload* download) override {
        if (std::find(running_.begin(), running_.end(), download) == running_.end())
            running_.push_back(download);
        return BindDownloadAddress(this, download, nullptr, false);
    }
    void ForgetDownload(CAsyncDownload* download) override { std::erase(running_, download); }
    LoadRecord* CreateLoadRecord(CAsyncDownload* download, const std::string& address, int kind) override {
        if (!c_ || (kind != kDownloadMainObject && kind != kDownloadObject)) return nullptr;
        const int32_t entry = download->items.empty() ? -1 : download->items.front().index;
        return c_->BeginLoad(entry, address, kind == kDownloadMainObject);
    }
    void ShowDownloadStatus(CAsyncDownload*, const std::string&) override {}
    void NoteDownloadTick() override {
        if (c_) c_->lastDownloadTick_ = c_->Now();
    }
    bool OnDownloadProgress(LoadRecord*, int, ULONG, ULONG) override { return true; }
    void FeedObjectData(LoadRecord* record, int, const std::string&, const BYTE* bytes, DWORD count,
                        DWORD announcedSize, bool, bool* stop, bool) override {
        if ((!c_ || !c_->OnLoadComplete(record, {bytes, count}, announcedSize)) && stop) *stop = true;
        if (c_) c_->Redraw();
    }
    bool OnDownloadFinished(const DownloadStatus&, const std::string&, bool success, bool, LoadRecord* record,
                            CAsyncDownload* download) override {
        download->partRecord = nullptr;
        if (!c_) {
            delete download;
            return true;
        }
        const bool failed = !success || c_->LoadFailed(record);
        if (RetryWithNextAddress(download, failed, false)) {
            // The next address starts with a new record.
            c_->OnDownloadFinished(record, false);
            return true;
        }
        c_->OnDownloadFinished(record, success);
        c_->Redraw();
        delete download;
        return true;
    }
    bool OnFileDownloaded(CAsyncDownload* download, const char*, bool success) override {
        if (c_ && RetryWithNextAddress(download, !success, false)) return true;
        delete download;
        return true;
    }
    // The last call a binding makes: an orphaned host goes with its last binding.
    void EndDownloadStatus(const DownloadStatus&) override {
        if (!c_ && running_.empty()) delete this;
    }
    HWND DownloadWindow() override { return c_ ? c_->m_hWnd : nullptr; }
    bool Running() const { return !running_.empty(); }

private:
    ~ControlDownloads() = default;
    CPreviewCtrl* c_;
    std::vector<CAsyncDownload*> running_;
};

void ControlDownloadsDeleter::operator()(ControlDownloads* downloads) const {
    downloads->Orphan();
}

void CPreviewCtrl::StartObjectLoad() {
    if (objectUrl_.empty()) return;
    if (!downloads_) downloads_.reset(new ControlDownloads(*this));
    int32_t entry = objects_.current >= 0 ? objects_.current : 0;
    auto* download = new CAsyncDownload(downloads_.get());
    download->kind = kDownloadMainObject;
    download->fileName = objectUrl_;
    download->AddAddress(objectUrl_);
    download->SetItem(entry, nullptr, 0);
    download->Start();
}

bool CPreviewCtrl::DownloadsRunning() const {
    return downloads_ && downloads_->Running();
}

bool CPreviewCtrl::OnDownloadMessage(UINT message, LPARAM lParam) {
    if (message != kMsgRestartDownload) return false;
    RestartDownload(lParam);
    return true;
}

} // namespace player
