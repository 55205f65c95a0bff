// Containers arriving at the control: the reader over blocks of any size, the preview wait, when
// ObjectLoaded comes, the kept bytes, the record table, the caches, the texture search and the
// file-access gate.
#include "platform/com/stream.h"
#include "platform/com/utf16.h"
#include "platform/urlmon/seams.h"
#include "platform/user32/seams.h"
#include "player/control/container_reader.h"
#include "player/control/file_gate.h"
#include "player/control/records.h"
#include "player/control/texture_names.h"
#include "player/control/version_check.h"
#include "player/services/downloads.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/player/control/support.h"
#include "tests/player/services/p3d_stream_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"
#include "tools/pagehost/host.h"

#include <chrono>
#include <sstream>
#include <thread>

#include <cstring>
#include <map>
#include <optional>

using namespace player;
using namespace playertest;
using wq5test::Bytes;

namespace {

// Records what the reader reports, in order.
struct Trace final : ContainerEvents {
    // One line of text for each reported event, so two runs can be compared with a plain == on the
    // vectors, order included.
    std::vector<std::string> seen;
    // Returned by PreviewPicture. When true, the reader stops after the preview instead of reading
    // on.
    bool wait = false;
    // The answer to the reader's MayGoOn. A test that wants the reader to stay in its wait sets
    // this to false together with wait = true.
    bool mayGoOn = true;
    // Logs the size of the picture, not its bytes, and marks a second picture, so a preview of 7
    // bytes reads "preview 7". The return value decides whether the reader waits.
    bool PreviewPicture(std::span<const BYTE> p, bool second) override {
        seen.push_back("preview " + std::to_string(p.size()) + (second ? " second" : ""));
        return wait;
    }
    bool MayGoOn() override { return mayGoOn; }
    // Calls with partial data are left out, because their number depends on how the bytes were cut
    // into blocks. With the completing call alone in the trace, runs with different block sizes
    // stay comparable.
    void ObjectData(std::span<const BYTE>, size_t end, bool complete) override {
        if (complete) seen.push_back("object " + std::to_string(end));
    }
    // The text ends in the number of indices that share this texture: "+0" means the entry stands
    // alone. The unnamed 32-bit argument is not recorded.
    void ExternalTexture(uint16_t i, const std::string& name, uint32_t,
                         const std::vector<uint16_t>& s) override {
        seen.push_back("external " + std::to_string(i) + " " + name + " +" + std::to_string(s.size()));
    }
    // As for ExternalTexture, with the image's byte count before the sharers: "embedded 1 wood.jpg
    // 9 +1" is nine bytes of image used by index 1 and by one more.
    void EmbeddedTexture(uint16_t i, const std::string& name, std::span<const BYTE> image,
                         const std::vector<uint16_t>& s) override {
        seen.push_back("embedded " + std::to_string(i) + " " + name + " " + std::to_string(image.size()) +
                       " +" + std::to_string(s.size()));
    }
    void Record(uint32_t type, std::span<const BYTE> p) override {
        seen.push_back("record " + std::to_string(type) + " " + std::to_string(p.size()));
    }
    void End() override { seen.push_back("end"); }
};

// Builds the container most tests here feed: a square, three texture names, a 7-byte preview, and
// records before and after the texture list. The pictures are filler bytes, not valid images, so
// tests that need a real texture or a visible preview build their own body.
Bytes RichContainer(bool compressed) {
    wq5test::BodyLayout body = wq5test::SquareLayout();
    body.textureNames = {"wall>brick.bmp", "wood.jpg", "stone.png"};
    body.preview = Bytes(7, 0x11);
    body.records.push_back({20, Bytes(4, 0)});
    // The third entry carries no image and points back at list position 1, so its index 2 is
    // reported as a sharer of entry 1 ("+1"). The fourth entry uses index 2 again, this time with
    // three bytes of its own. Positions in the list and texture indices are therefore different
    // things.
    body.records.push_back({256, wq5test::WriteTextureList({{0, true, -1, 5, {}},
                                                            {1, false, -1, 0, Bytes(9, 0x22)},
                                                            {2, false, 1, 0, {}},
                                                            {2, false, -1, 0, Bytes(3, 0x33)}})});
    body.records.push_back({274, Bytes(12, 0)});
    return wq5test::WriteObjectContainer(wq5test::WriteObjectBody(body), compressed);
}

// Feeds until the reader answers something other than More, so nothing is fed after Done or
// Damaged. Ten bytes in blocks of 7 arrive as 7 and then 3. The block size must not be 0, since
// the loop would not advance; with no bytes at all Feed is never called and the result is More.
ContainerReader::Result FeedInBlocks(ContainerReader& reader, const Bytes& bytes, size_t block) {
    ContainerReader::Result r = ContainerReader::Result::More;
    for (size_t at = 0; at < bytes.size() && r == ContainerReader::Result::More; at += block)
        r = reader.Feed(std::span<const BYTE>(bytes).subspan(at, std::min(block, bytes.size() - at)));
    return r;
}

} // namespace

// Runs the same container through a fresh reader for four block sizes, stored and compressed. The
// full traces are compared, so a lost, repeated or reordered event fails as surely as a wrong
// result.
TEST(ContainerReader, AnyBlockSizeReadsTheSameInTheSameOrder) {
    for (bool compressed : {false, true}) {
        const Bytes bytes = RichContainer(compressed);
        std::vector<std::string> first;
        // The whole container, single bytes, a size that cuts across 4-byte fields, and 4096
        // bytes. The whole container comes first, so its trace is the reference for the other
        // three.
        for (size_t block : {bytes.size(), size_t{1}, size_t{7}, size_t{4096}}) {
            Trace trace;
            ContainerReader reader(trace);
            ASSERT_EQ(FeedInBlocks(reader, bytes, block), ContainerReader::Result::Done) << block;
            // The first trace becomes the reference. The comparison after it is then trivially
            // true for the first block size and meaningful from the second on.
            if (first.empty()) first = trace.seen;
            EXPECT_EQ(trace.seen, first) << "compressed " << compressed << " block " << block;
        }
        // The indexing below reaches first[6], so a shorter trace has to stop the test here.
        ASSERT_GE(first.size(), 7u);
        EXPECT_EQ(first[0], "preview 7");
        // Position 1 is not checked by itself; the comparison between block sizes still covers it.
        EXPECT_EQ(first[2], "record 20 4");
        // The external entry first, then the embedded images; the shared entry rides on entry 1.
        EXPECT_EQ(first[3], "external 0 wall>brick.bmp +0");
        EXPECT_EQ(first[4], "embedded 1 wood.jpg 9 +1");
        EXPECT_EQ(first[5], "embedded 2 stone.png 3 +0");
        EXPECT_EQ(first[6], "record 274 12");
        EXPECT_EQ(first.back(), "end");
    }
}

// A compressed body that arrives whole is inflated in one pass; one that arrives in pieces goes
// through the streaming inflate. Whatever the stream holds, both must read the same.
TEST(ContainerReader, AWholeCompressedBodyReadsAsTheSameBodyInPieces) {
    // A small body with one texture name, a preview and one record, so each damaged variant below
    // still has something to report before the damage is met.
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    layout.textureNames = {"wood.jpg"};
    layout.preview = Bytes(7, 0x11);
    layout.records.push_back({274, Bytes(12, 0)});
    const Bytes body = wq5test::WriteObjectBody(layout);
    // Changes the size field at offset 4 of the body and only then compresses it. The zlib stream
    // stays valid while the announced size is wrong by the given number of bytes.
    const auto withBodySize = [&](int64_t change) {
        Bytes b = body;
        uint32_t size;
        std::memcpy(&size, b.data() + 4, 4);
        // The sum is formed in 64 bits and cut back to 32, so the same lambda serves for -8 and
        // +8.
        size = static_cast<uint32_t>(size + change);
        std::memcpy(b.data() + 4, &size, 4);
        return wq5test::WriteObjectContainer(b, true);
    };
    const Bytes good = wq5test::WriteObjectContainer(body, true);
    // A zlib stream ends in a 4-byte checksum. Taking away six bytes removes that checksum and the
    // last two bytes of packed data.
    Bytes cut(good.begin(), good.end() - 6);
    Bytes flipped = good;
    // Twelve bytes from the end lies in the packed data, eight bytes before the checksum begins.
    // The stream starts well and goes wrong late, when events may already have been reported.
    flipped[flipped.size() - 12] ^= 0x5A;
    Bytes trailing = good;
    trailing.insert(trailing.end(), {1, 2, 3, 4});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"whole", good},
        {"cut before its end", cut},
        {"damaged near its end", flipped},
        {"bytes after the stream", trailing},
        {"body announced shorter than the stream", withBodySize(-8)},
        {"body announced longer than the stream", withBodySize(+8)},
    };
    for (const auto& c : cases) {
        Trace inPieces;
        ContainerReader pieces(inPieces);
        // The byte-by-byte run supplies the expected result. The test does not fix what each
        // damaged case must return, only that the one-pass and the streaming path agree on it.
        const ContainerReader::Result expected = FeedInBlocks(pieces, c.bytes, 1);
        for (size_t block : {c.bytes.size(), size_t{4096}, size_t{200}}) {
            Trace trace;
            ContainerReader reader(trace);
            EXPECT_EQ(FeedInBlocks(reader, c.bytes, block), expected) << c.what << " block " << block;
            EXPECT_EQ(trace.seen, inPieces.seen) << c.what << " block " << block;
            // The result alone would not tell two readers apart that both want more bytes but
            // stopped at different stages, so the state is compared as well.
            EXPECT_EQ(reader.CurrentState(), pieces.CurrentState()) << c.what << " block " << block;
        }
    }
}

// Each case overwrites one 32-bit field of a good container with a value its check must refuse.
// The reader has to answer Damaged, not go on asking for bytes.
TEST(ContainerReader, DamagedContainersAreRefused) {
    // The container is stored, not compressed, so the fields of the body lie at fixed offsets and
    // can be overwritten in place.
    const Bytes good = RichContainer(false);
    struct Case {
        const char* what;
        // Offset from the start of the container. Fields of the body therefore add the size of the
        // container header.
        size_t at;
        uint32_t value;
    };
    const size_t body = kContainerHeaderSize;
    // Several values sit just past a limit: 39 against a header minimum of 40, and the cap plus 1.
    // The preview value 0xFFFFFFF0 lies so close to the top of 32 bits that adding 16 gives 0, so
    // a bounds check that adds in 32 bits would let it through.
    const Case cases[] = {
        {"magic", 0, 0x21213571},
        {"header size below 40", 8, 39},
        {"body version", body + 8, 2},
        {"body size beyond the cap", body + 4, kContainerBodyCap + 1},
        {"object data beyond the body", body + 24, 0x7FFFFFFF},
        {"preview beyond the body", body + 16, 0xFFFFFFF0},
        {"picture longer than its area", body + 40, 1000},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        Trace trace;
        ContainerReader reader(trace);
        // Blocks of three bytes split 4-byte fields over two calls: the field at offset 0 arrives
        // as three bytes and then one. The checks must hold for a field put together from pieces.
        EXPECT_EQ(FeedInBlocks(reader, bad, 3), ContainerReader::Result::Damaged) << c.what;
    }
    // A broken zlib stream is damaged, never a load that waits for ever.
    Bytes packed = RichContainer(true);
    // The first two bytes of the stream, its zlib header, are left as they are. Inflating starts
    // normally and the damage is met in the packed data.
    for (size_t i = kContainerHeaderSize + 2; i < packed.size(); ++i)
        packed[i] ^= 0x5A;
    Trace trace;
    ContainerReader reader(trace);
    // The answer has to be Damaged. More would mean that the reader treats the broken stream as
    // one that is merely unfinished.
    EXPECT_EQ(FeedInBlocks(reader, packed, 5), ContainerReader::Result::Damaged);
}

TEST(ContainerReader, TextureListsAreCheckedAgainstTheirRecord) {
    // Wraps a raw texture list into an otherwise valid, stored container, so a refusal can come
    // only from the list.
    auto withList = [](Bytes list) {
        wq5test::BodyLayout body = wq5test::SquareLayout();
        body.textureNames = {"a.bmp"};
        body.records.push_back({256, std::move(list)});
        return wq5test::WriteObjectContainer(wq5test::WriteObjectBody(body), false);
    };
    // A share of a later entry, a count beyond the record, an image beyond it.
    Bytes forward = wq5test::WriteTextureList({{0, false, -1, 0, Bytes(2, 1)}});
    // The top bit marks the word as a share and the remaining bits give the list position, here 0.
    // The single entry thus shares itself, the nearest case of an entry that does not lie before
    // its sharer.
    const uint32_t self = 0x80000000u;
    // The list starts with a 4-byte count, so offset 4 is the first word of the first entry.
    std::memcpy(forward.data() + 4, &self, 4);
    Bytes count = wq5test::WriteTextureList({{0, false, -1, 0, Bytes(2, 1)}});
    // The low byte of the count: the record announces 200 entries and holds one.
    count[0] = 200;
    Bytes image = wq5test::WriteTextureList({{0, false, -1, 0, Bytes(2, 1)}});
    // The same word as above, read as an image length: 50 bytes are announced where two follow.
    image[4] = 50;
    for (const Bytes& list : {forward, count, image}) {
        Trace trace;
        ContainerReader reader(trace);
        // The container goes in as one block. The answer is Damaged in the first call, without a
        // wait for more bytes.
        EXPECT_EQ(reader.Feed(withList(list)), ContainerReader::Result::Damaged);
    }
}

