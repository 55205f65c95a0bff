// The P3D reader of objects that are still downloading: it accepts the file in blocks of any
// size, keeps every byte it accepted, walks header, chunks and records as far as the bytes allow,
// rebuilds the mesh that is arriving from the bytes present and queues each part's user records
// (the model data pieces) as soon as each one is whole.
//
// The mesh that is arriving is rebuilt only when its geometry bytes grew by half since the last
// rebuild, or when its record is complete, so feeding a file in 1-byte blocks stays linear
// (docs/downloads.md). Every count, offset and size from the stream is checked against the bytes
// present; a part index beyond what the stream could hold is refused.
#pragma once

#include "formats/p3d/codec/p3d_decoder.h"
#include "formats/p3d/codec/p3d_write_params.h"
#include "formats/p3d/p3d_names.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Model_;
class Object_;

namespace player {

class IncrementalChunkData; // the holder of the chunk being read (chunk_data.h)
struct DigestState;

// One user record of a part, as the control's chunk handler gets it.
struct P3DUserRecord {
    DWORD type = 0;
    std::vector<BYTE> data;
};

class CP3DReadIncrementalCodec : public CP3DReadCodec {
public:
    // Decoder states.
    static constexpr DWORD kStateFileHeader = 0;
    static constexpr DWORD kStateChunkHeader = 1;
    static constexpr DWORD kStateChunkBody = 4;
    static constexpr DWORD kStateFinished = 10; // the end chunk was read: a clean end only
    static constexpr DWORD kStateDamaged = 11;  // a chunk failed its check or its stream: reading ended
    static constexpr DWORD kStateRejected = 99; // the file header was refused

    CP3DReadIncrementalCodec();
    ~CP3DReadIncrementalCodec() override;

    // The stop flag the control answers through.
    virtual bool IsAbortRequested() const { return abort_; }
    virtual void ClearAbort() { abort_ = false; }
    virtual void RequestAbort() { abort_ = true; }

    // Whether the first bytes (at least 40) start a P3D file: signature, version 3 and word 1; the
    // format GUID is not tested. The time words go to the outputs given.
    static bool PreCheckP3DHeader(const BYTE* data, size_t length, DWORD* timeLow, DWORD* timeHigh);
    // The full header test of a whole file (at least 76 bytes; the format GUID must be accepted).
    static bool CheckP3DHeader(const BYTE* data, size_t length, DWORD* timeLow, DWORD* timeHigh, GUID* fileId,
                               DWORD* word72, const GUID* const* accepted);

    // Feeds the next block. announcedSize: the whole file's size as the caller knows it (the first
    // block's value is kept; bytes beyond it are cut off). True when something new happened (a
    // record completed or queued, the mesh rebuilt, the stream ended or failed, the file decoded at
    // once); false when the block changed nothing visible.
    bool FeedIncrementalData(const BYTE* data, size_t length, DWORD announcedSize, DWORD* timeLow,
                             DWORD* timeHigh, const GUID* const* accepted);
    // The data ended (the transfer stopped): true when the stream had ended cleanly; otherwise the
    // state becomes damaged. What was built stays.
    bool EndOfData();

    DWORD State() const { return state_; }
    bool IsHeaderRejected() const { return state_ == kStateRejected; }
    bool IsFinished() const { return state_ == kStateFinished; }
    // A chunk failed, a stream failed, the end chunk or the digest was missing or wrong, or the
    // data ended early.
    bool IsDamaged() const { return damaged_; }
    // The bytes accepted so far (at most the announced size).
    bool CopyReceivedData(std::vector<BYTE>* bytes) const;
    DWORD ReceivedCount() const { return static_cast<DWORD>(received_.size()); }

    // Parts: one per mesh record met (the model of the mesh being read is built from the bytes present).
    // Parts are numbered as the mesh records come; PartCount is the highest number met plus 1. A
    // model data piece naming a part that no mesh record of the announced size could reach is refused.
    DWORD PartCount() const { return parts_.empty() ? 0 : parts_.rbegin()->first + 1; }
    // The part's model (no reference added; valid until the next feed), null while none.
    Model_* PartModel(DWORD part) const;
    DWORD CompleteMeshCount() const { return completeMeshes_; }
    // How often a model was built from geometry bytes (each CreateModelFromBuffers call).
    DWORD RebuildCount() const { return rebuilds_; }
    // The geometry byte count of the latest build.
    DWORD LastBuildSize() const { return lastBuildSize_; }

