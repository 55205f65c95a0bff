// Reading P3D object files into engine objects: the read codecs (record handling into the file's
// models, instances, material arrays, textures, lights and tables, then the objects), the loader
// object that keeps decoded data alive, the temporary blob loader through which decoded JPEG-2000
// images become textures, and the flat entries.
//
// Names inside a file are the writer's: while a codec decodes and creates objects, the texture and
// model names its records and material arrays use resolve only inside the file (its texture
// records) or below the file's folder, never as absolute, drive or network paths (p3d_names.h).
//
// A file counts as whole only when every chunk was sound, the end chunk was there and the digest
// matched; the flat entries answer S_FALSE for a file that was read but is not whole.
#pragma once

#include "engine/render/light_buffer_options.h"
#include "engine/scene/light.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/object.h"
#include "engine/scene/qorn_vector.h"
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_names.h"
#include "formats/p3d/p3d_records.h"
#include "platform/com/object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Texture_;
class Material_;

// Object slots at or above this are not created (the object array would have to hold them all).
constexpr DWORD kP3DMaxObjectSlot = 1u << 22;

// What reading met, beyond the objects.
struct P3DDecodeReport {
    P3DHeaderCheck header = P3DHeaderCheck::kTooShort;
    DWORD damagedChunks = 0; // CRC mismatch, unpacking failed, too large or cut
    P3DStop stop = P3DStop::kDataEnded;
    P3DDigestState digest = P3DDigestState::kMissing;
    DWORD damagedRecords = 0;   // chunks whose record walk met a record reaching past its end
    DWORD refusedRecords = 0;   // records that did not read (their content is lost)
    DWORD droppedInstances = 0; // instances whose object slot is too large
    DWORD refusedNames = 0;     // names that resolve to no file of this one
    bool whole = false;
};

// The base of the codecs: three operations a derived codec may override.
class CP3DCodec {
public:
    virtual ~CP3DCodec() = default;
    // Asked before a material array is used for an object; true makes the codec load the array's
    // materials again.
    virtual bool ShouldDropCachedMaterials() { return false; }
    // Once all objects exist.
    virtual void OnObjectsCreated() {}
    // After each texture record that produced a texture.
    virtual void OnTextureLoaded(Texture_* /*texture*/) {}
};

// Reference-counted container of one named blob.
class IP3DBlobContainer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IP3DBlobContainer() = default;
};

// A texture loader at the front of the engine's table that answers for one name with bytes it is
// given (not owned): -3 while it has no data or an empty name, -1 for every other name.
class CTempBlobLoader final : public IP3DBlobContainer {
public:
    CTempBlobLoader();
    ULONG AddRef() override { return refCount_.AddRef(); }
    ULONG Release() override;
    void SetBlob(const char* name, const BYTE* bytes, DWORD size);
    void ClearBlob();
    bool Registered() const { return loader_ != nullptr; }

private:
    ~CTempBlobLoader();
    static int Read(const LoaderRequest* request, BYTE** data, DWORD* size, char** name, DWORD* cookie);
    static void Free(void* user, BYTE* data, char* name, DWORD cookie, LoadedPart_* part);

    platform::com::RefCount refCount_;
    std::string name_;
    const BYTE* bytes_ = nullptr;
    DWORD size_ = 0;
    bool hasData_ = false;
    Loader_* loader_ = nullptr;
};

// Keeps the names a file uses inside the file or below its folder while it is decoded: a texture
// and a model loader at the front of the table that answer for every name. A name the file's own
// texture records made is found in the engine's cache before any loader is asked; a safe relative
// name is read from below the file's folder; anything else (absolute, drive, network, "..", or a
// name with no file) yields nothing, so that no other loader opens it as a path.
class P3DNameGuard {
public:
    explicit P3DNameGuard(const std::string& filePath);
    ~P3DNameGuard();
    P3DNameGuard(const P3DNameGuard&) = delete;
    P3DNameGuard& operator=(const P3DNameGuard&) = delete;
    DWORD Refused() const { return refused_; }
    // The name a loader ahead of this one serves now (empty: none): it is left to that loader.
    void Pass(const std::string& name) { passed_ = name; }

private:
    static int Read(const LoaderRequest* request, BYTE** data, DWORD* size, char** name, DWORD* cookie);
    static void Free(void* user, BYTE* data, char* name, DWORD cookie, LoadedPart_* part);

