// Part files are outside bytes: any file must be read or refused without harm, and a part read
// must write and read again as the same part. The input is the records; the digest is computed
// here, so that the fuzzer reaches past it into the record reader. Shape evaluation is off: body
// texts go to the kernel only from files whose digest is right, and OCCT's reader is not the
// session's to harden.
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/testing.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    const std::string text =
        nxopen::model::SealPartText(std::string(reinterpret_cast<const char*>(data), size));
    const nxopen::model::ReadResult r = nxopen::model::ReadPart(text, "/nonexistent/fuzz.prt");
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
