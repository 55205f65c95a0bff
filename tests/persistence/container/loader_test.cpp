/*
 * Builds containers in memory with WriteQorn, damages some of them, and checks what CqpLoader
 * makes of each. Data runs from a byte vector through CqpStorageMem into the loader, whose getters
 * are then asked for strings, chunks, tables and references. The tests separate two kinds of
 * damage: a bad header or directory fails the whole load, while a bad chunk only reads as absent.
 * In the default layout a 28-byte header is followed by a 12-byte directory locator and 20-byte
 * entries, and each entry points to a 16-byte chunk header with the chunk's data behind it.
 */
#include "persistence/container/reader/reader.h"

#include "tests/support/qorn_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using persistence::CqpLoader;
using persistence::CqpStorageMem;
using wq5test::Bytes;
using wq5test::DataChunkData;
using wq5test::QornChunk;
using wq5test::QornLayout;
using wq5test::StringChunkData;
using wq5test::WriteQorn;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A container in a heap block of exactly its size, so that a read past its end is a sanitizer fault.
struct Container {
    // Empty input still gets a one-byte block, so the storage has a real pointer with size 0, and
    // the copy is skipped because data() of an empty vector may be null. The comma expression
    // copies first and then yields the block's address.
    explicit Container(const Bytes& bytes)
        : block(new BYTE[bytes.size() ? bytes.size() : 1]),
          storage(
              (bytes.empty() ? nullptr : std::memcpy(block.get(), bytes.data(), bytes.size()), block.get()),
              static_cast<UINT>(bytes.size()), 0),
          loader(&storage, nullptr, 0, "fixture") {}
    // The declaration order is the construction order: the storage needs the filled block and the
    // loader needs the storage. Destruction runs the other way, so nothing outlives what it points
    // to.
    std::unique_ptr<BYTE[]> block;
    CqpStorageMem storage;
    CqpLoader loader;
};

// Counts the reads that reach the storage under it.
struct StorageSpy : persistence::IqpStorage {
    // The spy only borrows the inner storage, which has to outlive it.
    explicit StorageSpy(persistence::IqpStorage* inner) : inner(inner) {}
    void Close() override { inner->Close(); }
    void SeekToBegin() override { inner->SeekToBegin(); }
    ULONGLONG Seek(LONG offset, UINT origin) override { return inner->Seek(offset, origin); }
    bool Write(const void* data, UINT size) override { return inner->Write(data, size); }
    // The count goes up before the call is passed on, so reads that fail are counted too.
    bool Read(void* buffer, UINT size) override { return ++reads, inner->Read(buffer, size); }
    ULONGLONG GetPosition() override { return inner->GetPosition(); }
    ULONGLONG GetLength() override { return inner->GetLength(); }
    persistence::IqpStorage* inner;
    int reads = 0;
};

TEST(QornLoader, HandMadeFixtureWithStride32AndRepeatedIds) {
    QornLayout layout;
    layout.headerSizeField = 0;
    // An entry takes 20 bytes, so a stride of 32 leaves 12 bytes between entries that the loader
    // has to step over. The header size field of 0 must not stop the load either.
    layout.stride = 32;
    Container c(
        WriteQorn({{1, StringChunkData({"first", "second"})}, {1, StringChunkData({"later"})}}, layout));
    ASSERT_TRUE(c.loader.LoadAll(false));
    EXPECT_TRUE(c.loader.IsLoaded());
    EXPECT_TRUE(c.loader.HasChunk(1));
    EXPECT_FALSE(c.loader.HasChunk(2));
    // Ids 1 and 2 are built-in texts and chunk strings start at 100. Of the two chunks with id 1
    // the first one wins: 101 is "second", and 102 stays null instead of reaching "later".
    struct Case {
        uint32_t id;
        const char* text;
    } cases[] = {{0, nullptr},  {1, ""},        {2, " "},        {3, nullptr},
                 {99, nullptr}, {100, "first"}, {101, "second"}, {102, nullptr}};
    for (const Case& k : cases) {
        const char* got = c.loader.GetStringText(k.id);
        if (k.text == nullptr)
            EXPECT_EQ(got, nullptr) << k.id;
        else
            EXPECT_STREQ(got, k.text) << k.id;
    }
    // A failed lookup must leave the caller's string as it was.
    CString text("kept");
    EXPECT_FALSE(c.loader.GetString(3, text));
    EXPECT_STREQ(text, "kept");
    EXPECT_TRUE(c.loader.GetString(101, text));
    EXPECT_STREQ(text, "second");
    EXPECT_STREQ(c.loader.GetName(), "fixture");
}

