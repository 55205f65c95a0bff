// LoadModelEx: the loader table's bytes of a name, recognised by content and handed to their
// reader; then the levels of detail and alternatives the loaders list.
#include "formats/importers/model_loader.h"

#include "engine/render/all_globals.h"
#include "engine/scene/animation/qpan.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_array.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/model_loss.h"
#include "engine/scene/texture.h"
#include "formats/collada/collada_archive.h"
#include "formats/collada/collada_loader.h"
#include "formats/collada/collada_model.h"
#include "formats/importers/data_records.h"
#include "formats/importers/geometry_model.h"
#include "formats/importers/import_3ds.h"
#include "formats/importers/model_blob.h"
#include "formats/importers/records/content.h"
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/object_container.h"
#include "formats/importers/records/three_ds.h"
#include "platform/base/entry_guard.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Turns the bytes the loader table holds for a name into a model. LoadModelEx tries the archive
// loader, then resolves the name to an entry, and Decode picks a reader by the content of the
// entry's bytes. A reader may hand back a model together with a failure code, so LoadModelEx is
// where a failed load is undone. Levels of detail and alternatives are loaded through LoadModelEx
// again, with skip flags that bound the recursion. The current texture and material folders are
// shared state that a load sets before resolving the name and clears when it ends.
constexpr DWORD kCurrentDirectoryLimit = 260;

// The folder of a file name: the text before the later of the last "\" and "/", else the
// current directory (empty when it is longer than 260 characters).
std::string FolderOfName(const char* name) {
    const std::string text(name);
    // Both separators count, so "a/b\c.x" gives "a/b". A separator at position 0 gives an empty
    // folder, not the current directory.
    const size_t last = text.find_last_of("\\/");
    if (last != std::string::npos) return text.substr(0, last);
    char buffer[kCurrentDirectoryLimit] = {};
    const DWORD n = GetCurrentDirectoryA(kCurrentDirectoryLimit, buffer);
    // On success the call returns the length without the terminator, and for a buffer that is too
    // small the size it needs. The test against the limit therefore rejects a truncated result,
    // and 259 characters is the longest path accepted.
    return n > 0 && n < kCurrentDirectoryLimit ? std::string(buffer, n) : std::string();
}

// Clears both current folders when the call ends, however it ends.
struct CurrentFolders {
    explicit CurrentFolders(const char* name) {
        // A name that starts with '*' sets no folder. The destructor still runs for it and clears
        // both.
        if (name[0] == '*') return;
        const std::string folder = FolderOfName(name);
        if (folder.empty()) return;
        SetCurrentTextureFolder(folder.c_str());
        SetCurrentMaterialFolder(folder.c_str());
    }
    ~CurrentFolders() {
        SetCurrentTextureFolder(nullptr);
        SetCurrentMaterialFolder(nullptr);
    }
};

// P3D data: five words (magic, a word not read, the byte lengths of the animation, material and
// geometry sections), then the sections in that order.
HRESULT ReadP3DData(const BYTE* data, DWORD size, BYTE modelOption, LoadEntry* entry, Model_** out) {
    // These reads reach byte 19 before size is looked at, so the caller must pass at least 20
    // bytes.
    const uint32_t animationLength = LoadU32(data + 8);
    const uint32_t materialLength = LoadU32(data + 12);
    const uint32_t geometryLength = LoadU32(data + 16);
    // The sum is made in 64 bits: lengths of 0x80000000, 0x80000000 and 16 would wrap to 16 in 32
    // bits and pass. Sections that do not fit, or an absent geometry section, give S_OK with no
    // model.
    if (!FitsIn(kP3DHeaderSize, uint64_t{animationLength} + materialLength + geometryLength, size) ||
        geometryLength == 0)
        return S_OK;
    const BYTE* animationData = data + kP3DHeaderSize;
    const BYTE* materialData = animationData + animationLength;
    const BYTE* geometry = materialData + materialLength;
    KeyFrameAnimation_* animation = nullptr;
    // A damaged animation costs only the animation; the model is built without it.
    if (animationLength &&
        FAILED(CreateKeyFrameAnimation(animationData, animationLength, &animation, nullptr)))
        animation = nullptr;
    Material_** materials = nullptr;
    DWORD materialCount = 0;
    // Materials are optional in the same way. The count is zeroed with the pointer because the
    // count alone decides below whether records are applied.
    if (materialLength &&
        FAILED(LoadMaterialArray(materialData, materialLength, &materials, &materialCount, nullptr))) {
        materials = nullptr;
        materialCount = 0;
    }
    HRESULT hr = E_FAIL;
    // The constructor reports through hr, which starts as a failure. The model goes to the caller
    // even when hr failed, and LoadModelEx then disposes of it.
    auto* model = new Model_(modelOption, geometry, geometryLength, nullptr, 0, animation, entry, &hr);
    ReleaseKeyFrameAnimation(&animation);
    if (SUCCEEDED(hr) && materialCount) model->ApplyPartMaterialRecords(materials, materialCount);
    // The array is released only after its records have been applied, and also when the model
    // failed.
    if (materials) ReleasePartArray(&materials, materialCount);
    *out = model;
    return hr;
}

