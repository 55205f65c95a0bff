// The parametric document ("PDOC"): a catalog part described by models, features, vectors and
// locations. Its operations come with the parametric model; here it is known by its tag.
#pragma once

#include "libs/meta/m3d/document.h"

class m3dParamDocumentC : public m3dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamDocumentC, m3dDocumentC)
    ~m3dParamDocumentC() override = default;
    static mzComStringC tag() { return mzComStringC("PDOC"); }
};
