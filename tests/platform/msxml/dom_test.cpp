/*
 * Drives the MSXML document through COM, from raw bytes to nodes, and compares kinds, names,
 * values and error codes. Most tests use the fixture's chain: NewDocument creates an empty
 * document, Load feeds it bytes through a stream, and Parsed joins the two and expects success.
 * COM has to be running whenever a document is created, so the fixture starts and ends it around
 * each test. Str turns BSTR results into std::u16string so that they can be compared with
 * literals.
 */
#include "platform/msxml/msxml.h"

#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/com/stream.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

class Dom : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override { CoUninitialize(); }

    // As the model importer does: create as IUnknown, run, ask for the document.
    static IXMLDOMDocumentPtr NewDocument() {
        IUnknown* unknown = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   reinterpret_cast<void**>(&unknown)),
                  S_OK);
        // EXPECT_EQ does not stop the function, so a failed creation must leave here before the
        // pointer is used.
        if (!unknown) return nullptr;
        EXPECT_EQ(OleRun(unknown), S_OK);
        IXMLDOMDocument* doc = nullptr;
        EXPECT_EQ(unknown->QueryInterface(IID_IXMLDOMDocument, reinterpret_cast<void**>(&doc)), S_OK);
        // QueryInterface has added a reference for doc, so the one from CoCreateInstance is given
        // back.
        unknown->Release();
        // false adopts the reference already held; the default would add a second one, and the
        // document would never be freed.
        return IXMLDOMDocumentPtr(doc, false);
    }

    // The bytes copied into a movable global block and loaded through a stream on it.
    static HRESULT Load(IXMLDOMDocument* doc, const std::string& bytes) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        // An empty input has nothing to copy, so the block is not locked. The stream is still
        // made, which lets the tests load an empty document.
        if (!bytes.empty()) {
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
            GlobalUnlock(block);
        }
        IStream* stream = nullptr;
        // TRUE gives the block to the stream, which frees it on its last Release. Freeing it here
        // as well would free it twice.
        EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
        // Constructing from doc queries for the interface and leaves a null pointer if it is not
        // supported, hence the check below.
        IPersistStreamInitPtr persist(doc);
        EXPECT_TRUE(persist);
        // The result is kept so that the stream can be released first, and returned unchecked
        // because several tests expect a failure.
        const HRESULT hr = persist->Load(stream);
        stream->Release();
        return hr;
    }

    static IXMLDOMDocumentPtr Parsed(const std::string& bytes) {
        IXMLDOMDocumentPtr doc = NewDocument();
        EXPECT_EQ(Load(doc, bytes), S_OK) << bytes;
        return doc;
    }

    // Copies by length, so embedded zeros survive. A null BSTR has length 0 and also gives an
    // empty string; a test that must tell missing from empty checks the VARIANT type instead.
    static std::u16string Str(const _bstr_t& b) {
        return b.length() ? std::u16string(static_cast<const OLECHAR*>(b), b.length()) : std::u16string();
    }
    static std::u16string Text(IXMLDOMNode* node) { return Str(node->Gettext()); }
    static std::u16string Name(IXMLDOMNode* node) { return Str(node->GetnodeName()); }

    // The element children of a node, skipping the other kinds, as the readers' child pass does.
    static std::vector<IXMLDOMNodePtr> Elements(IXMLDOMNode* node) {
        // Document order is kept. The COLLADA root below has three children, two elements and a
        // comment between them, and this returns the two elements.
        std::vector<IXMLDOMNodePtr> out;
        for (IXMLDOMNodePtr c = node->GetfirstChild(); c; c = c->GetnextSibling())
            if (c->GetnodeType() == NODE_ELEMENT) out.push_back(c);
        return out;
    }
};

// The text starts right after the opening parenthesis because an XML declaration is allowed only
// at the very beginning. The line breaks and indents between elements are white space that the
// default parse drops, which the child counts below rely on.
constexpr const char* kCollada = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1"
         xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <asset>
    <contributor><authoring_tool>Google SketchUp 6</authoring_tool></contributor>
    <unit name="inch" meter="0.0254"/>
    <up_axis>Z_UP</up_axis>
  </asset>
  <!-- geometry follows -->
  <library_geometries>
    <geometry id="g1"><mesh>
      <source id="s1"><float_array id="a1" count="3">1 2.5 -3</float_array></source>
    </mesh></geometry>
  </library_geometries>
