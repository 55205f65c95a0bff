// Bindings to storage: the bind-status callback registered in a bind context, the transfer on a
// worker thread, and the callbacks answered on the thread that bound, either inside BindToStorage
// (synchronous) or from its message queue as it pumps (BINDF_ASYNCHRONOUS, BINDF_ASYNCSTORAGE).
#include "platform/urlmon/binding.h"

#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/com/stream_object.h"
#include "platform/com/utf16.h"
#include "platform/urlmon/seams.h"
#include "platform/urlmon/transfer.h"
#include "platform/urlmon/uri.h"
#include "platform/urlmon/urlmon.h"
#include "platform/user32/user32.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using platform::com::ComPtr;
namespace um = platform::urlmon;

namespace {

// Turns an address into a stream: BindAddress sorts it into file or web request, asks the
// registered callback for flags and verb, and starts a worker that fills a shared pipe with data
// and events. The binding takes the events out on the thread that bound and turns them into
// callback calls, in a blocking loop or from messages of a hidden window. The start precedes all
// other events; the stop ends the binding and frees its thread, window and callback.
OLECHAR kCallbackKey[] = u"_BSCB_Holder_";

// The unread data a binding keeps while its callbacks read as it goes.
constexpr size_t kAsyncWindow = 512 * 1024;
constexpr UINT kDeliverMessage = WM_USER + 1;
constexpr char kWindowClass[] = "Wq5UrlBinding";

ComPtr<IBindStatusCallback> RegisteredCallback(IBindCtx* bc) {
    ComPtr<IBindStatusCallback> callback;
    if (!bc) return callback;
    ComPtr<IUnknown> held;
    if (FAILED(bc->GetObjectParam(kCallbackKey, held.ReleaseAndGetAddressOf())) || !held) return callback;
    held->QueryInterface(IID_IBindStatusCallback,
                         reinterpret_cast<void**>(callback.ReleaseAndGetAddressOf()));
    return callback;
}

// The stream handed to the client. It shares ownership of the pipe, so a client that keeps the
// stream can go on reading after the binding is gone.
class DataStream final : public platform::com::ReadOnlyStream<> {
public:
    explicit DataStream(std::shared_ptr<um::Pipe> pipe) : pipe_(std::move(pipe)) {}

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
        if (read) *read = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        size_t n = 0;
        const HRESULT hr = pipe_->Read(pv, cb, &n);
        if (read) *read = static_cast<ULONG>(n);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        // This is 0 when an http answer gave no length, so a zero here does not prove an empty
        // resource.
        stat->cbSize.QuadPart = pipe_->Announced();
        return S_OK;
    }

private:
    ~DataStream() override = default;
    std::shared_ptr<um::Pipe> pipe_;
};

// Sizes are 64-bit here but 32-bit in the callbacks. 5 GiB (5368709120) becomes 0xFFFFFFFF, where
// a plain cast would wrap to 1 GiB.
ULONG Clamp(uint64_t n) {
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(n);
}

LRESULT CALLBACK BindingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One transfer and its conversation with the callback. Apart from the atomic abort flag its state
// has no lock: it belongs to the thread that bound, and the worker holds the pipe, not this
// object. An asynchronous binding also owns a reference to itself until Finish.
class Binding final : public platform::com::Object<IBinding> {
public:
    Binding(ComPtr<IBindStatusCallback> callback, std::shared_ptr<um::Pipe> pipe, const std::string& address,
            size_t record)
        : callback_(std::move(callback)), pipe_(std::move(pipe)), record_(record),
          text_(platform::com::Utf8ToUtf16(address)) {
        stream_ = ComPtr<IStream>::Adopt(new DataStream(pipe_));
    }

