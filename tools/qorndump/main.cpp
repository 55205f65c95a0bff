// qorndump <file>: how a developer looks inside a "QORN" chunk container. Lists the header, the
// directory with each chunk's size and whether its data verifies, the strings of chunk 1 and the
// records of the tables it knows. Records are listed from the chunk bytes: nothing is decoded or
// loaded, so no engine is needed.
#include "persistence/container/reader/reader.h"

#include "platform/base/little_endian.h"
#include "platform/usage/usage.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr wq5usage::Usage
    kUsage("qorndump", "usage: qorndump FILE\n"
                       "Lists a \"QORN\" chunk container: the header, the directory with each chunk's\n"
                       "size and whether its data verifies, the strings of chunk 1 and the records of\n"
                       "the tables it knows.\n");

// The loader with its directory open to the listing.
class Dumper : public persistence::CqpLoader {
public:
    using CqpLoader::CqpLoader;

    void Directory() {
        if (!m_pDirectory) return;
        std::printf("directory: %zu chunks\n", m_pDirectory->size());
        for (const auto& [id, entry] : *m_pDirectory) {
            persistence::CqpChunkLoader chunk(this, entry);
            const char* state = entry.dataSize == 0 ? "no data"
                                : chunk.IsValid()   ? "verified"
                                                    : "damaged (header, size or checksum differs)";
            std::printf("  chunk %u: %u bytes at %u, checksum %u, %s\n", id, entry.dataSize, entry.offset,
                        entry.checksum, state);
        }
    }

    // The records of the known tables, each read within its verified chunk's data only.
    void Tables() {
        for (uint32_t id : {persistence::kBlobChunk, persistence::kMaterialChunk}) {
            persistence::QornChunkEntry entry;
            if (!GetChunkEntry(entry, id)) continue;
            persistence::CqpChunkLoader chunk(this, entry);
            if (chunk.IsValid()) Entries(id, chunk.Data(), chunk.Size());
        }
        for (uint32_t id : {persistence::kTextureChunk, persistence::kModelLoadRefExChunk,
                            persistence::kModelLoadRefChunk}) {
            persistence::QornChunkEntry entry;
            if (!GetChunkEntry(entry, id)) continue;
            persistence::CqpChunkLoader chunk(this, entry);
            if (chunk.IsValid()) Records(id, chunk.Data(), chunk.Size());
        }
    }

    void Strings() {
        for (uint32_t id = persistence::kFirstStoredString;; ++id) {
            const char* text = GetStringText(id);
            if (text == nullptr) break;
            std::printf("  string %u \"%s\"\n", id, text);
        }
    }

private:
    void Entries(uint32_t id, const BYTE* data, uint32_t size);
    void Records(uint32_t id, const BYTE* data, uint32_t size);
    std::string Text(uint32_t stringId);
};

const char* TableName(uint32_t id) {
    switch (id) {
    case persistence::kMaterialChunk:
        return "materials";
    case persistence::kTextureChunk:
        return "textures";
    case persistence::kBlobChunk:
        return "blobs";
    case persistence::kModelLoadRefExChunk:
        return "extended model load references";
    default:
        return "model load references";
    }
}

} // namespace

// Size-prefixed entries: identifiers count from 1.
void Dumper::Entries(uint32_t id, const BYTE* data, uint32_t size) {
    if (size < 16 || platform::base::LoadU32(data + 4) < 16 || platform::base::LoadU32(data + 4) > size) {
        std::printf("table %u (%s): damaged header\n", id, TableName(id));
        return;
    }
    const uint32_t count = platform::base::LoadU32(data + 8);
    std::printf("table %u (%s): %u entries\n", id, TableName(id), count);
    uint32_t pos = platform::base::LoadU32(data + 4);
    for (uint32_t i = 0; i < count; ++i) {
        if (size - pos < 12) {
            std::printf("  entry %u: runs past the chunk\n", i + 1);
            return;
        }
        const uint32_t header = platform::base::LoadU32(data + pos + 4);
        const uint32_t blob = platform::base::LoadU32(data + pos + 8);
        if (header < 12 || header > size - pos || blob > size - pos - header) {
            std::printf("  entry %u: damaged entry header\n", i + 1);
            return;
        }
        std::printf("  entry %u: %u bytes\n", i + 1, blob);
        pos += header + blob;
    }
}

