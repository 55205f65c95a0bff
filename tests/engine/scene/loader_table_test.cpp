/*
 * Exercises the table that turns names into loaded parts, together with the loaders that supply
 * the bytes and the cache that keeps released parts. A request goes to the table first and then to
 * the registered loaders of its kind; the caller builds a part from the entry it gets and attaches
 * it. ScriptedLoader answers from memory and counts what is asked and given back, and Part counts
 * its destruction, so the tests can follow ownership on both sides. The last reference either
 * moves a part into the cache or ends it, depending on its entry and the cache's settings.
 */
#include "engine/render/all_globals.h"
#include "engine/scene/loader_api.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A loader over names and bytes held in memory.
struct ScriptedLoader {
    // Keys must be written in upper case, because Read looks up the upper-cased request. A key in
    // lower case would never be found.
    std::map<std::string, std::string> files;    // upper-cased name -> bytes
    std::map<std::string, std::string> reported; // upper-cased name -> the name it reports
    // Checked before the names, so a failing loader fails even for a file it has. The call still
    // counts as a read.
    int failure = 0;                             // answer for every name when not 0
    int reads = 0, frees = 0, dropped = 0;
    std::vector<int> batches;
    Loader_* loader = nullptr;

    // A loader goes before the state its callbacks use.
    ~ScriptedLoader() {
        // A test may never have registered the loader, may have destroyed it already or may have
        // shut the engine down, so each step is checked before the next relies on it. Leaving the
        // loader registered would leave the table with callbacks into an object that is gone.
        if (loader && CurrentEngine() && CurrentEngine()->loaders.IsRegistered(loader))
            DestroyLoader(&loader);
    }

    static std::string Upper(std::string s) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    // The result steers the table: 0 delivers bytes, 1 would deliver a finished part, -3 means the
    // name is not this loader's and another one may be asked, and other values are failures. On 0
    // both the bytes and the name pass to the table, which hands them back through Free.
    static int Read(const LoaderRequest* r, BYTE** data, DWORD* size, char** name, DWORD* cookie) {
        auto& self = *static_cast<ScriptedLoader*>(r->userData);
        ++self.reads;
        if (self.failure) return self.failure;
        const std::string key = Upper(r->name);
        auto it = self.files.find(key);
        if (it == self.files.end()) return -3;
        *data = new BYTE[it->second.size() + 1];
        std::copy(it->second.begin(), it->second.end(), *data);
        *size = static_cast<DWORD>(it->second.size());
        // Without an entry in reported the loader reports the upper-cased request, so the
        // requested name and the reference name come out the same.
        const std::string shown = self.reported.count(key) ? self.reported[key] : key;
        *name = CopyName(shown.c_str()).release();
        *cookie = 77;
        return 0;
    }
    // The counterpart of Read: both buffers were made with new[] and end here. The cookie has to
    // come back unchanged, since a loader may use it to find its own record of the delivery.
    static void Free(void* user, BYTE* data, char* name, DWORD cookie, LoadedPart_*) {
        auto& self = *static_cast<ScriptedLoader*>(user);
        EXPECT_EQ(cookie, 77u);
        ++self.frees;
        delete[] data;
        delete[] name;
    }
    static void Dropped(void* user, Loader_*, const char*) { ++static_cast<ScriptedLoader*>(user)->dropped; }
    static void Batch(void* user, int state) { static_cast<ScriptedLoader*>(user)->batches.push_back(state); }
    // The object's own address is the user data, so a ScriptedLoader must not be moved or copied
    // while it is registered.
    LoaderCallbacks Callbacks() { return {Read, Free, Dropped, this, nullptr, nullptr, Batch}; }
};

// A part that reports its end and what the cache asked of it.
struct Part : LoadedPart_ {
    explicit Part(LoadEntry* entry, std::vector<std::string>* log = nullptr, std::string name = "")
        : LoadedPart_(entry), log(log), name(std::move(name)) {}
    // The count and the log record when a part really ends, as opposed to being released into the
    // cache.
    ~Part() override {
        ++destroyed;
        if (log) log->push_back(name);
    }
    void DropDeviceData() override { ++dropped; }
    // May be null. When it is given it has to outlive the part, because the destructor writes to
    // it.
    std::vector<std::string>* log;
    std::string name;
    int dropped = 0;
    // Shared by all parts and all tests in the process, so the fixture sets it back to 0 before
    // each test.
    static inline int destroyed = 0;
};

