// Downloads through real bindings to a loopback server: object data fed while it arrives or once
// at the end, the fall-back address after a failure, merged requests, and SZDD files expanded.
#include "player/services/downloads.h"

#include "platform/urlmon/seams.h"
#include "platform/user32/user32.h"
#include "player/services/szdd.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

// The control's loading record, as this test keeps it.
struct player::LoadRecord {
    std::string bytes;
    std::vector<DWORD> blocks;
    std::vector<DWORD> announced;
};

namespace {

using namespace player;
using wq5::test::HttpResponse;
using wq5::test::LoopbackHttpServer;

// A control stand-in: the running list, the completion step and a window for message 1099.
class Host final : public IDownloadHost {
public:
    struct Finished {
        std::string address;
        bool success = false;
        int kind = 0;
        std::vector<CAsyncDownload::Item> items;
        std::string fileBytes; // file downloads: what the control got (expanded)
        bool expanded = false;
        std::unique_ptr<LoadRecord> record;
    };

    Host() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Host::Proc;
        wc.lpszClassName = "ServicesDownloadTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "ServicesDownloadTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    }
    ~Host() {
        for (CAsyncDownload* d : std::vector<CAsyncDownload*>(running))
            delete d;
        DestroyWindow(window_);
    }

    bool MergeWithRunning(CAsyncDownload* request) override {
        for (CAsyncDownload* d : running)
            if (d && d != request && request->MergeInto(*d)) return true;
        return false;
    }
    bool BindFirstAddress(CAsyncDownload* download) override {
        if (std::find(running.begin(), running.end(), download) == running.end()) running.push_back(download);
        return BindDownloadAddress(this, download, nullptr, false);
    }
    void ForgetDownload(CAsyncDownload* download) override {
        forgotten.push_back(download);
        running.erase(std::remove(running.begin(), running.end(), download), running.end());
    }
    LoadRecord* CreateLoadRecord(CAsyncDownload*, const std::string&, int kind) override {
        if (kind != kDownloadMainObject && kind != kDownloadObject) return nullptr;
        return new LoadRecord;
    }
    void ShowDownloadStatus(CAsyncDownload*, const std::string& text) override {
        statusTexts.push_back(text);
    }
    void NoteDownloadTick() override { ++ticks; }
    bool OnDownloadProgress(LoadRecord*, int percent, ULONG, ULONG) override {
        percents.push_back(percent);
        return true;
    }
    void FeedObjectData(LoadRecord* record, int, const std::string&, const BYTE* bytes, DWORD count,
                        DWORD announcedSize, bool, bool*, bool) override {
        record->bytes.append(reinterpret_cast<const char*>(bytes), count);
        record->blocks.push_back(count);
        record->announced.push_back(announcedSize);
    }
    bool OnDownloadFinished(const DownloadStatus&, const std::string& address, bool success, bool,
                            LoadRecord* record, CAsyncDownload* download) override {
        if (RetryWithNextAddress(download, !success, false)) {
            delete record;
            download->partRecord = nullptr;
            return true;
        }
        Finish(download, address, success, record, "", false);
        return true;
    }
    bool OnFileDownloaded(CAsyncDownload* download, const char* file, bool success) override {
        // The completion step drops the address it tried.
        const std::string address = download->Addresses().front();
        if (RetryWithNextAddress(download, !success, false)) return true;
        std::string bytes;
        bool expanded = false;
        if (file) {
            const ExpandedFile use(file);
            expanded = use.Expanded();
            std::ifstream in(use.Path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        Finish(download, address, success, nullptr, bytes, expanded);
        return true;
    }
    void EndDownloadStatus(const DownloadStatus&) override { ++endNotifications; }
    HWND DownloadWindow() override { return window_; }

    // Pumps until `count` downloads finished (or 30 s passed).
    void PumpUntilFinished(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        MSG msg;
        while (finished.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == kMsgRestartDownload) ++restarts;
                DispatchMessageA(&msg);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    std::vector<CAsyncDownload*> running, forgotten;
    std::vector<Finished> finished;
    std::vector<std::string> statusTexts;
    std::vector<int> percents;
    int ticks = 0, restarts = 0, endNotifications = 0;

private:
    void Finish(CAsyncDownload* download, const std::string& address, bool success, LoadRecord* record,
                const std::string& bytes, bool expanded) {
        Finished f;
        f.address = address;
        f.success = success;
        f.kind = download->kind;
        f.items = download->items;
        f.fileBytes = bytes;
        f.expanded = expanded;
        f.record.reset(record);
        finished.push_back(std::move(f));
        download->partRecord = nullptr;
        delete download;
    }
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kMsgRestartDownload) {
            RestartDownload(lParam);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

CAsyncDownload* Request(Host& host, int kind, std::initializer_list<std::string> addresses) {
    auto* d = new CAsyncDownload(&host);
    d->kind = kind;
    for (const std::string& a : addresses)
        d->AddAddress(a);
    return d;
}

HttpResponse Body(const std::string& body, bool chunked = false) {
    HttpResponse r;
    r.body = body;
    r.chunked = chunked;
    r.chunkSize = 1000;
    return r;
}

// Downloads a main object answered with `response`; the download's end as the host saw it.
const Host::Finished& DownloadObject(Host& host, LoopbackHttpServer& server, const HttpResponse& response) {
    static const Host::Finished none;
    server.Route("/object.z3q", response);
    EXPECT_TRUE(Request(host, kDownloadMainObject, {server.Url("/object.z3q")})->Start());
    host.PumpUntilFinished(1);
    EXPECT_EQ(host.finished.size(), 1u);
    if (host.finished.empty()) return none;
    EXPECT_TRUE(host.finished[0].success);
    return host.finished[0];
}

TEST(Downloads, ObjectDataWithASizeIsFedWhileItArrives) {
    LoopbackHttpServer server;
    const std::string body = wq5::test::GeneratedBody(300000);
    HttpResponse slow = Body(body);
    slow.bytesPerSecond = 3000000; // about 100 ms, so the data comes in many notifications
    Host host;
    const Host::Finished& f = DownloadObject(host, server, slow);
    ASSERT_TRUE(f.record);
    EXPECT_EQ(f.record->bytes, body);
    EXPECT_GT(f.record->blocks.size(), 1u);
    for (DWORD announced : f.record->announced)
        EXPECT_EQ(announced, body.size());
    EXPECT_TRUE(std::find(host.statusTexts.begin(), host.statusTexts.end(),
                          "Transmited request, waiting for response") != host.statusTexts.end());
    EXPECT_GT(host.ticks, 0);
    EXPECT_EQ(host.percents.back(), 100);
    EXPECT_EQ(host.endNotifications, 1);
}

// A body without a length is not held back: it reaches the loader as it arrives, its size
// announced as unknown, so nothing piles up in the download.
TEST(Downloads, ObjectDataWithoutASizeIsFedWhileItArrives) {
    LoopbackHttpServer server;
    const std::string body = wq5::test::GeneratedBody(300000);
    HttpResponse slow = Body(body, true);
    slow.bytesPerSecond = 3000000;
    Host host;
    const Host::Finished& f = DownloadObject(host, server, slow);
    ASSERT_TRUE(f.record);
    EXPECT_EQ(f.record->bytes, body);
    EXPECT_GT(f.record->blocks.size(), 1u);
    for (DWORD announced : f.record->announced)
        EXPECT_EQ(announced, CBindStatus::kUnknownSize);
}

TEST(Downloads, FailingFirstAddressFallsBackWithKindAndItems) {
    LoopbackHttpServer server;
    HttpResponse missing;
    missing.status = 404;
    missing.reason = "Not Found";
    server.Route("/a/brick.bms", missing);
    server.Route("/b/brick.bms", Body("texture bytes"));
    for (int kind : {int{kDownloadSlotTexture}, int{kDownloadMainObject}}) {
        SCOPED_TRACE(kind);
        Host host;
        CAsyncDownload* d = Request(host, kind, {server.Url("/a/brick.bms"), server.Url("/b/brick.bms")});
        d->SetItem(7, nullptr, 3);
        ASSERT_TRUE(d->Start());
        host.PumpUntilFinished(1);
        EXPECT_EQ(host.restarts, 1);
        ASSERT_EQ(host.finished.size(), 1u);
        const Host::Finished& f = host.finished[0];
        EXPECT_TRUE(f.success);
        EXPECT_EQ(f.address, server.Url("/b/brick.bms"));
        EXPECT_EQ(f.kind, kind);
        ASSERT_EQ(f.items.size(), 1u);
        EXPECT_EQ(f.items[0].index, 7);
        EXPECT_EQ(f.items[0].value, 3);
        if (kind == kDownloadSlotTexture) {
            EXPECT_EQ(f.fileBytes, "texture bytes");
        } else {
            ASSERT_TRUE(f.record);
            EXPECT_EQ(f.record->bytes, "texture bytes");
        }
    }
}

TEST(Downloads, TheLastAddressFailingReportsFailure) {
    Host host;
    platform::urlmon::FailDownloads("*gone*", 0, INET_E_DOWNLOAD_FAILURE);
    LoopbackHttpServer server;
    Request(host, kDownloadSlotTexture, {server.Url("/gone.png")})->Start();
    host.PumpUntilFinished(1);
    ASSERT_EQ(host.finished.size(), 1u);
    EXPECT_FALSE(host.finished[0].success);
    EXPECT_EQ(host.restarts, 0);
}

TEST(Downloads, RequestsSharingAnAddressMerge) {
    LoopbackHttpServer server;
    server.Route("/t/wood.png", Body("wood"));
    Host host;
    CAsyncDownload* first = Request(host, kDownloadSlotTexture, {server.Url("/t/wood.png")});
    first->SetItem(1, nullptr, 10);
    ASSERT_TRUE(first->Start());
    CAsyncDownload* second =
        Request(host, kDownloadSlotTexture, {server.Url("/other/wood.png"), server.Url("/t/wood.png")});
    second->SetItem(2, nullptr, 20);
    second->fileName = "wood.png";
    ASSERT_TRUE(second->Start()); // merged and deleted
    EXPECT_EQ(host.forgotten, (std::vector<CAsyncDownload*>{second}));
    EXPECT_EQ(first->Addresses(),
              (std::vector<std::string>{server.Url("/t/wood.png"), server.Url("/other/wood.png")}));
    EXPECT_EQ(first->fileName, "wood.png");
    // Another kind does not merge.
    CAsyncDownload* third = Request(host, kDownloadUsageTexture, {server.Url("/t/wood.png")});
    CAsyncDownload* probe = Request(host, kDownloadSlotTexture, {server.Url("/t/wood.png")});
    EXPECT_FALSE(third->MergeInto(*probe));
    delete probe;
    delete third;
    host.PumpUntilFinished(1);
    ASSERT_EQ(host.finished.size(), 1u);
    const Host::Finished& f = host.finished[0];
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[0].index, 1);
    EXPECT_EQ(f.items[1].index, 2);
    EXPECT_EQ(f.fileBytes, "wood");
}

// The SZDD form of `text` with literals only (a flag byte of all ones before each 8 bytes).
std::string Szdd(const std::string& text) {
    std::string s("SZDD\x88\xF0\x27\x33", 8);
    s += 'A';
    s += '\0';
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
    for (size_t i = 0; i < text.size(); i += 8) {
        s += '\xFF';
        s += text.substr(i, 8);
    }
    return s;
}

TEST(Downloads, SzddTextureIsExpandedAndAPlainOneUsedAsItIs) {
    const std::string texture = "BM pixels of a texture that was compressed";
    LoopbackHttpServer server;
    server.Route("/brick.bm_", Body(Szdd(texture)));
    server.Route("/brick.bmp", Body(texture));
    Host host;
    ASSERT_TRUE(Request(host, kDownloadSlotTexture, {server.Url("/brick.bm_")})->Start());
    ASSERT_TRUE(Request(host, kDownloadSlotTexture, {server.Url("/brick.bmp")})->Start());
    host.PumpUntilFinished(2);
    ASSERT_EQ(host.finished.size(), 2u);
    for (const Host::Finished& f : host.finished) {
        EXPECT_EQ(f.fileBytes, texture);
        EXPECT_EQ(f.expanded, f.address.ends_with("_"));
    }
}

TEST(Downloads, ExpandCompressedFileChecksTheSignature) {
    wq5test::TempDir dir;
    const std::string good = dir.write("good.bm_", Szdd("hello, world")).string();
    const std::string plain = dir.write("plain.bmp", "hello, world").string();
    const std::string cut = dir.write("cut.bm_", Szdd("hello, world").substr(0, 20)).string();
    const std::string target = (dir.path() / "out.bmp").string();
    EXPECT_TRUE(ExpandCompressedFile(good.c_str(), target.c_str()));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hello, world");
    EXPECT_FALSE(ExpandCompressedFile(plain.c_str(), target.c_str()));
    EXPECT_FALSE(ExpandCompressedFile(cut.c_str(), target.c_str()));
    EXPECT_FALSE(ExpandCompressedFile((dir.path() / "missing").string().c_str(), target.c_str()));
}

} // namespace