// Fixed-size records: identifiers are positions from 0; texts by their string ids.
void Dumper::Records(uint32_t id, const BYTE* data, uint32_t size) {
    if (size < 20 || platform::base::LoadU32(data + 4) < 20 || platform::base::LoadU32(data + 4) > size) {
        std::printf("table %u (%s): damaged header\n", id, TableName(id));
        return;
    }
    const uint32_t count = platform::base::LoadU32(data + 8);
    const uint32_t stride = platform::base::LoadU32(data + 12);
    const uint32_t own = id == persistence::kModelLoadRefExChunk ? 20 : 12;
    std::printf("table %u (%s): %u records of %u bytes\n", id, TableName(id), count, stride);
    if (stride == 0) return; // records of no bytes hold nothing to list
    uint32_t pos = platform::base::LoadU32(data + 4);
    for (uint32_t i = 0; i < count; ++i) {
        if (stride > size - pos) {
            std::printf("  record %u: runs past the chunk\n", i);
            return;
        }
        if (stride < own) {
            std::printf("  record %u: %u bytes, too short\n", i, stride);
        } else if (id == persistence::kModelLoadRefExChunk) {
            const BYTE* r = data + pos;
            std::printf("  record %u: %s extent %g %g %g flags %u\n", i,
                        Text(platform::base::LoadU32(r)).c_str(), platform::base::LoadF32(r + 4),
                        platform::base::LoadF32(r + 8), platform::base::LoadF32(r + 12),
                        platform::base::LoadU32(r + 16));
        } else {
            const BYTE* r = data + pos;
            std::printf("  record %u: %s %s %s\n", i, Text(platform::base::LoadU32(r)).c_str(),
                        Text(platform::base::LoadU32(r + 4)).c_str(),
                        Text(platform::base::LoadU32(r + 8)).c_str());
        }
        pos += stride;
    }
}

std::string Dumper::Text(uint32_t stringId) {
    if (stringId == 0) return "-";
    const char* text = GetStringText(stringId);
    return text ? "\"" + std::string(text) + "\"" : "(string " + std::to_string(stringId) + " missing)";
}

namespace {

bool Header(persistence::IqpStorage& storage) {
    BYTE header[28];
    storage.SeekToBegin();
    if (!storage.Read(header, sizeof header) || std::memcmp(header, "QORN", 4) != 0) return false;
    std::printf("QORN container, %llu bytes\nformat ", static_cast<unsigned long long>(storage.GetLength()));
    for (int i = 4; i < 20; ++i)
        std::printf("%02x", header[i]);
    std::printf("\nheader size %u\n", platform::base::LoadU32(header + 24));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    if (argc < 2) return kUsage.Wrong("a container file is needed");
    if (wq5usage::IsOptionLike(argv[1])) return kUsage.Unknown(argv[1]);
    if (argc > 2) return kUsage.Unknown(argv[2]);
    CFile* file = new CFile;
    if (!file->Open(argv[1], CFile::modeRead | CFile::shareDenyWrite)) {
        delete file;
        std::fprintf(stderr, "qorndump: cannot open %s\n", argv[1]);
        return 1;
    }
    persistence::CqpStorageFile storage(file, true);
    if (!Header(storage)) {
        std::fprintf(stderr, "qorndump: %s is not a QORN container\n", argv[1]);
        return 1;
    }
    Dumper loader(&storage, nullptr, 0, argv[1]);
    // Foreign formats are listed as well: without a callback every format GUID is read.
    const bool loaded = loader.LoadAll(true);
    loader.Directory();
    if (!loaded) {
        std::fprintf(stderr, "qorndump: the directory is damaged\n");
        return 1;
    }
    loader.Strings();
    loader.Tables();
    return 0;
}
