// Any text as a neutral document built by the 3D build in a fresh CAD host session with shape
// evaluation off: every run ends with a result or with one of the build's failure forms (the
// exception of the proxies with category "NXOpen" or "Unknown" and its text kept as the error text,
// or a script's exception), never with anything else. Every part and assembly of the document is
// made in a folder of the run's own, whatever its settings name.
#include "fuzz/meta_fuzz.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/helpers.h"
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
    return wq5test::RunFolder("fuzz_part_build");
}

// Every part and assembly document of the tree builds into the run's folder from no template.
void Confine(metaTreeApi* api, metaTreePtrT root) {
    for (metaTreePtrT n = root; n; n = meta_fuzz::Next(api, n, root)) {
        const metaObjectC node(n, 0);
        if (!node.isNamed("PART") && !node.isNamed("ASSEMBLY")) continue;
        const mDocumentCreationOptionSettingsC settings = getCreationOptions(node).getSettings();
        settings.getSetting(mzComStringC("poolpath"), 1)
            .setValue(mzComStringC::fromUtf8(PoolFolder().c_str()));
        settings.getSetting(mzComStringC("TemplateName"), 1).setValue("");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    Confine(meta_fuzz::Store(), doc.getNode());
    nxCreation3dS options;
    localData3dC local(options);
    try {
        Check(build3dPrepared(doc.getNode(), local) == 1);
        // Whatever the document names, its parts stay in the run's folder.
        Check(options.resultFile.length() == 0 ||
              options.resultFile.startsWith(mzComStringC::fromUtf8((PoolFolder() + "/").c_str())));
    } catch (const cadExceptionC& e) {
        Check(e.getCategory() == mzComStringC("NXOpen") || e.getCategory() == mzComStringC("Unknown"));
        Check(e.getText() == options.errorText);
    } catch (const mzComPtrT<mzIException>&) {
        Check(options.errorText.length() > 0);
    }
    return 0;
}