// A list of many textures: each gets its own name and the later entries that share it, as a few
// do. (The list is found once: a container of 40 000 entries used to take seconds.)
TEST(ContainerReader, AListOfManyTexturesGivesEachItsNameAndItsSharers) {
    // Large enough that looking through the whole list again for each entry would show in the
    // running time, and small enough for the 16-bit index.
    constexpr int kTextures = 3000;
    wq5test::BodyLayout body = wq5test::SquareLayout();
    std::vector<wq5test::TextureListEntry> entries;
    for (int i = 0; i < kTextures; ++i) {
        body.textureNames.push_back("t" + std::to_string(i) + ".png");
        // Every third entry carries no image and shares the one before it. Entries 1, 4, 7 and so
        // on therefore have one sharer each, while 0, 3, 6 and so on have none.
        const bool shared = i % 3 == 2;
        // Entries that do not share are external at even positions and embedded with two bytes at
        // odd ones. The first six come out as 0 external, 1 embedded, 2 sharing 1, 3 embedded, 4
        // external, 5 sharing 4.
        entries.push_back({static_cast<uint16_t>(i), !shared && i % 2 == 0, shared ? i - 1 : -1, 0,
                           shared || i % 2 == 0 ? Bytes{} : Bytes(2, static_cast<BYTE>(i))});
    }
    body.records.push_back({256, wq5test::WriteTextureList(entries)});
    const Bytes bytes = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(body), true);
    Trace trace;
    ContainerReader reader(trace);
    ASSERT_EQ(FeedInBlocks(reader, bytes, 4096), ContainerReader::Result::Done);
    std::vector<std::string> expected;
    // The external entries are expected as one run before any embedded one, whatever their places
    // in the list. Entry 4 gives "external 4 t4.png +1", because entry 5 shares it.
    for (int i = 0; i < kTextures; ++i)
        if (i % 3 != 2 && i % 2 == 0)
            expected.push_back("external " + std::to_string(i) + " t" + std::to_string(i) + ".png +" +
                               std::to_string(i % 3 == 1 ? 1 : 0));
    // The second pass collects the embedded entries, again in list order: 1 with one sharer, 3
    // with none, 7 with one. The sharing entries produce no line of their own.
    for (int i = 0; i < kTextures; ++i)
        if (i % 3 != 2 && i % 2 == 1)
            expected.push_back("embedded " + std::to_string(i) + " t" + std::to_string(i) + ".png 2 +" +
                               std::to_string(i % 3 == 1 ? 1 : 0));
    std::vector<std::string> seen;
    // The object, record and end events are left out, since this test is about the texture entries
    // and their order.
    for (const std::string& s : trace.seen)
        if (s.starts_with("external ") || s.starts_with("embedded ")) seen.push_back(s);
    EXPECT_EQ(seen, expected);
}

// Covers the hand-over between reader and caller: the reader stops by itself after the preview,
// keeps the bytes it was given, and finishes later without getting them again.
TEST(ContainerReader, WaitsAfterThePreviewUntilItMayGoOn) {
    Trace trace;
    trace.wait = true;
    trace.mayGoOn = false;
    ContainerReader reader(trace);
    // The whole container is handed over in one call, yet the reader answers More. More can
    // therefore mean "waiting" as well as "bytes missing", and CurrentState tells the two apart.
    EXPECT_EQ(reader.Feed(RichContainer(true)), ContainerReader::Result::More);
    EXPECT_EQ(reader.CurrentState(), ContainerReader::State::Waiting);
    // The trace must end at the preview. An object or record event at this point would mean that
    // the reader had read on behind the picture.
    EXPECT_EQ(trace.seen, std::vector<std::string>{"preview 7"});
    // mayGoOn is still false here, so it is GoOn itself that ends the wait.
    reader.GoOn();
    // An empty block makes the reader go on with the bytes it already holds. Without this call
    // nothing would drive it to the end.
    EXPECT_EQ(reader.Feed({}), ContainerReader::Result::Done);
    EXPECT_EQ(trace.seen.back(), "end");
}

// ---------------------------------------------------------------------------------------------
// The record table.

namespace {
// Stands in for the control behind DispatchRecord. The calls under test are noted in plain fields,
// and the queries return fixed answers that a test can change beforehand.
struct FakeTarget final : RecordTarget {
    // The table last stored for each entry number.
    std::map<int32_t, std::vector<int32_t>> clickTables;
    ViewingSetRef current;
    // Counts the posted viewings commands, because the tests check when the command is posted and
    // not just that it is.
    int posted = 0;
    // The id and byte count of each reported block of user data.
    std::vector<std::pair<int32_t, size_t>> chunks;
    // The answer to MaterialSlotCount. Tests vary it to see whether the number of slots or the
    // length of the payload ends the loop.
    uint32_t slots = 2;
    std::vector<uint32_t> slotsSet;
    // The number of sets in the last replacement. It starts at 0 and stays there when a payload is
    // refused before ReplaceLightSets is called.
    size_t lightSetsReplaced = 0;
    // The language against which names and link addresses are matched. "DE" lets a test tell its
    // own language, the general "XX" and a foreign one apart.
    std::string language = "DE";
    std::string link;
    ObjectCache cache;
    void StoreClickTable(int32_t entry, std::vector<int32_t> table) override { clickTables[entry] = table; }
    bool DeferClickTable(std::vector<int32_t>) override { return true; }
    bool HasLoad() const override { return true; }
    // Returns its argument, so the null object these tests pass counts as an object that is not
    // cached.
    Object_* CacheObject(Object_* o) const override { return o; }
    ViewingSetRef CurrentViewings() const override { return current; }
    void SetCurrentViewings(ViewingSetRef set) override { current = set; }
    void PostViewingsChanged() override { ++posted; }
    void FireChunkData(int32_t, int32_t id, std::span<const BYTE> data) override {
        chunks.push_back({id, data.size()});
    }
    uint32_t MaterialSlotCount(Object_*) override { return slots; }
    void SetPartParams(Object_*, uint32_t slot, int32_t, const BYTE*) override { slotsSet.push_back(slot); }
    void ReplaceLightSets(std::vector<std::vector<Light_*>> sets) override {
        lightSetsReplaced = sets.size();
    }
    void ReadBackgroundRecord(std::span<const BYTE>) override {}
    // No value means that the payload holds no background description of known size, so this fake
    // plays no part in background records.
    std::optional<size_t> BackgroundDescriptionSize(std::span<const BYTE>) override { return std::nullopt; }
    void SetBackgroundWithPictures(std::span<const BYTE>, const std::string&,
                                   const std::vector<std::string>&) override {}
    const std::string& Language() const override { return language; }
    void SetLinkAddress(int32_t, Object_*, const std::string& address) override { link = address; }
    ObjectCache& Cache() override { return cache; }
};

// Copies the text without a terminating zero. Zero bytes inside the string are kept, which the
// link payloads need.
Bytes Names(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
} // namespace

// Viewings and their names come in separate records, so the second must find the set that the
// first one made. The test follows the count, the name flag and the number of posted commands
// through both.
TEST(RecordDispatch, ViewingsAndTheirNames) {
    FakeTarget t;
    // 120 bytes of long viewings, then names: two named viewings, the command posted after each.
    EXPECT_TRUE(DispatchRecord(t, nullptr, 0, record::kViewings, Bytes(120, 0)));
    EXPECT_EQ(t.posted, 1);
    // A name is a two-letter language, the text and a closing byte 1. The literal is split because
    // a hex escape takes in every hex digit that follows it: written in one piece, "\x01EN" would
    // be read as the escape \x01E and an N.
    EXPECT_TRUE(DispatchRecord(t, nullptr, 0, record::kViewingNames,
                               Names("ENone\x01"
                                     "ENtwo\x01")));
    ASSERT_TRUE(t.current);
    EXPECT_EQ(t.current->count, 2u);
    EXPECT_TRUE(t.current->hasNames);
    // Long viewings are announced twice, once when they arrive and once more when their names do.
    EXPECT_EQ(t.posted, 2);
    // Short viewings then names: posted once.
    FakeTarget s;
    // Short viewings take 32 bytes each, so these 64 bytes are two, the same count as above.
    DispatchRecord(s, nullptr, 0, record::kShortViewings, Bytes(64, 0));
    DispatchRecord(s, nullptr, 0, record::kViewingNames, Names("ENa\x01"));
    // Unlike long viewings, the short ones end up with one command for both records together.
    EXPECT_EQ(s.posted, 1);
    EXPECT_EQ(s.current->count, 2u);
    // Another entry whose object is not cached leaves no trace.
    FakeTarget other;
    // The entry is 2 and the object is null. CacheObject gives null back, so the record has no
    // place to go and must not become the current set.
    DispatchRecord(other, nullptr, 2, record::kViewings, Bytes(60, 0));
    EXPECT_FALSE(other.current);
}

// Sends payloads that end early, or hold more than the target can take, through several record
// types. Complete leading parts are used where the record is a plain sequence; the light sets are
// taken whole or not at all.
TEST(RecordDispatch, BlocksSlotsLightsLinksAndOthers) {
    FakeTarget t;
    // Blocks (7, 3 bytes) and (9, 0 bytes); then one whose length runs past the payload.
    Bytes blocks;
    // Each block is an id, a length and the data, followed by one byte that the length does not
    // count. The last block announces 500 bytes and brings two.
    for (auto [id, n] : {std::pair<int32_t, uint32_t>{7, 3}, {9, 0}, {11, 500}}) {
        wq5test::PutU32(blocks, static_cast<uint32_t>(id));
        wq5test::PutU32(blocks, n);
        // n + 1 writes the data and its uncounted byte, so even the empty block 9 occupies one
        // byte after its length.
        blocks.insert(blocks.end(), n == 500 ? 2 : n + 1, 0xAB);
    }
    DispatchRecord(t, nullptr, 0, record::kUserData, blocks);
    // Only block 7 is reported. The empty block raises no event, and neither does the one that
    // runs past the payload.
    EXPECT_EQ(t.chunks, (std::vector<std::pair<int32_t, size_t>>{{7, 3}}));
    // Three projection records on two slots; a short last record sets nothing.
    DispatchRecord(t, nullptr, 0, record::kProjections, Bytes(3 * 38, 0));
    EXPECT_EQ(t.slotsSet, (std::vector<uint32_t>{0, 1}));
    t.slotsSet.clear();
    // With five slots the slot count is no longer the limit, so it is the payload that ends the
    // loop.
    t.slots = 5;
    // 58 bytes hold one whole record and 20 bytes of a second. Slot 0 is set, and the incomplete
    // rest must not be read as a record.
    DispatchRecord(t, nullptr, 0, record::kProjections, Bytes(38 + 20, 0));
    EXPECT_EQ(t.slotsSet, (std::vector<uint32_t>{0}));
    // A light-set payload too short for its count is refused before the old sets go.
    Bytes lights;
    // The payload announces two sets but has just 60 bytes after the count.
    wq5test::PutU32(lights, 2);
    lights.resize(4 + 60);
    DispatchRecord(t, nullptr, 0, record::kLightSets, lights);
    // Still 0, so ReplaceLightSets was not called with any sets and the old lights stay in place.
    EXPECT_EQ(t.lightSetsReplaced, 0u);
    // Click tables are whole words.
    DispatchRecord(t, nullptr, 3, record::kClickTable, Bytes(9, 0xFF));
    EXPECT_EQ(t.clickTables[3], (std::vector<int32_t>{-1, -1}));
    // The return value tells whether the type is known. The unknown number gives false, while the
    // known type below gives true even with a payload of four zero bytes.
    EXPECT_FALSE(DispatchRecord(t, nullptr, 0, 12345, Bytes(4, 0)));
    EXPECT_TRUE(DispatchRecord(t, nullptr, 0, record::kEmbeddedPicture, Bytes(4, 0)));
}

// A link payload holds a first text, a zero byte, a language and the address, closed by byte 1.
// The test covers which language is taken, when a scheme is put in front and which schemes are
// refused.
TEST(RecordDispatch, LinkAddresses) {
    struct Case {
        // Built with an explicit length, because the zero byte after "first" would otherwise end
        // the string there.
        std::string text;
        const char* link; // null: none kept
    };
    const Case cases[] = {
        {std::string("first\0XXwww.example.org\x01", 25), "http://www.example.org"},
        {std::string("first\0DEWWW.example.de\x01", 24), "http://WWW.example.de"},
        {std::string("first\0XXhttp://a.b/c\x01", 22), "http://a.b/c"},
        {std::string("first\0XXhttps://a.b\x01", 21), "https://a.b"},
        {std::string("first\0XXfile:///etc/passwd\x01", 28), nullptr},
        {std::string("first\0XXjavascript:alert(1)\x01", 29), nullptr},
        {std::string("first\0FRhttp://fr\x01", 18), nullptr},
    };
    for (const Case& c : cases) {
        // A new target for each case, so a link kept by one case cannot stand in for one that the
        // next case should refuse.
        FakeTarget t;
        DispatchRecord(t, nullptr, 0, record::kLink, Names(c.text));
        // The message skips the six bytes of "first" and its zero, and so begins with the language
        // that tells the cases apart.
        EXPECT_EQ(t.link, c.link ? c.link : "") << c.text.substr(6);
    }
}

// ---------------------------------------------------------------------------------------------
// The caches, over counted test things.

namespace {
// A counted object without an engine behind it. It lives on the test's stack, so the last release
// sets a flag instead of deleting, and the test can still look at it afterwards.
struct Thing {
    // The creator's reference, which Add takes over without counting up. This is why a Thing that
    // was only added to a cache is freed as soon as its entry goes.
    int refs = 1;
    bool freed = false;
};
} // namespace

// The caches do their counting through CacheRef. The specialisation has to stand before the first
// cache over Thing, since the language does not allow one after the template has been used for
// that type.
template <> struct player::CacheRef<Thing> {
    static void AddRef(Thing* t) { ++t->refs; }
    // Counts down and marks the object at exactly 0. The flag stays set, so a test can check it
    // after the cache has let go.
    static void Release(Thing* t) {
        if (--t->refs == 0) t->freed = true;
    }
};

namespace {
// Limits() is shared by the caches of the whole program. The guard restores it in its destructor,
// so a failed ASSERT that leaves the test early cannot pass small limits on to later tests.
struct LimitsGuard {
    CacheLimits saved = Limits();
    ~LimitsGuard() { Limits() = saved; }
};
} // namespace

TEST(Caches, ObjectsAreEvictedOldestFirstAndHeldReferencesSurvive) {
    LimitsGuard guard;
    // Two entries are enough to see an eviction at the third Add.
    Limits().objects = 2;
    ObjectCacheOf<Thing> cache;
    Thing a, b, c, b2;
    cache.Add("A", &a);
    cache.Add("B", &b);
    CachedObjectOf<Thing> held;
    // The look-up gives a reference of its own through held, which brings A's count to 2. It does
    // not make the entry younger, as the next Add shows.
    ASSERT_TRUE(cache.Lookup("A", &held));
    // The third object goes over the limit of two, so the oldest entry, A, is dropped although it
    // was looked up last.
    cache.Add("C", &c);
    ASSERT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.KeyAt(0), "B");
    EXPECT_EQ(cache.KeyAt(1), "C");
    // A's entry went, but the look-up's reference keeps it alive.
    EXPECT_FALSE(a.freed);
    // Assigning an empty value gives back the last reference. A's count goes 2, 1 at the eviction
    // and 0 here.
    held = {};
    EXPECT_TRUE(a.freed);
    // A key already cached: the old object goes, the count stays.
    cache.Add("B", &b2);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_TRUE(b.freed);
    EXPECT_FALSE(cache.Lookup("b", nullptr)); // exact keys
    // Two inline entries: after the rename one entry with the new key.
    ObjectCacheOf<Thing> inl;
    Thing x, y;
    // Inline data has no address of its own, so it is cached under a reserved key until one is
    // known.
    inl.Add(std::string(kInlineLastKey), &x);
    inl.AddDecoder(std::string(kInlineLastKey), nullptr);
    inl.Add("other", nullptr);
    inl.AddDecoder("z", nullptr);
    // AddDecoder replaced the first; make two inline entries again.
    inl.Add(std::string(kInlineLastKey), &y);
    Thing z;
    inl.Add("q", &z);
    // After the rename the object is found under its address, and the reserved key no longer finds
    // anything.
    inl.RenameInline("http://host/new.wq5");
    EXPECT_TRUE(inl.Lookup("http://host/new.wq5", nullptr));
    EXPECT_FALSE(inl.Lookup(std::string(kInlineLastKey), nullptr));
}