TEST(QornLoader, HeaderSizeAbove28SkipsToTheDirectory) {
    QornLayout layout;
    layout.headerSizeField = 40;
    // The directory now starts at byte 40, and its entries start 20 bytes into it instead of right
    // behind the 12-byte locator, so both offsets have to be followed.
    layout.entriesOffset = 20;
    Container c(WriteQorn({{1, StringChunkData({"x"})}}, layout));
    ASSERT_TRUE(c.loader.Load());
    EXPECT_STREQ(c.loader.GetStringText(100), "x");
}

TEST(QornLoader, ChunksAreVerifiedAgainstTheirEntry) {
    // The checksum is the plain sum of the bytes: 97 + 98 + 99 = 294.
    EXPECT_EQ(persistence::QornChecksum(reinterpret_cast<const BYTE*>("abc"), 3), 294u);
    QornChunk offByOne{30, DataChunkData(7, Text("abc"))};
    // The delta shifts the stored checksum away from the real sum while the data stays intact.
    offByOne.checksumDelta = 1;
    QornChunk empty{31, {}};
    QornChunk badStrings{1, StringChunkData({"s"})};
    badStrings.checksumDelta = -1;
    Container c(WriteQorn({{29, DataChunkData(7, Text("abc"))}, offByOne, empty, badStrings}));
    ASSERT_TRUE(c.loader.LoadAll(false)); // a container without readable strings still loads

    uint32_t kind = 0, size = 0;
    void* data = nullptr;
    ASSERT_TRUE(c.loader.GetChunkData(29, kind, data, size));
    EXPECT_EQ(kind, 7u);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(data, "abc", 3), 0);
    // GetChunkData hands out a heap block that the caller releases with free. The pointer is then
    // cleared so that the loop below can show that a failed call does not set it.
    std::free(data);
    data = nullptr;

    // Three reasons for the same refusal: 30 has a wrong checksum, 31 has no data, and 32 is not
    // in the directory.
    for (uint32_t id : {30u, 31u, 32u}) {
        EXPECT_FALSE(c.loader.GetChunkData(id, kind, data, size)) << id;
        EXPECT_EQ(data, nullptr);
    }
    EXPECT_TRUE(c.loader.HasChunk(31)); // present, but without data
    persistence::QornChunkEntry entry;
    ASSERT_TRUE(c.loader.GetChunkEntry(entry, 31));
    EXPECT_EQ(entry.dataSize, 0u);
    // The string chunk failed its checksum, so its text is missing although the load succeeded.
    EXPECT_EQ(c.loader.GetStringText(100), nullptr);
}

TEST(QornLoader, AChunkHeaderThatDiffersFromItsEntryIsAbsent) {
    Bytes bytes = WriteQorn({{29, DataChunkData(7, Text("abc"))}});
    // The first entry starts at 28 + 12 = 40, and its field at 16 holds the position of the chunk
    // header.
    const uint32_t offset = platform::base::LoadU32(bytes.data() + 28 + 12 + 16);
    // The checksum covers only the data, so it still matches here; the chunk is refused because
    // its header is compared as well. The change has to be made before Container copies the bytes.
    bytes[offset + 4] = 9; // the reserved word
    Container c(bytes);
    ASSERT_TRUE(c.loader.LoadAll(false));
    uint32_t kind = 0, size = 0;
    void* data = nullptr;
    EXPECT_FALSE(c.loader.GetChunkData(29, kind, data, size));
}

