#include "formats/collada/collada_root.h"

#include "formats/collada/collada_arrays.h"
#include "formats/collada/collada_dom.h"
#include "formats/collada/collada_numbers.h"
#include "formats/collada/collada_readers.h"

#include "platform/base/entry_guard.h"
#include "platform/com/objbase.h"
#include "platform/com/stream.h"

#include <memory>
#include <optional>
#include <string>

namespace {

void ReadDocumentElement(IXMLDOMNodePtr& root, ColladaDocument& document) {
    ForEachAttribute(root, [](const ColladaAttribute&) {
        // version, xmlns, xmlns:xsi and xmlns:xsd are recognised; nothing is kept
    });
    ForEachChildElement(root, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "asset")
            ReadAsset(child, document.asset);
        else if (name == "library_cameras")
            ReadLibraryCameras(child);
        else if (name == "library_effects")
            ReadLibraryEffects(child, document.effects);
        else if (name == "library_geometries")
            ReadLibraryGeometries(child, document.geometries);
        else if (name == "library_images")
            ReadLibraryImages(child, document.images);
        else if (name == "library_materials")
            ReadLibraryMaterials(child, document.materials);
        else if (name == "library_nodes")
            ReadLibraryNodes(child, document.libraryNodes);
        else if (name == "library_visual_scenes")
            ReadLibraryVisualScenes(child, document.visualScenes);
        else if (name == "library_animations") {
        } // recognised and not read
        else if (name == "scene")
            ReadScene(child, document);
        else
            SkipElement(child);
    });
}

// The number texts and the parsed source values served the mesh building only; dropping them
// lets the DOM's text go before the scene is flattened.
void DropNumberTexts(ColladaDocument& document) {
    for (ColladaGeometry& g : document.geometries) {
        ColladaMesh& mesh = g.mesh;
        for (ColladaSource& s : mesh.sources) {
            s.floatArray.text = ColladaRawText();
            std::vector<float>().swap(s.values);
        }
        for (auto* list :
             {&mesh.triangles, &mesh.lines, &mesh.polylists, &mesh.polygons, &mesh.tristrips, &mesh.trifans})
            list->clear();
    }
}

// The document is in *document as soon as it exists, also when it then fails to load.
HRESULT OpenDomDocument(const BYTE* data, DWORD size, IXMLDOMDocument** document) {
    IUnknown* unknown = nullptr;
    const HRESULT created = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IUnknown,
                                             reinterpret_cast<void**>(&unknown));
    if (created == E_OUTOFMEMORY) return created;
    if (FAILED(created) || !unknown) return S_OK;
    IXMLDOMDocument* dom = nullptr;
    if (SUCCEEDED(OleRun(unknown)))
        unknown->QueryInterface(IID_IXMLDOMDocument, reinterpret_cast<void**>(&dom));
    unknown->Release();
    if (!dom) return S_OK;
    *document = dom;
    IPersistStreamInit* persist = nullptr;
    if (FAILED(dom->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))) || !persist)
        return E_FAIL;
    // The DOM copies the bytes once into its own buffer, so the document is never held three times over.
    IStream* stream = nullptr;
    if (const HRESULT opened = CreateReadOnlyMemoryStream(data, size, &stream); FAILED(opened)) {
        persist->Release();
        return opened == E_OUTOFMEMORY ? opened : E_FAIL;
    }
    const HRESULT hr = persist->Load(stream);
    stream->Release();
    persist->Release();
    return hr;
}

} // namespace

HRESULT LoadDomDocument(const BYTE* data, DWORD size, IXMLDOMDocument** document) {
    if (!data || size == 0 || !document) return E_INVALIDARG;
    if (*document) {
        (*document)->Release();
        *document = nullptr;
    }
    return platform::GuardEntry([&] { return OpenDomDocument(data, size, document); });
}

namespace {

// The document element into the records: E_FAIL for a document element that is not "COLLADA",
// and for a document with values that cannot be read, whose reasons go to refusals.
HRESULT ReadDocumentRecords(IXMLDOMDocument* dom, ColladaDocument& document,
                            std::vector<std::string>& refusals) {
    IXMLDOMNodePtr root;
    {
        IXMLDOMElement* element = nullptr;
        if (platform::ThrowIfOutOfMemory(dom->get_documentElement(&element)) != S_OK || !element)
            return E_FAIL;
        root = IXMLDOMNodePtr(static_cast<IXMLDOMNode*>(element), false);
    }
    if (!MatchElement(root, "COLLADA")) return E_FAIL;
    const CLocaleGuard locale;
    ColladaUnreadableValues unreadable;
    ReadDocumentElement(root, document);
    DropNumberTexts(document);
    if (unreadable.reasons.empty()) return S_OK;
    refusals.insert(refusals.end(), unreadable.reasons.begin(), unreadable.reasons.end());
    return E_FAIL;
}

// Runs a read of the parsed document under the entry guard: the DOM's smart pointers report
// failures as _com_error, which answers its own code.
template <class Read> HRESULT GuardRead(Read&& read) {
    return platform::GuardEntry([&]() -> HRESULT {
        try {
            return read();
        } catch (const _com_error& e) {
            return e.Error();
        }
    });
}

// The scene flattened and its parts merged; out is replaced only on success.
HRESULT ConvertDocument(ColladaDocument& document, ColladaSceneOutput& out) {
    ColladaSceneOutput scene;
    const bool converted = ConvertColladaScene(document, scene);
    // The reasons reach the caller also when nothing is left.
    out.refusals.insert(out.refusals.end(), scene.refusals.begin(), scene.refusals.end());
    if (!converted || scene.vertices.empty() || scene.indices.empty() || scene.parts.empty()) return E_FAIL;
    MergePartsByMaterial(scene.indices, scene.parts, scene.partLabels);
    out.ReleaseMaterials();
    out.vertices = std::move(scene.vertices);
    out.indices = std::move(scene.indices);
    out.parts = std::move(scene.parts);
    out.partLabels = std::move(scene.partLabels);
    return S_OK;
}

} // namespace

