#include "framework/features/feature_manager.h"
#include "framework/features/feature_stream.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"
#include "platform/win32/resource_bundle.h"
#include "platform/win32/resources.h"
#include "tests/support/temp_dir.h"
#include "tools/rescomp/feature_text.h"
#include "tools/rescomp/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace ff = framework::features;
namespace pw = platform::win32;
using rescomp::FeatureRecord;
using rescomp::FeatureStream;
using rescomp::MaskPayload;
using rescomp::PackFeatureStream;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the configuration manager's exports were called with.
struct ConfigCalls {
    void* argument = nullptr;
    CFeatureManager* manager = nullptr;
    intptr_t a = 0, b = 0;
    std::string name, attribute;
    // Starts at -1, which no real count gives, so a call that did not happen shows.
    int32_t count = -1;
};
// The exports are plain functions with no context of their own, so they report through this
// global; SetUp clears it for the next test.
ConfigCalls calls;

// Asks the manager while the call is running and copies the answers, so the test can compare them
// afterwards. The numbers 7 and 8 are the features that the calling test registers by name.
int32_t RunConfig(void* argument, CFeatureManager* manager) {
    calls.argument = argument;
    calls.manager = manager;
    calls.count = manager->GetFeatureCount();
    manager->GetFeatureName(7, &calls.name);
    manager->GetFeatureAttribute(8, 'B', &calls.attribute);
    return 42;
}
// Its 43 against RunConfig's 42 tells which of the two exports was reached.
int32_t InvokeConfig(intptr_t a, CFeatureManager* manager, intptr_t b) {
    calls.a = a;
    calls.b = b;
    calls.manager = manager;
    return 43;
}

// The resources 331 and 332 in a language library on the resource chain; the normal one is
// compiled from the script's text form.
class FeatureManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls = {};
        // Registered again for each test, because one test marks this same library as absent.
        pw::RegisterLinkedModule(ff::kConfigManagerLibrary,
                                 {pw::Export("run", &RunConfig, ff::kRunConfigOrdinal),
                                  pw::Export("invoke", &InvokeConfig, ff::kInvokeConfigOrdinal)});
        // The layout files must exist before the script is compiled, since the script names them.
        dir_.write("toolbar.lay", "TOOLBAR LAYOUT");
        dir_.write("menu.lay", "MENU LAYOUT");
        dir_.write("features.rc", R"(
331 JPEG
BEGIN
    FEATURES 9
    MASK 7, 0x4
    MASK 3, 0x1
    RUN 5, 0x7, 0x2
    TOOLBARLAYOUT "toolbar.lay"
    MENULAYOUT "menu.lay"
END
)");
        // FEATURES 9 gives the highest number, not a count: the masks run from 0 to 9, ten in all.
        normal_ = Packed(rescomp::Compile((dir_.path() / "features.rc").string(), {}), 331);
        MaskPayload easy(9);
        // Feature 1 with 0x10 appears in no line of the normal script, so a mask tells which
        // resource was loaded.
        easy.Single(1, 0x10);
        easy_ = PackFeatureStream(FeatureStream({{ff::kMaskRecord, easy.bytes}}));
    }
    void TearDown() override {
        // The handle is cleared first, so that it does not name a library that has been freed.
        AfxSetResourceHandle(nullptr);
        if (library_) FreeLibrary(library_);
    }

    static std::vector<uint8_t> Packed(const std::vector<pw::BundleEntry>& entries, uint16_t id) {
        for (const auto& entry : entries)
            if (entry.name.id == id && entry.type.name == "JPEG") return entry.data;
        // ASSERT macros need a void function, so a missing resource is recorded here and an empty
        // vector returned.
        ADD_FAILURE() << "no resource " << id;
        return {};
    }

    // Installs a library holding the normal and easy resources.
    void Install(const std::vector<uint8_t>& normal) {
        // A test chooses the bytes of 331; resource 332 is the easy one in each library.
        std::vector<pw::BundleEntry> entries(2);
        entries[0].type.name = entries[1].type.name = "JPEG";
        entries[0].name.id = 331;
        entries[0].data = normal;
        entries[1].name.id = 332;
        entries[1].data = easy_;
        const auto bundle = pw::WriteBundle(entries);
        const auto file = dir_.write("lang.dll", std::string(bundle.begin(), bundle.end()));
        // Opened as a data file: the library serves for its resources, and no code in it is run.
        library_ = LoadLibraryExA(file.string().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(library_, nullptr);
        AfxSetResourceHandle(library_);
    }

    std::string Path(const char* name) const { return (dir_.path() / name).string(); }

    wq5test::TempDir dir_;
    HMODULE library_ = nullptr;
    std::vector<uint8_t> normal_, easy_;
};