// The data of a blob table chunk with one entry per text.
Bytes BlobChunk(const std::vector<std::string>& blobs) {
    // Four header words come first, then each entry as three words and its text without a NUL. For
    // "abc" and "" the entries take 15 + 12 = 27 bytes, so the header reads 43, 16, 2, 27 and the
    // first entry 15, 12, 3.
    Bytes out;
    uint32_t payload = 0;
    for (const std::string& b : blobs)
        payload += 12 + static_cast<uint32_t>(b.size());
    for (uint32_t v : {16 + payload, 16u, static_cast<uint32_t>(blobs.size()), payload})
        wq5test::PutU32(out, v);
    for (const std::string& b : blobs) {
        for (uint32_t v : {12 + static_cast<uint32_t>(b.size()), 12u, static_cast<uint32_t>(b.size())})
            wq5test::PutU32(out, v);
        wq5test::PutText(out, b, false);
    }
    return out;
}

TEST(QornLoader, TablesLoadFromVerifiedChunksOnly) {
    // A record naming string 100; no engine runs, so the model stays unloaded.
    Bytes models;
    // Eight words make 32 bytes: a 20-byte sub-header with count 1 and record size 12, then one
    // record of three string ids, each naming "m.x".
    for (uint32_t v : {32u, 20u, 1u, 12u, 32u, 100u, 100u, 100u})
        wq5test::PutU32(models, v);
    QornChunk damagedBlobs{19, BlobChunk({"abc"})};
    damagedBlobs.checksumDelta = 1;
    Container c(WriteQorn({{1, StringChunkData({"m.x"})}, {16, {}}, damagedBlobs, {21, models}}));
    ASSERT_TRUE(c.loader.LoadAll(false));
    EXPECT_TRUE(c.loader.HasChunk(16));
    // Chunk 16 is in the directory but has no data, and the blob chunk fails its checksum, so both
    // tables stay empty while the model references still load.
    EXPECT_TRUE(c.loader.Materials().IsEmpty());
    EXPECT_TRUE(c.loader.Blobs().IsEmpty());
    ASSERT_EQ(c.loader.ModelLoadRefs().GetCount(), 1u);
    EXPECT_STREQ(c.loader.GetModelLoadRefRecord(0)->name, "m.x");
    EXPECT_STREQ(c.loader.GetModelLoadRefRecord(1)->name, ""); // the default record

    Container blobs(WriteQorn({{19, BlobChunk({"abc", ""})}}));
    ASSERT_TRUE(blobs.loader.LoadAll(true)); // the blob table loads even when tables are skipped
    const BYTE* data = nullptr;
    uint32_t size = 0;
    // Blob ids count from 1. Id 2 exists but is empty and is refused just like 0 and 3, which lie
    // outside the table.
    ASSERT_TRUE(blobs.loader.GetBlob(1, data, size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "abc");
    for (uint32_t id : {0u, 2u, 3u})
        EXPECT_FALSE(blobs.loader.GetBlob(id, data, size)) << id;
}

// Damage inside a chunk: the chunk counts as absent, the container still loads.
TEST(QornLoader, DamagedChunkContentsReadAsAbsent) {
    // The damage is done before WriteQorn computes the checksums, so these chunks pass
    // verification and only the checks on their contents can refuse them. Here the last byte, the
    // NUL of "ab", is dropped.
    Bytes noNul = StringChunkData({"ab"});
    noNul.pop_back();
    Bytes longPayload = DataChunkData(1, Text("abc"));
    // The payload size says 4 although only 3 bytes follow.
    wq5test::SetU32(longPayload, 12, 4);
    Bytes bigStringSub = StringChunkData({"a"});
    wq5test::SetU32(bigStringSub, 4, 400);
    Bytes bigSub = DataChunkData(1, Text("abc"));
    // A 20-byte sub-header cannot fit, since the whole chunk is 16 + 3 = 19 bytes.
    wq5test::SetU32(bigSub, 4, 20);
    struct Case {
        const char* what;
        Bytes strings;
        Bytes data;
    } cases[] = {
        {"string count past the chunk", StringChunkData({"a", "b"}, -1, 3), DataChunkData(1, {})},
        {"huge string count", StringChunkData({"a"}, -1, 0xFFFFFFFF), DataChunkData(1, {})},
        {"last string without NUL", noNul, DataChunkData(1, {})},
        {"sub-header past the chunk", bigStringSub, bigSub},
        {"sub-header below the minimum", StringChunkData({"a"}, 8), longPayload},
    };
    for (const Case& k : cases) {
        Container c(WriteQorn({{1, k.strings}, {29, k.data}}));
        ASSERT_TRUE(c.loader.LoadAll(false)) << k.what;
        EXPECT_EQ(c.loader.GetStringText(100), nullptr) << k.what;
        EXPECT_FALSE(c.loader.ReadStringChunk()) << k.what;
        uint32_t kind = 0, size = 0;
        void* data = nullptr;
        const bool read = c.loader.GetChunkData(29, kind, data, size);
        std::free(data);
        // An undamaged data chunk without payload is just its 16-byte sub-header, and its result
        // is left open. The damaged ones are 19 bytes long and have to be refused.
        if (k.data.size() != 16) {
            EXPECT_FALSE(read) << k.what;
        }
    }
}

TEST(QornLoader, ALargerSubHeaderIsSkipped) {
    Bytes data = DataChunkData(5, {});
    // The sub-header is declared as 24 bytes and padded with 0xEE, so the payload "hi" starts at
    // 24. A reader that assumed 16 bytes would return the filler instead.
    wq5test::SetU32(data, 4, 24);
    wq5test::SetU32(data, 12, 2);
    data.resize(24, 0xEE);
    data.push_back('h');
    data.push_back('i');
    Container c(WriteQorn({{1, StringChunkData({"one", "two"}, 20)}, {29, data}}));
    ASSERT_TRUE(c.loader.LoadAll(false));
    EXPECT_STREQ(c.loader.GetStringText(101), "two");
    uint32_t kind = 0, size = 0;
    void* out = nullptr;
    ASSERT_TRUE(c.loader.GetChunkData(29, kind, out, size));
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(std::memcmp(out, "hi", 2), 0);
    std::free(out);
}

// Damage to the header or directory fails the load, which is not retried.
TEST(QornLoader, DamagedHeaderOrDirectoryFailsTheLoad) {
    const Bytes good = WriteQorn({{1, StringChunkData({"a"})}, {29, DataChunkData(1, {})}});
    // Overwrites one word in a copy of the good container. The offsets are 0 for the magic, 24 for
    // the header size, and 28, 32 and 36 for the locator's entries offset, entry count and stride.
    auto with = [&](size_t at, uint32_t value) {
        Bytes b = good;
        wq5test::SetU32(b, at, value);
        return b;
    };
    // The cuts fall just inside a structure: 27 bytes is one short of the header, and 36 ends
    // before the stride. The huge values also test for overflow: two entries at stride 0x80000000
    // span 2^32 bytes, which is 0 in 32-bit arithmetic and would seem to fit.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"short header", Bytes(good.begin(), good.begin() + 27)},
        {"wrong magic", with(0, 0x4D524F51)},
        {"header size past the end", with(24, 0x7FFFFFF0)},
        {"short directory", Bytes(good.begin(), good.begin() + 36)},
        {"entries offset below the locator", with(28, 4)},
        {"entries offset past the end", with(28, 0xFFFFFFF0)},
        {"entry count past the end", with(32, 1000)},
        {"huge entry count", with(32, 0xFFFFFFFF)},
        {"stride below an entry", with(36, 8)},
        {"huge stride", with(36, 0x80000000)},
    };
    for (const Case& k : cases) {
        Container c(k.bytes);
        EXPECT_FALSE(c.loader.LoadAll(false)) << k.what;
        EXPECT_FALSE(c.loader.IsLoaded()) << k.what;
        EXPECT_FALSE(c.loader.HasChunk(1)) << k.what;
        // The second attempt uses the other flag and must still report the first failure.
        EXPECT_FALSE(c.loader.LoadAll(true)) << k.what;
    }
    Container none(WriteQorn({}));
    EXPECT_TRUE(none.loader.LoadAll(false)); // a directory of no entries
}