// Works in two stages: the container is unpacked into a local buffer, and the object body is
// parsed from that. If either stage fails the answer is S_OK with no model. The model gets an
// empty record list.
HRESULT ReadObjectContainer(const BYTE* data, DWORD size, BYTE modelOption, LoadEntry* entry, Model_** out) {
    std::vector<BYTE> body;
    ObjectBody read;
    if (!UnpackObjectContainer(data, size, &body) || !ReadObjectBody(body.data(), body.size(), &read))
        return S_OK;
    return BuildModelFromObjectBody(std::move(read), modelOption, {}, entry, out);
}

// The header check must come first: it proves that the block's offset and length lie inside data,
// which the split then relies on.
HRESULT ReadBramo(const BYTE* data, DWORD size, BYTE modelOption, LoadEntry* entry, Model_** out) {
    BramoFile file;
    SplitBlock split;
    if (!ReadBramoFile(data, size, &file) ||
        !SplitGeometryBlock(data + file.blockOffset, file.blockLength, true, &split))
        return S_OK;
    std::vector<ImportedDataRecord> records = RecordsOfDescriptors(data, file.descriptors);
    HRESULT hr;
    // Both forms of block get the file's data records, but the header's model switches go only to
    // a plain geometry block.
    if (split.isObjectBody) {
        hr = BuildModelFromObjectBody(std::move(split.body), modelOption, records, entry, out);
    } else {
        GeometryBuildInput in;
        in.modelOption = modelOption;
        // The input holds a pointer to the local split, so it is good only for the build call
        // below.
        in.geometry = &split.geometry;
        in.switches = file.switches;
        in.narrowRecords = true;
        in.records = std::move(records);
        in.entry = entry;
        hr = BuildModelFromGeometryBlock(in, out);
    }
    // The header's object name is applied last, and only to a model that was built successfully.
    if (SUCCEEDED(hr) && *out) (*out)->SetName(file.objectName.c_str());
    return hr;
}

HRESULT ReadObjectBlobData(const BYTE* data, DWORD size, const char* name, BYTE modelOption, LoadEntry* entry,
                           Model_** out) {
    // The data records are looked up by the object's name, not taken from the blob's bytes, which
    // hold only names and geometry.
    CollectedRecords collected;
    CollectChunkTableRecords(name, &collected);
    ObjectBlobView view;
    SplitBlock split;
    if (!ReadObjectBlob(data, size, &view) ||
        !SplitGeometryBlock(view.block, view.blockLength, false, &split))
        return S_OK;
    if (split.isObjectBody)
        return BuildModelFromObjectBody(std::move(split.body), modelOption, collected.Records(), entry, out);
    // The list's names are the block's texture names by index.
    const std::vector<std::string> names = SplitNameList(view.nameList, view.nameListLength);
    split.geometry.textureNames = names;
    // The input points at split and names, both local, so they have to outlive the build.
    GeometryBuildInput in;
    in.modelOption = modelOption;
    in.geometry = &split.geometry;
    in.narrowRecords = true;
    in.nameList = &names;
    in.records = collected.Records();
    in.entry = entry;
    return BuildModelFromGeometryBlock(in, out);
}

