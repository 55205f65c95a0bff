/*
 * Finds the NX part that a feature command works on and reports the command's problems, either as
 * a warning after which the caller continues or as an exception that unwinds it.
 */
#include "plugin/geomcore/buildfeatures3d/featurecontext3d.h"

#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_disp.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/auxiliary/objnames.h"

namespace buildfeatures3d {

NXOpen::Part* nxPartOf(const ugPartC& part) {
    // A tag that resolves to something other than a part makes the cast null and also falls
    // through to the work part.
    if (part.ugActivePart != 0)
        if (auto* found = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(part.ugActivePart)))
            return found;
    // Null when the session has no work part, which BuildSweep tests for.
    return NXOpen::Session::GetSession()->Parts()->Work();
}

void warn(TviaCadXchg::warnLevel level, const ugPartC& part, const mzComStringC& message,
          const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(
        level, mzComStringC("Geometry engine; part '") + partDocumentName(part) + "'", message,
        mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

void fail(NXOpen::Part* part, const mzComStringC& what, const mzComStringC& node, const mzComStringC& reason,
          const char* file, unsigned line) {
    // Must precede the throw, or a suppressed display would stay frozen after the failure.
    UF_CALL(UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY));
    // A null part gives an empty name, so the text starts "Part '';".
    const mzComStringC leaf = part ? NXStr2Str(part->Leaf()) : mzComStringC();
    throw errorC(formatErrorText(
        mzComStringC("Part '") + leaf + "'; " + what + ": '" + node + "'. Reason: " + reason, file, line));
}

} // namespace buildfeatures3d
