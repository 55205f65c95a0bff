// The importer tests: a started engine with the importers installed, and loaders that serve
// bytes, levels of detail, alternatives and object chunk tables by name from memory.
#pragma once

#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "formats/importers/data_records.h"
#include "formats/importers/model_loader.h"
#include "platform/com/objbase.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wq5test {

// Lets a unique_ptr hold one reference to a model. Release gives up that reference and does not
// necessarily destroy the model, which others may still hold.
struct ModelReleaser {
    void operator()(Model_* m) const {
        if (m) m->Release();
    }
};
using ModelPtr = std::unique_ptr<Model_, ModelReleaser>;

// Changes ASCII letters only, whatever the locale, and leaves other bytes alone: "blob:7" becomes
// "BLOB:7". Storing and looking up both go through it, which makes names case-insensitive.
inline std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Loaders of kind 2 (model bytes, levels of detail, alternatives) and kind 4 (chunk tables) over
// maps by upper-case name.
class MemoryModels {
public:
    // Only files has an Add that upper-cases the name. Tests that fill the other maps directly
    // must write the keys in capitals, or the lookups will not find them.
    std::map<std::string, Bytes> files;
    std::map<std::string, std::vector<LoaderLODStruct_TYP>> lods;
    std::map<std::string, std::vector<LoaderAlternativeStruct_TYP>> alternatives;
    std::map<std::string, std::vector<std::pair<uint32_t, Bytes>>> chunks;
    // Counts the successful reads of model bytes by upper-case name, so a test can see whether a
    // second load went back to the loader. Misses and chunk table reads are not counted.
    std::map<std::string, int> reads;

    // The loaders get this object's address as their user data, so it must not be moved or copied
    // while they exist. The checks are EXPECTs because an ASSERT, which returns, cannot be used in
    // a constructor.
    MemoryModels() {
        LoaderCallbacks models{Read, Free, nullptr, this, Lods, Alternatives, nullptr};
        EXPECT_EQ(CreateLoader(kLoaderKindModel, &models, TRUE, &modelLoader_), S_OK);
        LoaderCallbacks tables{ReadChunks, FreeChunks, nullptr, this, nullptr, nullptr, nullptr};
        EXPECT_EQ(CreateLoader(kLoaderKindChunkTable, &tables, TRUE, &chunkLoader_), S_OK);
    }
    ~MemoryModels() {
        // The loaders belong to a running engine, so without one they are left alone. The fixture
        // destroys this object before it stops the engine.
        if (CurrentEngine()) {
            DestroyLoader(&modelLoader_);
            DestroyLoader(&chunkLoader_);
        }
    }
    void Add(const std::string& name, const Bytes& bytes) { files[Upper(name)] = bytes; }
    void Add(const std::string& name, const std::string& text) {
        files[Upper(name)] = Bytes(text.begin(), text.end());
    }

private:
    // Allocates with new[] because Free and FreeChunks return the name with delete[].
    static char* Copy(const char* name) {
        char* copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
        return copy;
    }
    static int Read(const LoaderRequest* request, BYTE** data, DWORD* size, char** reported, DWORD*) {
        auto* self = static_cast<MemoryModels*>(request->userData);
        auto it = self->files.find(Upper(request->name));
        // Declining is not an error; it tells the engine that this loader does not have the name.
        if (it == self->files.end()) return kLoaderNotMine;
        ++self->reads[it->first];
        // The extra byte gives even an empty file a real buffer. It is not part of the reported
        // size. The copy is skipped for an empty file, whose source pointer may be null.
        std::unique_ptr<BYTE[]> bytes(new BYTE[it->second.size() + 1]);
        if (!it->second.empty()) std::memcpy(bytes.get(), it->second.data(), it->second.size());
        *reported = Copy(request->name);
        *data = bytes.release();
        *size = static_cast<DWORD>(it->second.size());
        return kLoaderLoaded;
    }
    static void Free(void*, BYTE* data, char* reported, DWORD, LoadedPart_*) {
        delete[] data;
        delete[] reported;
    }
    // Gets the user pointer directly, where Read finds it in the request. A name without an entry
    // is declined, while an entry with an empty list counts as answered.
    static int Lods(void* user, const char* name, IqornVector<LoaderLODStruct_TYP>* out) {
        auto* self = static_cast<MemoryModels*>(user);
        auto it = self->lods.find(Upper(name));
        if (it == self->lods.end()) return kLoaderNotMine;
        for (const auto& lod : it->second)
            out->PushBack(lod);
        return 0;
    }
    static int Alternatives(void* user, const char* name, IqornVector<LoaderAlternativeStruct_TYP>* out) {
        auto* self = static_cast<MemoryModels*>(user);
        auto it = self->alternatives.find(Upper(name));
        if (it == self->alternatives.end()) return kLoaderNotMine;
        for (const auto& alternative : it->second)
            out->PushBack(alternative);
        return 0;
    }
    static int ReadChunks(const LoaderRequest* request, BYTE** data, DWORD* size, char** reported, DWORD*) {
        auto* self = static_cast<MemoryModels*>(request->userData);
        auto it = self->chunks.find(Upper(request->name));
        if (it == self->chunks.end()) return kLoaderNotMine;
        // The table travels through the byte interface as a pointer to this struct, so the
        // reported size is that of the struct and not of the chunks. FreeChunks casts it back and
        // is the only way to free it properly.
        auto* set = new ObjectChunkSet{static_cast<uint32_t>(it->second.size()), nullptr};
        set->entries = new ObjectChunkEntry[set->count];
        for (uint32_t i = 0; i < set->count; ++i) {
            const Bytes& bytes = it->second[i].second;
            set->entries[i] = {it->second[i].first, new BYTE[bytes.size() + 1],
                               static_cast<uint32_t>(bytes.size())};
            if (!bytes.empty()) std::memcpy(set->entries[i].data, bytes.data(), bytes.size());
        }
        *data = reinterpret_cast<BYTE*>(set);
        *size = sizeof(ObjectChunkSet);
        *reported = Copy(request->name);
        return kLoaderLoaded;
    }
    // Frees from the inside out: each chunk's bytes, then the entry array, then the set, since
    // each step needs the one outside it still alive.
    static void FreeChunks(void*, BYTE* data, char* reported, DWORD, LoadedPart_*) {
        auto* set = reinterpret_cast<ObjectChunkSet*>(data);
        if (set) {
            for (uint32_t i = 0; i < set->count; ++i)
                delete[] set->entries[i].data;
            delete[] set->entries;
            delete set;
        }
        delete[] reported;
    }

