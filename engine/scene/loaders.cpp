// The loader table and the release cache.
#include "engine/scene/loaders.h"

#include "engine/scene/file_loader.h"
#include "platform/base/entry_guard.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Release cache

void ReleaseCache::Add(LoadedPart_* part, AllLoaders_& loaders) {
    // A cached part keeps its entry and main data but gives up what it holds for other devices.
    part->DropDeviceData();
    const uint64_t size = part->entry ? part->entry->size : 0;
    // Evicts the oldest parts until the new one fits. With a budget of 100 and cached sizes 60 and
    // 30, adding 50 gives 140, so the 60 goes and 30 + 50 = 80 fits. The sum is taken in 64 bits
    // so that it cannot wrap. The loop also stops at a sum of 0, where evicting would gain
    // nothing.
    while (cachedBytes != 0 && !parts.empty() && uint64_t{cachedBytes} + size > budget) {
        LoadedPart_* oldest = parts.front();
        parts.erase(parts.begin());
        cachedBytes -= oldest->entry->size;
        loaders.DestroyEntry(oldest->entry);
    }
    parts.push_back(part);
    // A part above the budget stays alone; the sum cannot pass 2^32 - 1 before that.
    cachedBytes = static_cast<DWORD>(std::min<uint64_t>(uint64_t{cachedBytes} + size, 0xFFFFFFFFu));
}

// Takes the part off the list without touching its count, which is still 0; ResolveName adds the
// reference right after. A part that is not cached is ignored.
void ReleaseCache::Revive(LoadedPart_* part) {
    auto it = std::find(parts.begin(), parts.end(), part);
    if (it == parts.end()) return;
    parts.erase(it);
    // Limiting the subtraction to the current sum keeps the unsigned value from wrapping below 0.
    cachedBytes -= std::min(cachedBytes, part->entry ? part->entry->size : 0);
}

void ReleaseCache::Flush(AllLoaders_& loaders) {
    while (!parts.empty()) {
        LoadedPart_* oldest = parts.front();
        // The part leaves the list before it is destroyed, because its destruction can release
        // other parts, which then enter this same cache through Add. The loop runs until those are
        // gone too.
        parts.erase(parts.begin());
        cachedBytes -= std::min(cachedBytes, oldest->entry->size);
        loaders.DestroyEntry(oldest->entry);
    }
    cachedBytes = 0;
}

// Splits the list first and destroys afterwards. Parts released during the destruction are added
// to the new list, so no iteration is disturbed, and a part waiting in the dropped list cannot be
// evicted a second time by Add.
template <class Predicate> void ReleaseCache::DropIf(Predicate predicate, AllLoaders_& loaders) {
    std::vector<LoadedPart_*> dropped;
    std::vector<LoadedPart_*> kept;
    for (LoadedPart_* part : parts)
        (predicate(*part->entry) ? dropped : kept).push_back(part);
    parts = std::move(kept);
    for (LoadedPart_* part : dropped) {
        cachedBytes -= std::min(cachedBytes, part->entry->size);
        loaders.DestroyEntry(part->entry);
    }
}

void ReleaseCache::DropLoader(const Loader_* loader, AllLoaders_& loaders) {
    DropIf([loader](const LoadEntry& e) { return e.loader == loader; }, loaders);
}

void ReleaseCache::DropKind(int32_t kind, AllLoaders_& loaders) {
    DropIf([kind](const LoadEntry& e) { return e.kind == kind; }, loaders);
}

// ---------------------------------------------------------------------------------------------
// Loader table

AllLoaders_::AllLoaders_() = default;

AllLoaders_::~AllLoaders_() {
    // Models hold materials and materials hold textures: models go first, then materials. Each
    // group leaves the table before its parts are deleted, so that a part that lets go of another
    // part of the group (a model of its levels of detail) finds a consistent table.
    auto destroyKind = [this](auto belongs) {
        // The group is collected before anything is deleted, since the deletions can run code that
        // uses entries_.
        std::vector<LoadEntry*> group;
        std::erase_if(entries_, [&](LoadEntry* e) {
            if (!belongs(e->kind)) return false;
            group.push_back(e);
            return true;
        });
        for (LoadEntry* e : group) {
            Unindex(e, e->referenceName.get());
            Unindex(e, e->requestedName.get());
            e->inTable = false;
        }
        for (LoadEntry* e : group) {
            // Data goes back while the part still exists, because the free callback is given the
            // part.
            ReleaseData(e, e->part);
            delete e->part;
            delete e;
        }
    };
    // After models and materials, the last pass takes whatever is left, textures included.
    destroyKind([](int32_t k) { return k == kLoaderKindModel; });
    destroyKind([](int32_t k) { return k == kLoaderKindMaterial; });
    destroyKind([](int32_t) { return true; });
    // Outside entries belong to their parts, which callers may still hold; their loaders go now.
    for (LoadEntry* e : outside_) {
        // Only the data is released. The entry stays with its part, and FreeOutsideEntry later
        // finds no data and no loader to call.
        ReleaseData(e, nullptr);
        e->loader = nullptr;
    }
    // Loaders go last, because the steps above still call their free callbacks.
    for (Loader_* loader : loaders_)
        delete loader;
}

