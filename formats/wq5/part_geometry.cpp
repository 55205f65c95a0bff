// Coding part geometry into control-word streams, and finding parts that copy others.
#include "formats/wq5/part_geometry.h"

#include "platform/base/little_endian.h"
#include "platform/d3dx9/d3dx9math.h"

#include <cmath>
#include <cstring>

namespace {

// Codes one part as a stream of control words, and tests whether one part is a moved copy of
// another. The coder walks the faces depth first across shared edges, so that a face can reuse
// vertices sent shortly before. A face takes one to three records; each brings at most one new
// vertex as quantised deltas, and the last closes the face with references counted back from the
// newest vertex. A reader has to follow the previous values, the vertex count and the current
// material in step, so the order of output in Emit is part of the format. Copies are found by
// pairing faces by area rank and testing the transform between the largest two.
class PartCoder {
public:
    PartCoder(const ExportModel& model, const MergedMaterials& merged, const ExportPart& part,
              PartCoderScratch& scratch, PartStream* out)
        : model_(model), merged_(merged), part_(part), scratch_(scratch), out_(out) {}

    bool Run() {
        const uint32_t end = part_.firstFace + part_.faceCount;
        for (uint32_t f = part_.firstFace; f < end; ++f) {
            // The scratch is shared between parts, so this part's entries are cleared first; a
            // vertex sent by an earlier part must be sent again here.
            scratch_.visited[f] = 0;
            for (uint32_t corner : model_.faces[f].corners)
                scratch_.emission[corner] = PartCoderScratch::kNotEmitted;
            if (!Textured(f)) continue;
            for (uint32_t corner : model_.faces[f].corners) {
                const ExportVertex& v = model_.vertices[corner];
                out_->uvRange[0] = std::min(out_->uvRange[0], v.u);
                out_->uvRange[1] = std::max(out_->uvRange[1], v.u);
                out_->uvRange[2] = std::min(out_->uvRange[2], v.v);
                out_->uvRange[3] = std::max(out_->uvRange[3], v.v);
            }
        }
        const float minimum[5] = {part_.box[0], part_.box[1], part_.box[2], out_->uvRange[0],
                                  out_->uvRange[2]};
        const float maximum[5] = {part_.box[3], part_.box[4], part_.box[5], out_->uvRange[1],
                                  out_->uvRange[3]};
        for (int i = 0; i < 5; ++i) {
            origin_[i] = minimum[i];
            const float extent = maximum[i] - minimum[i];
            // A flat axis gets scale 0, which codes 0 instead of dividing by zero. A u or v extent
            // of at most 1e-10 serves as its own scale, and the tiny products also truncate to 0.
            // Otherwise, with an extent of 8, a value 2 above the minimum lands at a quarter of
            // the steps.
            if (i < 3)
                scale_[i] = extent == 0 ? 0.0f : kObjectQuantisationSteps / extent;
            else
                scale_[i] = std::fabs(extent) <= 1e-10f ? extent : kObjectQuantisationSteps / extent;
        }
        out_->bytes.reserve(out_->bytes.size() + 16 * size_t{part_.faceCount});
        // Starts a walk at each face not reached yet: separate pieces of the part, and faces where
        // the depth limit cut a walk short.
        for (uint32_t f = part_.firstFace; f < end && ok_; ++f)
            if (!scratch_.visited[f]) Visit(f, 0);
        return ok_;
    }

private:
    bool Textured(uint32_t face) const {
        const uint16_t m = merged_.faceMaterials[face];
        return m < merged_.materials.size() && (merged_.materials[m].flags & kExportMaterialColourTexture);
    }

    // Slot of a vertex in the history, 0 for the newest, or 4 when absent.
    int Rank(uint32_t vertex) const {
        for (int i = 0; i < 4; ++i)
            if (history_[i] == static_cast<int64_t>(vertex)) return i;
        return 4;
    }
    bool Is(int slot, uint32_t vertex) const { return history_[slot] == static_cast<int64_t>(vertex); }

