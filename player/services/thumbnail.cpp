/*
 * Reads a preview picture out of a compressed file on a thread of its own and turns it into a
 * texture. The thread maps the file, inflates only the header and the content up to the end of the
 * picture block, and creates the texture from that block. It then stores texture and status with
 * the owner and posts a message to the owner's window. The reader takes over the file handle and
 * holds a reference on the owner until the thread is done.
 */
#include "player/services/thumbnail.h"

#include "engine/scene/texture.h"
#include "platform/base/little_endian.h"
#include "platform/user32/user32.h"
#include "platform/win32/files.h"
#include "platform/win32/handles.h"
#include "platform/win32/mapping.h"
#include "platform/win32/threads.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <vector>

namespace player {
namespace {

using platform::base::LoadU32;

constexpr size_t kHeaderSize = 40;
// The content a preview may need; larger offsets and sizes are refused before any allocation.
constexpr uint64_t kMaxContent = uint64_t{64} << 20;

// Inflates exactly `count` bytes into `out`; false when the stream fails or ends before.
bool InflateInto(z_stream& z, BYTE* out, size_t count) {
    z.next_out = out;
    z.avail_out = static_cast<uInt>(count);
    while (z.avail_out > 0) {
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) return z.avail_out == 0;
        if (result != Z_OK) return false;
        if (z.avail_in == 0) return false;
    }
    return true;
}

// Allocated by StartThumbnailReader and deleted by the thread, or by the starter when no thread
// could be created.
struct ReaderStart {
    IThumbnailOwner* owner;
    HANDLE file;
};

DWORD ReaderThread(LPVOID parameter) {
    auto* start = static_cast<ReaderStart*>(parameter);
    IThumbnailOwner* owner = start->owner;
    const HANDLE file = start->file;
    delete start;
    Texture_* texture = nullptr;
    const DWORD status = ReadThumbnailFile(file, &texture);
    // Stored before the message is posted, so the result is in place when the window handles it.
    owner->StoreThumbnail(texture, status);
    // Only a message crosses to the control's thread; a window that is gone gets none.
    if (HWND window = owner->ThumbnailWindow(); window && IsWindow(window))
        PostMessage(window, kMsgThumbnailRead, 0, 0);
    // Gives back the reference taken in StartThumbnailReader; the owner must not be touched after
    // this.
    owner->Release();
    return 0;
}

} // namespace

DWORD ReadThumbnailBytes(const BYTE* data, size_t size, Texture_** texture) {
    if (!texture) return kThumbnailFailed;
    *texture = nullptr;
    if (!data || size == 0 || size > UINT_MAX) return kThumbnailFailed;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return kThumbnailFailed;
    z.next_in = const_cast<BYTE*>(data);
    z.avail_in = static_cast<uInt>(size);
    DWORD status = kThumbnailFailed;
    BYTE header[kHeaderSize];
    if (InflateInto(z, header, kHeaderSize) && std::memcmp(header, "WQ51", 4) == 0 &&
        LoadU32(header + 8) == 1) {
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and slip under
        // kMaxContent.
        const uint64_t offset = LoadU32(header + 12), length = LoadU32(header + 16);
        // The picture's length word lies inside the block, after the header.
        if (offset >= kHeaderSize && length >= 4 && offset + length <= kMaxContent) {
            // Starts with the header again, so offset indexes it directly. With offset 100 and
            // length 50 it has 150 bytes: 40 copied, 110 inflated by the second call, which
            // carries on where the first stopped. The picture may then take at most 46 bytes, as
            // its length word uses 4.
            std::vector<BYTE> content(static_cast<size_t>(offset + length));
            std::memcpy(content.data(), header, kHeaderSize);
            if (InflateInto(z, content.data() + kHeaderSize, content.size() - kHeaderSize)) {
                const BYTE* block = content.data() + offset;
                const DWORD picture = LoadU32(block);
                if (picture > 0 && picture <= length - 4 &&
                    SUCCEEDED(CreateTextureFromMemory(block + 4, picture, nullptr, texture, nullptr)) &&
                    *texture)
                    status = kThumbnailRead;
            }
        }
    }
    inflateEnd(&z);
    if (status != kThumbnailRead && *texture) QVReleaseTexture(texture);
    return status;
}

DWORD ReadThumbnailFile(HANDLE file, Texture_** texture) {
    if (texture) *texture = nullptr;
    if (!file || file == INVALID_HANDLE_VALUE) return kThumbnailFailed;
    DWORD status = kThumbnailFailed;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // An empty file cannot be mapped, and a size of 4 GB or more does not fit the 32-bit count
    // passed on.
    if (high == 0 && low != 0 && low != INVALID_FILE_SIZE) {
        if (HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
            if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
                status = ReadThumbnailBytes(static_cast<const BYTE*>(view), low, texture);
                UnmapViewOfFile(view);
            }
            CloseHandle(mapping);
        }
    }
    CloseHandle(file);
    return status;
}

bool StartThumbnailReader(IThumbnailOwner* owner, HANDLE file) {
    if (!owner) {
        if (file && file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return false;
    }
    // Taken before the thread exists, because the thread may finish and release it before
    // CreateThread returns.
    owner->AddRef();
    auto* start = new ReaderStart{owner, file};
    HANDLE thread = CreateThread(nullptr, 0, &ReaderThread, start, 0, nullptr);
    if (!thread) {
        delete start;
        owner->Release();
        if (file && file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return false;
    }
    // Closing the handle does not stop the thread; nothing here waits for it.
    CloseHandle(thread);
    return true;
}

} // namespace player