</COLLADA>
)";

TEST_F(Dom, IsCreatedThroughComAndCanBeMadeMissing) {
    IUnknown* unknown = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
              S_OK);
    IPersistStreamInitPtr persist;
    ASSERT_EQ(unknown->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)), S_OK);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_DOMDocument60);
    // persist still holds the object through its own reference.
    unknown->Release();

    // The switch is global, so it must be turned back before this test ends or later tests could
    // not create documents.
    platform::msxml::SetMissing(true);
    // A value that is neither null nor valid, so that null afterwards proves the failing call
    // cleared the output.
    unknown = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(unknown, nullptr);
    platform::msxml::SetMissing(false);

    // Ends the initialisation made in SetUp, so the next creation runs without COM.
    CoUninitialize(); // COM is the caller's to start
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
              CO_E_NOTINITIALIZED);
    // Restores the balance, as TearDown will call CoUninitialize once more.
    CoInitialize(nullptr);
}

TEST_F(Dom, WalksElementsAttributesAndTextAsTheReadersDo) {
    IXMLDOMDocumentPtr doc = Parsed(kCollada);
    IXMLDOMElementPtr root = doc->GetdocumentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetnodeType(), NODE_ELEMENT);
    EXPECT_EQ(Name(root), u"COLLADA");
    // An element has no value of its own, reported as VT_NULL and not as an empty string.
    _variant_t none = root->GetnodeValue();
    EXPECT_EQ(none.vt, VT_NULL);

    // Namespace declarations are attributes like any other, in document order, with their prefix.
    IXMLDOMNamedNodeMapPtr attributes = root->Getattributes();
    const std::u16string expected[][2] = {{u"xmlns", u"http://www.collada.org/2005/11/COLLADASchema"},
                                          {u"version", u"1.4.1"},
                                          {u"xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance"}};
    ASSERT_EQ(attributes->Getlength(), 3);
    for (LONG i = 0; i < attributes->Getlength(); ++i) { // length asked again before each item
        IXMLDOMNodePtr a = attributes->Getitem(i);
        EXPECT_EQ(a->GetnodeType(), NODE_ATTRIBUTE);
        EXPECT_EQ(Name(a), expected[i][0]);
        _variant_t value = a->GetnodeValue();
        ASSERT_EQ(value.vt, VT_BSTR);
        EXPECT_EQ(Str(_bstr_t(value)), expected[i][1]);
    }
    // An index one past the end gives a null pointer and raises nothing.
    EXPECT_FALSE(attributes->Getitem(3));
    IXMLDOMNodePtr xsi = attributes->getNamedItem(u"xmlns:xsi");
    ASSERT_TRUE(xsi);
    // The name is split at the colon: in xmlns:xsi the prefix is xmlns and the base name xsi.
    EXPECT_EQ(Str(xsi->GetbaseName()), u"xsi");
    EXPECT_EQ(Str(xsi->Getprefix()), u"xmlns");
    EXPECT_FALSE(attributes->getNamedItem(u"xsi")); // no namespace processing
    // Lookup takes the full name as written and respects case, so neither xsi nor VERSION finds
    // anything.
    EXPECT_FALSE(attributes->getNamedItem(u"VERSION"));

    // White-space-only text between elements is not kept: the first child is the element.
    std::vector<IXMLDOMNodePtr> top = Elements(root);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(root->GetfirstChild()->GetnodeType(), NODE_ELEMENT);
    EXPECT_EQ(Name(top[0]), u"asset");
    EXPECT_EQ(Name(top[1]), u"library_geometries");
    // The sibling after asset is the comment that Elements left out.
    EXPECT_EQ(top[0]->GetnextSibling()->GetnodeType(), NODE_COMMENT);

    std::vector<IXMLDOMNodePtr> asset = Elements(top[0]);
    ASSERT_EQ(asset.size(), 3u);
    EXPECT_EQ(Text(asset[2]), u"Z_UP");
    // The conversion queries for the element interface and would give null for another kind of
    // node, so it is checked before use.
    IXMLDOMElementPtr unit = asset[1];
    ASSERT_TRUE(unit);
    EXPECT_EQ(Str(_bstr_t(unit->getAttribute(u"meter"))), u"0.0254");
    // A missing attribute is VT_NULL, which keeps it apart from one that is present but empty.
    EXPECT_EQ(unit->getAttribute(u"missing").vt, VT_NULL);
    // The text of an element is that of all its descendants.
    EXPECT_EQ(Text(top[0]), u"Google SketchUp 6Z_UP");
    EXPECT_EQ(Text(top[1]), u"1 2.5 -3");

    // Children by index, the readers' other way through a node.
    IXMLDOMNodeListPtr children = top[0]->GetchildNodes();
    ASSERT_EQ(children->Getlength(), 3);
    EXPECT_EQ(Name(children->Getitem(2)), u"up_axis");
    EXPECT_EQ(Name(children->Getitem(0)), u"contributor");
    // Access by index does not move the list's own position: after items 2 and 0 have been read,
    // nextNode still starts at the first child.
    EXPECT_EQ(Name(children->nextNode()), u"contributor");
    EXPECT_EQ(Name(children->nextNode()), u"unit");
    EXPECT_FALSE(children->Getitem(-1));
}

