// Any text as an address: split, resolved against a base, its host taken and turned into URL
// monikers.
#include "platform/com/com_ptr.h"
#include "platform/com/objbase.h"
#include "platform/com/utf16.h"
#include "platform/urlmon/seams.h"
#include "platform/urlmon/uri.h"
#include "platform/urlmon/urlmon.h"

#include <cstdint>
#include <string>

// Text that does not split still goes on to the loopback test and the moniker calls, so each of
// them sees malformed input too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace um = platform::urlmon;
    const std::string text(reinterpret_cast<const char*>(data), size);
    um::Uri ref;
    if (um::ParseUri(text, &ref)) {
        if (um::Recompose(ref) != text) __builtin_trap(); // the split loses nothing
        um::Uri base;
        um::ParseUri("http://a/b/c/d;p?q", &base);
        const um::Uri target = um::Resolve(base, ref);
        if (!target.hasScheme) __builtin_trap();
        // Removing dot segments can only shorten a path: "/a/../b" becomes "/b".
        if (um::RemoveDotSegments(ref.path).size() > ref.path.size()) __builtin_trap();
        if (um::HostOf(ref.authority).size() > ref.authority.size()) __builtin_trap();
    }
    if (um::IsLoopbackHost(text) && text.size() > 15) __builtin_trap(); // "255.255.255.255" at most
    const std::u16string wide = platform::com::Utf8ToUtf16(text);
    platform::com::ComPtr<IMoniker> base;
    if (CreateURLMoniker(nullptr, u"http://127.0.0.1/a/b?q", base.ReleaseAndGetAddressOf()) != S_OK)
        __builtin_trap();
    platform::com::ComPtr<IMoniker> m;
    // c_str() ends at the first NUL, so the moniker may see less than the split did. Refusal is
    // fine, but an accepted address must give a display name, which the caller frees.
    if (CreateURLMoniker(base.Get(), wide.c_str(), m.ReleaseAndGetAddressOf()) == S_OK) {
        LPOLESTR name = nullptr;
        if (m->GetDisplayName(nullptr, nullptr, &name) != S_OK || !name) __builtin_trap();
        CoTaskMemFree(name);
    }
    return 0;
}
