#include "plugin/TviaCore/mzcompath.h"

#include "platform/catalog/api/core_exports.h"
#include "platform/catalog/text/path_text.h"
#include "platform/testing/seams.h"
#include "platform/win32/files.h"
#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/path_fallback.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/startup_loader.h"

#include <cstdio>
#include <cstdlib>

namespace {

constinit mzCoreServiceAccessorC g_resolverAccessor(kGetResolverServiceExport);
constinit mzCoreServiceAccessorC g_fileAccessor(kGetFileServiceExport);
constinit mzCoreServiceAccessorC g_textAccessor(kGetTextStreamServiceExport);
constinit mzCoreServiceAccessorC g_envAccessor(kGetEnvServiceExport);

mzExportCell g_pathExport{nullptr};
std::atomic<mzIPathService*> g_pathService{nullptr};
constinit mzCriticalSectionC g_pathLock;

void ForgetPathService() {
    g_pathService.store(nullptr);
    g_pathExport.store(nullptr);
}

mzIPathService* P() {
    return getPathService();
}

// The second interface, asked for anew on every call that needs it.
mzComPtrT<mzIPathService2> Second() {
    return mzComPtrT<mzIPathService2>::queryFrom(P());
}

// How many fresh names a temporary file may try.
constexpr int kTempFileAttempts = 100;

} // namespace

mzIResolverService* getResolverService() {
    return static_cast<mzIResolverService*>(g_resolverAccessor.get());
}
mzIFileService* getFileService() {
    return static_cast<mzIFileService*>(g_fileAccessor.get());
}
mzITextStreamService* getTextStreamService() {
    return static_cast<mzITextStreamService*>(g_textAccessor.get());
}
mzIEnvService* getEnvService() {
    return static_cast<mzIEnvService*>(g_envAccessor.get());
}

mzIPathService* getPathService() {
    if (mzIPathService* service = g_pathService.load(std::memory_order_acquire)) return service;
    mzCriticalSectionLockC hold(g_pathLock);
    if (mzIPathService* service = g_pathService.load()) return service;
    void* service = nullptr;
    if (resolveCoreExport(kGetPathServiceExport, g_pathExport))
        reinterpret_cast<mzGetServiceF>(g_pathExport.load())(&service);
    if (!service) {
        // Without the core module's service the built-in one serves, silently. One per process.
        static void* const fallback = [] {
            void* made = nullptr;
            pathFallback(&made);
            return made;
        }();
        service = fallback;
    }
    mzAddTestResetHook(ForgetPathService);
    g_pathService.store(static_cast<mzIPathService*>(service), std::memory_order_release);
    return static_cast<mzIPathService*>(service);
}

// --- Resolver

mzComStringC mzComResolve(const mzComStringC& input, uint32_t flags) {
    mzComStringC output;
    if (mzIResolverService* resolver = getResolverService()) resolver->resolve(input, output, flags);
    return output;
}

uint64_t mzComResolverOperation4(const void* pointer, uint64_t value) {
    mzIResolverService* resolver = getResolverService();
    return resolver ? resolver->resolverOperation4(pointer, value) : 0;
}

uint64_t mzComResolverOperation5(const void* pointer, uint64_t value) {
    mzIResolverService* resolver = getResolverService();
    return resolver ? resolver->resolverOperation5(pointer, value) : 0;
}

// --- Paths

mzComPathC::mzComPathC() {
    P()->fromText(mzComStringC(), &handle_);
}

mzComPathC::mzComPathC(const mzComStringC& text) {
    P()->fromText(text, &handle_);
}

mzComPathC::mzComPathC(const mzComPathC& other) {
    if (auto second = Second()) {
        second->copy(other.handle_, &handle_);
        return;
    }
    P()->fromText(other.toString(), &handle_);
}

mzComPathC::~mzComPathC() {
    // Without the second interface there is no way to give a handle back.
    if (handle_)
        if (auto second = Second()) second->releasePath(handle_);
}

mzComPathC& mzComPathC::operator=(const mzComPathC& other) {
    if (this == &other) return *this;
    if (auto second = Second()) {
        if (handle_)
            second->assign(handle_, other.handle_);
        else
            second->copy(other.handle_, &handle_);
        return *this;
    }
    const mzComStringC text = other.toString();
    mzPathHandle made = nullptr;
    P()->fromText(text, &made);
    handle_ = made;
    return *this;
}

#define MZ_PATH_FLAG(method, operation)                                                                      \
    bool mzComPathC::method() const {                                                                        \
        bool result = false;                                                                                 \
        P()->operation(handle_, &result);                                                                    \
        return result;                                                                                       \
    }
MZ_PATH_FLAG(exists, exists)
MZ_PATH_FLAG(isFile, isFile)
MZ_PATH_FLAG(isDir, isDir)
MZ_PATH_FLAG(isAbsolute, isAbsolute)
MZ_PATH_FLAG(isWritable, isWritable)
#undef MZ_PATH_FLAG

mzComStringC mzComPathC::toString() const {
    mzComStringC text;
    P()->toString(handle_, text);
    return text;
}

mzComPathC mzComPathC::childPath(const mzComStringC& name) const {
    mzPathHandle made = nullptr;
    P()->childPath(handle_, name, &made);
    return mzComPathC(Adopt{}, made);
}

mzComStringC mzComPathC::suffix() const {
    mzComStringC text;
    P()->suffix(handle_, text);
    return text;
}

