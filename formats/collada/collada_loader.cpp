/*
 * Serves COLLADA documents and the images beside them out of zip archives. Opening an archive
 * builds a load context, which picks a .dae member, becomes the registration's current context and
 * sets the archive base. The model load then runs on a "*3#" reference, and the read callback
 * resolves such references against the current context or briefly opens another archive. Contexts
 * opened by reads inside a batch stay in the registration's cache until the outermost batch ends.
 * The current loader, the model load function and the archive base are shared state with no
 * locking here.
 */
#include "formats/collada/collada_loader.h"

#include "formats/collada/collada_archive.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/util/file_helpers.h"
#include "platform/base/entry_guard.h"
#include "platform/testing/seams.h"

#include <cstring>
#include <memory>

namespace {

IQVColladaLoader* g_loader = nullptr;
ColladaModelLoadFn g_modelLoader = nullptr;
// The comma expression exists for its side effect: registering the reset during static
// initialisation, with true as the stored value.
const bool g_reset = (platform::testing::RegisterReset([] {
                          g_loader = nullptr;
                          g_modelLoader = nullptr;
                      }),
                      true);

// Folds only A to Z, independent of the locale; bytes outside ASCII must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool EndsWithDae(const std::string& name) {
    return name.size() >= 4 && EqualNoCase(name.substr(name.size() - 4), ".dae");
}

// Splits "*3#" archive "*" member; false for any other text.
bool SplitReference(const char* text, std::string* archive, std::string* member) {
    if (!text || std::strncmp(text, kArchiveReferencePrefix, 3) != 0) return false;
    // The first star after the prefix ends the archive path: "*3#a.kmz*models/b.dae" gives "a.kmz"
    // and "models/b.dae". Either out pointer may be null.
    const char* star = std::strchr(text + 3, '*');
    if (!star) return false;
    if (archive) archive->assign(text + 3, star);
    if (member) member->assign(star + 1);
    return true;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes at the replacement itself, so runs collapse fully: "a///b" becomes
    // "a//b", then "a/b". This ends only because each replacement used here is shorter than what
    // it replaces.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
}

CColladaLoadContext* OpenArchive(ColladaLoaderRegistration& r, const std::string& path) {
    if (r.batchDepth > 0) {
        // A cached context is selected again, as a new one would be by its constructor. The caller
        // therefore has to restore the previous context and base in both cases.
        if (auto it = r.cache.find(path); it != r.cache.end()) {
            it->second->Select();
            return it->second;
        }
    }
    ++r.archivesOpened;
    return new CColladaLoadContext(path.c_str(), &r);
}

// Takes over the context. In a batch the cache keeps it, even when its archive failed to open, so
// later reads in the batch do not try that file again. Outside a batch, or when the cache already
// holds a different context for the path, it is destroyed.
void CloseArchive(ColladaLoaderRegistration& r, CColladaLoadContext* context) {
    if (r.batchDepth > 0) {
        if (r.currentContext == context) r.currentContext = nullptr;
        if (r.cache.emplace(context->ArchivePath(), context).second) return;
        if (r.cache[context->ArchivePath()] == context) return;
    }
    context->Release();
}

void EndBatch(ColladaLoaderRegistration& r) {
    std::map<std::string, CColladaLoadContext*> cached;
    // The map is emptied before the releases, so the registration never holds pointers to
    // destroyed contexts.
    cached.swap(r.cache);
    for (auto& [path, context] : cached)
        context->Release();
}

} // namespace

void SetColladaModelLoader(ColladaModelLoadFn loader) {
    g_modelLoader = loader;
}

