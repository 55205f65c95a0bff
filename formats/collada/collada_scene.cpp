/*
 * Flattens the node tree of the instantiated visual scene into the flat lists of one
 * ColladaSceneOutput, then regroups those lists by material and packs their labels. ConvertNode
 * and ConvertNodes recurse through children and instance_node targets, passing the accumulated
 * world matrix and the path of names down; ConvertInstance appends a transformed copy of a
 * geometry at each instance it meets. One Expansion travels by reference through the whole
 * recursion, so its budgets cover the conversion and not a single branch. The part, label and
 * index lists must stay in step, because MergePartsByMaterial addresses a part's label by the
 * part's position.
 */
#include "formats/collada/collada_scene.h"

#include "formats/collada/collada_materials.h"
#include "formats/collada/collada_mesh.h"
#include "formats/collada/collada_readers.h"

#include "engine/scene/material.h"
#include "engine/scene/model_loss.h"
#include "platform/d3dx9/d3dx9math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace {

// Both matrix types hold their sixteen floats in the same order, so the bytes are copied without
// transposing. The code below therefore treats a ColladaMatrix as D3DX does, with row vectors and
// the translation in the fourth row.
D3DXMATRIX ToD3DX(const ColladaMatrix& m) {
    D3DXMATRIX out;
    std::memcpy(&out, m.data(), sizeof out);
    return out;
}
ColladaMatrix FromD3DX(const D3DXMATRIX& m) {
    ColladaMatrix out;
    std::memcpy(out.data(), &m, sizeof m);
    return out;
}

// Library nodes being expanded through instance_node, innermost last, the nesting depth and what
// the conversion has spent of its limits. Memory is counted as the output really holds it (the
// capacity of its lists and the text of its labels) and checked before a list grows, counting the
// old block and the new one that live side by side while it moves.
struct Expansion {
    // Works as a stack: ConvertNode pushes a target before expanding it and pops it afterwards, so
    // it holds just the targets still open on the current branch.
    std::vector<const ColladaNode*> libraryNodes;
    int depth = 0;
    // Grows for the whole conversion and is never taken back, unlike depth, so a node reached
    // through several references counts once for each.
    size_t visits = 0;
    // Text of finished labels plus the node paths of the current branch; the string objects
    // themselves are counted in Held.
    size_t labelBytes = 0;
    size_t pathsBuilt = 0;

    static size_t Held(const ColladaSceneOutput& out) {
        return out.vertices.capacity() * sizeof(ColladaVertex) + out.indices.capacity() * sizeof(uint32_t) +
               out.parts.capacity() * sizeof(ColladaPart) + out.partLabels.capacity() * sizeof(std::string);
    }
    void Check(const ColladaSceneOutput& out, size_t more) const {
        const size_t held = Held(out) + labelBytes;
        // The first comparison must come first: with held above the limit, the subtraction would
        // wrap to a huge size_t and let the request pass.
        if (held > kColladaMaxSceneBytes || more > kColladaMaxSceneBytes - held)
            throw std::length_error("COLLADA scene beyond its memory limit");
    }
    // Makes room for extra more entries: doubling, or as much as the budget leaves, or exactly.
    template <class T> void Grow(const ColladaSceneOutput& out, std::vector<T>& list, size_t extra) {
        const size_t needed = list.size() + extra;
        if (needed <= list.capacity()) return;
        // Keeps the byte counts computed below from overflowing, since needed * sizeof(T) then
        // stays within the limit.
        if (needed > kColladaMaxSceneBytes / sizeof(T))
            throw std::length_error("COLLADA scene beyond its memory limit");
        const size_t held = Held(out) + labelBytes;
        const size_t room = held < kColladaMaxSceneBytes ? (kColladaMaxSceneBytes - held) / sizeof(T) : 0;
        // With size 90, capacity 100 and extra 20, needed is 110: ample room gives capacity 200,
        // room for 150 gives 150, and room for 105 gives 110, which Check then refuses. Held still
        // includes the old block at that moment, so both blocks are paid for.
        const size_t capacity = std::max(needed, std::min(list.capacity() * 2, room));
        Check(out, capacity * sizeof(T));
        list.reserve(capacity);
    }
};