TEST(QornLoader, LoadsOnceWhateverTheFlag) {
    const Bytes bytes = WriteQorn({{1, StringChunkData({"a"})}});
    for (bool second : {false, true}) {
        Container c(bytes);
        // A second loader reads the same storage through the spy, so the reads counted are its
        // own.
        StorageSpy spy(&c.storage);
        CqpLoader loader(&spy, nullptr, 0, nullptr);
        ASSERT_TRUE(loader.LoadAll(false));
        const int reads = spy.reads;
        EXPECT_GT(reads, 0);
        // Asking again succeeds without touching the storage, even when the flag differs from the
        // first call.
        EXPECT_TRUE(loader.LoadAll(second));
        EXPECT_EQ(spy.reads, reads);
        // A null name reads back as an empty string.
        EXPECT_STREQ(loader.GetName(), "");
    }
}

// Records what the loader offers and returns whatever the test has set in accept.
struct FormatCallback : persistence::IqpFormatCallback {
    bool AcceptFormat(const GUID& format, uint32_t context) override {
        seen = format;
        contexts.push_back(context);
        return accept;
    }
    bool accept = false;
    GUID seen{};
    std::vector<uint32_t> contexts;
};

TEST(QornLoader, ForeignFormatsGoToTheCallback) {
    QornLayout layout;
    // Only the first and last bytes of the format are changed, which is enough to make it foreign.
    // They come back as the low byte of Data1 and the last byte of Data4.
    layout.format[0] = 0x11;
    layout.format[15] = 0x22;
    const Bytes foreign = WriteQorn({}, layout);
    {
        Container c(foreign);
        EXPECT_TRUE(c.loader.LoadAll(false)); // accepted without a callback
    }
    for (bool accept : {false, true}) {
        Container c(foreign);
        FormatCallback callback;
        callback.accept = accept;
        CqpLoader loader(&c.storage, &callback, 77, "f");
        // The callback's answer decides the load. It is asked exactly once and receives the
        // context number given to the loader's constructor.
        EXPECT_EQ(loader.LoadAll(false), accept);
        ASSERT_EQ(callback.contexts, std::vector<uint32_t>{77});
        EXPECT_EQ(callback.seen.Data1 & 0xFF, 0x11u);
        EXPECT_EQ(callback.seen.Data4[7], 0x22);
    }
    Container own(WriteQorn({}));
    FormatCallback callback;
    CqpLoader loader(&own.storage, &callback, 1, "o");
    EXPECT_TRUE(loader.LoadAll(false));
    EXPECT_TRUE(callback.contexts.empty()); // the own format is never offered
}