TEST_F(FeatureManagerTest, TheResourceGivesTheMasksAndWritesOnlyMissingLayouts) {
    Install(normal_);
    // This layout exists before the load and must keep its text, while the missing toolbar layout
    // is written.
    dir_.write("out/menu.lay", "KEPT");
    CQBFeatureManagerInterface* m = GetFeatureManager();
    EXPECT_EQ(m->Load(Path("out/toolbar.lay").c_str(), Path("out/menu.lay").c_str()), 1);
    // The script's RUN 5, 0x7, 0x2 fills consecutive numbers, 5 with 0x7 and 6 with 0x2. Features
    // that no line names stay 0 and are disabled.
    const int32_t expected[10] = {0, 0, 0, 0x1, 0, 0x7, 0x2, 0x4, 0, 0};
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(m->GetMask(i), expected[i]) << i;
        EXPECT_EQ(m->IsEnabled(i), expected[i] != 0) << i;
    }
    // A number above the highest feature is answered as disabled with mask 0.
    EXPECT_FALSE(m->IsEnabled(10));
    EXPECT_EQ(m->GetMask(10), 0);
    // Mode n is bit n - 1 of the mask: 0x4 has bit 2 set, so feature 7 is in mode 3 and not in
    // mode 2. Mode 0 asks whether the feature has a mask at all.
    EXPECT_TRUE(IsFeatureInMode(7, 3));
    EXPECT_FALSE(IsFeatureInMode(7, 2));
    EXPECT_TRUE(IsFeatureInMode(7, 0));
    EXPECT_FALSE(IsFeatureInMode(0, 0));
    EXPECT_EQ(ReadText(Path("out/toolbar.lay")), "TOOLBAR LAYOUT");
    EXPECT_EQ(ReadText(Path("out/menu.lay")), "KEPT");
}

TEST_F(FeatureManagerTest, ADamagedResourceDisablesEverythingAndWritesNothing) {
    MaskPayload masks(4);
    masks.Single(2, 0x3);
    // The layout record stands before the masks, so a reader that wrote files while walking would
    // leave one behind before it reached the checksum.
    std::vector<uint8_t> stream =
        FeatureStream({{ff::kToolbarLayoutRecord, {'L'}}, {ff::kMaskRecord, masks.bytes}});
    Install(PackFeatureStream(stream));
    CQBFeatureManagerInterface* m = GetFeatureManager();
    // A good load first: the zeros after the damaged one must then come from clearing, not from a
    // table that was empty anyway.
    m->Load("", "");
    ASSERT_EQ(m->GetMask(2), 0x3);

    stream.back() ^= 0x01; // one byte of the CRC
    // Install writes the same file name again, so the handle is cleared and the old library freed
    // before that.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(library_);
    Install(PackFeatureStream(stream));
    m->LoadFromResource(Path("toolbar.out").c_str(), "");
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(m->IsEnabled(i)) << i;
    EXPECT_FALSE(std::filesystem::exists(Path("toolbar.out")));
}

TEST_F(FeatureManagerTest, ARunLongerThanItsPayloadAppliesTheMasksBeforeItsEnd) {
    MaskPayload masks(9);
    masks.Single(1, 0x5);
    masks.Run(4, {0x1, 0x2, 0x3});
    // One mask takes four bytes, so the cut removes the 0x3 meant for feature 6.
    masks.bytes.resize(masks.bytes.size() - 4); // the run announces three masks, two remain
    Install(PackFeatureStream(FeatureStream({{ff::kMaskRecord, masks.bytes}})));
    CQBFeatureManagerInterface* m = GetFeatureManager();
    m->Load("", "");
    EXPECT_EQ(m->GetMask(1), 0x5);
    EXPECT_EQ(m->GetMask(4), 0x1);
    EXPECT_EQ(m->GetMask(5), 0x2);
    EXPECT_EQ(m->GetMask(6), 0);
}

TEST_F(FeatureManagerTest, AFeatureUnderADisabledParentIsDisabled) {
    MaskPayload masks(9);
    // The run starts at 1, so the third value, 0x0, turns off feature 3; features 4 to 7 have
    // masks of their own.
    masks.Run(1, {0x1, 0x1, 0x0, 0x1, 0x1, 0x1, 0x1});
    Install(PackFeatureStream(FeatureStream({{ff::kMaskRecord, masks.bytes}})));
    CQBFeatureManagerInterface* m = GetFeatureManager();
    m->RegisterFeatureKind1(2, "child of 1", 1);
    m->RegisterFeatureKind1(4, "child of 3 (off)", 3);
    // The last argument is the parent's number; -1 in other tests stands for none.
    m->RegisterFeatureKind1(5, "grandchild of 3", 4);
    m->RegisterFeatureKind2(6, "loop", 7);
    m->RegisterFeatureKind2(7, "loop", 6);
    m->Load("", "");
    EXPECT_TRUE(m->IsEnabled(2));
    EXPECT_FALSE(m->IsEnabled(3));
    EXPECT_FALSE(m->IsEnabled(4));
    // Feature 5 has mask 0x1 and so has its parent 4; it is disabled through 3, which shows that
    // the walk goes up more than one level.
    EXPECT_FALSE(m->IsEnabled(5));
    EXPECT_TRUE(m->IsEnabled(6)); // a loop of enabled features ends the walk
    EXPECT_TRUE(m->IsEnabled(7));
}