// Declared ahead because ConvertNodes and ConvertNode call each other.
bool ConvertNode(ColladaDocument& document, const ColladaMatrix& parent, const ColladaNode& node,
                 ColladaSceneOutput& out, const std::string& prefix, Expansion& expansion);

bool ConvertNodes(ColladaDocument& document, const ColladaMatrix& parent,
                  const std::vector<ColladaNode>& nodes, ColladaSceneOutput& out, const std::string& prefix,
                  Expansion& expansion) {
    for (const ColladaNode& node : nodes)
        ConvertNode(document, parent, node, out, prefix, expansion);
    return true;
}

void ConvertInstance(ColladaDocument& document, const D3DXMATRIX& world,
                     const ColladaInstanceGeometry& instance, ColladaSceneOutput& out,
                     const std::string& path, Expansion& expansion) {
    const ColladaGeometry* geometry = nullptr;
    // The first geometry with a matching id wins; an instance that matches none adds nothing and
    // is not recorded as a refusal.
    for (const ColladaGeometry& g : document.geometries)
        if (ReferenceMatches(instance.url, g.id)) {
            geometry = &g;
            break;
        }
    if (!geometry) return;
    const ColladaMesh& mesh = geometry->mesh;
    // Measures the labels as they will read after the path is put in front: a path of 4 characters
    // and a label of 3 cost 4 + 1 + 3 + 1 = 9, for the space and the terminator.
    size_t labelBytes = 0;
    for (const std::string& label : mesh.partLabels)
        labelBytes += path.size() + 1 + label.size() + 1;
    expansion.Check(out, labelBytes);
    // All four lists get their room before the first is changed, so running into the limit here
    // leaves no list longer than the others.
    expansion.Grow(out, out.vertices, mesh.builtVertices.size());
    expansion.Grow(out, out.indices, mesh.builtIndices.size());
    expansion.Grow(out, out.parts, mesh.builtParts.size());
    expansion.Grow(out, out.partLabels, mesh.partLabels.size());
    expansion.labelBytes += labelBytes;
    // Where this instance starts in each list. With 8 vertices and 36 indices already present, a
    // mesh index 3 becomes 11 and a first triangle 0 becomes 12.
    const size_t bV = out.vertices.size(), bI = out.indices.size(), bP = out.parts.size();

    // Normals go through the inverse transpose; a world without inverse leaves them as they are.
    D3DXMATRIX inverse, normalMatrix;
    if (D3DXMatrixInverse(&inverse, nullptr, &world))
        D3DXMatrixTranspose(&normalMatrix, &inverse);
    else
        D3DXMatrixIdentity(&normalMatrix);
    const float unit = document.asset.unitMeter;
    // The transform works on the copy in out; the built mesh stays in its own coordinates, so
    // another instance can place it again.
    out.vertices.insert(out.vertices.end(), mesh.builtVertices.begin(), mesh.builtVertices.end());
    for (size_t i = bV; i < out.vertices.size(); ++i) {
        ColladaVertex& v = out.vertices[i];
        D3DXVECTOR3 p(v.position[0], v.position[1], v.position[2]), n(v.normal[0], v.normal[1], v.normal[2]);
        D3DXVec3TransformCoord(&p, &p, &world);
        // The normal transform ignores translation. The unit factor is likewise left out for
        // normals and applies to positions alone.
        D3DXVec3TransformNormal(&n, &n, &normalMatrix);
        // Scaling comes after the world matrix, so node translations are converted too: with a
        // unit of 0.01, a world x of 250 becomes 2.5.
        v.position[0] = p.x * unit;
        v.position[1] = p.y * unit;
        v.position[2] = p.z * unit;
        v.normal[0] = n.x;
        v.normal[1] = n.y;
        v.normal[2] = n.z;
        if (!std::isfinite(v.position[0]) || !std::isfinite(v.position[1]) || !std::isfinite(v.position[2])) {
            // nan or inf would go into the object file as they are: the mesh is refused.
            out.vertices.resize(bV);
            out.refusals.push_back("mesh \"" + geometry->id + "\": a position is not a finite number");
            return;
        }
    }
    for (const uint32_t index : mesh.builtIndices)
        out.indices.push_back(index + static_cast<uint32_t>(bV));
    // A world that mirrors turns the faces inside out: swapping two corners of each triangle
    // keeps them facing outwards.
    const float mirror = world._11 * (world._22 * world._33 - world._23 * world._32) -
                         world._12 * (world._21 * world._33 - world._23 * world._31) +
                         world._13 * (world._21 * world._32 - world._22 * world._31);
    // The sign comes from the determinant of the upper 3x3 part. A scale of (-1, 1, 1) gives -1,
    // and a triangle 0, 1, 2 becomes 0, 2, 1. The loop starts at bI so that earlier instances keep
    // their winding.
    if (mirror < 0)
        for (size_t t = bI; t + 2 < out.indices.size(); t += 3)
            std::swap(out.indices[t + 1], out.indices[t + 2]);
    out.parts.insert(out.parts.end(), mesh.builtParts.begin(), mesh.builtParts.end());
    out.partLabels.insert(out.partLabels.end(), mesh.partLabels.begin(), mesh.partLabels.end());

    const std::vector<ColladaInstanceMaterial>& bindings = instance.instanceMaterials;
    for (size_t k = 0; k < mesh.builtParts.size(); ++k) {
        ColladaPart& part = out.parts[bP + k];
        // The output releases whatever pointer a part holds, so the copied one is cleared before a
        // material is bound. Without bindings it stays null, which ReleaseMaterials skips.
        part.material = nullptr;
        if (!bindings.empty()) {
            const std::string& symbol = mesh.partMaterialSymbols[k];
            // The last binding is the fallback for a symbol that none of them carries: with
            // bindings for "a" and "b", a part with symbol "c" gets the material of "b".
            const ColladaInstanceMaterial* binding = &bindings.back();
            for (const ColladaInstanceMaterial& b : bindings)
                if (b.symbol == symbol) {
                    binding = &b;
                    break;
                }
            CreateColladaMaterial(document, binding->target, &part.material);
        }
        std::string& label = out.partLabels[bP + k];
        label = path + " " + label;
        // bI counts indices and firstTriangle counts triangles, hence the division by three.
        part.firstTriangle += static_cast<uint32_t>(bI / 3);
        part.meshIndex = static_cast<uint32_t>(bP + k);
    }
}

