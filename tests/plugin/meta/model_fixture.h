// A store of the test's own and helpers to build neutral model documents from their text form.
#pragma once

#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wq5test {

class ModelTest : public MetaStoreTest {
public:
    ~ModelTest() override {
        for (metaTreePtrT n : roots_)
            api->releaseNode(n);
    }

    // The parsed document, released with the test.
    metaTreePtrT Doc(const std::string& text) {
        metaTreePtrT root = Parse(text);
        roots_.push_back(root);
        return root;
    }

    // The first child named key of the node (nullptr when none).
    metaTreePtrT Find(metaTreePtrT node, const char* key) { return metaObjectC(node, 0).findChild(key); }

    vectorC2d<double> Point(metaTreePtrT node) { return metaObjPoint2dC(node, 0).getValue(); }
    // The children of a list as "NAME:value" in their order (an item list's kinds and names).
    static std::vector<std::string> ChildNames(metaTreePtrT list) {
        std::vector<std::string> names;
        const metaObjectC node(list, 0);
        for (int32_t i = 0; i < node.getChildCount(); ++i) {
            const metaObjectC child(node.findChildByNumber(i), 0);
            names.push_back(child.getName().toUtf8() + ":" + child.getNameValue().toUtf8());
        }
        return names;
    }
    double Number(metaTreePtrT member) { return metaObjDoubleC(member, 0).getValue(); }

private:
    std::vector<metaTreePtrT> roots_;
};

// The 4x4 matrix of a translation.
inline matrixC4x4<double> Translation(double x, double y, double z) {
    matrixC4x4<double> m;
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

inline void ExpectNear(const vectorC2d<double>& a, const vectorC2d<double>& b, double eps = 1e-9) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

} // namespace wq5test