class LoaderTable : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Part::destroyed = 0;
    }
    // What a loading function does: a table entry becomes a new part, a known one comes back.
    LoadedPart_* Load(int32_t kind, const char* name, bool cache = true) {
        // Each successful path leaves the caller with one reference. A finished part or a known
        // one comes back with its reference already counted, and a new part starts with its own.
        LoadEntry* entry = nullptr;
        LoadedPart_* delivered = nullptr;
        const int r = engine->loaders.ResolveName(kind, name, cache, &entry, &delivered);
        if (r == 1) return delivered;
        if (r != 0) return nullptr;
        // An entry that already has a part must not get another; building one here would leave two
        // parts for one name.
        if (entry->part) return entry->part;
        auto* part = new Part(entry);
        // Attaching completes the load. Unless the option to keep source bytes is set for this
        // kind, it is also the moment the bytes go back to the loader.
        engine->loaders.AttachPart(entry, part);
        return part;
    }
    // Makes a table entry without a loader or any bytes. The size is only a number here, but it is
    // what the cache counts, so large parts can be tested without the memory.
    LoadedPart_* Memory(const char* name, DWORD size, int32_t kind = kLoaderKindTexture) {
        LoadEntry* entry = nullptr;
        EXPECT_EQ(engine->loaders.AddMemoryEntry(size, nullptr, kind, name, &entry), S_OK);
        auto* part = new Part(entry);
        engine->loaders.AttachPart(entry, part);
        return part;
    }
    // The callbacks structure is a local, so CreateLoader must not depend on it after the call.
    // Front places the loader ahead of those already registered for the kind.
    ScriptedLoader* Register(ScriptedLoader& s, int32_t kind = kLoaderKindTexture, BOOL front = FALSE) {
        const LoaderCallbacks callbacks = s.Callbacks();
        EXPECT_EQ(CreateLoader(kind, &callbacks, front, &s.loader), S_OK);
        return &s;
    }
};

TEST_F(LoaderTable, NamesAreUpperCasedAndAPartIsLoadedOnce) {
    ScriptedLoader s;
    s.files["TEX\\WOOD.PNG"] = "wood";
    // The loader may report a fuller name than the one asked for. The table keeps both,
    // upper-cased, as requestedName and referenceName.
    s.reported["TEX\\WOOD.PNG"] = "c:\\maps>tex\\wood.png";
    Register(s);
    LoadedPart_* part = Load(kLoaderKindTexture, "tex\\wood.png");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->refCount, 1);
    EXPECT_STREQ(part->entry->requestedName.get(), "TEX\\WOOD.PNG");
    EXPECT_STREQ(part->entry->referenceName.get(), "C:\\MAPS>TEX\\WOOD.PNG");
    EXPECT_EQ(part->entry->data, nullptr); // given back once the part was built
    EXPECT_EQ(s.frees, 1);
    // The first is the requested name in another case and the second is the reported one. Both
    // lead to the same entry without asking the loader, and each adds a reference, hence the count
    // of 3 and the single read.
    for (const char* again : {"TEX\\Wood.PNG", "C:\\Maps>Tex\\Wood.png"}) {
        EXPECT_EQ(Load(kLoaderKindTexture, again), part) << again;
    }
    EXPECT_EQ(part->refCount, 3);
    EXPECT_EQ(s.reads, 1);
    EXPECT_EQ(Load(kLoaderKindMaterial, "tex\\wood.png"), nullptr); // another kind: not found
    EXPECT_EQ(Load(kLoaderKindTexture, ""), nullptr);
}

