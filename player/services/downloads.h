// Downloads of the viewer control: the request (what the data is for and which addresses to try)
// and the bind-status callback that receives the data from a URL binding and passes it on. Object
// data goes to the control while it arrives; other data goes to a temporary file that the control
// consumes when the transfer ends.
//
// The callback reads each data notification into a buffer of the bytes the stream offers (at most
// 64 KiB at a time), not of the cumulative size the notification reports, so a long transfer in
// small notifications allocates little (docs/downloads.md).
#pragma once

#include "platform/com/object.h"
#include "platform/urlmon/urlmon.h"
#include "player/services/messages.h"

#include <string>
#include <vector>

namespace player {

struct LoadRecord; // the control's loading record of one object or picture load
class CAsyncDownload;
class CBindStatus;

// The texts of the part record under which a download's progress is shown.
struct DownloadStatus {
    std::string label;
    std::string text;
    std::string progressFormat = "%lu Byte of %lu Byte";
    bool shown = false;
};

// Download kinds.
enum DownloadKind : int {
    kDownloadBackground = 2,
    kDownloadMainObject = 3,
    kDownloadMaterialFile = 4,
    kDownloadSlotTexture = 5,
    kDownloadUsageTexture = 6,
    kDownloadMaterialTexture = 7,
    kDownloadCreateMaterial = 8,
    kDownloadObject = 9,
    kDownloadVersionText = 10,
    kDownloadVersionInfo = 11,
    kDownloadIgnored = 12,
};

// What the control does for its downloads. Every call comes on the control's thread.
class IDownloadHost {
public:
    // Tries CAsyncDownload::MergeInto of `request` against the running downloads of its kind, in
    // list order, stopping at the first that accepts; true when one did.
    virtual bool MergeWithRunning(CAsyncDownload* request) = 0;
    // Binds the download's first address (BindDownloadAddress below does the binding); false when
    // it could not start.
    virtual bool BindFirstAddress(CAsyncDownload* download) = 0;
    // The download is being deleted: its slot in the running list becomes empty.
    virtual void ForgetDownload(CAsyncDownload* download) = 0;
    // The loading record for an object or picture download of this address, or null.
    virtual LoadRecord* CreateLoadRecord(CAsyncDownload* download, const std::string& address, int kind) = 0;
    // A status text for the download's part record.
    virtual void ShowDownloadStatus(CAsyncDownload* download, const std::string& text) = 0;
    // Progress arrived now (the control notes the tick count).
    virtual void NoteDownloadTick() = 0;
    // Progress of an object download; false aborts the binding.
    virtual bool OnDownloadProgress(LoadRecord* record, int percent, ULONG progress, ULONG progressMax) = 0;
    // A block of object data; *stop set asks the callback to abort the binding.
    virtual void FeedObjectData(LoadRecord* record, int partIndex, const std::string& address,
                                const BYTE* bytes, DWORD count, DWORD announcedSize, bool remote, bool* stop,
                                bool mainObject) = 0;
    // An object or memory download ended; true when the control took the download over (the
    // callback then forgets it).
    virtual bool OnDownloadFinished(const DownloadStatus& status, const std::string& address, bool success,
                                    bool remote, LoadRecord* record, CAsyncDownload* download) = 0;
    // A file download ended: the file (null after a failure; it is deleted after the call, so the
    // control copies or expands it, ExpandDownloadedFile), then the completion step (CompleteDownload).
    // True when the control took the download over.
    virtual bool OnFileDownloaded(CAsyncDownload* download, const char* file, bool success) = 0;
    // The binding is over: the final notification with the status texts of the download.
    virtual void EndDownloadStatus(const DownloadStatus& status) = 0;
    // The window that message 1099 goes to; a host without a window of its own gives one that
    // restarts the download, so the fall-back never depends on a window being there.
    virtual HWND DownloadWindow() = 0;

protected:
    ~IDownloadHost() = default;
};

// One download request.
class CAsyncDownload {
public:
    struct Item {
        int index = 0;                // part or slot index
        void* engineObject = nullptr; // a material (kinds 7 and 8: one reference, released here)
        int value = 0;
    };

    explicit CAsyncDownload(IDownloadHost* host);
    virtual ~CAsyncDownload();
    CAsyncDownload(const CAsyncDownload&) = delete;
    CAsyncDownload& operator=(const CAsyncDownload&) = delete;

