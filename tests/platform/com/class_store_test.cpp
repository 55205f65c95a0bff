// The class store: classes created through HKEY_CLASSES_ROOT by class id, by ProgID through CurVer
// and by an emulated class id through TreatAs, from a server library loaded once and unloaded only
// when it says it can be; TreatAs and AutoTreatAs kept by CoTreatAsClass.
#include "platform/com/class_store.h"
#include "platform/com/objbase.h"
#include "platform/com/persist.h"
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The class the test server serves, an old class it emulates and one more to emulate with.
constexpr CLSID kServed{0x6B1E2A40, 0x3C5D, 0x4E7F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr CLSID kOld{0x6B1E2A41, 0x3C5D, 0x4E7F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr CLSID kOther{0x6B1E2A42, 0x3C5D, 0x4E7F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
const char* const kServedKey = "CLSID\\{6B1E2A40-3C5D-4E7F-8091-A2B3C4D5E6F7}";
const char* const kOldKey = "CLSID\\{6B1E2A41-3C5D-4E7F-8091-A2B3C4D5E6F7}";

void Set(const std::string& key, const std::string& value) {
    ASSERT_EQ(
        RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size())),
        ERROR_SUCCESS)
        << key;
}

std::string Get(const std::string& key) {
    char buf[128] = {};
    LONG size = sizeof buf;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buf, &size) != ERROR_SUCCESS) return "<none>";
    return buf;
}

struct ClassStore : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        Set(std::string(kServedKey) + "\\InprocServer32", WQ5_TEST_COM_SERVER);
        Set("Test.Server.1\\CLSID", "{6B1E2A40-3C5D-4E7F-8091-A2B3C4D5E6F7}");
        Set("Test.Server\\CurVer", "Test.Server.1");
        Set(std::string(kOldKey) + "\\TreatAs", "{6B1E2A40-3C5D-4E7F-8091-A2B3C4D5E6F7}");
    }
    void TearDown() override {
        CoFreeUnusedLibraries();
        CoUninitialize();
    }
    // The class id the created object reports; GUID_NULL when creation fails.
    static CLSID Created(REFCLSID clsid, IPersist** keep = nullptr) {
        IPersist* object = nullptr;
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersist,
                                    reinterpret_cast<void**>(&object))))
            return GUID_NULL;
        CLSID id = GUID_NULL;
        object->GetClassID(&id);
        if (keep)
            *keep = object;
        else
            object->Release();
        return id;
    }
};

TEST_F(ClassStore, CreatesByClassIdProgIdAndTreatAs) {
    EXPECT_EQ(Created(kServed), kServed);
    CLSID byName = GUID_NULL;
    ASSERT_EQ(CLSIDFromProgID(u"Test.Server", &byName), S_OK); // through CurVer
    EXPECT_EQ(byName, kServed);
    ASSERT_EQ(CLSIDFromProgID(u"Test.Server.1", &byName), S_OK);
    EXPECT_EQ(byName, kServed);
    EXPECT_EQ(CLSIDFromProgID(u"No.Such.Thing", &byName), CO_E_CLASSSTRING);
    EXPECT_EQ(byName, GUID_NULL);
    EXPECT_EQ(Created(kOld), kServed); // the old class is emulated

    // A class without a key, or whose server file is missing.
    IUnknown* none = nullptr;
    EXPECT_EQ(CoCreateInstance(kOther, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&none)),
              REGDB_E_CLASSNOTREG);
    Set("CLSID\\{6B1E2A42-3C5D-4E7F-8091-A2B3C4D5E6F7}\\InprocServer32", "/nowhere/missing.ocx");
    EXPECT_EQ(CoCreateInstance(kOther, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&none)),
              CO_E_DLLNOTFOUND);
    EXPECT_EQ(CoCreateInstance(kServed, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&none)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(ClassStore, TheLibraryStaysLoadedUntilItCanUnload) {
    IPersist* kept = nullptr;
    ASSERT_EQ(Created(kServed, &kept), kServed);
    EXPECT_TRUE(platform::com::detail::IsLibraryLoaded(WQ5_TEST_COM_SERVER));
    EXPECT_EQ(Created(kOld), kServed); // the same library again
    CoFreeUnusedLibraries();
    EXPECT_TRUE(platform::com::detail::IsLibraryLoaded(WQ5_TEST_COM_SERVER)); // an object still lives
    CLSID id = GUID_NULL;
    EXPECT_EQ(kept->GetClassID(&id), S_OK);
    kept->Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(platform::com::detail::IsLibraryLoaded(WQ5_TEST_COM_SERVER));
    EXPECT_EQ(Created(kServed), kServed); // and loads again when asked
}

TEST_F(ClassStore, TreatAsAndAutoTreatAs) {
    CLSID to = GUID_NULL;
    EXPECT_EQ(CoGetTreatAsClass(kOld, &to), S_OK);
    EXPECT_EQ(to, kServed);
    EXPECT_EQ(CoGetTreatAsClass(kServed, &to), S_FALSE);
    EXPECT_EQ(to, kServed);

    Set(std::string(kOldKey) + "\\AutoTreatAs", "{6B1E2A42-3C5D-4E7F-8091-A2B3C4D5E6F7}");
    EXPECT_EQ(CoTreatAsClass(kOld, GUID_NULL), S_OK); // back to AutoTreatAs
    EXPECT_EQ(Get(std::string(kOldKey) + "\\TreatAs"), "{6B1E2A42-3C5D-4E7F-8091-A2B3C4D5E6F7}");
    EXPECT_EQ(CoTreatAsClass(kOld, kServed), S_OK);
    EXPECT_EQ(Get(std::string(kOldKey) + "\\TreatAs"), "{6B1E2A40-3C5D-4E7F-8091-A2B3C4D5E6F7}");
    ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string(kOldKey) + "\\AutoTreatAs").c_str()),
              ERROR_SUCCESS);
    EXPECT_EQ(CoTreatAsClass(kOld, kOld), S_OK); // no AutoTreatAs: no emulation
    EXPECT_EQ(Get(std::string(kOldKey) + "\\TreatAs"), "<none>");
    EXPECT_EQ(CoGetTreatAsClass(kOld, &to), S_FALSE);
    EXPECT_EQ(CoTreatAsClass(kOther, kServed), REGDB_E_CLASSNOTREG);

    // A loop of TreatAs keys ends.
    Set(std::string(kOldKey) + "\\TreatAs", "{6B1E2A40-3C5D-4E7F-8091-A2B3C4D5E6F7}");
    Set(std::string(kServedKey) + "\\TreatAs", "{6B1E2A41-3C5D-4E7F-8091-A2B3C4D5E6F7}");
    const HRESULT hr = CoGetTreatAsClass(kOld, &to);
    EXPECT_TRUE(hr == S_OK || hr == S_FALSE);
    EXPECT_TRUE(to == kOld || to == kServed);
}

} // namespace
