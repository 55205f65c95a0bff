// Internal to the folder: what a transfer's worker thread and its binding share.
//
// The worker appends bytes and posts statuses; the binding thread takes them in order and answers
// its callbacks. Data is kept in one buffer between them: with a window set, the worker holds off
// while that much lies unread, so the layer never keeps more than the window and one block.
#pragma once

#include "platform/base/windows_types.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform::urlmon {

struct Event {
    enum class Kind { kStart, kProgress, kData, kStop };
    Kind kind = Kind::kProgress;
    ULONG status = 0;      // kProgress
    std::string text;      // kProgress
    HRESULT result = S_OK; // kStop
};

class Pipe {
public:
    // `window` 0: no limit (a synchronous binding keeps everything until it returns).
    Pipe(size_t window, uint64_t failAfter, HRESULT failResult)
        : window_(window), failAfter_(failAfter), failResult_(failResult) {
        if (window_) data_.reserve(window_ + kBlock);
    }
    // The largest block a source appends at once.
    static constexpr size_t kBlock = 64 * 1024;

    // --- Worker side.
    void Post(Event event);
    // The size when it is known (announced by the source).
    void Announce(uint64_t size);
    // Appends as much of the block as the failure switch lets through; false when the transfer must
    // stop (aborted, or the switch reached: Failure() tells).
    bool Append(const char* data, size_t size);
    // True when the window has room for another block (always without a window).
    bool HasRoom();
    // Waits until there is room or the binding is aborted.
    void WaitForRoom();
    bool Aborted();
    // The failure the switch caused, S_OK when none.
    HRESULT Failure();
    // Called (under the pipe's lock: it must not call back into the pipe) when room appears or the
    // binding is aborted; the worker sets it to wake its own wait.
    void SetWake(std::function<void()> wake);

    // --- Binding side.
    // Called (under the pipe's lock) when something new is there to deliver and nothing asked for
    // delivery yet.
    void SetNotify(std::function<void()> notify);
    std::vector<Event> Take();
    // Waits until events are there.
    void WaitForEvents();
    // Reads up to `size` bytes: S_OK with n > 0, else E_PENDING while the transfer goes on, S_FALSE
    // after its end.
    HRESULT Read(void* out, size_t size, size_t* read);
    void Abort();
    uint64_t Received();
    uint64_t Announced(); // 0 when unknown
    size_t PeakBuffered();

private:
    void NotifyLocked();
    void WakeLocked();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Event> events_;
    std::function<void()> notify_, wake_;
    bool notifyPending_ = false;
    bool dataPending_ = false;
    std::vector<char> data_;
    size_t readOffset_ = 0;
    size_t window_;
    size_t peak_ = 0;
    uint64_t received_ = 0;
    uint64_t announced_ = 0;
    uint64_t failAfter_;
    HRESULT failResult_;
    HRESULT failure_ = S_OK;
    bool aborted_ = false;
    bool ended_ = false;
};

// The transfers, each run on the worker thread; they answer the binding's result.
HRESULT RunFileTransfer(Pipe& pipe, const std::string& path);
struct HttpRequest {
    std::string url;
    DWORD verb = 0;
    std::string body;
};
HRESULT RunHttpTransfer(Pipe& pipe, const HttpRequest& request);

} // namespace platform::urlmon
