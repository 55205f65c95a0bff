// The sample setup folder with the installation's meta-tree store beside the core module, a part
// node that the framework's meta-object factory makes script objects for, and the callbacks of the
// sample configuration answered by the framework's script host.
#pragma once

#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "tests/plugin/TviaCadComm/framework_fixture.h"

#include <memory>

namespace wq5test {

class ExchangeTest : public CatalogSetupTest {
public:
    explicit ExchangeTest(int32_t level = kTraceLevelInfo) : CatalogSetupTest(level) {
        std::filesystem::copy_file(WQ5_TEST_METATREE_MODULE,
                                   core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        core.control()->addMetaObjectClass("PART");
        part = std::make_unique<metaObjectC>("PART{NAME{\"P1\"}}", 1, 0);
        EXPECT_TRUE(part->isValid());
    }
    // The records at the level from record `from` on.
    Lines MessagesFrom(size_t from, int32_t level) const {
        Lines out;
        const auto records = core.log();
        for (size_t i = from; i < records.size(); ++i)
            if (records[i].level == level) out.push_back(records[i].message);
        return out;
    }

    std::unique_ptr<metaObjectC> part;
};

} // namespace wq5test