bool AllLoaders_::KeepsData(int32_t kind) const {
    // Without a switch table, or for a kind outside it, nothing is kept.
    return keepData_ && kind >= 0 && kind < kLoaderKindCount && keepData_[kind] != 0;
}

// Engine-owned bytes are deleted here; a loader's bytes and name token go back through its free
// callback, so that its own allocator frees them.
void AllLoaders_::ReleaseData(LoadEntry* e, LoadedPart_* part) {
    // The fields are cleared below, so a second call does nothing. The size is left as it is,
    // because the release cache still uses it as the entry's weight.
    if (e->ownsData) {
        delete[] e->data;
    } else if ((e->data || e->loaderName) && e->loader) {
        e->loader->callbacks.free(e->loader->callbacks.userData, e->data, e->loaderName, e->cookie, part);
    }
    e->data = nullptr;
    e->loaderName = nullptr;
    e->cookie = 0;
    e->ownsData = 0;
}

void AllLoaders_::Index(LoadEntry* e, const char* name) {
    if (!name) return;
    auto& list = byName_[name];
    // An entry whose reference and requested names are equal is listed once under that name.
    if (std::find(list.begin(), list.end(), e) != list.end()) return;
    // Kept in creation order, so that the first match is the one a search of the table finds.
    auto at = std::upper_bound(list.begin(), list.end(), e, [](const LoadEntry* a, const LoadEntry* b) {
        return a->sequence < b->sequence;
    });
    list.insert(at, e);
}

// The name must be the one the entry was indexed under, so callers unindex before they replace it.
// Equal reference and requested names share one listing, which the first call removes; the second
// then finds nothing.
void AllLoaders_::Unindex(LoadEntry* e, const char* name) {
    if (!name) return;
    auto it = byName_.find(std::string_view(name));
    if (it == byName_.end()) return;
    std::erase(it->second, e);
    if (it->second.empty()) byName_.erase(it);
}

void AllLoaders_::Append(LoadEntry* e) {
    // Sequence numbers only grow, which gives Index its creation order.
    e->sequence = nextSequence_++;
    e->inTable = true;
    entries_.push_back(e);
    // All or nothing: an entry its names cannot index leaves the table again.
    const platform::UndoOnThrow undo([&] {
        Unindex(e, e->referenceName.get());
        Unindex(e, e->requestedName.get());
        // The entry is still the last one here, so pop_back removes exactly it.
        entries_.pop_back();
        e->inTable = false;
    });
    Index(e, e->referenceName.get());
    Index(e, e->requestedName.get());
}

// Looks for a loaded part first when the cache may be used, then asks the loaders of the kind in
// table order. An entry found by name already has its part, with a reference added for the caller.
// An entry made from loader bytes has no part yet: the caller builds one and passes it to
// AttachPart. A delivered part comes back through the part output and has no entry from here.
int AllLoaders_::ResolveName(int32_t kind, const char* name, bool useCache, LoadEntry** entry,
                             LoadedPart_** part) {
    if (part) *part = nullptr;
    if (!entry) return kLoaderNotFound;
    *entry = nullptr;
    if (!name || !*name) return kLoaderNotFound;
    const OwnedName upper = CopyUpperName(name);

    if (useCache) {
        if (auto it = byName_.find(std::string_view(upper.get())); it != byName_.end()) {
            for (LoadEntry* e : it->second) {
                // An entry without a part has not been built yet, or its build did not finish, so
                // it cannot serve as a hit.
                if (!e->part || e->kind != kind || (e->flags & kLoadEntryHidden)) continue;
                // A count of 0 means that the part sits in the release cache. It must leave the
                // list before it is used again, or an eviction would delete it under its new
                // holder.
                if (e->part->refCount == 0 && cache_) cache_->Revive(e->part);
                e->part->AddRef();
                *entry = e;
                return kLoaderLoaded;
            }
        }
    }

    int result = kLoaderNotFound;
    for (Loader_* loader : loaders_) {
        if (loader->kind != kind) continue;
        // Loaders receive the name as the caller wrote it; only the index uses the upper-cased
        // copy.
        LoaderRequest request{name, loader->callbacks.userData};
        BYTE* data = nullptr;
        DWORD size = 0;
        char* reported = nullptr;
        DWORD cookie = 0;
        const int r = loader->callbacks.read(&request, &data, &size, &reported, &cookie);
        if (r == kLoaderDeliveredPart) {
            // For this result the data pointer carries a part instead of bytes. Its reference
            // passes to the caller, or is dropped when there is no output to take it.
            auto* delivered = reinterpret_cast<LoadedPart_*>(data);
            if (part)
                *part = delivered;
            else if (delivered)
                delivered->Release();
            return kLoaderDeliveredPart;
        }
        if (r == kLoaderLoaded) {
            // Should the entry not come about, the bytes go back to the loader.
            const platform::UndoOnThrow giveBack(
                [&] { loader->callbacks.free(loader->callbacks.userData, data, reported, cookie, nullptr); });
            auto e = std::make_unique<LoadEntry>();
            e->kind = loader->kind;
            // Without the cache the entry is private: no name finds it, and it is freed with its
            // part.
            e->flags = useCache ? 0 : (kLoadEntryHidden | kLoadEntryOutside);
            // The bytes are kept even for a size of 0, so that they go back to the loader.
            e->data = data;
            e->size = size;
            e->loader = loader;
            e->cookie = cookie;
            e->loaderName = reported;
            // The reference name is what the loader reported and the requested name is what was
            // asked for; a visible entry can be found under either.
            e->referenceName = CopyUpperName(reported);
            e->requestedName = CopyName(upper.get());
            if (useCache)
                Append(e.get());
            else
                outside_.insert(e.get());
            *entry = e.release();
            return kLoaderLoaded;
        }
        // A loader that declines leaves the result alone, while another failure is remembered and
        // the search goes on. If the first loader fails and the second declines, the first one's
        // code is returned; a later success still wins.
        if (r == kLoaderNotMine) continue;
        result = r;
    }
    return result;
}

