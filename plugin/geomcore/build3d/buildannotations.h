// Annotations of a built part: the ANNOTATIONSETS command colours faces and puts texts on them as
// PMI coordinate notes, and turns custom-dimension sets into PMI dimensions shown in the standard
// views the document names.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/reader.h"
#include "plugin/meta/m3d/annotationsets.h"

#include <vector>

namespace NXOpen {
class View;
}

class meta3dComAnnotationSetsC : public metaComC {
public:
    meta3dComAnnotationSetsC() : metaComC(mzComStringC("ANNOTATIONSETS")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

// The dimensions of the set in the work part; the number of elements in the set. An unknown view
// number or dimension type raises errorC; the dimensions built before stay.
int createAnnotationsForWorkPart(m3dAnnotationSetCustomDimC dimSet);
// One PMI dimension between the points, its text at textPosition, shown in the views (the first
// gives its plane).
void createCustomDimension(vectorC3d<double> firstPoint, vectorC3d<double> secondPoint,
                           vectorC3d<double> textPosition, int alignment, mzComStringC text,
                           mzComStringC type, std::vector<NXOpen::View*> views);
// A coordinate note of the text with a leader to the face at argPoint, set off along argNormal by
// half the diagonal of the face's body; 1 when made, 0 for face 0. NX's failures raise errorC.
int create3DTextAttribute(unsigned int targetFaceTag, mzComStringC faceText, vectorC3d<double> argPoint,
                          vectorC3d<double> argNormal);

// The lettering alignment position of a VIEWTEXTALIGN code (8, bottom centre, for unknown codes).
int alignmentPositionOf(int code);
// The text shown before a dimension's value: "L=25" gives "L=", "Length 25" "Length =", "25"
// nothing and "Width" "Width=".
mzComStringC dimensionLabelOf(const mzComStringC& text);
