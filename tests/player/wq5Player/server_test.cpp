// wq5Player.ocx as a server: its exports, the registry content of its registration under English
// and German user interfaces (golden dumps, twice the same), the importers' file types it adds and
// removes only where they are its own, what unregistration keeps, and its class objects.
#include "platform/com/catreg.h"
#include "platform/com/class_store.h"
#include "platform/com/com_ptr.h"
#include "platform/com/objbase.h"
#include "platform/com/oleembed.h"
#include "platform/com/persist.h"
#include "platform/gdiplus/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/locale.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"
#include "platform/win32/resources.h"
#include "player/wq5Player/ids.h"
#include "tests/support/com_server.h"
#include "tests/support/registry_dump.h"
#include "tests/support/temp_dir.h"
#include "tools/pagehost/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using ExportFn = HRESULT (*)();

// The module and its folder put in words, so the dumps do not depend on where the tree is built.
std::string UserClasses() {
    const std::string module = WQ5_PLAYER_OCX;
    return wq5test::UserClassesDump(
        {{module, "<MODULE>"}, {module.substr(0, module.find_last_of('/')), "<FOLDER>"}});
}

const std::string kClasses = "Software\\Classes\\";

bool UserKeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (kClasses + path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The default value of a user class key as raw bytes of a given type.
void SetDefault(const std::string& path, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (kClasses + path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

std::string Default(const std::string& path) {
    char text[512] = {};
    LONG size = sizeof text;
    if (RegQueryValueA(HKEY_CURRENT_USER, (kClasses + path).c_str(), text, &size) != ERROR_SUCCESS)
        return "<missing>";
    return text;
}

struct Wq5PlayerServer : wq5test::ApartmentTest {
    static HRESULT RunExport(const char* name) { return wq5test::RunServerExport(WQ5_PLAYER_OCX, name); }
    static void Register() { ASSERT_EQ(RunExport("DllRegisterServer"), S_OK); }
};

TEST_F(Wq5PlayerServer, ExportsTheFiveEntries) {
    HMODULE library = LoadLibraryA(WQ5_PLAYER_OCX);
    ASSERT_TRUE(library);
    for (const char* name : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer",
                             "DllUnregisterServer", "DisplayObject"})
        EXPECT_TRUE(GetProcAddress(library, name)) << name;
    FreeLibrary(library);
}

// The dump under each user interface language, its golden file, and the same after a second run.
TEST_F(Wq5PlayerServer, RegistrationGivesTheGoldenDumpPerLanguageAlsoTheSecondTime) {
    const struct {
        LANGID language;
        const char* golden;
    } cases[] = {{0x0409, "registry_1033.golden"}, {0x0407, "registry_1031.golden"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const LANGID before = SetThreadUILanguage(c.language);
        ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);
        Register();
        const std::string first = UserClasses();
        const std::string path = std::string(WQ5_SOURCE_DIR) + "/tests/player/wq5Player/" + c.golden;
        if (const char* update = std::getenv("WQ5_UPDATE_GOLDEN"); update && *update)
            std::ofstream(path) << first;
        EXPECT_EQ(first, wq5test::ReadFileBytes(path));
        Register();
        EXPECT_EQ(UserClasses(), first);
        ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);
        SetThreadUILanguage(before);
    }
}

// Every language variant of the control's script parses and registers; only German adds .z3q and
// only English and Chinese call the class "wq5 Object".
TEST_F(Wq5PlayerServer, EveryLanguageVariantRegisters) {
    const struct {
        LANGID language;
        bool z3q;
        const char* className;
    } cases[] = {{0x0409, false, "wq5 Object"}, {0x0407, true, "wq5 Objekt"},  {0x0807, false, "wq5 Objekt"},
                 {0x0804, false, "wq5 Object"}, {0x040C, false, "wq5 Objekt"}, {0x0410, false, "wq5 Objekt"},
                 {0x040A, false, "wq5 Objekt"}, {0x0413, false, "wq5 Objekt"}, {0x041D, false, "wq5 Objekt"},
                 {0x0406, false, "wq5 Objekt"}, {0x040B, false, "wq5 Objekt"}, {0x0415, false, "wq5 Objekt"},
                 {0x0405, false, "wq5 Objekt"}, {0x040E, false, "wq5 Objekt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const LANGID before = SetThreadUILanguage(c.language);
        Register();
        EXPECT_EQ(UserKeyExists(".z3q"), c.z3q);
        EXPECT_EQ(Default("WQ5Object"), c.className);
        ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);
        EXPECT_FALSE(UserKeyExists(".z3q"));
        SetThreadUILanguage(before);
    }
}

// .dae and .kmz: set where the key or its value is missing; another application's value stays,
// also one that does not read as a name; ours goes on unregistration, with the key only when it
// holds nothing else.
TEST_F(Wq5PlayerServer, ImporterFileTypesAreOursOnlyWhereNobodyElseHoldsThem) {
    Register();
    EXPECT_EQ(Default(".dae"), "WQ5Object");
    EXPECT_EQ(Default(".kmz"), "WQ5Object");
    ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);
    EXPECT_FALSE(UserKeyExists(".dae"));
    EXPECT_FALSE(UserKeyExists(".kmz"));

    // Another application's type, and a value that is not terminated.
    SetDefault(".dae", REG_SZ, std::string("OtherApp.Doc") + '\0');
    SetDefault(".kmz", REG_SZ, "Broken");
    Register();
    EXPECT_EQ(Default(".dae"), "OtherApp.Doc");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (kClasses + ".kmz").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char data[16] = {};
    DWORD size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(std::string(data, size), "Broken");
    ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);
    EXPECT_EQ(Default(".dae"), "OtherApp.Doc");
    EXPECT_TRUE(UserKeyExists(".kmz"));

    // Our class in another letter case is ours; a key with another application's subkey stays.
    SetDefault(".dae", REG_SZ, std::string("wq5object") + '\0');
    SetDefault(".dae\\OpenWithProgids", REG_SZ, std::string("Viewer") + '\0');
    SetDefault(".kmz", REG_SZ, std::string("WQ5OBJECT") + '\0');
    Register();
    ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);
    EXPECT_TRUE(UserKeyExists(".dae\\OpenWithProgids"));
    EXPECT_EQ(Default(".dae"), "");
    EXPECT_FALSE(UserKeyExists(".kmz"));
}