HRESULT ReadColladaGeometry(IXMLDOMDocument* dom, ColladaSceneOutput& out) {
    if (!dom) return E_INVALIDARG;
    return GuardRead([&] {
        ColladaDocument document;
        const HRESULT hr = ReadDocumentRecords(dom, document, out.refusals);
        return FAILED(hr) ? hr : ConvertDocument(document, out);
    });
}

HRESULT LoadColladaGeometry(const BYTE* data, DWORD size, ColladaSceneOutput& out,
                            const std::function<void()>& inputTaken, bool disposable) {
    if (!data || size == 0) return LoadDomDocument(data, size, nullptr);
    // The long number lists go straight into numbers; the DOM parses the rest. A document the
    // DOM refuses so is parsed again as it stands, so that its error tells where the fault lies.
    auto arrays = std::make_unique<ColladaArrayStore>();
    IXMLDOMDocument* dom = nullptr;
    HRESULT hr = E_FAIL;
    // The bytes are not const for an owner that lets them go afterwards.
    char* writable = disposable ? const_cast<char*>(reinterpret_cast<const char*>(data)) : nullptr;
    {
        std::optional<std::string> reduced =
            arrays->Extract(std::string_view(reinterpret_cast<const char*>(data), size), writable);
        if (reduced) {
            hr = LoadDomDocument(reinterpret_cast<const BYTE*>(reduced->data()),
                                 static_cast<DWORD>(reduced->size()), &dom);
            if (!dom || FAILED(hr)) {
                // The lists whose pages went read as blanks: the document parses as it did.
                if (writable) arrays->BlankDiscarded(writable);
                arrays.reset();
            }
        } else {
            arrays.reset();
        }
    }
    if (!arrays) hr = LoadDomDocument(data, size, &dom);
    // Nothing reads the bytes again: their owner may let them go before the mesh is built.
    if (inputTaken) inputTaken();
    if (!dom) return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr)) {
        dom->Release();
        return hr;
    }
    hr = GuardRead([&] {
        ColladaDocument document;
        HRESULT read = E_FAIL;
        {
            const ColladaArrayScope scope(arrays.get());
            read = ReadDocumentRecords(dom, document, out.refusals);
        }
        // Lists no reader took (animations, unused sources) go with the store.
        arrays.reset();
        // The records hold copies of every text they need: the parsed tree goes before the scene
        // is flattened, so the two never take memory at the same time.
        dom->Release();
        dom = nullptr;
        if (SUCCEEDED(read)) read = ConvertDocument(document, out);
        return read;
    });
    if (dom) dom->Release();
    return hr;
}

// --- The small readers of the root

bool ReadScene(IXMLDOMNodePtr& node, ColladaDocument& document) {
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "instance_visual_scene") ReadInstanceVisualScene(child, document.sceneUrl);
    });
    return true;
}

bool ReadSource(IXMLDOMNodePtr& node, ColladaSource& source) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id"))
            source.id = a.Value();
        else if (a.Is("name"))
            source.name = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "float_array") {
            ReadFloatArray(child, source.floatArray);
        } else if (name == "technique_common") {
            ForEachChildElement(child, [&](const ColladaName& inner, IXMLDOMNodePtr& accessor) {
                if (inner == "accessor") ReadAccessor(accessor, source.accessor);
            });
        }
    });
    return true;
}

bool ReadVertices(IXMLDOMNodePtr& node, ColladaVertices& vertices) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id")) vertices.id = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "input") ReadInput(child, vertices.inputs.emplace_back());
    });
    return true;
}

bool ReadVisualScene(IXMLDOMNodePtr& node, ColladaVisualScene& scene) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id"))
            scene.id = a.Value();
        else if (a.Is("name"))
            scene.name = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "node") ReadNode(child, scene.nodes.emplace_back(), 1);
        // extra is recognised and not read
    });
    return true;
}

bool SkipElement(IXMLDOMNodePtr& node) {
    ForEachAttribute(node, [](const ColladaAttribute&) {});
    for (IXMLDOMNodePtr child = node->GetfirstChild(); child; child = child->GetnextSibling()) {
    }
    return true;
}
