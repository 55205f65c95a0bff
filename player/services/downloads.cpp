#include "player/services/downloads.h"

#include "engine/scene/material.h"
#include "platform/com/com_ptr.h"
#include "platform/com/utf16.h"
#include "platform/user32/user32.h"
#include "platform/win32/files.h"
#include "platform/win32/handles.h"
#include "platform/win32/temp.h"

#include <algorithm>
#include <cstdio>

namespace player {
namespace {

// Data collected while the size is unknown is held in memory up to this; a larger transfer of
// unknown size is refused rather than growing without bound.
constexpr size_t kMaxCollected = size_t{1} << 30;

std::string Narrow(LPCWSTR text) {
    return text ? platform::com::Utf16ToUtf8(text) : std::string{};
}

std::string Formatted(const char* format, const std::string& argument) {
    char text[1024];
    std::snprintf(text, sizeof text, format, argument.c_str());
    return text;
}

} // namespace

// --- CAsyncDownload

CAsyncDownload::CAsyncDownload(IDownloadHost* host) : host_(host) {}

CAsyncDownload::~CAsyncDownload() {
    if (binding_) binding_->Cancel();
    if (host_) host_->ForgetDownload(this);
    if (kind == kDownloadMaterialTexture || kind == kDownloadCreateMaterial)
        for (Item& item : items)
            if (item.engineObject) {
                auto* material = static_cast<Material_*>(item.engineObject);
                QVReleaseMaterial(&material);
                item.engineObject = nullptr;
            }
}

bool CAsyncDownload::DropFirstAddress() {
    if (!addresses_.empty()) addresses_.erase(addresses_.begin());
    return !addresses_.empty();
}

void CAsyncDownload::SetItem(int index, void* engineObject, int value) {
    items.assign(1, Item{index, engineObject, value});
}

bool CAsyncDownload::MergeInto(CAsyncDownload& other) {
    if (&other == this || other.kind != kind) return false;
    const auto& theirs = other.addresses_;
    const bool shared = std::any_of(addresses_.begin(), addresses_.end(), [&](const std::string& a) {
        return std::find(theirs.begin(), theirs.end(), a) != theirs.end();
    });
    if (!shared) return false;
    for (const std::string& address : addresses_)
        if (std::find(theirs.begin(), theirs.end(), address) == theirs.end())
            other.addresses_.push_back(address);
    if (other.fileName.empty()) other.fileName = fileName;
    if (other.extra == 0) other.extra = extra;
    other.items.insert(other.items.end(), items.begin(), items.end());
    items.clear(); // they are the other request's now, references included
    return true;
}

bool CAsyncDownload::Start() {
    if (!started && host_ && host_->MergeWithRunning(this)) {
        delete this;
        return true;
    }
    started = true;
    return host_ && !addresses_.empty() && host_->BindFirstAddress(this);
}

bool RetryWithNextAddress(CAsyncDownload* download, bool failed, bool retryAsked) {
    if (!download || !(failed || retryAsked) || !download->DropFirstAddress()) return false;
    IDownloadHost* host = download->Host();
    return host &&
           PostMessage(host->DownloadWindow(), kMsgRestartDownload, 0, reinterpret_cast<LPARAM>(download));
}

void RestartDownload(LPARAM download) {
    if (download) reinterpret_cast<CAsyncDownload*>(download)->Start();
}

// --- CBindStatus

CBindStatus::CBindStatus(CAsyncDownload* download, IDownloadHost* host) : download_(download), host_(host) {}

CBindStatus::~CBindStatus() {
    if (tempFile_ != INVALID_HANDLE_VALUE) CloseHandle(tempFile_);
    if (!tempFileName_.empty()) DeleteFileA(tempFileName_.c_str());
    if (binding_) binding_->Release();
    if (moniker_) moniker_->Release();
    if (bindContext_) bindContext_->Release();
}

bool CBindStatus::BindAddress(const std::string& address, IMoniker* moniker, IBindCtx* bindContext,
                              bool noNewRecord) {
    if (!moniker || !bindContext || !download_) return false;
    if (!noNewRecord && host_)
        download_->partRecord = host_->CreateLoadRecord(download_, address, download_->kind);
    if (!download_->partRecord) {
        char folder[MAX_PATH] = {};
        char name[MAX_PATH] = {};
        if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "KVZ", 0, name) == 0) {
            FailStart(E_FAIL);
            return false;
        }
        tempFile_ =
            CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (tempFile_ == INVALID_HANDLE_VALUE) {
            DeleteFileA(name);
            FailStart(E_FAIL);
            return false;
        }
        tempFileName_ = name;
    }
    AddRef();
    selfReference_ = true;
    download_->binding_ = this;
    moniker->AddRef();
    moniker_ = moniker;
    bindContext->AddRef();
    bindContext_ = bindContext;
    address_ = address;
    IUnknown* object = nullptr;
    // Keeps this alive while a synchronous binding delivers its stop inside the call.
    platform::com::ComPtr<CBindStatus> self(this);
    const HRESULT hr =
        moniker->BindToStorage(bindContext, nullptr, IID_IStream, reinterpret_cast<void**>(&object));
    if (object) object->Release();
    if (FAILED(hr)) {
        if (!stopped_) OnStopBinding(hr, nullptr);
        return false;
    }
    return true;
}