std::string NormalizeArchivePath(const std::string& path) {
    std::string text = path;
    ReplaceAll(text, "//", "/");
    ReplaceAll(text, "/./", "/");
    if (text.compare(0, 2, "./") == 0) text.erase(0, 2);
    // Each round drops the segment before the leftmost "../": "a/b/../c.png" splits into "a/b/"
    // and "c.png", the head shrinks to "a/", and the result is "a/c.png". With nothing left to
    // drop the "../" just disappears, so "../c.png" becomes "c.png".
    for (size_t at = text.find("../"); at != std::string::npos; at = text.find("../")) {
        std::string head = text.substr(0, at);
        if (!head.empty() && head.back() == '/') head.pop_back();
        const size_t slash = head.rfind('/');
        head = slash == std::string::npos ? std::string() : head.substr(0, slash + 1);
        text = head + text.substr(at + 3);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Contexts

CColladaLoadContext::CColladaLoadContext(const char* path, ColladaLoaderRegistration* registration)
    : archive_(path), archivePath_(path ? path : ""), registration_(registration) {
    SelectColladaMember();
}

CColladaLoadContext::CColladaLoadContext(const char* path, const BYTE* data, DWORD size,
                                         ColladaLoaderRegistration* registration)
    : archive_(data, size), archivePath_(path ? path : ""), registration_(registration) {
    SelectColladaMember();
}

void CColladaLoadContext::SelectColladaMember() {
    if (!archive_.IsValid()) return;
    archive_.GetNames(names_);
    // The first .dae in archive order wins. The dot test spares most other names the substring
    // made by EndsWithDae.
    for (size_t i = 0; i < names_.size(); ++i) {
        const std::string& n = names_[i];
        if (n.size() >= 4 && n[n.size() - 4] == '.' && EndsWithDae(n)) {
            selected_ = static_cast<int>(i);
            break;
        }
    }
    Select();
}

void CColladaLoadContext::Select() {
    // A member named just ".dae" has no stem, so it stays selected but changes neither the current
    // context nor the base.
    if (!registration_ || selected_ < 0 || names_[static_cast<size_t>(selected_)].size() <= 4) return;
    registration_->currentContext = this;
    const std::string& name = names_[static_cast<size_t>(selected_)];
    const std::string stem = name.substr(0, name.size() - 4);
    const size_t slash = stem.rfind('/');
    // The folder keeps its trailing slash so that relative names can be appended:
    // "models/house.dae" in a.kmz gives the base "*3#a.kmz*models/". A document at the archive
    // root gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : stem.substr(0, slash + 1);
    SetArchiveBase((kArchiveReferencePrefix + archivePath_ + "*" + folder).c_str());
}

CColladaLoadContext::~CColladaLoadContext() {
    // Only the current context leaves the archive base behind.
    if (IsValid() && registration_ && registration_->currentContext == this) {
        registration_->currentContext = nullptr;
        SetArchiveBase(nullptr);
    }
}

bool CColladaLoadContext::IsValid() const {
    return archive_.IsValid() && selected_ >= 0;
}

void CColladaLoadContext::GetModelReference(std::string& reference) const {
    reference = kArchiveReferencePrefix + archivePath_ + "*";
    if (selected_ >= 0) reference += names_[static_cast<size_t>(selected_)];
}

int CColladaLoadContext::FindMember(const std::string& name) const {
    // Positions in names_ double as member indexes for the archive reader, so the list must keep
    // the reader's order. Of names that differ only in case, the first is found.
    for (size_t i = 0; i < names_.size(); ++i)
        if (EqualNoCase(names_[i], name)) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The loader

CColladaLoader::CColladaLoader() : registration_(std::make_unique<ColladaLoaderRegistration>()) {
    registration_->owner = this;
    SetColladaLoader(this);
    LoaderCallbacks callbacks{
        &ColladaArchiveRead, &ColladaArchiveFree, nullptr, registration_.get(), nullptr, nullptr, nullptr};
    CreateLoader(kLoaderKindModel, &callbacks, TRUE, &registration_->modelLoader);
    // Only the texture loader gets the batch callback; the model loader was created while that
    // field was still null. Both share the registration as user data, which must outlive them.
    callbacks.batch = &ColladaLoadBatch;
    CreateLoader(kLoaderKindTexture, &callbacks, TRUE, &registration_->textureLoader);
}

CColladaLoader::~CColladaLoader() {
    ColladaLoaderRegistration& r = *registration_;
    if (r.batchDepth > 0) {
        // Collapses any nesting to one level so that a single end call releases the cached
        // contexts, while the registration they point to still exists.
        r.batchDepth = 1;
        ColladaLoadBatch(&r, 0);
    }
    DestroyLoader(&r.modelLoader);
    DestroyLoader(&r.textureLoader);
    r.cache.clear();
}

ULONG CColladaLoader::Release() {
    const ULONG n = refs_.Release();
    if (n == 0) {
        SetColladaLoader(nullptr);
        delete this;
    }
    return n;
}

CColladaLoadContext* CColladaLoader::OpenLoadContext(const char* path, std::string* reference) {
    if (!path || !FileExists(path)) return nullptr;
    // Construction already makes the context current, so reads during the model load find its
    // archive open. The caller must keep it until the load is done and then call Release.
    auto* context = new CColladaLoadContext(path, registration_.get());
    if (!context->IsValid()) {
        context->Release();
        return nullptr;
    }
    if (reference) context->GetModelReference(*reference);
    return context;
}

bool CColladaLoader::IsArchiveReference(const char* text) const {
    return SplitReference(text, nullptr, nullptr);
}

bool CColladaLoader::SplitArchiveReference(const char* text, std::string* archivePath) const {
    return SplitReference(text, archivePath, nullptr);
}

Model_* CColladaLoader::LoadArchiveModel(const char* reference, const BYTE* data, DWORD size) {
    std::string archive;
    if (!SplitReference(reference, &archive, nullptr)) return nullptr;
    // The bytes are read in place of the file, and the archive path serves only as a name. The
    // member part of the reference is ignored: the model reference is rebuilt from the .dae the
    // context selects.
    auto* context = new CColladaLoadContext(archive.c_str(), data, size, registration_.get());
    Model_* model = nullptr;
    if (context->IsValid() && g_modelLoader) {
        std::string modelReference;
        context->GetModelReference(modelReference);
        if (FAILED(g_modelLoader(modelReference.c_str(), &model))) model = nullptr;
    }
    context->Release();
    return model;
}

HRESULT GetColladaLoader(IQVColladaLoader** loader) {
    if (!loader) return E_INVALIDARG;
    *loader = g_loader;
    return S_OK;
}

void SetColladaLoader(IQVColladaLoader* loader) {
    g_loader = loader;
}

HRESULT LoadModelFromArchiveFile(const char* name, Model_** model) {
    if (!name || !model) return E_INVALIDARG;
    *model = nullptr;
    if (!g_loader || !g_modelLoader) return E_FAIL;
    return platform::GuardEntry([&] {
        struct Releaser {
            void operator()(CColladaLoadContext* context) const { context->Release(); }
        };
        std::string reference;
        // Holds the context across the model load and releases it on every way out, exceptions
        // included.
        const std::unique_ptr<CColladaLoadContext, Releaser> context(
            g_loader->OpenLoadContext(name, &reference));
        if (!context) return E_FAIL;
        return g_modelLoader(reference.c_str(), model);
    });
}

// ---------------------------------------------------------------------------------------------
// Loader callbacks

int ColladaArchiveRead(const LoaderRequest* request, BYTE** data, DWORD* size, char** reportedName,
                       DWORD* cookie) {
    std::string archive, member;
    if (!request || !SplitReference(request->name, &archive, &member)) return kLoaderNotMine;
    auto& r = *static_cast<ColladaLoaderRegistration*>(request->userData);
    member = NormalizeArchivePath(member);

    // The document being loaded serves its own archive; a reference into another archive opens
    // that one, leaving the current load context and the archive base as they were.
    CColladaLoadContext* context = r.currentContext;
    CColladaLoadContext* const previous = r.currentContext;
    const std::string previousBase = ArchiveBase();
    // Archive paths are compared exactly, so a different spelling of the same file counts as
    // another archive and is opened separately.
    const bool opened = !context || context->ArchivePath() != archive;
    // The restore must follow CloseArchive, because destroying the current context clears both the
    // current context and the archive base.
    const auto close = [&](CColladaLoadContext* c) {
        CloseArchive(r, c);
        r.currentContext = previous;
        SetArchiveBase(previousBase.c_str());
    };
    if (opened) {
        context = OpenArchive(r, archive);
        if (!context->Archive().IsValid()) {
            close(context);
            return kLoaderNotFound;
        }
    }
    const int index = context->FindMember(member);
    if (index < 0) {
        if (opened) close(context);
        // A miss in the current document's own archive is reported as not mine, a miss in an
        // archive opened for this request as not found.
        return opened ? kLoaderNotFound : kLoaderNotMine;
    }

    *data = nullptr;
    *size = 0;
    if (cookie) *cookie = 0;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    bool read = false;
    if (context->Archive().IsDeflated(index)) {
        read = context->Archive().ExtractMember(index, &bytes, &length);
    } else {
        const BYTE* stored = nullptr;
        if (context->Archive().GetStoredMember(index, &stored, &length)) {
            // Stored bytes belong to the archive, which may be closed before the caller uses them,
            // hence the copy. An empty member still gets a one-byte buffer, so its data pointer is
            // not null while its size is 0.
            bytes = new BYTE[length ? length : 1];
            if (length) std::memcpy(bytes, stored, length);
            read = true;
        }
    }
    // Outside a batch this destroys the context, so nothing after it may touch the context or the
    // stored pointer.
    if (opened) close(context);
    // A damaged member is a failed read, not empty data.
    if (!read) return kLoaderReadFailed;
    *data = bytes;
    *size = length;
    // Reports the normalized path in the request's letter case: "*3#a.kmz*models/../t.png" comes
    // back as "*3#a.kmz*t.png".
    const std::string resolved = kArchiveReferencePrefix + archive + "*" + member;
    *reportedName = new char[resolved.size() + 1];
    std::memcpy(*reportedName, resolved.c_str(), resolved.size() + 1);
    return kLoaderLoaded;
}

// Counterpart of ColladaArchiveRead: both buffers must come from new[], as they do there for
// stored members and names.
void ColladaArchiveFree(void*, BYTE* data, char* reportedName, DWORD, LoadedPart_*) {
    delete[] data;
    delete[] reportedName;
}

void ColladaLoadBatch(void* userData, int begin) {
    auto& r = *static_cast<ColladaLoaderRegistration*>(userData);
    if (begin) {
        ++r.batchDepth;
    } else if (r.batchDepth > 0 && --r.batchDepth == 0) {
        EndBatch(r);
    }
}