TEST_F(Dom, NodeKindsHaveTheirTypesNamesAndValues) {
    // No white space between the nodes, so each one's next sibling is exactly the next row of the
    // tables.
    IXMLDOMDocumentPtr doc = Parsed("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--note--><?app do this?>"
                                    "<r>text<![CDATA[<raw>]]><e/></r>");
    // value is null for kinds without a value, and the comparison is then skipped.
    struct Expected {
        DOMNodeType type;
        const char16_t* name;
        VARTYPE valueType;
        const char16_t* value;
    };
    // The XML declaration appears as a processing instruction named xml, with everything after the
    // name as its value.
    const Expected top[] = {
        {NODE_PROCESSING_INSTRUCTION, u"xml", VT_BSTR, u"version=\"1.0\" encoding=\"UTF-8\""},
        {NODE_COMMENT, u"#comment", VT_BSTR, u"note"},
        {NODE_PROCESSING_INSTRUCTION, u"app", VT_BSTR, u"do this"},
        {NODE_ELEMENT, u"r", VT_NULL, nullptr}};
    const Expected inner[] = {{NODE_TEXT, u"#text", VT_BSTR, u"text"},
                              {NODE_CDATA_SECTION, u"#cdata-section", VT_BSTR, u"<raw>"},
                              {NODE_ELEMENT, u"e", VT_NULL, nullptr}};
    // Walks the siblings alongside the table. A failed ASSERT_TRUE leaves only the lambda, in time
    // to avoid using a null node.
    auto check = [](IXMLDOMNode* first, const Expected* list, size_t count) {
        IXMLDOMNodePtr n = first;
        for (size_t i = 0; i < count; ++i, n = n->GetnextSibling()) {
            ASSERT_TRUE(n) << i;
            EXPECT_EQ(n->GetnodeType(), list[i].type) << i;
            EXPECT_EQ(Name(n), list[i].name) << i;
            _variant_t v = n->GetnodeValue();
            EXPECT_EQ(v.vt, list[i].valueType) << i;
            if (list[i].value) {
                EXPECT_EQ(Str(_bstr_t(v)), list[i].value) << i;
            }
        }
        // After count rows no sibling may be left, so an extra node fails too.
        EXPECT_FALSE(n);
    };
    // The count must match the length of the table: 4 here and 3 for the inner one.
    check(doc->GetfirstChild(), top, 4);
    IXMLDOMElementPtr r = doc->GetdocumentElement();
    check(r->GetfirstChild(), inner, 3);
    // Joins "text", the section's "<raw>" and nothing from the empty element; the brackets are
    // content, not markup.
    EXPECT_EQ(Text(r), u"text<raw>");
    EXPECT_EQ(doc->GetnodeType(), NODE_DOCUMENT);
    EXPECT_EQ(Name(doc), u"#document");
    EXPECT_EQ(Str(r->GetfirstChild()->GetnodeTypeString()), u"text");
    EXPECT_FALSE(r->GetfirstChild()->Getattributes()); // only elements have attribute maps
}

