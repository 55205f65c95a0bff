// Reference sets of a built part from its creation options ("REFSET..." settings of a kind and a
// name), the default reference set for placing it, and reference sets by name.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/meta/auxiliary/creaopts.h"

namespace NXOpen {
class BasePart;
class ReferenceSet;
} // namespace NXOpen

class nxRefSetC {
public:
    explicit nxRefSetC(NXOpen::BasePart* part) : part_(part) {}
    // For each "REFSET..." setting "kind:name", the part's objects of that kind go into the
    // reference set of that name (upper case), made in the work part when missing. Problems are
    // warnings; nothing is raised.
    void createRefSets(mDocumentCreationOptionSettingsC settings);
    NXOpen::BasePart* part() const { return part_; }

private:
    NXOpen::BasePart* part_;
};

// The name of the first "default:NAME" setting, upper case; "MODEL" with a warning when none.
mzComStringC getDefaultRefSet(mDocumentCreationOptionSettingsC settings);

// The part's reference set of the name, ignoring case; null when it has none.
NXOpen::ReferenceSet* findReferenceSet(NXOpen::BasePart* part, const mzComStringC& name);