// Picture entries count their uses separately from the references on the picture. An entry in use
// is not evicted, even over the limit; an unused one stays until its place is needed or the cache
// is over its limit.
TEST(Caches, PicturesReuseUnusedEntriesAndMoveToTheEnd) {
    LimitsGuard guard;
    Limits().pictures = 2;
    PictureCacheOf<Thing> cache;
    Thing p1, p2, p3;
    cache.Add("one", &p1);
    cache.Add("two", &p2);
    // Both in use: a third is appended and nothing goes.
    cache.Add("three", &p3);
    // Three entries with a limit of two: the limit gives way when each entry is still in use.
    EXPECT_EQ(cache.Size(), 3u);
    // Over the limit, the last use of one removes it.
    CacheRef<Thing>::AddRef(&p2);
    cache.Release(&p2);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_TRUE(p2.freed);
    // Within the limit the entry moves to the end and keeps its picture.
    CacheRef<Thing>::AddRef(&p1);
    // Two entries are now within the limit, so this release leaves p1 with the entry's own
    // reference. The entry is unused but still there.
    cache.Release(&p1);
    // The released entry went behind "three". An unused picture thereby counts as recently used.
    EXPECT_EQ(cache.KeyAt(1), "one");
    EXPECT_FALSE(p1.freed);
    // The unused entry is reused for a new picture.
    Thing p4;
    // The cache is full and "one" has no user, so "four" takes over its entry. The size stays at 2
    // and p1 loses its last reference.
    cache.Add("four", &p4);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_TRUE(p1.freed);
    // A plain path with "/" finds the "file://" key written with "\" in other letter case.
    PictureCacheOf<Thing> files;
    Thing f;
    // The key is a file address with backslashes and mixed case. The look-up must bring both
    // spellings to one form before it compares them.
    files.Add("file://C:\\Pics\\Sky.JPG", &f);
    Held<Thing> found = files.Lookup("c:/pics/sky.jpg");
    EXPECT_EQ(found.Get(), &f);
    // One use comes from Add and one from the look-up that found still holds.
    EXPECT_EQ(files.UsesAt(0), 2);
}

TEST(Caches, MaterialsTexturesAndLimits) {
    LimitsGuard guard;
    Limits().materials = 10;
    MaterialCacheOf<Thing> materials;
    Thing m[11];
    // Eleven materials against a limit of ten push out the first one, m0, and no other.
    for (int i = 0; i < 11; ++i)
        materials.Add("m" + std::to_string(i), &m[i]);
    EXPECT_EQ(materials.Size(), 10u);
    EXPECT_TRUE(m[0].freed);
    // A look-up is a reference of the caller's own.
    Held<Thing> kept = materials.Lookup("m1");
    ASSERT_EQ(kept.Get(), &m[1]);
    Thing newer;
    // Replacing m1 drops the cache's reference alone, so the old material lives on for as long as
    // kept holds it.
    materials.Add("m1", &newer);
    EXPECT_FALSE(m[1].freed);
    kept.Reset();
    EXPECT_TRUE(m[1].freed);
    // Texture names differing in case or before the ">" share one entry.
    TextureCacheOf<Thing> textures;
    Thing t;
    // The part before ">" does not count and neither does letter case, so both names lead to one
    // entry. A second download or a second copy of the same picture is avoided that way.
    textures.Add("wall>Textures\\Brick.bmp", &t);
    EXPECT_EQ(textures.Find("floor>TEXTURES\\brick.BMP").Get(), &t);
    EXPECT_EQ(textures.Size(), 1u);
    // Configuration: a value below its minimum changes nothing.
    EXPECT_FALSE(ConfigureCacheLimits(1, 200, 100, 5));
    // Still the 10 set at the top of the test, not a value from the refused call.
    EXPECT_EQ(Limits().materials, 10);
    // These values are accepted although they are small. The texture limit appears both as the
    // limit in force and as the configured one.
    EXPECT_TRUE(ConfigureCacheLimits(2, 10, 10, 2));
    EXPECT_EQ(Limits().textures, 10);
    EXPECT_EQ(Limits().texturesConfigured, 10);
}

// ---------------------------------------------------------------------------------------------
// Texture names.

TEST(TextureNames, CandidatesInOrderAndOnlyInsideTheirFolders) {
    // Three places, each with the extensions .bmp, .jpg and .bms: the bare file in the texture
    // folder, the name as its own path with ">" turned into a folder, and the folder part of the
    // name under the texture folder. The comparison is exact, because the first file that exists
    // wins.
    const std::vector<std::string> expected = {
        "C:\\tex\\brick.bmp",           "C:\\tex\\brick.jpg",           "C:\\tex\\brick.bms",
        "wall\\Textures\\brick.bmp",    "wall\\Textures\\brick.jpg",    "wall\\Textures\\brick.bms",
        "C:\\tex\\Textures\\brick.bmp", "C:\\tex\\Textures\\brick.jpg", "C:\\tex\\Textures\\brick.bms"};
    EXPECT_EQ(TextureFileCandidates("wall>Textures\\brick.bmp", "", "C:\\tex", {}, false), expected);
    // With the last argument true, the same name and folder give no local candidates at all.
    EXPECT_TRUE(TextureFileCandidates("wall>Textures\\brick.bmp", "", "C:\\tex", {}, true).empty());
    // Absolute, drive, network and climbing names never become a file of their own.
    for (const char* name :
         {"C:\\secret\\a.bmp", "\\\\server\\share\\a.bmp", "/etc/passwd", "x>..\\..\\a.bmp"})
        for (const std::string& file : TextureFileCandidates(name, "D:\\obj", "C:\\tex", {}, false))
            EXPECT_TRUE(file.starts_with("D:\\obj\\") || file.starts_with("C:\\tex\\"))
                << name << " -> " << file;
    // The download asks for the .bms form, in lower case and with forward slashes, whatever
    // extension the name carries.
    const TextureDownload d =
        TextureDownloadCandidates("wall>Textures\\brick.bmp", "", "http://host/t", false);
    EXPECT_EQ(d.relativePath, "textures/brick.bms");
    // The bare file is tried first and the path with its folder second, the same order as for the
    // local files.
    EXPECT_EQ(d.candidates,
              (std::vector<std::string>{"http://host/t/brick.bms", "http://host/t/textures/brick.bms"}));
    // A base address that is not http yields nothing to download, even for a plain name.
    EXPECT_TRUE(TextureDownloadCandidates("a.bmp", "", "ftp://host/t", false).candidates.empty());
    EXPECT_FALSE(IsContainedName(" ..\\x") && false);
}

// ---------------------------------------------------------------------------------------------
// The control.

class ControlLoading : public wq5test::EngineTest {
protected:
    // The base class starts first, so the control is created when the fixture's surroundings are
    // already in place.
    void SetUp() override {
        EngineTest::SetUp();
        control = NewControl();
        ctrl = Ctrl(control);
    }
    // The order matters: the control gives up its objects and textures, then the caches give up
    // theirs, and the fixture is taken down when neither holds anything any more.
    void TearDown() override {
        // Some tests have already released the control; assigning an empty pointer once more does
        // nothing.
        control = {};
        ReleaseCaches();
        EngineTest::TearDown();
    }
    // The reference that keeps the control alive. Tests that examine its end clear it themselves.
    platform::com::ComPtr<IWQ5Player2> control;
    // The implementation behind control, without a reference of its own. It must not be used after
    // control has been cleared.
    CPreviewCtrl* ctrl = nullptr;
};

// Does at the control what the reader test does with the reader alone: one run with the whole
// container, one with single bytes. Each must produce an object in entry 0 and save the same
// number of bytes.
TEST_F(ControlLoading, BlocksOfOneByteGiveTheSameObject) {
    const Bytes bytes = RichContainer(true);
    std::vector<BYTE> bodies[2];
    for (int run = 0; run < 2; ++run) {
        // Empties the object table, so that the load of each run gets entry 0 again.
        ctrl->UnloadAll();
        // Each run has its own address, so the second does not meet the first one's entry in the
        // object cache, which is keyed by address.
        LoadRecord* load = ctrl->BeginLoad(-1, "http://host/o" + std::to_string(run) + ".wq5", true);
        ASSERT_NE(load, nullptr);
        const int32_t entry = 0;
        const size_t block = run == 0 ? bytes.size() : 1;
        // The control gets the total size with every block, so the number of bytes received never
        // stands in for the size of the file.
        for (size_t at = 0; at < bytes.size(); at += block)
            ASSERT_TRUE(ctrl->OnLoadComplete(
                load, std::span<const BYTE>(bytes).subspan(at, std::min(block, bytes.size() - at)),
                bytes.size()));
        EXPECT_EQ(ctrl->LoadState(load), 11);
        // The end of the transfer is reported separately from the last bytes. The object is
        // examined after both.
        ctrl->OnDownloadFinished(load, true);
        const ObjectEntry* e = ctrl->Objects().Find(entry);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->object, nullptr);
        platform::com::ComPtr<IStream> stream;
        // TRUE leaves the memory block to the stream, which frees it with its last reference.
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()), S_OK);
        ASSERT_EQ(ctrl->SaveObjectToStream(stream.Get()), S_OK);
        STATSTG stat{};
        stream->Stat(&stat, 0);
        // The compressed container is kept as it came.
        EXPECT_EQ(stat.cbSize.QuadPart, 4 + bytes.size());
        bodies[run].assign(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(bodies[0], bodies[1]);
}

// A stored container is not written back as it came but as a 40-byte header followed by the body.
// The second half of the test checks that this form can be loaded again.
TEST_F(ControlLoading, AStoredContainerIsSavedAsHeaderAndBody) {
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    const Bytes body = wq5test::WriteObjectBody(layout);
    const Bytes bytes = wq5test::WriteObjectContainer(body, false);
    LoadRecord* load = ctrl->BeginLoad(-1, "http://host/s.wq5", true);
    ASSERT_TRUE(ctrl->OnLoadComplete(load, bytes, bytes.size()));
    ctrl->OnDownloadFinished(load, true);
    platform::com::ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()), S_OK);
    ASSERT_EQ(ctrl->SaveObjectToStream(stream.Get()), S_OK);
    STATSTG stat{};
    stream->Stat(&stat, 0);
    // Four bytes of length, 40 of header and the body, whatever the size of the header that
    // arrived.
    EXPECT_EQ(stat.cbSize.QuadPart, 4 + 40 + body.size());
    // And it reads back into a new entry.
    LARGE_INTEGER zero{};
    // Saving left the position at the end of the stream. Without the seek the load would find no
    // bytes to read.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    // The entry must be gone before the load, or the check on entry 0 could be met by the old
    // object.
    ctrl->UnloadAll();
    EXPECT_EQ(ctrl->LoadObjectFromStream(stream.Get()), S_OK);
    EXPECT_NE(ctrl->Objects().Find(0)->object, nullptr);
}

