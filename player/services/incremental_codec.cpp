/*
 * Reads a P3D stream block by block and keeps usable models while it is still incomplete.
 * FeedIncrementalData appends bytes to received_ and Run repeats Step through the file header,
 * chunk header and chunk body states; a chunk body is unpacked into chunkData_, from which
 * ReadRecords takes records. Complete records go to the file reader through HandleRecord, while
 * parts_ holds the model, instances and queued pieces under each mesh number. Damage is noted in
 * damaged_ without discarding the models already built. Once the source has no more bytes,
 * EndOfData gives the verdict, which includes the closing digest.
 */
#include "player/services/incremental_codec.h"

#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "formats/codec/digests.h"
#include "formats/p3d/p3d_format.h"
#include "formats/p3d/p3d_records.h"
#include "platform/base/little_endian.h"
#include "player/services/chunk_data.h"

#include <algorithm>
#include <cstring>

namespace player {
namespace {

using platform::base::LoadU32;

// The record type that stands for "a record header comes next".
constexpr DWORD kRecordMarker = 0x10000000;
// A record whose rest is stepped over (it is damaged or was refused).
constexpr DWORD kRecordSkip = 0x10000001;

// These types get a preview from ReadMeshSoFar while incomplete, and their completion advances
// partIndex_.
bool IsMeshRecord(DWORD type) {
    return type == RecMeshV1 || type == RecMesh;
}

// The record types whose complete handling may load textures by name.
bool LoadsByName(DWORD type) {
    return type == RecTextureV1 || type == RecTexture;
}

} // namespace

// The closing SHA-512, computed over the bytes as they are interpreted.
struct DigestState {
    Sha512Digest digest;
    // Offset in received_ up to which the bytes are hashed; the next update resumes here.
    size_t digested = 0;
    // Also set when the digest can no longer arrive, so it means settled, not matched.
    bool checked = false;
};

CP3DReadIncrementalCodec::CP3DReadIncrementalCodec() = default;

CP3DReadIncrementalCodec::~CP3DReadIncrementalCodec() {
    // A part with a model owns one reference to it, separate from the one behind Models().
    for (auto& [index, part] : parts_)
        if (part.model) QVReleaseModel(&part.model);
}

bool CP3DReadIncrementalCodec::PreCheckP3DHeader(const BYTE* data, size_t length, DWORD* timeLow,
                                                 DWORD* timeHigh) {
    // Asks for less than a full header: the buffer is zero-filled and the words read below end at
    // byte 32, so a short first block can already be judged.
    if (!data || length < 40) return false;
    BYTE header[kP3DFileHeaderSize] = {};
    std::memcpy(header, data, std::min(length, kP3DFileHeaderSize));
    BYTE signature[kP3DSignatureSize];
    GetP3DSignature(signature);
    if (std::memcmp(header, signature, kP3DSignatureSize) != 0 || LoadU32(header + 16) != kP3DFormatVersion ||
        LoadU32(header + 20) != kP3DHeaderWord)
        return false;
    if (timeLow) *timeLow = LoadU32(header + 24);
    if (timeHigh) *timeHigh = LoadU32(header + 28);
    return true;
}

bool CP3DReadIncrementalCodec::CheckP3DHeader(const BYTE* data, size_t length, DWORD* timeLow,
                                              DWORD* timeHigh, GUID* fileId, DWORD* word72,
                                              const GUID* const* accepted) {
    if (!data || length < kP3DFileHeaderSize) return false;
    P3DFileHeader header;
    if (CheckP3DFileHeader(data, length, accepted, &header) != P3DHeaderCheck::kOk) return false;
    if (timeLow) *timeLow = header.timeLow;
    if (timeHigh) *timeHigh = header.timeHigh;
    if (fileId) *fileId = header.fileGuid;
    // This word is taken from the raw bytes; the length test above covers it. No output is written
    // unless the header was accepted.
    if (word72) *word72 = LoadU32(data + 72);
    return true;
}

// The pointer is borrowed: no reference is added, and a later feed may replace and release the
// model. Looking up an unknown part answers null and does not create it.
Model_* CP3DReadIncrementalCodec::PartModel(DWORD part) const {
    auto it = parts_.find(part);
    return it == parts_.end() ? nullptr : it->second.model;
}

bool CP3DReadIncrementalCodec::CopyReceivedData(std::vector<BYTE>* bytes) const {
    if (!bytes) return false;
    // Before the first feed the announced size is 0, so the copy is empty and the answer is still
    // true.
    const size_t count = std::min<size_t>(announcedSize_, received_.size());
    bytes->assign(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(count));
    return true;
}

// Pieces of a part without a model do not count yet; they stay queued until its mesh gives one.
// PopPendingRecord applies the same test, so true here means that a pop will succeed.
bool CP3DReadIncrementalCodec::HasPendingRecords() const {
    for (const auto& [index, part] : parts_)
        if (part.model && !part.queue.empty()) return true;
    return false;
}

// Takes the oldest piece of the first part that has both a model and a queue, so the order within
// a part is kept.
bool CP3DReadIncrementalCodec::PopPendingRecord(Model_** model, DWORD* type, std::vector<BYTE>* data) {
    for (auto& [index, part] : parts_) {
        if (!part.model || part.queue.empty()) continue;
        P3DUserRecord record = std::move(part.queue.front());
        part.queue.erase(part.queue.begin());
        if (model) {
            // The caller gets a reference of its own and has to release it; with a null model
            // argument none is added.
            QVModelAddRef(part.model);
            *model = part.model;
        }
        if (type) *type = record.type;
        if (data) *data = std::move(record.data);
        return true;
    }
    return false;
}

// Creates the part on first use, because pieces can name a part before its mesh has arrived. Null
// for an index out of range, so callers test the result.
CP3DReadIncrementalCodec::Part* CP3DReadIncrementalCodec::PartAt(DWORD index) {
    // Model numbers count mesh records; one near the top would wrap the next number.
    if (index >= kP3DMaxObjectSlot) return nullptr;
    return &parts_[index];
}

// Takes over the caller's reference on every path: it is either stored or released here. A null
// model clears the part.
void CP3DReadIncrementalCodec::SetPartModel(DWORD index, Model_* model, bool* progressed) {
    Part* part = PartAt(index);
    if (!part) {
        if (model) QVReleaseModel(&model);
        return;
    }
    // The part already holds a reference to this model, so the second one is given back. Nothing
    // changed, hence no progress is reported.
    if (part->model == model) {
        if (model) QVReleaseModel(&model); // the caller's reference
        return;
    }
    if (part->model) QVReleaseModel(&part->model);
    part->model = model;
    *progressed = true;
}

// Ends reading for good: FeedIncrementalData refuses further bytes in this state. Models already
// in parts_ stay. chunkData_ is freed here, so no reference to it may be used afterwards.
void CP3DReadIncrementalCodec::Damage() {
    damaged_ = true;
    state_ = kStateDamaged;
    chunkData_.reset();
    recordType_ = 0;
}

// Goes on with the next chunk even after damage, unlike Damage, so one bad chunk does not cost the
// following ones.
void CP3DReadIncrementalCodec::EndChunk(bool sound) {
    // A record still open when its chunk ends is lost with the chunk.
    if (recordType_ != kRecordMarker && recordType_ != kRecordSkip) damaged_ = true;
    if (!sound) damaged_ = true;
    chunkData_.reset();
    recordType_ = 0;
    state_ = kStateChunkHeader;
    // Only the progress of the open mesh is reset. partIndex_ runs on, since mesh numbers count
    // across chunks.
    meshHighWater_ = 0;
    lastBuilt_ = 0;
}

// The answer tells whether something changed for the caller, not whether the bytes were accepted:
// a block that merely extends an open record is kept and answers false.
bool CP3DReadIncrementalCodec::FeedIncrementalData(const BYTE* data, size_t length, DWORD announcedSize,
                                                   DWORD* timeLow, DWORD* timeHigh,
                                                   const GUID* const* accepted) {
    if (!data || length == 0) return false;
    // The first block with data fixes the size; values announced by later calls are ignored.
    if (announcedSize_ == 0) {
        // A size of 0 says nothing: the stream is then taken as it comes.
        announcedSize_ = announcedSize ? announcedSize : 0xFFFFFFFF;
        readPos_ = 0;
        received_.clear();
    }
    if (state_ == kStateRejected || state_ == kStateFinished || state_ == kStateDamaged) {
        // Only the digest after the end chunk is still of interest.
        if (state_ != kStateFinished || digest_ == nullptr || digest_->checked) return false;
    }
    // Bytes beyond the announced size are dropped. With 1000 announced and 900 received, a block
    // of 300 gives room 100, so 100 bytes are taken.
    const size_t room = announcedSize_ - std::min<size_t>(announcedSize_, received_.size());
    const size_t take = std::min(length, room);
    if (take == 0) return false;
    received_.insert(received_.end(), data, data + take);

    bool progressed = false;
    if (state_ == kStateFileHeader && received_.size() < kP3DFileHeaderSize) return false;
    Run(&progressed, timeLow, timeHigh, accepted);
    return progressed;
}

// Steps until one asks to stop, then brings the digest up to the position reached.
void CP3DReadIncrementalCodec::Run(bool* progressed, DWORD* timeLow, DWORD* timeHigh,
                                   const GUID* const* accepted) {
    while (true) {
        const DWORD before = state_;
        const size_t beforePos = readPos_;
        if (!Step(progressed, timeLow, timeHigh, accepted)) break;
        // A step that moved neither the state nor the position would repeat itself forever.
        if (state_ == before && readPos_ == beforePos) break;
    }
    FollowDigest();
}

// True means that another step may follow at once; false means that more bytes are needed or that
// the state is final.
bool CP3DReadIncrementalCodec::Step(bool* progressed, DWORD* timeLow, DWORD* timeHigh,
                                    const GUID* const* accepted) {
    switch (state_) {
    case kStateFileHeader: {
        if (received_.size() < kP3DFileHeaderSize) return false;
        readPos_ = kP3DFileHeaderSize;
        P3DFileHeader header;
        if (CheckP3DFileHeader(received_.data(), received_.size(), accepted, &header) !=
            P3DHeaderCheck::kOk) {
            // Reported as progress although nothing was built, so the caller learns of the
            // refusal.
            state_ = kStateRejected;
            *progressed = true;
            return false;
        }
        if (timeLow) *timeLow = header.timeLow;
        if (timeHigh) *timeHigh = header.timeHigh;
        state_ = kStateChunkHeader;
        return true;
    }
    case kStateChunkHeader: {
        // Stepping over a chunk can put readPos_ past the bytes received. The first test catches
        // that, as the unsigned subtraction would otherwise wrap to a huge count.
        if (readPos_ >= received_.size() || received_.size() - readPos_ < kP3DChunkHeaderSize) return false;
        const BYTE* h = received_.data() + readPos_;
        const DWORD word = LoadU32(h), type = LoadU32(h + 4), unpacked = LoadU32(h + 8),
                    stored = LoadU32(h + 12), check = LoadU32(h + 16);
        if (word == kP3DChunkWord && type == kP3DChunkEnd) {
            readPos_ += kP3DChunkHeaderSize;
            state_ = kStateFinished;
            // The digest begins directly behind this header; FollowDigest hashes up to here and
            // compares from here.
            endPos_ = readPos_;
            *progressed = true;
            return false;
        }
        if (word != kP3DChunkWord || !IsP3DDataChunk(type)) {
            // A chunk of a type this reader does not know is stepped over whole.
            readPos_ += kP3DChunkHeaderSize + static_cast<size_t>(stored);
            return true;
        }
        readPos_ += kP3DChunkHeaderSize;
        // No unpacked bytes means no records, so the stored bytes are passed over without a
        // checksum test.
        if (unpacked == 0) {
            readPos_ += stored;
            return true;
        }
        if (unpacked > kP3DDefaultMaxUnpackedChunk || (type == kP3DChunkStored && unpacked != stored)) {
            // Too large to unpack, or a stored chunk whose sizes disagree: its records are lost.
            damaged_ = true;
            readPos_ += stored;
            return true;
        }
        if (type == kP3DChunkCompressed)
            chunkData_ = std::make_unique<IncrementalDecompressingData>(unpacked);
        else
            chunkData_ = std::make_unique<IncrementalChunkData>(unpacked);
        // Counts stored bytes still to come, not unpacked ones; the end of the chunk is decided by
        // this count.
        chunkRemaining_ = stored;
        chunkCheck_ = check;
        recordType_ = kRecordMarker;
        meshHighWater_ = 0;
        lastBuilt_ = 0;
        state_ = kStateChunkBody;
        return true;
    }
    case kStateChunkBody: {
        // A chunk may span many feeds. With 1000 bytes stored and 300 present, 300 are passed on
        // and 700 remain; the next step finds none present, passes 0 and answers false until more
        // arrive.
        const size_t present = readPos_ < received_.size() ? received_.size() - readPos_ : 0;
        const size_t pass = std::min<size_t>(chunkRemaining_, present);
        if (pass > 0) {
            chunkData_->Append(received_.data() + readPos_, pass);
            readPos_ += pass;
            chunkRemaining_ -= static_cast<DWORD>(pass);
        }
        // Records are read from what the chunk gave, also after its stream failed.
        ReadRecords(progressed);
        // Comes after the records are read, because they are handled through pointers into the
        // chunk's data.
        chunkData_->Compact();
        if (chunkRemaining_ > 0) return pass > 0;
        // The checksum can be compared only now, when records of this chunk have already been
        // handled. A mismatch stops the stream but does not take back their models.
        if (chunkData_->Crc() != chunkCheck_) {
            Damage();
            *progressed = true;
            return false;
        }
        // Has to be worked out before EndChunk, which frees chunkData_.
        const bool sound = !chunkData_->Failed() && chunkData_->Complete();
        EndChunk(sound);
        return true;
    }
    default:
        return false;
    }
}

// Hashes what was passed since the last call, including chunks that were stepped over. If such a
// chunk puts readPos_ at 5000 with 3000 bytes received, hashing stops at 3000 and resumes there
// next time.
void CP3DReadIncrementalCodec::FollowDigest() {
    if (!digest_) digest_ = std::make_unique<DigestState>();
    DigestState& d = *digest_;
    // After the end chunk the limit is endPos_, so the digest's own bytes are never hashed.
    const size_t upTo = std::min(state_ == kStateFinished ? endPos_ : readPos_, received_.size());
    if (upTo > d.digested) {
        d.digest.Update(received_.data() + d.digested, upTo - d.digested);
        d.digested = upTo;
    }
    if (state_ != kStateFinished || d.checked) return;
    // With an unknown size the wait stays open, and EndOfData settles it.
    if (received_.size() < endPos_ + kP3DDigestSize) {
        // The digest can come only from bytes that are still announced.
        if (announcedSize_ != 0xFFFFFFFF && announcedSize_ < endPos_ + kP3DDigestSize) {
            d.checked = true;
            damaged_ = true;
        }
        return;
    }
    BYTE value[kP3DDigestSize];
    d.digest.Final(value);
    d.checked = true;
    // The state stays finished after a mismatch; the failure shows in the answer of EndOfData.
    if (std::memcmp(value, received_.data() + endPos_, kP3DDigestSize) != 0) damaged_ = true;
}

// recordType_ and recordRemaining_ carry an open record from one feed to the next. The header is
// consumed as soon as it is whole, the payload only once it is handled, so returning early loses
// nothing.
void CP3DReadIncrementalCodec::ReadRecords(bool* progressed) {
    IncrementalChunkData& chunk = *chunkData_;
    while (true) {
        if (recordType_ == kRecordMarker) {
            if (chunk.Available() < kP3DRecordHeaderSize) return;
            const DWORD type = LoadU32(chunk.At()), size = LoadU32(chunk.At() + 4);
            chunk.Consume(kP3DRecordHeaderSize);
            recordType_ = type;
            recordRemaining_ = size;
            // A record reaching past its chunk ends the chunk's records; those before it stay.
            if (size > chunkData_->UnpackedRemaining()) {
                damaged_ = true;
                recordType_ = kRecordSkip;
                recordRemaining_ = 0;
                return;
            }
            continue;
        }
        // The rest of this chunk is left unread, but its bytes are still appended so that the
        // checksum can be compared. EndChunk clears the mark for the next chunk.
        if (recordType_ == kRecordSkip) return;
        // This record is a list of pieces, handled one by one without waiting for the whole
        // record.
        if (recordType_ == RecModelData) {
            if (!ReadModelDataPieces(progressed)) return;
            continue;
        }
        if (IsMeshRecord(recordType_) && chunk.Available() < recordRemaining_) {
            // Gives a preview and consumes nothing, so the same bytes are read again when the
            // record is complete.
            ReadMeshSoFar(progressed);
            return;
        }
        if (chunk.Available() < recordRemaining_) return;
        HandleCompleteRecord(recordType_, chunk.At(), recordRemaining_, progressed);
        chunk.Consume(recordRemaining_);
        recordType_ = kRecordMarker;
        recordRemaining_ = 0;
    }
}

// True tells ReadRecords to go on, with the next piece or the next record; false means that bytes
// are missing or that the rest of the chunk was given up.
bool CP3DReadIncrementalCodec::ReadModelDataPieces(bool* progressed) {
    IncrementalChunkData& chunk = *chunkData_;
    if (recordRemaining_ == 0) {
        recordType_ = kRecordMarker;
        return true;
    }
    if (recordRemaining_ < kP3DSubRecordHeaderSize) {
        damaged_ = true;
        recordType_ = kRecordSkip;
        return false;
    }
    if (chunk.Available() < kP3DSubRecordHeaderSize) return false;
    const DWORD type = LoadU32(chunk.At()), length = LoadU32(chunk.At() + 4), part = LoadU32(chunk.At() + 8);
    // Compared by subtraction, which cannot wrap because the remaining size was tested above;
    // adding the header size to a huge length could.
    if (length > recordRemaining_ - kP3DSubRecordHeaderSize) {
        damaged_ = true;
        recordType_ = kRecordSkip;
        return false;
    }
    const size_t whole = kP3DSubRecordHeaderSize + static_cast<size_t>(length);
    // Nothing has been consumed yet, so the piece header is simply read again on the next feed.
    if (chunk.Available() < whole) return false;
    const BYTE* bytes = chunk.At() + kP3DSubRecordHeaderSize;
    if (Part* target = PartAt(part)) {
        // Queued even while the part has no model; PopPendingRecord holds it back until then.
        target->queue.push_back({type, std::vector<BYTE>(bytes, bytes + length)});
        // The file reader keeps the piece for the objects it makes, as it does for a whole file.
        P3DRecord record;
        record.type = RecModelData;
        record.payload = P3DCursor(chunk.At(), whole);
        HandleRecord(record);
        *progressed = true;
    } else {
        // A part number out of range costs this piece alone: it is still consumed below and the
        // following pieces are read.
        damaged_ = true;
    }
    chunk.Consume(whole);
    recordRemaining_ -= static_cast<DWORD>(whole);
    return true;
}

// Builds a preview from an incomplete mesh record. The entries lie before the geometry, so
// placements are known as soon as the first geometry bytes arrive. ReadRecords ignores the answer.
bool CP3DReadIncrementalCodec::ReadMeshSoFar(bool* progressed) {
    IncrementalChunkData& chunk = *chunkData_;
    // RecMesh states its entry size in a third word; the older layout has two words and a fixed
    // entry size.
    const size_t head = recordType_ == RecMesh ? 12 : 8;
    if (chunk.Available() < head) return false;
    const BYTE* p = chunk.At();
    const DWORD geometrySize = LoadU32(p), count = LoadU32(p + 4);
    const DWORD entrySize = recordType_ == RecMesh ? LoadU32(p + 8) : static_cast<DWORD>(kP3DInstanceSize);
    // Sizes that do not fit the record are left to the record's complete reading, which refuses it.
    if (entrySize < kP3DInstanceSize || recordRemaining_ < head) return false;
    const size_t room = recordRemaining_ - head;
    // Dividing first keeps the product below within the record. For a RecMesh record of 1012 bytes
    // room is 1000; 3 entries of 100 bytes take 300, leaving at most 700 for the geometry.
    if (count > room / entrySize) return false;
    const size_t entries = static_cast<size_t>(count) * entrySize;
    if (geometrySize > room - entries) return false;
    if (chunk.Available() < head + entries) return false;
    const size_t present = std::min<size_t>(geometrySize, chunk.Available() - head - entries);
    // Also ends here while no geometry byte is present.
    if (present <= meshHighWater_) return false;
    meshHighWater_ = static_cast<DWORD>(present);
    // Rebuilt from all bytes present only when they grew by half since the last build: a mesh fed
    // in small blocks is then built O(log n) times, not once per block.
    if (lastBuilt_ != 0 && present < static_cast<size_t>(lastBuilt_) + lastBuilt_ / 2) return false;
    // Set before the build, so a failed build also waits for more bytes. After a build at 1000
    // bytes the next comes at 1500 or more, then at 2250 or more.
    lastBuilt_ = static_cast<DWORD>(present);
    Model_* model = nullptr;
    ++rebuilds_;
    lastBuildSize_ = static_cast<DWORD>(present);
    const BYTE* geometry = p + head + entries;
    // The bytes are the start of the geometry: the model is built from the blocks that are whole.
    const HRESULT built = CreateModelFromBufferPrefix(geometry, static_cast<DWORD>(present),
                                                      dropOutSoFar_.empty() ? nullptr : dropOutSoFar_.data(),
                                                      static_cast<DWORD>(dropOutSoFar_.size()), &model);
    // SetPartModel takes over the new reference. When the build fails, the previous preview stays.
    if (SUCCEEDED(built) && model) SetPartModel(partIndex_, model, progressed);
    // Filled once per mesh, as the entries are complete from the first preview on.
    if (Part* part = PartAt(partIndex_); part && part->instances.empty()) {
        // Read as the file reader reads them, inside the entries: an entry of 73 to 75 bytes has no
        // whole light set.
        P3DMeshRecord mesh;
        mesh.instanceSize = entrySize;
        mesh.instances = P3DCursor(p + head, entries);
        for (DWORD i = 0; i < count; ++i)
            part->instances.push_back(mesh.Instance(i));
    }
    return true;
}

// The payload points into the chunk and is consumed by ReadRecords after the return, so whatever
// is needed later has to be copied here.
void CP3DReadIncrementalCodec::HandleCompleteRecord(DWORD type, const BYTE* payload, DWORD size,
                                                    bool* progressed) {
    P3DRecord record;
    record.type = type;
    record.payload = P3DCursor(payload, size);
    if (!IsKnownP3DRecordType(type)) return;
    if (IsMeshRecord(type)) {
        // The mesh is complete: the file reader builds it once from all its bytes.
        if (size > 0) ++rebuilds_;
        if (size >= 8) lastBuildSize_ = LoadU32(payload);
        HandleRecord(record);
        // Advances even when the reader gave no model for the mesh, so the numbers of later meshes
        // do not shift.
        const DWORD number = partIndex_++;
        auto it = Models().find(number);
        Model_* model = it == Models().end() ? nullptr : it->second.model;
        // SetPartModel takes over a reference, and the one held behind Models() must remain.
        if (model) QVModelAddRef(model);
        if (Part* part = PartAt(number)) {
            part->complete = true;
            // Replaces the entries of the preview, or empties them when the reader has no such
            // mesh.
            part->instances = it == Models().end() ? std::vector<P3DInstance>{} : it->second.instances;
        }
        // A null model removes the preview, so a mesh that the reader did not accept does not
        // linger half built.
        SetPartModel(number, model, progressed);
        ++completeMeshes_;
        // The data applies to the mesh that follows it, so it must not reach the preview of the
        // next one.
        dropOutSoFar_.clear();
        meshHighWater_ = 0;
        lastBuilt_ = 0;
        *progressed = true;
        return;
    }
    // Copied because previews of the following mesh use it after this record's bytes are consumed.
    if (type == RecDropOutData) dropOutSoFar_.assign(payload, payload + size);
    if (LoadsByName(type)) {
        // Texture names of the file resolve only inside it while the record is read.
        P3DNameGuard guard(std::string{});
        HandleRecord(record);
    } else {
        HandleRecord(record);
    }
    *progressed = true;
}

// To be called when no more bytes will come. True requires the end chunk, a matching digest and no
// damage on the way.
bool CP3DReadIncrementalCodec::EndOfData() {
    if (state_ == kStateFinished) {
        // The stream ended before the whole digest arrived. Marking it settled lets a repeated
        // call give the same answer.
        if (digest_ && !digest_->checked) {
            digest_->checked = true;
            damaged_ = true;
        }
        return !damaged_;
    }
    // The stream broke off before its end chunk. A rejected header keeps its own state, so the two
    // cases stay distinguishable.
    if (state_ != kStateRejected) {
        damaged_ = true;
        chunkData_.reset();
        state_ = kStateDamaged;
    }
    return false;
}

// Makes one object per instance of every part that has a model, previews included. An object that
// cannot be created is left out, and the answer is true when at least one was made.
bool CP3DReadIncrementalCodec::CreateProgressObjects(std::vector<Object_*>* objects) {
    if (!objects) return false;
    objects->clear();
    for (auto& [index, part] : parts_) {
        if (!part.model) continue;
        for (const P3DInstance& instance : part.instances) {
            D3DXMATRIX world;
            std::memcpy(&world, instance.world, sizeof world);
            Object_* object = nullptr;
            if (SUCCEEDED(CreateObject(part.model, &object, &world)) && object) objects->push_back(object);
        }
    }
    return !objects->empty();
}

// Uses the file reader's own models rather than parts_, so previews play no part here.
bool CP3DReadIncrementalCodec::CreateFinalObjects(std::vector<Object_*>* objects, bool copyMaterials) {
    if (!objects) return false;
    // Lives until the return, so it covers all of CreateObjects.
    P3DNameGuard guard(std::string{});
    return CreateObjects(objects, copyMaterials);
}

// Hands the lists over instead of copying them: a second call answers false unless further records
// brought new ones.
bool CP3DReadIncrementalCodec::TakeLightSetLists(std::vector<LightList>* lists) {
    if (!lists || LightSetLists().empty()) return false;
    *lists = std::move(LightSetLists());
    // A moved-from vector has no specified content, so it is emptied explicitly.
    LightSetLists().clear();
    return true;
}

bool CP3DReadIncrementalCodec::GetLightOptions(LightBufOptions* options, int32_t* flags) const {
    if (!HasLightBufferOptions()) return false;
    if (options) *options = LightBufferOptions();
    if (flags) *flags = LightSetWord();
    return true;
}

// Splits one record's entries into two lists at callerValue: with 5 entries and a value of 2,
// entries 0 and 1 go to the first list and 2 to 4 to the second.
bool CP3DReadIncrementalCodec::GetBackgroundOverlays(std::vector<P3DTableEntry76>* first,
                                                     std::vector<P3DTableEntry76>* second) {
    const P3DMaterialEntries76Record* record = Entries76();
    if (!first || !second || !record || record->entries.empty()) return false;
    const size_t split = record->callerValue;
    // Tested before the lists are cleared, so a refusal leaves the caller's lists as they were.
    if (record->entries.size() < split) return false;
    first->clear();
    second->clear();
    for (size_t i = 0; i < record->entries.size(); ++i) {
        const P3DMaterialEntry76& e = record->entries[i];
        P3DTableEntry76 entry{};
        std::copy(std::begin(e.values), std::end(e.values), entry.values);
        std::copy(std::begin(e.moreValues), std::end(e.moreValues), entry.moreValues);
        // Spreads the low seven bits into separate flags: 0x05 sets flags[0] and flags[2].
        for (int b = 0; b < 7; ++b)
            entry.flags[b] = (e.flags >> b) & 1;
        // The material is found by the position in the whole record, not in the split list: with a
        // split of 2, the second list starts with material 2.
        entry.material = ArrayMaterial(record->materialArray, i);
        (i < split ? first : second)->push_back(entry);
    }
    return true;
}

// Works like GetBackgroundOverlays but gives a single list and two flags per entry. Without
// entries the caller's list is left untouched.
bool CP3DReadIncrementalCodec::GetPicturePlanes(std::vector<P3DTableEntry36>* planes) {
    const P3DMaterialEntries36Record* record = Entries36();
    if (!planes || !record || record->entries.empty()) return false;
    planes->clear();
    for (size_t i = 0; i < record->entries.size(); ++i) {
        const P3DMaterialEntry36& e = record->entries[i];
        P3DTableEntry36 entry{};
        std::copy(std::begin(e.values), std::end(e.values), entry.values);
        std::copy(std::begin(e.moreValues), std::end(e.moreValues), entry.moreValues);
        for (int b = 0; b < 2; ++b)
            entry.flags[b] = (e.flags >> b) & 1;
        entry.material = ArrayMaterial(record->materialArray, i);
        planes->push_back(entry);
    }
    return true;
}

} // namespace player
