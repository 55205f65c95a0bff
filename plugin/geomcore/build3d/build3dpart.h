// The PART command of the 3D build: one part document becomes an NX part, or an existing part is
// recorded. The command creates the part from its template, has the reader build its items, finishes
// it (names, material, physical properties, reference sets, attributes, layers), fires the
// document's creation events, saves it and, under Teamcenter, checks it in.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/reader.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/m3d/part.h"

class meta3dComPartC : public metaComC {
public:
    meta3dComPartC() : metaComC(mzComStringC("PART")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;

    // Every connection point gets a coordinate system "<name>_CSYS" (on the "csys" layer), a datum
    // axis "<name>_RA" along its Z direction and datum planes "<name>_RP" (normal X) and
    // "<name>_AP" (normal Z), on the "connect" layer.
    static void createConnectionPoints(const m3dConnectionsC& connPoints,
                                       mDocumentCreationOptionSettingsC& creationSettings);
    // Routing ports of the marked connection points and the routing anchors; the update's result.
    static int createFittingPortsFromConnectionPoints(const m3dConnectionsC& connPoints,
                                                      mDocumentCreationOptionSettingsC& creationSettingsOwner,
                                                      const m3dPartC& part);
    // One colour and translucency on every body of the part; the colour index applied or -1.
    static int setPartColorAndTranslucency(const unsigned int& partTag, const vectorC3d<double>& color,
                                           double translucency, bool useDefaultColors);
};

// The description NX keeps of a part is at most this long.
inline constexpr int32_t kPartDescriptionLength = 131;
