// The binary field format of every binary column the object databases write (chunk data and
// pictures): a mode word, the length of the data and the payload, all little-endian.
//   mode 1: the payload is a zlib stream (level 9) of `length` bytes
//   mode 2: the payload is the `length` bytes themselves
// A value is compressed only when that makes it smaller.
#pragma once

#include "platform/base/byte_view.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace persistence::db {

constexpr uint32_t kBlobDeflated = 1;
constexpr uint32_t kBlobStored = 2;
constexpr size_t kBlobHeaderSize = 8;

// The largest data a binary field may give by default: a value announcing more is damaged and is
// refused before anything is allocated for it (the same bound as a ZIP member's).
constexpr size_t kDefaultMaxBlobSize = size_t{256} << 20;
// The bound in use, a setting of the process (a tool may lower or raise it); 0 restores the default.
void SetMaxBlobSize(size_t bytes);
size_t MaxBlobSize();

// zlib at level 9 into a buffer of (size + 80) + (size + 80) / 9 bytes, which holds the stream of
// any input. False (buffer emptied) when zlib fails.
bool DeflateBlob(const uint8_t* data, size_t size, std::vector<uint8_t>* buffer);
// Inflates the zlib stream into exactly destinationSize bytes: false unless the stream is whole,
// checks out and gives exactly that many.
bool InflateBlob(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t destinationSize);

// The column value of `size` bytes.
std::vector<uint8_t> EncodeBlob(const uint8_t* data, size_t size);
// The length of the data a column value holds, checked against the value before anything is
// made of it: false for a value shorter than its header, an unknown mode, a length of 0 or above
// MaxBlobSize, a stored payload shorter than its length, and a zlib payload too short to give it.
bool BlobDataLength(platform::base::ByteView value, size_t* length);
// The data of a column value written straight into `length` bytes at destination (the length
// BlobDataLength gave): false when the value is damaged or does not give exactly that many. Only
// the bytes the payload delivers are written, so untouched room costs no memory.
bool DecodeBlobInto(platform::base::ByteView value, uint8_t* destination, size_t length);
// The same into a vector: false (data emptied) when BlobDataLength or the decoding fails.
bool DecodeBlob(platform::base::ByteView value, std::vector<uint8_t>* data);

} // namespace persistence::db
