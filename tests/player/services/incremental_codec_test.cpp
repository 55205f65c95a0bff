// The incremental decoder: the same parts, models, queues and textures whatever the block sizes,
// records held back until their part has a model, damage, refused headers and the rebuild rule.
#include "player/services/incremental_codec.h"

#include "engine/scene/texture.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/player/services/p3d_stream_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using player::CP3DReadIncrementalCodec;
using servicestest::Bytes;

const GUID* const kAccepted[] = {&kP3DFormatObjectConversion, nullptr};

std::string TinyPng() {
    std::vector<uint32_t> pixels(16, 0xFF336699u);
    return wq5test::PngBytes(4, 4, pixels);
}

// What a decoder made, in a form two decoders can be compared by.
struct Outcome {
    DWORD state = 0;
    bool damaged = false;
    std::vector<size_t> triangles;                     // per part; 0 without model
    std::map<DWORD, std::vector<std::string>> records; // per part: "type:data"
    std::vector<std::string> textures;
    size_t objects = 0;
    bool operator==(const Outcome&) const = default;
};

// Feeds the file in blocks of `block` bytes (0: whole), popping records after every block as the
// control's drain loop does.
Outcome Feed(const Bytes& file, size_t block, CP3DReadIncrementalCodec* codec = nullptr) {
    CP3DReadIncrementalCodec own;
    CP3DReadIncrementalCodec& d = codec ? *codec : own;
    Outcome out;
    auto drain = [&] {
        Model_* model = nullptr;
        DWORD type = 0;
        std::vector<BYTE> data;
        while (d.PopPendingRecord(&model, &type, &data)) {
            DWORD part = 0;
            while (part < d.PartCount() && d.PartModel(part) != model)
                ++part;
            out.records[part].push_back(std::to_string(type) + ":" + std::string(data.begin(), data.end()));
            QVReleaseModel(&model);
        }
    };
    const size_t step = block ? block : file.size();
    for (size_t at = 0; at < file.size(); at += step) {
        const size_t n = std::min(step, file.size() - at);
        d.FeedIncrementalData(file.data() + at, n, static_cast<DWORD>(file.size()), nullptr, nullptr,
                              kAccepted);
        drain();
    }
    d.EndOfData();
    out.state = d.State();
    out.damaged = d.IsDamaged();
    for (DWORD p = 0; p < d.PartCount(); ++p) {
        Model_* m = d.PartModel(p);
        out.triangles.push_back(m ? wq5test::ModelTriangles(*m).size() : 0);
    }
    for (Texture_* t : d.Textures())
        out.textures.push_back(t ? "texture" : "none");
    std::vector<Object_*> objects;
    if (d.CreateFinalObjects(&objects, false))
        for (Object_*& o : objects)
            if (o) {
                ++out.objects;
                QVReleaseObject(&o);
            }
    return out;
}

class IncrementalCodecTest : public wq5test::EngineTest {};

TEST_F(IncrementalCodecTest, BlockSizesGiveTheSameParts) {
    const servicestest::Fixture f = servicestest::MakeFixture(TinyPng());
    Outcome whole = Feed(f.file, 0);
    EXPECT_EQ(whole.state, CP3DReadIncrementalCodec::kStateFinished);
    EXPECT_FALSE(whole.damaged);
    ASSERT_EQ(whole.triangles, (std::vector<size_t>{12, 12, 12}));
    EXPECT_EQ(whole.records[0], (std::vector<std::string>{"1000:alpha"}));
    EXPECT_EQ(whole.records[2], (std::vector<std::string>{"1001:gamma-early", "1002:gamma"}));
    ASSERT_EQ(whole.textures.size(), 1u);
    EXPECT_EQ(whole.objects, 3u);
    for (size_t block : {size_t{1}, size_t{7}, size_t{4096}}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(Feed(f.file, block), whole);
    }
}

