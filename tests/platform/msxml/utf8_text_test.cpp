/*
 * Checks GetTextUtf8 against the DOM's own text property: each document is parsed from a UTF-16
 * literal, read both ways, and the two UTF-8 strings are compared. Fixed strings beside those
 * comparisons pin down trimming, entity and CDATA handling. Further tests cover how long the
 * returned text lives and which arguments are refused. COM has to be initialised before a document
 * can be created, so the fixture brackets each test with it.
 */
#include "platform/msxml/utf8_text.h"

#include "platform/com/objbase.h"
#include "platform/com/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Utf8Text : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override { CoUninitialize(); }

    // The smart pointer takes over the reference that CoCreateInstance returned; passing true
    // would add a second one and leak the document.
    static IXMLDOMDocumentPtr Parsed(const std::u16string& xml, bool preserve = false) {
        IXMLDOMDocument* doc = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                                   reinterpret_cast<void**>(&doc)),
                  S_OK);
        IXMLDOMDocumentPtr ptr(doc, false);
        // Set before loadXML because the parser decides about white space while it builds the
        // tree.
        if (preserve) ptr->PutpreserveWhiteSpace(VARIANT_TRUE);
        EXPECT_EQ(ptr->loadXML(_bstr_t(xml.c_str())), VARIANT_TRUE);
        return ptr;
    }
    static std::string TextProperty(IXMLDOMNode* node) {
        const _bstr_t text = node->Gettext();
        return platform::com::Utf16ToUtf8(
            std::u16string_view(static_cast<const OLECHAR*>(text), text.length()));
    }
    static std::string Utf8(IXMLDOMNode* node) {
        platform::msxml::Utf8Text t;
        EXPECT_EQ(platform::msxml::GetTextUtf8(node, &t), S_OK);
        return std::string(t.text);
    }
};

TEST_F(Utf8Text, MatchesTheTextPropertyForEveryKindOfNode) {
    IXMLDOMDocumentPtr doc = Parsed(u"<r a=\"x\ty&amp;\"><n>  1 2\n3  </n><m>a<![CDATA[ <b> "
                                    u"]]><k>c</k>\u00e4</m><e/><!--c--><?pi v?></r>");
    IXMLDOMElementPtr root = doc->GetdocumentElement();
    EXPECT_EQ(Utf8(root), TextProperty(root));
    for (IXMLDOMNodePtr c = root->GetfirstChild(); c; c = c->GetnextSibling()) {
        EXPECT_EQ(Utf8(c), TextProperty(c));
        for (IXMLDOMNodePtr g = c->GetfirstChild(); g; g = g->GetnextSibling())
            EXPECT_EQ(Utf8(g), TextProperty(g));
    }
    IXMLDOMNodePtr attribute = root->Getattributes()->Getitem(0);
    // Attribute normalisation turns the tab into a space, and the entity becomes a plain
    // ampersand.
    EXPECT_EQ(Utf8(attribute), "x y&");
    EXPECT_EQ(Utf8(root->GetfirstChild()), "1 2\n3");
    // Joined from "a", the CDATA " <b> ", the nested element's "c" and the two-byte ä.
    EXPECT_EQ(Utf8(root->GetfirstChild()->GetnextSibling()), "a <b> c\xC3\xA4");
}

TEST_F(Utf8Text, KeepsTheTextAfterTheDocumentAndNodesAreGone) {
    platform::msxml::Utf8Text single, joined;
    {
        IXMLDOMDocumentPtr doc = Parsed(u"<r><p>7 8 9</p><q>a<x/>b</q></r>");
        IXMLDOMNodePtr p = doc->GetdocumentElement()->GetfirstChild();
        ASSERT_EQ(platform::msxml::GetTextUtf8(p, &single), S_OK);
        ASSERT_EQ(platform::msxml::GetTextUtf8(p->GetnextSibling(), &joined), S_OK);
        // Reloading replaces the tree while both results are still held, so text that pointed into
        // it would show here.
        ASSERT_EQ(doc->loadXML(_bstr_t(u"<other>zzzzzzzzzz</other>")), VARIANT_TRUE);
    }
    EXPECT_EQ(single.text, "7 8 9");
    EXPECT_EQ(joined.text, "ab");
}

TEST_F(Utf8Text, PreservedWhiteSpaceIsNotTrimmed) {
    IXMLDOMDocumentPtr doc = Parsed(u"<r><n> 1 </n></r>", true);
    IXMLDOMNodePtr n = doc->GetdocumentElement()->GetfirstChild();
    EXPECT_EQ(Utf8(n), " 1 ");
    EXPECT_EQ(Utf8(n), TextProperty(n));
}

TEST_F(Utf8Text, RefusesNullArguments) {
    platform::msxml::Utf8Text t;
    EXPECT_EQ(platform::msxml::GetTextUtf8(nullptr, &t), E_INVALIDARG);
    IXMLDOMDocumentPtr doc = Parsed(u"<r/>");
    EXPECT_EQ(platform::msxml::GetTextUtf8(doc, nullptr), E_INVALIDARG);
}

} // namespace
