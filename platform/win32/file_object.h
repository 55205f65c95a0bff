// The kernel object behind a file handle, and the sharing checks between opens of the process.
// Used by the file, mapping and temporary-file code; not for callers of the layer.
#pragma once

#include "platform/win32/handles.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform::win32 {

// Data access of an open, as sharing sees it.
constexpr DWORD kAccessRead = 1;
constexpr DWORD kAccessWrite = 2;
constexpr DWORD kAccessDelete = 4;

class FileObject : public KernelObject {
public:
    FileObject(int fd, dev_t device, ino_t inode, DWORD access, DWORD share, std::string hostPath);
    ~FileObject() override;
    void Close() override;

    int fd() const { return fd_; }
    DWORD access() const { return access_; } // kAccess* bits
    DWORD share() const { return share_; }   // FILE_SHARE_* bits
    bool canWriteAttributes() const { return (access_ & kAccessWrite) || writeAttributes_; }
    const std::string& hostPath() const { return hostPath_; }
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }

    void setDeleteOnClose(bool on) { deleteOnClose_ = on; }
    void setWriteAttributes(bool on) { writeAttributes_ = on; }
    void setLocked(bool on) { locked_ = on; }

    // Adds the open to the sharing table unless it conflicts with an open there.
    bool Register();

private:
    void Unregister();

    int fd_;
    dev_t device_;
    ino_t inode_;
    DWORD access_;
    DWORD share_;
    std::string hostPath_;
    bool deleteOnClose_ = false;
    bool writeAttributes_ = false;
    bool locked_ = false;
    bool registered_ = false;
};

// Whether an operation with `access` (allowing `share` to others) fits every open of the file.
bool SharingAllows(dev_t device, ino_t inode, DWORD access, DWORD share);

// Whether the caller may not write the file (its read-only attribute).
bool IsReadOnly(const struct stat& st);

// The attributes Windows would report for a file: directory, read-only (files only), hidden
// (names beginning with "."), else normal.
DWORD AttributesOf(const struct stat& st, std::string_view leaf);

} // namespace platform::win32
