// Component categories over the class store: descriptions by locale, what classes implement and
// require, and the enumerations over both the user's and the machine's classes.
#include "platform/com/catreg.h"

#include "platform/com/com_ptr.h"
#include "platform/com/objbase.h"
#include "platform/com/utf16.h"
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::com::ComPtr;

// The four ids differ from one another only in the first field, and the registry paths spelled out
// in the tests have to match them: kCategory is written {11111111-2222-3333-4444-555555555555},
// with the first two bytes of the last field forming the 4444 group.
constexpr GUID kCategory{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr GUID kOther{0x11111112, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr CLSID kClassA{0xAAAAAAA1, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr CLSID kClassB{0xAAAAAAA2, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Holds two interfaces of one category manager object: reg writes the registrations and info reads
// them back, so every check goes through what was stored.
struct Categories : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ICatRegister, reinterpret_cast<void**>(reg.GetAddressOf())),
                  S_OK);
        ASSERT_EQ(reg.As(IID_ICatInformation, &info), S_OK);
    }
    // Both references go before CoUninitialize, because an interface pointer must not be released
    // after COM has been shut down on the thread.
    void TearDown() override {
        reg.Reset();
        info.Reset();
        CoUninitialize();
    }
    // The structure is zeroed first, which is what terminates szDescription, as the copy brings no
    // terminator. Nothing checks the length, so text has to be shorter than the array.
    static CATEGORYINFO Info(const GUID& catid, LCID lcid, const std::u16string& text) {
        CATEGORYINFO c{};
        c.catid = catid;
        c.lcid = lcid;
        std::copy(text.begin(), text.end(), c.szDescription);
        return c;
    }
    std::string Description(const GUID& catid, LCID lcid) {
        LPWSTR text = nullptr;
        if (FAILED(info->GetCategoryDesc(catid, lcid, &text))) return "<none>";
        std::string out = platform::com::Utf16ToUtf8(text);
        CoTaskMemFree(text);
        return out;
    }
    // Collects the enumerated classes one at a time until Next stops returning S_OK. A required
    // count of ULONG(-1) means that requirements are ignored, whereas 0 means that the caller
    // offers no category at all.
    std::vector<GUID> Classes(ULONG implemented, const CATID* impl, ULONG required, const CATID* req) {
        ComPtr<IEnumGUID> e;
        EXPECT_EQ(info->EnumClassesOfCategories(implemented, impl, required, req, e.GetAddressOf()), S_OK);
        std::vector<GUID> out;
        GUID g;
        // EXPECT_EQ above does not end the function, so e is tested for null in case the
        // enumeration could not be made.
        while (e && e->Next(1, &g, nullptr) == S_OK)
            out.push_back(g);
        return out;
    }
    ComPtr<ICatRegister> reg;
    ComPtr<ICatInformation> info;
};

TEST_F(Categories, DescriptionsAreKeptPerLocale) {
    // 0x0409 is registered first although 0x0407 is the smaller number, so the fallback for 0x040C
    // shows registration order and not numeric order.
    CATEGORYINFO both[] = {Info(kCategory, 0x0409, u"Safe things"),
                           Info(kCategory, 0x0407, u"Sichere Dinge")};
    ASSERT_EQ(reg->RegisterCategories(2, both), S_OK);
    EXPECT_EQ(Description(kCategory, 0x0407), "Sichere Dinge");
    EXPECT_EQ(Description(kCategory, 0x0409), "Safe things");
    EXPECT_EQ(Description(kCategory, 0x040C), "Safe things") << "another locale gets the first there is";
    LPWSTR text = nullptr;
    EXPECT_EQ(info->GetCategoryDesc(kOther, 0x0409, &text), CAT_E_CATIDNOEXIST);

    // Written for the current user only.
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                            "Software\\Classes\\Component Categories\\{11111111-2222-3333-4444-555555555555}",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    CATID ids[] = {kCategory};
    ASSERT_EQ(reg->UnRegisterCategories(1, ids), S_OK);
    EXPECT_EQ(Description(kCategory, 0x0409), "<none>");
}

TEST_F(Categories, ClassesAreFoundByWhatTheyImplementAndRequire) {
    CATID impl[] = {kCategory};
    CATID req[] = {kOther};
    ASSERT_EQ(reg->RegisterClassImplCategories(kClassA, 1, impl), S_OK);
    ASSERT_EQ(reg->RegisterClassImplCategories(kClassB, 1, impl), S_OK);
    ASSERT_EQ(reg->RegisterClassReqCategories(kClassB, 1, req), S_OK);
    // A class registered in the machine's classes counts too.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT,
                           "CLSID\\{AAAAAAA3-2222-3333-4444-555555555555}\\Implemented Categories\\"
                           "{11111111-2222-3333-4444-555555555555}",
                           REG_SZ, "", 0),
              ERROR_SUCCESS);

    // The three are A, B and the class written through HKEY_CLASSES_ROOT; B counts because its
    // requirement is ignored here.
    EXPECT_EQ(Classes(1, impl, ULONG(-1), nullptr).size(), 3u);
    // Offering no categories leaves out B, which requires one.
    const std::vector<GUID> plain = Classes(1, impl, 0, nullptr);
    EXPECT_EQ(plain.size(), 2u);
    EXPECT_EQ(std::find(plain.begin(), plain.end(), kClassB), plain.end());
    // Offering kOther satisfies B, and classes that require nothing still pass, so all three are
    // back.
    EXPECT_EQ(Classes(1, impl, 1, req).size(), 3u);
    EXPECT_EQ(info->IsClassOfCategories(kClassB, 1, impl, 1, req), S_OK);
    // The req array stands in the implemented position here: A implements kCategory but not
    // kOther, and the answer is S_FALSE, not an error.
    EXPECT_EQ(info->IsClassOfCategories(kClassA, 1, req, ULONG(-1), nullptr), S_FALSE);

    // Removing the last membership removes the list key.
    ASSERT_EQ(reg->UnRegisterClassImplCategories(kClassA, 1, impl), S_OK);
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(
                  HKEY_CURRENT_USER,
                  "Software\\Classes\\CLSID\\{AAAAAAA1-2222-3333-4444-555555555555}\\Implemented Categories",
                  0, KEY_READ, &key),
              ERROR_SUCCESS);
    ComPtr<IEnumGUID> of;
    ASSERT_EQ(info->EnumImplCategoriesOfClass(kClassB, of.GetAddressOf()), S_OK);
    GUID g{};
    EXPECT_EQ(of->Next(1, &g, nullptr), S_OK);
    EXPECT_EQ(g, kCategory);
}

} // namespace
