// The holders of the chunk being read: the stored bytes (or, for a compressed chunk, what its
// bzip2 stream gave so far) with a read position, and the CRC-32 of the stored bytes.
#pragma once

#include "platform/base/windows_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

class IncrementalChunkData {
public:
    // unpackedSize: what the chunk header announces; the stream never holds more.
    explicit IncrementalChunkData(DWORD unpackedSize) : unpackedSize_(unpackedSize) {}
    virtual ~IncrementalChunkData() = default;
    IncrementalChunkData(const IncrementalChunkData&) = delete;
    IncrementalChunkData& operator=(const IncrementalChunkData&) = delete;

    // Adds stored bytes: to the CRC-32, then to the stream. False once the data cannot be
    // right (a stream error, more bytes than announced).
    virtual bool Append(const BYTE* bytes, size_t count);
    uint32_t Crc() const { return crc_; }
    // Whether the stream holds everything the header announced (and, compressed, the stream ended).
    virtual bool Complete() const { return dropped_ + stream_.size() == unpackedSize_; }
    bool Failed() const { return failed_; }

    // The stream and its read position.
    const BYTE* At() const { return stream_.data() + readPos_; }
    size_t Available() const { return stream_.size() - readPos_; }
    void Consume(size_t count) { readPos_ += count; }
    size_t ReadPos() const { return readPos_; }
    // Unpacked bytes from the read position to the chunk's announced end.
    size_t UnpackedRemaining() const { return unpackedSize_ - (dropped_ + readPos_); }
    // Drops the consumed bytes, so a long chunk holds only what is not yet read.
    void Compact();

protected:
    void AddCrc(const BYTE* bytes, size_t count);
    bool Put(const BYTE* bytes, size_t count);
    DWORD unpackedSize_;
    std::vector<BYTE> stream_;
    size_t readPos_ = 0;
    size_t dropped_ = 0;
    uint32_t crc_ = 0;
    bool failed_ = false;
};

class IncrementalDecompressingData final : public IncrementalChunkData {
public:
    static constexpr size_t kWindow = 10240;
    explicit IncrementalDecompressingData(DWORD unpackedSize);
    ~IncrementalDecompressingData() override;
    bool Append(const BYTE* bytes, size_t count) override;
    bool Complete() const override { return ended_ && IncrementalChunkData::Complete(); }

private:
    void* bz_ = nullptr; // bz_stream
    bool started_ = false;
    bool ended_ = false;
};

} // namespace player