TEST_F(Wq5PlayerServer, UnregistrationKeepsTheTypeLibraryAndTheCategories) {
    Register();
    ASSERT_EQ(RunExport("DllUnregisterServer"), S_OK);
    const struct {
        const char* key;
        bool kept;
    } cases[] = {
        {"TypeLib\\{BF3CD101-6278-11D2-9EA3-00A0C9251384}", true},
        {"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", true},
        {"Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", true},
        {"CLSID\\{B1953AD6-C50E-11D3-B020-00A0C9251384}", false},
        {"CLSID\\{BF3CD111-6278-11D2-9EA3-00A0C9251384}", false},
        {"CLSID\\{34A6E9D5-6342-11D2-9EA4-00A0C9251384}", false},
        {"CLSID\\{C0BD7A84-6508-11D2-9EAF-00A0C9251384}", false},
        {"WQ5Player.3DView", false},
        {"WQ5Player.Options", false},
        {"WQ5Player.Paths.1", false},
        {"WQ5Object", false},
        {"JqoObject", false},
        {".wq5", false},
        {"MIME\\Database\\Content Type", true},
        {"MIME\\Database\\Content Type\\application/x-wq5-object", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserKeyExists(c.key), c.kept) << c.key;

    platform::com::ComPtr<ICatInformation> info;
    ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ICatInformation, reinterpret_cast<void**>(info.GetAddressOf())),
              S_OK);
    const CATID both[] = {CATID_SafeForScripting, CATID_SafeForInitializing};
    EXPECT_EQ(info->IsClassOfCategories(CLSID_WQ5Player, 1, both, ULONG(-1), nullptr), S_FALSE);
}

