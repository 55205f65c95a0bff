// Loaded parts: reference counting, the way a released part goes, names and attachments.
#include "engine/scene/loaded_part.h"

#include "engine/render/all_globals.h"
#include "engine/scene/loaders.h"

#include <cstring>

namespace {

// Counts references on loaded parts and decides where a part goes when its count reaches 0: into
// the release cache, out through the loader table, or deleted here together with its outside
// entry. Release makes that choice from the entry's flags and from whether CurrentEngine still
// returns an engine. While the engine shuts down, ReleaseHeldPart leaves parts of table entries
// alone, because the table deletes those itself. Names are upper-cased when stored, which is the
// form the table's index uses.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

OwnedName CopyName(const char* name) {
    if (!name) return nullptr;
    const size_t n = std::strlen(name);
    OwnedName copy(new char[n + 1]);
    std::memcpy(copy.get(), name, n + 1);
    return copy;
}

OwnedName CopyUpperName(const char* name) {
    OwnedName copy = CopyName(name);
    if (copy)
        for (char* p = copy.get(); *p; ++p)
            *p = UpperAscii(*p);
    return copy;
}

void FreeOutsideEntry(LoadEntry* entry) {
    if (!entry) return;
    // A loader may have handed over only a name token, so the token alone is reason enough to call
    // its free callback.
    if (entry->data || entry->loaderName) {
        if (entry->ownsData) {
            delete[] entry->data;
        } else if (entry->loader) {
            // Bytes a loader delivered go back through it, so that its own allocator frees them.
            entry->loader->callbacks.free(entry->loader->callbacks.userData, entry->data, entry->loaderName,
                                          entry->cookie, nullptr);
        }
    }
    delete entry;
}

bool LeftToLoaderTable(const LoadedPart_* part) {
    const AllGlobals_* engine = CurrentEngine();
    return engine && engine->shuttingDown && part && part->entry && !(part->entry->flags & kLoadEntryOutside);
}

void ReleaseHeldPart(LoadedPart_* part) {
    if (part && !LeftToLoaderTable(part)) part->Release();
}

LoadedPart_::LoadedPart_() = default;

LoadedPart_::LoadedPart_(LoadEntry* loadEntry) : entry(loadEntry) {}

void LoadedPart_::DropDeviceData() {}

LoadedPart_::~LoadedPart_() {
    for (auto& [key, object] : attachments)
        if (object) object->Release();
}

HRESULT LoadedPart_::Release() {
    // A part at 0 is cached or on its way out; a further release is the caller's mistake.
    if (refCount <= 0) return E_FAIL;
    if (--refCount > 0) return S_OK;
    refCount = 0;
    if (!entry) {
        delete this;
        return S_OK;
    }
    AllGlobals_* engine = CurrentEngine();
    if (!engine) {
        // The table that held a visible entry is gone; only outside entries can still be freed.
        if (entry->flags & kLoadEntryOutside) FreeOutsideEntry(entry);
        delete this;
        return S_OK;
    }
    // A visible part waits in the cache at count 0, until a load by name revives it or it is
    // evicted.
    if (!(entry->flags & kLoadEntryHidden)) {
        if (engine->releaseCache.enabled)
            engine->releaseCache.Add(this, engine->loaders);
        else
            engine->loaders.DestroyEntry(entry);
        return S_OK;
    }
    // Hidden entries of the table, such as those InvalidateLoaderKind hid while their parts were
    // in use, skip the cache: no name lookup could bring them back.
    if (!(entry->flags & kLoadEntryOutside)) {
        engine->loaders.DestroyEntry(entry);
        return S_OK;
    }
    // The entry pointer dangles after this call; the base destructor reads only the attachments.
    engine->loaders.ForgetOutsideEntry(entry);
    delete this;
    return S_OK;
}

void LoadedPart_::SetReferenceName(const char* name) {
    AllGlobals_* engine = CurrentEngine();
    if (!entry) {
        entry = engine ? engine->loaders.NewOutsideEntry(kLoaderKindTexture) : new LoadEntry{};
        entry->flags = kLoadEntryHidden | kLoadEntryOutside;
    }
    // The table has to rename its own entries, because its name index must follow; an outside
    // entry is not indexed.
    if (engine && entry->inTable)
        engine->loaders.SetReferenceName(entry, name);
    else
        entry->referenceName = CopyUpperName(name);
}

HRESULT LoadedPart_::GetLoadNames(char** requestedName, char** referenceName) const {
    if (!entry) return E_FAIL;
    // Ownership passes to the caller, who can give both strings to FreeStringPair.
    if (requestedName) *requestedName = CopyName(entry->requestedName.get()).release();
    if (referenceName) *referenceName = CopyName(entry->referenceName.get()).release();
    return S_OK;
}

void LoadedPart_::SetAttachment(const void* key, IQORNUnknown* object) {
    // The new reference is taken before the old one is dropped. For the same object at count 1 the
    // count goes to 2 and back to 1; the other order would destroy it.
    if (object) object->AddRef();
    auto it = attachments.find(key);
    if (it == attachments.end()) {
        attachments.emplace(key, object);
        return;
    }
    // Setting the same object again drops the reference just taken.
    if (it->second) it->second->Release();
    it->second = object;
}

IQORNUnknown* LoadedPart_::GetAttachment(const void* key) const {
    auto it = attachments.find(key);
    return it == attachments.end() ? nullptr : it->second;
}
