/*
 * Builds file mappings and their views on POSIX calls. CreateFileMappingA checks the file's access
 * and size and wraps a duplicated descriptor in a kernel object; MapViewOfFile maps a range of it
 * with mmap. Each view's length is kept in a locked table keyed by its base address, because
 * munmap needs a length and UnmapViewOfFile is given just the address. The page functions at the
 * end work without that table.
 */
#include "platform/win32/mapping.h"

#include "platform/win32/file_object.h"
#include "platform/win32/host_io.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw = platform::win32;

namespace {

// Owns its descriptor and closes it when destroyed. The size is fixed at creation and bounds every
// view, whatever happens to the file later.
class MappingObject : public pw::KernelObject {
public:
    MappingObject(int fd, uint64_t size, bool writable) : fd_(fd), size_(size), writable_(writable) {}
    ~MappingObject() override { ::close(fd_); }
    int fd() const { return fd_; }
    uint64_t size() const { return size_; }
    bool writable() const { return writable_; }

private:
    int fd_;
    uint64_t size_;
    bool writable_;
};

struct Views {
    std::mutex mutex;
    std::map<const void*, size_t> lengths;
};

Views& TheViews() {
    // Allocated once and not destroyed, so views can still be unmapped while static objects are
    // torn down at exit.
    static Views* v = new Views;
    return *v;
}

} // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR) {
    auto f = pw::LookupHandleAs<pw::FileObject>(file);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The low byte holds the page protection; section flags such as SEC_COMMIT are dropped here.
    const DWORD page = protect & 0xFF;
    if (page != PAGE_READONLY && page != PAGE_READWRITE && page != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool writable = page == PAGE_READWRITE;
    // PAGE_WRITECOPY needs read access alone, because its changes do not reach the file.
    if (!(f->access() & pw::kAccessRead) || (writable && !(f->access() & pw::kAccessWrite))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(f->fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (size == 0) size = fileSize;
    // Still zero here means that no size was given and the file is empty. With an explicit size, a
    // writable mapping of an empty file goes on and grows it.
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    if (size > fileSize) {
        if (!writable) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // The file must really be that long: touching a mapped page wholly past its end raises
        // SIGBUS.
        if (::ftruncate(f->fd(), static_cast<off_t>(size)) != 0) {
            SetLastError(pw::ErrorFromErrno(errno));
            return nullptr;
        }
    }
    // The duplicate lets the caller close the file handle while the mapping lives on.
    int fd = ::fcntl(f->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(pw::ErrorFromErrno(errno));
        return nullptr;
    }
    return pw::InsertHandle(std::make_shared<MappingObject>(fd, size, writable));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T bytesToMap) {
    auto m = pw::LookupHandleAs<MappingObject>(mapping);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const bool wantsWrite = (desiredAccess & FILE_MAP_WRITE) != 0;
    // Write access wins over copy, so FILE_MAP_ALL_ACCESS, which contains both bits, gives a
    // shared view whose writes reach the file.
    const bool copy = (desiredAccess & FILE_MAP_COPY) != 0 && !wantsWrite;
    if (!(desiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (wantsWrite && !m->writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const uint64_t offset = (static_cast<uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
    if (offset % kAllocationGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // Comparing with the remainder avoids overflow in offset + bytesToMap. For a mapping of 100000
    // bytes and offset 65536, up to 34464 bytes may be asked for, and a request of 0 maps just
    // those.
    if (offset >= m->size() || bytesToMap > m->size() - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const size_t length = bytesToMap ? bytesToMap : static_cast<size_t>(m->size() - offset);
    // Reading is granted to write-only requests too. A copy view is writable but private, so it
    // works on a read-only mapping.
    int prot = PROT_READ | ((wantsWrite || copy) ? PROT_WRITE : 0);
    void* base =
        ::mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, m->fd(), static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Views& v = TheViews();
    std::lock_guard lock(v.mutex);
    v.lengths[base] = length;
    return base;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    Views& v = TheViews();
    size_t length = 0;
    {
        std::lock_guard lock(v.mutex);
        auto it = v.lengths.find(baseAddress);
        if (it == v.lengths.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = it->second;
        // The entry goes before the memory does. After munmap another thread could get the same
        // address from mmap and record it, and a later erase would drop that new view.
        v.lengths.erase(it);
    }
    ::munmap(const_cast<void*>(baseAddress), length);
    return TRUE;
}

DWORD SystemPageSize() {
    static const DWORD size = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The result is the error code itself; the last error is not set here. With 4096-byte pages,
// address 8192 and size 4096 pass, while size 100 is refused. Size 0 on a page boundary succeeds
// without doing anything.
DWORD DiscardVirtualMemory(PVOID virtualAddress, SIZE_T size) {
    const uintptr_t page = SystemPageSize();
    const auto address = reinterpret_cast<uintptr_t>(virtualAddress);
    if (!virtualAddress || address % page != 0 || size % page != 0) return ERROR_INVALID_PARAMETER;
    if (size != 0 && ::madvise(virtualAddress, size, MADV_DONTNEED) != 0) return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}