// The object map's three classes have factories; the version-1 class is left to TreatAs.
TEST_F(Wq5PlayerServer, ClassObjectsOfTheObjectMapOnly) {
    HMODULE library = LoadLibraryA(WQ5_PLAYER_OCX);
    ASSERT_TRUE(library);
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
    ASSERT_TRUE(get);
    for (const CLSID* clsid : {&CLSID_WQ5Player, &CLSID_WQ5PlayerOptions, &CLSID_WQ5PlayerPaths}) {
        IClassFactory* first = nullptr;
        IClassFactory* second = nullptr;
        ASSERT_EQ(get(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&first)), S_OK);
        ASSERT_EQ(get(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&second)), S_OK);
        EXPECT_EQ(first, second); // one cached factory per class
        first->Release();
        second->Release();
    }
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(get(CLSID_WQ5PlayerVersion1, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    using CanUnloadFn = HRESULT (*)();
    EXPECT_EQ(reinterpret_cast<CanUnloadFn>(GetProcAddress(library, "DllCanUnloadNow"))(), S_OK);
    FreeLibrary(library);
}

// The two property pages come from the library's factories with their titles, descriptions and
// template sizes in the interface language; the library carries every small dialog's template.
TEST_F(Wq5PlayerServer, ThePropertyPagesAndTheSmallDialogsComeFromTheLibrary) {
    HMODULE library = LoadLibraryA(WQ5_PLAYER_OCX);
    ASSERT_TRUE(library);
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
    ASSERT_TRUE(get);
    const struct {
        const CLSID* clsid;
        LANGID language;
        const char16_t* title;
        const char16_t* description;
    } cases[] = {
        {&CLSID_WQ5PlayerOptions, 0x0409, u"Options", u"Path settings for the wq5 player"},
        {&CLSID_WQ5PlayerPaths, 0x0409, u"Path", u"WQ5-Player options"},
        {&CLSID_WQ5PlayerOptions, 0x0407, u"Optionen", u"Pfadeinstellungen für den wq5 player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const LANGID before = SetThreadUILanguage(c.language);
        platform::com::ComPtr<IClassFactory> factory;
        ASSERT_EQ(get(*c.clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf())), S_OK);
        platform::com::ComPtr<IPropertyPage> page;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage,
                                          reinterpret_cast<void**>(page.GetAddressOf())),
                  S_OK);
        PROPPAGEINFO info{};
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(std::u16string(info.pszTitle), c.title);
        EXPECT_EQ(std::u16string(info.pszDocString), c.description);
        EXPECT_GT(info.size.cx, 271);
        EXPECT_GT(info.size.cy, 105);
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        // Aggregatable: an outer object asks for the inner IUnknown only.
        void* inner = reinterpret_cast<void*>(1);
        EXPECT_EQ(factory->CreateInstance(page.Get(), IID_IPropertyPage, &inner), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(inner, nullptr);
        SetThreadUILanguage(before);
    }
    for (WORD dialog : {111, 112, 133, 154, 213, 220, 248, 1310, 1330})
        EXPECT_NE(FindResourceA(library, MAKEINTRESOURCEA(dialog), MAKEINTRESOURCEA(5)), nullptr) << dialog;
    EXPECT_NE(FindResourceA(library, MAKEINTRESOURCEA(1314), "IMAGE"), nullptr);
    using CanUnloadFn = HRESULT (*)();
    EXPECT_EQ(reinterpret_cast<CanUnloadFn>(GetProcAddress(library, "DllCanUnloadNow"))(), S_OK);
    FreeLibrary(library);
}

// The control by its ProgID and by the version-1 class through TreatAs; the library stays while a
// control lives and, after the last one, shuts GDI+ down exactly once.
TEST_F(Wq5PlayerServer, ControlsByProgIDAndTreatAsAndTheLibraryUnloadsAfterThem) {
    Register();
    HMODULE library = LoadLibraryA(WQ5_PLAYER_OCX);
    ASSERT_TRUE(library);
    auto canUnload = reinterpret_cast<ExportFn>(GetProcAddress(library, "DllCanUnloadNow"));
    ASSERT_TRUE(canUnload);
    const int gdiplusBefore = platform::gdiplus::testing::StartupCount();

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"WQ5Player.3DView.2", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_WQ5Player);
    ASSERT_EQ(CLSIDFromProgID(u"WQ5Player.3DView", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_WQ5Player);
    platform::com::ComPtr<IWQ5Player2> second;
    platform::com::ComPtr<IWQ5Player> first;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IWQ5Player2,
                               reinterpret_cast<void**>(second.GetAddressOf())),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_WQ5PlayerVersion1, nullptr, CLSCTX_INPROC_SERVER, IID_IWQ5Player,
                               reinterpret_cast<void**>(first.GetAddressOf())),
              S_OK);
    platform::com::ComPtr<IPersist> persist;
    ASSERT_EQ(first->QueryInterface(IID_IPersist, reinterpret_cast<void**>(persist.GetAddressOf())), S_OK);
    CLSID reported{};
    ASSERT_EQ(persist->GetClassID(&reported), S_OK);
    EXPECT_EQ(reported, CLSID_WQ5Player);
    persist.Reset();
    // GDI+ is started once, by the first control.
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), gdiplusBefore + 1);

    EXPECT_EQ(canUnload(), S_FALSE);
    first.Reset();
    EXPECT_EQ(canUnload(), S_FALSE);
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), gdiplusBefore + 1);
    second.Reset();
    EXPECT_EQ(canUnload(), S_OK);
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), gdiplusBefore);
    EXPECT_EQ(canUnload(), S_OK);
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), gdiplusBefore);
    FreeLibrary(library);
}

