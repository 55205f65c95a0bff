// The DOM on a 70 MB COLLADA-like document: one float_array of 3 million numbers and triangle
// lists of about 6 million indices. Load through a global-memory stream as the model importer
// does, then walk the tree reading every name, attribute value and leaf text. Bytes are those of
// the document; peak memory is the process's high-water mark (KiB).
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/msxml/msxml.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A large XML text is generated once, then each iteration copies it into a global-memory stream,
// parses it into a DOM and walks the whole tree, adding up the characters read. The text is ready
// before the loop, so its generation is not timed, but the copy, the parse, the walk and the
// releases are. Each interface obtained is released by hand, and strings are freed as soon as
// their length is taken.
constexpr int kFloats = 3'000'000;
constexpr int kTriangleLists = 60;
constexpr int kIndicesPerList = 100'000;

const std::string& Document() {
    // Built on the first call and kept until exit; later calls get the same string.
    static const std::string doc = [] {
        std::string s;
        // Room for 75 MiB up front, so that appending millions of short numbers does not keep
        // moving the text.
        s.reserve(75u << 20);
        s += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
             "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
             "  <asset><unit name=\"meter\" meter=\"1\"/><up_axis>Z_UP</up_axis></asset>\n"
             "  <library_geometries><geometry id=\"g\" name=\"big\"><mesh>\n"
             "    <source id=\"pos\"><float_array id=\"pos-array\" count=\"3000000\">";
        char number[32];
        unsigned seed = 12345;
        for (int i = 0; i < kFloats; ++i) {
            // Unsigned arithmetic wraps by definition, and the seed is fixed, so every run
            // produces the same document.
            seed = seed * 1103515245u + 12345u;
            // The shift leaves 24 bits, so the quotient lies in 0 to just under 256 and the value
            // in -128 to just under 128. The longest output, a space and -128.000000, takes 12
            // characters of the 32. Only the first number goes without the leading space.
            std::snprintf(number, sizeof number, i ? " %.6f" : "%.6f", (seed >> 8) / 65536.0 - 128.0);
            s += number;
        }
        s += "</float_array>\n      <technique_common><accessor source=\"#pos-array\" count=\"1000000\" "
             "stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
             "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
             "    <vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>\n";
        for (int t = 0; t < kTriangleLists; ++t) {
            s += "    <triangles count=\"" + std::to_string(kIndicesPerList / 3) + "\" material=\"m" +
                 std::to_string(t) + "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>";
            for (int i = 0; i < kIndicesPerList; ++i) {
                seed = seed * 1103515245u + 12345u;
                // The modulus keeps each index below 1 000 000, the number of points that 3 000
                // 000 floats make at stride 3.
                s += std::to_string((seed >> 4) % 1000000);
                s += ' ';
            }
            s += "</p></triangles>\n";
        }
        s += "  </mesh></geometry></library_geometries>\n"
             "  <scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
        return s;
    }();
    return doc;
}

// Takes ownership of the string: the length is read before the free, and the caller must not use
// the pointer afterwards. A null BSTR counts as 0.
size_t Consume(BSTR text) {
    const size_t n = SysStringLen(text);
    SysFreeString(text);
    return n;
}

// Reads what the element readers read: names, attribute values, and the text of leaf elements.
size_t Walk(IXMLDOMNode* node) {
    size_t chars = 0;
    BSTR text = nullptr;
    node->get_nodeName(&text);
    chars += Consume(text);
    IXMLDOMNamedNodeMap* attributes = nullptr;
    // Tested against S_OK, not with SUCCEEDED: a node that has no attributes answers S_FALSE,
    // which is also a success code, and gives no map.
    if (node->get_attributes(&attributes) == S_OK) {
        LONG length = 0;
        attributes->get_length(&length);
        for (LONG i = 0; i < length; ++i) {
            IXMLDOMNode* a = nullptr;
            attributes->get_item(i, &a);
            a->get_nodeName(&text);
            chars += Consume(text);
            VARIANT v;
            VariantInit(&v);
            a->get_nodeValue(&v);
            chars += SysStringLen(v.bstrVal);
            // Frees the string held by the variant, so it has to come after the length is read.
            VariantClear(&v);
            a->Release();
        }
        attributes->Release();
    }
    bool hasElements = false;
    IXMLDOMNode* child = nullptr;
    node->get_firstChild(&child);
    while (child) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        // Text nodes are passed over here, because their characters are read through the element
        // that holds them.
        if (type == NODE_ELEMENT) {
            hasElements = true;
            chars += Walk(child);
        }
        IXMLDOMNode* next = nullptr;
        // The sibling is fetched while the child is still held; only then is the child released. A
        // null sibling ends the loop.
        child->get_nextSibling(&next);
        child->Release();
        child = next;
    }
    // The text of a node includes that of all its descendants, so reading it on inner elements
    // would count the same characters again at each level. The leaf up_axis adds 7 for its name
    // and 4 for Z_UP.
    if (!hasElements) {
        node->get_text(&text);
        chars += Consume(text);
    }
    return chars;
}

void LoadAndWalk(benchmark::State& state) {
    const std::string& doc = Document();
    CoInitialize(nullptr);
    size_t chars = 0;
    for (auto _ : state) {
        // A stream over global memory needs a movable block, which has to be locked to get an
        // address to copy to.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, doc.size());
        std::memcpy(GlobalLock(block), doc.data(), doc.size());
        GlobalUnlock(block);
        IStream* stream = nullptr;
        // TRUE hands the block to the stream, which frees it on its last release; a GlobalFree
        // here would free it twice.
        CreateStreamOnHGlobal(block, TRUE, &stream);
        IXMLDOMDocument* dom = nullptr;
        CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                         reinterpret_cast<void**>(&dom));
        IPersistStreamInit* persist = nullptr;
        dom->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
        if (FAILED(persist->Load(stream))) state.SkipWithError("the document did not load");
        persist->Release();
        stream->Release();
        IXMLDOMElement* root = nullptr;
        dom->get_documentElement(&root);
        chars = Walk(root);
        root->Release();
        dom->Release();
    }
    CoUninitialize();
    rusage usage{};
    // The high-water mark covers the whole process, so it includes the generated text and the copy
    // in the stream as well as the DOM.
    getrusage(RUSAGE_SELF, &usage);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
    state.counters["MB"] = static_cast<double>(doc.size()) / 1e6;
    state.counters["chars_read"] = static_cast<double>(chars);
    state.counters["peak_KiB"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(LoadAndWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