    void AddAddress(const std::string& address) { addresses_.push_back(address); }
    // The first address becomes this one (its resolved form).
    void ReplaceFirstAddress(const std::string& address) {
        if (!addresses_.empty()) addresses_.front() = address;
    }
    // Removes the first address; whether another remains.
    bool DropFirstAddress();
    // The item list becomes exactly this entry.
    void SetItem(int index, void* engineObject, int value);
    // Same kind and a shared address: this request's other addresses, its fileName and extra value
    // (where the other has none) and its items go to `other`; true. Else false and nothing changes.
    bool MergeInto(CAsyncDownload& other);
    // Merged into a running download: deletes itself and answers true. Otherwise marks itself
    // started and asks the host to bind its first address, answering that result.
    virtual bool Start();
    // The binding serving this download, while one runs (not owned; a download deleted while it
    // runs cancels it).
    CBindStatus* Binding() const { return binding_; }

    const std::vector<std::string>& Addresses() const { return addresses_; }
    int kind = kDownloadIgnored;
    std::string fileName;
    DownloadStatus status;
    BYTE extra = 0;
    bool started = false;
    LoadRecord* partRecord = nullptr;
    std::vector<Item> items;
    IDownloadHost* Host() const { return host_; }

private:
    friend class CBindStatus;
    IDownloadHost* host_;
    std::vector<std::string> addresses_;
    CBindStatus* binding_ = nullptr;
};

// The completion step: after a failure, or when the part record asked for a retry, and another
// address remains, message 1099 goes to the host's window with the download, which lives on
// (true). Otherwise false: the caller does the kind's work and deletes the download.
bool RetryWithNextAddress(CAsyncDownload* download, bool failed, bool retryAsked);
// The control's handler of message 1099.
void RestartDownload(LPARAM download);

// The bind-status callback of one binding.
class CBindStatus final : public platform::com::Object<IBindStatusCallback> {
public:
    // The largest read of one Read call.
    static constexpr ULONG kReadBlock = 64 * 1024;

    CBindStatus(CAsyncDownload* download, IDownloadHost* host);

    // Starts the binding; false when it could not start (OnStopBinding has then run for a failed
    // BindToStorage). noNewRecord: keep the download's loading record.
    bool BindAddress(const std::string& address, IMoniker* moniker, IBindCtx* bindContext, bool noNewRecord);

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD reserved, IBinding* binding) override;
    HRESULT STDMETHODCALLTYPE GetPriority(LONG* priority) override;
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD reserved) override;
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG status,
                                         LPCWSTR text) override;
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT result, LPCWSTR error) override;
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override;
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format,
                                              STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID riid, IUnknown* object) override;

    // The download or its host goes while the binding runs: forgets both, deletes the temporary
    // file and aborts the binding, at once. Outside the binding's callbacks the stop (which finds
    // nobody) comes inside the abort and the binding with its stream and moniker goes with it, so
    // a thread that processes no more messages keeps nothing.
    void Cancel();
    // The binding could not start (no moniker, no temporary file): the stop runs at once with
    // this failure, so the host goes on with the next address as after any failed binding.
    void FailStart(HRESULT result);

    static constexpr DWORD kBindFlags = BINDF_ASYNCSTORAGE | BINDF_RESYNCHRONIZE | BINDF_NO_UI |
                                        BINDF_SILENTOPERATION | BINDF_GETFROMCACHE_IF_NET_FAIL;
    static constexpr DWORD kUnknownSize = 0xFFFFFFFF;

private:
    ~CBindStatus() override;
    void Abort();

    CAsyncDownload* download_;
    IDownloadHost* host_;
    IBinding* binding_ = nullptr;
    IMoniker* moniker_ = nullptr;
    IBindCtx* bindContext_ = nullptr;
    std::string tempFileName_;
    HANDLE tempFile_ = INVALID_HANDLE_VALUE;
    std::string address_;
    DWORD announcedSize_ = kUnknownSize;
    size_t unknownFed_ = 0; // bytes of a body without a length passed on so far
    bool remote_ = false;
    std::vector<BYTE> collected_;
    std::vector<BYTE> readBuffer_;
    bool selfReference_ = false;
    bool stopped_ = false;
    bool cancelled_ = false;
};

// Creates the URL moniker (the address resolved against `base` when given) and the bind context,
// registers a new CBindStatus and binds. False when the address cannot be bound.
bool BindDownloadAddress(IDownloadHost* host, CAsyncDownload* download, IMoniker* base, bool noNewRecord);
// The download's first address is not bound (refused): it fails with `result` at once, as a binding
// that could not start, so the host goes on with the next address. Answers false.
bool FailDownloadStart(IDownloadHost* host, CAsyncDownload* download, HRESULT result);

} // namespace player
