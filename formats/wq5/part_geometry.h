// The geometry of one export part as a stream of 16-bit control words with quantised vertex
// deltas and back-references, and the test whether a part is a transformed copy of another.
#pragma once

#include "formats/importers/records/object_body.h"
#include "formats/wq5/export_model.h"

#include <cstdint>
#include <vector>

// The depth-first walk over neighbours goes no deeper; faces it leaves start walks of their own.
constexpr int kWq5MaxTraversalDepth = 1000;

struct PartStream {
    std::vector<uint8_t> bytes;
    float uvRange[4] = {1e10f, -1e10f, 1e10f, -1e10f}; // minimum u, maximum u, minimum v, maximum v
    uint32_t vertexCount = 0;
    uint32_t faceCount = 0;
    uint32_t wordCount = 0;
};

// The per-model scratch state of the coder (emission flags and numbers of the vertices, visited
// flags of the faces), made once for all parts.
struct PartCoderScratch {
    explicit PartCoderScratch(const ExportModel& model)
        : emission(model.vertices.size(), kNotEmitted), visited(model.faces.size(), 0) {}
    static constexpr uint32_t kNotEmitted = 0xFFFFFFFFu;
    std::vector<uint32_t> emission;
    std::vector<uint8_t> visited;
};

// Codes part `part` with the merged materials. False when the stream would pass its limit of
// four control words per face (the block then fails: a part record must hold what its stream does).
bool EncodePartGeometry(const ExportModel& model, const MergedMaterials& merged, uint32_t part,
                        PartCoderScratch& scratch, PartStream* out);

// Face area measures of a part, largest first, with the face numbers (within the part) they
// belong to; computed once per part for the instance search.
struct PartAreas {
    std::vector<double> areas;
    std::vector<uint32_t> faces;
};
PartAreas SortedPartAreas(const ExportModel& model, uint32_t part);

// Whether part `candidate` is part `source` moved by one affine transform (rows 0 to 3, the first
// three columns, row vectors: translation in row 3), within 1e-4 on every corner.
bool FindPartInstance(const ExportModel& model, const MergedMaterials& merged, uint32_t source,
                      const PartAreas& sourceAreas, uint32_t candidate, const PartAreas& candidateAreas,
                      float transform[12]);