HRESULT Read3ds(const BYTE* data, DWORD size, LoadEntry* entry, Model_** out) {
    Scene3ds scene;
    // A failed parse returns without the call to Free3dsScene; after a good parse the scene is
    // freed whatever the build returned.
    if (!Parse3dsData(data, size, &scene)) return S_OK;
    const HRESULT hr = Build3dsModel(&scene, false, entry, out);
    Free3dsScene(&scene);
    return hr;
}

// The document is built without entry; the model and the entry then record each other and the
// load notification runs.
HRESULT ReadCollada(AllGlobals_* engine, const BYTE* data, DWORD size, LoadEntry* entry, Model_** out) {
    // The document's bytes go as soon as the reader has taken what it needs from them; when they
    // are the engine's own copy, the pages of the lists read go already while it reads.
    const HRESULT hr = LoadColladaModel(
        data, size, out, [&] { engine->loaders.ReleaseUnkeptData(entry); },
        engine->loaders.DataIsDisposable(entry));
    // The loader was not given the entry, so model and entry are tied together here, before the
    // notification that passes both on.
    if (SUCCEEDED(hr) && *out) {
        (*out)->entry = entry;
        engine->loaders.AttachPart(entry, *out);
        engine->NotifyPartLoaded(*entry, *out);
    }
    // Also reached when the load returned a failure, so the archive base does not carry over to
    // the next load.
    SetArchiveBase(nullptr);
    return hr;
}

// The reader of the entry's bytes. S_OK with or without a model, or a failure code; a model made
// is in *out also on failure (attached to the entry, or not yet).
HRESULT Decode(AllGlobals_* engine, const char* name, LoadEntry* entry, BYTE allow3ds, BYTE modelOption,
               Model_** out) {
    const BYTE* data = entry->data;
    const DWORD size = entry->size;
    HRESULT hr = E_FAIL;
    switch (DetectModelContent(data, size)) {
    case ModelContent::P3D:
        return ReadP3DData(data, size, modelOption, entry, out);
    case ModelContent::ModelBlob:
        return ReadModelBlobData(data, size, name, modelOption, entry, out);
    case ModelContent::SP3D:
        hr = LoadSP3DModel(data, size, entry, out);
        // E_FAIL without a model means the scene data did not read, which the other readers report
        // as S_OK with no model. E_FAIL with a model is a failed construction and stays a failure.
        return hr == E_FAIL && !*out ? S_OK : hr;
    // This constructor reads the bytes itself. The output is set even when hr reports a failure,
    // so that the caller can release the model.
    case ModelContent::DirectX:
        *out = new Model_(data, size, entry, &hr);
        return hr;
    case ModelContent::ThreeDS:
        // The refusal code has its top bit set, so FAILED catches it and the entry is discarded
        // like that of any other failed load.
        return allow3ds ? Read3ds(data, size, entry, out) : kModel3dsNotAllowed;
    case ModelContent::ObjectContainer:
        return ReadObjectContainer(data, size, modelOption, entry, out);
    case ModelContent::Bramo:
        return ReadBramo(data, size, modelOption, entry, out);
    case ModelContent::ObjectBlob:
        return ReadObjectBlobData(data, size, name, modelOption, entry, out);
    case ModelContent::Collada:
        return ReadCollada(engine, data, size, entry, out);
    // Content no reader knows is a failure, unlike recognised content that does not read.
    case ModelContent::Unknown:
        break;
    }
    return E_FAIL;
}

