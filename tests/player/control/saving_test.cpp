// The control's saving helpers: the host's object written as a container with the control's
// records after it, the kept source written back as a file, and the file gate in front of both.
#include "engine/scene/model.h"
#include "formats/wq5/wq5_dump.h"
#include "platform/win32/files.h"
#include "player/control/private.h"
#include "tests/player/control/support.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"

#include <cstring>
#include <filesystem>

using namespace player;
using namespace playertest;
using wq5test::Bytes;

namespace {

// Puts the control's saving helpers to work on files in a temporary folder and compares the bytes
// that come back. The fixture makes a fresh control for each test; LoadAndShow hands an object
// over as a host would, and SavedRecords reduces a written file to its records. Loading and
// handing over have to come before the save, since the object handed over is what
// WriteObjectFileWithRecords writes, while SaveSourceObjectFile needs a source that the control
// loaded itself. The last two tests check that a missing source, a failed write or a control
// declared safe leaves no new file behind.
wq5test::BodyLayout Square(std::vector<wq5test::BodyLayout::Record> records = {}) {
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    layout.records = std::move(records);
    return layout;
}

// Packs the values as 32-bit words in the machine's byte order, so {3, 7, 9} gives 12 bytes and
// {3} gives 4.
Bytes Words(std::initializer_list<int32_t> words) {
    Bytes out(words.size() * 4);
    std::memcpy(out.data(), std::data(words), out.size());
    return out;
}

class ControlSaving : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        control = NewControl();
        ctrl = Ctrl(control);
        // The result code is not looked at; the check on host below stops the test if the private
        // interface is not there.
        control->QueryInterface(IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(host.GetAddressOf()));
        ASSERT_TRUE(host);
    }
    void TearDown() override {
        // References go before the caches and the caches before the base fixture's teardown, so
        // nothing from this test outlives the engine it was made with.
        if (shown) QVReleaseObject(&shown);
        host = {};
        control = {};
        ReleaseCaches();
        EngineTest::TearDown();
    }
    // Loads a container file into entry 0 and gives its object to the control as the host's
    // (which empties the control's own table).
    Object_* LoadAndShow(const Bytes& container) {
        const std::string file =
            dir.write("in.wq5", std::string(container.begin(), container.end())).string();
        EXPECT_EQ(ctrl->LoadLocalObjectFile(file, -1, file), 0);
        ObjectEntry* e = ctrl->Objects().Find(0);
        // A null return lets the caller's ASSERT_NE end the test, which an assertion in this
        // helper could not do.
        if (!e || !e->object) return nullptr;
        if (shown) QVReleaseObject(&shown);
        shown = e->object;
        // The fixture takes its own reference before the handover, because SetObjectsEx empties
        // the table and the entry's reference can go with it.
        QVObjectAddRef(shown);
        BOOL done = FALSE;
        EXPECT_EQ(host->SetObjectsEx(&shown, 1, 0, &done), S_OK);
        return shown;
    }
    // Gives type and content of each record in file order. A record's offset counts from the start
    // of the listing's body, not from the start of the file, so the bytes are cut from
    // listing.body.
    std::vector<std::pair<uint32_t, Bytes>> SavedRecords(const std::filesystem::path& file) {
        const std::string text = wq5test::ReadFileBytes(file);
        const Bytes bytes(text.begin(), text.end());
        const Wq5Listing listing = ReadWq5Listing(platform::base::ByteView(bytes.data(), bytes.size()));
        EXPECT_TRUE(listing.whole) << listing.problem;
        std::vector<std::pair<uint32_t, Bytes>> out;
        for (const Wq5RecordListing& r : listing.records)
            if (r.type != 256) // the texture table the writer makes itself
                out.emplace_back(
                    r.type, Bytes(listing.body.begin() + static_cast<std::ptrdiff_t>(r.offset),
                                  listing.body.begin() + static_cast<std::ptrdiff_t>(r.offset + r.size)));
        return out;
    }
    // The first option argument selects the bits to change and the second gives their values, so
    // passing the same flag twice switches it on. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void DeclareSafe() {
        IObjectSafety* safety = nullptr;
        ASSERT_EQ(control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
        ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                    INTERFACESAFE_FOR_UNTRUSTED_CALLER),
                  S_OK);
        safety->Release();
    }
    wq5test::TempDir dir;
    platform::com::ComPtr<IWQ5Player2> control;
    platform::com::ComPtr<IWQ5PlayerPrivate4> host;
    // Borrowed view of the object behind control, valid only while control holds its reference.
    CPreviewCtrl* ctrl = nullptr;
    // Holds one reference of the fixture's own, given back in TearDown or when another object is
    // shown.
    Object_* shown = nullptr;
};

