// The SKETCH command of the 3D build: the sketch's loops as NX curves and, on the face, datum plane
// or plane of its own that carries it, an NX sketch holding them, recorded in the part context.
#pragma once

#include "plugin/TviaMetaApi/metaread/reader.h"

class meta3dComSketchC : public metaComC {
public:
    meta3dComSketchC() : metaComC(mzComStringC("SKETCH")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};
