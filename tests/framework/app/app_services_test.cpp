/*
 * Checks the services the application object offers to the framework: cached and default
 * materials, expression functions, database references, item queries and overridable answers, and
 * also the removal of menu items. The material tests run on an engine fixture that registers a
 * loader for a test name and counts its reads, which tells a cache hit from a fresh load. The
 * other tests run without that fixture. Where a service hands out a counted object, the test
 * releases it once for each time it was handed out.
 */
#include "framework/app/qf_winapp.h"
#include "framework/expr/evaluator.h"
#include "framework/expr/scope.h"
#include "persistence/db/manager.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "tests/framework/app/app_fixture.h"
#include "tests/support/engine_fixture.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Materials by the names of the test strings, counted as the engine reads them.
struct TestMaterials {
    static int Read(const LoaderRequest* request, BYTE** data, DWORD* size, char** name, DWORD* extra) {
        // Other names are declined before the count goes up, so reads grows only when this loader
        // supplies the material itself.
        if (std::strcmp(request->name, "testmaterial:red") != 0) return kLoaderNotMine;
        ++reads;
        MaterialRecord record{};
        record.diffuse = D3DCOLORVALUE{1, 0, 0, 1};
        MaterialRecordToBlob(&record, data, size);
        *name = nullptr;
        if (extra) *extra = 0;
        return kLoaderLoaded;
    }
    // Counterpart of Read: the bytes are given up with delete[], while name and extra need nothing
    // because Read sets them to null and zero.
    static void Free(void*, BYTE* data, char*, DWORD, LoadedPart_*) { delete[] data; }
    // Static because the loader callbacks are plain functions without an object. It outlives each
    // test, so SetUp and each round of the caching test set it back to zero.
    static inline int reads = 0;
};

class CachingApp : public apptest::CWq5ConverterApp {
public:
    // Lets one test run the same loads with the application's material cache on and off.
    bool CachesResourceMaterials() override { return caching; }
    bool caching = true;
};

class AppServices : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TestMaterials::reads = 0;
        const LoaderCallbacks callbacks{
            TestMaterials::Read, TestMaterials::Free, nullptr, nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(CreateLoader(kLoaderKindMaterial, &callbacks, TRUE, &loader), S_OK);
    }
    void TearDown() override {
        // The loader goes while the engine is still up; the order is the reverse of SetUp.
        DestroyLoader(&loader);
        EngineTest::TearDown();
    }
    Loader_* loader = nullptr;
};

TEST_F(AppServices, CachedMaterialsLoadOnceAndFailuresAreRemembered) {
    for (const bool caching : {true, false}) {
        CachingApp app;
        app.caching = caching;
        TestMaterials::reads = 0;
        Material_* first = nullptr;
        Material_* second = nullptr;
        ASSERT_TRUE(app.LoadMaterialResource(60100, &first));
        // Without this the engine could answer the second load from its own cache, and the count
        // would not show whether the application's cache was used.
        InvalidateLoaderKind(kLoaderKindMaterial); // the engine's own cache forgets the name
        ASSERT_TRUE(app.LoadMaterialResource(60100, &second));
        // With caching on, two loads of 60100 make one read and give the same pointer; with it
        // off, they make two reads and give two materials.
        EXPECT_EQ(TestMaterials::reads, caching ? 1 : 2);
        EXPECT_EQ(first == second, caching);
        // Each successful load is released separately, even when both pointers name the same
        // cached material.
        QVReleaseMaterial(&first);
        QVReleaseMaterial(&second);
        EXPECT_FALSE(app.LoadMaterialResource(60101, &first)); // no loader knows it
        EXPECT_FALSE(app.LoadMaterialResource(60199, &first)); // no string
        EXPECT_EQ(first, nullptr);
        // The cache gives up its materials while the loader and the engine are still there.
        app.ClearMaterialCache();
    }
}

