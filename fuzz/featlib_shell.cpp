// Any text as the shell document of a feature-library insertion: what the insertion reads of it
// (the pool path setting, CADIDENT, the variable set) and the graphics file named from them. Every
// variable of the copied set must be found again by its own name, and the graphics file is the
// part path with at most ".cgm" added.
#include "fuzz/meta_fuzz.h"
#include "plugin/geomcore/featureLib/featureLib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    metaObjectC doc;
    if (!meta_fuzz::Parse(data, size, doc)) return 0;
    const pShellHeaderC header(doc.getNode(), 0);
    mzComStringC pool, ident;
    pShellCurVarSetC variables;
    if (!featLib::readShellDocument(pShellDocBaseC(header.getDocument().getNode(), 0), pool, ident,
                                    variables))
        return 0;
    const mzComStringC path = pool + "\\" + ident;
    const mzComStringC cgm = featLib::cgmNameOf(path);
    meta_fuzz::Check(cgm.endsWith(mzComStringC(".cgm")));
    meta_fuzz::Check(cgm.length() == path.length() || cgm.length() == path.length() + 4);
    const int32_t count = variables.isValid() ? variables.getVariableCount() : 0;
    for (int32_t i = 0; i < count && i < 64; ++i) {
        int32_t ok = 0;
        const mzComStringC name = variables.getVariable(i).getName(ok);
        if (!ok) continue;
        const pShellVarValueC found = variables.findVariable(name);
        meta_fuzz::Check(found.isValid());
        found.getValue(ok);
    }
    return 0;
}