void mzComPathC::setSuffix(const mzComStringC& suffix) {
    P()->setSuffix(handle_, suffix);
}

bool mzComPathC::remove() {
    bool result = false;
    P()->remove(handle_, &result);
    return result;
}

bool mzComPathC::copyTo(const mzComStringC& target) const {
    bool result = false;
    P()->copyTo(handle_, target, &result);
    return result;
}

bool mzComPathC::makeDir() {
    bool result = false;
    P()->makeDir(handle_, &result);
    return result;
}

mzComPathC mzComPathC::parentPath() const {
    mzPathHandle made = nullptr;
    P()->parentPath(handle_, &made);
    return mzComPathC(Adopt{}, made);
}

mzComStringC mzComPathC::fileName() const {
    mzComStringC text;
    P()->fileName(handle_, text);
    return text;
}

mzComStringC mzComPathC::baseName() const {
    mzComStringC text;
    P()->baseName(handle_, text);
    return text;
}

mzComPathC mzComPathC::absolutePath() const {
    mzPathHandle made = nullptr;
    P()->absolutePath(handle_, &made);
    return mzComPathC(Adopt{}, made);
}

void mzComPathC::tempDirectory() {
    if (auto second = Second(); second && second->tempDirectory(handle_) == mzStatusOk) return;
    *this = mzComPathC();
    for (const char* name : {"TMP", "TEMP"})
        if (const char* value = std::getenv(name)) {
            *this = mzComPathC(mzComStringC::fromLocal8Bit(value));
            return;
        }
}

void mzComPathC::tempFileName(const mzComStringC& prefix, const mzComStringC& suffix) {
    if (auto second = Second(); second && second->tempFileName(handle_, prefix, suffix) == mzStatusOk) return;
    // A fresh name in the temporary folder, created exclusively: a name that is only chosen could be
    // taken by another process before the caller opens it.
    mzComPathC folder;
    folder.tempDirectory();
    const std::u16string base = folder.toString().toStdWString();
    if (base.empty()) return;
    for (int attempt = 0; attempt < kTempFileAttempts; ++attempt) {
        const GUID g = platform::testing::NextGuid();
        char unique[24];
        std::snprintf(unique, sizeof unique, "%08x%04x", static_cast<unsigned>(g.Data1),
                      static_cast<unsigned>(g.Data2));
        std::u16string name = prefix.toStdWString() + platform::win32::Utf8ToUtf16(unique);
        name = platform::catalog::text::WithSuffix(name, suffix.toStdWString());
        const std::u16string candidate = platform::catalog::text::ChildPath(base, name);
        HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            *this = mzComPathC(mzComStringC::fromWCharArray(candidate.c_str()));
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

// --- Files and text streams

mzComFileC::mzComFileC() {
    if (auto* s = getFileService()) s->create(&handle_);
}

mzComFileC::mzComFileC(const mzComStringC& name) {
    if (auto* s = getFileService()) s->forName(name, &handle_);
}

mzComFileC::~mzComFileC() {
    if (auto* s = getFileService()) s->releaseFile(&handle_);
}

bool mzComFileC::open(int32_t mode) {
    bool result = false;
    if (auto* s = getFileService()) s->open(mode, handle_, &result);
    return result;
}

void mzComFileC::close() {
    if (auto* s = getFileService()) s->close(handle_);
}

mzComTextStreamC::mzComTextStreamC(const mzComFileC& file) {
    if (auto* s = getTextStreamService()) s->create(file.handle(), &handle_);
}

mzComTextStreamC::~mzComTextStreamC() {
    close();
}

void mzComTextStreamC::close() {
    if (auto* s = getTextStreamService()) s->close(&handle_);
}

void mzComTextStreamC::setCodec(const mzComStringC& codec) {
    if (auto* s = getTextStreamService()) s->setCodec(codec, handle_);
}

mzComStringC mzComTextStreamC::readAll() {
    mzComStringC text;
    if (auto* s = getTextStreamService()) s->readAll(handle_, text);
    return text;
}

void mzComTextStreamC::write(const mzComStringC& text) {
    if (auto* s = getTextStreamService()) s->write(text, handle_);
}

mzComEnvC::mzComEnvC(uintptr_t value) {
    if (auto* s = getEnvService()) s->create(value, &handle_);
}

mzComEnvC::~mzComEnvC() {
    if (handle_)
        if (auto* s = getEnvService()) s->releaseEnv(handle_);
    handle_ = nullptr;
}

uint64_t mzComEnvC::operation5(uint64_t a, uint64_t b) const {
    auto* s = getEnvService();
    return s ? s->envOperation5(handle_, a, b) : 0;
}

bool mzComEnvC::operation6(uint8_t byte, int32_t value) const {
    bool result = false;
    if (auto* s = getEnvService()) s->envOperation6(handle_, byte, value, &result);
    return result;
}

// --- Whole files

int swDumpFileToString(const mzComPathC& path, mzComStringC& text) {
    if (!path.exists()) return 0;
    mzComFileC file(path.toString());
    if (!file.open(kFileModeRead)) return 0;
    mzComTextStreamC stream(file);
    text = stream.readAll();
    stream.close();
    file.close();
    return 1;
}

int swDumpStringToFile(const mzComPathC& path, const mzComStringC& text) {
    mzComFileC file(path.toString());
    if (!file.open(kFileModeWrite)) return 0;
    mzComTextStreamC stream(file);
    stream.setCodec(mzComStringC("UTF-8"));
    stream.write(text);
    stream.close();
    file.close();
    return 1;
}
