// Paths, files and text streams through the core module's services, and environment references
// expanded by its resolver. Each handle class owns one handle of its service. A yes/no answer is
// false when the operation failed or is not supported; a text result is empty then, a path result
// a path without a handle.
#pragma once

#include "platform/catalog/api/file_services.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <cstdint>

// The resolver; null after the fatal start-up message.
mzIResolverService* getResolverService();
// The path service: the core module's, or the built-in one when the core module offers none.
mzIPathService* getPathService();
mzIFileService* getFileService();
mzITextStreamService* getTextStreamService();
mzIEnvService* getEnvService();

// The flags with which the plug-in resolves texts (every source).
constexpr uint32_t kResolveAllSources = 63;
// The input with its variable references replaced by the resolver (empty without a resolver).
mzComStringC mzComResolve(const mzComStringC& input, uint32_t flags = kResolveAllSources);
uint64_t mzComResolverOperation4(const void* pointer, uint64_t value);
uint64_t mzComResolverOperation5(const void* pointer, uint64_t value);

class mzComPathC {
public:
    // The empty path.
    mzComPathC();
    mzComPathC(const mzComStringC& text);
    mzComPathC(const mzComPathC& other);
    mzComPathC(mzComPathC&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    ~mzComPathC();
    mzComPathC& operator=(const mzComPathC& other);

    bool exists() const;
    bool isFile() const;
    bool isDir() const;
    bool isAbsolute() const;
    bool isWritable() const;
    mzComStringC toString() const;
    mzComPathC childPath(const mzComStringC& name) const;
    // The extension without its dot; names are rebuilt as base + "." + suffix.
    mzComStringC suffix() const;
    void setSuffix(const mzComStringC& suffix);
    bool remove();
    bool copyTo(const mzComStringC& target) const;
    bool makeDir();
    mzComPathC parentPath() const;
    mzComStringC fileName() const;
    mzComStringC baseName() const;
    mzComPathC absolutePath() const;
    // This path names a new temporary file, created empty so that no other process can have it.
    void tempFileName(const mzComStringC& prefix, const mzComStringC& suffix);
    // This path names the temporary folder (TMP, then TEMP; the empty path without either).
    void tempDirectory();

    mzPathHandle handle() const noexcept { return handle_; }

private:
    struct Adopt {};
    mzComPathC(Adopt, mzPathHandle handle) noexcept : handle_(handle) {}
    mzPathHandle handle_ = nullptr;
};

class mzComFileC {
public:
    mzComFileC();
    explicit mzComFileC(const mzComStringC& name);
    ~mzComFileC();
    mzComFileC(const mzComFileC&) = delete;
    mzComFileC& operator=(const mzComFileC&) = delete;

    // Modes kFileModeRead and kFileModeWrite.
    bool open(int32_t mode);
    void close();
    mzFileHandle handle() const noexcept { return handle_; }

private:
    mzFileHandle handle_ = nullptr;
};

// A text stream over an open file; closed and released before its file.
class mzComTextStreamC {
public:
    explicit mzComTextStreamC(const mzComFileC& file);
    ~mzComTextStreamC();
    mzComTextStreamC(const mzComTextStreamC&) = delete;
    mzComTextStreamC& operator=(const mzComTextStreamC&) = delete;

    void setCodec(const mzComStringC& codec);
    mzComStringC readAll();
    void write(const mzComStringC& text);
    // A second close does no harm.
    void close();
    bool isOpen() const noexcept { return handle_ != nullptr; }

private:
    mzTextStreamHandle handle_ = nullptr;
};

// A handle of the environment service.
class mzComEnvC {
public:
    explicit mzComEnvC(uintptr_t value);
    ~mzComEnvC();
    mzComEnvC(const mzComEnvC&) = delete;
    mzComEnvC& operator=(const mzComEnvC&) = delete;
    uint64_t operation5(uint64_t a, uint64_t b) const;
    bool operation6(uint8_t byte, int32_t value) const;

private:
    mzEnvHandle handle_ = nullptr;
};

// The whole text of a file (1), or 0 when the path does not exist or the file cannot be opened.
int swDumpFileToString(const mzComPathC& path, mzComStringC& text);
// Writes the text as UTF-8 (1), or 0 when the file cannot be opened for writing.
int swDumpStringToFile(const mzComPathC& path, const mzComStringC& text);