// The node of that id among the nodes and their children, depth first; bounded by the nesting
// the conversion goes to.
const ColladaNode* FindNode(const std::vector<ColladaNode>& nodes, const std::string& url, int depth = 0) {
    if (depth >= kColladaMaxNodeDepth) return nullptr;
    // A node is tested before its children, and the first match in document order is returned.
    for (const ColladaNode& n : nodes) {
        if (ReferenceMatches(url, n.id)) return &n;
        if (const ColladaNode* inner = FindNode(n.children, url, depth + 1)) return inner;
    }
    return nullptr;
}

bool ConvertNode(ColladaDocument& document, const ColladaMatrix& parent, const ColladaNode& node,
                 ColladaSceneOutput& out, const std::string& prefix, Expansion& expansion) {
    if (expansion.depth >= kColladaMaxNodeDepth) return true; // deeper nesting is not converted
    // Bounds the work that depth cannot: if each node instances the next one twice, ten levels
    // already make 1023 visits.
    if (++expansion.visits > kColladaMaxNodeVisits)
        throw std::length_error("COLLADA scene beyond its node limit");
    ++expansion.depth;
    const D3DXMATRIX local = ToD3DX(node.matrix), parentMatrix = ToD3DX(parent);
    D3DXMATRIX world;
    // With row vectors the left matrix applies first: the node's own transform, then its parent's.
    // The up axis rotation given as the root matrix therefore acts last.
    D3DXMatrixMultiply(&world, &local, &parentMatrix);
    const ColladaMatrix worldMatrix = FromD3DX(world);
    // The path of names is held while the node's subtree converts.
    const size_t pathBytes = prefix.size() + 1 + node.name.size() + 1;
    expansion.Check(out, pathBytes);
    // pathsBuilt never passes the limit, so this subtraction cannot wrap.
    if (pathBytes > kColladaMaxPathBytes - expansion.pathsBuilt)
        throw std::length_error("COLLADA scene beyond its node path limit");
    expansion.pathsBuilt += pathBytes;
    expansion.labelBytes += pathBytes;
    // The separator is added even after an empty prefix, so a path built from the scene root
    // begins with a space: " House Roof".
    const std::string path = prefix + " " + node.name;

    // Children are converted before the node's own geometry, so their parts come first in the
    // output; this order also decides which material MergePartsByMaterial ranks first.
    ConvertNodes(document, worldMatrix, node.children, out, path, expansion);
    for (const ColladaInstanceGeometry& instance : node.instanceGeometries)
        ConvertInstance(document, world, instance, out, path, expansion);
    if (!node.instanceControllers.empty()) NoteModelLoss("skinned mesh not converted");
    for (const std::string& url : node.instanceNodes) {
        const ColladaNode* target = nullptr;
        // Only the top level of the library nodes is searched here; the visual scenes are searched
        // through their whole depth, and only when the library has no match.
        for (const ColladaNode& n : document.libraryNodes)
            if (ReferenceMatches(url, n.id)) {
                target = &n;
                break;
            }
        // Exporters also instance nodes of a visual scene.
        for (size_t v = 0; !target && v < document.visualScenes.size(); ++v)
            target = FindNode(document.visualScenes[v].nodes, url);
        if (!target) continue;
        // A reference back to a node that is being expanded would never end: it is refused.
        const auto& open = expansion.libraryNodes;
        // A target counts as open only until its expansion ends, so two siblings can instance the
        // same node and each gets its copy.
        if (std::find(open.begin(), open.end(), target) != open.end()) continue;
        expansion.libraryNodes.push_back(target);
        // The target hangs below this node: its own matrix is combined with worldMatrix, and its
        // name extends this path.
        ConvertNode(document, worldMatrix, *target, out, path, expansion);
        expansion.libraryNodes.pop_back();
    }
    // The path's memory is given back here, while pathsBuilt keeps the amount because it bounds
    // the total work.
    expansion.labelBytes -= pathBytes;
    --expansion.depth;
    return true;
}

} // namespace