TEST_F(LoaderTable, LoadersAreAskedInTableOrderUntilOneAnswers) {
    ScriptedLoader notMine, failing, front, back;
    failing.failure = -7;
    back.files["X"] = "back";
    front.files["X"] = "front";
    // Registered in this order, the loaders are asked as front, notMine, back. The front one has
    // the file, so the other two are never reached.
    Register(notMine);
    Register(back);
    Register(front, kLoaderKindTexture, TRUE);
    LoadedPart_* part = Load(kLoaderKindTexture, "x");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->entry->loader, front.loader);
    EXPECT_EQ(notMine.reads, 0); // behind the front loader
    // Registered for another kind, so it does not disturb the texture lookup above. Its code
    // reaches the caller unchanged, and the entry is null.
    Register(failing, kLoaderKindModel);
    LoadEntry* entry = nullptr;
    EXPECT_EQ(engine->loaders.ResolveNameCached(kLoaderKindModel, "y", &entry), -7);
    EXPECT_EQ(entry, nullptr);
    // No loader is registered for this kind, which gives -1. A missing output pointer gives the
    // same answer.
    EXPECT_EQ(engine->loaders.ResolveNameCached(kLoaderKindChunkTable, "y", &entry), -1);
    EXPECT_EQ(engine->loaders.ResolveNameCached(kLoaderKindModel, "y", nullptr), -1);
}

TEST_F(LoaderTable, ALoaderMayDeliverAFinishedPart) {
    // Static because a lambda can become a plain callback only if it captures nothing.
    static LoadedPart_* finished;
    finished = new LoadedPart_;
    LoaderCallbacks callbacks{[](const LoaderRequest*, BYTE** data, DWORD*, char**, DWORD*) {
                                  *data = reinterpret_cast<BYTE*>(finished);
                                  return 1;
                              },
                              [](void*, BYTE*, char*, DWORD, LoadedPart_*) {},
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};
    Loader_* loader = nullptr;
    ASSERT_EQ(CreateLoader(kLoaderKindModel, &callbacks, TRUE, &loader), S_OK);
    EXPECT_EQ(Load(kLoaderKindModel, "anything"), finished);
    // A part that arrives ready-made gets no entry, so the next request for the same name would
    // ask the loader again. Its one reference belongs to the test, which ends it in the next line.
    EXPECT_TRUE(engine->loaders.Entries().empty());
    finished->Release();
}

// 1 MiB parts fill the 4 MiB cache; the next one evicts the oldest; a part larger than the budget
// empties the cache and stays alone; a lookup revives a cached part.
TEST_F(LoaderTable, ReleaseCacheKeepsItsBudgetOldestFirst) {
    // The cache's budget is 4 of these.
    constexpr DWORD MiB = 1 << 20;
    std::vector<LoadedPart_*> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back(Memory(("p" + std::to_string(i)).c_str(), MiB));
    for (int i = 0; i < 4; ++i)
        parts[i]->Release();
    ReleaseCache& cache = engine->releaseCache;
    // Exactly at the budget nothing is evicted; only going past it makes room.
    EXPECT_EQ(cache.cachedBytes, 4 * MiB);
    EXPECT_EQ(Part::destroyed, 0);
    EXPECT_EQ(static_cast<Part*>(parts[0])->dropped, 1); // device data go when a part enters the cache
    parts[4]->Release();
    EXPECT_EQ(Part::destroyed, 1); // p0
    // The front of the list is the oldest, and eviction starts there. Releasing p4 brought the sum
    // to 5 MiB, so p0 had to go and 4 MiB remained.
    EXPECT_EQ(cache.parts, (std::vector<LoadedPart_*>{parts[1], parts[2], parts[3], parts[4]}));
    EXPECT_EQ(cache.cachedBytes, 4 * MiB);

    LoadedPart_* big = Memory("big", 5 * MiB);
    // The four cached parts go one after another, which raises the count from 1 to 5, and the sum
    // is still above the budget. The part that was just released is kept all the same.
    big->Release();
    EXPECT_EQ(Part::destroyed, 5);
    EXPECT_EQ(cache.parts, (std::vector<LoadedPart_*>{big}));
    EXPECT_EQ(cache.cachedBytes, 5 * MiB);

    LoadEntry* entry = nullptr;
    ASSERT_EQ(engine->loaders.ResolveNameCached(kLoaderKindTexture, "BIG", &entry), 0);
    EXPECT_EQ(entry->part, big);
    // A cached part has no references, so the lookup gives it its first one again and takes it and
    // its bytes out of the cache. It is the same object, not a new load.
    EXPECT_EQ(big->refCount, 1);
    EXPECT_TRUE(cache.parts.empty());
    EXPECT_EQ(cache.cachedBytes, 0u);
    EXPECT_EQ(engine->loaders.ResolveNameCached(kLoaderKindTexture, "p0", &entry), -1); // evicted: gone

    // With the cache off, the last release destroys the part at once and takes its entry along.
    // The empty table also shows that the evicted parts left no entries behind.
    cache.enabled = 0;
    big->Release();
    EXPECT_EQ(Part::destroyed, 6);
    EXPECT_TRUE(engine->loaders.Entries().empty());
}