TEST_F(IncrementalCodecTest, RecordsWaitForTheirPartsModel) {
    const servicestest::Fixture f = servicestest::MakeFixture(TinyPng());
    CP3DReadIncrementalCodec d;
    bool sawEarly = false;
    for (size_t at = 0; at < f.file.size(); ++at) {
        d.FeedIncrementalData(f.file.data() + at, 1, static_cast<DWORD>(f.file.size()), nullptr, nullptr,
                              kAccepted);
        Model_* model = nullptr;
        DWORD type = 0;
        std::vector<BYTE> data;
        while (d.PopPendingRecord(&model, &type, &data)) {
            if (type == 1001) {
                // Only once part 2 has its model, which comes from the last chunk.
                EXPECT_EQ(model, d.PartModel(2));
                EXPECT_GT(at, f.chunk2 + f.chunk2Size);
                sawEarly = true;
            } else if (type == 1000) {
                EXPECT_EQ(model, d.PartModel(0));
                EXPECT_LT(at, f.chunk2);
            }
            QVReleaseModel(&model);
        }
    }
    EXPECT_TRUE(sawEarly);
    EXPECT_FALSE(d.HasPendingRecords());
}

TEST_F(IncrementalCodecTest, FlippedByteInTheSecondChunkKeepsTheFirstParts) {
    servicestest::Fixture f = servicestest::MakeFixture(TinyPng());
    // A byte of the filler record at the end of the stored chunk: mesh 1 reads, the CRC fails.
    f.file[f.chunk2 + f.chunk2Size - 3] ^= 0x40;
    for (size_t block : {size_t{0}, size_t{1}, size_t{4096}}) {
        SCOPED_TRACE(block);
        Outcome o = Feed(f.file, block);
        EXPECT_EQ(o.state, CP3DReadIncrementalCodec::kStateDamaged);
        EXPECT_TRUE(o.damaged);
        EXPECT_EQ(o.triangles, (std::vector<size_t>{12, 12, 0}));
        EXPECT_EQ(o.records[0], (std::vector<std::string>{"1000:alpha"}));
        EXPECT_TRUE(o.records[2].empty());
    }
}

TEST_F(IncrementalCodecTest, CutStreamAndBadDigestAreDamaged) {
    const servicestest::Fixture f = servicestest::MakeFixture(TinyPng());
    {
        CP3DReadIncrementalCodec d;
        const size_t cut = f.file.size() - 100;
        d.FeedIncrementalData(f.file.data(), cut, static_cast<DWORD>(f.file.size()), nullptr, nullptr,
                              kAccepted);
        EXPECT_FALSE(d.EndOfData());
        EXPECT_TRUE(d.IsDamaged());
        EXPECT_EQ(d.State(), CP3DReadIncrementalCodec::kStateDamaged);
        EXPECT_NE(d.PartModel(1), nullptr);
    }
    Bytes tampered = f.file;
    tampered.back() ^= 1;
    const Outcome o = Feed(tampered, 4096);
    EXPECT_TRUE(o.damaged);
    EXPECT_EQ(o.triangles, (std::vector<size_t>{12, 12, 12}));
}

TEST_F(IncrementalCodecTest, RefusedHeaderAtByte76) {
    struct Case {
        const char* what;
        size_t at;
        BYTE value;
    };
    const Case cases[] = {{"version", 16, 4}, {"signature", 3, 0}, {"word", 20, 2}, {"format", 40, 0x55}};
    const servicestest::Fixture good = servicestest::MakeFixture(TinyPng());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good.file;
        file[c.at] = c.value;
        CP3DReadIncrementalCodec d;
        for (size_t at = 0; at < kP3DFileHeaderSize; ++at) {
            const bool news = d.FeedIncrementalData(&file[at], 1, static_cast<DWORD>(file.size()), nullptr,
                                                    nullptr, kAccepted);
            EXPECT_EQ(news, at + 1 == kP3DFileHeaderSize);
            EXPECT_EQ(d.IsHeaderRejected(), at + 1 == kP3DFileHeaderSize);
        }
        EXPECT_EQ(d.State(), CP3DReadIncrementalCodec::kStateRejected);
        EXPECT_FALSE(d.FeedIncrementalData(&file[kP3DFileHeaderSize], file.size() - kP3DFileHeaderSize,
                                           static_cast<DWORD>(file.size()), nullptr, nullptr, kAccepted));
        EXPECT_EQ(d.PartCount(), 0u);
    }
    // The pre-check looks at 40 bytes and ignores the format.
    Bytes otherFormat = good.file;
    otherFormat[40] = 0x55;
    DWORD low = 0, high = 0;
    EXPECT_TRUE(CP3DReadIncrementalCodec::PreCheckP3DHeader(otherFormat.data(), 40, &low, &high));
    EXPECT_FALSE(CP3DReadIncrementalCodec::PreCheckP3DHeader(otherFormat.data(), 39, &low, &high));
    EXPECT_FALSE(CP3DReadIncrementalCodec::CheckP3DHeader(otherFormat.data(), otherFormat.size(), nullptr,
                                                          nullptr, nullptr, nullptr, kAccepted));
    EXPECT_TRUE(CP3DReadIncrementalCodec::CheckP3DHeader(good.file.data(), good.file.size(), nullptr, nullptr,
                                                         nullptr, nullptr, kAccepted));
}