TEST_F(FeatureManagerTest, SettingsRestrictFromTheLoadedMasksEachTime) {
    Install(normal_);
    CQBFeatureManagerInterface* m = GetFeatureManager();
    m->Load("", "");
    auto blob = [](std::vector<FeatureRecord> records) { return PackFeatureStream(FeatureStream(records)); };
    MaskPayload first(9);
    first.Single(5, 0x1);
    MaskPayload second(9);
    second.Run(5, {0x6, 0x0});
    // Filled beforehand, so that the empty menu afterwards proves that a layout missing from the
    // blob clears its path.
    std::string toolbar = "x", menu = "y";
    const auto a = blob({{ff::kMaskRecord, first.bytes}, {ff::kToolbarLayoutRecord, {'T', 'B'}}});
    ASSERT_TRUE(m->ApplySettings(a.data(), a.size(), &toolbar, &menu));
    // Settings can only take bits away: 0x7 and 0x1 leave 0x1. Feature 6 is not in the blob and
    // keeps its 0x2.
    EXPECT_EQ(m->GetMask(5), 0x1);
    EXPECT_EQ(m->GetMask(6), 0x2);
    EXPECT_TRUE(menu.empty());
    ASSERT_FALSE(toolbar.empty());
    EXPECT_EQ(std::filesystem::path(toolbar).filename().string().substr(0, 2), "tb");
    EXPECT_EQ(ReadText(toolbar), "TB");
    // ApplySettings leaves the layout in a file whose path it returns; the caller has to remove
    // it.
    std::filesystem::remove(toolbar);

    const auto b = blob({{ff::kMaskRecord, second.bytes}});
    ASSERT_TRUE(m->ApplySettings(b.data(), b.size(), &toolbar, &menu));
    EXPECT_EQ(m->GetMask(5), 0x6); // from the loaded 0x7, not from the 0x1 of the first blob
    EXPECT_EQ(m->GetMask(6), 0);
    EXPECT_EQ(m->GetMask(7), 0x4);

    // Rejected as a whole: a number beyond the blob's highest feature, a damaged checksum, a foreign start.
    MaskPayload beyond(6);
    // Feature 3 comes before the bad number 7, so its unchanged 0x1 below proves that nothing of a
    // rejected blob is applied.
    beyond.Single(3, 0);
    beyond.Single(7, 0);
    std::vector<uint8_t> damaged = FeatureStream({{ff::kMaskRecord, first.bytes}});
    // Changed before packing, so the stream still unpacks and it is the checksum that does not
    // match.
    damaged[10] ^= 0x40;
    const std::vector<std::vector<uint8_t>> rejected = {
        blob({{ff::kMaskRecord, beyond.bytes}}), PackFeatureStream(damaged), {0x00, 0xD8, 0x01}};
    for (const auto& bad : rejected) {
        EXPECT_FALSE(m->ApplySettings(bad.data(), bad.size(), &toolbar, &menu));
        EXPECT_EQ(m->GetMask(3), 0x1);
        // A rejected blob also ends the earlier restriction: the mask goes back to the loaded 0x7,
        // not to the 0x6 of the second blob.
        EXPECT_EQ(m->GetMask(5), 0x7);
        EXPECT_EQ(m->GetMask(7), 0x4);
    }

    const auto file = dir_.write("settings.bin", std::string(b.begin(), b.end()));
    EXPECT_TRUE(m->ApplySettingsFile(file.string().c_str(), &toolbar, &menu));
    EXPECT_EQ(m->GetMask(5), 0x6);
    EXPECT_FALSE(m->ApplySettingsFile(Path("missing.bin").c_str(), &toolbar, &menu));
}

TEST_F(FeatureManagerTest, EasyModeLoadsTheOtherResource) {
    Install(normal_);
    CQBFeatureManagerInterface* m = GetFeatureManager();
    // The mode picks the resource at the next load, so it is set before Load, and below a new load
    // follows the change back.
    m->SetEasyMode(true);
    m->Load("", "");
    EXPECT_EQ(m->GetMask(1), 0x10);
    // The easy resource does not name feature 7, and nothing is carried over from the normal one.
    EXPECT_EQ(m->GetMask(7), 0);
    m->SetEasyMode(false);
    m->LoadFromResource("", "");
    EXPECT_EQ(m->GetMask(7), 0x4);
    EXPECT_EQ(m->GetMask(5), 0x7);
}

