#include "platform/com/com_ptr.h"
#include "platform/com/objbase.h"
#include "platform/com/utf16.h"
#include "platform/urlmon/uri.h"
#include "platform/urlmon/urlmon.h"

#include <gtest/gtest.h>

#include <string>

using platform::com::ComPtr;
using platform::com::Utf16ToUtf8;
using platform::com::Utf8ToUtf16;

namespace {

std::string NameOf(IMoniker* m) {
    LPOLESTR text = nullptr;
    EXPECT_EQ(m->GetDisplayName(nullptr, nullptr, &text), S_OK);
    std::string name = Utf16ToUtf8(text);
    CoTaskMemFree(text);
    return name;
}

ComPtr<IMoniker> Url(const std::string& text, IMoniker* context = nullptr, DWORD flags = URL_MK_UNIFORM) {
    ComPtr<IMoniker> m;
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(CreateURLMonikerEx(context, wide.c_str(), m.ReleaseAndGetAddressOf(), flags), S_OK) << text;
    return m;
}

} // namespace

// The normal examples of RFC 3986, section 5.4.1, and a few of its abnormal ones (5.4.2), through
// both ways a relative address meets its base: a context moniker and ParseDisplayName.
TEST(UrlMoniker, ReferencesResolveAgainstABaseMonikerAsTheRfcGivesThem) {
    const struct {
        const char* reference;
        const char* target;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // Abnormal examples
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    ComPtr<IMoniker> base = Url("http://a/b/c/d;p?q");
    ASSERT_EQ(NameOf(base.Get()), "http://a/b/c/d;p?q");
    for (const auto& c : cases) {
        EXPECT_EQ(NameOf(Url(c.reference, base.Get()).Get()), c.target) << c.reference;

        std::u16string wide = Utf8ToUtf16(c.reference);
        ULONG eaten = 99;
        ComPtr<IMoniker> parsed;
        ASSERT_EQ(
            base->ParseDisplayName(nullptr, nullptr, wide.data(), &eaten, parsed.ReleaseAndGetAddressOf()),
            S_OK)
            << c.reference;
        EXPECT_EQ(eaten, wide.size()) << c.reference;
        EXPECT_EQ(NameOf(parsed.Get()), c.target) << c.reference;
    }
}

TEST(UrlMoniker, AddressesAndPathsGiveTheirCanonicalNames) {
    const struct {
        const char* text;
        DWORD flags;
        const char* name;
    } cases[] = {
        {"HTTP://Example.org/a/./b/../c", URL_MK_UNIFORM, "http://Example.org/a/c"},
        {"HTTP://Example.org/a/./b/../c", URL_MK_NO_CANONICALIZE, "http://Example.org/a/./b/../c"},
        {"file:///tmp/model.wq5", URL_MK_LEGACY, "file:///tmp/model.wq5"},
        {"https://[::1]:8443/x?q#f", URL_MK_UNIFORM, "https://[::1]:8443/x?q#f"},
        {"C:\\Models\\a b.wq5", URL_MK_UNIFORM, "C:\\Models\\a b.wq5"},
        {"\\\\server\\share\\m.wq5", URL_MK_UNIFORM, "\\\\server\\share\\m.wq5"},
        {"/srv/models/m.wq5", URL_MK_UNIFORM, "/srv/models/m.wq5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameOf(Url(c.text, nullptr, c.flags).Get()), c.name) << c.text;

    // A local path as the base: its folder, the drive kept as the root.
    ComPtr<IMoniker> local = Url("C:\\Models\\sub\\a.wq5");
    EXPECT_EQ(NameOf(Url("../tex/t.png", local.Get()).Get()), "C:/Models/tex/t.png");
    EXPECT_EQ(NameOf(Url("../../../t.png", local.Get()).Get()), "C:/t.png");
    EXPECT_EQ(NameOf(Url("http://a/x", local.Get()).Get()), "http://a/x");
    EXPECT_EQ(NameOf(Url("//host/share/t.png", local.Get()).Get()), "//host/share/t.png");
}

TEST(UrlMoniker, TextNoAddressCanHoldIsASyntaxError) {
    const char* bad[] = {
        "",              // nothing, and no base
        "relative/only", // relative, and no base
        "1http://a/",    // a scheme begins with a letter
        "ht tp://a/",    // nor holds a blank
        "http://a:80x/", // a port is decimal
        "http://[::1/",  // an unclosed "["
        "http://a/\x01", // control characters
        "http://a/b\nc",
    };
    for (const char* text : bad) {
        ComPtr<IMoniker> m;
        const std::u16string wide = Utf8ToUtf16(text);
        EXPECT_EQ(CreateURLMoniker(nullptr, wide.c_str(), m.ReleaseAndGetAddressOf()), MK_E_SYNTAX) << text;
        EXPECT_EQ(m.Get(), nullptr);
        CLSID clsid = CLSID_StdURLMoniker;
        EXPECT_EQ(GetClassURL(wide.c_str(), &clsid), MK_E_SYNTAX) << text;
    }
    CLSID clsid = CLSID_StdURLMoniker;
    EXPECT_EQ(GetClassURL(u"http://127.0.0.1/model.wq5", &clsid), MK_E_UNAVAILABLE);
    EXPECT_EQ(clsid, CLSID{});
}

TEST(UrlMoniker, MkParseDisplayNameExTakesAddressesAndLeavesOtherNames) {
    ComPtr<IBindCtx> bc;
    ASSERT_EQ(CreateBindCtx(0, bc.ReleaseAndGetAddressOf()), S_OK);
    ULONG eaten = 0;
    ComPtr<IMoniker> m;
    ASSERT_EQ(MkParseDisplayNameEx(bc.Get(), u"https://127.0.0.1/a", &eaten, m.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_EQ(eaten, 19u);
    DWORD kind = 0;
    EXPECT_EQ(m->IsSystemMoniker(&kind), S_OK);
    EXPECT_EQ(kind, MKSYS_URLMONIKER);
    EXPECT_EQ(m->IsEqual(Url("https://127.0.0.1/a").Get()), S_OK);
    EXPECT_EQ(m->IsEqual(Url("https://127.0.0.1/b").Get()), S_FALSE);

    ASSERT_EQ(MkParseDisplayNameEx(bc.Get(), u"!item", &eaten, m.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(m->IsSystemMoniker(&kind), S_OK);
    EXPECT_EQ(kind, MKSYS_ITEMMONIKER);
    EXPECT_EQ(MkParseDisplayNameEx(bc.Get(), u"no address", &eaten, m.ReleaseAndGetAddressOf()), MK_E_SYNTAX);
    EXPECT_EQ(eaten, 0u);
}

TEST(UrlMoniker, OnlyWebAndFileAddressesAreBound) {
    for (const char* text :
         {"mailto:someone@example.org", "javascript:alert(1)", "ftp://127.0.0.1/x", "mailbox:inbox", "g:h"}) {
        ComPtr<IStream> stream;
        EXPECT_EQ(Url(text)->BindToStorage(nullptr, nullptr, IID_IStream,
                                           reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf())),
                  INET_E_UNKNOWN_PROTOCOL)
            << text;
        EXPECT_EQ(stream.Get(), nullptr);
    }
}

TEST(Uri, SplittingIsLossless) {
    platform::urlmon::Uri u;
    for (const char* text : {"http://u@h:1/p;q?x?y#f#g", "a:", "//h", "?", "#", "p/a:b", ""}) {
        ASSERT_TRUE(platform::urlmon::ParseUri(text, &u)) << text;
        EXPECT_EQ(platform::urlmon::Recompose(u), text);
    }
}
