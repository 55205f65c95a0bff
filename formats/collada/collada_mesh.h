// Mesh building: a mesh's primitive elements become de-duplicated vertices, three indices per
// triangle and one part per element, in the mesh's own coordinates, right after the mesh was read.
#pragma once

#include "formats/collada/collada_document.h"

#include <algorithm>
#include <string_view>
#include <vector>

// Padding of a float_array whose count claims more numbers than its text holds stops this many
// numbers beyond the text; the numbers that are missing read as 0 all the same.
constexpr size_t kColladaMaxPadding = size_t{1} << 20;

// Room for extra more elements; the capacity at least doubles, so that many small appends (one
// per element or per instance) stay linear.
template <class T> void ReserveMore(std::vector<T>& list, size_t extra) {
    const size_t needed = list.size() + extra;
    if (needed > list.capacity()) list.reserve(std::max(needed, list.capacity() * 2));
}

// A reference ("#id") names an id when it is exactly one character longer and, unless the id is
// empty, the id first occurs at position 1. The first character itself is not examined.
bool ReferenceMatches(std::string_view reference, std::string_view id);

// values = the numbers of the float_array text, padded with 0 up to its count.
void ParseSourceValues(ColladaSource& source);

// The stride of an element: its largest input offset plus one (1 without inputs); 0 when an
// offset is negative (such an element is not converted).
int64_t PrimitiveStride(const ColladaMeshPrimitives& element);

// Turns the first tupleCount index tuples of the element's p lists into vertices (appended, one per
// distinct tuple in the order of first occurrence) and appends one index per tuple (indexBase plus
// the tuple's vertex number). Tuples that the p lists do not hold completely are not made: the
// number of tuples made is returned.
size_t BuildPrimitiveVertices(const ColladaMesh& mesh, const ColladaMeshPrimitives& element,
                              size_t tupleCount, std::vector<ColladaVertex>& vertices,
                              std::vector<uint32_t>& indices, uint32_t indexBase = 0);

// Parses the sources' values and fills the five working lists of the mesh: triangles, polylists,
// polygons, tristrips and trifans in this order (lines are not converted), then face normals for
// vertices without one. Polygons are triangulated (collada_polygons.h); every triangle of a strip
// or a fan faces the way its first one does. Always true.
bool BuildColladaMesh(ColladaMesh& mesh, const std::string& geometryName);