// Appends the listed levels to the model in ascending switch distance. A level that fails to load,
// or gives no model, is left out without failing the main model.
void AddLevelsOfDetail(AllGlobals_* engine, Model_* model, const char* reference, BYTE cache, BYTE allow3ds,
                       BYTE modelOption) {
    qornVector<LoaderLODStruct_TYP> lods;
    // A non-zero answer simply means no levels are added.
    if (engine->loaders.GetLODs(kLoaderKindModel, reference, &lods) != 0) return;
    std::vector<LoaderLODStruct_TYP> sorted(lods.items().begin(), lods.items().end());
    // The stable sort keeps the listed order for equal distances: 50, 10, 50 becomes 10, then the
    // first 50, then the second.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.switchDistance < b.switchDistance; });
    for (const LoaderLODStruct_TYP& lod : sorted) {
        model->levelsOfDetail.reserve(model->levelsOfDetail.size() + 1); // a loaded level is never lost
        Model_* level = nullptr;
        // Both skip flags are set, so a level gets no levels or alternatives of its own and the
        // recursion ends here.
        if (LoadModelEx(lod.name.c_str(), cache, allow3ds, modelOption, &level, 1, 1) == S_OK && level)
            model->levelsOfDetail.emplace_back(level, lod.switchDistance);
    }
}

// Works like AddLevelsOfDetail but keeps the listed order and stores a category with each model.
void AddAlternatives(AllGlobals_* engine, Model_* model, const char* reference, BYTE cache, BYTE allow3ds,
                     BYTE modelOption) {
    qornVector<LoaderAlternativeStruct_TYP> alternatives;
    if (engine->loaders.GetAlternatives(kLoaderKindModel, reference, &alternatives) != 0) return;
    const std::vector<LoaderAlternativeStruct_TYP> listed(alternatives.items().begin(),
                                                          alternatives.items().end());
    for (const LoaderAlternativeStruct_TYP& alternative : listed) {
        // Room is made before the load, so adding the model needs no allocation at a time when
        // only the local pointer holds it.
        model->alternatives.reserve(model->alternatives.size() + 1);
        Model_* loaded = nullptr;
        // An alternative loads its own levels of detail but no further alternatives. The deepest
        // chain is thus model, alternative, level of that alternative.
        if (LoadModelEx(alternative.name.c_str(), cache, allow3ds, modelOption, &loaded, 0, 1) == S_OK &&
            loaded)
            model->alternatives.emplace_back(loaded, alternative.category);
    }
}

// Adapts LoadModel to the material hook. It goes through a local because a Model_** cannot be
// passed as a LoadedPart_**. S_OK without a model becomes E_FAIL, so success here implies a part.
HRESULT LoadModelAsPart(const char* name, LoadedPart_** part) {
    if (!part) return E_INVALIDARG;
    Model_* model = nullptr;
    const HRESULT hr = LoadModel(name, &model);
    *part = model;
    return hr == S_OK && !model ? E_FAIL : hr;
}

HRESULT LoadArchiveDocument(const char* name, Model_** model) {
    // A null output makes LoadModel fail, so the test below does not dereference it.
    const HRESULT hr = LoadModel(name, model);
    return hr == S_OK && !*model ? E_FAIL : hr;
}

} // namespace

HRESULT LoadBramoModelData(const BYTE* data, DWORD size, BYTE modelOption, Model_** model) {
    // The engine check comes before the output is cleared, so without a started engine the output
    // keeps its old value.
    if (!StartedEngine()) return E_FAIL;
    if (!model) return E_INVALIDARG;
    *model = nullptr;
    // Tested here so that foreign data gives E_FAIL; past this point a file that does not read
    // gives S_OK with no model.
    if (!data || !IsBramoObjectData(data, size)) return E_FAIL;
    // The null entry keeps the model outside the loader table.
    return platform::GuardEntry([&] { return ReadBramo(data, size, modelOption, nullptr, model); });
}

