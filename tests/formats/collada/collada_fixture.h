// Documents for the COLLADA tests: XML text parsed into the DOM, element nodes to hand to the
// readers, and whole documents built from a few parts.
#pragma once

#include "formats/collada/collada_root.h"
#include "platform/com/objbase.h"

#include <gtest/gtest.h>

#include <string>

namespace colladatest {

class ColladaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override { CoUninitialize(); }

    // The parsed document; the test fails when it does not parse.
    static IXMLDOMDocumentPtr Dom(const std::string& xml) {
        IXMLDOMDocument* dom = nullptr;
        const HRESULT hr =
            LoadDomDocument(reinterpret_cast<const BYTE*>(xml.data()), static_cast<DWORD>(xml.size()), &dom);
        EXPECT_EQ(hr, S_OK) << xml;
        return IXMLDOMDocumentPtr(dom, false);
    }
    // The document element of a fragment, for a reader.
    static IXMLDOMNodePtr Element(const std::string& xml) {
        IXMLDOMDocumentPtr dom = Dom(xml);
        if (!dom) return nullptr;
        IXMLDOMElementPtr root = dom->GetdocumentElement();
        return IXMLDOMNodePtr(root);
    }
    // The geometry of a whole document, or the failure.
    static HRESULT Load(const std::string& xml, ColladaSceneOutput& out) {
        return LoadColladaGeometry(reinterpret_cast<const BYTE*>(xml.data()), static_cast<DWORD>(xml.size()),
                                   out);
    }
};

// A document around library and scene parts: asset, geometries, materials and effects, nodes of
// the visual scene "#s".
inline std::string Document(const std::string& asset, const std::string& libraries,
                            const std::string& nodes) {
    return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\"><asset>" +
           asset + "</asset>" + libraries + "<library_visual_scenes><visual_scene id=\"s\">" + nodes +
           "</visual_scene></library_visual_scenes><scene><instance_visual_scene "
           "url=\"#s\"/></scene></COLLADA>";
}

// A geometry of one element: positions, and the element (its inputs and p or vcount).
inline std::string Geometry(const std::string& id, const std::string& name, const std::string& positions,
                            const std::string& elements, const std::string& extraSources = "") {
    return "<geometry id=\"" + id + "\" name=\"" + name + "\"><mesh><source id=\"" + id +
           "-pos\"><float_array id=\"" + id + "-pos-array\" count=\"" + std::to_string([&] {
               size_t n = 0;
               bool in = false;
               for (char c : positions) {
                   const bool part = c != ' ';
                   n += part && !in;
                   in = part;
               }
               return n;
           }()) +
           "\">" + positions + "</float_array><technique_common><accessor source=\"#" + id +
           "-pos-array\" count=\"" + std::to_string([&] {
               size_t n = 0;
               bool in = false;
               for (char c : positions) {
                   const bool part = c != ' ';
                   n += part && !in;
                   in = part;
               }
               return n / 3;
           }()) +
           "\" stride=\"3\"/></technique_common></source>" + extraSources + "<vertices id=\"" + id +
           "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-pos\"/></vertices>" + elements +
           "</mesh></geometry>";
}

inline std::string Libraries(const std::string& geometries, const std::string& rest = "") {
    return "<library_geometries>" + geometries + "</library_geometries>" + rest;
}

} // namespace colladatest
