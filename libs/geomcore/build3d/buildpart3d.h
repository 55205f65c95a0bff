// The PART command of the 3D build: one part document becomes an NX part, or an existing part is
// recorded. The command creates the part from its template, has the reader build its items, finishes
// it (names, material, physical properties, reference sets, attributes, layers), fires the
// document's creation events, saves it and, under Teamcenter, checks it in.
#pragma once

#include "libs/TviaMetaApi/metaread/reader.h"

class meta3dComPartC : public metaComC {
public:
    meta3dComPartC() : metaComC(mzComStringC("PART")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;
};

// The description NX keeps of a part is at most this long.
inline constexpr int32_t kPartDescriptionLength = 131;
