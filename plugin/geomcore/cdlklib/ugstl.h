// Binary STL files of a part and its loaded components from NX's faceted models, and the layers
// that are visible and in use.
#pragma once

#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/vectors.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace NXOpen {
class BasePart;
}

// One triangle: its three vertices and unit normal.
struct stlFace {
    double v1[3];
    double v2[3];
    double v3[3];
    double normal[3];
};

// A paged array: pages of 2^Bits zero-filled elements that never move; the table of pages grows by
// one page when the count reaches the capacity. Owns its pages.
template <class T, int Bits, class Manager> class pageMemT {
public:
    static constexpr uint64_t kPage = uint64_t(1) << Bits;
    T& push() {
        if (count_ == pages_.size() * kPage) pages_.push_back(std::make_unique<T[]>(kPage));
        T& slot = pages_[count_ / kPage][count_ % kPage];
        ++count_;
        return slot;
    }
    uint64_t count() const { return count_; }
    const T& operator[](uint64_t i) const { return pages_[i / kPage][i % kPage]; }
    uint64_t pageCount() const { return pages_.size(); }
    // The memory of page i, for a reader that takes the page over; released frees it early (its
    // elements are no longer read).
    T* page(uint64_t i) { return pages_[i].get(); }
    void releasePage(uint64_t i) { pages_[i].reset(); }
    void clear() {
        pages_.clear();
        count_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> pages_;
    uint64_t count_ = 0;
};

using stlFacetsT = pageMemT<stlFace, 10, PMemManager>;

// The part's bodies written as a binary STL file by NX's STL creator, with the part as work part
// and everything the export changes undone: 1, or 0 without bodies or when NX refused (messages).
int savePartAsSTL(unsigned int& partTag, mzComStringC fileName, int units);
// The part's and its loaded components' facets written as a binary STL file: 1, or 0 without
// facets (no file), when the file cannot be opened or a write or the close fails (the partial file
// is removed; warned).
int putFacetsStl(mzComStringC fileName, unsigned int partTag);
// Appends the facets of the part, placed by the column-major placement, and of its loaded
// components; context is the part occurrence the part is seen through (0 at the top). The display
// part, work occurrence and work view are put back however it ends.
void findFacets(unsigned int partTag, stlFacetsT& facets, matrixC4x4<double> placement, unsigned int context);
// Appends the triangles of a faceted model (none for models with facets of more than 3 vertices).
void findVerts(unsigned int model, stlFacetsT& facets, const matrixC4x4<double>& placement);
bool facetedModelVisibleInContext(unsigned int model, unsigned int context,
                                  std::map<unsigned int, int> visible);
// Layers 1 to 256, ascending, that are not inactive and hold an object.
std::vector<int> collectVisibleLayers(NXOpen::BasePart* part);
