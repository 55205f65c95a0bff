// Outside bytes as a material file of the viewer control: the binary forms read from memory, or
// the whole file (binary, else the ini text form) read from disk. The first byte chooses. A file
// that is not read leaves the record clear; one that is read holds names that end.
#include "fuzz/process_folder.h"
#include "player/control/material_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

static const std::filesystem::path& Folder() {
    return ProcessFolder("fuzz_player_material_file");
}

static bool Clear(const MaterialRecord& r) {
    const MaterialRecord zero{};
    return std::memcmp(&r.diffuse, &zero.diffuse, sizeof zero.diffuse) == 0 && r.power == 0 && !r.name &&
           !r.colorTextureName && !r.bumpTextureName && !r.reflectionTextureName && !r.attachedModelName;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    MaterialRecord record{};
    if (data[0] & 1) {
        const std::string file = (Folder() / "material.qpm").string();
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(data + 1, 1, size - 1, f);
            std::fclose(f);
        }
        if (!player::LoadMaterialFile(file, &record)) Require(Clear(record));
    } else {
        const player::BinaryMaterial result = player::ReadBinaryMaterial({data + 1, size - 1}, &record);
        if (result != player::BinaryMaterial::Read) Require(Clear(record));
    }
    for (const char* name : {record.colorTextureName, record.bumpTextureName, record.reflectionTextureName})
        if (name) Require(std::strlen(name) < size);
    ClearMaterialRecord(&record);
    return 0;
}