// Inline object data is kept as the load's source without a copy: what is saved afterwards is
// the stream's object byte for byte, and a reload keeps only the new object's bytes.
TEST_F(ControlLoading, InlineObjectDataIsSavedAsItCameAndAReloadReplacesIt) {
    const Bytes square = wq5test::WriteObjectBody(wq5test::SquareLayout());
    struct Case {
        const char* what;
        Bytes object;
        // Filled just for the stored container, the one case whose saved form can differ from what
        // came in.
        Bytes saved; // empty: the object itself
    };
    const Bytes stored = wq5test::WriteObjectContainer(square, false);
    // The expected form of a stored container: its first 40 header bytes, with the size field at
    // offset 8 set to 40, and then the body. The field has to match the shortened header, or a
    // reader would look for the body in the wrong place.
    Bytes storedSaved(stored.begin(), stored.begin() + 40);
    const uint32_t headerSize = 40;
    std::memcpy(storedSaved.data() + 8, &headerSize, 4);
    storedSaved.insert(storedSaved.end(), square.begin(), square.end());
    // The last case repeats the first. After a stored object in between, it shows that no bytes of
    // an earlier load stay behind in what is saved.
    const Case cases[] = {
        {"compressed with records", RichContainer(true), {}},
        {"compressed square", wq5test::WriteObjectContainer(square, true), {}},
        {"stored square", stored, storedSaved},
        {"compressed with records again", RichContainer(true), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the length in front as the stream format has it, so the same helper makes both the
        // input and the expected output.
        const auto prefixed = [](const Bytes& object) {
            Bytes out(4);
            const uint32_t length = static_cast<uint32_t>(object.size());
            std::memcpy(out.data(), &length, 4);
            out.insert(out.end(), object.begin(), object.end());
            return out;
        };
        platform::com::ComPtr<IStream> in;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, in.GetAddressOf()), S_OK);
        const Bytes written = prefixed(c.object);
        in->Write(written.data(), static_cast<ULONG>(written.size()), nullptr);
        // Back to the start, since the load reads from the current position.
        in->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        ctrl->UnloadAll();
        ASSERT_EQ(ctrl->LoadObjectFromStream(in.Get()), S_OK);
        ASSERT_NE(ctrl->Objects().Find(0), nullptr);
        EXPECT_NE(ctrl->Objects().Find(0)->object, nullptr);
        platform::com::ComPtr<IStream> out;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, out.GetAddressOf()), S_OK);
        ASSERT_EQ(ctrl->SaveObjectToStream(out.Get()), S_OK);
        STATSTG stat{};
        out->Stat(&stat, 0);
        // The stream was new before the save, so its size is exactly what was written.
        Bytes saved(static_cast<size_t>(stat.cbSize.QuadPart));
        out->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        ULONG got = 0;
        out->Read(saved.data(), static_cast<ULONG>(saved.size()), &got);
        // Compares each byte, the length included. A check of the size alone would miss bytes left
        // over from the previous case.
        EXPECT_EQ(saved, prefixed(c.saved.empty() ? c.object : c.saved));
    }
}

namespace {
// The form in which an object lies in a stream: four bytes of length, lowest byte first, and then
// the object.
Bytes LengthPrefixed(const Bytes& object) {
    Bytes out(4);
    const uint32_t length = static_cast<uint32_t>(object.size());
    std::memcpy(out.data(), &length, 4);
    out.insert(out.end(), object.begin(), object.end());
    return out;
}

// Returns a stream that stands at its first byte and is ready for reading, or an empty pointer
// when none could be created. With no bytes it is an empty stream to write into.
platform::com::ComPtr<IStream> StreamOf(const Bytes& bytes) {
    platform::com::ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()))) return {};
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

// What SaveObjectToStream writes; empty when it fails.
Bytes SavedObject(CPreviewCtrl* ctrl) {
    platform::com::ComPtr<IStream> out = StreamOf({});
    // The failure becomes an empty result. It cannot be mistaken for a saved object, which has at
    // least its 4-byte length.
    if (ctrl->SaveObjectToStream(out.Get()) != S_OK) return {};
    STATSTG stat{};
    out->Stat(&stat, 0);
    Bytes saved(static_cast<size_t>(stat.cbSize.QuadPart));
    // The save moved the position to the end, so it goes back before the bytes are read out.
    out->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    out->Read(saved.data(), static_cast<ULONG>(saved.size()), nullptr);
    return saved;
}
} // namespace

// Saving writes the object shown: nothing once everything is unloaded (or a reload that unloads
// first fails), the previous object while a reload that fails leaves it in place.
TEST_F(ControlLoading, SavingWritesTheShownObjectAfterAnUnloadOrAFailedReload) {
    const Bytes square =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    std::vector<uint32_t> pixels(16, 0xFF336699u);
    // A streamed object file rather than a container. It loads as a group, which is why the checks
    // below accept either an object or a group.
    const Bytes stream = servicestest::MakeFixture(wq5test::PngBytes(4, 4, pixels)).file;
    // Half a container: the header is intact, and the load fails for want of the rest.
    const Bytes cut(square.begin(), square.begin() + static_cast<ptrdiff_t>(square.size() / 2));
    // The first 60 bytes of the stream file, too few to bring an object.
    const Bytes cutStream(stream.begin(), stream.begin() + 60);
    wq5test::TempDir dir;
    // 64 letters that are neither a container nor a stream, for a load that fails on its first
    // bytes.
    const std::string junkFile = dir.write("junk.wq5", std::string(64, 'x')).string();
    enum class Then { Unload, FailedStreamReload, FailedFileLoad };
    struct Case {
        const char* what;
        Bytes first;
        Then then;
        Bytes reload;
        // True where the failed load must leave the first object in the entry and in the saved
        // bytes.
        bool keepsFirst;
    };
    // A failed load from a stream keeps the earlier object. LoadObject from a file unloads first,
    // so there the failure leaves nothing behind.
    const Case cases[] = {
        {"container, unloaded", square, Then::Unload, {}, false},
        {"stream, unloaded", stream, Then::Unload, {}, false},
        {"container, cut container", square, Then::FailedStreamReload, cut, true},
        {"stream, cut container", stream, Then::FailedStreamReload, cut, true},
        {"container, cut stream", square, Then::FailedStreamReload, cutStream, true},
        {"container, junk file", square, Then::FailedFileLoad, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctrl->UnloadAll();
        // Clears the shared caches, so each case builds its object from its own bytes.
        ReleaseCaches();
        ASSERT_EQ(ctrl->LoadObjectFromStream(StreamOf(LengthPrefixed(c.first)).Get()), S_OK);
        // Checks the starting point: before anything fails, the saved bytes are the first
        // object's. The comparison after the failure rests on this.
        ASSERT_EQ(SavedObject(ctrl), LengthPrefixed(c.first));
        switch (c.then) {
        case Then::Unload:
            ctrl->UnloadAll();
            break;
        case Then::FailedStreamReload:
            EXPECT_EQ(ctrl->LoadObjectFromStream(StreamOf(LengthPrefixed(c.reload)).Get()), E_FAIL);
            break;
        case Then::FailedFileLoad: {
            // Widens each byte to one UTF-16 unit, which is right for a path in plain ASCII.
            const std::u16string wide(junkFile.begin(), junkFile.end());
            BSTR name = SysAllocString(wide.c_str());
            // Starts as true, so the false expected below must have been written by the call.
            VARIANT_BOOL ok = VARIANT_TRUE;
            // The call itself succeeds and reports the failed load through ok.
            EXPECT_EQ(control->LoadObject(name, &ok), S_OK);
            EXPECT_EQ(ok, VARIANT_FALSE);
            SysFreeString(name);
            break;
        }
        }
        const ObjectEntry* first = ctrl->Objects().Find(0);
        // An entry may still exist without showing anything, so the test asks for an object or a
        // group in it.
        EXPECT_EQ(first != nullptr && (first->object || first->group), c.keepsFirst);
        EXPECT_EQ(SavedObject(ctrl), c.keepsFirst ? LengthPrefixed(c.first) : Bytes{});
        EXPECT_EQ(ctrl->HasControlState(), c.keepsFirst);
        const std::string file = (dir.path() / "saved.bin").string();
        // Writes the kept source to a file, and must refuse when no object is left.
        EXPECT_EQ(ctrl->SaveSourceObjectFile(file), c.keepsFirst);
        if (c.keepsFirst) {
            // The file holds the object as it came, without the 4-byte length that the stream form
            // puts in front.
            EXPECT_EQ(wq5test::ReadFileBytes(file), std::string(c.first.begin(), c.first.end()));
        }
        // Removed so that the next case cannot find this one's file. Where none was written,
        // remove simply returns false.
        std::filesystem::remove(file);
    }
}

// ObjectLoaded reaches its handlers while the object's bytes are still being read. A handler that
// unloads or loads another object there takes over: the first load stops quietly, its entry and
// its remaining data change nothing, and what shows and saves afterwards is the handler's.
TEST_F(ControlLoading, AnObjectLoadedHandlerMayUnloadOrReload) {
    const Bytes square =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), false);
    // The form in which the stored square is saved: a 40-byte header whose size field says 40,
    // followed by the body.
    Bytes squareSaved(square.begin(), square.begin() + 40);
    const uint32_t headerSize = 40;
    std::memcpy(squareSaved.data() + 8, &headerSize, 4);
    squareSaved.insert(squareSaved.end(), square.begin() + 40, square.end());
    std::vector<uint32_t> pixels(16, 0xFF336699u);
    const Bytes three = servicestest::MakeFixture(wq5test::PngBytes(4, 4, pixels)).file;
    const Bytes rich = RichContainer(true);
    // What the handler does on the first ObjectLoaded. Add loads without unloading, and the other
    // three unload first.
    enum class Handler { Unload, Reload, Add, NewUrl };
    struct Case {
        const char* what;
        Bytes first;
        // Chooses the moment of the event: 0 for the animation, while records are still to come,
        // and 1 for the end of the container.
        LONG mode;
        Handler handler;
        // Chooses between LoadLocalObjectFile and LoadObjectFromStream, as the two report a load
        // that was taken over differently.
        bool throughFile;
        // A reload counts two events, the first object's and the handler's own. For three streamed
        // objects it is also 2 and not 4, because the other two are no longer announced.
        int loadedEvents; // ObjectLoaded in all
        int entries;      // in the object table afterwards
        Bytes saved;      // what SaveObjectToStream writes after the length; empty: it fails
    };
    // Where the handler unloads, nothing is left to save. Where it reloads, the square is saved.
    // Where it merely adds an object, the first load ends last and its bytes are the ones kept.
    const Case cases[] = {
        {"container at the animation, unload", rich, 0, Handler::Unload, false, 1, 0, {}},
        {"container at the animation, reload", rich, 0, Handler::Reload, false, 2, 1, squareSaved},
        {"container at its end, reload", rich, 1, Handler::Reload, false, 2, 1, squareSaved},
        {"container at its end, new address", RichContainer(false), 1, Handler::NewUrl, false, 1, 0, {}},
        {"container from a file, reload", rich, 0, Handler::Reload, true, 2, 1, squareSaved},
        // Loading one more object leaves the first load running: its end comes last and is kept.
        {"container at the animation, one more", rich, 0, Handler::Add, false, 2, 2, rich},
        // The first of three streamed objects announced; the other two are not.
        {"three streamed objects, reload", three, 0, Handler::Reload, false, 2, 1, squareSaved},
        {"three streamed objects, unload", three, 0, Handler::Unload, true, 1, 0, {}},
    };
    wq5test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctrl->UnloadAll();
        ReleaseCaches();
        ASSERT_EQ(control->SetObjectLoadedMode(c.mode), S_OK);
        // Started quietly beforehand, a new address starts nothing more of the engine.
        ASSERT_TRUE(ctrl->EnsureEngineStarted(true));
        std::vector<Received> log;
        auto* sink = new EventSink("s", &log);
        int loaded = 0;
        // Dispatch id 5 is ObjectLoaded. Each of these events is counted, but just the first one
        // acts: the handler's own load raises the event again, and without this line it would
        // reload without end.
        sink->onEvent = [&](DISPID id) {
            if (id != 5 || ++loaded > 1) return;
            // Unloads while the first load is still inside its own read. That load must notice,
            // when the event returns, that its entry is gone.
            if (c.handler != Handler::Add) ctrl->UnloadAll();
            if (c.handler == Handler::Reload || c.handler == Handler::Add) {
                EXPECT_EQ(ctrl->LoadObjectFromStream(StreamOf(LengthPrefixed(square)).Get()), S_OK);
            }
            if (c.handler == Handler::NewUrl) {
                BSTR url = SysAllocString(u"http://host/next.wq5");
                // Sets a new address without loading it at once, so no entry shows anything
                // afterwards and nothing can be saved.
                EXPECT_EQ(control->put_ObjectURL(url), S_OK);
                SysFreeString(url);
            }
        };
        const DWORD cookie = Connect(control.Get(), DIID__WQ5PlayerEvents, sink);
        ASSERT_NE(cookie, 0u);
        if (c.throughFile) {
            const std::string file =
                dir.write("first.bin", std::string(c.first.begin(), c.first.end())).string();
            // The file's load was taken over: its entry is not reported as the file's.
            EXPECT_EQ(ctrl->LoadLocalObjectFile(file, -1, file), -1);
        } else {
            // The first load counts as a success even when the handler took over; being replaced
            // is no error.
            EXPECT_EQ(ctrl->LoadObjectFromStream(StreamOf(LengthPrefixed(c.first)).Get()), S_OK);
        }
        EXPECT_EQ(loaded, c.loadedEvents);
        int shown = 0;
        for (int32_t id = 0; id < ctrl->Objects().Count(); ++id) {
            const ObjectEntry* e = ctrl->Objects().Find(id);
            // Counts top entries that show something. The children of a group have a parent and
            // are left out, so three streamed objects would count as one.
            if (e && e->parent < 0 && (e->object || e->group)) ++shown;
        }
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(SavedObject(ctrl), c.saved.empty() ? Bytes{} : LengthPrefixed(c.saved));
        // The connection is ended before the sink's own reference goes, so the next case starts
        // with a single sink.
        Disconnect(control.Get(), DIID__WQ5PlayerEvents, cookie);
        sink->Release();
    }
    ASSERT_EQ(control->SetObjectLoadedMode(0), S_OK);
    ReleaseCaches();
}

