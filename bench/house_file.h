// The sample house as an object file, made by the converter's program as `make demo` makes it
// (its textures beside it), in a temporary folder of the benchmark's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

// The folder goes when the program ends.
struct HouseFolder {
    std::filesystem::path path;
    ~HouseFolder() {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
};

// The path of the house's object file; empty when the converter could not make it.
inline std::string HouseObjectFile() {
    static HouseFolder kept;
    static const std::string file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "wq5_house_XXXXXX").string();
        if (!mkdtemp(pattern.data())) return std::string();
        kept.path = pattern;
        const std::filesystem::path folder = pattern;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(WQ5_SAMPLES) / "house"))
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename(), error);
        const std::string command = std::string("'") + WQ5_CONVERT_OBJECT + "' '" +
                                    (folder / "house.dae").string() + "' /S:30 >/dev/null 2>&1";
        const std::filesystem::path made = folder / "house.z3q";
        return std::system(command.c_str()) == 0 && std::filesystem::exists(made) ? made.string()
                                                                                  : std::string();
    }();
    return file;
}

} // namespace bench