    Loader_* modelLoader_ = nullptr;
    Loader_* chunkLoader_ = nullptr;
};

class ImporterTest : public EngineTest {
protected:
    // The order matters: the importers and the memory loaders need a started engine. CoInitialize
    // must return S_OK, so COM may not already be initialised on this thread, which would give
    // S_FALSE.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        InstallModelImporters();
        memory = std::make_unique<MemoryModels>();
    }
    void TearDown() override {
        // The loaders go first, while the engine they are registered with still runs, and COM
        // closes last, after the engine has let go of its objects. If SetUp stopped early, memory
        // is null and the reset does nothing.
        memory.reset();
        EngineTest::TearDown();
        CoUninitialize();
    }
    // LoadModelEx of a name with the cache on and 3DS allowed.
    ModelPtr Load(const std::string& name, HRESULT* hr = nullptr, BYTE cache = 1, BYTE allow3ds = 1,
                  BYTE option = 0) {
        // Starts as null so that a load without a result gives an empty ModelPtr, even when the
        // HRESULT is S_OK. Otherwise the returned pointer takes over the reference.
        Model_* model = nullptr;
        const HRESULT result = LoadModelEx(name.c_str(), cache, allow3ds, option, &model, 0, 0);
        if (hr) *hr = result;
        return ModelPtr(model);
    }
    std::unique_ptr<MemoryModels> memory;
};

// The folder of Debian's assimp test models, or empty when the package is not installed.
inline std::string AssimpModelFolder() {
    // The first folder that exists wins. Callers can test for an empty string to skip their checks
    // on machines without the models.
    for (const char* folder : {"/usr/share/assimp/models", "/usr/share/assimp-testmodels"})
        if (std::filesystem::is_directory(folder)) return folder;
    return {};
}

// Whether the file is one of the kinds the importers read (3D Studio, DirectX, COLLADA).
inline bool IsAssimpImportKind(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold in a non-ASCII name. The extension keeps its dot, so "a.3DS" gives
    // ".3ds".
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".3ds" || ext == ".x" || ext == ".dae";
}

// Adds up the parts, so the total does not depend on how the triangles are split by material or
// object; a model without parts gives 0.
inline UINT TriangleCount(const Model_& m) {
    UINT n = 0;
    for (const ModelPartEntry& part : m.parts)
        n += part.triangleCount;
    return n;
}

} // namespace wq5test
