// Whole files: sizes and digest, round trips through every packing, determinism, and what a
// reader keeps and reports when a file is damaged.
#include "formats/codec/digests.h"
#include "formats/p3d/p3d_file.h"
#include "tests/formats/p3d/p3d_fixture.h"

#include <bzlib.h>
#include <gtest/gtest.h>

using namespace p3dtest;

namespace {

// The records of the sample in the order its chunks have in the file: model data, meshes,
// textures. Comparisons with a file read back depend on this order.
std::vector<SeenRecord> All(const SampleChunks& s) {
    std::vector<SeenRecord> out;
    for (const P3DByteBuffer* b : {&s.modelData, &s.meshes, &s.textures}) {
        const auto r = RecordsOf(b->Cursor());
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Drops the chunk borders, so that records can be compared whatever chunk they came from.
std::vector<SeenRecord> Flatten(const ReadBack& back) {
    std::vector<SeenRecord> out;
    for (const auto& chunk : back.records)
        out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

TEST(P3DFile, SizeIsTheSumOfItsPartsAndTheDigestCoversEverythingBefore) {
    const SampleChunks s = MakeSampleChunks();
    const Bytes file = WriteSample(s);
    const ReadBack back = Read(file);
    ASSERT_EQ(back.check, P3DHeaderCheck::kOk);
    ASSERT_EQ(back.chunks.size(), 3u);
    // The fixed parts are 76 for the file header, 20 for the header of the end chunk, which stores
    // nothing, and 64 for the digest: 160 in all. Each chunk adds 20 plus its stored size, so the
    // sample comes to 160 + 89 + 137 + 571 = 957.
    size_t expected = kP3DFileHeaderSize + kP3DChunkHeaderSize + kP3DDigestSize;
    for (const P3DChunkInfo& c : back.chunks)
        expected += kP3DChunkHeaderSize + c.header.storedSize;
    EXPECT_EQ(file.size(), expected);

    Sha512Digest sha;
    // The digest takes in everything but its own 64 bytes, the end chunk included.
    sha.Update(file.data(), file.size() - kP3DDigestSize);
    BYTE digest[kP3DDigestSize];
    sha.Final(digest);
    EXPECT_EQ(Bytes(digest, digest + kP3DDigestSize), Bytes(file.end() - kP3DDigestSize, file.end()));

    EXPECT_TRUE(back.whole);
    EXPECT_EQ(back.end.stop, P3DStop::kEndChunk);
    EXPECT_EQ(back.end.digest, P3DDigestState::kValid);
    EXPECT_EQ(Flatten(back), All(s));
}

// 4000 bytes that don't pack followed by 4000 that pack to very little, so compression saves about
// half.
Bytes HalfNoise() {
    Bytes b = Noise(4000);
    const Bytes z = Compressible(4000);
    b.insert(b.end(), z.begin(), z.end());
    return b;
}

TEST(P3DFile, EveryPackingRoundTrips) {
    struct Case {
        const char* what;
        Bytes records;
        P3DChunkPacking packing;
        DWORD type;
    };
    // The last column is the chunk type the writer must choose. Compressed() and Stored() are
    // orders: noise stays compressed even though it grows. Smallest() compares the sizes and falls
    // back to plain storage when too little is saved.
    const Case cases[] = {
        {"compressed", Compressible(20000), P3DChunkPacking::Compressed(), kP3DChunkCompressed},
        {"compressed noise", Noise(3000), P3DChunkPacking::Compressed(), kP3DChunkCompressed},
        {"stored", Compressible(20000), P3DChunkPacking::Stored(), kP3DChunkStored},
        {"smallest saves", Compressible(20000), P3DChunkPacking::Smallest(3.0f), kP3DChunkCompressed},
        // Compression of noise grows it: the geometry rule keeps it plain.
        {"smallest noise", Noise(3000), P3DChunkPacking::Smallest(3.0f), kP3DChunkStored},
        // Saves about half: enough for 3 %, not for a threshold asking for more than two thirds.
        {"smallest half saved", HalfNoise(), P3DChunkPacking::Smallest(3.0f), kP3DChunkCompressed},
        {"smallest threshold", HalfNoise(), P3DChunkPacking::Smallest(200.0f), kP3DChunkStored},
        {"empty compressed", {}, P3DChunkPacking::Compressed(), kP3DChunkCompressed},
        {"empty stored", {}, P3DChunkPacking::Stored(), kP3DChunkStored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P3DByteBuffer records;
        AppendP3DRecord(records, RecDropOutData, c.records.data(), c.records.size());
        // Appending an empty payload still writes an 8-byte record header. Clearing the buffer
        // makes the chunk truly empty, with an unpacked size of 0.
        if (c.records.empty()) records.Clear();
        const Bytes file = WriteFile({{&records, c.packing}});
        const ReadBack back = Read(file);
        ASSERT_EQ(back.chunks.size(), 1u);
        EXPECT_EQ(back.chunks[0].header.type, c.type);
        EXPECT_EQ(back.chunks[0].state, P3DChunkState::kSound);
        // The unpacked size counts the record header as well, for instance 20008 for 20000 bytes
        // of payload.
        EXPECT_EQ(back.chunks[0].header.unpackedSize, records.Size());
        EXPECT_EQ(back.records[0], RecordsOf(records.Cursor()));
        EXPECT_TRUE(back.whole);
    }
}

TEST(P3DFile, SameRecordsAndSeamsGiveTheSameBytes) {
    FixSeams();
    const SampleChunks s = MakeSampleChunks();
    const Bytes first = WriteSample(s);
    // The sample is built anew for the second write, so this also covers the determinism of the
    // sample itself.
    const Bytes second = WriteSample(MakeSampleChunks());
    EXPECT_EQ(first, second);

    // Another moment and another file GUID change the time, the file GUID and the digest only.
    platform::testing::SetSystemTime(kFixedTime + 1);
    platform::testing::SetGuidSequence(7);
    const Bytes third = WriteSample(s);
    ASSERT_EQ(third.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Byte ranges that may differ: the time at 24 to 31, the file GUID at 56 to 71 and the 64
        // digest bytes at the end. A new header field that changes from file to file would have to
        // be added here.
        const bool time = i >= 24 && i < 32, fileGuid = i >= 56 && i < 72, digest = i >= first.size() - 64;
        if (!time && !fileGuid && !digest) {
            EXPECT_EQ(first[i], third[i]) << "offset " << i;
        }
    }
    // The loop only permits a change in these ranges; this shows that the file GUID really
    // changed.
    EXPECT_NE(Bytes(first.begin() + 56, first.begin() + 72), Bytes(third.begin() + 56, third.begin() + 72));
}

TEST(P3DFile, EmptyFileIsValidWithoutChunks) {
    P3DFileWriter writer(kP3DFormatViewerSave);
    Bytes file;
    ASSERT_EQ(writer.Finish(&file), S_OK);
    // 76 for the header, 20 for the end chunk and 64 for the digest.
    EXPECT_EQ(file.size(), 160u);
    const ReadBack back = Read(file);
    EXPECT_EQ(back.check, P3DHeaderCheck::kOk);
    EXPECT_TRUE(back.chunks.empty());
    EXPECT_TRUE(back.whole);
    // Finish ends the life of a writer: a second Finish or a later chunk is refused with
    // E_UNEXPECTED.
    EXPECT_EQ(writer.Finish(&file), E_UNEXPECTED);
    EXPECT_EQ(writer.WriteChunk(nullptr, 0), E_UNEXPECTED);

    // The new[] form holds the same bytes.
    FixSeams();
    const SampleChunks s = MakeSampleChunks();
    P3DFileWriter again(kP3DFormatObjectConversion);
    ASSERT_EQ(again.WriteChunk(s.meshes), S_OK);
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(again.Finish(&data, &size), S_OK);
    const Bytes copy(data, data + size);
    // This form hands the buffer over to the caller, who must free it with delete[]; the bytes are
    // copied first for the comparison.
    delete[] data;
    // Two writers can agree byte for byte only while clock and GUIDs are pinned. The match also
    // needs WriteChunk to compress when no packing is given.
    EXPECT_EQ(copy, WriteFile({{&s.meshes, P3DChunkPacking::Compressed()}}));
}

TEST(P3DFile, HeaderChecksRefuse) {
    const Bytes good = WriteSample(MakeSampleChunks());
    const GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // Lists of accepted formats end with a null pointer. A list holding just that pointer, or no
    // list at all, accepts nothing.
    const GUID* onlyOther[] = {&other, nullptr};
    const GUID* none[] = {nullptr};
    struct Case {
        const char* what;
        size_t offset; // byte to change, or SIZE_MAX
        size_t cut;    // length to keep, or SIZE_MAX
        const GUID* const* accepted;
        P3DHeaderCheck expected;
    } cases[] = {
        {"intact", SIZE_MAX, SIZE_MAX, kP3DSystemFormats, P3DHeaderCheck::kOk},
        {"first byte", 0, SIZE_MAX, kP3DSystemFormats, P3DHeaderCheck::kBadSignature},
        {"last signature byte", 15, SIZE_MAX, kP3DSystemFormats, P3DHeaderCheck::kBadSignature},
        {"version", 16, SIZE_MAX, kP3DSystemFormats, P3DHeaderCheck::kBadVersion},
        {"word", 20, SIZE_MAX, kP3DSystemFormats, P3DHeaderCheck::kBadWord},
        {"format GUID", 45, SIZE_MAX, kP3DSystemFormats, P3DHeaderCheck::kFormatNotAccepted},
        {"format not listed", SIZE_MAX, SIZE_MAX, onlyOther, P3DHeaderCheck::kFormatNotAccepted},
        {"empty list", SIZE_MAX, SIZE_MAX, none, P3DHeaderCheck::kFormatNotAccepted},
        {"null list", SIZE_MAX, SIZE_MAX, nullptr, P3DHeaderCheck::kFormatNotAccepted},
        {"cut header", SIZE_MAX, 75, kP3DSystemFormats, P3DHeaderCheck::kTooShort},
        {"empty", SIZE_MAX, 0, kP3DSystemFormats, P3DHeaderCheck::kTooShort},
        // The zero fields and the file GUID are not examined.
        {"file GUID", 60, SIZE_MAX, kP3DSystemFormats, P3DHeaderCheck::kOk},
        {"reserved", 33, SIZE_MAX, kP3DSystemFormats, P3DHeaderCheck::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        // Flipping a bit changes the byte whatever its value was.
        if (c.offset != SIZE_MAX) file[c.offset] ^= 0x40;
        // 75 is one byte less than the header needs.
        if (c.cut != SIZE_MAX) file.resize(c.cut);
        const ReadBack back = Read(file, c.accepted);
        EXPECT_EQ(back.check, c.expected);
        // A refused header must give no chunks. For accepted ones only the check result is
        // compared, because a flip at 60 or 33 passes the check but still breaks the digest.
        if (c.expected != P3DHeaderCheck::kOk) {
            EXPECT_TRUE(back.chunks.empty());
            EXPECT_FALSE(back.whole);
        }
    }
}

TEST(P3DFile, DamageLosesOnlyTheDamagedChunkAndIsReported) {
    const SampleChunks s = MakeSampleChunks();
    const Bytes good = WriteSample(s);
    const ReadBack intact = Read(good);
    ASSERT_EQ(intact.chunks.size(), 3u);
    // A chunk's offset is that of its header; the stored bytes begin 20 bytes later.
    const auto storedAt = [&](size_t chunk) { return intact.chunks[chunk].offset + kP3DChunkHeaderSize; };
    // The end of one chunk is also where the header of the next one starts, as nothing lies
    // between them.
    const auto chunkEnd = [&](size_t chunk) {
        return storedAt(chunk) + intact.chunks[chunk].header.storedSize;
    };

    for (size_t damaged = 0; damaged < 3; ++damaged) {
        SCOPED_TRACE(damaged);
        Bytes file = good;
        // One bit in the middle of the stored bytes. The header keeps its sizes, so the reader can
        // step over the chunk and find the next one.
        file[storedAt(damaged) + intact.chunks[damaged].header.storedSize / 2] ^= 0x01;
        const ReadBack back = Read(file);
        ASSERT_EQ(back.chunks.size(), 3u);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(back.chunks[c].state,
                      c == damaged ? P3DChunkState::kCrcMismatch : P3DChunkState::kSound);
            // A chunk with a wrong CRC hands out no records at all, while its neighbours give
            // exactly what the intact file gives.
            EXPECT_EQ(back.records[c], c == damaged ? std::vector<SeenRecord>{} : intact.records[c]);
        }
        EXPECT_NE(back.chunks[damaged].computedCrc, back.chunks[damaged].header.crc);
        // Reading goes on to the end chunk in spite of the damage; only the digest and the final
        // verdict show it.
        EXPECT_EQ(back.end.stop, P3DStop::kEndChunk);
        EXPECT_EQ(back.end.digest, P3DDigestState::kMismatch);
        EXPECT_FALSE(back.whole);
    }

    // The digest alone: every chunk is read, the file is not whole.
    Bytes file = good;
    // The last byte of the file belongs to the digest, so no chunk is touched.
    file.back() ^= 0x80;
    ReadBack back = Read(file);
    EXPECT_EQ(Flatten(back), Flatten(intact));
    EXPECT_EQ(back.end.digest, P3DDigestState::kMismatch);
    EXPECT_FALSE(back.whole);

    // Cut after a whole chunk: the chunks before it, no end chunk, no digest.
    file.assign(good.begin(), good.begin() + static_cast<ptrdiff_t>(chunkEnd(1)));
    back = Read(file);
    ASSERT_EQ(back.chunks.size(), 2u);
    EXPECT_EQ(back.records[1], intact.records[1]);
    // A cut on a chunk border damages no chunk. The reader notices it only because the end chunk
    // isn't there.
    EXPECT_EQ(back.end.stop, P3DStop::kDataEnded);
    EXPECT_EQ(back.end.digest, P3DDigestState::kMissing);
    EXPECT_FALSE(back.whole);

    // Cut inside a chunk's bytes, and inside a chunk header.
    file.assign(good.begin(), good.begin() + static_cast<ptrdiff_t>(chunkEnd(1) - 1));
    back = Read(file);
    // One byte short of its end, chunk 1 is still reported, as its header is complete, but as cut
    // and without records.
    ASSERT_EQ(back.chunks.size(), 2u);
    EXPECT_EQ(back.chunks[1].state, P3DChunkState::kCut);
    EXPECT_TRUE(back.records[1].empty());
    EXPECT_EQ(back.end.stop, P3DStop::kCutChunk);
    file.assign(good.begin(), good.begin() + static_cast<ptrdiff_t>(chunkEnd(1) + 10));
    back = Read(file);
    // Only 10 of the 20 header bytes of chunk 2 are left. Such a chunk isn't reported at all; the
    // stop reason alone tells of it.
    EXPECT_EQ(back.chunks.size(), 2u);
    EXPECT_EQ(back.end.stop, P3DStop::kCutHeader);

    // Cut inside the digest, and bytes after it.
    file.assign(good.begin(), good.end() - 1);
    // With 63 of its 64 bytes left the digest counts as missing, not as a mismatch.
    EXPECT_EQ(Read(file).end.digest, P3DDigestState::kMissing);
    file = good;
    file.push_back(0);
    back = Read(file);
    // The digest is found behind the end chunk, not counted back from the end of the data, so an
    // extra byte leaves it valid. The byte is counted as trailing and the file is still not whole.
    EXPECT_EQ(back.end.digest, P3DDigestState::kValid);
    EXPECT_EQ(back.end.trailingBytes, 1u);
    EXPECT_FALSE(back.whole);
}

// Chunks read ahead are handed out as reading in place gives them: states, records, how reading
// ended, whether the file is whole; a header refused on the second check hands out nothing.
TEST(P3DFile, ReadingAheadGivesWhatReadingInPlaceGives) {
    const Bytes good = WriteSample(MakeSampleChunks());
    const ReadBack intact = Read(good);
    ASSERT_EQ(intact.chunks.size(), 3u);
    Bytes damaged = good;
    // Changes the third stored byte of the middle chunk, so a sound chunk lies on each side of the
    // damaged one.
    damaged[intact.chunks[1].offset + kP3DChunkHeaderSize + 2] ^= 0x01;
    Bytes digest = good;
    digest.back() ^= 0x80;
    // Keeps 5 bytes of the header of chunk 2.
    const Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(intact.chunks[2].offset + 5));
    Bytes trailing = good;
    trailing.push_back(0);
    struct Case {
        const char* what;
        // The cases refer to the buffers above and don't copy them, so those must stay alive and
        // unchanged through the loop.
        const Bytes& file;
    } cases[] = {{"whole", good},
                 {"damaged chunk", damaged},
                 {"digest", digest},
                 {"cut header", cut},
                 {"trailing byte", trailing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The third argument of Read turns reading ahead on; everything else is the same for both.
        const ReadBack inPlace = Read(c.file), ahead = Read(c.file, kP3DSystemFormats, true);
        EXPECT_EQ(ahead.check, inPlace.check);
        ASSERT_EQ(ahead.chunks.size(), inPlace.chunks.size());
        for (size_t i = 0; i < ahead.chunks.size(); ++i) {
            // Damage is part of the comparison: state and computed CRC must agree for bad chunks
            // too, not only the records of sound ones.
            EXPECT_EQ(ahead.chunks[i].offset, inPlace.chunks[i].offset);
            EXPECT_EQ(ahead.chunks[i].state, inPlace.chunks[i].state);
            EXPECT_EQ(ahead.chunks[i].computedCrc, inPlace.chunks[i].computedCrc);
        }
        EXPECT_EQ(ahead.records, inPlace.records);
        EXPECT_EQ(ahead.end.stop, inPlace.end.stop);
        EXPECT_EQ(ahead.end.stopOffset, inPlace.end.stopOffset);
        EXPECT_EQ(ahead.end.digest, inPlace.end.digest);
        EXPECT_EQ(ahead.end.trailingBytes, inPlace.end.trailingBytes);
        EXPECT_EQ(ahead.whole, inPlace.whole);
    }
    EXPECT_TRUE(Read(good, kP3DSystemFormats, true).whole);

    // A block of exactly the file's size, so a read past the end leaves the allocation, where a
    // memory checker can see it. It is declared before the reader and therefore outlives it.
    std::unique_ptr<BYTE[]> copy(new BYTE[good.size()]);
    std::memcpy(copy.get(), good.data(), good.size());
    P3DFileReader reader(copy.get(), good.size());
    ASSERT_EQ(reader.CheckHeader(kP3DSystemFormats), P3DHeaderCheck::kOk);
    reader.ReadAhead();
    const GUID* const none[] = {nullptr};
    // The second check comes after ReadAhead has been called and refuses the format. From then on
    // NextChunk must give nothing, whatever was already read.
    EXPECT_NE(reader.CheckHeader(none), P3DHeaderCheck::kOk);
    P3DChunkInfo info;
    P3DCursor records;
    EXPECT_FALSE(reader.NextChunk(&info, &records));
    EXPECT_FALSE(reader.IsWhole());
}

TEST(P3DFile, ChunkOfUnknownTypeEndsReading) {
    const SampleChunks s = MakeSampleChunks();
    Bytes file = WriteSample(s);
    const ReadBack intact = Read(file);
    // The second chunk becomes one of another type: reading stops there.
    file[intact.chunks[1].offset + 7] = 0x40;
    const ReadBack back = Read(file);
    // A chunk of another type isn't skipped, even though its header gives a size. The sound chunk
    // behind it is therefore not read either.
    ASSERT_EQ(back.chunks.size(), 1u);
    EXPECT_EQ(back.records[0], intact.records[0]);
    EXPECT_EQ(back.end.stop, P3DStop::kOtherChunk);
    EXPECT_EQ(back.end.stopHeader.type, 0x40000000u);
    // The digest bytes are still in the file, but they are looked for only behind an end chunk,
    // which the reader doesn't reach.
    EXPECT_EQ(back.end.digest, P3DDigestState::kMissing);
    EXPECT_FALSE(back.whole);
}

// A chunk built by hand around a bzip2 stream, with a CRC that matches.
Bytes ChunkAround(const Bytes& stream, DWORD unpacked) {
    // The CRC is taken over the stored stream, not over what it unpacks to. A bad stream or a
    // false unpacked size thus passes the CRC test and has to be caught by the unpacking.
    Bytes chunk;
    P3DChunkHeader h;
    h.type = kP3DChunkCompressed;
    h.unpackedSize = unpacked;
    h.storedSize = static_cast<DWORD>(stream.size());
    Crc32Accumulator crc;
    crc.Update(stream.data(), stream.size());
    h.crc = crc.GetValue();
    chunk.resize(kP3DChunkHeaderSize);
    StoreP3DChunkHeader(h, chunk.data());
    chunk.insert(chunk.end(), stream.begin(), stream.end());
    return chunk;
}

TEST(P3DFile, CompressedChunkMustGiveExactlyItsUnpackedSize) {
    const Bytes records = Compressible(3000);
    // bzip2 needs at most 1 % plus 600 bytes beyond its input, here 3630, so 4000 are enough.
    // `size` goes in as the capacity and comes back as the length used.
    Bytes stream(4000);
    unsigned int size = static_cast<unsigned int>(stream.size());
    ASSERT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(stream.data()), &size,
                                       const_cast<char*>(reinterpret_cast<const char*>(records.data())), 3000,
                                       9, 0, 0),
              BZ_OK);
    stream.resize(size);
    Bytes garbage = stream;
    // The CRC is computed after this change, so the expected state is a failed unpacking and not a
    // CRC mismatch.
    garbage[garbage.size() / 2] ^= 0x55;

    // `unpacked` is the size the chunk header claims, `limit` the largest chunk the reader may
    // unpack. The limit is compared with the claim, so 4 GiB is too large by default, but with the
    // limit lifted it is the stream that fails.
    struct Case {
        const char* what;
        Bytes stream;
        DWORD unpacked;
        size_t limit;
        P3DChunkState expected;
    } cases[] = {
        {"exact", stream, 3000, SIZE_MAX, P3DChunkState::kSound},
        {"gives more", stream, 2999, SIZE_MAX, P3DChunkState::kUnpackFailed},
        {"gives less", stream, 3001, SIZE_MAX, P3DChunkState::kUnpackFailed},
        // A huge claimed size with a small stream fails without allocating the claim.
        {"claims 4 GiB", stream, 0xFFFFFFFF, SIZE_MAX, P3DChunkState::kUnpackFailed},
        {"claims 4 GiB, default limit", stream, 0xFFFFFFFF, P3DReadLimits{}.maxUnpackedChunk,
         P3DChunkState::kTooLarge},
        {"not bzip2", garbage, 3000, SIZE_MAX, P3DChunkState::kUnpackFailed},
        {"above the limit", stream, 3000, 2000, P3DChunkState::kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P3DFileWriter writer(kP3DFormatObjectConversion);
        Bytes file;
        // An empty file serves as the frame: the chunk goes in at offset 76, between the file
        // header and the end chunk. The digest no longer fits, which is why only chunk states and
        // the stop reason are checked.
        writer.Finish(&file);
        const Bytes chunk = ChunkAround(c.stream, c.unpacked);
        file.insert(file.begin() + kP3DFileHeaderSize, chunk.begin(), chunk.end());
        // Only the chunk limit here: the whole-file budget is tested below.
        P3DFileReader reader(file.data(), file.size(), {c.limit, SIZE_MAX, SIZE_MAX, SIZE_MAX});
        ASSERT_EQ(reader.CheckHeader(kP3DSystemFormats), P3DHeaderCheck::kOk);
        P3DChunkInfo info;
        P3DCursor out;
        // NextChunk returns true for a chunk that failed as well; the state tells the difference,
        // and the cursor is then empty.
        ASSERT_TRUE(reader.NextChunk(&info, &out));
        EXPECT_EQ(info.state, c.expected);
        if (c.expected == P3DChunkState::kSound) {
            ASSERT_EQ(out.Size(), 3000u);
            EXPECT_EQ(Bytes(out.Here(), out.Here() + out.Size()), records);
        } else {
            EXPECT_EQ(out.Size(), 0u);
        }
        EXPECT_FALSE(reader.NextChunk(&info, &out));
        EXPECT_EQ(reader.End().stop, P3DStop::kEndChunk);
    }
}

// Large streams are unpacked block by block on several threads; whatever the stream holds, the
// result is the one unpacking it in one piece gives. A stream of little but runs (which packs
// thousands of times) tries its first block alone first.
TEST(P3DFile, StreamsOfManyBlocksUnpackAsOnePiece) {
    // Nibble noise with long runs: about half packs away, runs cross the 100 kB block seams.
    Bytes noise = Noise(1200000, 7);
    // Each 5000 bytes begin with a run of 700 equal bytes. The rest is cut to 16 values, that is 4
    // bits of noise in each byte.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (i % 5000) < 700 ? BYTE{'r'} : static_cast<BYTE>(noise[i] & 0x0F);
    // Zeros with a mark now and then: three blocks of about 4 MiB from a few hundred bytes.
    Bytes zeros(size_t{12} << 20, 0);
    for (size_t i = 0; i < zeros.size(); i += 999983)
        zeros[i] = static_cast<BYTE>(i);
    for (const Bytes* content : {&noise, &zeros}) {
        const Bytes& records = *content;
        SCOPED_TRACE(content == &noise ? "noise" : "runs");
        // Room for growth of 2 % plus 600 bytes, more than the worst case of bzip2.
        Bytes stream(records.size() + records.size() / 50 + 600);
        unsigned int size = static_cast<unsigned int>(stream.size());
        // Block size 1 stands for 100 kB, the smallest there is, so the content spreads over as
        // many blocks as possible. bzip2 first shortens up to 255 equal bytes to 5, which is why
        // one such block can hold megabytes of zeros.
        ASSERT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(stream.data()), &size,
                                           const_cast<char*>(reinterpret_cast<const char*>(records.data())),
                                           static_cast<unsigned int>(records.size()), 1, 0, 0),
                  BZ_OK);
        stream.resize(size);
        if (content == &zeros) {
            // Makes sure that the content really packs more than 1024 times; otherwise this pass
            // would not exercise the case it is meant for.
            ASSERT_LT(stream.size() * 1024, records.size());
        }
        // Two complete streams in a row. Only the first is unpacked, so the declared size stays
        // that of one.
        Bytes twice = stream;
        twice.insert(twice.end(), stream.begin(), stream.end());
        // A block mark after the end mark: bytes past a stream's end are not read.
        Bytes marked = stream;
        for (BYTE b : {0x31, 0x41, 0x59, 0x26, 0x53, 0x59, 0, 0, 0, 0, 0, 0})
            marked.push_back(b);
        Bytes cut(stream.begin(), stream.end() - 6); // the end mark's CRC is gone
        Bytes damaged = stream;
        damaged[damaged.size() / 3] ^= 0x10; // a block of the middle

        const DWORD whole = static_cast<DWORD>(records.size());
        // "gives more" is over by a single byte, which shows only at the very end, while "gives
        // far more" passes the declared size early on. Both must fail just as a stream that ends
        // one byte short does.
        struct Case {
            const char* what;
            const Bytes& stream;
            DWORD unpacked;
            P3DChunkState expected;
        } cases[] = {
            {"exact", stream, whole, P3DChunkState::kSound},
            {"gives more", stream, whole - 1, P3DChunkState::kUnpackFailed},
            {"gives far more", stream, whole / 8, P3DChunkState::kUnpackFailed},
            {"gives less", stream, whole + 1, P3DChunkState::kUnpackFailed},
            {"a second stream follows", twice, whole, P3DChunkState::kSound},
            {"block mark after the end", marked, whole, P3DChunkState::kSound},
            {"cut off", cut, whole, P3DChunkState::kUnpackFailed},
            {"damaged block", damaged, whole, P3DChunkState::kUnpackFailed},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            P3DChunkHeader header;
            header.type = kP3DChunkCompressed;
            header.unpackedSize = c.unpacked;
            header.storedSize = static_cast<DWORD>(c.stream.size());
            Crc32Accumulator crc;
            crc.Update(c.stream.data(), c.stream.size());
            header.crc = crc.GetValue();
            std::vector<BYTE> out;
            // Called without a file around the chunk and with no size limit, so the state depends
            // on the CRC and the unpacking alone.
            EXPECT_EQ(UnpackP3DChunk(header, c.stream.data(), &out, nullptr, SIZE_MAX), c.expected);
            // A failure must leave the output empty, even when several blocks had already been
            // unpacked. The contents are compared inside EXPECT_TRUE so that a failure doesn't
            // print megabytes.
            if (c.expected == P3DChunkState::kSound)
                EXPECT_TRUE(out == records);
            else
                EXPECT_TRUE(out.empty());
        }
    }
}

// Large chunks are packed block by block on several threads: the bytes are those of packing them
// in one piece, whatever runs meet the block seams.
TEST(P3DFile, LargeChunksPackToTheBytesOfOnePiece) {
    Bytes runs;
    // Run lengths by example: n = 1 gives 1 + 31 % 12 = 8 bytes of value 1, n = 3 gives 1 + 93 %
    // 12 = 10 bytes of 'r', and n = 10 gives 1 + 79190 % 300 = 291 bytes of value 10. Since the
    // lengths vary, the block seams fall at different places within a run.
    for (uint32_t n = 0; runs.size() < 4000000; ++n) // runs of 1 to 12, and now and then up to 300
        runs.insert(runs.end(), n % 10 ? 1 + (n * 31) % 12 : 1 + (n * 7919) % 300,
                    static_cast<BYTE>(n % 3 ? n : 'r'));
    Bytes nibbles = Noise(2000000, 3);
    // Leaves 16 values, so the data packs to about half but has hardly any runs.
    for (BYTE& b : nibbles)
        b &= 0x0F;
    const struct Case {
        const char* what;
        Bytes records;
        P3DChunkPacking packing;
    } cases[] = {
        {"runs that fill one 900 kB block", runs, P3DChunkPacking::Compressed()},
        {"runs, 100 kB blocks", runs, P3DChunkPacking::Smallest(0)},
        {"nibbles, 900 kB blocks", nibbles, P3DChunkPacking::Compressed()},
        {"noise", Noise(2000000, 5), P3DChunkPacking::Compressed()},
        {"text, 100 kB blocks", Compressible(3000000), P3DChunkPacking::Smallest(0)},
        {"one byte, runs of 255 across seams", Bytes(12000000, 'z'), P3DChunkPacking::Smallest(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must be the block size the packer itself uses for the mode, 100 kB for Smallest and 900
        // kB otherwise. With another one the streams would differ although both were correct.
        const int blockSize = c.packing.mode == P3DChunkPacking::Mode::kSmallest ? 1 : 9;
        Bytes expected(c.records.size() + c.records.size() / 50 + 600);
        unsigned int size = static_cast<unsigned int>(expected.size());
        ASSERT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(expected.data()), &size,
                                           const_cast<char*>(reinterpret_cast<const char*>(c.records.data())),
                                           static_cast<unsigned int>(c.records.size()), blockSize, 0, 0),
                  BZ_OK);
        expected.resize(size);
        std::vector<BYTE> chunk;
        ASSERT_EQ(AppendP3DChunk(chunk, c.records.data(), c.records.size(), c.packing), S_OK);
        P3DChunkHeader header;
        ASSERT_TRUE(LoadP3DChunkHeader(chunk.data(), chunk.size(), &header));
        // Stops here if the chunk was stored plain, since there would be no stream to compare.
        ASSERT_EQ(header.type, kP3DChunkCompressed);
        EXPECT_TRUE(Bytes(chunk.begin() + kP3DChunkHeaderSize, chunk.end()) == expected);
        std::vector<BYTE> back;
        // Unpacks the chunk again, so the two block-by-block paths are also tested against each
        // other.
        EXPECT_EQ(UnpackP3DChunk(header, chunk.data() + kP3DChunkHeaderSize, &back, nullptr, SIZE_MAX),
                  P3DChunkState::kSound);
        EXPECT_TRUE(back == c.records);
    }
}

// Chunks of zeros pack a thousandfold: the whole file gets a budget, not only each chunk. Past it,
// chunks are refused without being unpacked, and the file is not whole.
TEST(P3DFile, TheWholeFileHasAnUnpackBudget) {
    // Plain zeros, not records: the writer takes the bytes as they are, and this test looks at
    // chunk states only.
    const Bytes zeros(size_t{4} << 20, 0);
    P3DFileWriter writer(kP3DFormatObjectConversion);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(writer.WriteChunk(zeros.data(), zeros.size()), S_OK);
    Bytes file;
    ASSERT_EQ(writer.Finish(&file), S_OK);
    // Keeps the file small against its 24 MiB of content, so that a ratio of 1 allows next to
    // nothing and the floor decides.
    ASSERT_LT(file.size(), size_t{64} << 10);
    struct Case {
        const char* what;
        P3DReadLimits limits;
        size_t sound;
    } const cases[] = {
        {"the floor holds two chunks", {SIZE_MAX, SIZE_MAX, 1, size_t{9} << 20}, 2},
        {"the ratio of the file size holds three",
         {SIZE_MAX, SIZE_MAX, (size_t{12} << 20) / file.size() + 1, 0},
         3},
        {"the total holds one", {SIZE_MAX, size_t{5} << 20, SIZE_MAX, 0}, 1},
        {"the defaults hold them all", {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P3DFileReader reader(file.data(), file.size(), c.limits);
        ASSERT_EQ(reader.CheckHeader(kP3DSystemFormats), P3DHeaderCheck::kOk);
        P3DChunkInfo info;
        P3DCursor out;
        size_t sound = 0, tooLarge = 0;
        // A refused chunk doesn't end the reading, so all six are handed out and counted.
        while (reader.NextChunk(&info, &out)) {
            sound += info.state == P3DChunkState::kSound;
            tooLarge += info.state == P3DChunkState::kTooLarge;
        }
        EXPECT_EQ(sound, c.sound);
        // Sound and too large together must account for all six chunks, which rules out other
        // states.
        EXPECT_EQ(tooLarge, 6 - c.sound);
        EXPECT_EQ(reader.IsWhole(), c.sound == 6);
    }
}

// A stream that gives more than its chunk declares is unpacked that far before it fails: such
// chunks spend the budget as sound ones do, so that a file of them is not unpacked chunk by chunk.
TEST(P3DFile, ChunksThatFailToUnpackSpendTheBudgetToo) {
    const Bytes zeros(size_t{4} << 20, 0);
    P3DFileWriter writer(kP3DFormatObjectConversion);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(writer.WriteChunk(zeros.data(), zeros.size()), S_OK);
    Bytes file;
    ASSERT_EQ(writer.Finish(&file), S_OK);
    // Each chunk now declares 3 MiB of its 4 (the CRC covers the stored bytes only).
    for (size_t at = kP3DFileHeaderSize; at + kP3DChunkHeaderSize <= file.size();) {
        P3DChunkHeader header;
        ASSERT_TRUE(LoadP3DChunkHeader(file.data() + at, file.size() - at, &header));
        // The end chunk is the first of another type and ends the walk; its header must stay as it
        // is.
        if (header.type != kP3DChunkCompressed) break;
        header.unpackedSize = 3u << 20;
        StoreP3DChunkHeader(header, file.data() + at);
        at += kP3DChunkHeaderSize + header.storedSize;
    }
    // The same floor of 9 MiB as above, with a ratio too small to matter.
    P3DFileReader reader(file.data(), file.size(), {SIZE_MAX, SIZE_MAX, 1, size_t{9} << 20});
    ASSERT_EQ(reader.CheckHeader(kP3DSystemFormats), P3DHeaderCheck::kOk);
    P3DChunkInfo info;
    P3DCursor out;
    std::vector<P3DChunkState> states;
    while (reader.NextChunk(&info, &out))
        states.push_back(info.state);
    const auto failed = P3DChunkState::kUnpackFailed, tooLarge = P3DChunkState::kTooLarge;
    // Each failed chunk is charged the 3 MiB it declares. Three of them use up the 9 MiB, so the
    // fourth is refused before it is unpacked. If failures cost nothing, all six would read as
    // failed.
    EXPECT_EQ(states, (std::vector<P3DChunkState>{failed, failed, failed, tooLarge, tooLarge, tooLarge}));
}

TEST(P3DFile, RecordsAfterACutRecordAreNotInvented) {
    P3DByteBuffer chunk;
    AppendP3DRecord(chunk, RecDropOutData, "abc", 3);
    AppendP3DRecord(chunk, 99, "unknown", 7); // handed out, a reader skips it by its size
    AppendP3DRecord(chunk, RecDropOutData, "def", 3);
    // The end of the third record: 11 + 15 + 11 = 37 bytes, as a record is 8 bytes of header plus
    // its payload without padding.
    const size_t whole = chunk.Size();
    AppendP3DRecord(chunk, RecDropOutData, "ghij", 4);

    // The cuts fall on a record border, inside the fourth header, one byte before the end of its
    // payload, and behind it. Ending on a border isn't damage, even if a record that was once
    // there is gone.
    struct Case {
        size_t keep;
        size_t records;
        bool damaged;
    } cases[] = {{whole, 3, false}, {whole + 4, 3, true}, {whole + 8 + 3, 3, true}, {whole + 12, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        // Allocated to exactly the kept length, so a reader that trusted the cut record's size
        // would run out of the block.
        const std::unique_ptr<BYTE[]> exact(new BYTE[c.keep]);
        std::memcpy(exact.get(), chunk.Data(), c.keep);
        P3DRecordReader reader(exact.get(), c.keep);
        P3DRecord r;
        size_t count = 0;
        while (reader.Next(&r))
            ++count;
        // A cut record is not handed out in part. It only sets Damaged(), and the records before
        // it stay valid.
        EXPECT_EQ(count, c.records);
        EXPECT_EQ(reader.Damaged(), c.damaged);
    }
}

} // namespace