    // True when some part has a model and queued records.
    bool HasPendingRecords() const;
    // The first record of the lowest part that has a model and queued records, removed from the
    // queue; the model comes with a reference for the caller (QVReleaseModel). False when none.
    bool PopPendingRecord(Model_** model, DWORD* type, std::vector<BYTE>* data);

    // Objects of the models built so far, one per instance with its matrix (one reference each;
    // materials are the models' own). For the growing display while the file arrives.
    bool CreateProgressObjects(std::vector<Object_*>* objects);
    // Once the file is finished (or damaged and at its end): the objects as the file reader makes
    // them (materials, lights, face planes); see CP3DReadCodec::CreateObjects. Once only.
    bool CreateFinalObjects(std::vector<Object_*>* objects, bool copyMaterials);

    // The side data of a complete stream, as the control takes it.
    // The light sets of the type-10 records, moved to the caller with their references; false
    // when there are none.
    bool TakeLightSetLists(std::vector<LightList>* lists);
    // The light-buffer options of the last type-11 record and its light-set word (bits 0-1 the
    // current light set, bits 2 and 3 the two shadow switches); false when there was none.
    bool GetLightOptions(LightBufOptions* options, int32_t* flags) const;
    // Whether objects refer to light sets of type-9 records (their model lights).
    bool HasObjectLightReferences() const { return !LightSets().empty(); }
    // The entries of the type-15 record with their materials (a reference each): the first as
    // many as the record's split value to the first list, the rest to the second. False when
    // there are none or fewer entries than the split value.
    bool GetBackgroundOverlays(std::vector<P3DTableEntry76>* first, std::vector<P3DTableEntry76>* second);
    // The entries of the type-14 record with their materials (a reference each); false when
    // there are none.
    bool GetPicturePlanes(std::vector<P3DTableEntry36>* planes);

private:
    struct Part {
        Model_* model = nullptr; // one reference
        std::vector<P3DInstance> instances;
        std::vector<P3DUserRecord> queue;
        bool complete = false;
    };
    void Run(bool* progressed, DWORD* timeLow, DWORD* timeHigh, const GUID* const* accepted);
    bool Step(bool* progressed, DWORD* timeLow, DWORD* timeHigh, const GUID* const* accepted);
    void FollowDigest();
    void ReadRecords(bool* progressed);
    bool ReadMeshSoFar(bool* progressed);
    bool ReadModelDataPieces(bool* progressed);
    void HandleCompleteRecord(DWORD type, const BYTE* payload, DWORD size, bool* progressed);
    Part* PartAt(DWORD index);
    void SetPartModel(DWORD index, Model_* model, bool* progressed);
    void EndChunk(bool sound);
    void Damage();

    std::vector<BYTE> received_;
    DWORD announcedSize_ = 0;
    size_t readPos_ = 0; // may pass the bytes received while a skipped chunk is still arriving
    size_t endPos_ = 0;  // just after the end chunk
    DWORD state_ = kStateFileHeader;
    std::unique_ptr<IncrementalChunkData> chunkData_;
    DWORD chunkRemaining_ = 0;
    DWORD chunkCheck_ = 0;
    DWORD recordType_ = 0;
    DWORD recordRemaining_ = 0;
    DWORD partIndex_ = 0;
    DWORD meshHighWater_ = 0;
    DWORD lastBuilt_ = 0;
    std::vector<BYTE> dropOutSoFar_; // the type-16 record since the last mesh
    std::map<DWORD, Part> parts_;
    DWORD completeMeshes_ = 0;
    DWORD rebuilds_ = 0;
    DWORD lastBuildSize_ = 0;
    bool damaged_ = false;
    bool abort_ = false;
    std::unique_ptr<DigestState> digest_;
};

} // namespace player