HRESULT CBindStatus::GetBindInfo(DWORD* flags, BINDINFO*) {
    if (flags) *flags = kBindFlags;
    return S_OK;
}

HRESULT CBindStatus::OnStartBinding(DWORD, IBinding* binding) {
    if (binding) binding->AddRef();
    if (binding_) binding_->Release();
    binding_ = binding;
    // Cancelled before the binding was known: it ends now.
    if (cancelled_) Abort();
    return S_OK;
}

HRESULT CBindStatus::GetPriority(LONG*) {
    return S_OK;
}
HRESULT CBindStatus::OnLowResource(DWORD) {
    return S_OK;
}
HRESULT CBindStatus::OnObjectAvailable(REFIID, IUnknown*) {
    return S_OK;
}

void CBindStatus::Abort() {
    if (binding_) binding_->Abort();
}

void CBindStatus::FailStart(HRESULT result) {
    if (stopped_) return;
    if (download_ && !download_->Addresses().empty()) address_ = download_->Addresses().front();
    AddRef();
    selfReference_ = true;
    // Keeps this alive through the stop, which gives the reference back.
    platform::com::ComPtr<CBindStatus> self(this);
    OnStopBinding(result, nullptr);
}

void CBindStatus::Cancel() {
    if (cancelled_ || stopped_) return;
    cancelled_ = true;
    // The stop may come inside the abort below and let the binding's hold on this go.
    const platform::com::ComPtr<CBindStatus> self(this);
    // Forgotten first, so that no callback (the stop included) reaches the download or its host.
    if (download_ && download_->binding_ == this) download_->binding_ = nullptr;
    download_ = nullptr;
    host_ = nullptr;
    if (tempFile_ != INVALID_HANDLE_VALUE) {
        CloseHandle(tempFile_);
        tempFile_ = INVALID_HANDLE_VALUE;
    }
    if (!tempFileName_.empty()) {
        DeleteFileA(tempFileName_.c_str());
        tempFileName_.clear();
    }
    collected_.clear();
    collected_.shrink_to_fit();
    if (selfReference_) {
        selfReference_ = false;
        Release();
    }
    // Outside the binding's callbacks the stop is delivered inside Abort, which frees the
    // binding, its stream and its moniker at once; from inside one it follows as the thread
    // pumps and finds nobody.
    Abort();
}

