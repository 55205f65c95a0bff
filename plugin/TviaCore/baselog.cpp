#include "plugin/TviaCore/baselog.h"

#include "platform/win32/env.h"
#include "platform/win32/files.h"
#include "platform/win32/modules.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"
#include "platform/win32/utf16.h"

#include <cstdio>
#include <string>

namespace {

// Buffer sizes of the log's texts, in characters.
constexpr DWORD kFileNameChars = 260;
constexpr size_t kTypeNameChars = 2048;
constexpr size_t kCleanupChars = 1024;
constexpr size_t kCleanupLimit = 260;
constexpr DWORD kPathChars = 260;

// The log file's name, or empty when the log is off. A name that does not fit the buffer turns the
// log off rather than writing somewhere else.
std::u16string LogFileName() {
    char16_t name[kFileNameChars];
    const DWORD n = GetEnvironmentVariableW(kBaseLogVariable, name, kFileNameChars);
    if (n == 0 || n >= kFileNameChars) return {};
    return std::u16string(name, n);
}

std::u16string Ascii(const char* text) {
    std::u16string out;
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return out;
}

std::u16string Field(const char* format, long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return Ascii(buffer);
}

void WriteLine(const std::u16string& file, const std::u16string& line) {
    std::string bytes;
    bytes.reserve(line.size() * 2);
    for (char16_t c : line) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    for (int attempt = 0; attempt < kBaseLogAttempts; ++attempt) {
        HANDLE h = CreateFileW(file.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(h);
            return;
        }
        Sleep(static_cast<DWORD>((5 - attempt) * 100));
    }
}

std::u16string FileNamePart(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string ModuleFileOf(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(address), &module))
        return {};
    char16_t name[kPathChars];
    const DWORD n = GetModuleFileNameW(module, name, kPathChars);
    return n == 0 || n >= kPathChars ? std::u16string() : FileNamePart(std::u16string(name, n));
}

} // namespace

bool baselog_enabled() {
    return !LogFileName().empty();
}

void baselog_message(const char16_t* text) {
    const std::u16string file = LogFileName();
    if (file.empty()) return;
    const std::u16string_view body = platform::win32::wide::View(text);
    std::u16string line =
        u"[" + Field("%10lld", GetCurrentProcessId()) + u"][" + Field("%10lld", GetCurrentThreadId()) + u"] ";
    if (body.size() > static_cast<size_t>(kBaseLogMaxText))
        line += u"baselog_message(): LOG FAILURE";
    else
        line += body;
    line += u'\n';
    WriteLine(file, line);
}

void baselog_singleton_changed(const char* typeName, const void* address, int32_t priority, int event) {
    if (!baselog_enabled()) return;
    char16_t exe[kPathChars];
    const DWORD n = GetModuleFileNameW(nullptr, exe, kPathChars);
    const std::u16string exePath = n == 0 || n >= kPathChars ? std::u16string() : std::u16string(exe, n);
    std::string name = typeName ? typeName : "";
    if (name.size() >= kTypeNameChars) {
        baselog_message(u"baselog_singleton_changed(): LOG FAILURE");
        name.resize(kTypeNameChars - 1);
    }
    const char16_t* kind = event == 0   ? u"SINGLETON INSTANTIATED "
                           : event == 1 ? u"SINGLETON DESTROYING "
                                        : u"SINGLETON DESTROYED    ";
    const std::u16string text = u"[" + Field("%11lld", priority) + u"] " + kind +
                                platform::win32::Utf8ToUtf16(name) + u" [" + exePath + u", " +
                                ModuleFileOf(address) + u"]";
    baselog_message(text.c_str());
}

void baselog_global_cleanup(const char16_t* text) {
    if (!baselog_enabled()) return;
    std::u16string body(platform::win32::wide::View(text));
    if (body.size() >= kCleanupLimit) {
        baselog_message(u"baselog_global_cleanup(): LOG FAILURE");
        body.resize(std::min(body.size(), kCleanupChars - 1));
    }
    const std::u16string line = u"[           ] GLOBAL CLEANUP OF      " + body;
    baselog_message(line.c_str());
}
