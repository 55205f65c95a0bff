// Layers from the creation options: the work layer of a type for one scope, categories, statuses.
#include "plugin/geomcore/cdlklib/uglayer.h"

#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Drives the layer code with creation-option settings and reads the outcome back through NX's
// layer queries. A LAYERn value reads type:layer:status:categories, where the last two parts may
// be absent. ugSaveLayerC moves the work layer in its constructor and puts it back in cleanUp() or
// when it leaves its block, while createLayerCategory and setLayerStatus write the settings to the
// part at once. A work part has to exist first, and armed failures of UF_LAYER_set_status show how
// refusals are reported.
class Layers : public cdlktest::Session {
public:
    mDocumentCreationOptionSettingsC
    Settings(std::initializer_list<std::pair<const char*, const char*>> settings) {
        return Options(settings).getSettings();
    }
    static int WorkLayer() {
        int layer = 0;
        UF_LAYER_ask_work_layer(&layer);
        return layer;
    }
    // Status codes are NX's: 1 is the work layer, 2 selectable, 3 reference only and 4 inactive.
    static int Status(int layer) {
        int status = 0;
        UF_LAYER_ask_status(layer, &status);
        return status;
    }
    // A category that doesn't exist and one without layers both give an empty list.
    static std::vector<int> MaskOf(const char* name) {
        tag_t category = 0;
        UF_LAYER_ask_category_tag(name, &category);
        UF_LAYER_category_info_t info{};
        std::vector<int> layers;
        if (category == 0 || UF_LAYER_ask_category_info(category, &info) != 0) return layers;
        // layer_mask counts from 0 and layers from 1, so index 49 stands for layer 50.
        for (int l = 0; l < 256; ++l)
            if (info.layer_mask[l]) layers.push_back(l + 1);
        return layers;
    }
};

