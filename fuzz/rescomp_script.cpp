// Resource scripts are outside text to the resource compiler: any script must compile or be
// refused with a ScriptError naming its place, never crash or run without end. The input is
// compiled as fuzz.rc in a folder of its own that also holds a header (ids.h) and a picture
// (image.png), so that includes and pictures can be reached; a script that includes itself must
// be refused too.
#include "tools/rescomp/script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A 1 x 1 PNG.
constexpr unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                  0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                  0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
                                  0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                                  0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
                                  0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

void Put(const std::string& path, const void* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// A folder of the process's own, removed when the process ends.
struct Folder {
    std::string path;
    Folder() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/wq5_fuzz_rescomp_" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        const std::string ids = "#define IDD_ONE 100\n#define IDS_TWO 200\n";
        Put(path + "/ids.h", ids.data(), ids.size());
        Put(path + "/image.png", kPng, sizeof kPng);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static const Folder folder;
    const std::string script = folder.path + "/fuzz.rc";
    Put(script, data, size);
    rescomp::Options options;
    options.includeDirs.push_back(folder.path);
    options.defines["FUZZ"] = 1;
    try {
        rescomp::Compile(script, options);
    } catch (const rescomp::ScriptError&) {
    }
    return 0;
}