TEST_F(LoaderTable, ReleasingTooOftenChangesNothing) {
    LoadedPart_* part = Memory("once", 10);
    EXPECT_EQ(part->Release(), S_OK);
    // The part now has no references but is still alive in the cache. The extra release is refused
    // before it can push the count below zero or enter the part a second time.
    EXPECT_EQ(part->Release(), E_FAIL); // already cached
    EXPECT_EQ(engine->releaseCache.parts.size(), 1u);
}

TEST_F(LoaderTable, InvalidateLoaderKindGivesANewPart) {
    ScriptedLoader s;
    s.files["A"] = "a";
    s.files["B"] = "b";
    Register(s);
    // One part stays in use and the other goes to the cache, because invalidating treats the two
    // differently: the cached one is destroyed and the used one is only hidden from lookups.
    LoadedPart_* held = Load(kLoaderKindTexture, "a");
    Load(kLoaderKindTexture, "b")->Release(); // cached
    ASSERT_EQ(InvalidateLoaderKind(kLoaderKindTexture), S_OK);
    EXPECT_EQ(Part::destroyed, 1); // the cached one
    EXPECT_EQ(s.dropped, 1);
    LoadedPart_* fresh = Load(kLoaderKindTexture, "a");
    EXPECT_NE(fresh, held);
    // Two reads came before the invalidation and the third made the new part. The name no longer
    // leads to the old one, although it still exists.
    EXPECT_EQ(s.reads, 3);
    EXPECT_EQ(held->refCount, 1); // still valid
    held->Release();              // its hidden entry goes with it
    EXPECT_EQ(Part::destroyed, 2);
    // The hidden part did not go into the cache when its last reference went, since no lookup
    // could bring it back. What remains is the entry of the new part.
    EXPECT_EQ(engine->loaders.Entries().size(), 1u);
    EXPECT_EQ(Load(kLoaderKindTexture, "a"), fresh);
}

TEST_F(LoaderTable, DestroyLoaderLeavesHeldPartsValid) {
    ScriptedLoader s;
    s.files["KEPT"] = "kept";
    s.files["CACHED"] = "cached";
    Register(s);
    // Without this option the bytes would go back when each part is attached, and there would be
    // nothing left for DestroyLoader to return.
    ASSERT_EQ(SetEngineOption(kLoaderKindTexture, 1), S_OK); // entries keep their bytes
    LoadedPart_* kept = Load(kLoaderKindTexture, "kept");
    Load(kLoaderKindTexture, "cached")->Release();
    ASSERT_NE(kept->entry->data, nullptr);
    // Keeps the address, because DestroyLoader sets s.loader to null. From here on it is only
    // compared and never followed.
    Loader_* loader = s.loader;
    ASSERT_EQ(DestroyLoader(&s.loader), S_OK);
    EXPECT_EQ(s.loader, nullptr);
    EXPECT_EQ(Part::destroyed, 1); // the cached part
    // One for the cached entry and one for the part still in use. Both have to go back now,
    // because the Free callback cannot be called once the loader is gone.
    EXPECT_EQ(s.frees, 2);
    // The held part loses its source bytes and its link to the loader, but nothing else. Code that
    // uses an entry's loader has to expect null here.
    EXPECT_EQ(kept->entry->data, nullptr);
    EXPECT_EQ(kept->entry->loader, nullptr);
    EXPECT_EQ(kept->refCount, 1);
    // A loader that is not (or no longer) registered is not touched.
    Loader_* stale = loader;
    // The address is looked up among the registered loaders before anything is read through it. On
    // failure the caller's pointer stays as it was, whereas a null loader counts as already
    // destroyed.
    EXPECT_EQ(DestroyLoader(&stale), E_FAIL);
    EXPECT_EQ(stale, loader);
    Loader_* none = nullptr;
    EXPECT_EQ(DestroyLoader(&none), S_OK);
    EXPECT_EQ(DestroyLoader(nullptr), E_INVALIDARG);
    kept->Release();
}

