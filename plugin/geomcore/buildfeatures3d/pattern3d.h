// The FEATPATTERN node command of the 3D build: one CAD pattern feature of a built feature, laid out
// as the pattern sketch's points show (a grid, a circle, or any points), or, when the host makes no
// clean pattern, the neutral pattern resolved into individual features.
#pragma once

#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/reader.h"
#include "plugin/meta/features/patterndetect.h"

#include <utility>
#include <vector>

class meta3dComFeatPatC : public metaComC {
public:
    meta3dComFeatPatC() : metaComC(mzComStringC("FEATPATTERN")) {}
    void execute(metaReaderC& reader, metaTreePtrT node, void* data) override;

    // Each builds a pattern of the features of the list in the work part and answers its tag, or 0
    // when none was made (everything made on the way undone). The linear and circular ones add the
    // instance positions to suppress when they made an instance set instead of a pattern feature.
    unsigned int createLinearPattern(uf_list_p_t& featList, const matrixC4x4<double>& matrix,
                                     featPatternGeomLinearC& linear, pageMemC<int>& suppress);
    unsigned int createCircularPattern(uf_list_p_t& featList, const matrixC4x4<double>& matrix,
                                       featPatternGeomCircleC& circle, pageMemC<int>& suppress);
    unsigned int createGeneralPattern(uf_list_p_t& featList, const matrixC4x4<double>& matrix,
                                      m3dFeatPatternC pattern, pageMemC<int>& suppress);
};

// The detected grid is small enough to build: at most 100 000 cells and four cells per point.
// createLinearPattern makes nothing for a grid beyond it.
bool gridWithinBounds(const featPatternGeomLinearC& linear);

// The grid cells (i along the first direction, k along the second; i outer) that the points leave
// empty, found through a hash of the instance indices; none when the points fill the grid or the
// grid is out of bounds.
std::vector<std::pair<int, int>> emptyGridCells(const featPatternGeomLinearC& linear);

// The value occurs in the list; false for an empty list.
bool isInIntList(const pageMemC<int>& list, int value);
