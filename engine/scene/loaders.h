// The loader table: registered loaders turn names into load entries, the table remembers entries
// by upper-cased name, and the release cache keeps parts that nobody holds for a while.
#pragma once

#include "engine/scene/loaded_part.h"
#include "engine/scene/qorn_vector.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The part of a model that a loader names for a switch distance.
struct LoaderLODStruct_TYP {
    std::string name;
    float switchDistance = 0;
};
// An alternative texture, material or model of a category.
struct LoaderAlternativeStruct_TYP {
    std::string name;
    int32_t category = 0;
};

struct LoaderRequest {
    const char* name; // as the caller gave it (not upper-cased)
    void* userData;
};

// Read results
constexpr int kLoaderLoaded = 0;
constexpr int kLoaderDeliveredPart = 1; // a finished part is in the data output
constexpr int kLoaderNotFound = -1;
constexpr int kLoaderReadFailed = -2;
constexpr int kLoaderNotMine = -3;

using LoaderReadFn = int (*)(const LoaderRequest* request, BYTE** data, DWORD* size, char** reportedName,
                             DWORD* cookie);
using LoaderFreeFn = void (*)(void* userData, BYTE* data, char* reportedName, DWORD cookie,
                              LoadedPart_* part);
using LoaderDroppedFn = void (*)(void* userData, Loader_* loader, const char* referenceName);
using LoaderLodsFn = int (*)(void* userData, const char* name, IqornVector<LoaderLODStruct_TYP>* lods);
using LoaderAlternativesFn = int (*)(void* userData, const char* name,
                                     IqornVector<LoaderAlternativeStruct_TYP>* alternatives);
using LoaderBatchFn = void (*)(void* userData, int state);

// The seven words through which other subsystems register loaders.
struct LoaderCallbacks {
    LoaderReadFn read;       // required
    LoaderFreeFn free;       // required
    LoaderDroppedFn dropped; // optional: an entry of this loader left the table
    void* userData;
    LoaderLodsFn lods;                 // optional
    LoaderAlternativesFn alternatives; // optional
    LoaderBatchFn batch;               // optional: 1 when a batch of loads begins, 0 when it ends
};
static_assert(sizeof(LoaderCallbacks) == 7 * sizeof(void*));

class Loader_ {
public:
    Loader_(int32_t kind, const LoaderCallbacks& callbacks) : kind(kind), callbacks(callbacks) {}
    virtual ~Loader_() = default;
    int32_t kind;
    LoaderCallbacks callbacks;
};

class AllLoaders_;

// Parts whose last reference went, oldest first, within a byte budget.
struct ReleaseCache {
    static constexpr DWORD kDefaultBudget = 0x400000; // 4 MiB

    DWORD cachedBytes = 0;
    DWORD budget = kDefaultBudget;
    std::vector<LoadedPart_*> parts;
    BYTE enabled = 1;

    // Frees the part's data for other devices, evicts the oldest parts until it fits (a part larger
    // than the budget still stays, alone) and appends it.
    void Add(LoadedPart_* part, AllLoaders_& loaders);
    // Takes the part out again (its entry stays).
    void Revive(LoadedPart_* part);
    // Evicts everything, oldest first.
    void Flush(AllLoaders_& loaders);
    // Evicts the parts whose entry came from that loader, or has that kind, keeping the others' order.
    void DropLoader(const Loader_* loader, AllLoaders_& loaders);
    void DropKind(int32_t kind, AllLoaders_& loaders);

private:
    template <class Predicate> void DropIf(Predicate predicate, AllLoaders_& loaders);
};

class AllLoaders_ {
public:
    AllLoaders_();
    // Destroys the remaining entries, models first, then materials, then the rest, and deletes
    // every loader.
    virtual ~AllLoaders_();
    AllLoaders_(const AllLoaders_&) = delete;
    AllLoaders_& operator=(const AllLoaders_&) = delete;