    P3DNameResolver resolver_;
    bool haveFolder_;
    DWORD refused_ = 0;
    std::string passed_;
    Loader_* loaders_[2] = {};
};

class CP3DReadCodec : public CP3DCodec {
public:
    // sharedBlobLoader: a slot that holds the temporary blob loader across codecs (may be null).
    explicit CP3DReadCodec(CTempBlobLoader** sharedBlobLoader = nullptr);
    ~CP3DReadCodec() override;
    CP3DReadCodec(const CP3DReadCodec&) = delete;
    CP3DReadCodec& operator=(const CP3DReadCodec&) = delete;

    // Where the file lies: its names resolve below this folder (empty: only inside the file).
    void SetFilePath(const std::string& path) { filePath_ = path; }

    // The reading rules and the record handling. False when the header checks refuse the file.
    bool Decode(const BYTE* data, size_t size, DWORD* timeLow, DWORD* timeHigh, const GUID* const* accepted);
    // The same over a reader whose chunks may have been read ahead (P3DFileReader::ReadAhead).
    bool Decode(P3DFileReader& reader, DWORD* timeLow, DWORD* timeHigh, const GUID* const* accepted);
    // One entry per object slot up to the largest slot (null where no instance is), each object
    // with one reference for the caller. False when the file had no model.
    bool CreateObjects(std::vector<Object_*>* objects, bool copyMaterials);

    const P3DDecodeReport& Report() const { return report_; }

    // The decoded data, for the loader interface and for tests.
    struct PendingSubRecord {
        DWORD type;
        std::vector<BYTE> data;
    };
    struct ModelEntry {
        Model_* model = nullptr; // one reference
        std::vector<P3DInstance> instances;
        std::vector<PendingSubRecord> pending;
    };
    struct MaterialArray {
        std::vector<BYTE> bytes;
        std::vector<std::string> names;
        std::vector<Material_*> materials; // loaded on first use, one reference each
        bool loaded = false;
        std::vector<Material_*> copies; // while objects get copies
    };
    using LightSet = std::vector<std::pair<Light_*, DWORD>>; // light (one reference) and slot

    // Model numbers as the file gives them; the numbers of type 1 records follow the others.
    const std::map<DWORD, ModelEntry>& Models() const { return models_; }
    const std::vector<MaterialArray>& MaterialArrays() const { return materialArrays_; }
    const std::vector<Texture_*>& Textures() const { return textures_; }
    const std::vector<LightSet>& LightSets() const { return lightSets_; }
    std::vector<LightList>& LightSetLists() { return lightSetLists_; }
    bool HasLightBufferOptions() const { return hasLightBufferOptions_; }
    const LightBufOptions& LightBufferOptions() const { return lightBufferOptions_; }
    int32_t LightSetWord() const { return lightSetWord_; }
    const std::vector<DWORD>& ValueList() const { return valueList_; }
    const P3DMaterialEntries36Record* Entries36() const { return hasEntries36_ ? &entries36_ : nullptr; }
    const P3DMaterialEntries76Record* Entries76() const { return hasEntries76_ ? &entries76_ : nullptr; }
    // Entry `index` of material array `array` (numbered from 1, as records name them), loaded on
    // first use, with a reference added; null when the array or the entry does not exist.
    Material_* ArrayMaterial(DWORD array, size_t index);

protected:
    void HandleRecord(const P3DRecord& record);

private:
    void ReadMesh(const P3DRecord& record);
    void ReadTexture(const P3DRecord& record);
    void ReadModelData(const P3DRecord& record);
    void ReadLightSet(const P3DRecord& record);
    void ReadLightSetList(const P3DRecord& record);
    Texture_* TextureFromJpeg2000(const std::string& name, P3DCursor image);
    bool LoadArray(MaterialArray& array);
    void ApplyFacePlanes(const std::vector<Object_*>& objects);
    // The guard lives from Decode to the end of CreateObjects, while the file's names are loaded.
    void EndNameGuard();