TEST_F(AppServices, DefaultMaterialsAreMadeOnceAndHandedOutCounted) {
    apptest::CWq5ConverterApp app;
    Material_* a = app.GetDefaultMaterial();
    Material_* b = app.GetDefaultMaterial();
    Material_* red = app.GetRedMaterial();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, red);
    MaterialRecord* record = nullptr;
    ASSERT_EQ(GetMaterialRecord(red, &record), S_OK);
    EXPECT_EQ(record->diffuse.r, 1.0f);
    EXPECT_EQ(record->diffuse.g, 0.0f);
    FreeMaterialRecord(&record);
    // a and b are the same material but are released twice, once for each call that handed it out.
    // m is a copy, so a, b and red keep their old pointer values and must not be used afterwards.
    for (Material_* m : {a, b, red})
        QVReleaseMaterial(&m);
}

TEST(AppServicesWithoutEngine, TheScopeKnowsItsFunctions) {
    apptest::CWq5ConverterApp app;
    CQBScope* scope = app.GetExpressionScope();
    ASSERT_NE(scope, nullptr);
    struct Case {
        const char* text;
        double value;
    };
    // Angles are in degrees: COS(60) is 0.5 and ASIN(1) is 90. RAD turns radians into degrees and
    // DEG does the opposite. The product expected for DEG(180) is about 3.14159262925, some 2.4e-8
    // below pi, so with a tolerance of 1e-9 an exact pi would fail here.
    for (const Case& c :
         {Case{"COS(60)", 0.5}, Case{"ASIN(1)", 90}, Case{"RAD(PI)", 180}, Case{"SQRT(16)", 4},
          Case{"TAN(45)", 1}, Case{"DEG(180)", 180 * 0.01745329238474369}}) {
        QBValue result;
        ASSERT_TRUE(EvaluateExpression(c.text, scope, nullptr, nullptr, nullptr, &result)) << c.text;
        double value = 0;
        ASSERT_TRUE(QBValueToDouble(result, &value)) << c.text;
        EXPECT_NEAR(value, c.value, 1e-9) << c.text;
        // The type is checked as well as the value, because QBValueToDouble alone would not show
        // which type the evaluator produced.
        EXPECT_EQ(result.type, QBValueDouble) << c.text;
    }
    scope->Release();
}

TEST(AppServicesWithoutEngine, DatabaseReferencesAndTheManagerLink) {
    apptest::CWq5ConverterApp app;
    // A plain file path is accepted without a manager, null is refused, and the form with the
    // leading asterisk needs a manager that has a database.
    EXPECT_TRUE(app.CheckDatabaseReference("C:\\models\\chair.3ds"));
    EXPECT_FALSE(app.CheckDatabaseReference(nullptr));
    EXPECT_FALSE(app.CheckDatabaseReference("*0;1;2;")); // no manager
    auto* manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    app.SetDatabaseManager(manager);
    EXPECT_EQ(app.GetDatabaseManager(), manager);
    EXPECT_FALSE(app.CheckDatabaseReference("*0;1;2;")); // no database: no cache
    manager->Release();
    app.SetDatabaseManager(nullptr);
}

} // namespace