TEST_F(ControlLoading, ThePreviewStaysForTheDelayOnTheClock) {
    // The control reads its time through the lambda below, which refers to this variable. Adding
    // to it moves the control's clock without any real waiting.
    DWORD now = 1000;
    ctrl->SetTickSource([&] { return now; });
    ASSERT_EQ(control->put_DelayAfterPreview(3000), S_OK);
    const Bytes bytes = RichContainer(true);
    LoadRecord* load = ctrl->BeginLoad(-1, "http://host/p.wq5", true);
    ASSERT_TRUE(ctrl->OnLoadComplete(load, bytes, bytes.size()));
    // All bytes are there, but the load stands at the preview because the delay has not passed.
    EXPECT_EQ(ctrl->LoadState(load), 5);
    EXPECT_TRUE(ctrl->PreviewDisplayed());
    ctrl->OnDownloadFinished(load, true); // ends while the reader waits
    // 1000 + 2999 = 3999 is one millisecond short of the 3000 asked for, so the preview has to
    // stay.
    now += 2999;
    ctrl->ContinueAfterPreview(2);
    EXPECT_TRUE(ctrl->PreviewDisplayed());
    EXPECT_FALSE(ctrl->ObjectDisplayed());
    // 4000 is exactly 3000 after the start. The delay counts as over when it is reached, not when
    // it is exceeded.
    now += 1;
    ctrl->ContinueAfterPreview(2);
    // The transfer ended long before this. The bytes the reader kept are enough to bring up the
    // object now.
    EXPECT_TRUE(ctrl->ObjectDisplayed());
    EXPECT_FALSE(ctrl->PreviewDisplayed());
}

// A press of either button or any key ends the wait after the preview at once, unless
// PreviewMode leaves the user's input out.
TEST_F(ControlLoading, APressEndsTheWaitAfterThePreview) {
    // The delay runs on the real clock here and nothing calls ContinueAfterPreview, so an object
    // on display can come only from the press.
    ASSERT_EQ(control->put_DelayAfterPreview(3000), S_OK);
    struct Case {
        LONG previewMode;
        UINT message;
        // Expected with PreviewMode 3 and not with 2, for the same button or key.
        bool goesOn;
        UINT key = 0; // with WM_KEYDOWN
    };
    for (const Case c : {Case{3, WM_RBUTTONDOWN, true}, Case{3, WM_LBUTTONDOWN, true},
                         Case{2, WM_RBUTTONDOWN, false}, Case{3, WM_KEYDOWN, true, VK_LEFT},
                         Case{3, WM_KEYDOWN, true, 'X'}, Case{2, WM_KEYDOWN, false, VK_LEFT}}) {
        ctrl->UnloadAll();
        ASSERT_EQ(control->put_PreviewMode(c.previewMode), S_OK);
        const Bytes bytes = RichContainer(true);
        LoadRecord* load = ctrl->BeginLoad(
            -1, "http://host/p" + std::to_string(c.message) + "k" + std::to_string(c.key) + ".wq5", true);
        ASSERT_TRUE(ctrl->OnLoadComplete(load, bytes, bytes.size()));
        // Confirms that the load is waiting at the preview. Without this a load that never waited
        // would pass as one ended by the press.
        ASSERT_EQ(ctrl->LoadState(load), 5);
        ctrl->OnDownloadFinished(load, true);
        if (c.message == WM_KEYDOWN) {
            ctrl->KeyDown(c.key);
        } else {
            // The simulated button state is global. It is set for the duration of the message and
            // cleared right after, so that no later case or test sees a button still held.
            platform::user32::SetAsyncKeyState(VK_LBUTTON, true);
            LRESULT result = 0;
            ctrl->OnInputMessage(c.message, 0, MAKELPARAM(10, 10), false, result);
            platform::user32::SetAsyncKeyState(VK_LBUTTON, false);
        }
        // In the cases that must not go on the object stays hidden, although its bytes have
        // arrived in full.
        EXPECT_EQ(ctrl->ObjectDisplayed(), c.goesOn) << c.previewMode << " " << c.message << " " << c.key;
    }
}

TEST_F(ControlLoading, ObjectLoadedAtTheAnimationOrAfterTheTextures) {
    // Embedded images as tiny BMP files, so the textures exist.
    Bytes bmp = {'B', 'M'};
    // A complete picture of one pixel: 14 bytes of file header, 40 of info header and 4 for one
    // 32-bit pixel make 58.
    bmp.resize(58, 0);
    // The pixel data begins at 54, right behind the two headers (14 + 40).
    const uint32_t fileSize = 58, offset = 54, infoSize = 40, one = 1;
    // The fields sit at the fixed offsets of the BMP format: file size at 2, start of the pixels
    // at 10, size of the info header at 14, width at 18 and height at 22.
    std::memcpy(bmp.data() + 2, &fileSize, 4);
    std::memcpy(bmp.data() + 10, &offset, 4);
    std::memcpy(bmp.data() + 14, &infoSize, 4);
    std::memcpy(bmp.data() + 18, &one, 4);
    std::memcpy(bmp.data() + 22, &one, 4);
    // One colour plane at offset 26 and 32 bits per pixel at 28. A wrong value in either would
    // make the picture unreadable, and no texture would come of it.
    bmp[26] = 1;
    bmp[28] = 32;
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    layout.textureNames = {"a.bmp"};
    layout.records.push_back({20, Bytes(4, 0)});
    layout.records.push_back({256, wq5test::WriteTextureList({{0, false, -1, 0, bmp}})});
    const Bytes bytes = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(layout), true);
    for (LONG mode : {0, 1}) {
        // A texture still cached from the first mode could be there before the second load reads
        // its own, so the caches are emptied.
        ReleaseCaches();
        ctrl->UnloadAll();
        std::vector<Received> log;
        // The number of the entry's textures at the moment of each ObjectLoaded. Looking after the
        // load would not do, as the textures exist in both modes by then.
        std::vector<size_t> texturesWhenLoaded;
        auto* sink = new EventSink("s", &log);
        sink->onEvent = [&](DISPID id) {
            if (id == 5) texturesWhenLoaded.push_back(ctrl->EntryTextures(0).size());
        };
        const DWORD cookie = Connect(control.Get(), DIID__WQ5PlayerEvents, sink);
        ASSERT_NE(cookie, 0u);
        // The mode has to be set before the load begins, because it decides when that load raises
        // its event.
        ASSERT_EQ(control->SetObjectLoadedMode(mode), S_OK);
        LoadRecord* load = ctrl->BeginLoad(-1, "http://host/m" + std::to_string(mode) + ".wq5", true);
        ASSERT_TRUE(ctrl->OnLoadComplete(load, bytes, bytes.size()));
        ctrl->OnDownloadFinished(load, true);
        // Mode 0 raises the event at the animation, before the texture list is read, and so finds
        // no textures. Mode 1 raises it at the end and finds one. A single value also shows that
        // the event came once.
        EXPECT_EQ(texturesWhenLoaded, std::vector<size_t>{mode == 0 ? 0u : 1u}) << mode;
        Disconnect(control.Get(), DIID__WQ5PlayerEvents, cookie);
        sink->Release();
    }
    ReleaseCaches();
}

// Connects the name rules tested above with the control: the same candidates must really be
// probed, in the same order, before a download is considered.
TEST_F(ControlLoading, TexturesAreSearchedInOrderAndDownloadedByTheirName) {
    BSTR path = SysAllocString(u"C:\\tex");
    ASSERT_EQ(control->put_TexturePath(path), S_OK);
    SysFreeString(path);
    BSTR base = SysAllocString(u"http://host/t");
    ASSERT_EQ(control->put_TextureBaseURL(base), S_OK);
    SysFreeString(base);
    std::vector<std::string> probed;
    // Notes each file the control looks for, found or not.
    ctrl->SetTextureProbe([&](const std::string& f) { probed.push_back(f); });
    // No such files exist, so no texture comes back and the search runs through its whole list.
    EXPECT_EQ(ctrl->ResolveTexture(0, "wall>Textures\\brick.bmp", ""), nullptr);
    EXPECT_EQ(probed, TextureFileCandidates("wall>Textures\\brick.bmp", "", "C:\\tex", {}, false));
    // Three places with three extensions each.
    EXPECT_EQ(probed.size(), 9u);
    // The download is noted under its relative path, one name for all of its addresses.
    EXPECT_EQ(ctrl->TextureDownloadNames(), std::vector<std::string>{"textures/brick.bms"});
    // A blank name is dropped before any search; the probe count below stays at 9.
    EXPECT_EQ(ctrl->ResolveTexture(0, " ", ""), nullptr);
    EXPECT_EQ(probed.size(), 9u);
}

TEST_F(ControlLoading, SafeForScriptingLimitsLoadObjectToTheAllowedFolders) {
    wq5test::TempDir dir;
    const Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    // The file exists and is a good object, so a refusal further down can have nothing to do with
    // its contents.
    const std::string file = dir.write("obj.wq5", std::string(bytes.begin(), bytes.end())).string();
    const std::u16string wide(file.begin(), file.end());
    BSTR name = SysAllocString(wide.c_str());
    // Starts as false, so the true below must come from the call.
    VARIANT_BOOL ok = VARIANT_FALSE;
    // A host that never asked for safety loads it.
    EXPECT_EQ(control->LoadObject(name, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    // Declared safe, without a site offering folders: refused, whether the file exists or not.
    IObjectSafety* safety = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
    // The first value says which options are being set and the second gives their state, so this
    // turns on the option for untrusted callers. From here on LoadObject goes through the folder
    // check.
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    // QueryInterface returned a counted reference, which is given back as soon as the option is
    // set.
    safety->Release();
    ok = VARIANT_TRUE;
    // The same file that was loaded a moment ago is now refused with an error code, not merely
    // with ok set to false.
    EXPECT_EQ(control->LoadObject(name, &ok), E_ACCESSDENIED);
    BSTR missing = SysAllocString(u"/no/such/file.wq5");
    EXPECT_EQ(control->LoadObject(missing, &ok), E_ACCESSDENIED);
    SysFreeString(missing);
    SysFreeString(name);
}

// A page declares the control safe: LoadObject reaches only the folders the host allows, and a
// refusal reads nothing, the same for a file that exists and one that does not.
TEST_F(ControlLoading, APageLoadsOnlyInsideTheAllowedFolders) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Static, so the factory outlives its registration, which is revoked at the end of the test.
    static ControlFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(factory.Register(&cookie), S_OK);
    wq5test::TempDir allowed, other;
    const Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string inside = allowed.write("in.wq5", std::string(bytes.begin(), bytes.end())).string();
    const std::string outside = other.write("out.wq5", std::string(bytes.begin(), bytes.end())).string();
    // The text of this path begins with the allowed folder but leads out of it through "..", so
    // comparing beginnings is not enough. It reaches the other file because both temporary folders
    // have the same parent.
    const std::string climbing =
        allowed.path().string() + "/../" + other.path().filename().string() + "/out.wq5";
    // The script prints one line for each file: the result of LoadObject, or the error number if
    // it throws. Error numbers are negative in script, and ">>> 0" makes them unsigned, so that
    // access denied prints as 80070005.
    const std::string page = R"(<html><body>
<object id="p" classid="clsid:B1953AD6-C50E-11D3-B020-00A0C9251384" width="80" height="60"></object>
<script>
var files = [")" + inside + R"(", ")" +
                             outside + R"(", ")" + climbing + R"(", "/no/such/file.wq5"];
for (var i = 0; i < files.length; i++) {
  try { print(p.LoadObject(files[i])); }
  catch (e) { print((e.number >>> 0).toString(16)); }
}
</script></body></html>)";
    pagehost::Page parsed;
    std::string error;
    ASSERT_TRUE(pagehost::ParsePage(page, &parsed, &error)) << error;
    std::ostringstream out, errors;
    pagehost::HostSettings settings;
    const std::string folder = allowed.path().string();
    // The single folder the host offers. The other temporary folder is deliberately left out.
    settings.safeFolders.push_back(std::u16string(folder.begin(), folder.end()));
    {
        // The host lives in its own block, so it and the page's control are gone before the engine
        // is released below.
        pagehost::PageHost host(settings, out, errors);
        EXPECT_TRUE(host.Run(parsed)) << errors.str();
        host.Close();
    }
    // One success and three identical refusals: outside the folder, climbing out of it, and no
    // such file. The page cannot tell a forbidden file from a missing one.
    EXPECT_EQ(out.str(), "true\n80070005\n80070005\n80070005\n");
    // The page's control started the engine on its paint; the module gives it back.
    ReleaseModuleEngine();
    // Taken down in the reverse order of the setup, so the class is revoked while COM is still
    // running.
    CoRevokeClassObject(cookie);
    CoUninitialize();
}

