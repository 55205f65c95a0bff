// Text that comes from outside (file names in archives, stored names, GUID and number texts)
// through the code-page conversions, the GUID parser, the wide number parsers and the
// case-insensitive orders. Checks the properties the system relies on, not just the absence of
// crashes.
#include "platform/win32/guid.h"
#include "platform/win32/text.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

std::u16string Decode(UINT cp, const std::string& bytes, DWORD flags = 0) {
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0)
        Require(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n) ==
                n);
    return out;
}

std::string Encode(UINT cp, const std::u16string& wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    Require(n > 0);
    std::string out(static_cast<size_t>(n), '\0');
    Require(WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                                nullptr) == n);
    return out;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // UTF-8: valid text round-trips exactly; anything else decodes to text that then round-trips.
    const std::u16string wide = Decode(CP_UTF8, bytes);
    const bool valid = bytes.empty() || !Decode(CP_UTF8, bytes, MB_ERR_INVALID_CHARS).empty();
    if (valid) Require(Encode(CP_UTF8, wide) == bytes);
    Require(Decode(CP_UTF8, Encode(CP_UTF8, wide)) == wide);
    Require(platform::win32::Utf8ToUtf16(bytes) == wide);

    // Windows-1252 keeps every byte.
    Require(Encode(CP_WINDOWS_1252, Decode(CP_WINDOWS_1252, bytes)) == bytes);

    // The same bytes as UTF-16 units: through UTF-8 and back, only unpaired surrogates change.
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const std::u16string back = Decode(CP_UTF8, Encode(CP_UTF8, units));
    Require(back.size() == units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
        // Pairing is greedy from the left: a high unit pairs with a low one right after it.
        const bool paired =
            (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ||
            (low && i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF);
        Require(back[i] == ((high || low) && !paired ? char16_t{0xFFFD} : u));
    }

    // A GUID text that parses prints back as itself, up to the case of its digits.
    GUID g{};
    if (platform::win32::ParseGuid(std::string_view(bytes), &g)) {
        std::string printed =
            platform::win32::GuidToString(g, bytes.size() == platform::win32::kGuidTextLength);
        std::string upper = bytes;
        for (char& c : upper)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
        Require(printed == upper);
    }
    GUID w{};
    Require(platform::win32::ParseGuid(std::u16string_view(wide), &w) ==
            platform::win32::ParseGuid(std::string_view(bytes), &g));

    // Wide number parsers stay inside the text.
    std::u16string terminated = units;
    terminated.push_back(u'\0');
    const char16_t* end = nullptr;
    (void)u16tod(terminated.c_str(), &end);
    Require(end >= terminated.c_str() && end < terminated.c_str() + terminated.size());
    (void)u16tol(terminated.c_str(), &end, 0);
    Require(end >= terminated.c_str() && end < terminated.c_str() + terminated.size());

    // The case-insensitive orders are antisymmetric.
    const std::string a(bytes.c_str(), std::strlen(bytes.c_str()));
    const size_t half = a.size() / 2;
    const std::string left = a.substr(0, half), right = a.substr(half);
    Require(Sign(lstrcmpiA(left.c_str(), right.c_str())) == -Sign(lstrcmpiA(right.c_str(), left.c_str())));
    Require(lstrcmpiA(a.c_str(), a.c_str()) == 0);
    Require(Sign(u16icmp(terminated.c_str(), u"")) >= 0);
    return 0;
}
