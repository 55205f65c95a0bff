// COLLADA documents built into models: the document's geometry as the COLLADA readers convert
// it, its parts merged by material, and the part labels as a data record.
#include "engine/render/all_globals.h"
#include "engine/scene/model.h"
#include "formats/collada/collada_root.h"
#include "formats/importers/model_loader.h"

// Stops the build when the two vertex types differ in size; the loader below still copies field by
// field and does not rely on equal layout.
static_assert(sizeof(ColladaVertex) == sizeof(ModelVertex));

HRESULT LoadColladaModel(const BYTE* data, DWORD size, LoadEntry* entry, Model_** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Owns the material references of its parts until the function returns, on the failing paths
    // as well.
    ColladaSceneOutput scene;
    // Called without inputTaken and with disposable false, so the bytes remain the caller's and
    // are not overwritten.
    const HRESULT read = LoadColladaGeometry(data, size, scene);
    if (FAILED(read)) return read;
    std::vector<ModelVertex> vertices(scene.vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const ColladaVertex& v = scene.vertices[i];
        vertices[i] = {D3DXVECTOR3(v.position[0], v.position[1], v.position[2]),
                       D3DXVECTOR3(v.normal[0], v.normal[1], v.normal[2]), v.u, v.v, v.u2, v.v2};
    }
    std::vector<ModelPartEntry> parts(scene.parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const ColladaPart& p = scene.parts[i];
        parts[i].meshIndex = p.meshIndex;
        parts[i].firstTriangle = p.firstTriangle;
        parts[i].triangleCount = p.triangleCount;
        parts[i].material = p.material;
        parts[i].groupWords[0] = p.valuePair[0];
        parts[i].groupWords[1] = p.valuePair[1];
    }
    ModelBuildDesc desc;
    desc.vertices = vertices.data();
    desc.vertexCount = static_cast<UINT>(vertices.size());
    desc.indices = scene.indices.data();
    desc.faceCount = static_cast<UINT>(scene.indices.size() / 3);
    desc.parts = parts.data();
    desc.partCount = static_cast<UINT>(parts.size());
    // The constructor reports through desc.result; starting from E_FAIL means that a result never
    // written counts as a failure.
    HRESULT hr = E_FAIL;
    desc.result = &hr;
    auto* model = new Model_(desc, entry);
    // With an entry, the failed model is still handed out along with the error code, so a non-null
    // *out does not mean success. Without one it is released here and *out stays null.
    if (FAILED(hr)) {
        if (entry)
            *out = model;
        else
            model->Release();
        return hr;
    }
    // Labels follow the order of scene.parts, which is also the order of desc.parts.
    std::vector<BYTE> labels = BuildPartLabelRecord(scene.partLabels);
    model->ApplyDataRecord({kColladaPartLabelRecordType, labels.data(), static_cast<DWORD>(labels.size())});
    *out = model;
    return S_OK;
}