TEST_F(ControlSaving, TheShownObjectIsWrittenWithItsClickTableAndTheHostViewings) {
    const Bytes container = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(Square()), true);
    ASSERT_NE(LoadAndShow(container), nullptr);
    Bytes table = Words({3, 7, 9});
    ctrl->HandleChunk(ModelDataRecord{21, table.data(), static_cast<DWORD>(table.size())}, 0);
    // Both start zeroed, so only the few fields set here can show up as nonzero numbers in the
    // record checked below.
    HostViewing front{}, side{};
    front.camera[2] = 5;
    front.farDistance = 100;
    front.name = "DEFront";
    side.up[1] = 1;
    side.name = "DESide";
    const std::vector<HostViewing> viewings{front, side};
    ASSERT_EQ(host->SetPredefinedViewings(&viewings), S_OK);

    const auto file = dir.path() / "out.wq5";
    ASSERT_TRUE(ctrl->WriteObjectFileWithRecords(file.string(), "square", false));
    const auto records = SavedRecords(file);
    ASSERT_EQ(records.size(), 3u);
    // One word a part: the square has one part, so only the table's first word goes.
    EXPECT_EQ(records[0], (std::pair<uint32_t, Bytes>{21, Words({3})}));
    ASSERT_EQ(records[1].first, 281u);
    // Two viewings of 15 floats each: 2 * 15 * 4 = 120 bytes. The second viewing starts at float
    // 15, so its up[1], the eighth float of a viewing, is found at 15 + 7.
    ASSERT_EQ(records[1].second.size(), 120u);
    float words[30];
    std::memcpy(words, records[1].second.data(), sizeof words);
    EXPECT_EQ(words[2], 5.0f);
    EXPECT_EQ(words[14], 100.0f);
    EXPECT_EQ(words[15 + 7], 1.0f);
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, \x01DE would be read as a single character.
    const std::string names = "DEFront\x01"
                              "DESide\x01";
    // The terminating zero belongs to the record: 8 + 7 characters and the zero make 16 bytes.
    EXPECT_EQ(records[2],
              (std::pair<uint32_t, Bytes>{65538, Bytes(names.c_str(), names.c_str() + names.size() + 1)}));

    // Without a table and without viewings only the object.
    ctrl->HandleChunk(ModelDataRecord{21, nullptr, 0}, 0);
    ASSERT_EQ(host->SetPredefinedViewings(nullptr), S_OK);
    // Writing to the same path again also shows that the earlier three records were replaced, not
    // kept.
    ASSERT_TRUE(ctrl->WriteObjectFileWithRecords(file.string(), "square", false));
    EXPECT_TRUE(SavedRecords(file).empty());
}

TEST_F(ControlSaving, AViewingSetFromTheObjectIsWrittenBack) {
    // Two records of 32 bytes, filled with 0 to 63 so that a moved or altered byte shows.
    Bytes shortRecords(2 * 32);
    for (size_t i = 0; i < shortRecords.size(); ++i)
        shortRecords[i] = static_cast<BYTE>(i);
    const std::string names = "XXone\x01XXtwo\x01";
    const Bytes namesText(names.c_str(), names.c_str() + names.size() + 1);
    ASSERT_NE(LoadAndShow(wq5test::WriteObjectContainer(wq5test::WriteObjectBody(Square()), false)), nullptr);
    // An object loaded next into the control's first entry brings the viewing set.
    const Bytes container = wq5test::WriteObjectContainer(
        wq5test::WriteObjectBody(Square({{273, shortRecords}, {65538, namesText}})), false);
    const std::string with = dir.write("views.wq5", std::string(container.begin(), container.end())).string();
    ASSERT_EQ(ctrl->LoadLocalObjectFile(with, -1, with), 0);
    ASSERT_TRUE(ctrl->CurrentViewings());
    const auto file = dir.path() / "out.wq5";
    ASSERT_TRUE(ctrl->WriteObjectFileWithRecords(file.string(), "", true));
    const auto records = SavedRecords(file);
    // No click table was handed in, so there is no record of type 21 ahead of the viewings.
    ASSERT_EQ(records.size(), 2u);
    // Viewings read from an object keep type 273 and their bytes, whereas those set by the host in
    // the test above go out as type 281.
    EXPECT_EQ(records[0], (std::pair<uint32_t, Bytes>{273, shortRecords}));
    EXPECT_EQ(records[1], (std::pair<uint32_t, Bytes>{65538, namesText}));
}