HRESULT AllLoaders_::AddMemoryEntry(DWORD size, const BYTE* bytes, int32_t kind, const char* name,
                                    LoadEntry** entry) {
    if (!entry) return E_INVALIDARG;
    *entry = nullptr;
    auto e = std::make_unique<LoadEntry>();
    e->kind = kind;
    e->size = size;
    std::unique_ptr<BYTE[]> copy;
    if (bytes) {
        // At least one byte is allocated, so empty input still gives non-null data. Null bytes
        // leave the data null.
        copy.reset(new BYTE[size ? size : 1]);
        std::copy(bytes, bytes + size, copy.get());
    }
    e->referenceName = CopyUpperName(name);
    // Until this succeeds, the two unique_ptrs own the entry and the copy, so an exception frees
    // both. Nothing after it can throw.
    Append(e.get());
    e->data = copy.release();
    e->ownsData = 1;
    *entry = e.release();
    return S_OK;
}

void AllLoaders_::AttachPart(LoadEntry* entry, LoadedPart_* part) {
    if (!entry) return;
    // The bytes have served their purpose once the part is built, so they are released unless the
    // kind keeps them.
    if (!KeepsData(entry->kind)) ReleaseData(entry, part);
    entry->part = part;
}

// Releases the bytes like AttachPart, but sets no part, and the free callback gets null for it.
void AllLoaders_::ReleaseUnkeptData(LoadEntry* entry) {
    if (entry && !KeepsData(entry->kind)) ReleaseData(entry, nullptr);
}

bool AllLoaders_::DataIsDisposable(const LoadEntry* entry) const {
    // True needs bytes that exist, are not to be kept, and come either from the engine's own
    // allocation or from a loader using both default file callbacks. A loader with just one of the
    // two does not qualify.
    if (!entry || !entry->data || KeepsData(entry->kind)) return false;
    return entry->ownsData || (entry->loader && entry->loader->callbacks.read == &DefaultFileLoaderRead &&
                               entry->loader->callbacks.free == &DefaultFileLoaderFree);
}

HRESULT AllLoaders_::DestroyEntry(LoadEntry* entry) {
    if (!entry) return E_FAIL;
    if (entry->flags & kLoadEntryOutside) {
        // The part pointer is read first, because the next call frees the entry that holds it.
        LoadedPart_* part = entry->part;
        ForgetOutsideEntry(entry);
        delete part;
        return S_OK;
    }
    if (!entry->inTable) return E_FAIL;
    auto it = std::find(entries_.begin(), entries_.end(), entry);
    if (it == entries_.end()) return E_FAIL;
    // Data and the dropped notice go out while the entry still has its names and its loader.
    ReleaseData(entry, entry->part);
    if (entry->loader && entry->loader->callbacks.dropped)
        entry->loader->callbacks.dropped(entry->loader->callbacks.userData, entry->loader,
                                         entry->referenceName.get());
    // The entry leaves the table and the index before its part is deleted. That deletion can
    // release other parts and come back into DestroyEntry, which would otherwise meet a
    // half-destroyed entry and make the iterator stale.
    entries_.erase(it);
    Unindex(entry, entry->referenceName.get());
    Unindex(entry, entry->requestedName.get());
    delete entry->part;
    delete entry;
    return S_OK;
}

