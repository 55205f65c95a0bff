// The preview picture of an object file of the older compressed form (one zlib stream whose
// content starts with the 40-byte "WQ51" header), read on a thread of its own.
#pragma once

#include "platform/base/windows_types.h"
#include "player/services/messages.h"

#include <cstddef>

class Texture_;

namespace player {

// The control's side of a thumbnail read. The reader thread holds a reference for its whole
// run, stores its result through StoreThumbnail (the owner locks what it shares with its own
// thread) and only posts message 1100 to ThumbnailWindow; it never runs the owner's handler.
class IThumbnailOwner {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // status 0: a texture was made (one reference passes to the owner); 1: no texture.
    virtual void StoreThumbnail(Texture_* texture, DWORD status) = 0;
    virtual HWND ThumbnailWindow() = 0;

protected:
    ~IThumbnailOwner() = default;
};

constexpr DWORD kThumbnailRead = 0;
constexpr DWORD kThumbnailFailed = 1;

// The picture of a file's bytes: kThumbnailRead with a texture (one reference), or
// kThumbnailFailed for every failure (no zlib stream, a wrong header, offsets or sizes the
// content cannot hold, cut content, no picture).
DWORD ReadThumbnailBytes(const BYTE* data, size_t size, Texture_** texture);
// The same over an open file, which is closed.
DWORD ReadThumbnailFile(HANDLE file, Texture_** texture);
// Starts the reader thread on the open file (it closes it). False when the thread cannot start
// (the file is then closed and nothing is posted).
bool StartThumbnailReader(IThumbnailOwner* owner, HANDLE file);

} // namespace player
