// The comparison tests' exporter and viewer, assimp's command-line tool.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace wq5test {

// What assimp's own tool counts as faces of a file, or -1.
inline long AssimpFaces(const std::filesystem::path& file) {
    const std::string command = "assimp info '" + file.string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return -1;
    char line[4096];
    long faces = -1;
    while (fgets(line, sizeof line, pipe.get()))
        if (std::sscanf(line, "Faces: %ld", &faces) == 1) break;
    return faces;
}

} // namespace wq5test