TEST_F(ControlSaving, TheKeptSourceIsWrittenBackDatedToTheSaveTime) {
    const auto file = dir.path() / "source.wq5";
    // Nothing kept: nothing written.
    EXPECT_FALSE(ctrl->SaveSourceObjectFile(file.string()));
    EXPECT_FALSE(std::filesystem::exists(file));

    const Bytes body = wq5test::WriteObjectBody(Square());
    // The compressed pass comes last, so its file is the one the failing write further down must
    // leave alone.
    for (const bool compressed : {false, true}) {
        Bytes container = wq5test::WriteObjectContainer(body, compressed);
        const FILETIME stamp{0x12345678u, 0x01D00000u};
        // The time sits at byte 20 of the container, inside the 40 bytes ahead of the body, and is
        // expected back as the file's last write time.
        std::memcpy(container.data() + 20, &stamp, sizeof stamp);
        ctrl->UnloadAll();
        // Loaded by the control itself: handing objects over as a host unloads what it kept.
        const std::string in = dir.write("in.wq5", std::string(container.begin(), container.end())).string();
        ASSERT_EQ(ctrl->LoadLocalObjectFile(in, -1, in), 0);
        ASSERT_TRUE(ctrl->SaveSourceObjectFile(file.string())) << compressed;
        const std::string saved = wq5test::ReadFileBytes(file);
        if (compressed) {
            // The compressed bytes as they came.
            EXPECT_EQ(saved, std::string(container.begin(), container.end()));
        } else {
            // Only the length and the body are compared here; the 40 bytes in front are left
            // unchecked.
            ASSERT_EQ(saved.size(), 40 + body.size());
            EXPECT_EQ(saved.substr(40), std::string(body.begin(), body.end()));
        }
        HANDLE handle =
            CreateFileA(file.string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        FILETIME written{};
        GetFileTime(handle, nullptr, nullptr, &written);
        // Opened without sharing, so the handle is closed before the next pass writes to the same
        // file.
        CloseHandle(handle);
        EXPECT_EQ(std::pair(written.dwHighDateTime, written.dwLowDateTime),
                  std::pair(stamp.dwHighDateTime, stamp.dwLowDateTime));
    }
    // A write that fails half-way keeps the previous file as it was and leaves nothing else.
    const std::string previous = wq5test::ReadFileBytes(file);
    platform::testing::FailWritesAfter(20);
    EXPECT_FALSE(ctrl->SaveSourceObjectFile(file.string()));
    // Failing is switched off right after the save, so that it covers this one call and not the
    // file work that follows.
    platform::testing::StopFailingWrites();
    EXPECT_EQ(wq5test::ReadFileBytes(file), previous);
    EXPECT_EQ(playertest::FilesStartingWith(dir.path(), "JQO"), std::vector<std::string>{});
    // Without a previous file, a failed write leaves no file.
    const auto fresh = dir.path() / "fresh.wq5";
    platform::testing::FailWritesAfter(20);
    EXPECT_FALSE(ctrl->SaveSourceObjectFile(fresh.string()));
    platform::testing::StopFailingWrites();
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

TEST_F(ControlSaving, DeclaredSafeNeitherWritesALocalFile) {
    const Bytes container = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(Square()), false);
    // The object is shown before the declaration, so there is something to write when the first
    // call is refused.
    ASSERT_NE(LoadAndShow(container), nullptr);
    DeclareSafe();
    const auto target = dir.path() / "refused.wq5";
    EXPECT_FALSE(ctrl->WriteObjectFileWithRecords(target.string(), "square", false));
    EXPECT_FALSE(ctrl->SaveSourceObjectFile(target.string()));
    // Both calls were given the same path, so one check covers them.
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
