// Outside bytes as the mass exit's density file: the first line is the material asked for, the rest
// the file. The text reader and the exit's own read of the file must agree, and a density found is
// always a finite number.
#include "platform/nxopen/testing.h"
#include "plugin/cadlink/pellikmasscalc/pellikmasscalc.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

std::string TempFile() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/fuzz_density_" + std::to_string(getpid()) + ".txt";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t end = input.find('\n');
    const std::string material = input.substr(0, end == std::string::npos ? input.size() : end);
    const std::string text = end == std::string::npos ? std::string() : input.substr(end + 1);
    const auto found = findDensity(text, material);
    if (found) Require(std::isfinite(found->density));
    // Texts with NUL bytes are read differently by C's line reader; the rest must agree.
    if (text.find('\0') != std::string::npos || material.find('\0') != std::string::npos) return 0;
    nxopen::test::Reset();
    const std::string path = TempFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    nxopen::test::SetVariable("MT_VELTRA_DENSITY_FILE", path);
    const double density = GetDensityFromFile(material.c_str());
    std::remove(path.c_str());
    if (found)
        Require(density == found->density);
    else
        Require(density == -1);
    return 0;
}
