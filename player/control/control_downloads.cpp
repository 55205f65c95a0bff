// The control's side of its downloads: the running list, object data fed to the loading while it
// arrives, the completion step with the fall-back to the next address, and the message that
// restarts a download.
#include "engine/scene/material.h"
#include "platform/user32/user32.h"
#include "platform/win32/files.h"
#include "platform/win32/temp.h"
#include "player/control/control.h"
#include "player/control/strings.h"
#include "player/control/update_check.h"
#include "player/control/version_check.h"
#include "player/services/downloads.h"
#include "player/services/messages.h"
#include "player/services/szdd.h"

#include <algorithm>
#include <functional>

namespace player {

namespace {
constexpr char kRestartWindowClass[] = "WQ5PlayerDownloadRestart";

// The restart window of a control without a window of its own: message 1099 starts the download
// at its next address.
LRESULT CALLBACK RestartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgRestartDownload) {
        RestartDownload(lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

class ControlDownloads final : public IDownloadHost {
public:
    explicit ControlDownloads(CPreviewCtrl& control) : c_(&control) {}
    // The control goes: every download still running goes with it, its binding aborted and its
    // temporary file deleted now (the stop the binding still delivers finds nobody), and so does a
    // download waiting for its restart (the restart window goes too, with its message).
    void Orphan() {
        c_ = nullptr;
        for (CAsyncDownload* d : std::vector<CAsyncDownload*>(running_))
            delete d;
        running_.clear();
        if (restartWindow_) DestroyWindow(restartWindow_);
        delete this;
    }
    bool MergeWithRunning(CAsyncDownload* request) override {
        for (CAsyncDownload* d : running_)
            if (d && d != request && d->kind == request->kind && request->MergeInto(*d)) return true;
        return false;
    }
    bool BindFirstAddress(CAsyncDownload* download) override {
        if (std::find(running_.begin(), running_.end(), download) == running_.end())
            running_.push_back(download);
        if (c_ && !download->Addresses().empty()) {
            // Every address a download binds, whoever named it (a script, a param, a texture
            // path), is resolved against the page and passes the file gate: a page reaches no
            // local file outside its safe folders by an address that a member would refuse.
            const std::string address = download->Addresses().front();
            const std::string resolved = c_->ResolvedAgainstPage(address);
            if (resolved != address) download->ReplaceFirstAddress(resolved);
            if (const HRESULT access = c_->DownloadAddressAccess(resolved); FAILED(access))
                return FailDownloadStart(this, download, access);
        }
        return BindDownloadAddress(this, download, nullptr, false);
    }
    void ForgetDownload(CAsyncDownload* download) override {
        std::erase(running_, download);
        // A download that goes without the end of its binding (cancelled, or its control goes)
        // takes its status with it; an ending one leaves it to EndDownloadStatus.
        if (c_ && download == statusOwner_ && download != ending_) {
            statusOwner_ = nullptr;
            failedEnd_ = false;
            c_->RemoveStatus(status_, true);
        }
    }
    LoadRecord* CreateLoadRecord(CAsyncDownload* download, const std::string& address, int kind) override {
        if (!c_ || (kind != kDownloadMainObject && kind != kDownloadObject)) return nullptr;
        const int32_t entry = download->items.empty() ? -1 : download->items.front().index;
        return c_->BeginLoad(entry, address, kind == kDownloadMainObject);
    }
    // The status of the running downloads: one record, begun by the first text or progress of a
    // download whose kind shows one and removed when that binding is over.
    void ShowDownloadStatus(CAsyncDownload* download, const std::string& text) override {
        if (!c_ || !BeginStatus(download)) return;
        c_->ShowStatusText(status_, text);
        c_->events_.Fire_ProgressUpdate(status_.identifier, static_cast<LONG>(status_.messageId), 0, 0, 0, 0,
                                        status_.text);
        c_->Redraw();
    }
    void NoteDownloadTick() override {
        if (c_) c_->lastDownloadTick_ = c_->Now();
    }
    bool OnDownloadProgress(LoadRecord* record, int percent, ULONG progress, ULONG progressMax) override {
        if (!c_) return true;
        CAsyncDownload* download = nullptr;
        for (CAsyncDownload* d : running_)
            if (d && d->Binding() && (d->partRecord == record || !download)) download = d;
        if (!BeginStatus(download)) return true;
        // The binding's callbacks come from the thread's own loop: no pumping here.
        return c_->UpdateProgress(status_, percent, static_cast<LONG>(progress),
                                  static_cast<LONG>(progressMax), false);
    }
    void FeedObjectData(LoadRecord* record, int, const std::string&, const BYTE* bytes, DWORD count,
                        DWORD announcedSize, bool, bool* stop, bool) override {
        if ((!c_ || !c_->OnLoadComplete(record, {bytes, count}, announcedSize)) && stop) *stop = true;
        if (c_) c_->Redraw();
    }
    bool OnDownloadFinished(const DownloadStatus&, const std::string&, bool success, bool, LoadRecord* record,
                            CAsyncDownload* download) override {
        ending_ = download;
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
        if (!c_->OnDownloadFinished(record, success) || failed) NoteFailedEnd(download);
        c_->Redraw();
        c_->CheckForUpdate(success, c_->lastDownloadTick_);
        delete download;
        return true;
    }
    bool OnFileDownloaded(CAsyncDownload* download, const char* file, bool success) override {
        ending_ = download;
        if (c_) {
            const std::string url =
                download->Addresses().empty() ? std::string() : download->Addresses().front();
            if (success && file) {
                // A compressed download is used expanded; the expansion goes with this call.
                const ExpandedFile expanded(file);
                c_->TakeDownloadedFile(download, expanded.Path().c_str(), url, true);
            } else {
                c_->TakeDownloadedFile(download, nullptr, url, true);
            }
        }
        if (c_ && RetryWithNextAddress(download, !success, false)) return true;
        if (!success) NoteFailedEnd(download);
        delete download;
        return true;
    }
    void EndDownloadStatus(const DownloadStatus&) override {
        if (!c_ || !statusOwner_) return;
        // Another binding of the same download (the next address) begins its own status.
        if (failedEnd_) {
            // A load that failed says so before its status goes: the page learns it from the
            // status message, not from a wait that runs out.
            status_.text = ControlString(kStringProcessAborted);
            c_->events_.Fire_ProgressUpdate(status_.identifier, kStringProcessAborted, 0, 0, 0, 0,
                                            status_.text);
        }
        failedEnd_ = false;
        statusOwner_ = nullptr;
        ending_ = nullptr;
        c_->RemoveStatus(status_, true);
        c_->Redraw();
    }
    HWND DownloadWindow() override {
        if (!c_) return nullptr;
        if (c_->m_hWnd) return c_->m_hWnd;
        if (!restartWindow_) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = RestartWindowProc;
            wc.lpszClassName = kRestartWindowClass;
            RegisterClassA(&wc); // already there after the first control
            restartWindow_ = CreateWindowExA(0, kRestartWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                             nullptr, nullptr);
        }
        return restartWindow_;
    }
    // A record goes and its index may be handed out again: nothing downloaded for it may land there.
    // A download without a binding now (its restart is on the way, or its own stop is running and
    // may be walking its items) keeps its items and is ignored from here on. Otherwise the record's
    // items leave it, and one left with nothing to fill (or whose stream fed the record) is
    // cancelled.
    void ForgetEntry(int32_t id, const std::function<bool(const LoadRecord*)>& feedsEntry) {
        for (CAsyncDownload* d : std::vector<CAsyncDownload*>(running_)) {
            const auto forEntry = [id](const CAsyncDownload::Item& item) { return item.index == id; };
            if (std::none_of(d->items.begin(), d->items.end(), forEntry)) continue;
            const bool materials = d->kind == kDownloadMaterialTexture || d->kind == kDownloadCreateMaterial;
            if (!d->Binding()) {
                // A material download's kind says what its items hold: it stays.
                if (!materials) d->kind = kDownloadIgnored;
                continue;
            }
            for (CAsyncDownload::Item& item : d->items)
                if (materials && forEntry(item) && item.engineObject) {
                    auto* material = static_cast<Material_*>(item.engineObject);
                    QVReleaseMaterial(&material);
                    item.engineObject = nullptr;
                }
            std::erase_if(d->items, forEntry);
            const bool fedEntry = d->partRecord && feedsEntry(d->partRecord);
            if (d->items.empty() || fedEntry) delete d;
        }
    }
    bool Running() const { return !running_.empty(); }
    const CAsyncDownload* Find(int kind) const {
        for (const CAsyncDownload* d : running_)
            if (d && d->kind == kind) return d;
        return nullptr;
    }
    // Running downloads of a kind that a newer request replaces: their data is ignored.
    void Supersede(int kind) {
        for (CAsyncDownload* d : running_)
            if (d && d->kind == kind) d->kind = kDownloadIgnored;
    }

private:
    ~ControlDownloads() = default;
    // The status title of a download's kind (string 147 textures, 146 geometry, 1299 the
    // background picture); 0 for kinds that show none.
    static UINT StatusTitle(int kind) {
        switch (kind) {
        case 0:
        case 1:
        case kDownloadSlotTexture:
        case kDownloadUsageTexture:
        case kDownloadMaterialTexture:
            return kStringLoadingTextures;
        case kDownloadBackground:
            return kStringLoadingBackground;
        case kDownloadMainObject:
        case kDownloadObject:
            return kStringLoadingGeometry;
        default:
            return 0;
        }
    }
    // The status record belongs to this download from now on (it begins when no other has it).
    bool BeginStatus(CAsyncDownload* download) {
        if (!download) return false;
        if (statusOwner_ == download) return true;
        if (statusOwner_) return false;
        const UINT title = StatusTitle(download->kind);
        if (title == 0) return false;
        statusOwner_ = download;
        failedEnd_ = false;
        c_->InitStatus(status_, kStringByteOfByte, title, ++lastIdentifier_);
        download->status.label = status_.title;
        download->status.progressFormat = status_.format;
        download->status.shown = true;
        c_->ShowStatus(status_);
        return true;
    }
    void NoteFailedEnd(CAsyncDownload* download) {
        if (download == statusOwner_)
            failedEnd_ = true;
        else if (!statusOwner_ && c_ && StatusTitle(download->kind) != 0) {
            // A download that failed before any status (a refused address, an unknown host) still
            // says so.
            BeginStatus(download);
            failedEnd_ = true;
        }
    }
    StatusRecord status_;
    CAsyncDownload* statusOwner_ = nullptr;
    CAsyncDownload* ending_ = nullptr; // the download whose binding is ending now
    bool failedEnd_ = false;
    LONG lastIdentifier_ = 0;
    CPreviewCtrl* c_;
    std::vector<CAsyncDownload*> running_;
    HWND restartWindow_ = nullptr;
};

void ControlDownloadsDeleter::operator()(ControlDownloads* downloads) const {
    downloads->Orphan();
}

int CPreviewCtrl::StartPendingObjectDownload() {
    if (started_ && loadPending_ && !loadDelayed_ && !objectDisplayed_) StartPendingLoad();
    return 1;
}

void CPreviewCtrl::StartObjectLoad(int32_t entry) {
    if (objectUrl_.empty()) return;
    if (!downloads_) downloads_.reset(new ControlDownloads(*this));
    auto* download = new CAsyncDownload(downloads_.get());
    download->kind = kDownloadMainObject;
    download->fileName = objectUrl_;
    download->AddAddress(objectUrl_);
    download->SetItem(entry, nullptr, 0);
    download->Start();
}

void CPreviewCtrl::StartEntryDownload(int32_t entry, const std::string& address) {
    if (!downloads_) downloads_.reset(new ControlDownloads(*this));
    auto* download = new CAsyncDownload(downloads_.get());
    download->kind = kDownloadObject;
    download->fileName = address;
    download->AddAddress(address);
    download->SetItem(entry, nullptr, 0);
    download->Start();
}

std::string NewTemporaryFile(const char* prefix) {
    char folder[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, prefix, 0, name) == 0) return {};
    return name;
}

namespace {

// A copy of a downloaded file in the temporary folder; empty when none could be made.
std::string TemporaryCopy(const char* file) {
    const std::string name = NewTemporaryFile("JQO");
    if (name.empty()) return {};
    if (!CopyFileA(file, name.c_str(), FALSE)) {
        DeleteFileA(name.c_str());
        return {};
    }
    return name;
}

// The file's text up to `limit` bytes; empty when it cannot be read.
std::string ReadText(const std::string& file, size_t limit) {
    std::string text;
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return text;
    text.resize(limit);
    DWORD got = 0;
    if (!ReadFile(h, text.data(), static_cast<DWORD>(limit), &got, nullptr)) got = 0;
    CloseHandle(h);
    text.resize(got);
    return text;
}

std::array<unsigned long, 4> OwnVersion() {
    std::array<unsigned long, 4> own{};
    for (size_t i = 0; i < own.size(); ++i)
        own[i] = static_cast<unsigned long>(kHostInterfaceVersion[i]);
    return own;
}

// "2,0,0,82" for the notice.
std::string OwnVersionText() {
    std::string text;
    for (unsigned long n : OwnVersion())
        text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

// The information text is read no further than this.
constexpr size_t kInfoTextCap = 1u << 20;

} // namespace

void CPreviewCtrl::TakeDownloadedFile(CAsyncDownload* download, const char* localFile, const std::string& url,
                                      bool notifyByTimer) {
    (void)notifyByTimer; // the kept copy is deleted in every case, timer or not
    LoadRecord* record = download ? download->partRecord : nullptr;
    SetLoadFailed(record, !localFile);
    if (!localFile) return;
    const std::string copy = TemporaryCopy(localFile);
    const std::string file = copy.empty() ? std::string(localFile) : copy;
    const int kind = download ? download->kind : kDownloadMainObject;
    bool objectArrived = false;
    if (!download) {
        if (objectsReady_) {
            if (!copy.empty()) DeleteFileA(copy.c_str());
            return;
        }
        objectsReady_ = LoadLocalObjectFile(file, objects_.Find(0) ? 0 : -1, url) >= 0;
        objectArrived = true;
    } else if (kind == kDownloadMainObject || kind == kDownloadObject) {
        for (const CAsyncDownload::Item& item : download->items)
            if (LoadLocalObjectFile(file, objects_.Find(item.index) ? item.index : -1, url) >= 0)
                objectsReady_ = true;
        objectArrived = true;
    } else if (kind == kDownloadBackground) {
        TakeBackgroundPictureFile(file, url);
    } else if (kind == kDownloadSlotTexture) {
        for (const CAsyncDownload::Item& item : download->items)
            ReplaceEntryTextureByName(item.value, item.index, file, download->fileName);
        Redraw();
    } else if (kind == kDownloadMaterialFile) {
        for (const CAsyncDownload::Item& item : download->items)
            ApplyMaterialFileToEntry(item.index, item.value, file, url);
    } else if (kind == kDownloadUsageTexture) {
        if (Texture_* texture = LoadTextureFileExpanded(download->fileName, file))
            for (const CAsyncDownload::Item& item : download->items)
                PutEntryTexture(item.index, item.value, download->extra, texture, download->fileName);
    } else if (kind == kDownloadCreateMaterial || kind == kDownloadMaterialTexture) {
        CompleteMaterialObject(download, file);
    } else if (kind == kDownloadVersionText) {
        versionText_ = VersionLine(ReadText(file, kVersionLineLimit + 2));
        if (IsNewerVersion(versionText_, OwnVersion()))
            StartUpdateDownload(kDownloadVersionInfo, UpdateAddress("/newversion/info.txt"));
    } else if (kind == kDownloadVersionInfo) {
        const std::optional<std::string> notice =
            UpdateNotice(ReadText(file, kInfoTextCap), language_, OwnVersionText(), versionText_);
        versionText_.clear();
        if (notice) {
            updateNotice_ = *notice;
            if (m_hWnd) PostMessageA(m_hWnd, kMsgUpdateNotice, 0, 0);
        }
    }
    bool keep = false;
    if (objectArrived && objectsReady_) {
        if (kind == kDownloadMainObject && download && !copy.empty()) {
            // The copy stays while it is the current object's and is deleted when replaced.
            if (!currentObjectCopy_.empty()) DeleteFileA(currentObjectCopy_.c_str());
            currentObjectCopy_ = copy;
            keep = true;
        }
        objectUrl_ = url.substr(0, kObjectUrlLimit);
        AutoSaveObject(url);
        if (autoplayRequest_) {
            autoplayRequest_ = false;
            put_AnimPlaying(VARIANT_TRUE);
        }
        ShowMissingBackgroundPicture();
    }
    if (!keep && !copy.empty()) DeleteFileA(copy.c_str());
}

void CPreviewCtrl::StartUpdateDownload(int kind, const std::string& address) {
    if (!downloads_) downloads_.reset(new ControlDownloads(*this));
    auto* download = new CAsyncDownload(downloads_.get());
    download->kind = kind;
    download->fileName = address;
    download->AddAddress(address);
    download->Start();
}

void CPreviewCtrl::StartTextureDownload(int32_t entry, const std::string& name,
                                        const std::vector<std::string>& candidates, int textureIndex,
                                        const std::vector<uint16_t>& sharers) {
    if (!downloads_) downloads_.reset(new ControlDownloads(*this));
    auto* download = new CAsyncDownload(downloads_.get());
    download->kind = kDownloadSlotTexture;
    download->fileName = name;
    for (const std::string& address : candidates)
        download->AddAddress(address);
    download->SetItem(entry, nullptr, textureIndex);
    for (uint16_t s : sharers)
        download->items.push_back({entry, nullptr, s});
    download->Start();
}

void CPreviewCtrl::StartControlDownload(int kind, const std::string& fileName,
                                        const std::vector<std::string>& addresses, int index,
                                        void* engineObject, int value, BYTE extra) {
    if (!downloads_) downloads_.reset(new ControlDownloads(*this));
    auto* download = new CAsyncDownload(downloads_.get());
    download->kind = kind;
    download->fileName = fileName;
    for (const std::string& address : addresses)
        download->AddAddress(address);
    download->SetItem(index, engineObject, value);
    download->extra = extra;
    download->Start();
}

void CPreviewCtrl::StartBackgroundDownload(const std::vector<std::string>& candidates) {
    if (!downloads_) downloads_.reset(new ControlDownloads(*this));
    downloads_->Supersede(kDownloadBackground);
    auto* download = new CAsyncDownload(downloads_.get());
    download->kind = kDownloadBackground;
    download->fileName = backPictureUrl_;
    for (const std::string& address : candidates)
        download->AddAddress(address);
    download->Start();
}

void CPreviewCtrl::ForgetEntryDownloads(int32_t id) {
    if (downloads_)
        downloads_->ForgetEntry(
            id, [&](const LoadRecord* load) { return OwnsLoad(load) && LoadEntry(load) == id; });
    DropEntryLoads(id);
}

const CAsyncDownload* CPreviewCtrl::FindRunningDownload(int kind) const {
    return downloads_ ? downloads_->Find(kind) : nullptr;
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