namespace {

// The application's queries, wrappers and hooks as the framework answers them; this program links
// none of the libraries above the application, so nothing of theirs can be made.
class QueryingApp : public apptest::CWq5ConverterApp {
public:
    bool QueryItem(int32_t context, int32_t item, int32_t flags) override {
        asked.push_back(item);
        // With context and flags equal, as in the calls below (5 and 5), only the refused item
        // gets false. If the two differ, each item gets true.
        return item != refused || context != flags;
    }
    std::vector<int32_t> asked;
    // Zero refuses nothing in a list walked by QueryAllItems, since zero ends the list and is not
    // asked.
    int32_t refused = 0;
};

TEST(AppServicesWithoutEngine, QueriesWrappersAndHooksAnswerAsTheFrameworkDoes) {
    QueryingApp app;
    // QueryAllItems walks the zero-terminated list while the answers are yes.
    app.refused = 3;
    EXPECT_TRUE(app.QueryAllItems(5, 5, 1, 2, 4, 0));
    EXPECT_EQ(app.asked, (std::vector<int32_t>{1, 2, 4}));
    app.asked.clear();
    // Item 3 is refused, so the walk stops there: 4 is not asked and asked ends as 1, 3.
    EXPECT_FALSE(app.QueryAllItems(5, 5, 1, 3, 4, 0));
    EXPECT_EQ(app.asked, (std::vector<int32_t>{1, 3}));
    // An empty list counts as yes.
    EXPECT_TRUE(app.QueryAllItems(5, 5, 0));

    app.behaviours = {230};
    EXPECT_FALSE(app.HasBehaviour106());
    EXPECT_TRUE(app.HasBehaviour230());
    EXPECT_DOUBLE_EQ(TranslateAppValue(2.5, 1, 2), 2.5);
    EXPECT_TRUE(app.AllowsBandUndocking(0));
    EXPECT_FALSE(app.DisablesSelectorDrops());
    EXPECT_FALSE(app.UseAlternateDialogLayout(true));
    EXPECT_EQ(app.GetObjectFileTypes(), nullptr);
    EXPECT_EQ(app.CreateContainerSelector(nullptr), nullptr);
    app.m_nCmdShow = SW_SHOWMAXIMIZED;
    EXPECT_EQ(app.HookAppInteger(), SW_SHOWMAXIMIZED);
    EXPECT_EQ(app.HookLevel(), 0);

    // Without the dialogs', frames' and controls' libraries nothing of theirs is made.
    EXPECT_EQ(CreateAppTextureFileDialog(TRUE, "a.png", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(app.CreateDialogContainer(), nullptr);
    EXPECT_EQ(app.CreateListFrameWithToolbars(true, false, 20), nullptr);
    EXPECT_EQ(app.CreateDashStyleCombo(nullptr, false, nullptr), nullptr);
    EXPECT_EQ(GetAppCustomMaterials(), nullptr);

    // There is no Direct2D library here: the failure is remembered and answered at once.
    EXPECT_EQ(app.GetD2DFactory(0), nullptr);
    EXPECT_EQ(app.GetD2DFactory(0), nullptr);
}

TEST(AppServicesWithoutEngine, RemoveMenuItemUnlessTakesOutOnlyRefusedPlainItems) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "first");
    menu.AppendMenu(MF_STRING, 101, "second");
    CCmdUI kept;
    kept.m_pMenu = &menu;
    kept.m_nIndex = 0;
    kept.m_nID = 100;
    // A true condition leaves the item alone and is passed back as the result.
    EXPECT_TRUE(RemoveMenuItemUnless(true, &kept));
    EXPECT_EQ(menu.GetMenuItemCount(), 2u);
    // The copy keeps the menu pointer; only index and id are moved on to the second item.
    CCmdUI refused = kept;
    refused.m_nIndex = 1;
    refused.m_nID = 101;
    // A false condition removes the item at index 1, so the count drops from 2 to 1 and item 100
    // stays at index 0.
    EXPECT_FALSE(RemoveMenuItemUnless(false, &refused));
    ASSERT_EQ(menu.GetMenuItemCount(), 1u);
    EXPECT_EQ(menu.GetMenuItemID(0), 100u);
    // A toolbar button's state is only disabled.
    CCmdUI button;
    CWnd bar;
    button.m_pOther = &bar;
    // With a window in m_pOther and no menu there is no item to take out, yet the answer is still
    // false; a null command object gets false too.
    EXPECT_FALSE(RemoveMenuItemUnless(false, &button));
    EXPECT_FALSE(RemoveMenuItemUnless(false, nullptr));
    menu.DestroyMenu();
}

} // namespace