TEST_F(Dom, TextTrimsItsEndsUnlessWhiteSpaceIsPreserved) {
    const std::string xml = "<r>\n  <up_axis>  Y_UP \n</up_axis>\n  <m> x <b> y </b> z </m>\n"
                            "  <source><![CDATA[ s ]]></source>\n  <blank>   </blank>\n</r>";
    IXMLDOMDocumentPtr doc = Parsed(xml);
    std::vector<IXMLDOMNodePtr> e = Elements(doc->GetdocumentElement());
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(Text(e[0]), u"Y_UP");
    // The parts " x ", " y " and " z " are joined first and trimmed afterwards, so only the
    // outermost blanks go and two remain at each inner boundary.
    EXPECT_EQ(Text(e[1]), u"x  y  z"); // inner blanks stay
    IXMLDOMNodePtr text = e[0]->GetfirstChild();
    EXPECT_EQ(text->GetnodeType(), NODE_TEXT);
    // Reading the text trims, reading the value does not, although both come from the same node.
    EXPECT_EQ(Text(text), u"Y_UP");
    EXPECT_EQ(Str(_bstr_t(text->GetnodeValue())), u"  Y_UP \n"); // the value is as written
    // A CDATA section is its own node kind, not a text child; its text is as written.
    IXMLDOMNodePtr cdata = e[2]->GetfirstChild();
    EXPECT_EQ(cdata->GetnodeType(), NODE_CDATA_SECTION);
    EXPECT_EQ(Text(cdata), u" s ");
    // The trimming applies to the element's text as a whole, so the blanks the section reports for
    // itself are lost here.
    EXPECT_EQ(Text(e[2]), u"s");
    EXPECT_FALSE(e[3]->GetfirstChild()); // white space only: no text node
    EXPECT_EQ(e[3]->hasChildNodes(), VARIANT_FALSE);

    IXMLDOMDocumentPtr kept = NewDocument();
    // Set before Load, because white space is kept or dropped while the tree is built.
    kept->PutpreserveWhiteSpace(VARIANT_TRUE);
    ASSERT_EQ(Load(kept, xml), S_OK);
    IXMLDOMElementPtr root = kept->GetdocumentElement();
    EXPECT_EQ(root->GetfirstChild()->GetnodeType(), NODE_TEXT);
    // Four elements and five runs of white space: one before each element and one after the last.
    EXPECT_EQ(root->GetchildNodes()->Getlength(), 9);
    // With white space preserved the text is no longer trimmed and matches the value.
    EXPECT_EQ(Text(Elements(root)[0]), u"  Y_UP \n");
    EXPECT_EQ(Elements(root)[3]->GetfirstChild()->GetnodeType(), NODE_TEXT);
}

// Writes UTF-16 bytes in a chosen order, whatever the order of the machine. U+20AC becomes 20 AC
// in big-endian and AC 20 in little-endian; mark puts U+FEFF in front, which gives FF FE in
// little-endian. Characters beyond U+FFFF pass as their two surrogates, each swapped by itself.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark) {
    std::string out;
    std::u16string all = mark ? u"\uFEFF" + text : text;
    for (char16_t c : all) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST_F(Dom, ReadsTheEncodingFromTheMarkOrTheDeclaration) {
    const std::u16string doc16 =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u00E9\u20AC\">\U0001F600</r>";
    // Each row gives the bytes and what must come out. Byte 80 tells two encodings apart: it is
    // U+0080 in ISO-8859-1 but the euro sign in windows-1252. The padding row passes its length,
    // 17, because a plain literal would end at the first zero: 14 bytes of document and 3 zeros.
    struct Case {
        const char* what;
        std::string bytes;
        const char16_t* attribute;
        const char16_t* text;
    } cases[] = {
        {"UTF-8", "<r a=\"\xC3\xA9\xE2\x82\xAC\">\xF0\x9F\x98\x80</r>", u"\u00E9\u20AC", u"\U0001F600"},
        {"UTF-8 mark", "\xEF\xBB\xBF<r a=\"x\">y</r>", u"x", u"y"},
        {"UTF-16 LE mark", Utf16(doc16, false, true), u"\u00E9\u20AC", u"\U0001F600"},
        {"UTF-16 BE mark", Utf16(doc16, true, true), u"\u00E9\u20AC", u"\U0001F600"},
        {"UTF-16 LE no mark", Utf16(doc16, false, false), u"\u00E9\u20AC", u"\U0001F600"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\x80\">\xFC</r>",
         u"\u00E9\u0080", u"\u00FC"},
        {"Windows-1252", "<?xml version='1.0' encoding='windows-1252'?><r a=\"\xE9\x80\">\x9C</r>",
         u"\u00E9\u20AC", u"\u0153"},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r a=\"q\">t</r>", u"q", u"t"},
        // Global memory rounds blocks up with zeros; they are not part of the document.
        {"padding", std::string("<r a=\"p\">z</r>\0\0\0", 17), u"p", u"z"},
    };
    for (const Case& c : cases) {
        IXMLDOMDocumentPtr doc = NewDocument();
        // The row's name goes into each message, as the bytes themselves may not print.
        ASSERT_EQ(Load(doc, c.bytes), S_OK) << c.what;
        IXMLDOMElementPtr r = doc->GetdocumentElement();
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(Str(_bstr_t(r->getAttribute(u"a"))), c.attribute) << c.what;
        EXPECT_EQ(Text(r), c.text) << c.what;
    }
}

