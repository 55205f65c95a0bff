// Connection points: lookup by name, and what scale and transform do to a point's frame.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/m3d/document.h"

#include <string>

namespace {

using wq5test::ModelTest;

class ConnectionsTest : public ModelTest {};

TEST_F(ConnectionsTest, FindByName) {
    metaTreePtrT connect = Doc("CONNECT{OTHER{NAME{\"CP1\"}} CONNPOINT CONNPOINT{NAME{\"CP1\"} MAT} "
                               "CONNPOINT{NAME{\"CP1\"}} \"CP1\"}");
    const m3dConnectionsC list(connect, 0);
    EXPECT_EQ(list.findByName(mzComStringC("CP1")).getNode(), Child(connect, 2));
    EXPECT_TRUE(list.findByName(mzComStringC("CP1")).isConnPoint());
    EXPECT_EQ(list.findByName(mzComStringC("cp1")).getNode(), nullptr);
    // Points without NAME get an empty one as they are read; the other child is left alone.
    EXPECT_EQ(Text(Child(connect, 1)), "CONNPOINT{NAME}");
    EXPECT_EQ(Text(Child(connect, 0)), "OTHER{NAME{\"CP1\"}}");
    EXPECT_EQ(list.findByName(mzComStringC("")).getNode(), Child(connect, 1));
    EXPECT_EQ(list.elementCount(), 3);
    EXPECT_EQ(m3dConnectionsC().findByName(mzComStringC("CP1")).getNode(), nullptr);
    // A point finds its list; the document finds or makes it.
    EXPECT_EQ(m3dConnPointC(Child(connect, 2), 0).getConnections().getNode(), connect);
    metaTreePtrT part = Doc("PART");
    const m3dDocumentC doc(part, 0);
    EXPECT_FALSE(doc.hasConnections());
    metaTreePtrT made = doc.getConnections().getNode();
    EXPECT_EQ(made, Child(part, 0));
    EXPECT_TRUE(doc.hasConnections());
}

TEST_F(ConnectionsTest, ScaleAndTransformFrames) {
    const std::string id = "1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 ";
    matrixC4x4<double> mirror; // in x, then moved by (1, 0, 0)
    mirror[0] = -1, mirror[12] = 1;
    matrixC4x4<double> turn; // a quarter turn about z
    turn[0] = 0, turn[1] = 1, turn[4] = -1, turn[5] = 0;
    struct Case {
        const char* name;
        std::string point;
        bool scale;
        matrixC4x4<double> m;
        std::string after;
    } cases[] = {
        {"scale",
         "CONNPOINT{MAT{" + id + "10.0 20.0 30.0 1.0}}",
         true,
         {},
         "CONNPOINT{MAT{" + id + "5.0 10.0 15.0 1.0}}"},
        {"scale without MAT", "CONNPOINT", true, {}, "CONNPOINT{MAT{" + id + "0.0 0.0 0.0 1.0}}"},
        {"turn", "CONNPOINT{MAT{" + id + "1.0 0.0 0.0 1.0}}", false, turn,
         "CONNPOINT{MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 1.0 0.0 1.0}}"},
        // A mirror makes the frame left-handed: its Y axis is turned round.
        {"mirror", "CONNPOINT{MAT{" + id + "2.0 3.0 4.0 1.0}}", false, mirror,
         "CONNPOINT{MAT{-1.0 0.0 0.0 0.0 -0.0 -1.0 -0.0 0.0 0.0 0.0 1.0 0.0 -1.0 3.0 4.0 1.0}}"},
        {"transform without MAT", "CONNPOINT", false, mirror,
         "CONNPOINT{MAT{-1.0 0.0 0.0 0.0 -0.0 -1.0 -0.0 0.0 0.0 0.0 1.0 0.0 1.0 0.0 0.0 1.0}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT point = Doc(c.point);
        m3dGeomOpBaseC view(point, 0);
        EXPECT_EQ(c.scale ? view.scale(0.5) : view.transform(c.m), 1);
        EXPECT_EQ(Text(point), c.after);
    }
    // The list reaches only its CONNPOINT children.
    metaTreePtrT connect =
        Doc("CONNECT{CONNPOINT{MAT{" + id + "2.0 2.0 2.0 1.0}} ANNOTATIONPOINT{POINT3D{2.0 2.0 2.0}}}");
    EXPECT_EQ(m3dGeomOpBaseC(connect, 0).scale(0.5), 1);
    EXPECT_EQ(m3dGeomOpBaseC(connect, 0).transform(mirror), 1);
    EXPECT_EQ(Text(connect),
              "CONNECT{CONNPOINT{MAT{-1.0 0.0 0.0 0.0 -0.0 -1.0 -0.0 0.0 0.0 0.0 1.0 0.0 0.0 1.0 1.0 "
              "1.0}} ANNOTATIONPOINT{POINT3D{2.0 2.0 2.0}}}");
}

} // namespace