HRESULT CBindStatus::OnProgress(ULONG progress, ULONG progressMax, ULONG status, LPCWSTR text) {
    if (!host_) return S_OK;
    const std::string statusText = Narrow(text);
    switch (status) {
    case BINDSTATUS_FINDINGRESOURCE:
        if (download_) host_->ShowDownloadStatus(download_, Formatted("Searching host %s", statusText));
        return S_OK;
    case BINDSTATUS_CONNECTING:
        if (download_) host_->ShowDownloadStatus(download_, Formatted("Connecting to %s ", statusText));
        return S_OK;
    case BINDSTATUS_BEGINDOWNLOADDATA:
        if (download_) host_->ShowDownloadStatus(download_, "Transmited request, waiting for response");
        if (statusText.rfind("file://", 0) != 0) remote_ = true;
        return S_OK;
    case BINDSTATUS_DOWNLOADINGDATA:
        host_->NoteDownloadTick();
        break;
    default:
        break;
    }
    int percent = 0;
    ULONG maximum = 0;
    if (progressMax != 0) {
        if (progressMax < announcedSize_) announcedSize_ = progressMax;
        percent =
            static_cast<int>(static_cast<float>(progress) / static_cast<float>(progressMax) * 100.0f + 0.5f);
        maximum = progressMax;
    }
    if (!host_->OnDownloadProgress(download_ ? download_->partRecord : nullptr, percent, progress, maximum))
        Abort();
    return S_OK;
}

HRESULT CBindStatus::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) {
    if (!medium || medium->tymed != TYMED_ISTREAM || !medium->pstm) return S_OK;
    if (!host_ || !download_) return S_OK;
    // One buffer of the bytes a read can offer, whatever the cumulative size of the notification,
    // made once for the binding.
    std::vector<BYTE>& buffer = readBuffer_;
    if (buffer.empty()) buffer.resize(kReadBlock);
    IStream* stream = medium->pstm;
    const int partIndex = download_->items.empty() ? 0 : download_->items.front().index;
    const bool mainObject = download_->kind == kDownloadMainObject;
    for (;;) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(buffer.data(), kReadBlock, &read);
        if (FAILED(hr)) break; // E_PENDING included: more comes with the next notification
        if (read > 0) {
            if (tempFile_ != INVALID_HANDLE_VALUE) {
                DWORD written = 0;
                if (!WriteFile(tempFile_, buffer.data(), read, &written, nullptr) || written != read) {
                    Abort();
                    break;
                }
            } else {
                // A body without a length goes to the loader as it arrives, like one with a length,
                // and stops at the same bound instead of piling up here.
                if (announcedSize_ == kUnknownSize) {
                    unknownFed_ += read;
                    if (unknownFed_ > kMaxCollected) {
                        Abort();
                        break;
                    }
                }
                bool stop = false;
                // Bytes collected before the size was known go first, so the order stays.
                if (!collected_.empty()) {
                    std::vector<BYTE> first = std::move(collected_);
                    collected_.clear();
                    host_->FeedObjectData(download_->partRecord, partIndex, address_, first.data(),
                                          static_cast<DWORD>(first.size()), announcedSize_, remote_, &stop,
                                          mainObject);
                }
                if (read > announcedSize_) announcedSize_ = read;
                if (!stop && host_ && download_)
                    host_->FeedObjectData(download_->partRecord, partIndex, address_, buffer.data(), read,
                                          announcedSize_, remote_, &stop, mainObject);
                if (!host_ || !download_) break; // cancelled while the control took the block
                if (stop) {
                    Abort();
                    break;
                }
            }
        }
        if (hr == S_FALSE || read == 0) break;
    }
    return S_OK;
}

