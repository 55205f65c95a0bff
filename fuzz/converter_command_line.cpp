// The converter's command line: any text, the file it names is a part of it.
#include "converter/app/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string file = converter::app::CommandLineFile(line.c_str());
    if (file.size() > line.size()) std::abort();
    if (!file.empty() && line.find(file) == std::string::npos) std::abort();
    return 0;
}