TEST_F(Dom, RefusesMalformedDocumentsWithTheParserCode) {
    struct Case {
        const char* what;
        std::string bytes;
        HRESULT code;
        LONG line;
    } cases[] = {
        {"empty", "", XML_E_MISSINGROOT, 0},
        {"only a declaration", "<?xml version=\"1.0\"?>", XML_E_MISSINGROOT, 0},
        {"end tag mismatch", "<a>\n<b></c></a>", XML_E_ENDTAGMISMATCH, 2},
        {"cut short", "<a><b>", XML_E_ENDTAGMISMATCH, 1},
        {"two roots", "<a/>\n<b/>", XML_E_INVALIDATROOTLEVEL, 2},
        {"text at the top", "x<a/>", XML_E_INVALIDATROOTLEVEL, 1},
        {"bad name", "<1a/>", XML_E_BADSTARTNAMECHAR, 1},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", XML_E_BADNAMECHAR, 1},
        {"unquoted attribute", "<a x=1/>", XML_E_MISSINGQUOTE, 1},
        {"invalid UTF-8", "<a>\xC3\x28</a>", XML_E_BADCHARDATA, 1},
        {"control character", "<a>\x01</a>", XML_E_BADCHARDATA, 1},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><a/>", XML_E_BADCHARDATA, 0},
        {"8-bit claiming UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", XML_E_BADCHARDATA, 0},
    };
    for (const Case& c : cases) {
        IXMLDOMDocumentPtr doc = NewDocument();
        // Loads a good document first, so that finding no root element afterwards shows that the
        // failed load removed the old tree.
        ASSERT_EQ(Load(doc, "<old/>"), S_OK);
        EXPECT_EQ(Load(doc, c.bytes), c.code) << c.what;
        EXPECT_FALSE(doc->GetdocumentElement()) << c.what << ": a failed load leaves no document";
        IXMLDOMParseErrorPtr error = doc->GetparseError();
        EXPECT_EQ(error->GeterrorCode(), c.code) << c.what;
        // A null string makes the inner test true, so this demands that a reason text is present.
        EXPECT_FALSE(!error->Getreason()) << c.what;
        if (c.line) {
            EXPECT_EQ(error->Getline(), c.line) << c.what;
        }
        // The failure comes with the document's error information.
        IErrorInfo* info = nullptr;
        // GetErrorInfo hands over the thread's error object and clears it, so each row must have
        // set its own.
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK) << c.what;
        info->Release();
    }
    IXMLDOMDocumentPtr doc = Parsed("<fine/>");
    // A document that loaded well still has a parse error object, with code 0.
    EXPECT_EQ(doc->GetparseError()->GeterrorCode(), 0);
}