    void Visit(uint32_t f, int depth) {
        // A face refused for its depth stays unmarked, so Run or another path can still code it.
        // Marking before the recursion keeps rings of neighbours from coding a face twice.
        if (!ok_ || scratch_.visited[f] || depth > kWq5MaxTraversalDepth) return;
        scratch_.visited[f] = 1;
        if (!CodeFace(f)) {
            ok_ = false;
            return;
        }
        const ExportFace& face = model_.faces[f];
        if (!(face.flags & kExportFaceHasNeighbour)) return;
        // CodeFace has just put this face's corners into slots 0 to 2, so three distinct corners
        // give edge scores 1, 2 and 3, and the edge between the two newest is crossed first. The
        // scores are taken before the recursion changes the history.
        int score[3];
        for (int k = 0; k < 3; ++k)
            score[k] = Rank(face.corners[k]) + Rank(face.corners[(k + 1) % 3]);
        int order[3] = {0, 1, 2};
        for (int i = 1; i < 3; ++i)
            for (int j = i; j > 0 && score[order[j]] < score[order[j - 1]]; --j)
                std::swap(order[j], order[j - 1]);
        for (int k : order) {
            const uint32_t n = face.neighbours[k];
            if (n == f - part_.firstFace || n >= part_.faceCount) continue;
            Visit(part_.firstFace + n, depth + 1);
        }
    }

    bool CodeFace(uint32_t f) {
        const ExportFace& face = model_.faces[f];
        ++out_->faceCount;
        int fresh[3];
        int freshCount = 0;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = face.corners[k];
            if (scratch_.emission[v] != PartCoderScratch::kNotEmitted) continue;
            bool seen = false; // a corner repeating a vertex of this face is brought once
            for (int i = 0; i < freshCount; ++i)
                seen = seen || face.corners[fresh[i]] == v;
            if (!seen) fresh[freshCount++] = k;
        }
        // One record goes out for each new corner, or a single one when there is none. The last
        // closes the face, because its references need all three corners to be numbered.
        switch (freshCount) {
        case 0:
            return Emit(f, -1, true);
        case 1:
            return Emit(f, fresh[0], true);
        case 2:
            return Emit(f, fresh[0], false) && Emit(f, fresh[1], true);
        default:
            const uint32_t own = f - part_.firstFace;
            // With three new vertices the order is free, so the ends of an edge with a neighbour
            // go last: for edge 0 the order 2, 1, 0 leaves corners 0 and 1 in slots 0 and 1, ready
            // for that neighbour. The references come out as 0, 1, 2 and cost no bytes.
            if (face.neighbours[0] != own) return Emit(f, 2, false) && Emit(f, 1, false) && Emit(f, 0, true);
            if (face.neighbours[1] != own) return Emit(f, 0, false) && Emit(f, 2, false) && Emit(f, 1, true);
            return Emit(f, 1, false) && Emit(f, 0, false) && Emit(f, 2, true);
        }
    }

    // Truncates to a step and keeps the low 16 bits, so -3 becomes 65533. NaN, infinity and
    // magnitudes from 9.0e18 up give 0, since a cast beyond int64_t is undefined.
    uint16_t Quantise(float value, int axis) const {
        const float d = (value - origin_[axis]) * scale_[axis];
        if (!std::isfinite(d) || std::fabs(d) >= 9.0e18f) return 0;
        return static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
    }