TEST_F(LoaderTable, OptionsKeepTheSourceBytesOfTheirKindOnly) {
    ScriptedLoader s;
    s.files["T1"] = "first";
    s.files["T2"] = "second";
    Register(s);
    // Loaded before the option was set. The setting acts when a part is attached, so it does not
    // bring these bytes back, but the size is still known afterwards.
    LoadedPart_* before = Load(kLoaderKindTexture, "t1");
    ASSERT_EQ(SetEngineOption(kLoaderKindTexture, 1), S_OK);
    LoadedPart_* after = Load(kLoaderKindTexture, "t2");
    // Values that no correct answer would leave in place, so that each output is seen to be
    // written.
    DWORD size = 9;
    const BYTE* data = reinterpret_cast<const BYTE*>(1);
    const char* name = "x";
    EXPECT_EQ(GetTextureSourceData(before, &size, &data, &name), S_OK);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(data, nullptr);
    EXPECT_STREQ(name, "T1");
    EXPECT_EQ(GetTextureSourceData(after, &size, &data, &name), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "second");
    // A part without an entry never came from a loader. The query still succeeds and reports size
    // 0 and no bytes.
    LoadedPart_ loose;
    EXPECT_EQ(GetTextureSourceData(&loose, &size, &data, &name), S_OK);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(GetTextureSourceData(nullptr, &size, &data, &name), E_INVALIDARG);
    // Below the first kind, just past the last one and far beyond it.
    for (int32_t index : {-1, 5, 1000})
        EXPECT_EQ(SetEngineOption(index, 1), E_INVALIDARG) << index;
    EXPECT_EQ(SetEngineOption(kLoaderKindChunkTable, 1), S_OK);
}

// Bytes another loader handed over are its own: no reader may overwrite them.
TEST_F(LoaderTable, ALoadersBytesAreNotDisposable) {
    ScriptedLoader s;
    s.files["T1"] = "first";
    Register(s);
    LoadEntry* entry = nullptr;
    LoadedPart_* delivered = nullptr;
    // Resolved by hand and not through Load, because Load would attach a part straight away and
    // the bytes would be gone before they could be examined.
    ASSERT_EQ(engine->loaders.ResolveName(kLoaderKindTexture, "t1", true, &entry, &delivered), 0);
    ASSERT_NE(entry->data, nullptr);
    EXPECT_FALSE(engine->loaders.DataIsDisposable(entry));
    // Finishes the load, so the bytes go back to the loader and the entry does not stay without a
    // part.
    engine->loaders.AttachPart(entry, new Part(entry));
}

// A load without the cache makes an outside entry: never found by name, freed with its part, and
// its kept bytes go back to the loader that delivered them.
TEST_F(LoaderTable, LoadsWithoutTheCacheAreOutsideTheTable) {
    ScriptedLoader s;
    s.files["SOLO"] = "solo";
    Register(s);
    ASSERT_EQ(SetEngineOption(kLoaderKindTexture, 1), S_OK);
    // Both calls ask the loader and each makes its own part and entry, so the same name may exist
    // several times outside the table.
    LoadedPart_* first = Load(kLoaderKindTexture, "solo", false);
    LoadedPart_* second = Load(kLoaderKindTexture, "solo", false);
    EXPECT_NE(first, second);
    EXPECT_TRUE(engine->loaders.Entries().empty());
    EXPECT_EQ(first->entry->flags, kLoadEntryHidden | kLoadEntryOutside);
    first->Release();
    // Destroyed at once although the cache is on: an outside entry cannot be found by name, so
    // caching its part would serve nobody. The kept bytes go back in the same step.
    EXPECT_EQ(Part::destroyed, 1);
    EXPECT_EQ(s.frees, 1);
    ASSERT_EQ(DestroyLoader(&s.loader), S_OK); // the second entry's bytes go back now
    EXPECT_EQ(s.frees, 2);
    second->Release();
    // The bytes were already returned when the loader went. Ending the part must not hand them
    // over a second time.
    EXPECT_EQ(s.frees, 2);
}

