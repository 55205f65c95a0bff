// The facets of a face as a mesh document. A faceted model NX already has for the face is read as it
// is; without one, a model is made for the call and undone again. Vertices and normals are not
// shared between facets: every facet appends its own and numbers them consecutively.
#include "plugin/proxy/core/geometry/NXFace.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_facet.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"
#include "plugin/TviaMetaApi/metaread/metatreebuilder.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <vector>

namespace TviaCadProxies::RIVU {

namespace {

// The face whose facets are read: an occurrence face's prototype (its part loaded fully first),
// else the face itself. The prototype is also the face that is faceted, so that the model holds
// the face whose id is asked.
tag_t SourceFace(tag_t face) {
    if (!UF_ASSEM_is_occurrence(face)) return face;
    const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(face);
    NXOpen::NXObject* object = resolveAs<NXOpen::NXObject>(prototype);
    if (!object) return face;
    if (NXOpen::BasePart* part = object->OwningPart()) part->LoadThisPartFully();
    return prototype;
}

// Nodes made per store call: a few hundred kilobytes, so that a node a script keeps from the mesh
// keeps no more than that alive.
constexpr size_t kNodesPerCall = 4096;

// POINT3D { x y z } for each point, appended to list.
void AppendPoints(metaTreeApi* api, metaTreeBuilderC& builder, metaTreePtrT list,
                  const std::vector<vectorC3d<double>>& values) {
    for (const vectorC3d<double>& p : values) {
        builder.name(0, u"POINT3D");
        builder.real(1, p.x);
        builder.real(1, p.y);
        builder.real(1, p.z);
        if (builder.pending() >= kNodesPerCall) builder.appendTo(api, list);
    }
    builder.appendTo(api, list);
}

} // namespace

mMeshPartC NXFaceC::buildMesh(tag_t face) {
    UF_UNDO_mark_id_t mark = 0;
    if (UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark) != 0) mark = 0;
    const tag_t source = SourceFace(face);

    tag_t model = 0;
    bool created = false;
    int count = 0;
    tag_t* models = nullptr;
    if (UF_FACET_ask_models_of_solid(source, &count, &models) == 0 && count > 0 && models)
        model = models[count - 1];
    if (models) UF_free(models);
    // A model made here must be undone again; without a mark nothing could undo it, so none is made.
    if (model == 0 && mark != 0) {
        UF_FACET_parameters_t parameters{};
        UF_FACET_ask_default_parameters(&parameters);
        parameters.store_face_tags = true;
        created = UF_FACET_facet_solid(source, &parameters, &model) == 0 && model != 0;
    }
    int faceId = -1;
    if (model != 0) UF_FACET_ask_face_id_of_solid_face(model, source, &faceId);

    // The facets are read first, then the document's nodes are made a piece at a time in one store
    // call each: a face of 100 000 facets has some 3.3 million nodes.
    std::vector<vectorC3d<double>> vertexList, normalList;
    std::vector<int32_t> vertexCounts, normalCounts; // per facet
    std::vector<double> buffer;
    int facet = UF_FACET_NULL_FACET_ID;
    while (model != 0 && faceId >= 0) {
        if (UF_FACET_cycle_facets_in_face(model, faceId, &facet) != 0 || facet < 0) break;
        int maxVerts = 0;
        UF_FACET_ask_max_facet_verts(model, &maxVerts);
        if (maxVerts < 0) maxVerts = 0;
        buffer.assign(static_cast<size_t>(maxVerts) * 6, 0.0);
        auto* vertices = reinterpret_cast<double(*)[3]>(buffer.data());
        auto* facetNormals =
            reinterpret_cast<double(*)[3]>(buffer.data() + static_cast<size_t>(maxVerts) * 3);
        int n = 0;
        if (maxVerts > 0) UF_FACET_ask_vertices_of_facet(model, facet, &n, vertices);
        if (n > maxVerts || n < 0) n = 0; // never past the buffer NX sized
        for (int k = 0; k < n; ++k)
            vertexList.push_back({vertices[k][0], vertices[k][1], vertices[k][2]});
        vertexCounts.push_back(n);
        n = 0;
        if (maxVerts > 0) UF_FACET_ask_normals_of_facet(model, facet, &n, facetNormals);
        if (n > maxVerts || n < 0) n = 0;
        for (int k = 0; k < n; ++k)
            normalList.push_back({facetNormals[k][0], facetNormals[k][1], facetNormals[k][2]});
        normalCounts.push_back(n);
    }

    mMeshPartC part = mMeshPartC::create(1);
    const mMeshPartPointsC points(part.addChild(mMeshPartPointsC::tag(), nullptr, 0), 0);
    const mMeshPartNormalsC normals(part.addChild(mMeshPartNormalsC::tag(), nullptr, 0), 0);
    const mMeshPatchesC patches(part.addChild(mMeshPatchesC::tag(), nullptr, 0), 0);
    metaTreeApi* api = getMetaTreeApi();
    metaTreeBuilderC builder;
    // Patches: MESHPATCH { MPKNRS { numbers } MNORNRS { numbers } }, numbered consecutively.
    int32_t vertexCounter = 0, normalCounter = 0;
    for (size_t f = 0; f < vertexCounts.size(); ++f) {
        builder.name(0, u"MESHPATCH");
        builder.name(1, u"MPKNRS");
        for (int32_t k = 0; k < vertexCounts[f]; ++k)
            builder.integer(2, vertexCounter++);
        builder.name(1, u"MNORNRS");
        for (int32_t k = 0; k < normalCounts[f]; ++k)
            builder.integer(2, normalCounter++);
        if (builder.pending() >= kNodesPerCall) builder.appendTo(api, patches.getNode());
    }
    builder.appendTo(api, patches.getNode());
    AppendPoints(api, builder, points.getNode(), vertexList);
    AppendPoints(api, builder, normals.getNode(), normalList);

    if (created) UF_UNDO_undo_to_mark(mark, nullptr);
    if (mark != 0) UF_UNDO_delete_mark(mark, nullptr);
    return part;
}

mzIDispatchC NXFaceC::createMesh(tag_t face) {
    mMeshPartC part = buildMesh(face);
    mzIDispatchC object = TviaCadXchg::getDispatchFromMetaObject(part.getNode(), 1);
    // The script object holds the document from here; without one the view releases it.
    if (object) part.disown();
    return object;
}

} // namespace TviaCadProxies::RIVU
