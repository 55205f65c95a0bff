/*
 * Reads and writes single values of an ini file through the Windows profile calls, and converts
 * reals to and from text independently of the process locale. All writes end in WriteString, which
 * creates the folder on first use; GetReal reads a text and parses it here. A real that cannot be
 * parsed falls back to the caller's current value.
 */
#include "converter/settings/settings_profile.h"

#include "engine/scene/util/file_helpers.h"
#include "platform/win32/profile.h"
#include "platform/win32/shell_folders.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <vector>

int SettingsProfile::GetInt(const char* section, const char* key, int defaultValue) const {
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file_.c_str()));
}

std::string SettingsProfile::GetString(const char* section, const char* key,
                                       const std::string& defaultValue) const {
    // A value that fills the buffer may have been cut: read again with a larger one.
    std::vector<char> buffer(512);
    for (;;) {
        const DWORD n = GetPrivateProfileStringA(section, key, defaultValue.c_str(), buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), file_.c_str());
        // A cut value returns the buffer size less one. With 512 bytes a result of 511 is
        // therefore read again with 1024, even if the text was exactly that long; 510 is accepted
        // at once.
        if (n + 1 < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

float SettingsProfile::GetReal(const char* section, const char* key, float currentValue) const {
    float value = currentValue;
    // The empty default makes a missing key fail to parse, which leads to the same fallback as a
    // malformed number.
    return ParseProfileReal(GetString(section, key, ""), &value) ? value : currentValue;
}

bool SettingsProfile::EnsureFolder() {
    // The flag is set only after success, so a folder that could not be created is tried again at
    // the next write.
    if (folderChecked_) return true;
    const size_t slash = file_.find_last_of("\\/");
    // A bare file name, or one whose only separator is the leading one, has no folder to create.
    if (slash != std::string::npos && slash > 0 && !EnsureDirectoryExists(file_.substr(0, slash).c_str()))
        return false;
    folderChecked_ = true;
    return true;
}

bool SettingsProfile::WriteInt(const char* section, const char* key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool SettingsProfile::WriteString(const char* section, const char* key, const std::string& value) {
    if (file_.empty() || !EnsureFolder()) return false;
    return WritePrivateProfileStringA(section, key, value.c_str(), file_.c_str()) != FALSE;
}

bool SettingsProfile::WriteReal(const char* section, const char* key, float value) {
    return WriteString(section, key, FormatProfileReal(value));
}

std::string DefaultConverterProfileFile() {
    char folder[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path + kConverterAppName + "/" + kConverterAppName + ".ini";
}

std::string FormatProfileReal(float value) {
    // printf's %G promotes to double; to_chars with a precision gives the same digits as printf
    // in the "C" locale.
    const double d = value;
    // Spelled out because to_chars would write these in lower case. When read back,
    // ParseProfileReal rejects them as not finite and the reader keeps its current value.
    if (std::isnan(d)) return std::signbit(d) ? "-NAN" : "NAN";
    if (std::isinf(d)) return d < 0 ? "-INF" : "INF";
    char buffer[64];
    // Six significant digits: 1234567 becomes 1.23457E+06 once the exponent letter is raised
    // below, so a float need not come back bit for bit.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 6);
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

bool ParseProfileReal(const std::string& text, float* value) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    if (first < last && *first == '+') ++first; // from_chars takes no plus sign
    double d = 0;
    const auto result = std::from_chars(first, last, d, std::chars_format::general);
    // What follows the number is ignored, so "0.5abc" gives 0.5. A number such as 1e39 fits a
    // double but not a float and is refused.
    if (result.ec != std::errc() || !std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    *value = static_cast<float>(d);
    return true;
}