TEST_F(LoaderTable, PartNamesAndLoadNames) {
    // A part without an entry has nowhere to keep a name, so naming it creates one. The flags mark
    // that entry as hidden and outside the table, so the new name cannot be looked up.
    auto* loose = new Part(nullptr);
    EXPECT_EQ(SetLoadedPartName(loose, "embedded\\Tex.png"), S_OK);
    ASSERT_NE(loose->entry, nullptr);
    EXPECT_EQ(loose->entry->flags, kLoadEntryHidden | kLoadEntryOutside);
    // Starts out not null to show that the call clears it. The part was never requested by name,
    // so only the reference name exists.
    char* requested = reinterpret_cast<char*>(1);
    char* reference = nullptr;
    EXPECT_EQ(GetTextureLoadNames(loose, &requested, &reference), S_OK);
    EXPECT_EQ(requested, nullptr);
    EXPECT_STREQ(reference, "EMBEDDED\\TEX.PNG");
    // The two names are copies that the caller has to free. The pair may hold a null, as the
    // requested name does here.
    EXPECT_EQ(FreeStringPair(&requested, &reference), S_OK);
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(SetLoadedPartName(nullptr, "x"), E_INVALIDARG);
    EXPECT_EQ(SetLoadedPartName(loose, nullptr), E_INVALIDARG);
    LoadedPart_ noEntry;
    EXPECT_EQ(GetTextureLoadNames(&noEntry, &requested, &reference), E_FAIL);
    EXPECT_EQ(GetTextureLoadNames(nullptr, &requested, &reference), E_INVALIDARG);
    loose->Release();
    EXPECT_EQ(Part::destroyed, 1);

    // Renaming a table entry: found by the new name, no longer by the old one.
    LoadedPart_* memory = Memory("old", 1);
    EXPECT_EQ(SetLoadedPartName(memory, "new"), S_OK);
    LoadEntry* entry = nullptr;
    EXPECT_EQ(engine->loaders.ResolveNameCached(kLoaderKindTexture, "NEW", &entry), 0);
    EXPECT_EQ(engine->loaders.ResolveNameCached(kLoaderKindTexture, "OLD", &entry), -1);
    // Two releases are needed: the part started with one reference and the successful lookup by
    // the new name added another. The lookup by the old name failed and added none.
    memory->Release();
    memory->Release();
}

TEST_F(LoaderTable, AttachmentsStayBalanced) {
    // Counts the references held on it, so 0 means that the part has given back everything it
    // took. Both objects must outlive the part.
    struct Counted : IQORNUnknown {
        int count = 0;
        void AddRef() override { ++count; }
        void Release() override { --count; }
    } a, b;
    auto* part = new Part(nullptr);
    // The address is the key, not the value; both hold 0 and still stand for different
    // attachments.
    const int key1 = 0, key2 = 0;
    EXPECT_EQ(SetPartAttachment(part, &key1, &a), S_OK);
    // Setting the same object again must leave the count at 1. If the old reference were dropped
    // before the new one was taken, an object with a single holder would be destroyed in between.
    EXPECT_EQ(SetPartAttachment(part, &key1, &a), S_OK); // the same object again
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(SetPartAttachment(part, &key1, &b), S_OK); // replaced
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(SetPartAttachment(part, &key2, &a), S_OK);
    IQORNUnknown* found = nullptr;
    EXPECT_EQ(GetPartAttachment(part, &key2, &found), S_OK);
    EXPECT_EQ(found, &a);
    EXPECT_EQ(a.count, 1) << "no reference added";
    // A key that was never set is not an error; the output is set to null, replacing the object
    // found before.
    EXPECT_EQ(GetPartAttachment(part, &a, &found), S_OK);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(SetPartAttachment(nullptr, &key1, &a), E_INVALIDARG);
    EXPECT_EQ(GetPartAttachment(nullptr, &key1, &found), E_INVALIDARG);
    // The part has no entry, so this ends it at once and releases what is attached under both
    // keys.
    part->Release();
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.count, 0);
}

TEST_F(LoaderTable, ReleasePartArrayReleasesEveryPart) {
    // The gap in the middle has to be skipped, as arrays may have unused places.
    auto** parts = new Part* [3] { new Part(nullptr), nullptr, new Part(nullptr) };
    parts[2]->AddRef();
    // A count of 0 is refused before anything is touched, so the array is still whole for the real
    // call below.
    EXPECT_EQ(ReleasePartArray(&parts, 0), E_INVALIDARG);
    // Saved first because the call gives up the array. The extra reference added above keeps this
    // part alive, so only the first one is destroyed.
    Part* third = parts[2];
    EXPECT_EQ(ReleasePartArray(&parts, 3), S_OK);
    EXPECT_EQ(parts, nullptr);
    EXPECT_EQ(Part::destroyed, 1);
    EXPECT_EQ(third->refCount, 1);
    third->Release();
    LoadedPart_** none = nullptr;
    EXPECT_EQ(ReleasePartArray(&none, 1), E_INVALIDARG);
}