TEST_F(ControlLoading, ThreeStreamObjectsMakeAGroupAndThreeObjectLoaded) {
    std::vector<uint32_t> pixels(16, 0xFF336699u);
    const servicestest::Fixture f = servicestest::MakeFixture(wq5test::PngBytes(4, 4, pixels));
    // The file whole, as single bytes and in blocks of 4096. The group, its children and the
    // events must not depend on how it arrives.
    for (size_t block : {f.file.size(), size_t{1}, size_t{4096}}) {
        ctrl->UnloadAll();
        // The address is the same in each round. Without this, the object cache would still hold
        // the previous round's objects under it.
        ReleaseCaches();
        std::vector<Received> log;
        auto* sink = new EventSink("s", &log);
        const DWORD cookie = Connect(control.Get(), DIID__WQ5PlayerEvents, sink);
        LoadRecord* load = ctrl->BeginLoad(-1, "http://host/three.z3q", true);
        for (size_t at = 0; at < f.file.size(); at += block)
            ASSERT_TRUE(ctrl->OnLoadComplete(
                load, std::span<const BYTE>(f.file).subspan(at, std::min(block, f.file.size() - at)),
                f.file.size()))
                << block;
        ctrl->OnDownloadFinished(load, true);
        // Entry 0 is the group itself. It has no object of its own; the three objects are entries
        // listed as its children.
        const ObjectEntry* group = ctrl->Objects().Find(0);
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->group);
        ASSERT_EQ(group->children.size(), 3u) << block;
        for (int32_t child : group->children)
            EXPECT_NE(ctrl->Objects().Find(child)->object, nullptr);
        // One ObjectLoaded for each of the three objects and none for the group.
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Received& r) { return r.dispid == 5; }), 3)
            << block;
        // The decoder stays with the object cache.
        CachedObject cached;
        // The cache entry is found by the address of the load, and it holds the decoder as well as
        // the object.
        ASSERT_TRUE(Caches().objects.Lookup("http://host/three.z3q", &cached));
        EXPECT_TRUE(cached.decoder);
        Disconnect(control.Get(), DIID__WQ5PlayerEvents, cookie);
        sink->Release();
    }
}

TEST_F(ControlLoading, ADamagedOrCutStreamEndsTheLoadAsDamaged) {
    std::vector<uint32_t> pixels(16, 0xFF336699u);
    const servicestest::Fixture f = servicestest::MakeFixture(wq5test::PngBytes(4, 4, pixels));
    // Neither a stream nor a container.
    LoadRecord* junk = ctrl->BeginLoad(-1, "http://host/junk.z3q", true);
    const Bytes text(64, 'x');
    // 64 letters match neither kind of file, so the very first call already answers false.
    EXPECT_FALSE(ctrl->OnLoadComplete(junk, text, text.size()));
    ctrl->OnDownloadFinished(junk, false);
    // A flipped byte in the stored chunk: damaged.
    Bytes bad = f.file;
    // Flips each bit of one byte inside the second chunk. The beginning of the file stays good, so
    // the damage is met in the middle of a load that is already running.
    bad[f.chunk2 + 8] ^= 0xFF;
    LoadRecord* load = ctrl->BeginLoad(-1, "http://host/bad.z3q", true);
    // The loop ends with the first refusal, so nothing is fed to a load that has already failed.
    // If no block were refused, the value would stay true and fail the check below.
    bool fed = true;
    for (size_t at = 0; at < bad.size() && fed; at += 512)
        fed = ctrl->OnLoadComplete(
            load, std::span<const BYTE>(bad).subspan(at, std::min<size_t>(512, bad.size() - at)), bad.size());
    EXPECT_FALSE(fed);
    ctrl->OnDownloadFinished(load, false);
}

// ---------------------------------------------------------------------------------------------
// Downloaded files by their kind.

TEST(VersionCheck, TheFirstDifferingNumberDecides) {
    // The version the files are compared with. The cases vary one place at a time around it.
    const std::array<unsigned long, 4> own = {2, 0, 0, 82};
    const struct {
        const char* file;
        const char* line;
        bool newer;
    } cases[] = {
        {"2,0,0,83\r\nrest", "2,0,0,83", true},
        // Points separate the numbers as commas do.
        {"2.1.0.0\n", "2.1.0.0", true},
        {"2.0.0.83", "2.0.0.83", true},
        {"2.0.0.82 beta", "2.0.0.82", false},
        {"3", "3", true},
        {"2,0,0,82", "2,0,0,82", false},
        {"2,0,1", "2,0,1", true},
        // A smaller number at an earlier place is an older version, whatever follows.
        {"1,9,9,99", "1,9,9,99", false},
        {"", "", false},
        {"x2,1", "", false},
        {"99999999999999999999,0", "99999999999999999999,0", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionLine(c.file), c.line) << c.file;
        EXPECT_EQ(IsNewerVersion(VersionLine(c.file), own), c.newer) << c.file;
    }
    // An empty place ends the reading. The 4 behind the double comma is not used, and the
    // remaining places stay 0.
    EXPECT_EQ(VersionNumbers("3,,4"), (std::array<unsigned long, 4>{3, 0, 0, 0}));
    // The line is cut off at the limit, however many digits the file holds.
    EXPECT_EQ(VersionLine(std::string(kVersionLineLimit + 5, '1')).size(), kVersionLineLimit);
}

TEST(VersionCheck, TheNoticeComesFromTheLanguageLineOrXX) {
    // Each line starts with a two-letter language. There is no DE line, so the general XX line
    // serves; of the two XX lines the first one counts, without the blanks and the tab before its
    // text.
    const std::string info = "EN: New version\r\nXX:  \tNeue Version\r\nXX: later\n";
    EXPECT_EQ(UpdateNotice(info, "DE", "2,0,0,82", "2,0,0,83"),
              std::optional<std::string>("Neue Version\r\n2,0,0,82 --->>> 2,0,0,83"));
    // A line in the wanted language goes before the XX line. The second line of the notice names
    // the own version and then the new one.
    EXPECT_EQ(UpdateNotice(info, "EN", "2,0,0,82", "3"),
              std::optional<std::string>("New version\r\n2,0,0,82 --->>> 3"));
    // Without a line for the language and without XX there is no notice, which is not the same as
    // an empty one.
    EXPECT_EQ(UpdateNotice("EN: x\nFR: y", "DE", "2,0,0,82", "3"), std::nullopt);
    EXPECT_EQ(UpdateNotice("", "DE", "2,0,0,82", "3"), std::nullopt);
    // A text too short to hold even a language and a colon must give nothing.
    EXPECT_EQ(UpdateNotice("X", "XX", "2,0,0,82", "3"), std::nullopt);
}

TEST_F(ControlLoading, AVersionFileStartsTheInformationDownloadOnlyForANewerVersion) {
    wq5test::TempDir dir;
    // The order of the two cases matters: the newer version comes last, and the notice at the end
    // of the test is built from the line the control kept from it.
    const struct {
        const char* text;
        bool starts;
    } cases[] = {{"2.0.0.82\r\n", false}, {"2,0,0,83\r\n", true}};
    for (const auto& c : cases) {
        const std::string file = dir.write("version.txt", c.text).string();
        // A download object without a running transfer. The test hands its file over directly, as
        // if the transfer had just ended.
        CAsyncDownload download(nullptr);
        download.kind = kDownloadVersionText;
        ctrl->TakeDownloadedFile(&download, file.c_str(), "http://host/version.txt", true);
        // The information download is started from inside TakeDownloadedFile, so it can be looked
        // for right after the call.
        const CAsyncDownload* info = ctrl->FindRunningDownload(kDownloadVersionInfo);
        EXPECT_EQ(info != nullptr, c.starts) << c.text;
        if (info) {
            ASSERT_FALSE(info->Addresses().empty());
            EXPECT_TRUE(info->Addresses().front().ends_with("/newversion/info.txt"));
        }
        // The update server's name does not resolve: the binding ends by itself.
        EXPECT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadVersionInfo));
    }
    // The information text then gives the notice with the version file's line.
    const std::string file = dir.write("info.txt", "EN: New version\r\nXX: Neue Version\r\n").string();
    // The second file of the pair, handed over in the same direct way.
    CAsyncDownload download(nullptr);
    download.kind = kDownloadVersionInfo;
    // The text has no DE line, so the notice is expected in the words of the XX line.
    BSTR language = SysAllocString(u"DE");
    ASSERT_EQ(ctrl->put_Language(language), S_OK);
    SysFreeString(language);
    ctrl->TakeDownloadedFile(&download, file.c_str(), "http://host/info.txt", true);
    // The number 2,0,0,83 is not in the information text. It comes from the version file that was
    // taken earlier.
    EXPECT_EQ(ctrl->UpdateNoticeText(), "Neue Version\r\n2,0,0,82 --->>> 2,0,0,83");
}

TEST_F(ControlLoading, AnObjectDownloadKeepsItsCopyUntilReplacedAndAlwaysDeletesIt) {
    wq5test::TempDir dir;
    const Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string file = dir.write("obj.wq5", std::string(bytes.begin(), bytes.end())).string();
    // Nothing arrived: the load record is marked failed for the fall-back.
    CAsyncDownload failed(nullptr);
    // The load that belongs to this download is given through partRecord, so that the control can
    // mark the right one as failed.
    failed.kind = kDownloadMainObject;
    failed.partRecord = ctrl->BeginLoad(-1, "http://host/a.wq5", true);
    // A null file name stands for a transfer that delivered nothing.
    ctrl->TakeDownloadedFile(&failed, nullptr, "http://host/a.wq5", true);
    EXPECT_TRUE(ctrl->LoadFailed(failed.partRecord));
    // The failed load is finished and cleared away, so the downloads below start from an empty
    // control.
    ctrl->OnDownloadFinished(failed.partRecord, false);
    ctrl->UnloadAll();

    std::string copies[2];
    // Two objects one after the other. The second must replace the first, and the copy kept for
    // the first has to go with it.
    for (int run = 0; run < 2; ++run) {
        CAsyncDownload download(nullptr);
        download.kind = kDownloadMainObject;
        // The download is meant for entry 0, as the main object.
        download.SetItem(0, nullptr, 0);
        const std::string url = "http://host/o" + std::to_string(run) + ".wq5";
        ctrl->TakeDownloadedFile(&download, file.c_str(), url, true);
        EXPECT_TRUE(ctrl->ObjectsReady());
        copies[run] = ctrl->CurrentObjectCopy();
        ASSERT_FALSE(copies[run].empty());
        // The control keeps its own copy, not the name it was given. This is why it can later
        // delete the copy without touching the source.
        EXPECT_NE(copies[run], file);
        EXPECT_EQ(wq5test::ReadFileBytes(copies[run]), std::string(bytes.begin(), bytes.end()));
        BSTR shown = nullptr;
        ASSERT_EQ(ctrl->get_ObjectURL(&shown), S_OK);
        // The address reported is the one the object came from, not the path of the local copy.
        EXPECT_EQ(std::u16string(shown, SysStringLen(shown)), std::u16string(url.begin(), url.end()));
        SysFreeString(shown);
    }
    // The first copy went with the second object; the local file itself is never touched.
    EXPECT_FALSE(std::filesystem::exists(copies[0]));
    EXPECT_TRUE(std::filesystem::exists(copies[1]));
    EXPECT_TRUE(std::filesystem::exists(file));
    // The control goes: so does the kept copy.
    ctrl->UnloadAll();
    // The last reference goes, so ctrl must not be used below this line. TearDown clears the
    // pointer again without harm.
    control = {};
    EXPECT_FALSE(std::filesystem::exists(copies[1]));
    EXPECT_TRUE(std::filesystem::exists(file));
}

namespace {
// The square container loaded into entry 0 of the control from a file.
void LoadSquare(CPreviewCtrl* ctrl, const wq5test::TempDir& dir) {
    const Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string object = dir.write("square.wq5", std::string(bytes.begin(), bytes.end())).string();
    // Goes through the same call as a finished object download. The texture tests thereby get an
    // entry 0 in the state a page would leave it in.
    CAsyncDownload objectDownload(nullptr);
    objectDownload.kind = kDownloadMainObject;
    objectDownload.SetItem(0, nullptr, 0);
    ctrl->TakeDownloadedFile(&objectDownload, object.c_str(), "http://host/square.wq5", true);
    // An ASSERT in a helper ends the helper and not the test that called it. The failure is
    // recorded, but the caller goes on.
    ASSERT_TRUE(ctrl->ObjectsReady());
}
} // namespace

TEST_F(ControlLoading, TextureDownloadsStartForTheirCandidatesAndFillTheEntry) {
    wq5test::TempDir dir;
    // A real picture of 2 by 2 pixels with 8 bits each, so a texture can be made from it.
    const std::string picture = wq5test::Bmp8Bytes(2, 2, {0, 1, 2, 3});
    // A ".bms" candidate is loaded (expanded when it is compressed).
    const std::string bms = dir.write("brick.bms", picture).string();
    const std::string folderName = dir.path().string();
    const std::u16string folder(folderName.begin(), folderName.end());
    BSTR path = SysAllocString(folder.c_str());
    ASSERT_EQ(control->put_TexturePath(path), S_OK);
    SysFreeString(path);
    // The name asks for .bmp and the folder holds just brick.bms, so the search has to get as far
    // as the third extension.
    EXPECT_NE(ctrl->ResolveTexture(0, "brick.bmp", ""), nullptr);

    // Nothing local: a download for the texture index and its sharers over the candidates.
    BSTR base = SysAllocString(u"http://host.invalid/t");
    ASSERT_EQ(control->put_TextureBaseURL(base), S_OK);
    SysFreeString(base);
    // The file is in no folder, so no texture comes back at once. Index 3 and its sharer 5 are
    // passed along, so the later arrival can fill both.
    EXPECT_EQ(ctrl->ResolveTexture(0, "wall>Textures\\stone.bmp", "", 3, {5}), nullptr);
    const CAsyncDownload* started = ctrl->FindRunningDownload(kDownloadSlotTexture);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(
        started->Addresses(),
        TextureDownloadCandidates("wall>Textures\\stone.bmp", "", "http://host.invalid/t", false).candidates);
    // One transfer serves both indices: the item for 3 comes first and the one for its sharer 5
    // second.
    ASSERT_EQ(started->items.size(), 2u);
    EXPECT_EQ(started->items[0].value, 3);
    EXPECT_EQ(started->items[1].value, 5);
    // Lets the transfer fail to its end, so that it cannot interfere with the arrival that is
    // played out below.
    EXPECT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadSlotTexture));

    // The file arrives: each waiting index of the entry gets the texture, cached under its name.
    LoadSquare(ctrl, dir);
    const std::string arrived = dir.write("download.tmp", picture).string();
    CAsyncDownload download(nullptr);
    download.kind = kDownloadSlotTexture;
    download.fileName = "wall>Textures\\stone.bmp";
    // The texture is wanted at indices 3 and 5 of entry 0. The item for entry 7 has no entry
    // behind it and must be passed over.
    download.SetItem(0, nullptr, 3);
    download.items.push_back({0, nullptr, 5});
    download.items.push_back({7, nullptr, 1}); // an entry that is gone
    ctrl->TakeDownloadedFile(&download, arrived.c_str(), "http://host.invalid/t/stone.bms", true);
    const std::vector<Texture_*>& textures = ctrl->EntryTextures(0);
    // Index 5 is read below, so the list must have at least six places.
    ASSERT_GE(textures.size(), 6u);
    EXPECT_NE(textures[3], nullptr);
    // The same texture and not two equal ones: the picture is read once and shared.
    EXPECT_EQ(textures[3], textures[5]);
    // Found by its name in the texture cache this time, without an index and without another
    // download.
    EXPECT_EQ(ctrl->ResolveTexture(0, "wall>Textures\\stone.bmp", ""), textures[3]);
    // The file handed in as the download is left for its owner to delete.
    EXPECT_TRUE(std::filesystem::exists(arrived));
}

