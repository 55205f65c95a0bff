/*
 * Turns COLLADA input into a Model_ in two stages: the readers fill a ColladaSceneOutput, then the
 * build passes that scene's lists to the Model_ constructor through a ModelBuildDesc. The refusal
 * reasons go to NoteModelLoss between the two stages. The build consumes the scene, so one scene
 * serves for one model. On success the caller takes over the reference to the model; on failure
 * the out pointer stays null.
 */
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
#include <type_traits>

// The document's vertices are the model's vertices byte for byte: the build copies them from the
// document's list (as bytes) into the sections, so no second list is made.
static_assert(sizeof(ColladaVertex) == sizeof(ModelVertex));
// Equal sizes would not reveal two fields that changed places, which a byte copy would then mix up
// without any error.
static_assert(offsetof(ColladaVertex, normal) == offsetof(ModelVertex, normal));
static_assert(offsetof(ColladaVertex, u) == offsetof(ModelVertex, u));
static_assert(offsetof(ColladaVertex, u2) == offsetof(ModelVertex, u2));
static_assert(std::is_trivially_copyable_v<ColladaVertex> && std::is_trivially_copyable_v<ModelVertex>);

HRESULT BuildColladaModel(ColladaSceneOutput& scene, Model_** model) {
    if (!model) return E_INVALIDARG;
    *model = nullptr;
    // desc takes a bare pointer to this list, so the list has to outlive the constructor call
    // below.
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

    // Starts as a failure, because a constructor has no return value and the outcome arrives
    // through desc.result.
    HRESULT hr = E_FAIL;
    ModelBuildDesc desc;
    desc.vertices = reinterpret_cast<const ModelVertex*>(scene.vertices.data());
    desc.vertexCount = static_cast<UINT>(scene.vertices.size());
    desc.indices = scene.indices.data();
    // Three indices make a face: 12 indices give 4 faces.
    desc.faceCount = static_cast<UINT>(scene.indices.size() / 3);
    // A split regroups the indices in place; both lists go once the sections hold them.
    desc.handedIndices = &scene.indices;
    // Swapping with an empty temporary frees the memory at once, where clear() would keep the
    // capacity. The vertex and index pointers in desc dangle from then on.
    desc.inputTaken = [&scene] {
        std::vector<ColladaVertex>().swap(scene.vertices);
        std::vector<uint32_t>().swap(scene.indices);
    };
    desc.parts = parts.data();
    desc.partCount = static_cast<UINT>(parts.size());
    desc.result = &hr;
    struct Releaser {
        void operator()(Model_* m) const { m->Release(); }
    };
    // A failed build still leaves an object; the smart pointer gives its reference back on return.
    std::unique_ptr<Model_, Releaser> built(new Model_(desc, nullptr));
    if (SUCCEEDED(hr)) {
        std::vector<BYTE> labels = BuildPartLabelRecord(scene.partLabels);
        built->ApplyDataRecord(
            ModelDataRecord{kColladaPartLabelRecordType, labels.data(), static_cast<DWORD>(labels.size())});
        *model = built.release();
    }
    // Reached after a failed build too. Swapping lists that inputTaken has already emptied does no
    // harm.
    scene.ReleaseMaterials();
    std::vector<ColladaVertex>().swap(scene.vertices);
    scene.parts.clear();
    std::vector<uint32_t>().swap(scene.indices);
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
        // Comes before the result is tested, so that a refused document gives its reasons too.
        SayRefusals(scene);
        return FAILED(hr) ? hr : BuildColladaModel(scene, model);
    });
}

HRESULT LoadColladaModel(const BYTE* data, DWORD size, Model_** model,
                         const std::function<void()>& inputTaken, bool disposable) {
    if (!model) return E_INVALIDARG;
    *model = nullptr;
    ColladaSceneOutput scene;
    const HRESULT hr = LoadColladaGeometry(data, size, scene, inputTaken, disposable);
    SayRefusals(scene);
    if (FAILED(hr)) return hr;
    return platform::GuardEntry([&] { return BuildColladaModel(scene, model); });
}
