// A neutral model document file as the catalog's batch conversion and loadTRV3 read it: any bytes
// give a document or none, and a document's nodes can be walked and its root named.
#include "fuzz/meta_fuzz.h"
#include "plugin/cadlink/commandsupport.h"
#include "plugin/meta/m3d/document.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mz_testing::SetMetaTreeApi(meta_fuzz::Store());
    static const std::string file = [] {
        const char* tmp = std::getenv("TMPDIR");
        return (std::filesystem::path(tmp ? tmp : ".") /
                ("neutral_document_" + std::to_string(getpid()) + ".trv3"))
            .string();
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::unique_ptr<metaObjectC> document =
        cadlink::documentFromFile(mzComStringC::fromUtf8(file.c_str()));
    meta_fuzz::Check(document != nullptr);
    if (document->getNode()) {
        m3dDocumentC view(document->getNode(), 0);
        const pageMemC<metaTreePtrT> nodes = view.collectDocumentNodes();
        (void)nodes.count();
        (void)view.getName();
    }
    std::remove(file.c_str());
    return 0;
}
