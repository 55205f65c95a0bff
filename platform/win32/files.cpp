// File handles: opening with Windows' dispositions and sharing, reading, writing, positions,
// sizes and times.
#include "platform/win32/files.h"

#include "platform/base/entry_guard.h"
#include "platform/testing/seams.h"
#include "platform/win32/file_object.h"
#include "platform/win32/host_io.h"
#include "platform/win32/paths.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace platform::win32 {
namespace {

// Lists the registered opens of the process under device and inode, so two names of one file meet
// in one entry. The pointers do not own their objects: each object takes itself out in Close or
// its destructor.
struct ShareTable {
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, std::vector<const FileObject*>> opens;
};

// The table is allocated once and not destroyed, so a file object that goes away during process
// exit can still unregister.
ShareTable& Shares() {
    static ShareTable* table = new ShareTable;
    return *table;
}

// Checks both directions, since each side must allow what the other does. An old open that reads
// and shares reading refuses a new writer at the FILE_SHARE_WRITE test, whatever the new one
// shares.
bool Compatible(DWORD oldAccess, DWORD oldShare, DWORD newAccess, DWORD newShare) {
    // Opens that touch no data (attribute queries) neither ask nor grant anything.
    if (oldAccess == 0 || newAccess == 0) return true;
    if ((newAccess & kAccessRead) && !(oldShare & FILE_SHARE_READ)) return false;
    if ((newAccess & kAccessWrite) && !(oldShare & FILE_SHARE_WRITE)) return false;
    if ((newAccess & kAccessDelete) && !(oldShare & FILE_SHARE_DELETE)) return false;
    // The reverse direction: an old open that writes and shares everything still refuses a new
    // reader that shares just reading.
    if ((oldAccess & kAccessRead) && !(newShare & FILE_SHARE_READ)) return false;
    if ((oldAccess & kAccessWrite) && !(newShare & FILE_SHARE_WRITE)) return false;
    if ((oldAccess & kAccessDelete) && !(newShare & FILE_SHARE_DELETE)) return false;
    return true;
}

// --- Write failure seam
struct WriteFailure {
    std::mutex mutex;
    bool active = false;
    bool once = false;
    uint64_t remaining = 0;
    DWORD error = ERROR_DISK_FULL;
};

// Not destroyed either, and built on first use, so it does not depend on the order in which static
// objects are initialised.
WriteFailure& Failure() {
    static WriteFailure* f = new WriteFailure;
    return *f;
}

void ResetWriteFailure() {
    platform::testing::StopFailingWrites();
}

// The initialiser runs for its effect: it registers the reset during static initialisation. The
// value itself carries no information.
const bool g_registered = [] {
    platform::testing::RegisterReset(&ResetWriteFailure);
    return true;
}();

// How many of `wanted` bytes the next write may store, and the error once the limit is reached.
DWORD AllowedWrite(DWORD wanted, DWORD& error) {
    WriteFailure& f = Failure();
    std::lock_guard lock(f.mutex);
    error = ERROR_SUCCESS;
    if (!f.active) return wanted;
    // A single failure disarms itself before it reports, so the following write goes through. It
    // also hits a write of zero bytes.
    if (f.once) {
        f.active = false;
        f.once = false;
        error = f.error;
        return 0;
    }
    // With 10 bytes left, a write of 8 is allowed in full and leaves 2; the next write of 8 gets 2
    // and the error; later ones get 0 and the error. A write of zero bytes passes even at the
    // limit, because allowed equals wanted.
    DWORD allowed = static_cast<DWORD>(std::min<uint64_t>(wanted, f.remaining));
    f.remaining -= allowed;
    if (allowed < wanted) error = f.error;
    return allowed;
}

// Sets the error itself, so callers just return their failure value. The shared pointer they hold
// keeps the object and its descriptor alive for the whole call, even if the handle is closed on
// another thread.
std::shared_ptr<FileObject> FileFromHandle(HANDLE h) {
    auto file = LookupHandleAs<FileObject>(h);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

HANDLE FailHandle(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

} // namespace

// Takes over the descriptor, which the destructor closes. The object takes no part in sharing
// until Register succeeds.
FileObject::FileObject(int fd, dev_t device, ino_t inode, DWORD access, DWORD share, std::string hostPath)
    : fd_(fd), device_(device), inode_(inode), access_(access), share_(share),
      hostPath_(std::move(hostPath)) {}

// Unregisters here too, because an open that fails halfway is dropped without Close. Closing the
// descriptor then also gives up a lock taken through it.
FileObject::~FileObject() {
    Unregister();
    if (fd_ >= 0) ::close(fd_);
}

// Ends the open as others see it: listing, lock and delete-on-close. The descriptor stays open
// until the destructor, so a call still holding the object cannot end up using a descriptor number
// that was given to another file.
void FileObject::Close() {
    Unregister();
    if (locked_) {
        ::flock(fd_, LOCK_UN);
        locked_ = false;
    }
    if (deleteOnClose_) {
        // The name may have been moved or reused since the open. It is removed just when it still
        // leads to the same device and inode; lstat does not follow a link put in its place.
        struct stat st {};
        if (::lstat(hostPath_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
            ::unlink(hostPath_.c_str());
        deleteOnClose_ = false;
    }
}

// Check and insertion happen under one lock, so two conflicting opens cannot both pass.
bool FileObject::Register() {
    ShareTable& t = Shares();
    std::lock_guard lock(t.mutex);
    const auto key = std::make_pair(device_, inode_);
    // Creates an empty list for the first open of a file. A conflict needs an entry in the list,
    // so the early return below leaves no empty list.
    auto& list = t.opens[key];
    // A first open that cannot be listed leaves no empty list behind.
    const platform::UndoOnThrow undo([&] {
        if (list.empty()) t.opens.erase(key);
    });
    for (const FileObject* other : list)
        if (!Compatible(other->access_, other->share_, access_, share_)) return false;
    list.push_back(this);
    // Set after the insertion succeeded, so Unregister does nothing for an object that was
    // refused.
    registered_ = true;
    return true;
}

// May be called repeatedly: Close and the destructor both do so, and the flag makes the second
// call return at once.
void FileObject::Unregister() {
    if (!registered_) return;
    ShareTable& t = Shares();
    std::lock_guard lock(t.mutex);
    auto it = t.opens.find({device_, inode_});
    if (it != t.opens.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // Dropping the empty entry keeps the table as small as the set of files now open.
        if (list.empty()) t.opens.erase(it);
    }
    registered_ = false;
}

// Makes the same check as Register but reserves nothing: the answer describes the moment of the
// call, and an open can be listed as soon as the lock is released.
bool SharingAllows(dev_t device, ino_t inode, DWORD access, DWORD share) {
    ShareTable& t = Shares();
    std::lock_guard lock(t.mutex);
    auto it = t.opens.find({device, inode});
    if (it == t.opens.end()) return true;
    for (const FileObject* other : it->second)
        if (!Compatible(other->access(), other->share(), access, share)) return false;
    return true;
}

// Looks at one class of permission bits, the first that applies: owner, then group, then others.
// An owner facing mode 0466 gets true although others may write. A superuser is judged by the
// owner's bit, so 0444 is read-only for it too.
bool IsReadOnly(const struct stat& st) {
    uid_t uid = ::geteuid();
    if (uid == 0 || uid == st.st_uid) return !(st.st_mode & S_IWUSR);
    if (::getegid() == st.st_gid) return !(st.st_mode & S_IWGRP);
    return !(st.st_mode & S_IWOTH);
}

} // namespace platform::win32

namespace platform::testing {

// Replaces any earlier setting and stays in force until stopped. With 0 bytes the next write that
// is not empty fails at once.
void FailWritesAfter(uint64_t bytes, DWORD error) {
    auto& f = platform::win32::Failure();
    std::lock_guard lock(f.mutex);
    f.active = true;
    f.once = false;
    f.remaining = bytes;
    f.error = error;
}

void FailNextWrite(DWORD error) {
    auto& f = platform::win32::Failure();
    std::lock_guard lock(f.mutex);
    f.active = true;
    f.once = true;
    f.remaining = 0;
    f.error = error;
}

// The remaining count and the error keep their old values, which are not read while the failure is
// inactive.
void StopFailingWrites() {
    auto& f = platform::win32::Failure();
    std::lock_guard lock(f.mutex);
    f.active = false;
    f.once = false;
}

} // namespace platform::testing

namespace pw = platform::win32;

namespace {

// Works in stages: derive the access, map the name, test what is there, open it, register it, lock
// it, truncate it, and hand out the handle. Each stage that fails sets the error and undoes the
// earlier ones.
HANDLE OpenFile(std::string_view name, DWORD desiredAccess, DWORD shareMode, DWORD disposition, DWORD flags) {
    using pw::kAccessDelete;
    using pw::kAccessRead;
    using pw::kAccessWrite;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return pw::FailHandle(ERROR_INVALID_PARAMETER);

    // Reduces the Windows rights to the bits that sharing compares. GENERIC_READ | GENERIC_WRITE
    // gives 3; FILE_READ_ATTRIBUTES alone gives 0, which conflicts with no open and takes no lock.
    DWORD access = 0;
    if (desiredAccess & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | FILE_READ_DATA))
        access |= kAccessRead;
    if (desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA))
        access |= kAccessWrite;
    // Delete-on-close counts as delete access, so the other opens of the file must share deletion.
    if ((desiredAccess & (DELETE | GENERIC_ALL)) || (flags & FILE_FLAG_DELETE_ON_CLOSE))
        access |= kAccessDelete;
    // Appending without any other write right becomes O_APPEND, which puts each write at the end
    // of the file wherever the position is.
    const bool appendOnly = (desiredAccess & FILE_APPEND_DATA) &&
                            !(desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA));
    if (disposition == TRUNCATE_EXISTING && !(access & kAccessWrite))
        return pw::FailHandle(ERROR_INVALID_PARAMETER);

    pw::HostPath host;
    if (DWORD err = pw::MapToHost(name, host); err != ERROR_SUCCESS) return pw::FailHandle(err);

    struct stat st {};
    bool existed = ::stat(host.path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_NEW)
            return pw::FailHandle(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
        // The host opens folders for reading only, so write access is dropped instead of failing
        // the open.
        access &= ~kAccessWrite;
    }
    // Only regular files and folders are files here: a FIFO would block open() and read() for
    // ever, a device reads without end.
    if (existed && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return pw::FailHandle(ERROR_ACCESS_DENIED);
    if (existed && disposition == CREATE_NEW) return pw::FailHandle(ERROR_FILE_EXISTS);
    // Tells a missing file from a missing folder on the way to it.
    if (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
        return pw::FailHandle(host.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    // Tested here because the host would let a superuser write the file regardless of its mode.
    if (existed && (access & kAccessWrite) && !S_ISDIR(st.st_mode) && pw::IsReadOnly(st))
        return pw::FailHandle(ERROR_ACCESS_DENIED);

    int oflags = O_CLOEXEC;
    if ((access & kAccessRead) && (access & kAccessWrite))
        oflags |= O_RDWR;
    else if (access & kAccessWrite)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (appendOnly) oflags |= O_APPEND;
    if (existed && S_ISDIR(st.st_mode)) oflags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    bool created = false;
    int fd = -1;
    if (!existed) {
        // A new file with mode 0444 can still be written through this handle: the host applies the
        // mode to later opens, not to the one that creates the file.
        mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
        // O_EXCL makes the call fail if the name has appeared since the stat, so `created` is true
        // just for a file made here. The clean-up relies on this when it unlinks.
        fd = ::open(host.path.c_str(), oflags | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST && disposition != CREATE_NEW) {
            existed = true; // made by someone else meanwhile: open it as an existing file
        } else {
            return pw::FailHandle(errno == EEXIST ? ERROR_FILE_EXISTS : pw::ErrorForPath(errno, host));
        }
    }
    if (fd < 0) {
        // Without blocking, in case the name became a FIFO since the check above.
        fd = ::open(host.path.c_str(), oflags | O_NONBLOCK);
        if (fd < 0) return pw::FailHandle(pw::ErrorForPath(errno, host));
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // Asks the descriptor, not the name, so the device and inode used for sharing belong to the
    // file that was opened even if the name changed meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may change errno.
        int err = errno;
        ::close(fd);
        return pw::FailHandle(pw::ErrorFromErrno(err));
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        ::close(fd);
        return pw::FailHandle(ERROR_ACCESS_DENIED);
    }

    std::shared_ptr<pw::FileObject> file;
    // Until a handle holds the file, running out of memory closes what was opened and removes what
    // was made.
    const platform::UndoOnThrow unwind([&] {
        if (!file) ::close(fd);
        if (created) ::unlink(host.path.c_str());
    });
    // From here the object owns the descriptor and closes it on each way out. The mask keeps the
    // three FILE_SHARE_ bits.
    file = std::make_shared<pw::FileObject>(fd, st.st_dev, st.st_ino, access, shareMode & 7, host.path);
    file->setWriteAttributes((desiredAccess & FILE_WRITE_ATTRIBUTES) != 0);
    // The counterpart of the unwinding above for failures that return normally. It removes a file
    // made here; dropping `file` on return ends the listing and closes the descriptor.
    auto undo = [&](DWORD error) {
        if (created) ::unlink(host.path.c_str());
        return pw::FailHandle(error);
    };
    if (!file->Register()) return undo(ERROR_SHARING_VIOLATION);
    if (access != 0) {
        // LOCK_NB turns a conflict with another process into a sharing violation instead of a
        // wait.
        int op = ((shareMode & 7) == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB;
        if (::flock(fd, op) != 0)
            return undo(errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : pw::ErrorFromErrno(errno));
        file->setLocked(true);
    }
    // Truncate only once the sharing checks have passed, as Windows does.
    if (!created && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) &&
        !S_ISDIR(st.st_mode)) {
        if (::ftruncate(fd, 0) != 0) return undo(pw::ErrorFromErrno(errno));
    }
    // Set after the last check, so a refused open does not delete a file that was there before.
    file->setDeleteOnClose((flags & FILE_FLAG_DELETE_ON_CLOSE) != 0);
    HANDLE h = pw::InsertHandle(file);
    // Success also sets the last error: callers learn from ERROR_ALREADY_EXISTS that CREATE_ALWAYS
    // or OPEN_ALWAYS met an existing file.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return h;
}

// Computes the target itself and then moves with SEEK_SET, so the range is checked before the
// position changes. `position` is written on success only.
bool Seek(const pw::FileObject& file, int64_t distance, DWORD method, int64_t& position) {
    int whence;
    switch (method) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = ::lseek(file.fd(), 0, SEEK_CUR);
    } else if (whence == SEEK_END) {
        struct stat st {};
        base = ::fstat(file.fd(), &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) {
        SetLastError(pw::ErrorFromErrno(errno));
        return false;
    }
    // The base is not negative here, so adding a negative distance cannot overflow; for a positive
    // one the subtraction tests the limit without overflowing. From 10, a distance of -11 is
    // refused and -10 reaches 0. A target past the end of the file is allowed.
    if ((distance < 0 && base + distance < 0) || (distance > 0 && base > INT64_MAX - distance)) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    int64_t target = base + distance;
    if (::lseek(file.fd(), target, SEEK_SET) < 0) {
        SetLastError(pw::ErrorFromErrno(errno));
        return false;
    }
    position = target;
    return true;
}

} // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
    if (!fileName) return pw::FailHandle(ERROR_INVALID_PARAMETER);
    HANDLE opened = INVALID_HANDLE_VALUE;
    // The lambda returns true even when OpenFile fails, so the error that OpenFile set is kept.
    // The false result stands for a guarded call that did not finish.
    if (!platform::GuardEntry(false, false, [&] {
            opened = OpenFile(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes);
            return true;
        }))
        return pw::FailHandle(ERROR_NOT_ENOUGH_MEMORY);
    return opened;
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
    if (!fileName) return pw::FailHandle(ERROR_INVALID_PARAMETER);
    HANDLE opened = INVALID_HANDLE_VALUE;
    if (!platform::GuardEntry(false, false, [&] {
            // The conversion to UTF-8 runs inside the guard because it allocates too.
            opened = OpenFile(pw::wide::ToUtf8(pw::wide::View(fileName)), desiredAccess, shareMode,
                              creationDisposition, flagsAndAttributes);
            return true;
        }))
        return pw::FailHandle(ERROR_NOT_ENOUGH_MEMORY);
    return opened;
}

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    // Cleared before any check, so the early failures report a count of zero.
    if (bytesRead) *bytesRead = 0;
    auto file = pw::FileFromHandle(h);
    if (!file) return FALSE;
    if (overlapped || (!buffer && bytesToRead)) return pw::Fail(ERROR_INVALID_PARAMETER);
    if (!(file->access() & pw::kAccessRead)) return pw::Fail(ERROR_ACCESS_DENIED);
    DWORD done = 0;
    auto* out = static_cast<char*>(buffer);
    // The host may return less than asked, so reading goes on until the buffer is full or the file
    // ends. An interrupted call is repeated.
    while (done < bytesToRead) {
        ssize_t n = ::read(file->fd(), out + done, bytesToRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Bytes read before the error are in the buffer, so they are counted although the call
            // fails.
            if (bytesRead) *bytesRead = done;
            return pw::Fail(errno == EISDIR ? ERROR_INVALID_FUNCTION : pw::ErrorFromErrno(errno));
        }
        if (n == 0) break; // end of file: success with a short count
        done += static_cast<DWORD>(n);
    }
    if (bytesRead) *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
    if (bytesWritten) *bytesWritten = 0;
    auto file = pw::FileFromHandle(h);
    if (!file) return FALSE;
    if (overlapped || (!buffer && bytesToWrite)) return pw::Fail(ERROR_INVALID_PARAMETER);
    if (!(file->access() & pw::kAccessWrite)) return pw::Fail(ERROR_ACCESS_DENIED);
    DWORD injected = ERROR_SUCCESS;
    // The allowance is used up before the host writes. The bytes it grants are stored first and
    // the injected error is reported afterwards, so the caller sees a short count together with
    // FALSE.
    const DWORD allowed = pw::AllowedWrite(bytesToWrite, injected);
    DWORD done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < allowed) {
        ssize_t n = ::write(file->fd(), in + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (bytesWritten) *bytesWritten = done;
            return pw::Fail(n < 0 ? pw::ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    if (injected != ERROR_SUCCESS) return pw::Fail(injected);
    return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, LPLONG distanceHigh, DWORD moveMethod) {
    auto file = pw::FileFromHandle(h);
    if (!file) return INVALID_SET_FILE_POINTER;
    // Both halves go through uint32_t, so a negative low part does not spread its sign into the
    // high one. High 1 with low -1 gives 0x1FFFFFFFF; high -1 with low -10 gives -10. Without a
    // high part the distance is signed 32-bit.
    int64_t move =
        distanceHigh
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                   static_cast<uint32_t>(distance))
            : static_cast<int64_t>(distance);
    if (!distanceHigh) {
        // Without a high part the new position must fit in 32 bits: check before moving.
        int64_t dummy = 0;
        // Kept because Seek has moved the position by the time the result is compared; one past
        // 0xFFFFFFFF is undone by going back here.
        int64_t current = ::lseek(file->fd(), 0, SEEK_CUR);
        if (!Seek(*file, move, moveMethod, dummy)) return INVALID_SET_FILE_POINTER;
        if (dummy > 0xFFFFFFFFLL) {
            ::lseek(file->fd(), current, SEEK_SET);
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
        }
        // This valid position equals INVALID_SET_FILE_POINTER, so the cleared error is what tells
        // it from a failure.
        if (dummy == 0xFFFFFFFFLL) SetLastError(NO_ERROR);
        return static_cast<DWORD>(dummy);
    }
    int64_t position = 0;
    if (!Seek(*file, move, moveMethod, position)) return INVALID_SET_FILE_POINTER;
    *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
    // The low half alone can match the failure value, as at position 0x1FFFFFFFF, so the error is
    // cleared here as well.
    if (static_cast<DWORD>(position) == INVALID_SET_FILE_POINTER) SetLastError(NO_ERROR);
    return static_cast<DWORD>(position);
}

BOOL SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod) {
    auto file = pw::FileFromHandle(h);
    if (!file) return FALSE;
    int64_t position = 0;
    if (!Seek(*file, distance.QuadPart, moveMethod, position)) return FALSE;
    if (newPosition) newPosition->QuadPart = position;
    return TRUE;
}

DWORD GetFinalPathNameByHandleW(HANDLE file, LPWSTR path, DWORD pathLength, DWORD flags) {
    if (flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto object = pw::FileFromHandle(file);
    if (!object) return 0;
    char resolved[PATH_MAX];
    // When the stored path can no longer be resolved, for instance after the file was deleted, the
    // path as opened is used.
    std::string host =
        ::realpath(object->hostPath().c_str(), resolved) ? std::string(resolved) : object->hostPath();
    std::u16string text = pw::wide::FromUtf8(pw::FinalPathOf(host));
    if (text.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // The terminator needs room too: for 20 characters a buffer of 20 returns 21 and writes
    // nothing, while one of 21 is filled and returns 20.
    if (!path || pathLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
    std::copy(text.begin(), text.end(), path);
    path[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

DWORD GetFileSize(HANDLE h, LPDWORD fileSizeHigh) {
    auto file = pw::FileFromHandle(h);
    if (!file) return INVALID_FILE_SIZE;
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0) {
        SetLastError(pw::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared error marks it
    // as a real size.
    if (static_cast<DWORD>(size) == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
    return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE h, LARGE_INTEGER* size) {
    auto file = pw::FileFromHandle(h);
    if (!file) return FALSE;
    if (!size) return pw::Fail(ERROR_INVALID_PARAMETER);
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0) return pw::Fail(pw::ErrorFromErrno(errno));
    // Folders report 0 instead of the host's own size for them, as in GetFileSize.
    size->QuadPart = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE h) {
    auto file = pw::FileFromHandle(h);
    if (!file) return FALSE;
    if (!(file->access() & pw::kAccessWrite)) return pw::Fail(ERROR_ACCESS_DENIED);
    // The file is cut or extended to the current position; an extension reads as zeros, and the
    // position stays where it was.
    off_t position = ::lseek(file->fd(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(file->fd(), position) != 0) return pw::Fail(pw::ErrorFromErrno(errno));
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE h) {
    auto file = pw::FileFromHandle(h);
    if (!file) return FALSE;
    if (!(file->access() & pw::kAccessWrite)) return pw::Fail(ERROR_ACCESS_DENIED);
    if (::fsync(file->fd()) != 0) return pw::Fail(pw::ErrorFromErrno(errno));
    return TRUE;
}

BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
    auto file = pw::FileFromHandle(h);
    if (!file) return FALSE;
    struct statx sx {};
    if (::statx(file->fd(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return pw::Fail(pw::ErrorFromErrno(errno));
    auto ts = [](const struct statx_timestamp& t) {
        return timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)};
    };
    // The returned mask tells whether the file system supplied a birth time; without one the last
    // write time stands in.
    if (creation)
        *creation = pw::FileTimeFromTimespec(ts((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime));
    if (lastAccess) *lastAccess = pw::FileTimeFromTimespec(ts(sx.stx_atime));
    if (lastWrite) *lastWrite = pw::FileTimeFromTimespec(ts(sx.stx_mtime));
    return TRUE;
}

BOOL SetFileTime(HANDLE h, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    auto file = pw::FileFromHandle(h);
    if (!file) return FALSE;
    // FILE_WRITE_ATTRIBUTES is enough here, so a handle that cannot write data may still set
    // times.
    if (!file->canWriteAttributes()) return pw::Fail(ERROR_ACCESS_DENIED);
    timespec times[2];
    auto pick = [](const FILETIME* t, timespec& out) {
        // Null, zero and the all-ones value leave that time alone. UTIME_OMIT tells the host to
        // skip it, so one time can be set without reading and rewriting the other.
        if (!t || pw::FileTimeValue(*t) == 0 || pw::FileTimeValue(*t) == UINT64_MAX) {
            out.tv_sec = 0;
            out.tv_nsec = UTIME_OMIT;
        } else {
            out = pw::TimespecFromFileTime(*t);
        }
    };
    // futimens expects the access time first and the write time second.
    pick(lastAccess, times[0]);
    pick(lastWrite, times[1]);
    if (::futimens(file->fd(), times) != 0) return pw::Fail(pw::ErrorFromErrno(errno));
    return TRUE;
}
