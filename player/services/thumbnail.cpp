#include "player/services/thumbnail.h"

namespace player {

DWORD ReadThumbnailBytes(const BYTE*, size_t, Texture_** texture) {
    if (texture) *texture = nullptr;
    return kThumbnailFailed;
}

DWORD ReadThumbnailFile(HANDLE, Texture_** texture) {
    if (texture) *texture = nullptr;
    return kThumbnailFailed;
}

bool StartThumbnailReader(IThumbnailOwner*, HANDLE) {
    return false;
}

} // namespace player