HRESULT LoadModelEx(const char* name, BYTE cache, BYTE allow3ds, BYTE modelOption, Model_** out,
                    BYTE skipLevelsOfDetail, BYTE skipAlternatives) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!out || !name) return E_INVALIDARG;
    *out = nullptr;
    if (!*name) return E_FAIL;
    return platform::GuardEntry([&] {
        // What the file loses on the way is said once the outermost load ends.
        const ModelLossScope losses(name);
        Model_* archived = nullptr;
        // The archive loader sees every non-empty name first. Any outcome other than S_OK with a
        // model falls through to the loader table, and its failure code is dropped.
        if (LoadModelFromArchiveFile(name, &archived) == S_OK && archived) {
            *out = archived;
            return S_OK;
        }
        // Has to precede ResolveName and Decode. The folder comes from the name asked for, not
        // from the entry's reference name.
        CurrentFolders folders(name);
        LoadEntry* entry = nullptr;
        LoadedPart_* delivered = nullptr;
        const int found = engine->loaders.ResolveName(kLoaderKindModel, name, cache != 0, &entry, &delivered);
        // A loader may deliver a finished part instead of bytes. It is returned as it is, without
        // levels or alternatives, and the cast relies on loaders of this kind delivering models.
        if (found == kLoaderDeliveredPart) {
            *out = static_cast<Model_*>(delivered);
            return S_OK;
        }
        // The table's own code is passed on as the result; a loaded answer without an entry
        // becomes E_FAIL.
        if (found != kLoaderLoaded || !entry)
            return found != kLoaderLoaded ? static_cast<HRESULT>(found) : E_FAIL;
        // A model the table already holds comes back as it is: loading its levels of detail and
        // alternatives again would append them to its lists a second time.
        if (entry->part) {
            *out = static_cast<Model_*>(entry->part);
            return S_OK;
        }
        // 6 and 7. On failure the entry goes with whatever was built on it, so that a later load
        // asks the loaders again.
        Model_* model = nullptr;
        // A model already attached to the entry is left to the entry, and one not yet attached is
        // released here. The test reads entry->part, so it has to come before DestroyEntry.
        const auto discard = [&] {
            if (model && entry->part != model) model->Release();
            engine->loaders.DestroyEntry(entry);
        };
        // Decode has a guard of its own so that its outcome comes back here and discard can run.
        // It writes straight to model, so a partly finished load is visible too.
        HRESULT hr =
            platform::GuardEntry([&] { return Decode(engine, name, entry, allow3ds, modelOption, &model); });
        // A load that succeeds without a model also discards its entry, so the empty result is not
        // kept under the name.
        if (FAILED(hr) || !model) {
            discard();
            return FAILED(hr) ? hr : S_OK;
        }
        hr = platform::GuardEntry([&] {
            // The entry's reference name, when it has one, replaces the name asked for as the key
            // of both lists. The copy stays valid during the nested loads.
            const std::string reference = entry->referenceName ? entry->referenceName.get() : name;
            if (!skipLevelsOfDetail)
                AddLevelsOfDetail(engine, model, reference.c_str(), cache, allow3ds, modelOption);
            if (!skipAlternatives)
                AddAlternatives(engine, model, reference.c_str(), cache, allow3ds, modelOption);
            return S_OK;
        });
        // Single levels or alternatives that fail were already skipped by the helpers. A failure
        // here is one of the guarded block itself, and it gives up the whole model while the
        // output stays null.
        if (FAILED(hr)) {
            discard();
            return hr;
        }
        *out = model;
        return S_OK;
    });
}

// The defaults are: cached, 3D Studio data allowed, model option 0, levels of detail and
// alternatives loaded.
HRESULT LoadModel(const char* name, Model_** model) {
    return LoadModelEx(name, 1, 1, 0, model, 0, 0);
}

HRESULT LoadModelWithOptions(const char* name, BYTE cache, BYTE allow3ds, Model_** model) {
    return LoadModelEx(name, cache, allow3ds, 0, model, 0, 0);
}

HRESULT LoadModelWithOptionsEx(const char* name, BYTE cache, BYTE allow3ds, BYTE modelOption,
                               Model_** model) {
    return LoadModelEx(name, cache, allow3ds, modelOption, model, 0, 0);
}

// The hooks get the wrappers rather than LoadModel, because the wrappers turn S_OK without a model
// into E_FAIL.
void InstallModelImporters() {
    SetMaterialModelLoader(LoadModelAsPart);
    SetColladaModelLoader(LoadArchiveDocument);
}