    HRESULT STDMETHODCALLTYPE Abort() override {
        if (stopped_) return INET_E_RESULT_DISPATCHED;
        // The exchange lets one call do the work; a repeat gets S_FALSE. In a synchronous binding
        // or inside a callback, the loop already running delivers the stop later.
        if (aborted_.exchange(true)) return S_FALSE;
        pipe_->Abort();
        // Outside its own callbacks an asynchronous binding ends here: the worker sees the abort
        // at once, and the stop is delivered before Abort returns. A caller that goes away (a
        // control's end) then leaves nothing waiting for messages its thread may never process.
        if (window_ && !delivering_) {
            // Deliver leads to Finish, which drops the window's reference; without this one the
            // object could go while Abort still runs.
            ComPtr<Binding> keep(this);
            if (worker_.joinable()) worker_.join(); // its last act posted the stop
            Deliver();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Suspend() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPriority(LONG priority) override {
        priority_ = priority;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG* priority) override {
        if (!priority) return E_POINTER;
        *priority = priority_;
        return S_OK;
    }
    // Until the stop is handled the result reads S_OK, even if the worker has already failed,
    // since result_ is settled in Handle.
    HRESULT STDMETHODCALLTYPE GetBindResult(CLSID* protocol, DWORD* result, LPOLESTR* text, DWORD*) override {
        if (!protocol || !result || !text) return E_INVALIDARG;
        *protocol = CLSID{};
        *text = nullptr;
        *result = static_cast<DWORD>(stopped_ ? result_ : S_OK);
        return S_OK;
    }

    // The transfer runs on a worker thread from now on; `run` answers its result.
    void Start(std::function<HRESULT(um::Pipe&)> run) {
        if (window_) {
            // An asynchronous binding is started before BindToStorage returns, so its caller holds
            // the IBinding (and can abort it) from then on, whether or not its thread pumps again.
            delivering_ = true;
            ComPtr<Binding> keep(this);
            // No worker exists yet, so no other event can come before the start. If the callback
            // refuses, Abort sees delivering_ and only marks the abort; the worker started below
            // then finds the pipe aborted.
            Handle({um::Event::Kind::kStart, 0, {}, S_OK});
            delivering_ = false;
        } else {
            pipe_->Post({um::Event::Kind::kStart, 0, {}, S_OK});
        }
        if (!run) return; // failed before any traffic: the stop is already posted
        worker_ = std::thread([pipe = pipe_, run = std::move(run)] {
            HRESULT hr = run(*pipe);
            // An abort outranks the pipe's failure, and that outranks what run returned: a
            // transfer cut short may itself report S_OK, as the file transfer does when Append
            // refuses.
            if (pipe->Aborted())
                hr = E_ABORT;
            else if (FAILED(pipe->Failure()))
                hr = pipe->Failure();
            pipe->Post({um::Event::Kind::kStop, 0, {}, hr});
        });
    }

    // Asynchronous: callbacks come from this thread's queue, through a window of our own.
    bool ListenOnQueue() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = BindingWindowProc;
        wc.lpszClassName = kWindowClass;
        RegisterClassA(&wc); // already there after the first binding
        // A message-only window belongs to the thread that creates it, so posted messages bring
        // the callbacks back to the thread that bound.
        window_ =
            CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (!window_) return false;
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        AddRef(); // the binding lives until its stop is delivered
        HWND window = window_;
        // This can run on the worker, so it captures the handle and not the binding. The message
        // carries no event: one that finds the pipe empty does nothing.
        pipe_->SetNotify([window] { PostMessageA(window, kDeliverMessage, 0, 0); });
        return true;
    }

    // Synchronous: answers the callbacks here until the stop.
    HRESULT RunHere() {
        ComPtr<Binding> keep(this);
        // One wake may bring only some of the events, so the loop goes on until kStop has set
        // stopped_. It ends only because a stop is posted for refused bindings too.
        while (!stopped_) {
            pipe_->WaitForEvents();
            Deliver();
        }
        return result_;
    }

    void Deliver() {
        // Events keep their order this way: a nested call would otherwise handle newer events
        // before the rest of the outer batch.
        if (delivering_) return; // a callback pumps: the outer delivery takes what comes meanwhile
        delivering_ = true;
        ComPtr<Binding> keep(this);
        while (!stopped_) {
            std::vector<um::Event> events = pipe_->Take();
            if (events.empty()) break;
            for (const um::Event& event : events) {
                if (stopped_) break;
                Handle(event);
            }
        }
        delivering_ = false;
        if (stopped_ && !finished_) Finish();
    }

    IStream* Stream() const { return stream_.Get(); }

private:
    // Destroying a joinable std::thread would terminate the process; aborting first keeps the join
    // from waiting out the whole transfer.
    ~Binding() override {
        if (worker_.joinable()) { // a binding let go before its end: stop the worker
            pipe_->Abort();
            worker_.join();
        }
    }

    void Handle(const um::Event& event) {
        // Read once, before the callbacks of this event; the checks below that must notice an
        // abort made during a callback read aborted_ itself.
        const bool aborted = aborted_;
        switch (event.kind) {
        case um::Event::Kind::kStart:
            // A failure code is the client's refusal. A delivery is under way, so Abort does not
            // deliver the stop itself; it follows as its own event, with E_ABORT.
            if (callback_ && FAILED(callback_->OnStartBinding(0, this))) Abort();
            break;
        case um::Event::Kind::kProgress:
            if (!aborted && callback_) {
                const std::u16string text = platform::com::Utf8ToUtf16(event.text);
                callback_->OnProgress(Clamp(pipe_->Received()), Clamp(pipe_->Announced()), event.status,
                                      text.c_str());
            }
            break;
        case um::Event::Kind::kData:
            if (!aborted) Notify(false);
            break;
        case um::Event::Kind::kStop:
            result_ = aborted ? E_ABORT : event.result;
            if (SUCCEEDED(result_)) {
                const uint64_t total = pipe_->Received();
                if (callback_) {
                    callback_->OnProgress(Clamp(total), Clamp(total), BINDSTATUS_ENDDOWNLOADDATA,
                                          text_.c_str());
                    if (!aborted_) Notify(true);
                }
                if (aborted_) result_ = E_ABORT; // aborted by the last notification
            }
            // Set before the callback, so that Abort called from OnStopBinding gets
            // INET_E_RESULT_DISPATCHED and GetBindResult already gives the final result.
            stopped_ = true;
            if (callback_) callback_->OnStopBinding(result_, nullptr);
            break;
        }
    }

    // One data notification: the progress, then the data with the size received so far.
    void Notify(bool last) {
        if (!callback_) return;
        const uint64_t received = pipe_->Received();
        const uint64_t announced = pipe_->Announced();
        // A notification already told of these bytes (they came while the last one was read).
        if (!last && notified_ && received == lastNotified_) return;
        lastNotified_ = received;
        if (!last) {
            callback_->OnProgress(Clamp(received), Clamp(announced), BINDSTATUS_DOWNLOADINGDATA,
                                  text_.c_str());
            if (aborted_) return;
        }
        // With 20000 bytes announced, notices at 8000 and 16000 carry the first and the
        // intermediate flag, and the closing one last and fully available. If no notice came
        // before the closing one, it carries the first flag as well.
        DWORD flags = notified_ ? BSCF_INTERMEDIATEDATANOTIFICATION : BSCF_FIRSTDATANOTIFICATION;
        if (last)
            flags = (notified_ ? 0 : BSCF_FIRSTDATANOTIFICATION) | BSCF_LASTDATANOTIFICATION |
                    BSCF_DATAFULLYAVAILABLE;
        if (!announced && !last) flags |= BSCF_AVAILABLEDATASIZEUNKNOWN;
        notified_ = true;
        FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
        STGMEDIUM medium{};
        medium.tymed = TYMED_ISTREAM;
        // Lent, not given: no reference is added for the callback, so a client that keeps the
        // stream past the call must AddRef it.
        medium.pstm = stream_.Get();
        callback_->OnDataAvailable(flags, Clamp(received), &format, &medium);
    }

    // Runs once, after OnStopBinding. Notification is cut before the window goes, and the worker
    // is joined before the byte counts are recorded.
    void Finish() {
        finished_ = true;
        pipe_->SetNotify(nullptr);
        if (worker_.joinable()) worker_.join(); // it has posted its stop: its last act
        um::EndRecord(record_, result_, pipe_->Received(), pipe_->PeakBuffered());
        // Let go here rather than in the destructor: a client holding the IBinding while the
        // binding holds the client would keep both alive.
        callback_ = nullptr;
        if (window_) {
            // Cleared first, so that messages sent while the window is destroyed find no binding.
            SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
            window_ = nullptr;
            Release(); // the reference the queue held; the caller of Deliver keeps one
        }
    }

    ComPtr<IBindStatusCallback> callback_;
    std::shared_ptr<um::Pipe> pipe_;
    size_t record_;
    std::u16string text_;
    ComPtr<IStream> stream_;
    std::thread worker_;
    HWND window_ = nullptr;
    std::atomic<bool> aborted_{false};
    bool stopped_ = false;
    bool finished_ = false;
    bool delivering_ = false;
    bool notified_ = false;
    uint64_t lastNotified_ = 0;
    HRESULT result_ = S_OK;
    LONG priority_ = 0;
};

LRESULT CALLBACK BindingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDeliverMessage) {
        if (auto* binding = reinterpret_cast<Binding*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            binding->Deliver();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Decodes % followed by two hex digits: in "a%20b", 2 * 16 + 0 = 32 gives a space. A percent sign
// without two such digits, as in "5%" or "%zz", is kept as it stands.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The local path a file address names: "file:///C:/x" and "file:///C|/x" give "C:/x",
// "file:///tmp/x" the host path "/tmp/x", "file://server/share/x" the share "\\server\share\x".
bool FilePathOf(const um::Uri& uri, std::string* path) {
    std::string p = PercentDecoded(uri.path);
    // "%00" decodes to a NUL, where a C path string would end and name a different file.
    if (p.find('\0') != std::string::npos) return false;
    const std::string host = um::LowerAscii(uri.authority);
    if (uri.hasAuthority && !host.empty() && host != "localhost") {
        std::string unc = "\\\\" + uri.authority + p;
        for (char& c : unc)
            if (c == '/') c = '\\';
        *path = unc;
        return true;
    }
    // "/C|/x" has a letter at index 1 and a bar at 2. Dropping the slash leaves "C|/x", and
    // setting index 1 gives "C:/x". "/tmp/x" does not match and stays as it is.
    if (p.size() >= 3 && p[0] == '/' && ((p[1] >= 'A' && p[1] <= 'Z') || (p[1] >= 'a' && p[1] <= 'z')) &&
        (p[2] == ':' || p[2] == '|')) {
        p.erase(0, 1);
        p[1] = ':';
    }
    if (p.empty()) return false;
    *path = p;
    return true;
}

// What GetBindInfo asks for: the flags, the verb and the bytes of a post.
struct Request {
    DWORD flags = 0;
    DWORD verb = BINDVERB_GET;
    std::string body;
};

// Copies what the transfer needs out of the BINDINFO and releases it on every path, since its
// contents now belong to the caller. Verbs other than GET and POST give E_NOTIMPL.
HRESULT AskBindInfo(IBindStatusCallback* callback, Request* request) {
    BINDINFO info{};
    info.cbSize = sizeof info;
    HRESULT hr = callback->GetBindInfo(&request->flags, &info);
    if (FAILED(hr)) {
        ReleaseBindInfo(&info);
        return hr;
    }
    request->verb = info.dwBindVerb;
    hr = S_OK;
    if (info.dwBindVerb == BINDVERB_POST) {
        if (info.stgmedData.tymed == TYMED_HGLOBAL && info.cbstgmedData) {
            // The block may be larger than the data, so cbstgmedData gives the length and
            // GlobalSize bounds it: 10 bytes in a 16-byte block pass, 20 are refused.
            const SIZE_T held = GlobalSize(info.stgmedData.hGlobal);
            const void* bytes = GlobalLock(info.stgmedData.hGlobal);
            if (!bytes || info.cbstgmedData > held)
                hr = E_INVALIDARG; // a size the block cannot hold
            else
                request->body.assign(static_cast<const char*>(bytes), info.cbstgmedData);
            if (bytes) GlobalUnlock(info.stgmedData.hGlobal);
        } else if (info.stgmedData.tymed != TYMED_NULL && info.stgmedData.tymed != TYMED_HGLOBAL) {
            // A post without data (TYMED_NULL, or a size of 0) is allowed and keeps the body
            // empty; other media are refused.
            hr = E_INVALIDARG;
        }
    } else if (info.dwBindVerb != BINDVERB_GET) {
        hr = E_NOTIMPL;
    }
    ReleaseBindInfo(&info);
    return hr;
}

} // namespace

namespace platform::urlmon {

// A bad interface, address or bind info is reported by the return value alone, before the callback
// hears of a start. After that, an asynchronous caller learns the outcome from OnStopBinding, a
// synchronous one also from the return value.
HRESULT BindAddress(const std::string& address, IBindCtx* bc, REFIID riid, void** ppv) {
    if (!(riid == IID_IStream || riid == IID_ISequentialStream || riid == IID_IUnknown)) return E_NOINTERFACE;
    // What the address names: a local file or an http(s) request.
    std::string path;
    HttpRequest http;
    bool isFile = false;
    std::string host;
    if (IsPlainPath(address, true)) {
        path = address;
        isFile = true;
    } else {
        Uri uri;
        if (!ParseUri(address, &uri) || !uri.hasScheme) return MK_E_SYNTAX;
        const std::string scheme = um::LowerAscii(uri.scheme);
        if (scheme == "file") {
            if (!FilePathOf(uri, &path)) return MK_E_SYNTAX;
            isFile = true;
        } else if (scheme == "http" || scheme == "https") {
            if (!uri.hasAuthority || HostOf(uri.authority).empty()) return MK_E_SYNTAX;
            uri.hasFragment = false; // never sent
            http.url = Recompose(uri);
            host = HostOf(uri.authority);
        } else {
            return INET_E_UNKNOWN_PROTOCOL;
        }
    }

    ComPtr<IBindStatusCallback> callback = RegisteredCallback(bc);
    Request request;
    if (callback) {
        const HRESULT hr = AskBindInfo(callback.Get(), &request);
        if (FAILED(hr)) return hr;
    }
    const bool async = callback && (request.flags & (BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE));

    uint64_t failAfter = 0;
    HRESULT failResult = S_OK;
    // FailureFor must run first, as it fills failAfter. A switch set to 0 bytes refuses the
    // binding outright; one set to 1000 is passed to the pipe with its result.
    const bool failAtStart = FailureFor(address, &failAfter, &failResult) && failAfter == 0;
    BindingRecord record;
    record.address = address;
    record.bindFlags = request.flags;
    record.verb = isFile ? BINDVERB_GET : request.verb;
    record.bodyBytes = isFile ? 0 : request.body.size();
    record.asynchronous = async;
    const size_t recordId = StartRecord(record);

    auto pipe = std::make_shared<Pipe>(async ? kAsyncWindow : 0, failAtStart ? 0 : failAfter, failResult);
    ComPtr<Binding> binding = ComPtr<Binding>::Adopt(new Binding(callback, pipe, address, recordId));
    if (async && !binding->ListenOnQueue()) return E_OUTOFMEMORY;

    HRESULT refused = S_OK;
    if (failAtStart)
        refused = failResult;
    else if (!isFile && LoopbackOnly() && !IsLoopbackHost(host))
        refused = INET_E_CANNOT_CONNECT;
    // A refusal takes the same path as a transfer: the callback gets its start, then a stop with
    // the error, though no worker runs.
    if (FAILED(refused)) {
        binding->Start(nullptr);
        pipe->Post({Event::Kind::kStop, 0, {}, refused});
    } else if (isFile) {
        binding->Start([path](Pipe& p) {
            p.Post({Event::Kind::kProgress, BINDSTATUS_BEGINDOWNLOADDATA, "file://" + path, S_OK});
            return RunFileTransfer(p, path);
        });
    } else {
        http.verb = request.verb;
        http.body = std::move(request.body);
        binding->Start([http = std::move(http)](Pipe& p) { return RunHttpTransfer(p, http); });
    }
    // The local reference ends here and the window's keeps the binding alive. ppv is not written:
    // the data comes through OnDataAvailable.
    if (async) return MK_S_ASYNCHRONOUS;
    const HRESULT hr = binding->RunHere();
    if (FAILED(hr)) return hr;
    return binding->Stream()->QueryInterface(riid, ppv);
}

} // namespace platform::urlmon

HRESULT RegisterBindStatusCallback(IBindCtx* bc, IBindStatusCallback* callback,
                                   IBindStatusCallback** previous, DWORD) {
    if (previous) *previous = nullptr;
    if (!bc || !callback) return E_INVALIDARG;
    // Read before the new callback replaces it. Detach hands the reference to the caller, who must
    // release it.
    if (previous) *previous = RegisteredCallback(bc).Detach();
    return bc->RegisterObjectParam(kCallbackKey, callback);
}

HRESULT RevokeBindStatusCallback(IBindCtx* bc, IBindStatusCallback* callback) {
    if (!bc || !callback) return E_INVALIDARG;
    ComPtr<IBindStatusCallback> held = RegisteredCallback(bc);
    if (!held) return S_OK;
    if (held.Get() != callback) return E_INVALIDARG;
    return bc->RevokeObjectParam(kCallbackKey);
}

HRESULT CreateAsyncBindCtx(DWORD reserved, IBindStatusCallback* callback, IEnumFORMATETC*, IBindCtx** bc) {
    if (!bc) return E_POINTER;
    *bc = nullptr;
    if (!callback) return E_INVALIDARG;
    // Owned locally until both steps succeed, so a failed registration releases the context and
    // leaves the caller's pointer null.
    ComPtr<IBindCtx> context;
    HRESULT hr = CreateBindCtx(reserved, context.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    hr = RegisterBindStatusCallback(context.Get(), callback, nullptr, 0);
    if (FAILED(hr)) return hr;
    *bc = context.Detach();
    return S_OK;
}

void ReleaseBindInfo(BINDINFO* info) {
    if (!info) return;
    const ULONG size = info->cbSize;
    CoTaskMemFree(info->szExtraInfo);
    CoTaskMemFree(info->szCustomVerb);
    ReleaseStgMedium(&info->stgmedData);
    if (info->pUnk) info->pUnk->Release();
    // Zeroed so that a second call finds null pointers and TYMED_NULL and frees nothing; cbSize is
    // put back, as it describes the structure rather than its contents.
    std::memset(static_cast<void*>(info), 0, sizeof *info);
    info->cbSize = size;
}