TEST_F(FeatureManagerTest, TheConfigurationManagerIsCalledWithTheManager) {
    Install(normal_);
    CQBFeatureManagerInterface* m = GetFeatureManager();
    m->RegisterFeatureKind1(7, "Seven", -1);
    // The literal is split because a hex escape takes in all hex digits after it: \x01 followed
    // directly by B would be read as a single character. Attribute B is the text between its
    // letter and the next control character.
    m->RegisterFeatureWithText(8, "Eight",
                               "Ax\x01"
                               "Bvalue\x02"
                               "C",
                               -1);
    m->Load("", "");
    ASSERT_TRUE(m->IsConfigManagerAvailable());
    int window = 0;
    EXPECT_EQ(m->RunConfigManager(&window), 42);
    EXPECT_EQ(calls.argument, &window);
    ASSERT_NE(calls.manager, nullptr);
    EXPECT_EQ(calls.count, 10);
    EXPECT_EQ(calls.name, "Seven");
    EXPECT_EQ(calls.attribute, "value");
    EXPECT_EQ(m->InvokeConfigManager(5, 6), 43);
    EXPECT_EQ(calls.a, 5);
    EXPECT_EQ(calls.b, 6);
    int32_t copy[12];
    // Room for nine masks is refused because there are ten; with room for twelve, the places left
    // over are filled with 0.
    EXPECT_FALSE(calls.manager->CopyMasks(copy, 9));
    ASSERT_TRUE(calls.manager->CopyMasks(copy, 12));
    EXPECT_EQ(copy[7], 0x4);
    EXPECT_EQ(copy[11], 0);
}

TEST_F(FeatureManagerTest, WithoutTheConfigurationManagerTheQueriesKeepWorking) {
    pw::SetModuleAbsent(ff::kConfigManagerLibrary);
    Install(normal_);
    CQBFeatureManagerInterface* m = GetFeatureManager();
    m->RegisterFeatureKind1(12, "Twelve", -1);
    m->Load("", "");
    EXPECT_FALSE(m->IsConfigManagerAvailable());
    EXPECT_EQ(m->RunConfigManager(nullptr), 0);
    EXPECT_EQ(m->InvokeConfigManager(1, 2), 0);
    EXPECT_EQ(calls.manager, nullptr);
    EXPECT_EQ(m->GetMask(7), 0x4);
    EXPECT_FALSE(m->IsEnabled(12)); // registered, not in the resource
    EXPECT_FALSE(m->IsEnabled(13));
    // The table was dropped: a new registration starts an empty one, and the next load sizes the
    // masks from it alone.
    m->RegisterFeatureKind1(2, "Two", -1);
    m->Load("", "");
    EXPECT_EQ(m->GetMask(7), 0x4); // the resource grows the table back to its highest feature
    EXPECT_FALSE(m->IsEnabled(12));
}

TEST(FeatureStream, RecordsRunningPastTheEndStopTheWalk) {
    const std::vector<uint8_t> records = {0x5A, 0, 0, 0, 2, 0, 0, 0, 1, 2, 0x5B, 0, 0, 0, 9, 0, 0, 0, 1};
    std::vector<int32_t> seen;
    // The callback gets the first record before the second is found to run past the end, so a
    // false result can follow records already handled.
    EXPECT_FALSE(ff::WalkFeatureRecords(platform::base::ByteView(records.data(), records.size()),
                                        [&](int32_t type, platform::base::ByteView) {
                                            seen.push_back(type);
                                            return true;
                                        }));
    EXPECT_EQ(seen, std::vector<int32_t>{0x5A});
    std::vector<uint8_t> out;
    auto stream = FeatureStream({}, 2);
    // Empty input counts as foreign, not as damaged: damage is reported for a stream that starts
    // as expected and then fails.
    EXPECT_EQ(ff::UnpackFeatureStream(platform::base::ByteView(nullptr, 0), &out), ff::Unpacked::kForeign);
    auto packed = PackFeatureStream(stream);
    EXPECT_EQ(ff::UnpackFeatureStream({packed.data(), packed.size()}, &out), ff::Unpacked::kOtherVersion);
    stream = FeatureStream({});
    stream[4] = 200; // a size beyond the stream
    packed = PackFeatureStream(stream);
    EXPECT_EQ(ff::UnpackFeatureStream({packed.data(), packed.size()}, &out), ff::Unpacked::kDamaged);
    packed = PackFeatureStream(FeatureStream({}));
    packed.pop_back(); // a cut zlib stream
    EXPECT_EQ(ff::UnpackFeatureStream({packed.data(), packed.size()}, &out), ff::Unpacked::kDamaged);
}

} // namespace
