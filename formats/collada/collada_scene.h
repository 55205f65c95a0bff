// Scene conversion: the node tree of the visual scene that the document instantiates, flattened
// into one model's vertices, triangles and parts, moved into scene coordinates (node transforms,
// the up axis turned to Z, the unit in metres), with a material bound to each part and each part
// labelled with the path of node names that leads to it.
#pragma once

#include "formats/collada/collada_document.h"

struct ColladaSceneOutput {
    std::vector<ColladaVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    std::vector<ColladaPart> parts; // each material with one reference the owner releases
    std::vector<std::string> partLabels;
    std::vector<std::string> refusals; // why an instance was left out

    ColladaSceneOutput() = default;
    ColladaSceneOutput(const ColladaSceneOutput&) = delete;
    ColladaSceneOutput& operator=(const ColladaSceneOutput&) = delete;
    ~ColladaSceneOutput() { ReleaseMaterials(); }
    // Drops the parts' material references (the parts keep their pointers cleared).
    void ReleaseMaterials();
};

// What one conversion may hold: the memory of its vertex, index, part and label lists (their
// capacity, checked before each list grows, the moving block counted twice) and of its labels and
// node paths, and the nodes it may visit. instance_node references can multiply a small document
// into any size; past these the conversion stops with std::length_error (the load fails as out of
// memory). Indices are 32-bit, so the vertex count stays far below their range.
constexpr size_t kColladaMaxSceneBytes = size_t{256} << 20;
constexpr size_t kColladaMaxNodeVisits = size_t{1} << 20;
// The text of node paths built over the whole conversion, held or not: a bound on its time.
constexpr size_t kColladaMaxPathBytes = size_t{1} << 30;

// The root matrix of an up axis: X up turns by pi/2 about Y, Y up by pi/2 about X, Z up is kept.
ColladaMatrix ColladaUpAxisMatrix(int32_t upAxis);

// False (nothing converted) when the document's scene names no visual scene. A scene beyond the
// limits above throws std::length_error.
bool ConvertColladaScene(ColladaDocument& document, ColladaSceneOutput& out);
bool ConvertColladaNodes(ColladaDocument& document, const ColladaMatrix& parent,
                         const std::vector<ColladaNode>& nodes, ColladaSceneOutput& out,
                         const std::string& prefix);
bool ConvertColladaNode(ColladaDocument& document, const ColladaMatrix& parent, const ColladaNode& node,
                        ColladaSceneOutput& out, const std::string& prefix);

// Parts that share a material become one (their triangles one after another); the first part's
// label gets " et.alt." when others joined it. Groups follow the order in which their materials
// first appear among the parts.
void MergePartsByMaterial(std::vector<uint32_t>& indices, std::vector<ColladaPart>& parts,
                          std::vector<std::string>& labels);

// The part-label data record: for each part "DE", its label, 0x01, 0x00; then a closing zero.
constexpr uint32_t kColladaPartLabelRecordType = 0x10000;
std::vector<BYTE> BuildPartLabelRecord(const std::vector<std::string>& labels);