    CTempBlobLoader** sharedBlobLoader_;
    std::string filePath_;
    P3DDecodeReport report_;
    std::map<DWORD, ModelEntry> models_;
    DWORD meshRecords_ = 0; // the next model number of a type 5 or 8 record
    std::vector<MaterialArray> materialArrays_;
    std::vector<LightSet> lightSets_;
    std::vector<Texture_*> textures_;
    std::vector<LightList> lightSetLists_;
    P3DMaterialEntries36Record entries36_;
    P3DMaterialEntries76Record entries76_;
    bool hasEntries36_ = false;
    bool hasEntries76_ = false;
    std::vector<DWORD> valueList_;
    LightBufOptions lightBufferOptions_{};
    int32_t lightSetWord_ = 0;
    bool hasLightBufferOptions_ = false;
    std::vector<BYTE> facePlanes_;
    std::vector<BYTE> dropOut_;
    bool hasDropOut_ = false;
    std::unique_ptr<P3DNameGuard> guard_;
    bool created_ = false;
};

// What the wrapper layer keeps of a decoded file.
class IP3DLoader {
public:
    virtual ULONG AddRef() = 0;
    // At zero: Destroy.
    virtual ULONG Release() = 0;
    virtual void Destroy() = 0;
    // The model of the entry with a reference added; null for an index without model.
    virtual Model_* GetModel(DWORD index) = 0;
    // Moves the light-set lists to the caller (whose lists take over the references); false when
    // there are none.
    virtual bool TakeLightSetLists(std::vector<LightList>* lists) = 0;
    virtual bool GetLightBufferOptions(LightBufOptions* options, int32_t* word) = 0;
    virtual bool GetValueList(std::vector<DWORD>* values) = 0;

protected:
    ~IP3DLoader() = default;
};

class CP3DLoaderReadCodec final : public CP3DReadCodec, public IP3DLoader {
public:
    using CP3DReadCodec::CP3DReadCodec;
    ULONG AddRef() override { return refCount_.AddRef(); }
    ULONG Release() override;
    void Destroy() override { delete this; }
    Model_* GetModel(DWORD index) override;
    bool TakeLightSetLists(std::vector<LightList>* lists) override;
    bool GetLightBufferOptions(LightBufOptions* options, int32_t* word) override;
    bool GetValueList(std::vector<DWORD>* values) override;

private:
    platform::com::RefCount refCount_;
};

// --- Flat entries. accepted: a null-terminated array of pointers to format GUIDs.

// Clears the list, decodes the file and appends every object (one reference each). S_OK; S_FALSE
// when the file was read but is damaged; E_FAIL for a null path, a file that cannot be mapped or is
// refused. The time outputs (may be null) receive the header's time stamp.
HRESULT P3DLoadObjects(const char* path, IqornVector<Object_*>* objects, DWORD* timeLow, DWORD* timeHigh,
                       const GUID* const* accepted, P3DDecodeReport* report = nullptr);
// Maps the file and decodes it with P3DDecodeBuffer.
HRESULT P3DDecode(const char* path, const GUID* const* accepted, IqornVector<Object_*>* collector,
                  IP3DLoader** loader, P3DDecodeReport* report = nullptr);
// Decodes bytes in memory (path names the models "*1;path:n;" and is where the file's names
// resolve). The collector (when given) gets the object count reserved, then every slot in order,
// null slots included, and takes over the references; without one the objects are released. The
// loader (when asked for) keeps models, materials, textures and lights alive.
HRESULT P3DDecodeBuffer(const char* path, const GUID* const* accepted, const BYTE* data, size_t size,
                        IqornVector<Object_*>* collector, IP3DLoader** loader,
                        P3DDecodeReport* report = nullptr);
// P3DDecodeBuffer over a reader of the file's bytes, whose chunks may have been read ahead on
// another thread while the engine started (P3DFileReader::ReadAhead); the same objects and report.
HRESULT P3DDecodeReader(const char* path, const GUID* const* accepted, P3DFileReader& reader,
                        IqornVector<Object_*>* collector, IP3DLoader** loader,
                        P3DDecodeReport* report = nullptr);
