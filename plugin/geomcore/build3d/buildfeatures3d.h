// The feature commands of the 3D build: the walk over a part's items, datum planes, extrusions and
// revolutions that add (BASE) or remove (CUT) material, drillings and the items kept in a history.
#pragma once

#include "plugin/TviaMetaApi/metaread/reader.h"

// Runs every feature item of the list in document order, items that a drilling resolves into
// included; sketches and planes are built by the features that use them.
class meta3dComPartItemsC : public metaComC {
public:
    meta3dComPartItemsC() : metaComC(mzComStringC("ITEMS")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

class meta3dComPlaneC : public metaComC {
public:
    meta3dComPlaneC() : metaComC(mzComStringC("PLANE")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

class meta3dComFeatBaseC : public metaComC {
public:
    meta3dComFeatBaseC() : metaComC(mzComStringC("BASE")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

class meta3dComFeatCutC : public metaComC {
public:
    meta3dComFeatCutC() : metaComC(mzComStringC("CUT")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

class meta3dComFeatDrillingC : public metaComC {
public:
    meta3dComFeatDrillingC() : metaComC(mzComStringC("DRILLING")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

class meta3dComFeatDrillingHistoryC : public metaComC {
public:
    meta3dComFeatDrillingHistoryC() : metaComC(mzComStringC("HISTORY")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};