HRESULT CBindStatus::OnStopBinding(HRESULT result, LPCWSTR) {
    if (stopped_) return S_OK;
    stopped_ = true;
    if (tempFile_ != INVALID_HANDLE_VALUE) {
        CloseHandle(tempFile_);
        tempFile_ = INVALID_HANDLE_VALUE;
    }
    IDownloadHost* host = host_;
    CAsyncDownload* download = download_;
    if (download && download->binding_ == this) download->binding_ = nullptr;
    DownloadStatus status;
    bool notify = false;
    if (host && download) {
        status = download->status;
        notify = true;
        const bool fileMode = !tempFileName_.empty();
        bool tookOver = false;
        if (FAILED(result)) {
            if (fileMode)
                tookOver = host->OnFileDownloaded(download, nullptr, false);
            else
                tookOver = host->OnDownloadFinished(status, address_, false, remote_, download->partRecord,
                                                    download);
        } else if (fileMode) {
            tookOver = host->OnFileDownloaded(download, tempFileName_.c_str(), true);
        } else {
            if (!collected_.empty()) {
                bool stop = false;
                const int partIndex = download->items.empty() ? 0 : download->items.front().index;
                host->FeedObjectData(download->partRecord, partIndex, address_, collected_.data(),
                                     static_cast<DWORD>(collected_.size()),
                                     static_cast<DWORD>(collected_.size()), remote_, &stop,
                                     download->kind == kDownloadMainObject);
            }
            tookOver =
                host->OnDownloadFinished(status, address_, true, remote_, download->partRecord, download);
        }
        if (tookOver) download_ = nullptr;
        // The host may have gone (and cancelled this) inside its handler.
        notify = host_ != nullptr;
    }
    address_.clear();
    if (binding_) {
        binding_->Release();
        binding_ = nullptr;
    }
    if (moniker_) {
        moniker_->Release();
        moniker_ = nullptr;
    }
    if (bindContext_) {
        bindContext_->Release();
        bindContext_ = nullptr;
    }
    if (!tempFileName_.empty()) {
        DeleteFileA(tempFileName_.c_str());
        tempFileName_.clear();
    }
    collected_.clear();
    collected_.shrink_to_fit();
    readBuffer_.clear();
    readBuffer_.shrink_to_fit();
    announcedSize_ = kUnknownSize;
    unknownFed_ = 0;
    remote_ = false;
    const bool release = selfReference_;
    selfReference_ = false;
    // The callback may go with its own reference: only locals are used after it.
    if (release) Release();
    if (notify) host->EndDownloadStatus(status);
    return S_OK;
}

bool BindDownloadAddress(IDownloadHost* host, CAsyncDownload* download, IMoniker* base, bool noNewRecord) {
    if (!host || !download || download->Addresses().empty()) return false;
    // The download may go inside the calls below (a failure ends it at once): the address is
    // copied first.
    const std::string address = download->Addresses().front();
    platform::com::ComPtr<CBindStatus> callback;
    callback.Attach(new CBindStatus(download, host));
    // An address that cannot be bound fails like a binding that failed at once, so the host
    // goes on with the next one.
    const std::u16string wide = platform::com::Utf8ToUtf16(address);
    platform::com::ComPtr<IMoniker> moniker;
    HRESULT hr =
        CreateURLMoniker(base, reinterpret_cast<LPCWSTR>(wide.c_str()), moniker.ReleaseAndGetAddressOf());
    platform::com::ComPtr<IBindCtx> context;
    if (SUCCEEDED(hr)) hr = CreateBindCtx(0, context.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr)) hr = RegisterBindStatusCallback(context.Get(), callback.Get(), nullptr, 0);
    if (FAILED(hr)) {
        callback->FailStart(hr);
        return false;
    }
    return callback->BindAddress(address, moniker.Get(), context.Get(), noNewRecord);
}

bool FailDownloadStart(IDownloadHost* host, CAsyncDownload* download, HRESULT result) {
    if (!host || !download) return false;
    platform::com::ComPtr<CBindStatus> callback;
    callback.Attach(new CBindStatus(download, host));
    callback->FailStart(result);
    return false;
}

} // namespace player