TEST_F(Dom, NeverReadsADocumentTypeOrWhatItPointsAt) {
    wq5test::TempDir dir;
    const std::filesystem::path secret = dir.write("secret.dtd", "<!ENTITY leak \"SECRET\">");
    const std::string url = "file://" + secret.string();

    // The kernel reports any opening of the file; where it cannot watch, the loads still run.
    const int watch = inotify_init1(IN_NONBLOCK);
    if (watch >= 0) {
        // Added after the file has been written, so the writing itself leaves no event.
        EXPECT_GE(inotify_add_watch(watch, secret.c_str(), IN_OPEN | IN_ACCESS), 0);
    }

    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    // Each entity holds ten references to the one before, so lol1 stands for 10 copies of lol and
    // lol9 for 10 to the power of 9. Expanded, the short document would need about 3 GB.
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
        laughs += "\">";
    }
    laughs += "]><lolz>&lol9;</lolz>";
    // An external subset, an external entity, a public identifier with a bare path, and nested
    // entities that refer to nothing outside.
    const std::string documents[] = {
        "<!DOCTYPE r SYSTEM \"" + url + "\"><r>&leak;</r>",
        "<!DOCTYPE r [<!ENTITY leak SYSTEM \"" + url + "\">]><r>&leak;</r>",
        "<!DOCTYPE r PUBLIC \"-//x//y\" \"" + secret.string() + "\"><r/>",
        laughs,
    };
    for (const std::string& xml : documents) {
        IXMLDOMDocumentPtr doc = NewDocument();
        doc->put_resolveExternals(VARIANT_TRUE); // even when asked to
        EXPECT_EQ(Load(doc, xml), XML_E_INVALIDATROOTLEVEL) << xml;
        // Other errors at the top level share the same code, so the reason text shows that the
        // document type itself was refused.
        EXPECT_EQ(Str(doc->GetparseError()->Getreason()), u"DTD is prohibited.\r\n");
        EXPECT_FALSE(doc->GetdocumentElement());
    }
    if (watch >= 0) {
        char events[256];
        // The descriptor does not block, so a negative result means that no open or access event
        // is waiting; a blocking one would hang here.
        EXPECT_LT(read(watch, events, sizeof events), 0) << "the referenced file was opened";
        close(watch);
    }
}

TEST_F(Dom, LargeShapesStayCheap) {
    // Nesting far deeper than any call stack: loading and text need no recursion.
    constexpr int kDepth = 200000;
    // 200000 nested elements with a single x in the innermost; the root's text must come up
    // through all of them.
    std::string deep;
    for (int i = 0; i < kDepth; ++i)
        deep += "<a>";
    deep += "x";
    for (int i = 0; i < kDepth; ++i)
        deep += "</a>";
    IXMLDOMDocumentPtr doc = Parsed(deep);
    EXPECT_EQ(Text(doc->GetdocumentElement()), u"x");

    // Many attributes on one element: duplicates are still found (through a set, not pairwise).
    std::string wide = "<e";
    // Name and value carry the same number, as in a7="7", so the checks below can work out the
    // value from the index.
    for (int i = 0; i < 50000; ++i)
        wide += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    IXMLDOMDocumentPtr many = Parsed(wide + "/>");
    IXMLDOMNamedNodeMapPtr attributes = many->GetdocumentElement()->Getattributes();
    EXPECT_EQ(attributes->Getlength(), 50000);
    // A sample in steps of 997 is enough to show that order and values hold, without reading all
    // 50000.
    for (LONG i = 0; i < attributes->Getlength(); i += 997)
        EXPECT_EQ(Str(_bstr_t(attributes->Getitem(i)->GetnodeValue())),
                  Str(_bstr_t(std::to_string(i).c_str())));
    // wide has no closing bracket yet, so one more attribute can be added. It repeats the last
    // name, so the parser must still know all the earlier ones; the code is the one a small
    // document gives for a duplicate.
    EXPECT_EQ(Load(many, wide + " a49999=\"again\"/>"), XML_E_BADNAMECHAR);
}

TEST_F(Dom, NodesOutliveTheirDocument) {
    IXMLDOMDocumentPtr doc = Parsed("<r><a>one</a><b>two</b></r>");
    IXMLDOMElementPtr root = doc->GetdocumentElement();
    IXMLDOMNodePtr a = root->GetfirstChild();
    EXPECT_TRUE(a->GetownerDocument() == doc.GetInterfacePtr());
    // The parent of the root element is the document itself, seen through its node interface.
    EXPECT_TRUE(root->GetparentNode() == static_cast<IXMLDOMNode*>(doc.GetInterfacePtr()));

    // Loading again gives a new tree; nodes of the old one still read it.
    ASSERT_EQ(Load(doc, "<other/>"), S_OK);
    // The nodes held here keep the old tree alive although the document now has another one.
    EXPECT_EQ(Text(a), u"one");
    // The old tree no longer belongs to the document, so its nodes report no owner, and its root
    // has no parent.
    EXPECT_FALSE(a->GetownerDocument());
    doc = nullptr;
    // Even with the document released, the walk to a sibling that no pointer held still works.
    EXPECT_EQ(Text(a->GetnextSibling()), u"two");
    EXPECT_FALSE(root->GetparentNode());
}

