// Any text as a parametric document built into a part family in a fresh CAD host session with shape
// evaluation off: every run ends with the family built (its file in the run's folder) or with one
// of the builder's failure forms (errorC, or the proxies' exception of category "NX" or "NXOpen"),
// never with anything else. The document's pool folder is the run's own, whatever it names.
#include "fuzz/meta_fuzz.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/parametric/buildnxparam.h"
#include "tests/support/run_folder.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using meta_fuzz::Check;

const std::string& PoolFolder() {
    return wq5test::RunFolder("fuzz_parametric_build");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc) || !doc.isNamed("PDOC")) return 0;
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    const mDocumentCreationOptionSettingsC settings = getCreationOptions(doc).getSettings();
    settings.getSetting(mzComStringC("poolpath"), 1).setValue(mzComStringC::fromUtf8(PoolFolder().c_str()));
    settings.getSetting(mzComStringC("TemplateName"), 1).setValue("");
    // Each run builds anew: a file left by an earlier run would be reused.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(PoolFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    nxCreation3dS options;
    try {
        Check(nxParametricDocument::CreatePrepared(options, doc) == 0);
        Check(options.resultFile.startsWith(mzComStringC::fromUtf8((PoolFolder() + "/").c_str())));
    } catch (const cadExceptionC& e) {
        Check(e.getCategory() == mzComStringC("NX") || e.getCategory() == mzComStringC("NXOpen"));
    } catch (const errorC& e) {
        Check(e.getMessage().length() > 0);
    }
    return 0;
}