    // The engine's keep-loaded-data options (one byte per loader kind), or null.
    void SetKeepDataOptions(const BYTE* options) { keepData_ = options; }
    // The cache from which a cached lookup takes back a part nobody held.
    void SetReleaseCache(ReleaseCache* cache) { cache_ = cache; }

    // 0: *entry is the entry (found in the table or new). 1: a loader delivered a finished part,
    // which goes to *part (released at once when part is null) and *entry stays null. Otherwise a
    // failure: -1 when nothing was found, or the last failure code of a loader.
    int ResolveName(int32_t kind, const char* name, bool useCache, LoadEntry** entry,
                    LoadedPart_** part = nullptr);
    int ResolveNameCached(int32_t kind, const char* name, LoadEntry** entry, LoadedPart_** part = nullptr) {
        return ResolveName(kind, name, true, entry, part);
    }
    // An entry of engine-owned bytes (copied; with null bytes only the size is kept).
    HRESULT AddMemoryEntry(DWORD size, const BYTE* bytes, int32_t kind, const char* name, LoadEntry** entry);
    // Records the part; the bytes go back now unless the kind's option keeps them.
    void AttachPart(LoadEntry* entry, LoadedPart_* part);
    // The entry's bytes go now, unless its kind keeps them: for a reader that has taken all it
    // needs from them before its part exists.
    void ReleaseUnkeptData(LoadEntry* entry);
    // True when the entry's bytes are the engine's own copy (a memory entry's, or a file the
    // default file loader read) and ReleaseUnkeptData frees them: a reader may then overwrite them,
    // or give their pages back, before it calls ReleaseUnkeptData.
    bool DataIsDisposable(const LoadEntry* entry) const;
    // Gives back the data, tells the loader, takes the entry out and deletes its part; E_FAIL for
    // an entry that is neither outside nor in the table.
    HRESULT DestroyEntry(LoadEntry* entry);
    // Hidden and outside: not found by name, not in the table, still known here so that its
    // loader's data can go back when the loader goes.
    LoadEntry* NewOutsideEntry(int32_t kind);
    // The entry leaves the outside list and is freed (FreeOutsideEntry); its part is not touched.
    void ForgetOutsideEntry(LoadEntry* entry);
    // Changes the reference name of an entry, keeping the name index up to date.
    void SetReferenceName(LoadEntry* entry, const char* name);

    int GetAlternatives(int32_t kind, const char* name,
                        IqornVector<LoaderAlternativeStruct_TYP>* alternatives);
    int GetLODs(int32_t kind, const char* name, IqornVector<LoaderLODStruct_TYP>* lods);

    void AddLoader(Loader_* loader, bool front);
    HRESULT RemoveLoader(const Loader_* loader);
    bool IsRegistered(const Loader_* loader) const;
    // Gives back the data of every entry of the loader (the part argument null) and clears the
    // entries' data and loader.
    void DetachLoader(const Loader_* loader);
    // Every table entry of the kind becomes hidden.
    void HideKind(int32_t kind);
    void NotifyBatch(int state);

    const std::vector<Loader_*>& Loaders() const { return loaders_; }
    const std::vector<LoadEntry*>& Entries() const { return entries_; }

private:
    void Append(LoadEntry* entry);
    void Index(LoadEntry* entry, const char* name);
    void Unindex(LoadEntry* entry, const char* name);
    void ReleaseData(LoadEntry* entry, LoadedPart_* part);
    bool KeepsData(int32_t kind) const;

    std::vector<Loader_*> loaders_;   // searched front to back
    std::vector<LoadEntry*> entries_; // creation order
    // Entries by upper-cased reference and requested name, in creation order: a hash keeps the
    // lookup fast with many entries and gives the same first match as a search of the table.
    // Looked up by view, so that taking an entry out (also while unwinding) allocates nothing.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::vector<LoadEntry*>, NameHash, std::equal_to<>> byName_;
    std::unordered_set<LoadEntry*> outside_;
    uint64_t nextSequence_ = 1;
    const BYTE* keepData_ = nullptr;
    ReleaseCache* cache_ = nullptr;
};
