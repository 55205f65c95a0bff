#include "platform/urlmon/transfer.h"

#include <algorithm>
#include <cstring>

namespace platform::urlmon {

void Pipe::NotifyLocked() {
    changed_.notify_all();
    if (notifyPending_) return;
    notifyPending_ = true;
    if (notify_) notify_();
}

void Pipe::WakeLocked() {
    changed_.notify_all();
    if (wake_) wake_();
}

void Pipe::Post(Event event) {
    std::lock_guard lock(mutex_);
    if (event.kind == Event::Kind::kStop) ended_ = true;
    events_.push_back(std::move(event));
    NotifyLocked();
}

void Pipe::Announce(uint64_t size) {
    std::lock_guard lock(mutex_);
    announced_ = size;
}

bool Pipe::Append(const char* data, size_t size) {
    std::lock_guard lock(mutex_);
    if (aborted_) return false;
    size_t take = size;
    bool stop = false;
    if (failAfter_ && received_ + take >= failAfter_) {
        take = static_cast<size_t>(failAfter_ - received_);
        failure_ = failResult_;
        stop = true;
    }
    if (take) {
        // Make room at the front before growing: with a window the buffer never grows past the
        // window and one block.
        if (readOffset_ && data_.size() + take > data_.capacity()) {
            data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(readOffset_));
            readOffset_ = 0;
        }
        data_.insert(data_.end(), data, data + take);
        received_ += take;
        peak_ = std::max(peak_, data_.size() - readOffset_);
        if (!dataPending_) {
            dataPending_ = true;
            events_.push_back({Event::Kind::kData, 0, {}, S_OK});
        }
        NotifyLocked();
    }
    return !stop;
}

bool Pipe::HasRoom() {
    std::lock_guard lock(mutex_);
    return aborted_ || !window_ || data_.size() - readOffset_ < window_;
}

void Pipe::WaitForRoom() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return aborted_ || !window_ || data_.size() - readOffset_ < window_; });
}

bool Pipe::Aborted() {
    std::lock_guard lock(mutex_);
    return aborted_;
}

HRESULT Pipe::Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
}

void Pipe::SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void Pipe::SetNotify(std::function<void()> notify) {
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
}

std::vector<Event> Pipe::Take() {
    std::lock_guard lock(mutex_);
    notifyPending_ = false;
    dataPending_ = false;
    std::vector<Event> taken(std::make_move_iterator(events_.begin()),
                             std::make_move_iterator(events_.end()));
    events_.clear();
    return taken;
}

void Pipe::WaitForEvents() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !events_.empty(); });
}

HRESULT Pipe::Read(void* out, size_t size, size_t* read) {
    std::lock_guard lock(mutex_);
    const size_t left = data_.size() - readOffset_;
    const size_t n = std::min(left, size);
    *read = n;
    if (n) {
        const bool wasFull = window_ && left >= window_;
        std::memcpy(out, data_.data() + readOffset_, n);
        readOffset_ += n;
        // Keep the buffer from creeping: move the unread rest to the front once half is read.
        if (readOffset_ == data_.size()) {
            data_.clear();
            readOffset_ = 0;
        } else if (readOffset_ > data_.size() / 2) {
            data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(readOffset_));
            readOffset_ = 0;
        }
        if (wasFull && data_.size() - readOffset_ < window_) WakeLocked();
        return S_OK;
    }
    if (!size) return S_OK;
    return ended_ || aborted_ ? S_FALSE : E_PENDING;
}

void Pipe::Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    WakeLocked();
}

uint64_t Pipe::Received() {
    std::lock_guard lock(mutex_);
    return received_;
}

uint64_t Pipe::Announced() {
    std::lock_guard lock(mutex_);
    return announced_;
}

size_t Pipe::PeakBuffered() {
    std::lock_guard lock(mutex_);
    return peak_;
}

} // namespace platform::urlmon
