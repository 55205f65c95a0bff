/*
 * Works on path texts behind opaque handles: a handle is a pointer to a heap std::u16string, which
 * the caller owns until it hands it to releasePath. Methods that form a path read the string
 * behind one handle and allocate a new one for the result, while setSuffix and assign change the
 * string in place. exists, remove and makeDir turn the text into a host path and go to the disk.
 */
#include "plugin/TviaCore/path_fallback.h"

#include "platform/catalog/text/path_text.h"
#include "platform/win32/paths.h"
#include "platform/win32/text.h"
#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
namespace tx = platform::catalog::text;

// Valid only for a handle that NewPath made and releasePath has not yet deleted; callers turn null
// away before they get here.
std::u16string* AsText(mzPathHandle h) {
    return reinterpret_cast<std::u16string*>(h);
}

// Each string that gets a new handle passes through PreferredPath here. setSuffix and assign
// bypass this step and store their text as it comes.
mzStatus NewPath(mzPathHandle* out, std::u16string text) {
    if (!out) return mzStatusFailed;
    *out = reinterpret_cast<mzPathHandle>(new std::u16string(tx::PreferredPath(text)));
    return mzStatusOk;
}

fs::path Host(mzPathHandle h) {
    return fs::path(platform::win32::ToHostPath(platform::win32::Utf16ToUtf8(*AsText(h))));
}

// Keeps the answer apart from the status: asking after a missing folder gives mzStatusOk with
// *result false, and mzStatusFailed means that there was nowhere to put the answer.
mzStatus Flag(bool* result, bool value) {
    if (!result) return mzStatusFailed;
    *result = value;
    return mzStatusOk;
}

// A null handle is a failure, not an empty success.
constexpr mzStatus kNoHandle = mzStatusFailed;
constexpr mzStatus kNotSupported = mzStatusFailed;

class pathFallbackImplC : public mzComBaseImplT<platform::catalog::Answers<mzIPathService2, mzIPathService>> {
public:
    mzStatus fromText(const mzComStringC& text, mzPathHandle* out) override {
        return NewPath(out, text.toStdWString());
    }
    uint64_t pathOperation4(const void*) override { return kNotSupported; }
    mzStatus exists(mzPathHandle path, bool* result) override {
        if (!path) return kNoHandle;
        std::error_code ec;
        const fs::path host = Host(path);
        // This overload of fs::exists returns false on an error instead of throwing, so a path
        // that cannot be examined reads as absent.
        return Flag(result, !host.empty() && fs::exists(host, ec));
    }
    mzStatus isFile(mzPathHandle, bool*) override { return kNotSupported; }
    mzStatus isDir(mzPathHandle, bool*) override { return kNotSupported; }
    mzStatus isAbsolute(mzPathHandle, bool*) override { return kNotSupported; }
    mzStatus isWritable(mzPathHandle, bool*) override { return kNotSupported; }
    mzStatus toString(mzPathHandle path, mzComStringC& text) override {
        if (!path) return kNoHandle;
        text = mzComStringC::fromWCharArray(AsText(path)->c_str());
        return mzStatusOk;
    }
    mzStatus childPath(mzPathHandle path, const mzComStringC& name, mzPathHandle* out) override {
        if (!path) return kNoHandle;
        return NewPath(out, tx::ChildPath(*AsText(path), name.toStdWString()));
    }
    mzStatus suffix(mzPathHandle path, mzComStringC& text) override {
        if (!path) return kNoHandle;
        text = mzComStringC::fromWCharArray(tx::Suffix(*AsText(path)).c_str());
        return mzStatusOk;
    }
    mzStatus setSuffix(mzPathHandle path, const mzComStringC& suffix) override {
        if (!path) return kNoHandle;
        *AsText(path) = tx::WithSuffix(*AsText(path), suffix.toStdWString());
        return mzStatusOk;
    }
    mzStatus remove(mzPathHandle path, bool* result) override {
        if (!path) return kNoHandle;
        std::error_code ec;
        const fs::path host = Host(path);
        const auto removed = host.empty() ? 0 : fs::remove_all(host, ec);
        // remove_all counts what it deleted: a folder holding two files gives 3 and so true, a
        // path that is not there gives 0 and so false. Its error value is the largest uintmax_t,
        // which would pass the > 0 test by itself.
        return Flag(result, removed > 0 && removed != static_cast<std::uintmax_t>(-1) && !ec);
    }
    mzStatus copyTo(mzPathHandle, const mzComStringC&, bool*) override { return kNotSupported; }
    mzStatus makeDir(mzPathHandle path, bool* result) override {
        if (!path) return kNoHandle;
        std::error_code ec;
        const fs::path host = Host(path);
        if (host.empty()) return Flag(result, false);
        fs::create_directory(host, ec);
        // A folder that is already there is no error for create_directory, so asking is_directory
        // gives true for a new and an existing folder alike. Only one level is made: a missing
        // parent sets ec and gives false.
        return Flag(result, !ec && fs::is_directory(host, ec));
    }
    mzStatus parentPath(mzPathHandle path, mzPathHandle* out) override {
        if (!path) return kNoHandle;
        return NewPath(out, tx::ParentPath(*AsText(path)));
    }
    mzStatus fileName(mzPathHandle path, mzComStringC& text) override {
        if (!path) return kNoHandle;
        text = mzComStringC::fromWCharArray(tx::FileName(*AsText(path)).c_str());
        return mzStatusOk;
    }
    mzStatus baseName(mzPathHandle path, mzComStringC& text) override {
        if (!path) return kNoHandle;
        text = mzComStringC::fromWCharArray(tx::BaseName(*AsText(path)).c_str());
        return mzStatusOk;
    }
    mzStatus absolutePath(mzPathHandle path, mzPathHandle* out) override {
        if (!path) return kNoHandle;
        const std::string current = platform::win32::CurrentDirectoryPath();
        if (current.empty()) return mzStatusFailed;
        const std::u16string full = tx::AbsolutePath(*AsText(path), platform::win32::Utf8ToUtf16(current));
        // size() leaves out the terminating null, so the longest text let through, MAX_PATH - 1
        // units, still fits a MAX_PATH buffer.
        if (full.size() >= MAX_PATH) return mzStatusFailed;
        return NewPath(out, full);
    }
    mzStatus releasePath(mzPathHandle path) override {
        if (!path) return kNoHandle;
        delete AsText(path);
        return mzStatusOk;
    }
    mzStatus copy(mzPathHandle source, mzPathHandle* out) override {
        if (!source) return kNoHandle;
        return NewPath(out, *AsText(source));
    }
    mzStatus assign(mzPathHandle target, mzPathHandle source) override {
        if (!target || !source) return kNoHandle;
        *AsText(target) = *AsText(source);
        return mzStatusOk;
    }
    mzStatus tempFileName(mzPathHandle, const mzComStringC&, const mzComStringC&) override {
        return kNotSupported;
    }
    mzStatus tempDirectory(mzPathHandle) override { return kNotSupported; }
};

} // namespace

void pathFallback(void** service) {
    if (!service) return;
    auto* made = new pathFallbackImplC;
    // This is the one reference that the caller receives. The pointer is converted to
    // mzIPathService before it becomes void*, since void* allows no later adjustment; the caller
    // must cast back to that same type.
    made->addRef();
    *service = static_cast<mzIPathService*>(static_cast<mzIPathService2*>(made));
}