void ColladaSceneOutput::ReleaseMaterials() {
    for (ColladaPart& part : parts)
        if (part.material) {
            // Clearing the pointer makes a second call harmless, which matters because the
            // destructor calls this again.
            part.material->Release();
            part.material = nullptr;
        }
}

ColladaMatrix ColladaUpAxisMatrix(int32_t upAxis) {
    D3DXMATRIX m;
    if (upAxis == kColladaXUp)
        D3DXMatrixRotationY(&m, 1.5707964f);
    else if (upAxis == kColladaYUp)
        D3DXMatrixRotationX(&m, 1.5707964f);
    else
        D3DXMatrixIdentity(&m);
    return FromD3DX(m);
}

bool ConvertColladaScene(ColladaDocument& document, ColladaSceneOutput& out) {
    const ColladaVisualScene* scene = nullptr;
    for (const ColladaVisualScene& s : document.visualScenes)
        if (ReferenceMatches(document.sceneUrl, s.id)) {
            scene = &s;
            break;
        }
    if (!scene) return false;
    const ColladaMatrix root = ColladaUpAxisMatrix(document.asset.upAxis);
    // Looks at the first contributor only, by substring, so text around the product name does not
    // matter. The flag has to be set before the nodes are converted, since material creation
    // receives the document during that pass.
    if (!document.asset.contributors.empty()) {
        const std::string& tool = document.asset.contributors.front().authoringTool;
        for (const char* sketchUp : {"Google SketchUp 5", "Google SketchUp 6", "Google SketchUp 7"})
            if (tool.find(sketchUp) != std::string::npos) document.fromSketchUp = true;
    }
    ConvertColladaNodes(document, root, scene->nodes, out, std::string());
    return true;
}

