// The parametric part builder: a parametric document (root "PDOC") becomes one NX part that is a
// part-family template. Each model instance is a member (row) of the family, its attributes become
// typed part attributes, its features the primitives of buildparametricfeatures; the selected
// instance is applied and the part saved with its events. A family template of the same name is
// reused as it stands.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/geomcore/build3d/build3d.h"

class nxParametricDocument {
public:
    // 0 when the part was built or reused, its name in ctrl.resultFile; every failure raises errorC
    // or cadExceptionC (NX's own as category "NXOpen"), after the display is unsuppressed and a part
    // this build created is closed, so that a rerun builds it anew.
    static int Create(nxCreation3dS& ctrl, metaObjectC& obj);
    // Create for a document whose creation options stand as they are: the framework's option service
    // is not asked (tools and tests that run without the framework).
    static int CreatePrepared(nxCreation3dS& ctrl, metaObjectC& obj);
};