TEST(QornLoader, SharedObjectsKeepTheFirstPointerOfAnIndex) {
    Container c(WriteQorn({}));
    int a = 0, b = 0;
    EXPECT_EQ(c.loader.GetSharedObject(5), nullptr);
    EXPECT_TRUE(c.loader.SetSharedObject(5, &a));
    EXPECT_EQ(c.loader.GetSharedObject(5), &a);
    // Setting index 5 leaves the lower slots empty, and reading past the last one gives null.
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(c.loader.GetSharedObject(i), nullptr);
    EXPECT_EQ(c.loader.GetSharedObject(6), nullptr);
    // A taken index refuses a different pointer, but setting the same pointer again succeeds.
    EXPECT_FALSE(c.loader.SetSharedObject(5, &b));
    EXPECT_TRUE(c.loader.SetSharedObject(5, &a));
    EXPECT_EQ(c.loader.GetSharedObject(5), &a);
    EXPECT_TRUE(c.loader.SetSharedObject(0, &b));
    EXPECT_EQ(c.loader.GetSharedObject(0), nullptr); // index 0 is never handed out
    // The largest index is refused; a table size of index + 1 would wrap to 0 in 32 bits.
    EXPECT_FALSE(c.loader.SetSharedObject(0xFFFFFFFF, &b));
}