bool ConvertColladaNodes(ColladaDocument& document, const ColladaMatrix& parent,
                         const std::vector<ColladaNode>& nodes, ColladaSceneOutput& out,
                         const std::string& prefix) {
    // Each call starts with fresh counters, but what out already holds still counts against the
    // memory limit.
    Expansion expansion;
    return ConvertNodes(document, parent, nodes, out, prefix, expansion);
}

bool ConvertColladaNode(ColladaDocument& document, const ColladaMatrix& parent, const ColladaNode& node,
                        ColladaSceneOutput& out, const std::string& prefix) {
    Expansion expansion;
    return ConvertNode(document, parent, node, out, prefix, expansion);
}

// Parts (first 0, count 2, material A), (2, 1, B) and (3, 4, A) become (0, 6, A) and (6, 1, B).
// The vertices are not touched, as only the order of the triangles changes. labels must have an
// entry for each part.
void MergePartsByMaterial(std::vector<uint32_t>& indices, std::vector<ColladaPart>& parts,
                          std::vector<std::string>& labels) {
    if (parts.empty()) return;
    // Materials ordered by their first appearance: a stable order of their identities.
    std::unordered_map<const Material_*, size_t> rank;
    // emplace keeps the rank a material already has: A, B, A gives A rank 0 and B rank 1. Null is
    // a key like the others, so parts without a material form a group too.
    for (const ColladaPart& p : parts)
        rank.emplace(p.material, rank.size());
    std::vector<size_t> order(parts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Brings parts of one material next to each other, which the grouping loop below depends on,
    // and keeps their triangles in the order of the old index list.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const size_t ra = rank[parts[a].material], rb = rank[parts[b].material];
        if (ra != rb) return ra < rb;
        return parts[a].firstTriangle < parts[b].firstTriangle;
    });

    std::vector<uint32_t> newIndices;
    newIndices.reserve(indices.size());
    std::vector<ColladaPart> newParts;
    std::vector<std::string> newLabels;
    const auto append = [&](const ColladaPart& p) {
        // Triangle ranges that reach past the indices contribute what lies inside.
        const size_t begin = std::min<size_t>(size_t{p.firstTriangle} * 3, indices.size());
        const size_t end = std::min<size_t>(begin + size_t{p.triangleCount} * 3, indices.size());
        newIndices.insert(newIndices.end(), indices.begin() + static_cast<std::ptrdiff_t>(begin),
                          indices.begin() + static_cast<std::ptrdiff_t>(end));
        return static_cast<uint32_t>((end - begin) / 3);
    };
    for (size_t k = 0; k < order.size();) {
        ColladaPart group = parts[order[k]];
        std::string label = labels[order[k]];
        // Must be read before append runs, because append lengthens newIndices.
        group.firstTriangle = static_cast<uint32_t>(newIndices.size() / 3);
        group.triangleCount = append(parts[order[k]]);
        size_t next = k + 1;
        for (; next < order.size() && parts[order[next]].material == group.material; ++next) {
            ColladaPart& joined = parts[order[next]];
            // The group copied the first part's pointer together with its reference; each later
            // part gives up its own, since its entry disappears from the list.
            if (joined.material) joined.material->Release(); // the group holds one reference
            group.triangleCount += append(joined);
            // True for the first joined part only, so a group of three or more still gets a single
            // suffix.
            if (next == k + 1) label += " et.alt.";
        }
        newParts.push_back(group);
        newLabels.push_back(std::move(label));
        k = next;
    }
    // Replaced only after the loop, because append reads the old indices and the groups read the
    // old parts and labels.
    indices = std::move(newIndices);
    parts = std::move(newParts);
    labels = std::move(newLabels);
}

// A single label "ab" gives the bytes 44 45 61 62 01 00 00 in hexadecimal; an empty list gives
// just the closing zero.
std::vector<BYTE> BuildPartLabelRecord(const std::vector<std::string>& labels) {
    std::vector<BYTE> record;
    for (const std::string& label : labels) {
        record.push_back('D');
        record.push_back('E');
        record.insert(record.end(), label.begin(), label.end());
        record.push_back(0x01);
        record.push_back(0x00);
    }
    record.push_back(0);
    return record;
}
