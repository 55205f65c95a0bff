#include "platform/catalog/core/file_services.h"

#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/text/path_text.h"
#include "platform/win32/env.h"
#include "platform/win32/paths.h"
#include "platform/win32/temp.h"
#include "platform/win32/text.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::catalog::core {

namespace {

namespace fs = std::filesystem;
namespace tx = platform::catalog::text;
using platform::win32::Utf16ToUtf8;
using platform::win32::Utf8ToUtf16;

std::u16string In(const mzComStringC& text) {
    return TextUnits(mzHandleOf<mzStringHandle>(text));
}
void Out(mzComStringC& text, std::u16string units) {
    SetTextUnits(mzHandleCell<mzStringHandle>(text), std::move(units));
}

std::string Host(const std::u16string& path) {
    return platform::win32::ToHostPath(Utf16ToUtf8(path));
}

mzStatus Flag(bool* result, bool value) {
    if (!result) return mzStatusFailed;
    *result = value;
    return mzStatusOk;
}

// --- Resolver: %NAME%, $NAME, $(NAME) and ${NAME} from the process environment.

bool IsNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool Lookup(const std::u16string& name, std::u16string& value) {
    if (name.empty()) return false;
    const char16_t* found = _wgetenv(name.c_str());
    if (!found) return false;
    value = found;
    return true;
}

// Expansion stops after kDepth nested values; a value never grows beyond kLongest units.
constexpr int kDepth = 16;
constexpr size_t kLongest = 32767;

std::u16string Expand(const std::u16string& text, int depth) {
    if (depth > kDepth) return text;
    std::u16string out;
    size_t i = 0;
    while (i < text.size() && out.size() <= kLongest) {
        const char16_t c = text[i];
        std::u16string name, reference, value;
        size_t end = i;
        if (c == u'%') {
            const size_t close = text.find(u'%', i + 1);
            if (close != std::u16string::npos) {
                name = text.substr(i + 1, close - i - 1);
                end = close + 1;
            }
        } else if (c == u'$' && i + 1 < text.size()) {
            const char16_t open = text[i + 1];
            if (open == u'(' || open == u'{') {
                size_t k = i + 2;
                while (k < text.size() && IsNameChar(text[k]))
                    ++k;
                if (k < text.size() && text[k] == (open == u'(' ? u')' : u'}')) {
                    name = text.substr(i + 2, k - i - 2);
                    end = k + 1;
                }
            } else {
                size_t k = i + 1;
                while (k < text.size() && IsNameChar(text[k]))
                    ++k;
                name = text.substr(i + 1, k - i - 1);
                end = k;
            }
        }
        if (end > i && Lookup(name, value)) {
            out += Expand(value, depth + 1);
            i = end;
        } else if (end > i) {
            out += text.substr(i, end - i);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out.size() > kLongest ? text : out;
}

class CoreResolver final : public StaticObject<mzIResolverService> {
public:
    mzStatus resolve(const mzComStringC& input, mzComStringC& output, uint32_t) override {
        Out(output, Expand(In(input), 0));
        return mzStatusOk;
    }
    uint64_t resolverOperation4(const void*, uint64_t value) override { return value; }
    uint64_t resolverOperation5(const void*, uint64_t value) override { return value; }
};

// --- Paths

struct PathObject {
    std::u16string text;
};
PathObject* AsPath(mzPathHandle h) {
    return reinterpret_cast<PathObject*>(h);
}
mzStatus NewPath(mzPathHandle* out, std::u16string text) {
    if (!out) return mzStatusFailed;
    *out = reinterpret_cast<mzPathHandle>(new PathObject{tx::PreferredPath(text)});
    return mzStatusOk;
}

// A file of a fresh name in the folder, made exclusively so that no other process can have it.
bool MakeTempFile(const std::u16string& folder, const std::u16string& prefix, const std::u16string& suffix,
                  std::u16string& made) {
    static std::mt19937_64 random{std::random_device{}()};
    static std::mutex mutex;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char unique[20];
        {
            std::lock_guard lock(mutex);
            std::snprintf(unique, sizeof unique, "%012llx",
                          static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        }
        std::u16string name = prefix + Utf8ToUtf16(unique);
        if (!suffix.empty()) name = tx::WithSuffix(name, suffix);
        const std::u16string candidate = tx::ChildPath(folder, name);
        const int fd = ::open(Host(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            made = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

std::u16string TempFolder() {
    for (const char* name : {"TMP", "TEMP"})
        if (const char* value = std::getenv(name)) return Utf8ToUtf16(value);
    char16_t buffer[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    std::u16string folder(buffer, n);
    while (folder.size() > 1 && (folder.back() == u'\\' || folder.back() == u'/'))
        folder.pop_back();
    return folder;
}

class CorePathService final : public StaticObject<Answers<mzIPathService2, mzIPathService>> {
public:
    mzStatus fromText(const mzComStringC& text, mzPathHandle* out) override { return NewPath(out, In(text)); }
    uint64_t pathOperation4(const void*) override { return 0; }
    mzStatus exists(mzPathHandle path, bool* result) override {
        return Test(path, result, [](const fs::path& p, std::error_code& ec) { return fs::exists(p, ec); });
    }
    mzStatus isFile(mzPathHandle path, bool* result) override {
        return Test(path, result,
                    [](const fs::path& p, std::error_code& ec) { return fs::is_regular_file(p, ec); });
    }
    mzStatus isDir(mzPathHandle path, bool* result) override {
        return Test(path, result,
                    [](const fs::path& p, std::error_code& ec) { return fs::is_directory(p, ec); });
    }
    mzStatus isAbsolute(mzPathHandle path, bool* result) override {
        if (!path) return mzStatusFailed;
        const std::u16string& t = AsPath(path)->text;
        return Flag(result,
                    (t.size() >= 3 && t[1] == u':' && t[2] == u'\\') || (!t.empty() && t[0] == u'\\'));
    }
    mzStatus isWritable(mzPathHandle path, bool* result) override {
        if (!path) return mzStatusFailed;
        return Flag(result, ::access(Host(AsPath(path)->text).c_str(), W_OK) == 0);
    }
    mzStatus toString(mzPathHandle path, mzComStringC& text) override {
        if (!path) return mzStatusFailed;
        Out(text, AsPath(path)->text);
        return mzStatusOk;
    }
    mzStatus childPath(mzPathHandle path, const mzComStringC& name, mzPathHandle* out) override {
        if (!path) return mzStatusFailed;
        return NewPath(out, tx::ChildPath(AsPath(path)->text, In(name)));
    }
    mzStatus suffix(mzPathHandle path, mzComStringC& text) override {
        if (!path) return mzStatusFailed;
        Out(text, tx::Suffix(AsPath(path)->text));
        return mzStatusOk;
    }
    mzStatus setSuffix(mzPathHandle path, const mzComStringC& suffix) override {
        if (!path) return mzStatusFailed;
        AsPath(path)->text = tx::WithSuffix(AsPath(path)->text, In(suffix));
        return mzStatusOk;
    }
    mzStatus remove(mzPathHandle path, bool* result) override {
        return Test(path, result,
                    [](const fs::path& p, std::error_code& ec) { return fs::remove_all(p, ec) > 0 && !ec; });
    }
    mzStatus copyTo(mzPathHandle path, const mzComStringC& target, bool* result) override {
        if (!path) return mzStatusFailed;
        std::error_code ec;
        const bool copied = fs::copy_file(Host(AsPath(path)->text), Host(In(target)),
                                          fs::copy_options::overwrite_existing, ec);
        return Flag(result, copied && !ec);
    }
    mzStatus makeDir(mzPathHandle path, bool* result) override {
        return Test(path, result, [](const fs::path& p, std::error_code& ec) {
            fs::create_directory(p, ec);
            return !ec && fs::is_directory(p, ec);
        });
    }
    mzStatus parentPath(mzPathHandle path, mzPathHandle* out) override {
        if (!path) return mzStatusFailed;
        return NewPath(out, tx::ParentPath(AsPath(path)->text));
    }
    mzStatus fileName(mzPathHandle path, mzComStringC& text) override {
        if (!path) return mzStatusFailed;
        Out(text, tx::FileName(AsPath(path)->text));
        return mzStatusOk;
    }
    mzStatus baseName(mzPathHandle path, mzComStringC& text) override {
        if (!path) return mzStatusFailed;
        Out(text, tx::BaseName(AsPath(path)->text));
        return mzStatusOk;
    }
    mzStatus absolutePath(mzPathHandle path, mzPathHandle* out) override {
        if (!path) return mzStatusFailed;
        const std::u16string full =
            tx::AbsolutePath(AsPath(path)->text, Utf8ToUtf16(platform::win32::CurrentDirectoryPath()));
        if (full.size() >= MAX_PATH) return mzStatusFailed;
        return NewPath(out, full);
    }
    mzStatus releasePath(mzPathHandle path) override {
        delete AsPath(path);
        return mzStatusOk;
    }
    mzStatus copy(mzPathHandle source, mzPathHandle* out) override {
        return NewPath(out, source ? AsPath(source)->text : std::u16string());
    }
    mzStatus assign(mzPathHandle target, mzPathHandle source) override {
        if (!target) return mzStatusFailed;
        AsPath(target)->text = source ? AsPath(source)->text : std::u16string();
        return mzStatusOk;
    }
    mzStatus tempFileName(mzPathHandle target, const mzComStringC& prefix,
                          const mzComStringC& suffix) override {
        if (!target) return mzStatusFailed;
        std::u16string made;
        if (!MakeTempFile(TempFolder(), In(prefix), In(suffix), made)) return mzStatusFailed;
        AsPath(target)->text = tx::PreferredPath(made);
        return mzStatusOk;
    }
    mzStatus tempDirectory(mzPathHandle target) override {
        if (!target) return mzStatusFailed;
        AsPath(target)->text = tx::PreferredPath(TempFolder());
        return mzStatusOk;
    }

private:
    template <class F> static mzStatus Test(mzPathHandle path, bool* result, F test) {
        if (!path) return mzStatusFailed;
        const std::string host = Host(AsPath(path)->text);
        std::error_code ec;
        return Flag(result, !host.empty() && test(fs::path(host), ec));
    }
};

// --- Files and text streams

struct FileObject {
    std::u16string name;
    FILE* file = nullptr;
};
FileObject* AsFile(mzFileHandle h) {
    return reinterpret_cast<FileObject*>(h);
}

class CoreFileService final : public StaticObject<mzIFileService> {
public:
    mzStatus create(mzFileHandle* out) override {
        if (!out) return mzStatusFailed;
        *out = reinterpret_cast<mzFileHandle>(new FileObject);
        return mzStatusOk;
    }
    mzStatus forName(const mzComStringC& name, mzFileHandle* out) override {
        if (!out) return mzStatusFailed;
        *out = reinterpret_cast<mzFileHandle>(new FileObject{In(name)});
        return mzStatusOk;
    }
    mzStatus releaseFile(mzFileHandle* cell) override {
        if (!cell) return mzStatusFailed;
        if (FileObject* f = AsFile(std::exchange(*cell, nullptr))) {
            if (f->file) std::fclose(f->file);
            delete f;
        }
        return mzStatusOk;
    }
    mzStatus isOpen(mzFileHandle file, bool* result) override {
        if (!file) return mzStatusFailed;
        return Flag(result, AsFile(file)->file != nullptr);
    }
    mzStatus open(int32_t mode, mzFileHandle file, bool* result) override {
        if (!file) return mzStatusFailed;
        FileObject& f = *AsFile(file);
        if (f.file || (mode != kFileModeRead && mode != kFileModeWrite)) return Flag(result, false);
        const std::string host = Host(f.name);
        if (!host.empty()) f.file = std::fopen(host.c_str(), mode == kFileModeRead ? "rb" : "wb");
        return Flag(result, f.file != nullptr);
    }
    mzStatus close(mzFileHandle file) override {
        if (!file) return mzStatusFailed;
        if (FILE* f = std::exchange(AsFile(file)->file, nullptr)) std::fclose(f);
        return mzStatusOk;
    }
    mzStatus exists(mzFileHandle file, bool* result) override {
        if (!file) return mzStatusFailed;
        std::error_code ec;
        const std::string host = Host(AsFile(file)->name);
        return Flag(result, !host.empty() && fs::is_regular_file(host, ec));
    }
    mzStatus atEnd(mzFileHandle file, bool* result) override {
        if (!file) return mzStatusFailed;
        FILE* f = AsFile(file)->file;
        return Flag(result, !f || std::feof(f));
    }
};

struct StreamObject {
    FileObject* file;
    std::string codec = "UTF-8";
};
StreamObject* AsStream(mzTextStreamHandle h) {
    return reinterpret_cast<StreamObject*>(h);
}

std::u16string Decode(const std::string& bytes, const std::string& codec) {
    if (codec == "ISO-8859-1" || codec == "Latin-1" || codec == "latin1") {
        std::u16string out;
        for (unsigned char c : bytes)
            out += static_cast<char16_t>(c);
        return out;
    }
    if (codec == "UTF-16LE" || codec == "UTF-16") {
        std::u16string out;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return out;
    }
    return Utf8ToUtf16(bytes);
}

std::string Encode(const std::u16string& text, const std::string& codec) {
    if (codec == "ISO-8859-1" || codec == "Latin-1" || codec == "latin1") {
        std::string out;
        for (char16_t c : text)
            out += c < 0x100 ? static_cast<char>(c) : '?';
        return out;
    }
    if (codec == "UTF-16LE" || codec == "UTF-16") {
        std::string out;
        for (char16_t c : text) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    }
    return Utf16ToUtf8(text);
}

class CoreTextStreamService final : public StaticObject<mzITextStreamService> {
public:
    mzStatus create(mzFileHandle file, mzTextStreamHandle* out) override {
        if (!out || !file || !AsFile(file)->file) return mzStatusFailed;
        *out = reinterpret_cast<mzTextStreamHandle>(new StreamObject{AsFile(file)});
        return mzStatusOk;
    }
    mzStatus close(mzTextStreamHandle* cell) override {
        if (!cell) return mzStatusFailed;
        if (StreamObject* s = AsStream(std::exchange(*cell, nullptr))) {
            if (s->file->file) std::fflush(s->file->file);
            delete s;
        }
        return mzStatusOk;
    }
    mzStatus setCodec(const mzComStringC& codec, mzTextStreamHandle stream) override {
        if (!stream) return mzStatusFailed;
        AsStream(stream)->codec = Utf16ToUtf8(In(codec));
        return mzStatusOk;
    }
    mzStatus readLine(int32_t, mzTextStreamHandle stream, mzComStringC& text) override {
        FILE* f = Open(stream);
        if (!f) return mzStatusFailed;
        std::string line;
        for (int c = std::fgetc(f); c != EOF && c != '\n'; c = std::fgetc(f))
            line += static_cast<char>(c);
        Out(text, Decode(line, AsStream(stream)->codec));
        return mzStatusOk;
    }
    mzStatus readAll(mzTextStreamHandle stream, mzComStringC& text) override {
        FILE* f = Open(stream);
        if (!f) return mzStatusFailed;
        std::string bytes;
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        Out(text, Decode(bytes, AsStream(stream)->codec));
        return mzStatusOk;
    }
    mzStatus read(int32_t count, mzTextStreamHandle stream, mzComStringC& text) override {
        FILE* f = Open(stream);
        if (!f || count < 0) return mzStatusFailed;
        std::string bytes(static_cast<size_t>(count), '\0');
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        Out(text, Decode(bytes, AsStream(stream)->codec));
        return mzStatusOk;
    }
    mzStatus write(const mzComStringC& text, mzTextStreamHandle stream) override {
        FILE* f = Open(stream);
        if (!f) return mzStatusFailed;
        const std::string bytes = Encode(In(text), AsStream(stream)->codec);
        return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() ? mzStatusOk : mzStatusFailed;
    }
    mzStatus position(mzTextStreamHandle stream, int32_t* result) override {
        FILE* f = Open(stream);
        if (!f || !result) return mzStatusFailed;
        *result = static_cast<int32_t>(std::ftell(f));
        return mzStatusOk;
    }
    mzStatus atEnd(mzTextStreamHandle stream, bool* result) override {
        FILE* f = Open(stream);
        if (!f) return mzStatusFailed;
        const int c = std::fgetc(f);
        if (c != EOF) std::ungetc(c, f);
        return Flag(result, c == EOF);
    }

private:
    static FILE* Open(mzTextStreamHandle stream) { return stream ? AsStream(stream)->file->file : nullptr; }
};

// --- Environment handles

struct EnvObject {
    uintptr_t value;
};

class CoreEnvService final : public StaticObject<mzIEnvService> {
public:
    mzStatus create(uintptr_t value, mzEnvHandle* out) override {
        if (!out) return mzStatusFailed;
        *out = reinterpret_cast<mzEnvHandle>(new EnvObject{value});
        return mzStatusOk;
    }
    mzStatus releaseEnv(mzEnvHandle env) override {
        delete reinterpret_cast<EnvObject*>(env);
        return mzStatusOk;
    }
    uint64_t envOperation5(mzEnvHandle env, uint64_t a, uint64_t) override {
        return env ? reinterpret_cast<EnvObject*>(env)->value + a : 0;
    }
    mzStatus envOperation6(mzEnvHandle env, uint8_t, int32_t, bool* result) override {
        return Flag(result, env != nullptr);
    }
};

} // namespace

mzIResolverService* ResolverService() {
    static auto* service = new CoreResolver;
    return service;
}
mzIPathService2* PathService() {
    static auto* service = new CorePathService;
    return service;
}
mzIFileService* FileService() {
    static auto* service = new CoreFileService;
    return service;
}
mzITextStreamService* TextStreamService() {
    static auto* service = new CoreTextStreamService;
    return service;
}
mzIEnvService* EnvService() {
    static auto* service = new CoreEnvService;
    return service;
}

} // namespace platform::catalog::core