    // One record: a new vertex at corner newCorner (or none), closing the face or not.
    bool Emit(uint32_t f, int newCorner, bool closes) {
        // Each face is coded once in at most three records, so a regular walk stays below four a
        // face; reaching the limit fails the whole part.
        if (uint64_t{out_->wordCount} >= 4 * uint64_t{part_.faceCount}) return false;
        const ExportFace& face = model_.faces[f];
        std::vector<uint8_t>& bytes = out_->bytes;
        // The control word is complete only after its data, so two bytes are held open. Their
        // place is kept as an index because appending can move the vector's storage.
        const size_t controlAt = bytes.size();
        platform::base::AppendU16(bytes, 0);
        uint16_t control = 0;
        if (newCorner >= 0) {
            const uint32_t vertex = face.corners[newCorner];
            scratch_.emission[vertex] = vertexCounter_++;
            ++out_->vertexCount;
            history_[3] = history_[2];
            history_[2] = history_[1];
            history_[1] = history_[0];
            history_[0] = vertex;
            const ExportVertex& v = model_.vertices[vertex];
            const float values[5] = {v.x, v.y, v.z, v.u, v.v};
            const uint16_t bits[5] = {kStreamDeltaX, kStreamDeltaY, kStreamDeltaZ, kStreamDeltaU,
                                      kStreamDeltaV};
            const int axes = Textured(f) ? 5 : 3;
            uint16_t delta[5] = {};
            for (int i = 0; i < axes; ++i) {
                const uint16_t q = Quantise(values[i], i);
                // Deltas wrap modulo 65536, and adding them the same way restores the value: from
                // 60000 to 100 the delta is 5636. A zero delta is left out.
                delta[i] = static_cast<uint16_t>(q - previous_[i]);
                previous_[i] = q;
                if (delta[i]) control |= bits[i];
            }
            // A vertex on the same steps as the one before sets no delta bit and would look like a
            // record without a vertex, so a zero x delta is sent for it.
            if (!(control & kStreamNewVertex)) control |= kStreamDeltaX;
            for (int i = 0; i < axes; ++i)
                if (control & bits[i]) platform::base::AppendU16(bytes, delta[i]);
        }
        bool swapped = false;
        if (closes) {
            const uint32_t* c = face.corners;
            int first = 0;
            if (newCorner >= 0) {
                first = newCorner;
                const uint32_t next = c[(first + 1) % 3], after = c[(first + 2) % 3];
                // The new vertex leads; the other two are exchanged if that puts more of them in
                // their history slots. With history 7, 5, 9 and corners 7, 9, 5, the exchanged
                // order matches twice and the straight one not at all. A tie stays straight.
                swapped = (Is(1, after) + Is(2, next)) > (Is(1, next) + Is(2, after));
            } else {
                // Without a new vertex any corner may lead, in either direction. The first of the
                // six orders with the most matches wins; with no match, corner 0 leads in straight
                // order.
                int best = 0;
                for (int k = 0; k < 3; ++k) {
                    const uint32_t v0 = c[k], v1 = c[(k + 1) % 3], v2 = c[(k + 2) % 3];
                    const int straight = Is(0, v0) + Is(1, v1) + Is(2, v2);
                    const int turned = Is(0, v0) + Is(1, v2) + Is(2, v1);
                    if (straight > best) {
                        best = straight;
                        first = k;
                        swapped = false;
                    }
                    if (turned > best) {
                        best = turned;
                        first = k;
                        swapped = true;
                    }
                }
                history_[3] = history_[0];
                history_[0] = c[first];
            }
            const uint32_t second = swapped ? c[(first + 2) % 3] : c[(first + 1) % 3];
            const uint32_t third = swapped ? c[(first + 1) % 3] : c[(first + 2) % 3];
            history_[1] = second;
            history_[2] = third;
            const uint32_t corners[3] = {c[first], second, third};
            uint32_t references[3];
            // Counts back from the newest vertex: after 10 vertices, number 9 gives 0 and number 6
            // gives 3. A reference equal to its own position (0, 1, 2) is implied and not written.
            for (int i = 0; i < 3; ++i)
                references[i] = vertexCounter_ - scratch_.emission[corners[i]] - 1;
            const uint16_t referenceBits[3] = {kStreamReference0, kStreamReference1, kStreamReference2};
            bool wide = false;
            for (int i = 0; i < 3; ++i) {
                if (references[i] != static_cast<uint32_t>(i)) control |= referenceBits[i];
                wide = wide || references[i] > 255;
            }
            const uint16_t material = merged_.faceMaterials[f];
            // Sent on a change, after the deltas and before the references. The coder starts at
            // material 0, so an opening run of material 0 is not announced.
            if (material != currentMaterial_) {
                control |= kStreamMaterial;
                platform::base::AppendU16(bytes, material);
                currentMaterial_ = material;
            }
            // One reference above 255 widens all the written ones: 0, 1, 300 writes just the 300,
            // in two bytes. Two bytes are enough because WriteObjectBlock rejects parts with more
            // than 0xFFFF vertices.
            if (wide) control |= kStreamWideReferences;
            for (int i = 0; i < 3; ++i) {
                if (!(control & referenceBits[i])) continue;
                if (wide)
                    platform::base::AppendU16(bytes, static_cast<uint16_t>(references[i]));
                else
                    bytes.push_back(static_cast<uint8_t>(references[i]));
            }
        } else {
            control |= kStreamNoFace;
        }
        // A clear bit tells that the last two corners were exchanged, so that the winding can be
        // restored.
        if (!swapped) control |= kStreamStraightOrder;
        bytes[controlAt] = static_cast<uint8_t>(control);
        bytes[controlAt + 1] = static_cast<uint8_t>(control >> 8);
        ++out_->wordCount;
        return true;
    }

