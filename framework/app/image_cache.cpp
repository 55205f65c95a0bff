/*
 * Finds image resources, decodes them with GDI+ and keeps the results in one process-wide cache. A
 * request goes to the entry for its module and type; a miss reads the resource through a stream,
 * decodes it, stores it and then evicts if the entry is over its budget. An image may be evicted
 * while its use count is 0 and it is not pinned, and exactly those images stand in the entry's
 * unused set. A change of use count, pin or release time must therefore keep the set in step.
 * There is no locking, so calls must not overlap between threads.
 */
#include "framework/app/image_cache.h"

#include "engine/scene/blob_stream.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"
#include "platform/win32/time.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kTypedBudget = 0x10000000; // 256 MiB

struct CachedImage {
    // Locks taken through a token and not yet given back.
    int32_t useCount = 0;
    Gdiplus::Image* image = nullptr;
    // Tick count of the load or of the last release. It is half of the image's key in the unused
    // set, so it may change only while the image is out of that set.
    DWORD lastRelease = 0;
    bool pinned = false; // handed out shared without a token: never evicted
    // Counted as 4 bytes a pixel whatever the real format is: 1024 x 768 counts as 3145728.
    int64_t bytes = 0;
};

struct ModuleEntry {
    HMODULE module = nullptr;
    const char* type = nullptr;
    // The entry's own copy of a type text, for comparing by content; empty for a null or numeric
    // type.
    std::string typeText;
    // Keyed by the value of the name pointer: the number of a numbered resource, but the address,
    // not the characters, of a name text.
    std::map<uintptr_t, CachedImage> images;
    // 0 for the null type, which means that bytes are neither counted nor limited.
    int64_t budget = 0;
    int64_t bytesInUse = 0;
    // The images nobody uses, oldest release first (equal times in name order), so that an
    // eviction takes the first one instead of scanning the map.
    std::set<std::pair<DWORD, uintptr_t>> unused;
};

struct Cache {
    // Held by pointer, so that an entry keeps its address when the vector grows.
    std::vector<std::unique_ptr<ModuleEntry>> entries;
    int64_t typedBudget = kTypedBudget;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

void ResetCache();

void RegisterResetOnce() {
    static const bool registered = (platform::testing::RegisterReset(ResetCache), true);
    (void)registered;
}

// A type pointer may carry a small number instead of an address; such a value must not be read as
// text.
bool IsTypeText(const char* type) {
    return type && !IS_INTRESOURCE(type);
}

bool TypeMatches(const ModuleEntry& entry, const char* type) {
    if (entry.type == type) return true;
    // Two texts match by content, so the same type text at two addresses leads to one entry.
    if (IsTypeText(type) && IsTypeText(entry.type)) return entry.typeText == type;
    return type == nullptr && entry.typeText.empty();
}

ModuleEntry* FindEntry(HMODULE module, const char* type) {
    for (auto& entry : TheCache().entries) {
        if (entry->module == module && TypeMatches(*entry, type)) return entry.get();
    }
    return nullptr;
}

// Erasing a key that is not in the set does nothing, so this also works for an image already in
// use or pinned.
void MarkUsed(ModuleEntry& entry, uintptr_t name, CachedImage& cached) {
    entry.unused.erase({cached.lastRelease, name});
    ++cached.useCount;
}

// The set's key is read from the image's record, so the set is updated before the record goes.
// Bytes are taken off just where the load added them, in entries with a budget.
void DeleteImage(ModuleEntry& entry, std::map<uintptr_t, CachedImage>::iterator it) {
    entry.unused.erase({it->second.lastRelease, it->first});
    if (entry.budget > 0) entry.bytesInUse -= it->second.bytes;
    delete it->second.image;
    entry.images.erase(it);
}

// Stops when the budget is met or no unused image is left, so images in use or pinned can hold an
// entry above its budget. With a budget of 100, 60 bytes in use and 60 unused, the 120 drop to 60.
void Evict(ModuleEntry& entry) {
    while (entry.bytesInUse > entry.budget && !entry.unused.empty()) {
        const uintptr_t name = entry.unused.begin()->second;
        DeleteImage(entry, entry.images.find(name));
    }
}

void ClearEntry(ModuleEntry& entry) {
    for (auto& [name, cached] : entry.images)
        delete cached.image;
    entry.images.clear();
    entry.unused.clear();
    entry.bytesInUse = 0;
}

void ResetCache() {
    ReleaseCachedImages(nullptr);
    TheCache().typedBudget = kTypedBudget;
}

// Paints the nearly invisible mark of typed shared images.
void PaintMark(Gdiplus::Image* image) {
    const INT width = static_cast<INT>(image->GetWidth());
    const INT height = static_cast<INT>(image->GetHeight());
    Gdiplus::Graphics graphics(image);
    // GDI+ cannot draw on some images, such as those with indexed colours; they stay unmarked.
    if (graphics.GetLastStatus() != Gdiplus::Ok) return;
    // Copied, not blended: the mark is the pixel value itself, whatever lies below.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    Gdiplus::SolidBrush brush(Gdiplus::Color(1, 255, 255, 255));
    // Near the lower right corner, but at least 10 pixels in from the left and top: a 300 x 200
    // image is marked at (200, 130), a 60 x 40 one at (10, 10).
    graphics.FillRectangle(&brush, std::max(width - 100, 10), std::max(height - 70, 10), 2, 2);
}

} // namespace