TEST_F(Layers, TheTypesLayerIsTheWorkLayerForTheScopeAndGetsItsStatusBack) {
    nxtest::NewPart("layers");
    struct Case {
        const char* title;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* type;
        int statusBefore; // of layer 10
        // The value 5 means that the scope found no layer for the type and left the work layer
        // alone.
        int inScope;
    } cases[] = {
        {"lowered type", {{"LAYER1", "solid:10:2:Bodies"}, {"LAYER2", "default:1:2:All"}}, "Solid", 2, 10},
        {"fallback", {{"LAYER1", "solid:10:2:Bodies"}, {"LAYER2", "default:1:2:All"}}, "sketch", 2, 1},
        {"no fallback", {{"LAYER1", "solid:10:2:Bodies"}}, "sketch", 2, 5},
        {"capitals never match", {{"LAYER1", "Solid:10:2:Bodies"}}, "Solid", 2, 5},
        {"reference layer", {{"LAYER1", "solid:10:2:Bodies"}}, "solid", 3, 10},
        {"inactive layer", {{"LAYER1", "solid:10:2:Bodies"}}, "solid", 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Layer 5 becomes the work layer first, which leaves layer 10 free to take statusBefore
        // and makes 5 differ from both possible results, 10 and 1.
        ASSERT_EQ(UF_LAYER_set_status(5, 1), 0);
        ASSERT_EQ(UF_LAYER_set_status(10, c.statusBefore), 0);
        mDocumentCreationOptionSettingsC settings = Settings({});
        // An initializer_list can't be built from the row's vector, so the pairs are added one at
        // a time.
        for (const auto& [key, value] : c.settings) {
            // setting is a handle on the added entry: writing through the const local fills the
            // entry in settings.
            const mDocumentCreationOptionSettingC setting = settings.add();
            setting.setKey(mzComStringC(key));
            setting.setValue(value);
        }
        {
            // The type is lowered before the comparison but the option text is not. "Solid"
            // therefore finds "solid:10:2:Bodies", while "Solid:10:2:Bodies" is found by no type.
            ugSaveLayerC scope(mzComStringC(c.type), settings);
            EXPECT_EQ(WorkLayer(), c.inScope);
        }
        EXPECT_EQ(WorkLayer(), 5);
        // Inside the scope layer 10 had status 1, so its old status has to be written back as
        // well. The rows with 3 and 4 would show it if only the work layer were restored.
        EXPECT_EQ(Status(10), c.statusBefore);
    }
}

TEST_F(Layers, CleaningUpTwiceOrWithoutAWorkPartChangesNothingAndFailuresAreReported) {
    {
        mDocumentCreationOptionSettingsC settings = Settings({{"LAYER1", "solid:10:3:"}});
        ugSaveLayerC scope(mzComStringC("solid"), settings);
        EXPECT_EQ(scope.cleanUp(), 0) << "no work part";
        EXPECT_EQ(nxopen::test::Listing().find("Restore worklayer"), std::string::npos);
    }

    nxtest::NewPart("cleanup");
    mDocumentCreationOptionSettingsC settings = Settings({{"LAYER1", "solid:10:2:"}});
    // Status 3 differs from the 2 named in the settings, so the check after cleanUp() can tell a
    // restored status from an applied one.
    ASSERT_EQ(UF_LAYER_set_status(10, 3), 0);
    {
        ugSaveLayerC scope(mzComStringC("solid"), settings);
        EXPECT_EQ(scope.cleanUp(), 1);
        EXPECT_EQ(Status(10), 3);
        nxopen::test::SetLogging(true);
        nxopen::test::ClearLog();
        EXPECT_EQ(scope.cleanUp(), 1) << "nothing left to restore";
        // Asking for the work part is the one NX call accepted as the last in the log; a repeated
        // restore would end it with a layer call.
        EXPECT_TRUE(nxopen::test::Log().empty() ||
                    nxopen::test::Log().back().name == "UF_ASSEM_ask_work_part");
        nxopen::test::SetLogging(false);
    }
    EXPECT_EQ(Status(10), 3) << "the end of the scope restores nothing more";

    // The armed failure is used up by the next matching call, here in the constructor. It has to
    // be armed again before each further call that should fail.
    nxopen::test::FailCall("UF_LAYER_set_status", 1600005);
    {
        ugSaveLayerC scope(mzComStringC("solid"), settings);
        EXPECT_EQ(scope.setWorkLayerForType(mzComStringC("solid")), 1) << "the failure was the constructor's";
        nxopen::test::FailCall("UF_LAYER_set_status", 1600005);
        EXPECT_EQ(scope.setWorkLayerForType(mzComStringC("solid")), 0);
        nxopen::test::FailCall("UF_LAYER_set_status", 1600005);
        // Remembering the log's size keeps errors from the constructor and setWorkLayerForType out
        // of the lines examined for cleanUp().
        const size_t from = core.log().size();
        EXPECT_EQ(scope.cleanUp(), 0);
        const wq5test::Lines errors = TraceAt(kTraceLevelError, from);
        ASSERT_FALSE(errors.empty());
        // rfind with position 0 tests for a prefix: the line must begin with this text.
        EXPECT_EQ(errors.back().rfind("Restore worklayer: ", 0), 0u) << errors.back();
        EXPECT_NE(nxopen::test::Listing().find("Restore worklayer: "), std::string::npos);
    }
    // The expected text is the traced call's own source, so renaming its argument changes the
    // output and fails this check.
    EXPECT_NE(nxopen::test::Syslog().find("UF_LAYER_set_status(objectLayerNumber, UF_LAYER_WORK_LAYER )"),
              std::string::npos);
    bool traced = false;
    for (const std::string& line : TraceAt(kTraceLevelInfo))
        traced |= line.find("UF_LAYER_ask_work_layer( &m_orgWorkLayer )") != std::string::npos;
    EXPECT_TRUE(traced) << "the call is traced as written";
}

TEST_F(Layers, CategoriesAreMadeInNameOrderAndAnExistingOneStays) {
    nxtest::NewPart("categories");
    UF_LAYER_category_info_t existing{};
    std::snprintf(existing.name, sizeof existing.name, "Bodies");
    // Layer 50 is used by none of the settings, so any change to the existing category would show.
    existing.layer_mask[49] = true;
    tag_t bodies = 0;
    ASSERT_EQ(UF_LAYER_create_category(&existing, &bodies), 0);
    mDocumentCreationOptionSettingsC settings = Settings({{"defaultCategoryName", "All"},
                                                          {"LAYER1", "solid:10:2:Bodies,Solids"},
                                                          {"LAYER2", "sketch:21:3:Sketches"},
                                                          {"LAYER3", ":22:2:Sketches"},
                                                          {"LAYER4", "loop:300:2:Sketches"}});
    createLayerCategory(settings);
    // The default category collects the layers of the valid entries, 10 and 21. Layer 22 has no
    // type and 300 is out of range.
    EXPECT_EQ(MaskOf("All"), (std::vector<int>{10, 21}));
    EXPECT_EQ(MaskOf("Bodies"), std::vector<int>{50}) << "untouched";
    EXPECT_EQ(MaskOf("Sketches"), std::vector<int>{21}) << "no type, or a layer above 256, adds nothing";
    EXPECT_EQ(MaskOf("Solids"), std::vector<int>{10});
    tag_t all = 0, sketches = 0, solids = 0;
    UF_LAYER_ask_category_tag("All", &all);
    UF_LAYER_ask_category_tag("Sketches", &sketches);
    UF_LAYER_ask_category_tag("Solids", &solids);
    // Tags grow in the order of creation here, so comparing them gives the order in which the
    // categories were made.
    EXPECT_LT(all, sketches);
    EXPECT_LT(sketches, solids) << "made in sorted order";
    EXPECT_GT(all, bodies);
}

TEST_F(Layers, OnlyTheStatusesOneToFourAreApplied) {
    nxtest::NewPart("statuses");
    mDocumentCreationOptionSettingsC settings = Settings({{"LAYER1", "thread:30:5:"},
                                                          {"LAYER2", "thread:31"},
                                                          {"LAYER3", "solid:40:3"},
                                                          {"LAYER4", "x:41:4"},
                                                          {"LAYER5", "y:42:1"}});
    setLayerStatus(settings);
    // Status 5 is out of range and layer 31 has no status at all, so both keep 2.
    EXPECT_EQ(Status(30), 2);
    EXPECT_EQ(Status(31), 2);
    EXPECT_EQ(Status(40), 3);
    EXPECT_EQ(Status(41), 4);
    // Status 1 can't be held by two layers at once: applying it to 42 makes that the work layer.
    EXPECT_EQ(WorkLayer(), 42);
}

} // namespace
