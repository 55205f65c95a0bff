// Any bytes loaded into the DOM through IPersistStreamInit::Load (and, read as UTF-16, through
// loadXML), then a walk of the whole tree reading names, values, texts and attributes.
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/msxml/msxml.h"

#include <cstdint>
#include <cstring>

namespace {

void Touch(BSTR text) {
    // Reading the last character shows a wrong length as a bad access.
    const UINT n = SysStringLen(text);
    if (n) {
        volatile OLECHAR last = text[n - 1];
        (void)last;
    }
    SysFreeString(text);
}

// Depth first, without recursion: documents may nest deeper than any stack. Node objects are made
// per call, so the walk counts its depth instead of comparing pointers.
void Walk(IXMLDOMNode* root) {
    IXMLDOMNode* node = root;
    node->AddRef();
    size_t depth = 0;
    for (;;) {
        BSTR text = nullptr;
        node->get_nodeName(&text);
        Touch(text);
        VARIANT value;
        VariantInit(&value);
        node->get_nodeValue(&value);
        VariantClear(&value);
        DOMNodeType type = NODE_INVALID;
        node->get_nodeType(&type);
        if (type == NODE_ELEMENT || type == NODE_TEXT || type == NODE_CDATA_SECTION) {
            text = nullptr;
            node->get_text(&text);
            Touch(text);
        }
        IXMLDOMNamedNodeMap* attributes = nullptr;
        if (node->get_attributes(&attributes) == S_OK) {
            LONG length = 0;
            attributes->get_length(&length);
            for (LONG i = 0; i < length; ++i) {
                IXMLDOMNode* a = nullptr;
                if (attributes->get_item(i, &a) != S_OK) __builtin_trap();
                a->get_nodeName(&text);
                Touch(text);
                VariantInit(&value);
                if (a->get_nodeValue(&value) != S_OK || value.vt != VT_BSTR) __builtin_trap();
                VariantClear(&value);
                a->Release();
            }
            attributes->Release();
        }
        IXMLDOMNode* next = nullptr;
        if (node->get_firstChild(&next) == S_OK) {
            node->Release();
            node = next;
            ++depth;
            continue;
        }
        // Up until a node with a next sibling, or back at the root.
        for (;;) {
            if (depth == 0) {
                node->Release();
                return;
            }
            if (node->get_nextSibling(&next) == S_OK) {
                node->Release();
                node = next;
                break;
            }
            IXMLDOMNode* parent = nullptr;
            if (node->get_parentNode(&parent) != S_OK) __builtin_trap();
            node->Release();
            node = parent;
            --depth;
        }
    }
}

void LoadAndWalk(IXMLDOMDocument* doc, const uint8_t* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return;
    if (size) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) return;
    IPersistStreamInit* persist = nullptr;
    doc->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
    const HRESULT hr = persist->Load(stream);
    persist->Release();
    stream->Release();
    IXMLDOMElement* root = nullptr;
    doc->get_documentElement(&root);
    if (SUCCEEDED(hr) != (root != nullptr)) __builtin_trap(); // a document exactly when loaded
    if (root) {
        Walk(root);
        root->Release();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CoInitialize(nullptr);
    IXMLDOMDocument* doc = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                                   reinterpret_cast<void**>(&doc)))) {
        LoadAndWalk(doc, data, size);
        // The same bytes as UTF-16 text.
        BSTR text =
            SysAllocStringByteLen(reinterpret_cast<const char*>(data), static_cast<UINT>(size & ~size_t{1}));
        VARIANT_BOOL ok = VARIANT_FALSE;
        doc->loadXML(text, &ok);
        SysFreeString(text);
        IXMLDOMElement* root = nullptr;
        if (ok && doc->get_documentElement(&root) == S_OK) {
            Walk(root);
            root->Release();
        }
        doc->Release();
    }
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK) info->Release();
    CoUninitialize();
    return 0;
}