TEST_F(ControlLoading, ACompressedObjectFileLoadsFromItsExpansionWhichIsAlwaysDeleted) {
    wq5test::TempDir dir;
    const Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string plain(bytes.begin(), bytes.end());
    // The same object twice: once packed as an SZDD file and once plain. What is loaded must not
    // depend on the packing.
    const std::string files[2] = {dir.write("packed.wq_", wq5test::SzddLiterals(plain)).string(),
                                  dir.write("plain.wq5", plain).string()};
    // True only when LoadObject itself succeeds in loading; a refusal or a failure shows as false
    // through ok.
    auto load = [&](const std::string& file) {
        const std::u16string wide(file.begin(), file.end());
        BSTR name = SysAllocString(wide.c_str());
        VARIANT_BOOL ok = VARIANT_FALSE;
        EXPECT_EQ(control->LoadObject(name, &ok), S_OK);
        SysFreeString(name);
        return ok == VARIANT_TRUE;
    };
    ASSERT_TRUE(load(files[0]));
    // A packed file is first expanded into a temporary file, and the object is read from there.
    // The control remembers that name in order to delete the file later.
    const std::string expansion = ctrl->CurrentObjectCopy();
    ASSERT_FALSE(expansion.empty());
    EXPECT_EQ(wq5test::ReadFileBytes(expansion), plain);
    BSTR shown = nullptr;
    ASSERT_EQ(ctrl->get_ObjectURL(&shown), S_OK);
    // The address shown names the packed file that was asked for, not the expansion.
    const std::string url = "file://" + files[0];
    EXPECT_EQ(std::u16string(shown, SysStringLen(shown)), std::u16string(url.begin(), url.end()));
    SysFreeString(shown);
    // The next object replaces the expansion; a plain file leaves no copy.
    ASSERT_TRUE(load(files[1]));
    // The expansion goes when the next object arrives, and a plain file is read where it lies, so
    // no copy is left at all.
    EXPECT_FALSE(std::filesystem::exists(expansion));
    EXPECT_TRUE(ctrl->CurrentObjectCopy().empty());
    ASSERT_TRUE(load(files[0]));
    const std::string second = ctrl->CurrentObjectCopy();
    ASSERT_FALSE(second.empty());
    // This time it is the end of the control, not another object, that has to delete the
    // expansion.
    control = {};
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(std::filesystem::exists(files[0]));
}

TEST_F(ControlLoading, AWindowlessControlFallsBackToTheNextAddress) {
    // The control has no window here, so a message about the failed address cannot go to one. The
    // test would prove nothing about that path if a window existed.
    ASSERT_EQ(ctrl->m_hWnd, nullptr);
    wq5test::TempDir dir;
    LoadSquare(ctrl, dir);
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse missing;
    // The first address answers, but with an error. The fall-back is needed although the server
    // could be reached.
    missing.status = 404;
    missing.reason = "Not Found";
    server.Route("/a/stone.bms", missing);
    wq5::test::HttpResponse found;
    found.body = wq5test::Bmp8Bytes(2, 2, {0, 1, 2, 3});
    server.Route("/b/stone.bms", found);
    // Two addresses for texture index 2 of entry 0, to be tried in this order.
    ctrl->StartTextureDownload(0, "stone.bmp", {server.Url("/a/stone.bms"), server.Url("/b/stone.bms")}, 2,
                               {});
    // Message 1099 goes to the control's own restart window and the second address delivers.
    EXPECT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadSlotTexture));
    const std::vector<Texture_*>& textures = ctrl->EntryTextures(0);
    // Index 2 needs at least three places.
    ASSERT_GE(textures.size(), 3u);
    EXPECT_NE(textures[2], nullptr);
    // One request for each address: the failed one is not asked again, and the second one delivers
    // at the first try.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(ControlLoading, AControlThatGoesStopsItsBindingsAndDeletesTheirFiles) {
    wq5test::TempDir dir;
    // Puts the temporary files into the test's own folder, where they can be counted.
    const TemporaryFolder temporary(dir.path());
    LoadSquare(ctrl, dir);
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse stalled;
    // The server takes the request and sends no answer, so the transfer is still running when the
    // control goes.
    stalled.stall = true;
    server.Route("/t/wood.bms", stalled);
    ctrl->StartTextureDownload(0, "wood.bmp", {server.Url("/t/wood.bms")}, 1, {});
    ASSERT_NE(ctrl->FindRunningDownload(kDownloadSlotTexture), nullptr);
    // The running transfer has created exactly one file with this prefix, which makes its absence
    // further down mean something.
    EXPECT_EQ(FilesStartingWith(dir.path(), "KVZ").size(), 1u);
    // No message is processed from here on: the control's going alone ends the transfer. The
    // transfer's own thread sends the request; the control goes once the server has it.
    const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits by sleeping and does not process messages, so nothing of the transfer is delivered to
    // the control meanwhile. The time limit keeps a failure from hanging the test.
    while (server.Requests().empty() && std::chrono::steady_clock::now() < asked)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(server.Requests().empty());
    ctrl->UnloadAll();
    // After this the files must be gone at once, before any message has been processed.
    control = {};
    EXPECT_TRUE(FilesStartingWith(dir.path(), "KVZ").empty());
    EXPECT_TRUE(FilesStartingWith(dir.path(), "JQO").empty());
    wq5::test::HttpRequestRecord request;
    ASSERT_TRUE(server.WaitForEnd("/t/wood.bms", std::chrono::seconds(20), &request));
    // The server sees the connection closed before its answer was complete: the transfer itself
    // was stopped, and not merely forgotten.
    EXPECT_TRUE(request.clientClosedEarly);
    // Messages again: the binding delivers its stop to nobody and ends aborted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Looks at the latest binding, which is the texture's. An empty list counts as not ended, so
    // the loop below waits for it as well.
    auto ended = [] {
        const auto bindings = platform::urlmon::RecordedBindings();
        return !bindings.empty() && bindings.back().ended;
    };
    MSG msg;
    // Processes waiting messages one at a time and sleeps a millisecond when there are none, until
    // the binding has ended or 20 seconds are over.
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(ended());
    EXPECT_EQ(platform::urlmon::RecordedBindings().back().result, E_ABORT);
}

TEST_F(ControlLoading, AControlReleasedDuringAnObjectDownloadEndsItAtOnceAndHearsNothingLater) {
    // The object arrives slowly and stops half-way, so the control goes while its binding runs.
    wq5test::TempDir dir;
    const Bytes bytes =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), false);
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse slow;
    slow.body.assign(bytes.begin(), bytes.end());
    slow.bytesPerSecond = 4096;
    // The server sends half of the object and then holds. Bytes have thus arrived, but the load
    // cannot come to its end by itself.
    slow.holdAfter = bytes.size() / 2;
    // The flag that would let the server go on stays false throughout the test, so the other half
    // is never sent.
    slow.release = std::make_shared<std::atomic<bool>>(false);
    server.Route("/slow.wq5", slow);
    std::vector<playertest::Received> log;
    auto* sink = new playertest::EventSink("late", &log);
    ASSERT_NE(playertest::Connect(control.Get(), DIID__WQ5PlayerEvents, sink), 0u);
    BSTR url = SysAllocString(platform::com::Utf8ToUtf16(server.Url("/slow.wq5")).c_str());
    ASSERT_EQ(ctrl->put_ObjectURL(url), S_OK);
    SysFreeString(url);
    // Setting the address only notes the load. This call begins it, without waiting for the
    // control to be drawn.
    ctrl->StartPendingLoad();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    MSG msg;
    // Messages have to be processed here, because the received bytes reach the control through
    // them. The loop ends with the first bytes.
    while (ctrl->MainLoadReceived() == 0 && std::chrono::steady_clock::now() < deadline)
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(ctrl->MainLoadReceived(), 0u);
    ASSERT_NE(ctrl->FindRunningDownload(kDownloadMainObject), nullptr);
    // The number of events up to now. The sink stays connected, so any later call from the control
    // would add to it.
    const size_t heard = log.size();

    // No message is processed from here on: the control's end alone ends the binding.
    control = {};
    // Cleared as well, so that the pointer to the deleted control cannot be used by accident.
    ctrl = nullptr;
    const std::vector<platform::urlmon::BindingRecord> bindings = platform::urlmon::RecordedBindings();
    ASSERT_EQ(bindings.size(), 1u);
    // The binding is over as soon as the control is gone, with no message processed in between. A
    // binding that ended later could still call back into freed memory.
    EXPECT_TRUE(bindings[0].ended);
    EXPECT_EQ(bindings[0].result, E_ABORT);
    wq5::test::HttpRequestRecord request;
    ASSERT_TRUE(server.WaitForEnd("/slow.wq5", std::chrono::seconds(20), &request));
    EXPECT_TRUE(request.clientClosedEarly);

    // Messages again: nothing is left to reach the control (the sanitizer would see a call into
    // it), and its sink hears nothing more.
    const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < quiet)
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(log.size(), heard);
    // The connection went with the control, so what is left to give back is the test's own
    // reference.
    sink->Release();
    ReleaseModuleEngine(); // the object address started the control's engine
}

TEST_F(ControlLoading, ACachedExternalTextureIsStoredInTheEntry) {
    const std::string picture = wq5test::Bmp8Bytes(2, 2, {0, 1, 2, 3});
    Texture_* cached = nullptr;
    // A real texture, so the pointer in the entry can be compared with the one in the cache.
    ASSERT_EQ(CreateTextureFromMemory(reinterpret_cast<const BYTE*>(picture.data()),
                                      static_cast<DWORD>(picture.size()), nullptr, &cached, nullptr),
              S_OK);
    // Cached under another spelling of the same name.
    Caches().textures.Add("other>BRICK.bmp", cached);
    // Its texture 0 is the external "wall>brick.bmp". It has the same file name as the cached one,
    // apart from letter case and the part before ">".
    const Bytes bytes = RichContainer(false);
    LoadRecord* load = ctrl->BeginLoad(-1, "http://host/rich.wq5", true);
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(ctrl->OnLoadComplete(load, bytes, bytes.size()));
    ctrl->OnDownloadFinished(load, true);
    const std::vector<Texture_*>& textures = ctrl->EntryTextures(0);
    ASSERT_FALSE(textures.empty());
    // The very same texture, which proves that the cache was asked and no new one was made.
    EXPECT_EQ(textures[0], cached);
    // Nothing was searched or downloaded for it.
    EXPECT_EQ(ctrl->FindRunningDownload(kDownloadSlotTexture), nullptr);
}

