// A read-only file mapped into memory, or a view over memory the caller supplies.
#pragma once

#include "platform/win32/base.h"

class CMappedFile {
public:
    // Opens the file at once when openNow is set.
    explicit CMappedFile(const char* fileName = nullptr, bool openNow = true);
    // Over the caller's memory: nothing is opened or closed.
    CMappedFile(const BYTE* view, DWORD size);
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Refused over caller memory, for a null name and when a file is open. A failure leaves what
    // was opened for Close.
    bool Open(const char* fileName);
    // Non-zero when the file handle was closed; 0 over caller memory or when nothing was open.
    BOOL Close();
    bool IsOpen() const { return view_ != nullptr; }
    const BYTE* GetCurrentPtr() const { return view_ ? view_ + position_ : nullptr; }
    // Bytes from the position to the end (0 when the position is past it).
    DWORD GetRemainingSize() const { return position_ < sizeLow_ ? sizeLow_ - position_ : 0; }
    void GetSize(DWORD* low, DWORD* high) const;

    // Moved by its users; a byte offset into the view.
    DWORD position() const { return position_; }
    void SetPosition(DWORD position) { position_ = position; }

private:
    HANDLE file_ = nullptr;
    HANDLE mapping_ = nullptr;
    const BYTE* view_ = nullptr;
    DWORD sizeHigh_ = 0;
    DWORD sizeLow_ = 0;
    DWORD position_ = 0;
    bool external_ = false;
};
