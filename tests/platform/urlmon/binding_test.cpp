// Bindings to storage: local files and the loopback server, synchronous and through the queue.
#include "platform/axhost/axhost.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/com/utf16.h"
#include "platform/urlmon/seams.h"
#include "platform/urlmon/urlmon.h"
#include "platform/user32/user32.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using platform::com::ComPtr;
using platform::com::Utf16ToUtf8;
using platform::com::Utf8ToUtf16;
using wq5::test::HttpResponse;
using wq5::test::LoopbackHttpServer;

namespace {

// One recorded callback. The kind tells which fields carry meaning, and the others keep their zero
// values.
struct Call {
    enum Kind { kStart, kProgress, kData, kStop } kind;
    ULONG status = 0; // progress
    ULONG progress = 0, max = 0;
    std::string text;
    DWORD flags = 0, size = 0; // data
    HRESULT result = S_OK;     // stop
    // The thread the callback ran on, so the tests can show that it is the one that started the
    // binding.
    std::thread::id thread;
};

// Records every callback and reads the data as it comes, as the controls do.
class Recorder final : public platform::com::Object<IBindStatusCallback> {
public:
    // Handed out by GetBindInfo. Either asynchronous flag makes the bind return at once, and 0
    // makes it finish inside the call.
    DWORD bindFlags = BINDF_ASYNCSTORAGE;
    std::string post;        // sent with BINDVERB_POST when not empty
    ULONG abortOnStatus = 0; // Abort from OnProgress with this status
    // When false, the data stays in the stream and the test reads it later itself, which is how a
    // slow reader is played.
    bool readInCallback = true;
    bool pumpInProgress = false; // OnProgress runs a modal loop of its own for a while
    // Only OnProgress changes these, so deepest becomes 2 when one OnProgress of this recorder
    // runs inside another.
    int depth = 0, deepest = 0;  // callbacks of this binding inside each other
    std::vector<Call> calls;
    std::string data;
    std::vector<HRESULT> reads; // the last answer of each read loop
    // Set from OnStartBinding until OnStopBinding, the span in which Abort can be called.
    ComPtr<IBinding> binding;
    ComPtr<IStream> stream; // the data stream, from the first notification on
    bool stopped = false;

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding* b) override {
        // The pointer is only lent for the length of the call, so it is kept in a ComPtr for a
        // later Abort.
        binding = ComPtr<IBinding>(b);
        calls.push_back({Call::kStart, 0, 0, 0, {}, 0, 0, S_OK, std::this_thread::get_id()});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG* p) override {
        *p = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG max, ULONG status, LPCWSTR text) override {
        calls.push_back({Call::kProgress, status, progress, max, text ? Utf16ToUtf8(text) : "", 0, 0, S_OK,
                         std::this_thread::get_id()});
        // Raised before the modal loop, so a callback dispatched by that loop would be seen as
        // nested.
        deepest = std::max(deepest, ++depth);
        if (pumpInProgress) {
            // Dispatches whatever is queued on this thread for 3 ms, including messages that
            // belong to this same binding.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            MSG msg;
            while (std::chrono::steady_clock::now() < until)
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        }
        // Lowered before the abort, so callbacks made from inside Abort do not count as nested.
        --depth;
        // The default 0 matches no status, because the BINDSTATUS values start at 1. The binding
        // is checked too, since it is empty once the binding has stopped.
        if (status == abortOnStatus && binding) {
            EXPECT_EQ(binding->Abort(), S_OK);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT hr, LPCWSTR) override {
        calls.push_back({Call::kStop, 0, 0, 0, {}, 0, 0, hr, std::this_thread::get_id()});
        // This flag is what ends the pump loops, so it has to be set on failures as well as on
        // success.
        stopped = true;
        binding = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override {
        *flags = bindFlags;
        // Without a body to post the BINDINFO is left as the caller prepared it.
        if (post.empty()) return S_OK;
        // The caller's cbSize is saved across the memset, which would otherwise wipe it.
        const ULONG size = info->cbSize;
        std::memset(static_cast<void*>(info), 0, sizeof *info);
        info->cbSize = size;
        info->dwBindVerb = BINDVERB_POST;
        info->stgmedData.tymed = TYMED_HGLOBAL;
        // Moveable memory has no address until it is locked, hence GlobalLock around the copy. The
        // memset left pUnkForRelease null, which by the STGMEDIUM rules hands the block to the
        // receiver to free.
        info->stgmedData.hGlobal = GlobalAlloc(GMEM_MOVEABLE, post.size());
        std::memcpy(GlobalLock(info->stgmedData.hGlobal), post.data(), post.size());
        GlobalUnlock(info->stgmedData.hGlobal);
        info->cbstgmedData = static_cast<DWORD>(post.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD flags, DWORD size, FORMATETC*,
                                              STGMEDIUM* medium) override {
        calls.push_back({Call::kData, 0, 0, 0, {}, flags, size, S_OK, std::this_thread::get_id()});
        // Kept from the first notification on, so a test can go on reading outside the callbacks
        // and even after the stop.
        if (!stream && medium->tymed == TYMED_ISTREAM) stream = ComPtr<IStream>(medium->pstm);
        if (!readInCallback || medium->tymed != TYMED_ISTREAM) return S_OK;
        char block[20000];
        HRESULT hr;
        // Reads until the stream answers something other than S_OK. The bytes are appended before
        // the answer is tested, so data that comes together with the final answer is kept too.
        for (;;) {
            ULONG got = 0;
            hr = medium->pstm->Read(block, sizeof block, &got);
            data.append(block, got);
            if (hr != S_OK) break;
        }
        // S_FALSE here means the end of the data, and E_PENDING that more is still to come.
        reads.push_back(hr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    // Runs of the same status count once, so the number of DOWNLOADINGDATA reports, which depends
    // on timing, does not matter. A status that returns after another one would be listed again.
    std::vector<ULONG> Statuses() const {
        std::vector<ULONG> s;
        for (const Call& c : calls)
            if (c.kind == Call::kProgress && (s.empty() || s.back() != c.status)) s.push_back(c.status);
        return s;
    }
    // Also gives S_OK when the last callback was not a stop, so S_OK alone does not prove that the
    // binding ended.
    HRESULT Result() const {
        return calls.empty() || calls.back().kind != Call::kStop ? S_OK : calls.back().result;
    }
};

// Pumps this thread's queue until the recorder's binding stopped (or 30 s passed).
void PumpUntilStopped(const Recorder& r) {
    // Asynchronous callbacks arrive through the message queue, so nothing happens unless this
    // thread dispatches. The deadline turns a binding that never stops into a failed check instead
    // of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    MSG msg;
    while (!r.stopped && std::chrono::steady_clock::now() < deadline) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        } else {
            // Keeps the wait from using a whole processor while the queue is empty.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// Starts from a default response and lets the caller change only the fields a route needs.
template <class Edit> HttpResponse Answer(Edit edit) {
    HttpResponse r;
    edit(r);
    return r;
}

ComPtr<IMoniker> Url(const std::string& text) {
    ComPtr<IMoniker> m;
    // Held in a variable so that the UTF-16 text lives through the call below.
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(CreateURLMonikerEx(nullptr, wide.c_str(), m.ReleaseAndGetAddressOf(), URL_MK_UNIFORM), S_OK);
    return m;
}

// Binds `address` with the recorder; asynchronous bindings are pumped to their end.
HRESULT Bind(const std::string& address, Recorder* r, ComPtr<IStream>* stream = nullptr) {
    ComPtr<IBindCtx> bc;
    EXPECT_EQ(CreateAsyncBindCtx(0, r, nullptr, bc.ReleaseAndGetAddressOf()), S_OK);
    // Starts as null, so the check further down can show that an asynchronous bind gives no
    // stream.
    IStream* raw = nullptr;
    const HRESULT hr =
        Url(address)->BindToStorage(bc.Get(), nullptr, IID_IStream, reinterpret_cast<void**>(&raw));
    // A stream that comes back carries a reference. It is either handed to the caller or released
    // here.
    if (stream)
        stream->Attach(raw);
    else if (raw)
        raw->Release();
    // A synchronous bind has made all its callbacks by now, so only the asynchronous answer needs
    // pumping.
    if (hr == MK_S_ASYNCHRONOUS) {
        // Only the start comes inside the call, so the caller holds the binding at once.
        EXPECT_TRUE(r->calls.size() == 1 && r->calls.front().kind == Call::kStart)
            << "a callback other than the start came before the thread pumped";
        EXPECT_NE(r->binding.Get(), nullptr);
        EXPECT_EQ(raw, nullptr);
        PumpUntilStopped(*r);
    }
    return hr;
}

// The folder lives as long as the test, so files written into it outlast the bindings that read
// them.
class Binding : public ::testing::Test {
protected:
    wq5test::TempDir dir_;
};

// A 1 MiB body through file:// and through the loopback server, bound both ways: the statuses in
// order, sizes rising, every byte, every callback on this thread.
TEST_F(Binding, OneMebibyteFromAFileAndFromTheServerArrivesInOrderOnTheBindingThread) {
    // The file is written as Data/Model.BIN and asked for as data/model.bin, so the first case
    // needs the lookup without case.
    const std::string body = wq5::test::GeneratedBody(1 << 20);
    const auto file = dir_.write("Data/Model.BIN", body);
    LoopbackHttpServer server;
    server.Route("/model.bin", Answer([&](HttpResponse& r) { r.body = body; }));
    const struct {
        std::string address;
        std::vector<ULONG> statuses;
    } cases[] = {
        // Looked up without case through the file layer.
        {"file://" + (dir_.path() / "data/model.bin").string(),
         {BINDSTATUS_BEGINDOWNLOADDATA, BINDSTATUS_DOWNLOADINGDATA, BINDSTATUS_ENDDOWNLOADDATA}},
        {file.string(),
         {BINDSTATUS_BEGINDOWNLOADDATA, BINDSTATUS_DOWNLOADINGDATA, BINDSTATUS_ENDDOWNLOADDATA}},
        {server.Url("/model.bin"),
         {BINDSTATUS_FINDINGRESOURCE, BINDSTATUS_CONNECTING, BINDSTATUS_BEGINDOWNLOADDATA,
          BINDSTATUS_DOWNLOADINGDATA, BINDSTATUS_ENDDOWNLOADDATA}},
    };
    for (const auto& c : cases) {
        // Both asynchronous flags have to behave alike. The 0 is the synchronous run, and the only
        // one where the stream comes back from the bind itself.
        for (DWORD flags : {BINDF_ASYNCSTORAGE, BINDF_ASYNCHRONOUS, DWORD{0}}) {
            SCOPED_TRACE(c.address + (flags ? " async" : " sync"));
            auto r = ComPtr<Recorder>::Adopt(new Recorder);
            r->bindFlags = flags;
            ComPtr<IStream> stream;
            const HRESULT hr = Bind(c.address, r.Get(), &stream);
            EXPECT_EQ(hr, flags ? MK_S_ASYNCHRONOUS : S_OK);
            EXPECT_EQ(stream.Get() != nullptr, flags == 0);
            ASSERT_FALSE(r->calls.empty());
            EXPECT_EQ(r->calls.front().kind, Call::kStart);
            EXPECT_EQ(r->calls.back().kind, Call::kStop);
            EXPECT_EQ(r->Result(), S_OK);
            // The sequence is the same for all three flags. Only the server adds the lookup and
            // connection steps in front.
            EXPECT_EQ(r->Statuses(), c.statuses);
            EXPECT_TRUE(r->data == body) << r->data.size() << " bytes";
            DWORD lastSize = 0;
            bool sawFirst = false, sawLast = false;
            for (const Call& call : r->calls) {
                EXPECT_EQ(call.thread, std::this_thread::get_id());
                if (call.kind == Call::kProgress && call.status == BINDSTATUS_DOWNLOADINGDATA) {
                    EXPECT_EQ(call.max, body.size()) << "the size is known from the first report";
                }
                if (call.kind == Call::kProgress && call.status == BINDSTATUS_BEGINDOWNLOADDATA) {
                    EXPECT_EQ(call.text.rfind("file://", 0) == 0, c.address.rfind("http", 0) != 0)
                        << call.text;
                }
                if (call.kind != Call::kData) continue;
                EXPECT_EQ(call.flags & BSCF_AVAILABLEDATASIZEUNKNOWN, 0u);
                if (call.flags & BSCF_LASTDATANOTIFICATION) {
                    // The last notification may repeat the size of the one before, while the
                    // earlier ones each have to report more than their predecessor.
                    EXPECT_EQ(call.size, body.size());
                    EXPECT_GE(call.size, lastSize);
                    sawLast = true;
                } else {
                    EXPECT_GT(call.size, lastSize);
                }
                sawFirst |= (call.flags & BSCF_FIRSTDATANOTIFICATION) != 0;
                lastSize = call.size;
            }
            EXPECT_TRUE(sawFirst && sawLast);
            // Read dry at the end.
            EXPECT_EQ(r->reads.back(), S_FALSE);
        }
    }
}

// The server's answers: sizes announced or not, errors, cuts, redirects, an abort.
TEST_F(Binding, TheServersAnswersEndTheBindingAsTheyShould) {
    // One server serves all the cases. "/missing" is left without a route on purpose, to get its
    // answer for an unknown path.
    LoopbackHttpServer server;
    const std::string body = wq5::test::GeneratedBody(300000);
    server.Route("/fixed", Answer([&](HttpResponse& r) { r.body = body; }));
    server.Route("/chunked", Answer([&](HttpResponse& r) {
                     r.body = body;
                     r.chunked = true;
                     r.chunkSize = 7000;
                 }));
    // Announces the whole body but closes after 10240 bytes, so the size is known and the transfer
    // still fails.
    server.Route("/cut", Answer([&](HttpResponse& r) {
                     r.body = body;
                     r.cutAfter = 10 * 1024;
                 }));
    server.Route("/moved", Answer([&](HttpResponse& r) {
                     r.status = 302;
                     r.reason = "Found";
                     r.headers = {{"Location", "/fixed"}};
                 }));
    // Points into an address block reserved for documentation, so even a redirect followed by
    // mistake would not reach a real server.
    server.Route("/far", Answer([&](HttpResponse& r) {
                     r.status = 301;
                     r.reason = "Moved";
                     r.headers = {{"Location", "http://192.0.2.7/x"}};
                 }));
    // At 100000 bytes a second the 300000 bytes take about three seconds, which leaves the
    // transfer unfinished when the abort comes.
    server.Route("/slow", Answer([&](HttpResponse& r) {
                     r.body = body;
                     r.bytesPerSecond = 100000;
                 }));
    server.Route("/loop", Answer([&](HttpResponse& r) {
                     r.status = 302;
                     r.reason = "Found";
                     r.headers = {{"Location", "/loop"}};
                 }));
    server.Route("/ftp", Answer([&](HttpResponse& r) {
                     r.status = 302;
                     r.reason = "Found";
                     r.headers = {{"Location", "ftp://127.0.0.1/x"}};
                 }));
    server.Route("/broken", Answer([&](HttpResponse& r) {
                     r.status = 500;
                     r.reason = "Server Error";
                     r.body = "oops";
                 }));
    // SIZE_MAX means that the amount delivered is not checked, because it depends on when the
    // abort takes effect. The endless redirect is given up after ten reported hops, and the one to
    // ftp fails without being reported.
    const struct {
        const char* path;
        ULONG abortOn;
        HRESULT result;
        size_t bytes;   // delivered
        bool sizeKnown; // in the downloading reports
        ULONG redirects;
    } cases[] = {
        {"/fixed", 0, S_OK, body.size(), true, 0},
        {"/chunked", 0, S_OK, body.size(), false, 0},
        {"/missing", 0, INET_E_OBJECT_NOT_FOUND, 0, false, 0},
        {"/broken", 0, INET_E_DOWNLOAD_FAILURE, 0, false, 0},
        {"/cut", 0, INET_E_DOWNLOAD_FAILURE, 10 * 1024, true, 0},
        {"/moved", 0, S_OK, body.size(), true, 1},
        {"/far", 0, INET_E_CANNOT_CONNECT, 0, false, 0},
        {"/loop", 0, INET_E_REDIRECT_FAILED, 0, false, 10},
        {"/ftp", 0, INET_E_REDIRECT_FAILED, 0, false, 0},
        {"/slow", BINDSTATUS_DOWNLOADINGDATA, E_ABORT, SIZE_MAX, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = ComPtr<Recorder>::Adopt(new Recorder);
        r->abortOnStatus = c.abortOn;
        EXPECT_EQ(Bind(server.Url(c.path), r.Get()), MK_S_ASYNCHRONOUS);
        EXPECT_EQ(r->Result(), c.result);
        // The bytes that arrived before a failure still have to be the right ones: for "/cut"
        // exactly the first 10240 of the body.
        if (c.bytes != SIZE_MAX) {
            EXPECT_TRUE(r->data == body.substr(0, c.bytes)) << r->data.size();
        }
        ULONG redirects = 0;
        bool afterAbort = false;
        for (const Call& call : r->calls) {
            if (call.kind == Call::kProgress && call.status == BINDSTATUS_REDIRECTING) ++redirects;
            if (call.kind == Call::kProgress && call.status == BINDSTATUS_DOWNLOADINGDATA) {
                // While the size is unknown the maximum is reported as 0, not as a guess.
                EXPECT_EQ(call.max, c.sizeKnown ? body.size() : 0u);
            }
            if (call.kind == Call::kData) {
                // The unknown-size flag is expected on the notifications of a body without an
                // announced size, except the last one, because by then the total is known.
                EXPECT_EQ((call.flags & BSCF_AVAILABLEDATASIZEUNKNOWN) != 0,
                          !c.sizeKnown && !(call.flags & BSCF_LASTDATANOTIFICATION));
            }
            if (afterAbort) {
                EXPECT_EQ(call.kind, Call::kStop) << "nothing but the stop after Abort";
            }
            // Set after the checks of this round, so the progress report that called Abort is not
            // itself held to the rule above.
            afterAbort |= c.abortOn && call.kind == Call::kProgress && call.status == c.abortOn;
        }
        EXPECT_EQ(redirects, c.redirects);
        if (c.result == S_OK) { // the end report gives the size, known or not before
            // After a success the end report is third from last, followed by one more call and the
            // stop. For the chunked body it is the first progress report that can give the full
            // size.
            const Call& end = r->calls[r->calls.size() - 3];
            EXPECT_EQ(end.status, BINDSTATUS_ENDDOWNLOADDATA);
            EXPECT_EQ(end.max, body.size());
        }
        if (c.abortOn) {
            wq5::test::HttpRequestRecord request;
            // The server notices the closed connection in its own time, so the test waits up to
            // ten seconds for its record.
            ASSERT_TRUE(server.WaitForEnd(c.path, std::chrono::seconds(10), &request));
            EXPECT_TRUE(request.clientClosedEarly) << "the server sees the connection closed";
        }
    }
    // The redirect to a host off loopback was never followed.
    for (const auto& request : server.Requests())
        EXPECT_NE(request.target, "/x");
}

// Two bindings at once on one thread, one of whose callbacks runs a modal loop: each keeps its
// order and its bytes, and no callback of a binding runs inside another of the same binding.
TEST_F(Binding, BindingsSideBySideAndACallbackThatPumpsKeepTheirOrder) {
    // Two different bodies of different length, so bytes that end up in the wrong recorder show in
    // the comparison.
    const std::string one = wq5::test::GeneratedBody(700000), two = wq5::test::GeneratedBody(900000);
    const auto file = dir_.write("one.bin", one);
    LoopbackHttpServer server;
    server.Route("/two.bin", Answer([&](HttpResponse& r) {
                     r.body = two;
                     r.chunked = true;
                     r.chunkSize = 9000;
                 }));
    auto a = ComPtr<Recorder>::Adopt(new Recorder);
    auto b = ComPtr<Recorder>::Adopt(new Recorder);
    // The loop inside this recorder's OnProgress also dispatches messages for the other binding,
    // and further ones for its own, which then have to wait their turn.
    a->pumpInProgress = true;
    ComPtr<IBindCtx> bcA, bcB;
    ASSERT_EQ(CreateAsyncBindCtx(0, a.Get(), nullptr, bcA.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(CreateAsyncBindCtx(0, b.Get(), nullptr, bcB.ReleaseAndGetAddressOf()), S_OK);
    // Both binds are asynchronous and give back no stream, so they can share one unused out
    // pointer.
    void* none = nullptr;
    ASSERT_EQ(Url(file.string())->BindToStorage(bcA.Get(), nullptr, IID_IStream, &none), MK_S_ASYNCHRONOUS);
    ASSERT_EQ(Url(server.Url("/two.bin"))->BindToStorage(bcB.Get(), nullptr, IID_IStream, &none),
              MK_S_ASYNCHRONOUS);
    PumpUntilStopped(*a);
    // Pumping for the first binding also moves the second one forward, so this call may return at
    // once.
    PumpUntilStopped(*b);
    for (Recorder* r : {a.Get(), b.Get()}) {
        EXPECT_EQ(r->Result(), S_OK);
        // Only one OnProgress of a recorder was active at any time, although one of them pumped
        // messages.
        EXPECT_EQ(r->deepest, 1);
        ASSERT_GE(r->calls.size(), 4u);
        EXPECT_EQ(r->calls.front().kind, Call::kStart);
        EXPECT_EQ(r->calls.back().kind, Call::kStop);
        DWORD last = 0;
        for (const Call& call : r->calls)
            if (call.kind == Call::kData) {
                // Equal sizes are allowed here because the last notification may repeat the size
                // before it.
                EXPECT_GE(call.size, last);
                last = call.size;
            }
    }
    EXPECT_TRUE(a->data == one) << a->data.size();
    EXPECT_TRUE(b->data == two) << b->data.size();
    EXPECT_EQ(b->Statuses(), (std::vector<ULONG>{BINDSTATUS_FINDINGRESOURCE, BINDSTATUS_CONNECTING,
                                                 BINDSTATUS_BEGINDOWNLOADDATA, BINDSTATUS_DOWNLOADINGDATA,
                                                 BINDSTATUS_ENDDOWNLOADDATA}));
}

// A reader that lags behind holds the transfer: the binding never keeps more than its window
// unread, and goes on once the reader reads again, outside any callback.
TEST_F(Binding, AnAsynchronousBindingHoldsItsTransferWhileTheReaderLagsBehind) {
    // Eight times the window below, so the transfer cannot finish while nobody reads.
    const std::string body = wq5::test::GeneratedBody(4 << 20);
    const auto file = dir_.write("big.bin", body);
    LoopbackHttpServer server;
    server.Route("/big.bin", Answer([&](HttpResponse& r) { r.body = body; }));
    // The limit tested is the window plus one block, 524288 + 65536 = 589824 bytes, because a
    // whole block may arrive while the window is almost full.
    constexpr size_t kWindow = 512 * 1024, kBlock = 64 * 1024;
    for (const std::string& address : {file.string(), server.Url("/big.bin")}) {
        SCOPED_TRACE(address);
        auto r = ComPtr<Recorder>::Adopt(new Recorder);
        r->readInCallback = false;
        ComPtr<IBindCtx> bc;
        ASSERT_EQ(CreateAsyncBindCtx(0, r.Get(), nullptr, bc.ReleaseAndGetAddressOf()), S_OK);
        void* none = nullptr;
        ASSERT_EQ(Url(address)->BindToStorage(bc.Get(), nullptr, IID_IStream, &none), MK_S_ASYNCHRONOUS);
        // Pump until the notifications stop coming: the transfer waits for the reader.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        size_t seen = 0;
        // Ends after 50 empty looks at the queue in a row without a new callback, about 100 ms.
        // Any new callback starts the count again, and the deadline bounds the whole wait.
        for (int quiet = 0; quiet < 50 && std::chrono::steady_clock::now() < deadline;) {
            MSG msg;
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                quiet = r->calls.size() == seen ? quiet + 1 : 0;
                seen = r->calls.size();
            }
        }
        ASSERT_TRUE(r->stream);
        EXPECT_FALSE(r->stopped);
        // Nothing has been read so far, so the size reported last is also the amount the binding
        // holds.
        EXPECT_LE(r->calls.back().size, kWindow + kBlock);
        // Reading again lets it go on to the end.
        while (!r->stopped && std::chrono::steady_clock::now() < deadline) {
            char block[65536];
            ULONG got = 0;
            // Empties what is buffered, which makes room in the window. The pump after it then
            // delivers the next notifications, and the two take turns until the stop. The loop
            // counts on Read answering S_OK whenever it hands over bytes.
            while (r->stream->Read(block, sizeof block, &got) == S_OK)
                r->data.append(block, got);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        }
        // The stop can be dispatched after the last read above, so whatever arrived in between is
        // fetched here.
        char rest[65536];
        ULONG got = 0;
        while (r->stream->Read(rest, sizeof rest, &got) == S_OK)
            r->data.append(rest, got);
        EXPECT_EQ(r->Result(), S_OK);
        EXPECT_TRUE(r->data == body) << r->data.size();
        const auto records = platform::urlmon::RecordedBindings();
        ASSERT_FALSE(records.empty());
        // The peak is taken over the whole transfer, so it also covers the time after the reader
        // resumed, which the check on the last notification cannot see.
        EXPECT_LE(records.back().peakBuffered, kWindow + kBlock);
        EXPECT_EQ(records.back().bytes, body.size());
    }
}

// A post through the host's bind host, as controls upload: exactly the callback's bytes, no
// content type added, and the answer is read.
TEST_F(Binding, APostThroughTheBindHostReachesTheServerByteForByteAndItsAnswerIsRead) {
    LoopbackHttpServer server;
    server.Route("/upload", Answer([&](HttpResponse& r) { r.body = "stored 102400 bytes"; }));
    auto r = ComPtr<Recorder>::Adopt(new Recorder);
    // Synchronous, so the whole exchange is over when the bind returns and no pumping is needed.
    r->bindFlags = 0;
    // 100 * 1024 is the 102400 that the server's answer names.
    r->post = wq5::test::GeneratedBody(100 * 1024);
    platform::axhost::HostWindow* host =
        platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, 100, 100}, platform::axhost::HostOptions{});
    ASSERT_NE(host, nullptr);
    ComPtr<IServiceProvider> services;
    // The bind host is reached as a control reaches it: from the host's site to its service
    // provider, and from there to IBindHost.
    ASSERT_EQ(host->Site()->QueryInterface(IID_IServiceProvider,
                                           reinterpret_cast<void**>(services.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IBindHost> bindHost;
    ASSERT_EQ(services->QueryService(SID_SBindHost, IID_IBindHost,
                                     reinterpret_cast<void**>(bindHost.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IBindCtx> bc;
    // A plain context without a callback. The recorder goes to MonikerBindToStorage as an argument
    // instead of through CreateAsyncBindCtx.
    ASSERT_EQ(CreateBindCtx(0, bc.ReleaseAndGetAddressOf()), S_OK);
    IUnknown* answer = nullptr;
    EXPECT_EQ(bindHost->MonikerBindToStorage(Url(server.Url("/upload")).Get(), bc.Get(), r.Get(), IID_IStream,
                                             reinterpret_cast<void**>(&answer)),
              S_OK);
    ASSERT_NE(answer, nullptr);
    // The recorder has already read the answer in its callbacks, so the stream is only released.
    answer->Release();
    DestroyWindow(host->Window());
    EXPECT_EQ(r->data, "stored 102400 bytes");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_TRUE(requests[0].body == r->post);
    EXPECT_EQ(requests[0].headers.count("content-type"), 0u);
    const auto records = platform::urlmon::RecordedBindings();
    // Exactly one record is expected, so the list of bindings must be empty when the test starts.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].verb, BINDVERB_POST);
    EXPECT_EQ(records[0].bodyBytes, r->post.size());
    EXPECT_TRUE(records[0].ended);
    EXPECT_EQ(records[0].result, S_OK);
    // The record keeps the two directions apart: bodyBytes is what was sent, bytes is what was
    // received.
    EXPECT_EQ(records[0].bytes, r->data.size());
}

// The server is bounded: past its requests it refuses, so a test cannot hang on it.
TEST_F(Binding, TheLoopbackServerRefusesPastItsBound) {
    // The argument is the number of requests the server accepts, here one.
    LoopbackHttpServer server(1);
    server.Route("/once", Answer([&](HttpResponse& r) { r.body = "once"; }));
    auto first = ComPtr<Recorder>::Adopt(new Recorder);
    EXPECT_EQ(Bind(server.Url("/once"), first.Get()), MK_S_ASYNCHRONOUS);
    EXPECT_EQ(first->Result(), S_OK);
    EXPECT_EQ(first->data, "once");
    auto second = ComPtr<Recorder>::Adopt(new Recorder);
    // Synchronous, so the refusal is the answer of the bind itself.
    second->bindFlags = 0;
    EXPECT_TRUE(FAILED(Bind(server.Url("/once"), second.Get())));
    EXPECT_TRUE(second->data.empty());
    // The refused attempt leaves no request record.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// In the test build nothing leaves loopback: no name is looked up, no connection is tried.
TEST_F(Binding, AnAddressOffLoopbackFailsWithoutTraffic) {
    // An IPv4 address, an outside name, an IPv6 address, and a name that only begins like
    // localhost and must not pass for it.
    for (const char* address : {"http://192.0.2.1/x", "https://example.com/update.xml",
                                "http://[2001:db8::1]/", "http://localhost.example.com/"}) {
        SCOPED_TRACE(address);
        auto r = ComPtr<Recorder>::Adopt(new Recorder);
        // Even a failure that could be known at once is delivered through the stop callback when
        // the bind is asynchronous. The synchronous bind below returns it directly.
        EXPECT_EQ(Bind(address, r.Get()), MK_S_ASYNCHRONOUS);
        EXPECT_EQ(r->Result(), INET_E_CANNOT_CONNECT);
        EXPECT_TRUE(r->Statuses().empty()) << "not even a name lookup";
        auto sync = ComPtr<Recorder>::Adopt(new Recorder);
        sync->bindFlags = 0;
        EXPECT_EQ(Bind(address, sync.Get()), INET_E_CANNOT_CONNECT);
    }
    // The whole 127 range counts as loopback, names match without regard to case, and an IPv6
    // address may stand in brackets.
    EXPECT_TRUE(platform::urlmon::IsLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(platform::urlmon::IsLoopbackHost("127.200.3.4"));
    EXPECT_TRUE(platform::urlmon::IsLoopbackHost("LocalHost"));
    EXPECT_TRUE(platform::urlmon::IsLoopbackHost("[::1]"));
    // The host has to match as a whole: neither text after a loopback address nor a digit in front
    // of it is accepted.
    EXPECT_FALSE(platform::urlmon::IsLoopbackHost("127.0.0.1.example.com"));
    EXPECT_FALSE(platform::urlmon::IsLoopbackHost("1127.0.0.1"));
    EXPECT_FALSE(platform::urlmon::IsLoopbackHost("128.0.0.1"));
    EXPECT_FALSE(platform::urlmon::IsLoopbackHost("0127.0.0.1")); // octal 87.0.0.1 to some
    // Some parsers expand this short form to a loopback address, but only the full four-part form
    // is accepted.
    EXPECT_FALSE(platform::urlmon::IsLoopbackHost("127.1"));
}

// TLS peers are verified: a loopback server whose certificate nobody signed is refused before any
// request reaches it.
TEST_F(Binding, AnHttpsPeerThatCannotBeVerifiedIsRefused) {
    wq5::test::LoopbackTlsServer server;
    // One asynchronous and one synchronous run, which gives the two handshakes awaited at the end.
    for (DWORD flags : {BINDF_ASYNCHRONOUS, DWORD{0}}) {
        auto r = ComPtr<Recorder>::Adopt(new Recorder);
        r->bindFlags = flags;
        EXPECT_EQ(Bind(server.Url("/update.xml"), r.Get()),
                  flags ? MK_S_ASYNCHRONOUS : INET_E_SECURITY_PROBLEM);
        EXPECT_EQ(r->Result(), INET_E_SECURITY_PROBLEM);
        EXPECT_TRUE(r->data.empty());
        // The statuses stop at connecting, so no download was ever reported as begun.
        EXPECT_EQ(r->Statuses(), (std::vector<ULONG>{BINDSTATUS_FINDINGRESOURCE, BINDSTATUS_CONNECTING}));
    }
    // Starts at a value that cannot be right, so the 0 checked below has to come from the call.
    size_t completed = 9;
    EXPECT_TRUE(server.WaitForHandshakes(2, std::chrono::seconds(10), &completed));
    EXPECT_EQ(completed, 0u);
}

// The failure switch: at the start (no request made) or after n bytes, by address pattern; and
// errors found before any transfer.
TEST_F(Binding, TheFailureSwitchAndLocalErrorsEndBindingsAsFailures) {
    // Both the file and the server route hold this body, so the same comparison serves both kinds
    // of address.
    const std::string body = wq5::test::GeneratedBody(200000);
    const auto file = dir_.write("part.bin", body);
    LoopbackHttpServer server;
    server.Route("/part.bin", Answer([&](HttpResponse& r) { r.body = body; }));
    // The server's address matches the first two patterns and the file's path the first and the
    // third. The results expected below need the rule added last to win. The second pattern asks
    // for a colon, which the server's address has.
    platform::urlmon::FailDownloads("*/part.bin", 0, INET_E_CANNOT_CONNECT);
    platform::urlmon::FailDownloads("*:*/part.bin", 3000, INET_E_DOWNLOAD_FAILURE); // the server only
    platform::urlmon::FailDownloads(file.string(), 150000, E_FAIL);                 // the file
    const struct {
        std::string address;
        HRESULT result;
        size_t bytes;
    } cases[] = {
        {server.Url("/part.bin"), INET_E_DOWNLOAD_FAILURE, 3000},
        {file.string(), E_FAIL, 150000},
        {(dir_.path() / "none.bin").string(), INET_E_OBJECT_NOT_FOUND, 0},
    };
    for (const auto& c : cases) {
        for (DWORD flags : {BINDF_ASYNCHRONOUS, DWORD{0}}) {
            SCOPED_TRACE(c.address);
            auto r = ComPtr<Recorder>::Adopt(new Recorder);
            r->bindFlags = flags;
            const HRESULT hr = Bind(c.address, r.Get());
            EXPECT_EQ(hr, flags ? MK_S_ASYNCHRONOUS : c.result);
            EXPECT_EQ(r->Result(), c.result);
            // The switch cuts at the exact byte: 3000 from the server, 150000 from the file, and
            // none where the file does not exist.
            EXPECT_TRUE(r->data == body.substr(0, c.bytes)) << r->data.size();
        }
    }
    // Added last and matching the server's address, so it replaces the rule that failed after 3000
    // bytes.
    platform::urlmon::FailDownloads("http*", 0, INET_E_CANNOT_CONNECT);
    auto r = ComPtr<Recorder>::Adopt(new Recorder);
    EXPECT_EQ(Bind(server.Url("/part.bin"), r.Get()), MK_S_ASYNCHRONOUS);
    EXPECT_EQ(r->Result(), INET_E_CANNOT_CONNECT);
    ASSERT_EQ(r->calls.size(), 2u); // started and stopped, nothing between
    // The two requests are the asynchronous and the synchronous run of the first case.
    EXPECT_EQ(server.Requests().size(), 2u) << "the switch at the start sends nothing";
    const auto records = platform::urlmon::RecordedBindings();
    // Three cases with two flags each and the bind after them make seven. Even positions are the
    // asynchronous runs, so entry 2 is the file's first run and entry 6 the last bind.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0].address, server.Url("/part.bin"));
    EXPECT_TRUE(records[0].asynchronous);
    EXPECT_FALSE(records[1].asynchronous);
    EXPECT_EQ(records[2].bytes, 150000u);
    EXPECT_EQ(records[6].result, INET_E_CANNOT_CONNECT);
    // Schemes that are not bound, and interfaces a stream does not give.
    ComPtr<IBindCtx> bc;
    ASSERT_EQ(CreateBindCtx(0, bc.ReleaseAndGetAddressOf()), S_OK);
    // Starts as a non-null value, so the null checked below shows that the failed bind cleared it.
    void* out = &bc;
    EXPECT_EQ(Url("mailbox:me@host")->BindToStorage(bc.Get(), nullptr, IID_IStream, &out),
              INET_E_UNKNOWN_PROTOCOL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Url(file.string())->BindToStorage(bc.Get(), nullptr, IID_IMoniker, &out), E_NOINTERFACE);
}

// One callback per bind context: registering gives the previous one, revoking needs the same.
TEST_F(Binding, ABindContextHoldsOneCallback) {
    auto a = ComPtr<Recorder>::Adopt(new Recorder);
    auto b = ComPtr<Recorder>::Adopt(new Recorder);
    ComPtr<IBindCtx> bc;
    ASSERT_EQ(CreateAsyncBindCtx(0, a.Get(), nullptr, bc.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IBindStatusCallback> previous;
    ASSERT_EQ(RegisterBindStatusCallback(bc.Get(), b.Get(), previous.ReleaseAndGetAddressOf(), 0), S_OK);
    // The callback given to CreateAsyncBindCtx comes back as the previous one, which shows that
    // both ways of registering use the same place.
    EXPECT_EQ(previous.Get(), static_cast<IBindStatusCallback*>(a.Get()));
    // The first recorder was replaced and is no longer registered, so revoking it fails and leaves
    // the second one in place.
    EXPECT_EQ(RevokeBindStatusCallback(bc.Get(), a.Get()), E_INVALIDARG);
    EXPECT_EQ(RevokeBindStatusCallback(bc.Get(), b.Get()), S_OK);
    // Without a callback a binding is synchronous and gives the stream.
    const std::string body = "no callback at all";
    const auto file = dir_.write("plain.txt", body);
    IStream* stream = nullptr;
    ASSERT_EQ(
        Url(file.string())->BindToStorage(bc.Get(), nullptr, IID_IStream, reinterpret_cast<void**>(&stream)),
        S_OK);
    char text[64] = {};
    ULONG got = 0;
    // All 18 bytes fit into the buffer. A read shorter than the buffer still answers S_OK, and
    // only the next one, with nothing left, answers S_FALSE.
    EXPECT_EQ(stream->Read(text, sizeof text, &got), S_OK);
    EXPECT_EQ(std::string(text, got), body);
    EXPECT_EQ(stream->Read(text, sizeof text, &got), S_FALSE);
    stream->Release();
    // Neither recorder was called, so revoking really cut the context off from both.
    EXPECT_TRUE(a->calls.empty() && b->calls.empty());
}

} // namespace
