// A saver that numbers texts as a container's string chunk does, a table's chunk, and a container
// of given strings and chunks loaded by the reader: round trips of the stored tables.
#pragma once

#include "persistence/container/reader/reader.h"
#include "persistence/container/saver.h"
#include "tests/support/qorn_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace wq5test {

// Texts become ids 100 + n in the order first met, as the string chunk of a container numbers them.
struct ListSaver : persistence::IqpSaver {
    std::vector<std::string> strings;
    uint32_t GetStringID(const char* text) override { return AddStringText(text); }
    uint16_t AddMaterial(Material_*) override { return 0; }
    bool Finish() override { return true; }
    uint32_t AddStringText(const char* text) override {
        const auto it = std::find(strings.begin(), strings.end(), text);
        if (it != strings.end()) return 100 + static_cast<uint32_t>(it - strings.begin());
        strings.emplace_back(text);
        return 100 + static_cast<uint32_t>(strings.size() - 1);
    }
    uint16_t AddMaterialWrapper(const qornvis::qvhMaterialWrapper&) override { return 0; }
};

inline Bytes ChunkOf(persistence::CObjToIDBase& table, persistence::IqpSaver* saver) {
    Bytes chunk(table.GetChunkSize());
    EXPECT_TRUE(table.WriteChunk(saver, chunk.data()));
    return chunk;
}

// A container of the saver's strings and the given table chunks, loaded by the reader.
struct Container {
    Container(const std::vector<std::string>& strings, std::vector<wq5test::QornChunk> chunks,
              bool skipTables = false) {
        chunks.insert(chunks.begin(), wq5test::QornChunk{1, wq5test::StringChunkData(strings)});
        bytes = wq5test::WriteQorn(chunks);
        storage =
            std::make_unique<persistence::CqpStorageMem>(bytes.data(), static_cast<UINT>(bytes.size()), 0);
        loader = std::make_unique<persistence::CqpLoader>(storage.get(), nullptr, 0, "stored");
        loaded = loader->LoadAll(skipTables);
    }
    Bytes bytes;
    std::unique_ptr<persistence::CqpStorageMem> storage;
    std::unique_ptr<persistence::CqpLoader> loader;
    bool loaded = false;
};

} // namespace wq5test