TEST_F(Dom, WrappersRaiseTheComErrorOfTheFailingCall) {
    IXMLDOMDocumentPtr doc = Parsed("<r/>");
    IXMLDOMNodePtr missing = doc->GetdocumentElement()->GetfirstChild();
    EXPECT_FALSE(missing); // no child: a null node, no exception
    try {
        // The arrow operator of the null smart pointer raises E_POINTER before any method is
        // called, so the next line is reached only if it did not.
        missing->GetnodeName();
        ADD_FAILURE() << "no exception";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }

    // A DOM failure carries the DOM's error information.
    IXMLDOMElementPtr root = doc->GetdocumentElement();
    IXMLDOMNodeList* list = nullptr;
    // The raw method returns its HRESULT and does not throw, so the test can raise the error
    // itself below.
    const HRESULT hr = root->selectNodes(const_cast<BSTR>(u"//x"), &list);
    ASSERT_EQ(hr, E_NOTIMPL);
    try {
        // Picks up the error information that the failed call left on this thread, so no other COM
        // call should come between them.
        _com_issue_errorex(hr, root, IID_IXMLDOMNode);
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_NOTIMPL);
        EXPECT_EQ(std::string(static_cast<const char*>(e.Description())), "Not implemented\r\n");
        EXPECT_EQ(std::string(static_cast<const char*>(e.Source())), "msxml6.dll");
    }
}

TEST_F(Dom, LoadsStringsAndAnswersCallsByName) {
    IXMLDOMDocumentPtr doc = NewDocument();
    // A declared encoding of UTF-16 fits, because the string is already UTF-16; 8-bit bytes with
    // the same declaration are refused when loaded from a stream.
    EXPECT_EQ(doc->loadXML(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r n=\"v\">x</r>"), VARIANT_TRUE);
    // A malformed string gives VARIANT_FALSE without an exception, and the cause is read from the
    // parse error.
    EXPECT_EQ(doc->loadXML(u"<r>"), VARIANT_FALSE);
    EXPECT_EQ(doc->GetparseError()->GeterrorCode(), XML_E_ENDTAGMISMATCH);
    // Loaded again because the failure above left the document without a root element.
    ASSERT_EQ(doc->loadXML(u"<r n=\"v\">x</r>"), VARIANT_TRUE);

    // Script reaches the same members by name.
    IXMLDOMElementPtr root = doc->GetdocumentElement();
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"nodeName")};
    DISPID id = 0;
    ASSERT_EQ(root->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    // Invoke writes into result, which must hold a valid empty VARIANT before the call.
    VariantInit(&result);
    ASSERT_EQ(root->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(result.bstrVal), u"r");
    // Frees the returned string and empties result for the second Invoke.
    VariantClear(&result);
    LPOLESTR attribute[] = {const_cast<LPOLESTR>(u"getAttribute")};
    ASSERT_EQ(root->GetIDsOfNames(IID_NULL, attribute, 1, 0, &id), S_OK);
    _variant_t arg(u"n");
    // A single argument, so its address serves as an array of one and the reversed order of
    // arguments does not matter.
    DISPPARAMS one{&arg, nullptr, 1, 0};
    ASSERT_EQ(root->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &one, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(result.bstrVal), u"v");
    VariantClear(&result);
}

TEST_F(Dom, ReadsTheStreamFromItsPosition) {
    const std::string bytes = "JUNK<r>rest</r>";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    LARGE_INTEGER skip;
    // Skips the four bytes of JUNK. Read from the start, they would be text at the top level and
    // the load would fail.
    skip.QuadPart = 4;
    stream->Seek(skip, STREAM_SEEK_SET, nullptr);
    IXMLDOMDocumentPtr doc = NewDocument();
    IPersistStreamInitPtr persist(doc);
    // Parsing begins at the stream's current position, not at the start of the block.
    ASSERT_EQ(persist->Load(stream), S_OK);
    EXPECT_EQ(Text(doc->GetdocumentElement()), u"rest");
    stream->Release();
}

} // namespace
