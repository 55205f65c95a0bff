// A catalog setup whose script package holds the framework's script objects (object factory,
// command, option, event and selection bases), on a fresh session of the CAD host.
#pragma once

#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/TviaCadComm/framework_fixture.h"
#include "tests/plugin/proxy/core/proxy_constants.h"

#include <filesystem>

namespace wq5test {

// A call by name on a script object, and a one-value argument list for it.
inline mzComVariantC Call(const mzIDispatchC& object, const char* method,
                          const mzComVariantArrayC& arguments = {}) {
    return object.invokeWith(mzComStringC(method), arguments);
}
inline mzComVariantArrayC Args(const mzComVariantC& a) {
    mzComVariantArrayC list;
    list.append(a);
    return list;
}

class CatalogPackageTest : public CatalogSetupTest {
protected:
    CatalogPackageTest() {
        std::filesystem::create_directories(setupFolder / "scripts");
        std::filesystem::copy(std::filesystem::path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                              setupFolder / "scripts" / "package", std::filesystem::copy_options::recursive);
        EXPECT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
        nxopen::test::Reset();
        SetTestConstants();
    }
};

} // namespace wq5test