// Writes each call into a log shared by several handlers, so the test sees the order across them.
// The log is held by reference and has to outlive the handler.
struct Handler : persistence::IqpLoaderHandler {
    Handler(std::vector<std::string>& log, std::string name, bool resolves)
        : log(log), name(std::move(name)), resolves(resolves) {}
    void Attach(persistence::IqpLoader*) override { log.push_back(name + ".attach"); }
    void OnLoad(persistence::IqpLoader*) override { log.push_back(name + ".load"); }
    void Notify(uint32_t value) override { log.push_back(name + ".notify" + std::to_string(value)); }
    bool ResolveReference(const char* reference, void** data, uint32_t* size) override {
        log.push_back(name + ".resolve " + reference);
        // Returns its own address as the data, so the test can tell which handler answered. The
        // comma keeps both assignments under the if.
        if (resolves) *data = this, *size = 4;
        return resolves;
    }
    bool ReleaseReference(void*, uint32_t size) override {
        log.push_back(name + ".release" + std::to_string(size));
        return resolves;
    }
    std::vector<std::string>& log;
    std::string name;
    bool resolves;
};

TEST(QornLoader, HandlersAreCalledInRegistrationOrder) {
    const Bytes bytes = WriteQorn({{1, StringChunkData({"*0;ref"})}});
    for (bool skipTables : {false, true}) {
        Container c(bytes);
        std::vector<std::string> log;
        CString text;
        void* data = nullptr;
        uint32_t size = 0;
        EXPECT_FALSE(c.loader.LoadReference(100, text, &data, &size)); // no handlers
        Handler first(log, "a", false), second(log, "b", true), third(log, "c", true);
        // A null handler is ignored: it adds nothing to the log and does not disturb the calls
        // that follow.
        c.loader.AddHandler(nullptr);
        c.loader.AddHandler(&first);
        c.loader.AddHandler(&second);
        c.loader.AddHandler(&third);
        ASSERT_TRUE(c.loader.LoadAll(skipTables));
        c.loader.NotifyHandlers(3);
        EXPECT_TRUE(c.loader.LoadReference(100, text, &data, &size));
        EXPECT_STREQ(text, "*0;ref");
        // The search stops at the first handler that answers true, so c is not asked. Releasing
        // works the same way, passing a and ending at b.
        EXPECT_EQ(data, &second);
        c.loader.ReleaseReference(data, size);
        // Id 7 names no string, so the text becomes empty, but the handlers are still asked with
        // it and b resolves it.
        EXPECT_TRUE(c.loader.LoadReference(7, text, &data, &size));
        EXPECT_STREQ(text, "");
        std::vector<std::string> expected = {"a.attach", "b.attach", "c.attach"};
        // Skipping the tables also skips the load calls, while attach, notify and resolve stay the
        // same.
        if (!skipTables) expected.insert(expected.end(), {"a.load", "b.load", "c.load"});
        expected.insert(expected.end(),
                        {"a.notify3", "b.notify3", "c.notify3", "a.resolve *0;ref", "b.resolve *0;ref",
                         "a.release4", "b.release4", "a.resolve ", "b.resolve "});
        EXPECT_EQ(log, expected) << skipTables;
    }
}

} // namespace