IStream* CreateResourceStream(const char* type, const char* name, HMODULE module, uint32_t) {
    HRSRC resource = nullptr;
    HMODULE holder = module;
    if (module) resource = FindResourceA(module, name, type);
    if (!resource) {
        // The handle must be loaded from the module it was found in, so holder changes together
        // with resource.
        holder = AfxFindResourceHandle(name, type);
        resource = FindResourceA(holder, name, type);
    }
    if (!resource) return nullptr;
    HGLOBAL data = LoadResource(holder, resource);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) return nullptr;
    return new CSimpleBlobStream(static_cast<const BYTE*>(bytes), SizeofResource(holder, resource), 0);
}

Gdiplus::Image* LoadCachedImage(const char* name, HMODULE module, const char* type, uint32_t flags,
                                bool shared, uintptr_t* token) {
    RegisterResetOnce();
    if (!name) return nullptr;
    const auto key = reinterpret_cast<uintptr_t>(name);
    if (ModuleEntry* entry = FindEntry(module, type)) {
        const auto it = entry->images.find(key);
        if (it != entry->images.end()) {
            CachedImage& cached = it->second;
            // On a hit, a token counts one more use, a shared request without a token pins the
            // image, and an unshared request without a token changes nothing and gets a clone.
            if (token) {
                *token = key;
                MarkUsed(*entry, key, cached);
            } else if (shared && !cached.pinned) {
                entry->unused.erase({cached.lastRelease, key});
                cached.pinned = true;
            }
            return shared ? cached.image : cached.image->Clone();
        }
    }

    IStream* stream = nullptr;
    if (type) {
        stream = CreateResourceStream(type, name, module, flags);
    } else {
        // Without a type, the resource is looked for as "IMAGE" first and as RT_HTML second.
        stream = CreateResourceStream("IMAGE", name, module, flags);
        if (!stream) stream = CreateResourceStream(RT_HTML, name, module, flags);
    }
    if (!stream) return nullptr;
    Gdiplus::Image* image = Gdiplus::Image::FromStream(stream, FALSE);
    // The GDI+ image holds its own reference to the stream for as long as it needs it.
    stream->Release();
    if (!image) return nullptr;
    // FromStream can return an object for data it could not decode, so the status decides.
    if (image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) {
        delete image;
        return nullptr;
    }
    // Marked before it is stored, so that later clones carry the mark too.
    if (type && shared) PaintMark(image);

    ModuleEntry* entry = FindEntry(module, type);
    if (!entry) {
        auto made = std::make_unique<ModuleEntry>();
        made->module = module;
        made->type = type;
        if (IsTypeText(type)) made->typeText = type;
        made->budget = type ? TheCache().typedBudget : 0;
        entry = made.get();
        TheCache().entries.push_back(std::move(made));
    }
    CachedImage cached;
    // For an unshared request the cache keeps the clone and the caller gets the original. The
    // eviction below may delete the clone at once, for example when it alone exceeds the budget,
    // without touching the returned image. If cloning fails, the caller still gets the image,
    // uncached.
    cached.image = shared ? image : image->Clone();
    if (!cached.image) {
        if (!shared) return image;
        delete image;
        return nullptr;
    }
    cached.lastRelease = GetTickCount();
    cached.bytes = static_cast<int64_t>(image->GetWidth()) * image->GetHeight() * 4;
    if (token) {
        *token = key;
        cached.useCount = 1;
    } else {
        cached.pinned = shared;
    }
    const bool evictable = cached.useCount == 0 && !cached.pinned;
    const DWORD time = cached.lastRelease;
    const int64_t bytes = cached.bytes;
    entry->images.emplace(key, cached);
    if (evictable) entry->unused.insert({time, key});
    if (entry->budget > 0) {
        entry->bytesInUse += bytes;
        Evict(*entry);
    }
    return image;
}

Gdiplus::Image* LoadImageById(uint32_t number) {
    return LoadCachedImage(MAKEINTRESOURCEA(static_cast<WORD>(number)), nullptr, nullptr, 0, false, nullptr);
}

// Gives one use back; a token the entry does not know is ignored. Nothing is deleted here even
// above the budget: eviction waits for the next load into the entry.
void UnlockCachedImage(HMODULE module, const char* type, uintptr_t token) {
    if (token == 0) return;
    ModuleEntry* entry = FindEntry(module, type);
    if (!entry) return;
    const auto it = entry->images.find(token);
    if (it == entry->images.end()) return;
    CachedImage& cached = it->second;
    // The key with the old time must leave the set before lastRelease changes, or it could not be
    // found again.
    entry->unused.erase({cached.lastRelease, token});
    if (cached.useCount > 0) --cached.useCount;
    cached.lastRelease = GetTickCount();
    if (cached.useCount == 0 && !cached.pinned) entry->unused.insert({cached.lastRelease, token});
}

// Deletes images regardless of use counts and pins, so nobody may still hold a shared image of the
// module when this is called.
void ReleaseCachedImages(HMODULE module) {
    auto& entries = TheCache().entries;
    for (auto it = entries.begin(); it != entries.end();) {
        if (module && (*it)->module != module) {
            ++it;
            continue;
        }
        ClearEntry(**it);
        it = module ? entries.erase(it) : std::next(it);
    }
    if (!module) entries.clear();
}

namespace framework::app {

ImageCacheStats ImageCacheStatistics(HMODULE module, const char* type) {
    ImageCacheStats stats;
    if (const ModuleEntry* entry = FindEntry(module, type)) {
        stats.images = entry->images.size();
        stats.bytesInUse = entry->bytesInUse;
    }
    return stats;
}

// Entries that exist already keep the budget they were made with.
void SetImageCacheBudget(int64_t bytes) {
    RegisterResetOnce();
    TheCache().typedBudget = bytes > 0 ? bytes : kTypedBudget;
}

} // namespace framework::app
