// The resolver, path, file, text-stream and environment services of the core module. Argument
// forms as in value_services.h; a yes/no answer goes to a flag that the caller set to false.
#pragma once

#include "platform/catalog/api/mz_unknown.h"

struct mzPathObjectS;
using mzPathHandle = mzPathObjectS*;
struct mzFileObjectS;
using mzFileHandle = mzFileObjectS*;
struct mzTextStreamObjectS;
using mzTextStreamHandle = mzTextStreamObjectS*;
struct mzEnvObjectS;
using mzEnvHandle = mzEnvObjectS*;

struct mzIResolverService : mzIUnknown {
    MZ_INTERFACE_ID(mzIResolverService)
    // The input with its variable references replaced; flags select the sources.
    /* 3 */ virtual mzStatus resolve(const mzComStringC& input, mzComStringC& output, uint32_t flags) = 0;
    /* 4 */ virtual uint64_t resolverOperation4(const void* pointer, uint64_t value) = 0;
    /* 5 */ virtual uint64_t resolverOperation5(const void* pointer, uint64_t value) = 0;

protected:
    ~mzIResolverService() = default;
};

struct mzIPathService : mzIUnknown {
    MZ_INTERFACE_ID(mzIPathService)
    /* 3 */ virtual mzStatus fromText(const mzComStringC& text, mzPathHandle* out) = 0;
    /* 4 */ virtual uint64_t pathOperation4(const void* pointer) = 0;
    /* 5 */ virtual mzStatus exists(mzPathHandle path, bool* result) = 0;
    /* 6 */ virtual mzStatus isFile(mzPathHandle path, bool* result) = 0;
    /* 7 */ virtual mzStatus isDir(mzPathHandle path, bool* result) = 0;
    /* 8 */ virtual mzStatus isAbsolute(mzPathHandle path, bool* result) = 0;
    /* 9 */ virtual mzStatus isWritable(mzPathHandle path, bool* result) = 0;
    /* 10 */ virtual mzStatus toString(mzPathHandle path, mzComStringC& text) = 0;
    /* 11 */ virtual mzStatus childPath(mzPathHandle path, const mzComStringC& name, mzPathHandle* out) = 0;
    /* 12 */ virtual mzStatus suffix(mzPathHandle path, mzComStringC& text) = 0;
    /* 13 */ virtual mzStatus setSuffix(mzPathHandle path, const mzComStringC& suffix) = 0;
    /* 14 */ virtual mzStatus remove(mzPathHandle path, bool* result) = 0;
    /* 15 */ virtual mzStatus copyTo(mzPathHandle path, const mzComStringC& target, bool* result) = 0;
    /* 16 */ virtual mzStatus makeDir(mzPathHandle path, bool* result) = 0;
    /* 17 */ virtual mzStatus parentPath(mzPathHandle path, mzPathHandle* out) = 0;
    /* 18 */ virtual mzStatus fileName(mzPathHandle path, mzComStringC& text) = 0;
    /* 19 */ virtual mzStatus baseName(mzPathHandle path, mzComStringC& text) = 0;
    /* 20 */ virtual mzStatus absolutePath(mzPathHandle path, mzPathHandle* out) = 0;

protected:
    ~mzIPathService() = default;
};

struct mzIPathService2 : mzIPathService {
    MZ_INTERFACE_ID(mzIPathService2)
    /* 21 */ virtual mzStatus releasePath(mzPathHandle path) = 0;
    /* 22 */ virtual mzStatus copy(mzPathHandle source, mzPathHandle* out) = 0;
    /* 23 */ virtual mzStatus assign(mzPathHandle target, mzPathHandle source) = 0;
    // The target names a new temporary file, created empty so that no other process can take it.
    /* 24 */ virtual mzStatus tempFileName(mzPathHandle target, const mzComStringC& prefix,
                                           const mzComStringC& suffix) = 0;
    /* 25 */ virtual mzStatus tempDirectory(mzPathHandle target) = 0;

protected:
    ~mzIPathService2() = default;
};

// File modes of operation 7.
constexpr int32_t kFileModeRead = 1;
constexpr int32_t kFileModeWrite = 2;

struct mzIFileService : mzIUnknown {
    MZ_INTERFACE_ID(mzIFileService)
    /* 3 */ virtual mzStatus create(mzFileHandle* out) = 0;
    /* 4 */ virtual mzStatus forName(const mzComStringC& name, mzFileHandle* out) = 0;
    /* 5 */ virtual mzStatus releaseFile(mzFileHandle* cell) = 0;
    /* 6 */ virtual mzStatus isOpen(mzFileHandle file, bool* result) = 0;
    /* 7 */ virtual mzStatus open(int32_t mode, mzFileHandle file, bool* result) = 0;
    /* 8 */ virtual mzStatus close(mzFileHandle file) = 0;
    /* 9 */ virtual mzStatus exists(mzFileHandle file, bool* result) = 0;
    /* 10 */ virtual mzStatus atEnd(mzFileHandle file, bool* result) = 0;

protected:
    ~mzIFileService() = default;
};

struct mzITextStreamService : mzIUnknown {
    MZ_INTERFACE_ID(mzITextStreamService)
    /* 3 */ virtual mzStatus create(mzFileHandle file, mzTextStreamHandle* out) = 0;
    // Closes and releases; a second call on the cleared cell does nothing.
    /* 4 */ virtual mzStatus close(mzTextStreamHandle* cell) = 0;
    /* 5 */ virtual mzStatus setCodec(const mzComStringC& codec, mzTextStreamHandle stream) = 0;
    /* 6 */ virtual mzStatus readLine(int32_t maximum, mzTextStreamHandle stream, mzComStringC& text) = 0;
    /* 7 */ virtual mzStatus readAll(mzTextStreamHandle stream, mzComStringC& text) = 0;
    /* 8 */ virtual mzStatus read(int32_t count, mzTextStreamHandle stream, mzComStringC& text) = 0;
    /* 9 */ virtual mzStatus write(const mzComStringC& text, mzTextStreamHandle stream) = 0;
    /* 10 */ virtual mzStatus position(mzTextStreamHandle stream, int32_t* result) = 0;
    /* 11 */ virtual mzStatus atEnd(mzTextStreamHandle stream, bool* result) = 0;

protected:
    ~mzITextStreamService() = default;
};

struct mzIEnvService : mzIUnknown {
    MZ_INTERFACE_ID(mzIEnvService)
    /* 3 */ virtual mzStatus create(uintptr_t value, mzEnvHandle* out) = 0;
    /* 4 */ virtual mzStatus releaseEnv(mzEnvHandle env) = 0;
    /* 5 */ virtual uint64_t envOperation5(mzEnvHandle env, uint64_t a, uint64_t b) = 0;
    /* 6 */ virtual mzStatus envOperation6(mzEnvHandle env, uint8_t byte, int32_t value, bool* result) = 0;

protected:
    ~mzIEnvService() = default;
};
