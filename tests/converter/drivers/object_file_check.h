// What the decoder says of a written object file: whether it is whole (header, every chunk's
// CRC, the end chunk and the digest) and how many triangles its objects' models hold.
#pragma once

#include "converter/drivers/object_file_format.h"
#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "formats/p3d/codec/p3d_decoder.h"
#include "formats/p3d/p3d_file.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>

namespace wq5test {

struct ObjectFileCheck {
    bool whole = false;
    int objects = -1;
    long triangles = -1;
};

// The engine must be started (the decoder builds engine objects).
inline ObjectFileCheck CheckObjectFile(const std::filesystem::path& file) {
    ObjectFileCheck check;
    const std::string bytes = ReadFileBytes(file);
    P3DFileReader reader(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    if (reader.CheckHeader(kObjectFileFormats) != P3DHeaderCheck::kOk) return check;
    P3DChunkInfo info;
    P3DCursor records;
    while (reader.NextChunk(&info, &records)) {
    }
    check.whole = reader.IsWhole();
    qornVector<Object_*> objects;
    if (P3DDecode(file.string().c_str(), kObjectFileFormats, &objects, nullptr) != S_OK) return check;
    check.objects = 0;
    check.triangles = 0;
    for (Object_* object : objects.items()) {
        if (!object || !object->model) continue;
        ++check.objects;
        ModelStatistics statistics{};
        object->model->GetStatistics(&statistics, nullptr);
        check.triangles += statistics.faceCount;
    }
    ReleaseObjectList(&objects);
    return check;
}

} // namespace wq5test