TEST_F(LoaderTable, AlternativesAndLevelsOfDetail) {
    struct Lister {
        static int Lods(void* user, const char* name, IqornVector<LoaderLODStruct_TYP>* v) {
            // The user pointer leads to the answer to give, so a test can change what a registered
            // loader says without registering it again.
            const int answer = *static_cast<int*>(user);
            if (answer == 0) v->PushBack({std::string(name) + ".lod", 10.f});
            return answer;
        }
        static int Alternatives(void* user, const char* name, IqornVector<LoaderAlternativeStruct_TYP>* v) {
            const int answer = *static_cast<int*>(user);
            if (answer == 0) v->PushBack({std::string(name) + ".alt", 3});
            return answer;
        }
    };
    // Asking goes on past -3 and past the failure -9, and the later success wins with 0. One
    // failing loader therefore does not hide the answers of those behind it.
    int notMine = -3, failing = -9, answering = 0;
    for (int* user : {&notMine, &failing, &answering}) {
        LoaderCallbacks c{ScriptedLoader::Read, ScriptedLoader::Free, nullptr, user,
                          Lister::Lods,         Lister::Alternatives, nullptr};
        Loader_* loader;
        ASSERT_EQ(CreateLoader(kLoaderKindModel, &c, FALSE, &loader), S_OK);
    }
    qornVector<LoaderLODStruct_TYP> lods;
    // Left in the list to show that a query clears it first; the single result afterwards must be
    // the new one.
    lods.PushBack({"stale", 1});
    EXPECT_EQ(engine->loaders.GetLODs(kLoaderKindModel, "m", &lods), 0);
    ASSERT_EQ(lods.Size(), 1u);
    EXPECT_EQ(lods.At(0).name, "m.lod");
    qornVector<LoaderAlternativeStruct_TYP> alternatives;
    EXPECT_EQ(engine->loaders.GetAlternatives(kLoaderKindModel, "m", &alternatives), 0);
    EXPECT_EQ(alternatives.At(0).category, 3);
    // Now no loader succeeds. The result is the most recent failure, -4, and not the earlier -9,
    // and the list stays empty.
    answering = -4;
    EXPECT_EQ(engine->loaders.GetLODs(kLoaderKindModel, "m", &lods), -4); // the last failure
    EXPECT_EQ(lods.Size(), 0u);
    EXPECT_EQ(engine->loaders.GetLODs(kLoaderKindTexture, "m", &lods), -1);
    EXPECT_EQ(engine->loaders.GetLODs(kLoaderKindModel, "", &lods), -1);
}

TEST_F(LoaderTable, BatchAndLoadNotifications) {
    ScriptedLoader s;
    Register(s);
    EXPECT_EQ(NotifyLoadersBatchBegin(), S_OK);
    EXPECT_EQ(NotifyLoadersBatchEnd(), S_OK);
    // 1 marks the beginning of a batch and 0 its end; the loader gets each once.
    EXPECT_EQ(s.batches, (std::vector<int>{1, 0}));

    static std::vector<std::string> notified;
    // Static data outlive the test, so a repeated run in the same process would otherwise begin
    // with old lines.
    notified.clear();
    auto first = [](Loader_*, int32_t kind, const char* name, DWORD cookie, LoadedPart_*) {
        notified.push_back(std::to_string(kind) + ":" + name + ":" + std::to_string(cookie));
    };
    auto second = [](Loader_*, int32_t, const char*, DWORD, LoadedPart_*) {};
    EXPECT_EQ(SetLoadNotifyCallback(first), S_OK);
    // A callback that is in place is not replaced. It has to be removed with null first, which
    // keeps one user from silently taking the place of another.
    EXPECT_EQ(SetLoadNotifyCallback(second), E_FAIL);
    EXPECT_EQ(SetLoadNotifyCallback(nullptr), S_OK);
    EXPECT_EQ(SetLoadNotifyCallback(second), S_OK);
    EXPECT_EQ(SetLoadNotifyCallback(nullptr), S_OK);
    EXPECT_EQ(SetLoadNotifyCallback(first), S_OK);
    s.files["N"] = "n";
    LoadEntry* entry = nullptr;
    ASSERT_EQ(engine->loaders.ResolveNameCached(kLoaderKindTexture, "n", &entry), 0);
    // Resolving a name does not report anything by itself, as the single line expected next shows.
    // The code that builds the part has to send the notice, and kind, name and cookie come from
    // the entry.
    engine->NotifyPartLoaded(*entry, nullptr);
    EXPECT_EQ(notified, (std::vector<std::string>{"0:N:77"}));
    // No part was attached, so no release would ever remove this entry; it is taken out by hand.
    engine->loaders.DestroyEntry(entry);
}

