#include "formats/collada/collada_model.h"

#include "formats/collada/collada_root.h"

#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/model_loss.h"
#include "platform/base/entry_guard.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

// The document's vertices are the model's vertices byte for byte.
static_assert(sizeof(ColladaVertex) == sizeof(ModelVertex));
static_assert(offsetof(ColladaVertex, normal) == offsetof(ModelVertex, normal));
static_assert(offsetof(ColladaVertex, u) == offsetof(ModelVertex, u));
static_assert(offsetof(ColladaVertex, u2) == offsetof(ModelVertex, u2));

HRESULT BuildColladaModel(ColladaSceneOutput& scene, Model_** model) {
    if (!model) return E_INVALIDARG;
    *model = nullptr;
    std::vector<ModelVertex> vertices(scene.vertices.size());
    if (!vertices.empty())
        std::memcpy(vertices.data(), scene.vertices.data(), vertices.size() * sizeof(ModelVertex));
    std::vector<ColladaVertex>().swap(scene.vertices);
    std::vector<ModelPartEntry> parts(scene.parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const ColladaPart& from = scene.parts[i];
        parts[i].meshIndex = from.meshIndex;
        parts[i].firstTriangle = from.firstTriangle;
        parts[i].triangleCount = from.triangleCount;
        parts[i].material = from.material;
        parts[i].groupWords[0] = from.valuePair[0];
        parts[i].groupWords[1] = from.valuePair[1];
    }

    HRESULT hr = E_FAIL;
    ModelBuildDesc desc;
    desc.vertices = vertices.data();
    desc.vertexCount = static_cast<UINT>(vertices.size());
    desc.indices = scene.indices.data();
    desc.faceCount = static_cast<UINT>(scene.indices.size() / 3);
    desc.parts = parts.data();
    desc.partCount = static_cast<UINT>(parts.size());
    desc.result = &hr;
    struct Releaser {
        void operator()(Model_* m) const { m->Release(); }
    };
    std::unique_ptr<Model_, Releaser> built(new Model_(desc, nullptr));
    if (SUCCEEDED(hr)) {
        std::vector<BYTE> labels = BuildPartLabelRecord(scene.partLabels);
        built->ApplyDataRecord(
            ModelDataRecord{kColladaPartLabelRecordType, labels.data(), static_cast<DWORD>(labels.size())});
        *model = built.release();
    }
    scene.ReleaseMaterials();
    scene.parts.clear();
    scene.indices.clear();
    scene.partLabels.clear();
    return hr;
}

namespace {

// What was left out, or why the document is refused, for the user to read.
void SayRefusals(const ColladaSceneOutput& scene) {
    for (const std::string& reason : scene.refusals)
        NoteModelLoss(reason);
}

} // namespace

HRESULT ReadColladaDocument(IXMLDOMDocument* document, Model_** model) {
    if (!model) return E_INVALIDARG;
    *model = nullptr;
    return platform::GuardEntry([&] {
        ColladaSceneOutput scene;
        const HRESULT hr = ReadColladaGeometry(document, scene);
        SayRefusals(scene);
        return FAILED(hr) ? hr : BuildColladaModel(scene, model);
    });
}

HRESULT LoadColladaModel(const BYTE* data, DWORD size, Model_** model,
                         const std::function<void()>& inputTaken) {
    if (!model) return E_INVALIDARG;
    *model = nullptr;
    ColladaSceneOutput scene;
    const HRESULT hr = LoadColladaGeometry(data, size, scene, inputTaken);
    SayRefusals(scene);
    if (FAILED(hr)) return hr;
    return platform::GuardEntry([&] { return BuildColladaModel(scene, model); });
}