    const ExportModel& model_;
    const MergedMaterials& merged_;
    const ExportPart& part_;
    PartCoderScratch& scratch_;
    PartStream* out_;
    // After a face closes, slots 0 to 2 hold its corners in coded order. The signed 64-bit type
    // lets -1 mark an empty slot without clashing with a vertex index.
    int64_t history_[4] = {-1, -1, -1, -1};
    uint16_t previous_[5] = {};
    uint16_t currentMaterial_ = 0;
    uint32_t vertexCounter_ = 0;
    float origin_[5] = {};
    float scale_[5] = {};
    bool ok_ = true;
};

// Compared with squared doubled areas, so it matches a cross product about 3.2e-5 long.
constexpr double kMinimumArea = 1e-9;
constexpr float kCornerTolerance = 1e-4f;

void CornersOf(const ExportModel& model, uint32_t face, D3DXVECTOR3 out[3]) {
    for (int k = 0; k < 3; ++k) {
        const ExportVertex& v = model.vertices[model.faces[face].corners[k]];
        out[k] = D3DXVECTOR3(v.x, v.y, v.z);
    }
}

// Rows N = (c1 - c0) x (c2 - c0), c1 - c0, c2 - c0 and c0 (with 1 in the fourth column).
bool FaceFrame(const ExportModel& model, uint32_t face, D3DXMATRIX* frame) {
    D3DXVECTOR3 c[3];
    CornersOf(model, face, c);
    const D3DXVECTOR3 e1 = c[1] - c[0], e2 = c[2] - c[0];
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    // The frame's determinant is |N|^2, so this refuses nearly singular frames before one is
    // inverted. It is ten times stricter than kMinimumArea: a face measuring 5e-9 is ranked but
    // gives no frame.
    if (D3DXVec3LengthSq(&n) < 1e-8f) return false;
    *frame =
        D3DXMATRIX(n.x, n.y, n.z, 0, e1.x, e1.y, e1.z, 0, e2.x, e2.y, e2.z, 0, c[0].x, c[0].y, c[0].z, 1);
    return true;
}

bool Near(float a, float b) {
    return std::fabs(a - b) <= kCornerTolerance;
}

} // namespace

bool EncodePartGeometry(const ExportModel& model, const MergedMaterials& merged, uint32_t part,
                        PartCoderScratch& scratch, PartStream* out) {
    *out = PartStream{};
    if (part >= model.parts.size()) return false;
    // A new coder for each part starts history, deltas and material afresh, so no stream depends
    // on another.
    return PartCoder(model, merged, model.parts[part], scratch, out).Run();
}

PartAreas SortedPartAreas(const ExportModel& model, uint32_t part) {
    const ExportPart& p = model.parts[part];
    PartAreas out;
    out.areas.resize(p.faceCount);
    out.faces.resize(p.faceCount);
    for (uint32_t i = 0; i < p.faceCount; ++i) {
        out.areas[i] = FaceAreaMeasure(model, model.faces[p.firstFace + i]);
        out.faces[i] = i;
    }
    // The comparison reads areas by face number, so they are put in rank order afterwards. Areas
    // 2, 8, 2 give faces 1, 0, 2 and areas 8, 2, 2; ties keep face order, which helps copies pair
    // up.
    StableSortIndices(out.faces, [&](uint32_t a, uint32_t b) { return out.areas[a] > out.areas[b]; });
    std::vector<double> sorted(p.faceCount);
    for (uint32_t i = 0; i < p.faceCount; ++i)
        sorted[i] = out.areas[out.faces[i]];
    out.areas.swap(sorted);
    return out;
}