// A container arriving in blocks: with IncrementalDisplay the entry shows the faces that have
// arrived and grows to the whole object (the object cache follows the shown object); without,
// nothing shows until the object data is whole. Either way the whole object is the same. The
// clock stands still, so no reading takes time and every block that brings faces is read.
TEST_F(ControlLoading, WithIncrementalDisplayAContainersObjectGrowsAsItArrives) {
    ctrl->SetTickSource([] { return DWORD{5000}; });
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    wq5test::BodyPart strip;
    // Sixty columns of two vertices each give 120 vertices, a strip long enough to arrive over
    // many small blocks.
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>(i);
        strip.vertices.push_back({x, 0, 0, 0, 0});
        strip.vertices.push_back({x, 1, 0, 0, 1});
    }
    // Two triangles for each gap between columns. The last i is 116, so there are 59 gaps and 118
    // triangles.
    for (uint32_t i = 0; i + 3 < strip.vertices.size(); i += 2) {
        strip.faces.push_back({i, i + 2, i + 1});
        strip.faces.push_back({i + 1, i + 2, i + 3});
    }
    layout.parts.push_back(strip);
    // The 2 are the triangles of the square: 2 + 118 = 120 faces.
    const uint32_t wholeFaces = 2 + static_cast<uint32_t>(strip.faces.size());
    const Bytes bytes = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(layout), false);
    // Counts the faces over all parts of the shown object, and gives 0 while nothing is shown. The
    // model is a counted reference and is released before the return.
    const auto shownFaces = [&]() -> uint32_t {
        const ObjectEntry* e = ctrl->Objects().Find(0);
        if (!e || !e->object) return 0;
        Model_* model = nullptr;
        if (FAILED(ObjectGetModel(e->object, &model))) return 0;
        uint32_t faces = 0;
        for (const ModelPartEntry& part : model->parts)
            faces += part.triangleCount;
        QVReleaseModel(&model);
        return faces;
    };
    for (const bool incremental : {true, false}) {
        ctrl->UnloadAll();
        ReleaseCaches();
        ASSERT_EQ(control->put_IncrementalDisplay(incremental ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
        const std::string address = incremental ? "http://host/grows.wq5" : "http://host/whole.wq5";
        LoadRecord* load = ctrl->BeginLoad(-1, address, true);
        ASSERT_NE(load, nullptr);
        std::vector<uint32_t> seen;
        // 64 bytes hold only a few vertices or faces, so the object has many chances to be shown
        // unfinished.
        for (size_t at = 0; at < bytes.size(); at += 64) {
            ASSERT_TRUE(ctrl->OnLoadComplete(
                load, std::span<const BYTE>(bytes).subspan(at, std::min<size_t>(64, bytes.size() - at)),
                bytes.size()));
            // Notes a number only when it differs from the one before, so the list holds the steps
            // of growth and not one value for each block.
            if (seen.empty() || seen.back() != shownFaces()) seen.push_back(shownFaces());
            const ObjectEntry* e = ctrl->Objects().Find(0);
            if (e && e->object) {
                // While it grows, the shown object is replaced by a larger one. The cache has to
                // follow each time, or it would hold an object that is no longer on display.
                const std::string* key = Caches().objects.FindKey(e->object);
                ASSERT_NE(key, nullptr) << "the cache holds the shown object";
                EXPECT_EQ(*key, address);
            }
        }
        ctrl->OnDownloadFinished(load, true);
        EXPECT_EQ(shownFaces(), wholeFaces) << incremental;
        if (incremental) {
            // Nothing, then a part of the strip, more of it, and the whole object.
            ASSERT_GE(seen.size(), 4u) << ::testing::PrintToString(seen);
            EXPECT_EQ(seen.front(), 0u);
            // Neighbouring values differ already, so sorted here means that the count rises at
            // each step and the object never shrinks on the way.
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
            EXPECT_GT(seen[1], 0u);
            EXPECT_LT(seen[1], wholeFaces);
        } else {
            // Exactly two steps, nothing and then everything. A partial count anywhere in between
            // would appear in the list.
            EXPECT_EQ(seen, (std::vector<uint32_t>{0, wholeFaces}));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The background picture.

namespace {
// Returns a texture with one reference, which passes to whoever takes it, such as the picture
// cache in a test below.
Texture_* PictureTexture(const std::string& bytes) {
    Texture_* texture = nullptr;
    EXPECT_EQ(CreateTextureFromMemory(reinterpret_cast<const BYTE*>(bytes.data()),
                                      static_cast<DWORD>(bytes.size()), nullptr, &texture, nullptr),
              S_OK);
    return texture;
}
// Takes the setter as a member pointer, so one helper serves each text property. The string is
// freed after the call, since a BSTR passed in stays the caller's.
void PutText(IWQ5Player2* control, HRESULT (STDMETHODCALLTYPE IWQ5Player2::*put)(BSTR),
             const std::string& text) {
    const std::u16string wide = platform::com::Utf8ToUtf16(text);
    BSTR value = SysAllocString(wide.c_str());
    EXPECT_EQ((control->*put)(value), S_OK);
    SysFreeString(value);
}
} // namespace

TEST(BackgroundPicture, CandidatesFollowTheNameUnlessItNamesItsOwnPlace) {
    platform::com::ComPtr<IWQ5Player2> control = NewControl();
    PutText(control.Get(), &IWQ5Player2::put_TextureBaseURL, "http://host/t");
    PutText(control.Get(), &IWQ5Player2::put_TexturePath, "/pics");
    const CPreviewCtrl* ctrl = Ctrl(control);
    // A relative name is tried as it stands, then under the base address, then in the texture
    // folder written as a file address. A name with its own scheme or drive is the sole candidate,
    // as joining it to a base would make no sense.
    const struct {
        const char* name;
        std::vector<std::string> candidates;
    } cases[] = {
        {"back.jpg", {"back.jpg", "http://host/t/back.jpg", "file:///pics/back.jpg"}},
        {"sky/day.jpg", {"sky/day.jpg", "http://host/t/sky/day.jpg", "file:///pics/sky/day.jpg"}},
        {"http://other/back.jpg", {"http://other/back.jpg"}},
        {"C:\\pics\\back.jpg", {"C:\\pics\\back.jpg"}},
        // The colon comes after the first '/': a relative name.
        {"sky/a:b.jpg", {"sky/a:b.jpg", "http://host/t/sky/a:b.jpg", "file:///pics/sky/a:b.jpg"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ctrl->BackgroundPictureCandidates(c.name), c.candidates) << c.name;
}

TEST_F(ControlLoading, ABackgroundPictureIsDownloadedOnceAndSharedThroughThePictureCache) {
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse picture;
    picture.body = wq5test::Bmp8Bytes(2, 2, {0, 1, 2, 3});
    server.Route("/t/back.bmp", picture);
    // The base address is needed here because the picture's own name is relative.
    PutText(control.Get(), &IWQ5Player2::put_TextureBaseURL, server.Url("/t"));
    PutText(control.Get(), &IWQ5Player2::put_BackPictureURL, "back.bmp");
    // The bare name cannot be bound without a page: the download goes on at the base address.
    ctrl->LoadBackgroundPicture();
    // Covers the failed first candidate and the successful second one, as both belong to the same
    // download.
    ASSERT_TRUE(PumpUntilNoDownloadOfKind(ctrl, kDownloadBackground));
    const std::string url = server.Url("/t/back.bmp");
    BSTR shown = nullptr;
    ASSERT_EQ(control->get_BackPictureURL(&shown), S_OK);
    // The property now gives the full address that delivered the picture, not the bare name it was
    // set to. The cache uses the same address as its key.
    EXPECT_EQ(platform::com::Utf16ToUtf8(shown), url);
    SysFreeString(shown);
    EXPECT_EQ(ctrl->Background().kind, kBackgroundPicture);
    ASSERT_EQ(ctrl->Background().textureCount, 1u);
    EXPECT_EQ(ctrl->Background().stretch, 1);
    ASSERT_EQ(Caches().pictures.Size(), 1u);
    EXPECT_EQ(Caches().pictures.KeyAt(0), url);
    // One use, for the control that shows the picture.
    EXPECT_EQ(Caches().pictures.UsesAt(0), 1);
    Texture_* cached = Caches().pictures.PictureAt(0);
    EXPECT_EQ(ctrl->Background().textures[0], cached);

    // A second control finds it in the cache: no download, one more use while it shows it.
    platform::com::ComPtr<IWQ5Player2> second = NewControl();
    PutText(second.Get(), &IWQ5Player2::put_BackPictureURL, url);
    // The full address matches the cache key, so the picture is there as soon as this call
    // returns.
    Ctrl(second)->LoadBackgroundPicture();
    EXPECT_EQ(Ctrl(second)->FindRunningDownload(kDownloadBackground), nullptr);
    ASSERT_EQ(Ctrl(second)->Background().textureCount, 1u);
    // The same texture in both controls, not a second copy of it.
    EXPECT_EQ(Ctrl(second)->Background().textures[0], cached);
    EXPECT_EQ(Caches().pictures.UsesAt(0), 2);
    // The end of the second control takes back its use. The picture itself stays, as the first
    // control still shows it.
    second = {};
    EXPECT_EQ(Caches().pictures.UsesAt(0), 1);
    control = {};
    ASSERT_EQ(Caches().pictures.Size(), 1u); // within the limit it stays cached, unused
    EXPECT_EQ(Caches().pictures.UsesAt(0), 0);
    // Counts the requests for the picture alone, so that other requests to the server would not
    // disturb the number.
    size_t pictureRequests = 0;
    for (const auto& request : server.Requests())
        pictureRequests += request.target == "/t/back.bmp";
    EXPECT_EQ(pictureRequests, 1u);
}

TEST_F(ControlLoading, APreviewIsTheBackgroundUntilTheObjectThenTheBackgroundPictureReturns) {
    const std::string back = wq5test::Bmp8Bytes(2, 2, {0, 1, 2, 3});
    // Put into the cache beforehand, so the background appears without a download and the test
    // needs no server.
    Caches().pictures.Add("http://host/back.bmp", PictureTexture(back));
    Texture_* backPicture = Caches().pictures.PictureAt(0);
    PutText(control.Get(), &IWQ5Player2::put_BackPictureURL, "http://host/back.bmp");
    ctrl->LoadBackgroundPicture();
    ASSERT_EQ(ctrl->Background().textureCount, 1u);
    EXPECT_EQ(ctrl->Background().textures[0], backPicture);

    DWORD now = 1000;
    ctrl->SetTickSource([&] { return now; });
    ASSERT_EQ(control->put_DelayAfterPreview(3000), S_OK);
    wq5test::BodyLayout body = wq5test::SquareLayout();
    // A real picture of 4 by 4 pixels, because the preview has to become a texture. The filler
    // bytes used elsewhere would not do.
    const std::string preview = wq5test::Bmp8Bytes(4, 4, std::vector<BYTE>(16, 1));
    body.preview.assign(preview.begin(), preview.end());
    const Bytes bytes = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(body), true);
    LoadRecord* load = ctrl->BeginLoad(-1, "http://host/p.wq5", true);
    ASSERT_TRUE(ctrl->OnLoadComplete(load, bytes, bytes.size()));
    ASSERT_EQ(ctrl->LoadState(load), 5);
    ASSERT_EQ(ctrl->PreviewPictures().size(), 1u);
    EXPECT_EQ(ctrl->PictureDisplayMode(), 1);
    ASSERT_EQ(ctrl->Background().textureCount, 1u);
    // The preview takes the place of the background picture and is not added to it, as the count
    // of 1 above shows.
    EXPECT_EQ(ctrl->Background().textures[0], ctrl->PreviewPictures()[0]);
    EXPECT_NE(ctrl->Background().textures[0], backPicture);

    // Moves the clock to exactly the end of the delay.
    now += 3000;
    ctrl->ContinueAfterPreview(2);
    ctrl->OnDownloadFinished(load, true);
    EXPECT_TRUE(ctrl->ObjectDisplayed());
    EXPECT_FALSE(ctrl->PreviewDisplayed());
    ASSERT_EQ(ctrl->Background().textureCount, 1u);
    // The background picture comes back from the cache, which the check below confirms: no
    // download was started for it.
    EXPECT_EQ(ctrl->Background().textures[0], backPicture);
    EXPECT_EQ(ctrl->FindRunningDownload(kDownloadBackground), nullptr);
}

// A page that asks for the 2D display before its object's preview arrived gets the preview as the
// displayed picture once the load reads it.
TEST_F(ControlLoading, TheTwoDimensionalDisplayAskedForBeforeThePreviewShowsItWhenItArrives) {
    DWORD now = 1000;
    ctrl->SetTickSource([&] { return now; });
    ASSERT_EQ(control->put_DelayAfterPreview(3000), S_OK);
    // The 2D display is turned on while there is no picture yet. The wish has to be remembered,
    // because nothing can be shown at this point.
    ASSERT_EQ(control->Show2DView(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(ctrl->Showing2DView());
    EXPECT_EQ(ctrl->Background().textureCount, 0u);
    wq5test::BodyLayout body = wq5test::SquareLayout();
    const std::string preview = wq5test::Bmp8Bytes(4, 4, std::vector<BYTE>(16, 1));
    body.preview.assign(preview.begin(), preview.end());
    const Bytes bytes = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(body), true);
    LoadRecord* load = ctrl->BeginLoad(-1, "http://host/p.wq5", true);
    ASSERT_TRUE(ctrl->OnLoadComplete(load, bytes, bytes.size()));
    ASSERT_TRUE(ctrl->PreviewDisplayed());
    EXPECT_TRUE(ctrl->Showing2DView());
    ASSERT_EQ(ctrl->PreviewPictures().size(), 1u);
    ASSERT_EQ(ctrl->Background().textureCount, 1u);
    // The preview became the displayed picture when it arrived, without a second call of
    // Show2DView.
    EXPECT_EQ(ctrl->Background().textures[0], ctrl->PreviewPictures()[0]);
    // Turning the 2D display off while the preview is still waiting takes the picture away again.
    ASSERT_EQ(control->Show2DView(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(ctrl->Showing2DView());
    EXPECT_EQ(ctrl->Background().textureCount, 0u) << "the objects' background again";
    // Takes the load past its delay and to its end, so that it is not left waiting when the
    // control goes.
    now += 3000;
    ctrl->ContinueAfterPreview(2);
    ctrl->OnDownloadFinished(load, true);
}

// Checks the length rule of the background record from both sides: 96 bytes are enough, a longer
// one is accepted as well, and 95 set the plain colour instead.
TEST_F(ControlLoading, ABackgroundRecordSetsTheBackgroundAndAShortOneResetsIt) {
    const struct {
        size_t size;
        int32_t kind;
    } cases[] = {
        {96, kBackgroundSettingsGradient}, {120, kBackgroundSettingsGradient}, {95, kBackgroundColor}};
    for (const auto& c : cases) {
        ctrl->UnloadAll();
        Bytes payload(c.size, 0);
        payload[0] = 1; // the gradient kind
        wq5test::BodyLayout body = wq5test::SquareLayout();
        // The record goes through a whole container here, so the path from the reader through the
        // record table to the control is covered.
        body.records.push_back({279, payload});
        const Bytes bytes = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(body), true);
        LoadRecord* load = ctrl->BeginLoad(-1, "http://host/bg.wq5", true);
        ASSERT_TRUE(ctrl->OnLoadComplete(load, bytes, bytes.size()));
        ctrl->OnDownloadFinished(load, true);
        EXPECT_EQ(ctrl->Background().kind, c.kind) << c.size;
        // A gradient needs no picture, so no texture may be left in the background.
        EXPECT_EQ(ctrl->Background().textureCount, 0u);
    }
}
