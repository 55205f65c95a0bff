// The COLLADA loader object and KMZ archives: it opens archives, selects their COLLADA document and
// serves archive members to the engine's loader table under references "*3#" archive path "*"
// member path, for the document itself (model loader) and for the images it names (texture
// loader). While a document from an archive loads, the archive base names its folder.
#pragma once

#include "engine/scene/loaders.h"
#include "formats/zip/zip_archive_reader.h"
#include "platform/com/object.h"

#include <map>
#include <memory>
#include <string>

class Model_;
class CColladaLoader;
class CColladaLoadContext;

constexpr const char* kArchiveReferencePrefix = "*3#";

// Loads a model by name through the engine's model loading; installed by it. Without one, archive
// models are not loaded (null, E_FAIL).
using ColladaModelLoadFn = HRESULT (*)(const char* name, Model_** model);
void SetColladaModelLoader(ColladaModelLoadFn loader);

struct IQVColladaZipLoadContext {
    virtual void Release() = 0;
    virtual ~IQVColladaZipLoadContext() = default;
    virtual void GetModelReference(std::string& reference) const = 0;
};

struct IQVColladaLoader {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // A context on the archive file when it holds a COLLADA member (reference receives the model
    // reference), else null.
    virtual CColladaLoadContext* OpenLoadContext(const char* path, std::string* reference) = 0;
    virtual bool IsArchiveReference(const char* text) const = 0;
    virtual bool SplitArchiveReference(const char* text, std::string* archivePath) const = 0;
    virtual Model_* LoadArchiveModel(const char* reference, const BYTE* data, DWORD size) = 0;

protected:
    ~IQVColladaLoader() = default;
};

// The loader's two Loader_s, its current load context, the batch nesting and, while a batch is
// open, the contexts of the archives it opened, by archive path.
struct ColladaLoaderRegistration {
    CColladaLoader* owner = nullptr;
    CColladaLoadContext* currentContext = nullptr; // not owned
    Loader_* modelLoader = nullptr;
    Loader_* textureLoader = nullptr;
    int batchDepth = 0;
    std::map<std::string, CColladaLoadContext*> cache;
    int archivesOpened = 0; // archives opened by member reads, for the tests
};

class CColladaLoadContext final : public IQVColladaZipLoadContext {
public:
    // On the archive file.
    CColladaLoadContext(const char* path, ColladaLoaderRegistration* registration);
    // On archive bytes in memory (which must outlive the context), named by path.
    CColladaLoadContext(const char* path, const BYTE* data, DWORD size,
                        ColladaLoaderRegistration* registration);
    ~CColladaLoadContext() override;

    void Release() override { delete this; }
    void GetModelReference(std::string& reference) const override;

    // The archive is open with members and a COLLADA member is selected.
    bool IsValid() const;
    // Makes the context the current load context and sets the archive base (when it has an owner
    // and a selected member).
    void Select();
    const std::string& ArchivePath() const { return archivePath_; }
    const CZipArchiveReader& Archive() const { return archive_; }
    // The member's index, found without regard to case, or -1.
    int FindMember(const std::string& name) const;

private:
    void SelectColladaMember();

    CZipArchiveReader archive_;
    int selected_ = -1;
    std::string archivePath_;
    std::vector<std::string> names_;
    ColladaLoaderRegistration* registration_;
};

class CColladaLoader final : public IQVColladaLoader {
public:
    // Count 1; becomes the current loader and registers its loaders (when the engine is started).
    CColladaLoader();

    ULONG AddRef() override { return refs_.AddRef(); }
    ULONG Release() override;
    CColladaLoadContext* OpenLoadContext(const char* path, std::string* reference) override;
    bool IsArchiveReference(const char* text) const override;
    bool SplitArchiveReference(const char* text, std::string* archivePath) const override;
    Model_* LoadArchiveModel(const char* reference, const BYTE* data, DWORD size) override;

    ColladaLoaderRegistration& Registration() { return *registration_; }

private:
    ~CColladaLoader();
    platform::com::RefCount refs_;
    std::unique_ptr<ColladaLoaderRegistration> registration_;
};

// The engine's current COLLADA loader (no reference added); E_INVALIDARG for a null out.
HRESULT GetColladaLoader(IQVColladaLoader** loader);
// Replaces it (no reference counting). Cleared before each test.
void SetColladaLoader(IQVColladaLoader* loader);
// The archive step of model loading: E_INVALIDARG for null arguments, E_FAIL without a loader or
// when the name is no archive with a COLLADA document; otherwise the model load's result.
HRESULT LoadModelFromArchiveFile(const char* name, Model_** model);

// "//" and "/./" become "/", a leading "./" goes, and each "../" removes itself with the segment
// before it.
std::string NormalizeArchivePath(const std::string& path);

// The loader callbacks.
int ColladaArchiveRead(const LoaderRequest* request, BYTE** data, DWORD* size, char** reportedName,
                       DWORD* cookie);
void ColladaArchiveFree(void* userData, BYTE* data, char* reportedName, DWORD cookie, LoadedPart_* part);
void ColladaLoadBatch(void* userData, int begin);