LoadEntry* AllLoaders_::NewOutsideEntry(int32_t kind) {
    auto e = std::make_unique<LoadEntry>();
    e->kind = kind;
    e->flags = kLoadEntryHidden | kLoadEntryOutside;
    // Membership in the outside set lets DetachLoader and the destructor reach entries that the
    // table does not hold.
    outside_.insert(e.get());
    return e.release();
}

void AllLoaders_::ForgetOutsideEntry(LoadEntry* entry) {
    outside_.erase(entry);
    FreeOutsideEntry(entry);
}

void AllLoaders_::SetReferenceName(LoadEntry* entry, const char* name) {
    // The old name is still needed to find its listing, so this comes before the replacement.
    if (entry->inTable) Unindex(entry, entry->referenceName.get());
    entry->referenceName = CopyUpperName(name);
    if (entry->inTable) {
        Index(entry, entry->referenceName.get());
        // Both names may be equal: the requested one keeps its place in the index.
        Index(entry, entry->requestedName.get());
    }
}

// Shared walk for alternatives and levels of detail: the first loader of the kind that answers 0
// ends it. Otherwise the last code other than kLoaderNotMine is returned, or kLoaderNotFound when
// there was none.
template <class Item, class Ask>
static int AskLoaders(const std::vector<Loader_*>& loaders, int32_t kind, const char* name,
                      IqornVector<Item>* out, Ask ask) {
    // The output is cleared even for an empty name, so the caller never reads old items.
    if (out) out->Clear();
    if (!name || !*name || !out) return kLoaderNotFound;
    int result = kLoaderNotFound;
    for (Loader_* loader : loaders) {
        if (loader->kind != kind) continue;
        const int r = ask(*loader, name, out);
        if (r == kLoaderNotMine) continue; // includes loaders without the callback
        if (r == 0) return 0;
        result = r;
    }
    return result;
}

int AllLoaders_::GetAlternatives(int32_t kind, const char* name,
                                 IqornVector<LoaderAlternativeStruct_TYP>* alternatives) {
    return AskLoaders(loaders_, kind, name, alternatives,
                      [](Loader_& l, const char* n, IqornVector<LoaderAlternativeStruct_TYP>* v) {
                          return l.callbacks.alternatives
                                     ? l.callbacks.alternatives(l.callbacks.userData, n, v)
                                     : kLoaderNotMine;
                      });
}

int AllLoaders_::GetLODs(int32_t kind, const char* name, IqornVector<LoaderLODStruct_TYP>* lods) {
    return AskLoaders(
        loaders_, kind, name, lods, [](Loader_& l, const char* n, IqornVector<LoaderLODStruct_TYP>* v) {
            return l.callbacks.lods ? l.callbacks.lods(l.callbacks.userData, n, v) : kLoaderNotMine;
        });
}

void AllLoaders_::AddLoader(Loader_* loader, bool front) {
    // The position decides precedence, since loaders are asked from front to back.
    if (front)
        loaders_.insert(loaders_.begin(), loader);
    else
        loaders_.push_back(loader);
}

HRESULT AllLoaders_::RemoveLoader(const Loader_* loader) {
    auto it = std::find(loaders_.begin(), loaders_.end(), loader);
    if (it == loaders_.end()) return E_FAIL;
    // Only the pointer is removed; deleting the loader is left to the caller.
    loaders_.erase(it);
    return S_OK;
}

bool AllLoaders_::IsRegistered(const Loader_* loader) const {
    // Compares addresses without reading through the pointer, so it can be asked about a loader
    // that no longer exists.
    return loader && std::find(loaders_.begin(), loaders_.end(), loader) != loaders_.end();
}

// Entries and their parts stay in place; they lose only their bytes, name token and loader. The
// loader must still be alive, because its free callback is called here.
void AllLoaders_::DetachLoader(const Loader_* loader) {
    auto detach = [this, loader](LoadEntry* e) {
        if (e->loader != loader) return;
        ReleaseData(e, nullptr);
        e->loader = nullptr;
    };
    for (LoadEntry* e : entries_)
        detach(e);
    for (LoadEntry* e : outside_)
        detach(e);
}

void AllLoaders_::HideKind(int32_t kind) {
    // Entries remain in the index, but ResolveName passes over hidden ones. Outside entries need
    // no change, as they are created hidden.
    for (LoadEntry* e : entries_)
        if (e->kind == kind) e->flags |= kLoadEntryHidden;
}

void AllLoaders_::NotifyBatch(int state) {
    for (Loader_* loader : loaders_)
        if (loader->callbacks.batch) loader->callbacks.batch(loader->callbacks.userData, state);
}