bool FindPartInstance(const ExportModel& model, const MergedMaterials& merged, uint32_t source,
                      const PartAreas& sourceAreas, uint32_t candidate, const PartAreas& candidateAreas,
                      float transform[12]) {
    const ExportPart& s = model.parts[source];
    const ExportPart& c = model.parts[candidate];
    if (s.faceCount != c.faceCount) return false;
    std::memset(transform, 0, 12 * sizeof(float));
    // Two empty parts match with an all-zero transform; the return also protects the accesses to
    // element 0 below.
    if (s.faceCount == 0) return true;
    const std::vector<double>& sa = sourceAreas.areas;
    const std::vector<double>& ca = candidateAreas.areas;
    if (sa[0] < kMinimumArea || ca[0] < kMinimumArea) return false;
    for (size_t j = 1; j < sa.size() && sa[j] >= kMinimumArea && ca[j] >= kMinimumArea; ++j) {
        // A cheap filter before any corner is compared: areas must keep their proportion to the
        // largest within 0.1 percent. Source 8, 2 against candidate 8, 4 gives 0.5 and is refused.
        const double ratio = (sa[j] / ca[j]) * (ca[0] / sa[0]);
        if (ratio < 0.999 || ratio > 1.001) return false;
    }
    auto textured = [&](uint16_t m) {
        return m < merged.materials.size() && (merged.materials[m].flags & kExportMaterialColourTexture);
    };
    const uint32_t sourceAnchor = s.firstFace + sourceAreas.faces[0];
    const uint32_t candidateAnchor = c.firstFace + candidateAreas.faces[0];
    const uint16_t anchorMaterial = merged.faceMaterials[sourceAnchor];
    // Materials compare by merged index, so equal ones left in separate entries count as
    // different.
    if (anchorMaterial != merged.faceMaterials[candidateAnchor]) return false;
    if (textured(anchorMaterial))
        for (int k = 0; k < 3; ++k) {
            const ExportVertex& a = model.vertices[model.faces[sourceAnchor].corners[k]];
            const ExportVertex& b = model.vertices[model.faces[candidateAnchor].corners[k]];
            if (!Near(a.u, b.u) || !Near(a.v, b.v)) return false;
        }
    D3DXMATRIX sourceFrame, candidateFrame, inverse, m;
    if (!FaceFrame(model, sourceAnchor, &sourceFrame) || !FaceFrame(model, candidateAnchor, &candidateFrame))
        return false;
    if (!D3DXMatrixInverse(&inverse, nullptr, &sourceFrame)) return false;
    // D3DX multiplies row vectors from the left, so a source point first goes into the source
    // face's frame and then out through the candidate's. This takes corner k of one anchor to
    // corner k of the other.
    D3DXMatrixMultiply(&m, &inverse, &candidateFrame);
    // Faces pair by rank, and the descending order lets the loop stop at the first tiny face. A
    // failed pair just means that the candidate is not stored as an instance of this source.
    for (size_t j = 0; j < sa.size() && sa[j] >= kMinimumArea; ++j) {
        const uint32_t sf = s.firstFace + sourceAreas.faces[j];
        const uint32_t cf = c.firstFace + candidateAreas.faces[j];
        const uint16_t material = merged.faceMaterials[sf];
        if (material != merged.faceMaterials[cf]) return false;
        const bool uv = textured(material);
        D3DXVECTOR3 corners[3], moved[3];
        CornersOf(model, sf, corners);
        for (int k = 0; k < 3; ++k)
            D3DXVec3TransformCoord(&moved[k], &corners[k], &m);
        bool matched = false;
        // A copied face may start at another corner but must keep its winding: turn 1 pairs source
        // corners 0, 1, 2 with candidate corners 1, 2, 0.
        for (int turn = 0; turn < 3 && !matched; ++turn) {
            matched = true;
            for (int k = 0; k < 3 && matched; ++k) {
                const ExportVertex& target = model.vertices[model.faces[cf].corners[(k + turn) % 3]];
                const ExportVertex& from = model.vertices[model.faces[sf].corners[k]];
                matched = Near(moved[k].x, target.x) && Near(moved[k].y, target.y) &&
                          Near(moved[k].z, target.z) &&
                          (!uv || (Near(from.u, target.u) && Near(from.v, target.v)));
            }
        }
        if (!matched) return false;
    }
    // The fourth column of an affine matrix is 0, 0, 0, 1 and is left out; elements 9 to 11 hold
    // the translation.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            transform[3 * row + col] = m.m[row][col];
    return true;
}
