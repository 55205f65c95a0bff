// The resource image cache: images of the resource libraries found by number and type, decoded by
// GDI+ once and kept for the process.
//
// Entries are per module and type. An entry for an explicit type has a budget of 256 MiB (width x
// height x 4 per image); past it, the least recently released image nobody uses is evicted. An
// image handed out shared without a lock token can never be given back, so it is pinned: it stays
// until ReleaseCachedImages, however full the budget is.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/base.h"

#include <cstdint>

// name: a resource number (or a name text's address); type: null, a number up to 0x8000, or a
// type text. With shared the cache owns the answer, else the caller owns it (a copy of the cached
// image from the second request on). *token, when given, receives the lock token and the image
// one use, which UnlockCachedImage gives back.
Gdiplus::Image* LoadCachedImage(const char* name, HMODULE module, const char* type, uint32_t flags,
                                bool shared, uintptr_t* token);
Gdiplus::Image* LoadImageById(uint32_t number);
void UnlockCachedImage(HMODULE module, const char* type, uintptr_t token);
// Deletes the images of module's entries and removes them; null empties the whole cache.
void ReleaseCachedImages(HMODULE module);
// A read-only stream over the resource's bytes: module first, then MFC's resource chain.
IStream* CreateResourceStream(const char* type, const char* name, HMODULE module, uint32_t flags);

namespace framework::app {
// Counts of the cache, for tests and benchmarks.
struct ImageCacheStats {
    size_t images = 0;
    int64_t bytesInUse = 0; // of the entries with a budget
};
ImageCacheStats ImageCacheStatistics(HMODULE module, const char* type);
// Sets the budget of entries made from now on for explicit types (tests); 0 restores 256 MiB.
void SetImageCacheBudget(int64_t bytes);
} // namespace framework::app
