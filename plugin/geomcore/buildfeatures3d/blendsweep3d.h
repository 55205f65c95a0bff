// The BLEND and SWEEP node commands of the 3D build. Both run inside the item walk with the part
// context (ugPartC) as the reader's data.
#pragma once

#include "plugin/TviaMetaApi/metaread/reader.h"

// An edge blend (round) or chamfer of the edges that the blend's reference faces give: the edges of
// faces (BLENDFACES) or the edges where two faces meet (BLENDFACESINTER).
class meta3dComFeatBlendC : public metaComC {
public:
    meta3dComFeatBlendC() : metaComC(mzComStringC("BLEND")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

// A ruled solid between the two sketches SWEEPSKLIST names, united with the part's body or
// subtracted from it. A second sketch that faces the first is built reflected in its own plane;
// the document keeps its sketch as it was.
class meta3dComFeatSweepC : public metaComC {
public:
    meta3dComFeatSweepC() : metaComC(mzComStringC("SWEEP")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};