// The table goes models first, then materials, then the rest; a part that lets go of another
// part while it is destroyed finds a consistent table.
TEST_F(LoaderTable, ShutdownDestroysModelsThenMaterialsThenTheRest) {
    std::vector<std::string> log;
    struct Holder : Part {
        using Part::Part;
        ~Holder() override {
            // Runs before the destructor of Part writes the name, so the held part is released
            // while its holder is only half gone.
            if (held) held->Release();
        }
        LoadedPart_* held = nullptr;
    };
    auto make = [&](const char* name, int32_t kind) {
        LoadEntry* entry = nullptr;
        engine->loaders.AddMemoryEntry(1, nullptr, kind, name, &entry);
        auto* part = new Holder(entry, &log, name);
        engine->loaders.AttachPart(entry, part);
        return part;
    };
    // Made in an order different from the one expected at the end, so the result cannot simply
    // come from the order of insertion.
    Holder* texture = make("texture", kLoaderKindTexture);
    Holder* material = make("material", kLoaderKindMaterial);
    Holder* model = make("model", kLoaderKindModel);
    Holder* lod = make("lod", kLoaderKindModel);
    make("chunks", kLoaderKindChunkTable);
    model->held = lod;        // a model holds its level of detail, of its own kind
    material->held = texture; // a material holds its texture
    // Each held part has two references, the table's own and the holder's. When the model goes it
    // only takes one away, so the level of detail is still there for the table to destroy next.
    lod->AddRef();
    texture->AddRef();
    // Called here and not left to TearDown, so that the log can be read while it still exists.
    ExitEngine();
    EXPECT_EQ(log, (std::vector<std::string>{"model", "lod", "material", "texture", "chunks"}));
}

TEST(QornVector, AppendAndRangeChecks) {
    qornVector<int> target, empty;
    target.PushBack(1);
    // With false the old contents are replaced, even by nothing, so the 1 pushed before is gone.
    EXPECT_EQ(target.Append(empty, false), 0u);
    EXPECT_EQ(target.Size(), 0u);
    qornVector<int> source;
    for (int i = 0; i < 3; ++i)
        source.PushBack(i);
    target.PushBack(9);
    // The result is the number of elements added, 3, and not the new size, which is 4.
    EXPECT_EQ(target.Append(source, true), 3u);
    EXPECT_EQ(target.items(), (std::vector<int>{9, 0, 1, 2}));
    // Four elements make index 3 the last valid one. At checks the range and throws, so a caller
    // may rely on it for an unchecked index.
    EXPECT_THROW(target.At(4), std::out_of_range);
    EXPECT_EQ(target.At(3), 2);
    // An element of the vector itself stays valid while the storage grows.
    for (int i = 0; i < 100; ++i)
        target.PushBack(target.Element(0));
    EXPECT_EQ(target.Element(target.Size() - 1), 9);
    std::vector<int> outside{5};
    // The wrapper works on the caller's vector and keeps no copy, so what is appended through it
    // shows up in outside. That vector has to live as long as the wrapper is used.
    qornVectorWrapper<int> wrapper(outside);
    wrapper.Append(source, true);
    EXPECT_EQ(outside, (std::vector<int>{5, 0, 1, 2}));
    struct Sum : IqornVectorVisitor<int> {
        int total = 0;
        void Visit(int* e) override { total += *e; }
    } sum;
    wrapper.ForEach(sum);
    // The visitor gets a pointer to each element of the wrapped vector: 5 + 0 + 1 + 2 = 8.
    EXPECT_EQ(sum.total, 8);
}

} // namespace
