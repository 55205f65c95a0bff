// qorndump <file>: how a developer looks inside a "QORN" chunk container. Lists the header, the
// directory with each chunk's size and whether its data verifies, and the strings of chunk 1.
#include "persistence/container/reader/reader.h"

#include <cstdio>
#include <cstring>

namespace {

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

    void Strings() {
        for (uint32_t id = persistence::kFirstStoredString;; ++id) {
            const char* text = GetStringText(id);
            if (text == nullptr) break;
            std::printf("  string %u \"%s\"\n", id, text);
        }
    }
};

bool Header(persistence::IqpStorage& storage) {
    BYTE header[28];
    storage.SeekToBegin();
    if (!storage.Read(header, sizeof header) || std::memcmp(header, "QORN", 4) != 0) return false;
    std::printf("QORN container, %llu bytes\nformat ", static_cast<unsigned long long>(storage.GetLength()));
    for (int i = 4; i < 20; ++i)
        std::printf("%02x", header[i]);
    std::printf("\nheader size %u\n",
                header[24] | header[25] << 8 | header[26] << 16 | unsigned{header[27]} << 24);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qorndump <file>\n");
        return 2;
    }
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
    return 0;
}
