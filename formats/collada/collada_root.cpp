#include "formats/collada/collada_root.h"

#include "formats/collada/collada_dom.h"
#include "formats/collada/collada_numbers.h"
#include "formats/collada/collada_readers.h"

#include "platform/com/objbase.h"
#include "platform/com/stream.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

// A read-only stream over the caller's bytes: the DOM copies them once into its own buffer, so the
// document is never held three times over.
class MemoryReadStream final : public IStream {
public:
    MemoryReadStream(const BYTE* data, DWORD size) : data_(data), size_(size) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *ppv = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        const uint64_t left = position_ < size_ ? size_ - position_ : 0;
        const ULONG n = static_cast<ULONG>(cb < left ? cb : left);
        if (n) std::memcpy(pv, data_ + position_, n);
        position_ += n;
        if (read) *read = n;
        return n < cb ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        int64_t base = 0;
        if (origin == STREAM_SEEK_CUR) base = static_cast<int64_t>(position_);
        else if (origin == STREAM_SEEK_END) base = static_cast<int64_t>(size_);
        else if (origin != STREAM_SEEK_SET) return STG_E_INVALIDFUNCTION;
        const int64_t target = base + move.QuadPart;
        if (target < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<uint64_t>(target);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = size_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

private:
    ~MemoryReadStream() = default;
    const BYTE* data_;
    uint64_t size_;
    uint64_t position_ = 0;
    std::atomic<ULONG> refs_{1};
};

void ReadDocumentElement(IXMLDOMNodePtr& root, ColladaDocument& document) {
    ForEachAttribute(root, [](const ColladaAttribute&) {
        // version, xmlns, xmlns:xsi and xmlns:xsd are recognised; nothing is kept
    });
    ForEachChildElement(root, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "asset") ReadAsset(child, document.asset);
        else if (name == "library_cameras") ReadLibraryCameras(child);
        else if (name == "library_effects") ReadLibraryEffects(child, document.effects);
        else if (name == "library_geometries") ReadLibraryGeometries(child, document.geometries);
        else if (name == "library_images") ReadLibraryImages(child, document.images);
        else if (name == "library_materials") ReadLibraryMaterials(child, document.materials);
        else if (name == "library_nodes") ReadLibraryNodes(child, document.libraryNodes);
        else if (name == "library_visual_scenes") ReadLibraryVisualScenes(child, document.visualScenes);
        else if (name == "library_animations") {} // recognised and not read
        else if (name == "scene") ReadScene(child, document);
        else SkipElement(child);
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
        for (auto* list : {&mesh.triangles, &mesh.lines, &mesh.polylists, &mesh.polygons, &mesh.tristrips})
            list->clear();
    }
}

} // namespace

HRESULT LoadDomDocument(const BYTE* data, DWORD size, IXMLDOMDocument** document) {
    if (!data || size == 0 || !document) return E_INVALIDARG;
    if (*document) {
        (*document)->Release();
        *document = nullptr;
    }
    IUnknown* unknown = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IUnknown,
                                reinterpret_cast<void**>(&unknown))) ||
        !unknown)
        return S_OK;
    IXMLDOMDocument* dom = nullptr;
    if (SUCCEEDED(OleRun(unknown))) unknown->QueryInterface(IID_IXMLDOMDocument, reinterpret_cast<void**>(&dom));
    unknown->Release();
    if (!dom) return S_OK;
    *document = dom;
    IPersistStreamInit* persist = nullptr;
    if (FAILED(dom->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))) || !persist)
        return E_FAIL;
    IStream* stream = new (std::nothrow) MemoryReadStream(data, size);
    if (!stream) {
        persist->Release();
        return E_FAIL;
    }
    const HRESULT hr = persist->Load(stream);
    stream->Release();
    persist->Release();
    return hr;
}

namespace {

// The document element into the records: E_FAIL for a document element that is not "COLLADA".
HRESULT ReadDocumentRecords(IXMLDOMDocument* dom, ColladaDocument& document) {
    IXMLDOMNodePtr root;
    {
        IXMLDOMElement* element = nullptr;
        if (dom->get_documentElement(&element) != S_OK || !element) return E_FAIL;
        root = IXMLDOMNodePtr(static_cast<IXMLDOMNode*>(element), false);
    }
    if (!MatchElement(root, "COLLADA")) return E_FAIL;
    const CLocaleGuard locale;
    ReadDocumentElement(root, document);
    DropNumberTexts(document);
    return S_OK;
}

// The scene flattened and its parts merged; out is replaced only on success.
HRESULT ConvertDocument(ColladaDocument& document, ColladaSceneOutput& out) {
    ColladaSceneOutput scene;
    if (!ConvertColladaScene(document, scene) || scene.vertices.empty() || scene.indices.empty() ||
        scene.parts.empty())
        return E_FAIL;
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
    ColladaDocument document;
    const HRESULT hr = ReadDocumentRecords(dom, document);
    return FAILED(hr) ? hr : ConvertDocument(document, out);
}

HRESULT LoadColladaGeometry(const BYTE* data, DWORD size, ColladaSceneOutput& out) {
    IXMLDOMDocument* dom = nullptr;
    HRESULT hr = LoadDomDocument(data, size, &dom);
    if (!dom) return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr)) {
        dom->Release();
        return hr;
    }
    try {
        ColladaDocument document;
        hr = ReadDocumentRecords(dom, document);
        // The records hold copies of every text they need: the parsed tree goes before the scene
        // is flattened, so the two never take memory at the same time.
        dom->Release();
        dom = nullptr;
        if (SUCCEEDED(hr)) hr = ConvertDocument(document, out);
    } catch (const _com_error& e) {
        hr = e.Error();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        hr = E_OUTOFMEMORY;
    }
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
        if (a.Is("id")) source.id = a.Value();
        else if (a.Is("name")) source.name = a.Value();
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
        if (a.Is("id")) scene.id = a.Value();
        else if (a.Is("name")) scene.name = a.Value();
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
