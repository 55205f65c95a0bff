// Part files are outside bytes: any file must be read or refused without harm, and a part read
// must write and read again as the same part. The input is the records; the digest is computed
// here, so that the fuzzer reaches past it into the record reader. The file is opened as fuzz.prt
// in a folder of its own, so that a component naming fuzz.prt is the part itself. Shape evaluation
// is off: the check of shape texts runs all the same, and OCCT's reader behind it is not the
// session's to harden.
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/testing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A folder of the process's own, removed when the process ends.
struct Folder {
    std::string path;
    Folder() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/wq5_fuzz_part_" + std::to_string(getpid());
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    const std::string text =
        nxopen::model::SealPartText(std::string(reinterpret_cast<const char*>(data), size));
    static const Folder folder;
    static const std::string path = folder.path + "/fuzz.prt";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const nxopen::model::ReadResult r = nxopen::model::OpenPartFile(path);
    // The part's attributes read alone: whatever the records, and the part's own when it read.
    std::vector<nxopen::model::Attribute> attributes;
    const bool attributesRead = nxopen::model::ReadPartAttributes(text, &attributes, nullptr);
    if (r.part != nxopen::model::kNullTag) {
        const auto& own = nxopen::test::Model().Alive(r.part)->attributes;
        if (!attributesRead || attributes.size() != own.size()) std::abort();
        for (size_t i = 0; i < own.size(); ++i)
            if (attributes[i].title != own[i].title || attributes[i].text != own[i].text) std::abort();
        // What was read writes, and reads back as the same part.
        const std::string again = nxopen::model::WritePart(r.part);
        const std::string dump = nxopen::test::Dump(r.part, false);
        const nxopen::model::ReadResult back = nxopen::model::ReadPart(again, "/nonexistent/back.prt");
        if (back.part == nxopen::model::kNullTag) std::abort();
        std::string other = nxopen::test::Dump(back.part, false);
        // The name follows the path.
        const size_t at = other.find("\"back\"");
        if (at != std::string::npos) other.replace(at, 6, "\"fuzz\"");
        if (other != dump) std::abort();
    }
    nxopen::test::Reset();
    return 0;
}