// The library's texts follow the user interface language (English where a language has none of
// its own), and it carries the cursors of the cursor types 16 to 36.
TEST_F(Wq5PlayerServer, TextsInTheInterfaceLanguagesAndTheCursors) {
    HMODULE library = LoadLibraryA(WQ5_PLAYER_OCX);
    ASSERT_TRUE(library);
    const struct {
        LANGID language;
        UINT id;
        const char* text;
    } cases[] = {
        {0x0409, 155, "Switch to 3D/object display"},
        {0x0407, 155, "Zur 3D-/Objektanzeige wechseln"},
        {0x0807, 154, "Zur 2D-/Vorschauanzeige wechseln"}, // Swiss German: the German table
        {0x040C, 154, "Passer à l'affichage 2D/aperçu"},
        {0x0804, 155, "切换到三维/对象显示"},
        {0x040E, 1326, "Ezen a számítógépen nem érhető el a Direct3D 9-es verziója!"},
        {0x0419, 154, "Switch to 2D/preview display"}, // Russian: none of its own
        {0x0409, 1280,
         "Language abreviations must consist of two characters, i.e. EN for English. Special "
         "values XX for \"universal\", XY for \"Database\"."},
    };
    for (const auto& c : cases) {
        const LANGID before = SetThreadUILanguage(c.language);
        char text[512] = {};
        EXPECT_GT(LoadStringA(library, c.id, text, sizeof text), 0) << c.language;
        EXPECT_STREQ(text, c.text) << c.language;
        SetThreadUILanguage(before);
    }
    for (WORD cursor : {214, 204, 218, 219, 226, 232, 237, 242, 251, 252, 253, 254, 255})
        EXPECT_NE(LoadCursorA(library, MAKEINTRESOURCEA(cursor)), nullptr) << cursor;
    EXPECT_EQ(LoadCursorA(library, MAKEINTRESOURCEA(243)), nullptr);
    FreeLibrary(library);
}

// A page creates the control by its class and a second one by the version-1 class (TreatAs);
// both take their params and answer the scripts, and the library may unload after the page.
TEST_F(Wq5PlayerServer, APageCreatesTheControlByBothClasses) {
    Register();
    HMODULE library = LoadLibraryA(WQ5_PLAYER_OCX);
    ASSERT_TRUE(library);
    auto canUnload = reinterpret_cast<ExportFn>(GetProcAddress(library, "DllCanUnloadNow"));
    const char page[] = R"(<html><body>
<object id="now" classid="clsid:B1953AD6-C50E-11D3-B020-00A0C9251384" width="160" height="120">
  <param name="DisplayMode" value="1">
</object>
<object id="old" classid="clsid:BF3CD111-6278-11D2-9EA3-00A0C9251384" width="160" height="120">
  <param name="Walkthrough" value="-1">
</object>
<script>
now.TooltipTimeout = 100;
print(now.DisplayMode + " " + now.TooltipTimeout + " " + old.Walkthrough + " " + old.TooltipTimeout);
</script>
</body></html>)";
    {
        pagehost::Page parsed;
        std::string error;
        ASSERT_TRUE(pagehost::ParsePage(page, &parsed, &error)) << error;
        std::ostringstream out, errors;
        pagehost::PageHost host(pagehost::HostSettings{}, out, errors);
        EXPECT_TRUE(host.Run(parsed)) << errors.str();
        EXPECT_EQ(out.str(), "1 100 true 750\n");
        EXPECT_EQ(canUnload(), S_FALSE);
        host.Close();
    }
    EXPECT_EQ(canUnload(), S_OK);
    FreeLibrary(library);
}

} // namespace
