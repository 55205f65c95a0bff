// For the P3D fuzz targets: a copy of the input whose header passes, whose chunk CRCs and digest
// match and whose unpacked sizes are bounded, so that mutations reach the records behind the
// checks. The signature, CRCs and digest would otherwise keep almost every mutation out.
#pragma once

#include "formats/codec/digests.h"
#include "formats/p3d/p3d_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace p3dfuzz {

constexpr DWORD kMaxUnpacked = 16u << 20;

inline std::vector<BYTE> Repaired(const uint8_t* data, size_t size) {
    std::vector<BYTE> file(data, data + size);
    if (size < kP3DFileHeaderSize) return file;
    P3DFileHeader header;
    LoadP3DFileHeader(file.data(), file.size(), &header);
    GetP3DSignature(header.signature);
    header.version = kP3DFormatVersion;
    header.word = kP3DHeaderWord;
    if (header.formatGuid != kP3DFormatViewerSave) header.formatGuid = kP3DFormatObjectConversion;
    StoreP3DFileHeader(header, file.data());
    size_t offset = kP3DFileHeaderSize;
    while (file.size() - offset >= kP3DChunkHeaderSize) {
        P3DChunkHeader chunk;
        LoadP3DChunkHeader(file.data() + offset, file.size() - offset, &chunk);
        const size_t stored = offset + kP3DChunkHeaderSize;
        if (!IsP3DDataChunk(chunk.type)) {
            if (chunk.type == kP3DChunkEnd && file.size() - stored >= kP3DDigestSize) {
                Sha512Digest sha;
                sha.Update(file.data(), stored);
                sha.Final(file.data() + stored);
            }
            break;
        }
        if (chunk.storedSize > file.size() - stored) break;
        Crc32Accumulator crc;
        crc.Update(file.data() + stored, chunk.storedSize);
        chunk.crc = crc.GetValue();
        chunk.unpackedSize = std::min(chunk.unpackedSize, kMaxUnpacked);
        StoreP3DChunkHeader(chunk, file.data() + offset);
        offset = stored + chunk.storedSize;
    }
    return file;
}

} // namespace p3dfuzz