TEST_F(IncrementalCodecTest, MeshIsRebuiltFromGrowingByteCounts) {
    // Stored, so the geometry arrives byte by byte (a bzip2 stream gives its bytes block by block).
    const Bytes file = servicestest::SingleMeshFile(20000, P3DChunkPacking::Stored());
    CP3DReadIncrementalCodec d;
    std::vector<DWORD> sizes;
    for (size_t at = 0; at < file.size(); ++at) {
        const DWORD before = d.RebuildCount();
        d.FeedIncrementalData(&file[at], 1, static_cast<DWORD>(file.size()), nullptr, nullptr, kAccepted);
        if (d.RebuildCount() != before) sizes.push_back(d.LastBuildSize());
    }
    EXPECT_TRUE(d.EndOfData());
    ASSERT_GE(sizes.size(), 3u);
    for (size_t i = 1; i < sizes.size(); ++i) {
        EXPECT_GT(sizes[i], sizes[i - 1]);
        // Each build waits for half as many bytes again (the last is the complete record).
        if (i + 1 < sizes.size()) {
            EXPECT_GE(sizes[i], sizes[i - 1] + sizes[i - 1] / 2);
        }
    }
    // Linear feeding: a logarithmic number of builds for 20 000 bytes, not one per byte.
    EXPECT_LE(sizes.size(), 30u);
    EXPECT_EQ(d.CompleteMeshCount(), 1u);
    ASSERT_NE(d.PartModel(0), nullptr);
}

TEST_F(IncrementalCodecTest, BlocksBeyondTheAnnouncedSizeAreCut) {
    const servicestest::Fixture f = servicestest::MakeFixture(TinyPng());
    Bytes longer = f.file;
    longer.insert(longer.end(), 100, 0xEE);
    CP3DReadIncrementalCodec d;
    EXPECT_TRUE(d.FeedIncrementalData(longer.data(), longer.size(), static_cast<DWORD>(f.file.size()),
                                      nullptr, nullptr, kAccepted));
    EXPECT_TRUE(d.EndOfData());
    std::vector<BYTE> copy;
    ASSERT_TRUE(d.CopyReceivedData(&copy));
    EXPECT_EQ(copy, f.file);
    EXPECT_FALSE(d.FeedIncrementalData(longer.data(), 0, 0, nullptr, nullptr, kAccepted));
}

TEST_F(IncrementalCodecTest, ProgressObjectsFollowTheParts) {
    const servicestest::Fixture f = servicestest::MakeFixture(TinyPng());
    CP3DReadIncrementalCodec d;
    d.FeedIncrementalData(f.file.data(), f.chunk2 + f.chunk2Size, static_cast<DWORD>(f.file.size()), nullptr,
                          nullptr, kAccepted);
    std::vector<Object_*> objects;
    ASSERT_TRUE(d.CreateProgressObjects(&objects));
    EXPECT_EQ(objects.size(), 2u);
    for (Object_*& o : objects)
        QVReleaseObject(&o);
}

} // namespace
