// Mirror features: a feature of the part's items that names body features (FPBASEFEATS) and a
// datum plane (MIRRORPLANENAME); m3dFeatGenC::mirrorFeatures turns it into mirrored copies of the
// features, their sketches and the planes the sketches lie on.
#pragma once

#include "plugin/meta/features/featgen.h"

class m3dFeatMirrorBaseFeatC : public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatMirrorBaseFeatC, m3dBaseObjC)
    static mzComStringC tag() { return mzComStringC("FPBASEFEAT"); }
};

class m3dFeatMirrorBaseFeatsC : public metaObjKeyContainerTemplateC<m3dFeatMirrorBaseFeatC> {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatMirrorBaseFeatsC, metaObjKeyContainerTemplateC<m3dFeatMirrorBaseFeatC>)
    static mzComStringC tag() { return mzComStringC("FPBASEFEATS"); }

    int32_t countBaseFeatures() const { return countChildren("FPBASEFEAT"); }
    m3dFeatMirrorBaseFeatC at(int32_t i) const {
        return m3dFeatMirrorBaseFeatC(findChildByKeyNumber(i, "FPBASEFEAT"), 0);
    }
};

// The reflection about the plane through o with normal n (used as given), as a row matrix.
matrixC4x4<double> mirrorMatrix(const vectorC3d<double>& n, const vectorC3d<double>& o);
