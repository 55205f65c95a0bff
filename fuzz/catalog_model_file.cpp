// A catalog model file as the scripting root opens it: any bytes give a completed tree or none; a
// completed one names the target in every document node it holds (a drawing or a check-in holds
// none and goes to the build as it is) and writes out whole.
#include "fuzz/meta_fuzz.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/proxy/core/prxScriptingRoot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mz_testing::SetMetaTreeApi(meta_fuzz::Store());
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        return (std::filesystem::path(tmp ? tmp : ".") / ("catalog_model_" + std::to_string(getpid())))
            .string();
    }();
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/in.trv3", out = folder + "/out.tmp";
    {
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::unique_ptr<metaObjectC> document = TviaCadProxies::RIVU::completedCatalogModel(
        mzComStringC::fromUtf8(file.c_str()), mzComStringC("pool"), mzComStringC("x"));
    meta_fuzz::Check(document != nullptr);
    if (document->getNode()) {
        m3dDocumentC view(document->getNode(), 0);
        const pageMemC<metaTreePtrT> nodes = view.collectDocumentNodes();
        for (int64_t i = 0; i < nodes.count(); ++i)
            meta_fuzz::Check(getCreationOptions(metaObjectC(nodes.at(i), 0))
                                 .getSetting(mzComStringC("PoolPath"), 0)
                                 .getValue() == mzComStringC("pool"));
        document->writeToFile(mzComStringC::fromUtf8(out.c_str()), 1, 1);
        std::remove(out.c_str());
    }
    std::remove(file.c_str());
    return 0;
}
