/*
 * Maps a whole file for reading in three steps, file handle, mapping object and view, or wraps
 * memory that stays the caller's and must outlive the object. Open stops at the first failing
 * step, and Close, also run by the destructor, releases whatever was reached in reverse order.
 */
#include "engine/scene/util/mapped_file.h"

#include "platform/win32/files.h"
#include "platform/win32/mapping.h"

CMappedFile::CMappedFile(const char* fileName, bool openNow) {
    if (openNow && fileName) Open(fileName);
}

CMappedFile::CMappedFile(const BYTE* view, DWORD size) : view_(view), sizeLow_(size), external_(true) {}

CMappedFile::~CMappedFile() {
    Close();
}

bool CMappedFile::Open(const char* fileName) {
    if (external_ || !fileName || file_) return false;
    file_ = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        // CreateFileA reports failure with a non-null value, while the other tests here take null
        // as "no file".
        file_ = nullptr;
        return false;
    }
    sizeLow_ = GetFileSize(file_, &sizeHigh_);
    // A view of 4 GiB or more cannot be addressed through the 32-bit position.
    if (sizeHigh_ != 0) return false;
    // An empty file fails here, since Windows cannot map zero bytes.
    mapping_ = CreateFileMappingA(file_, nullptr, PAGE_READONLY, sizeHigh_, sizeLow_, nullptr);
    if (!mapping_) return false;
    view_ = static_cast<const BYTE*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    position_ = 0;
    return view_ != nullptr;
}

BOOL CMappedFile::Close() {
    if (external_) return 0;
    if (view_) UnmapViewOfFile(view_);
    view_ = nullptr;
    if (mapping_) CloseHandle(mapping_);
    mapping_ = nullptr;
    BOOL closed = 0;
    if (file_) closed = CloseHandle(file_);
    file_ = nullptr;
    sizeLow_ = sizeHigh_ = position_ = 0;
    return closed;
}

void CMappedFile::GetSize(DWORD* low, DWORD* high) const {
    if (low) *low = sizeLow_;
    if (high) *high = sizeHigh_;
}
