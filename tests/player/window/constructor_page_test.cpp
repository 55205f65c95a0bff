// A page builds a small room with the object constructor: boxes with three materials, a vase as a
// cylinder with an open top, a ring, a ball, and a picture frame as a polygon with a hole from a
// script array; its subobjects are named in two languages. The picture goes to snapshots/.
#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "platform/com/object.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "player/control/control.h"
#include "tests/player/control/support.h"
#include "tools/pagehost/host.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Runs a script page that builds a room through the control, then checks three things: the printed
// subobject and room numbers, the part names stored in the model, and the colours in a snapshot.
// The script calls the object p, which is the id of the object element the test writes into the
// page. CloseSubObject hands out numbers in calling order, and both the SetSubObjectName calls and
// the test's part lookups rely on that order. Window, model and snapshot are used while the page
// host is open; text and pixels are compared after it has closed and COM is shut down.
constexpr const char* kRoomScript = R"(
var plaster = p.SimpleMaterial(1, 0.86, 0.82, 0.72);
var wood = p.SimpleMaterial(1, 0.55, 0.36, 0.2);
var white = p.SimpleMaterial(1, 0.97, 0.97, 0.97);
var red = p.SimpleMaterial(1, 0.85, 0.15, 0.1);
var blue = p.SimpleMaterial(1, 0.15, 0.3, 0.85, true);
var green = p.SimpleMaterial(1, 0.15, 0.65, 0.25);
var c = p.CreateObjectConstructor("");
// The floor: wooden on top, white below, plaster edges; then the back and the left wall.
c.AddCuboid(white, wood, plaster, 0, 0, -0.05, 6, 4, 0.1);
var floor = c.CloseSubObject();
c.AddCuboid(plaster, plaster, plaster, 0, 2.05, 1.25, 6, 0.1, 2.5);
c.AddCuboid(plaster, plaster, plaster, -3.05, 0, 1.25, 0.1, 4.2, 2.5);
var walls = c.CloseSubObject();
// A table: red top, wooden underside and edges, on four legs.
c.AddCuboid(wood, red, wood, 0, 0, 0.72, 1.6, 0.9, 0.06);
var legs = [[-0.7, -0.35], [0.7, -0.35], [0.7, 0.35], [-0.7, 0.35]];
for (var i = 0; i < legs.length; ++i) c.AddCuboid(wood, wood, wood, legs[i][0], legs[i][1], 0.345, 0.06, 0.06, 0.69);
var table = c.CloseSubObject();
// On the table a vase open at the top (no material for it) and a ring; on the floor a ball.
c.AddCylinder(blue, null, blue, 0.45, 0.1, 0.75, 0.45, 0.1, 1.15, 24, 0.12);
c.AddRing(green, green, green, -0.35, 0, 0.75, -0.35, 0, 0.83, 32, 0.25, 0.15);
c.AddSphere(red, 1.9, -1.1, 0.35, 12, 24, 0.35);
var things = c.CloseSubObject();
// A picture frame on the back wall: a polygon with a hole, points as x, y, z, u, v.
c.SetContur(4, [-1.4, 1.99, 0.9, 0, 0,  1.4, 1.99, 0.9, 1, 0,  1.4, 1.99, 2.1, 1, 1,  -1.4, 1.99, 2.1, 0, 1]);
c.SetHoleContur(1, 4, [-1.1, 1.99, 1.1, 0, 0,  -1.1, 1.99, 1.9, 0, 1,  1.1, 1.99, 1.9, 1, 1,  1.1, 1.99, 1.1, 1, 0]);
c.AddPolygonWithHoles(green);
var frame = c.CloseSubObject();
var names = [["Floor", "Boden"], ["Walls", "W\u00e4nde"], ["Table", "Tisch"], ["Things", "Dinge"], ["Frame", "Rahmen"]];
for (var n = 0; n < names.length; ++n) {
  c.SetSubObjectName(n, "en", names[n][0]);
  c.SetSubObjectName(n, "DE", names[n][1]);
}
print("subobjects " + [floor, walls, table, things, frame].join(","));
var id = c.Finish("Room", 0);
print("room " + id);
// The first paint starts the control's view; the room is then looked at from the front left.
host.pump();
p.SetViewing3D(0, 0.4, 0.9, 4.2, -6.5, 3.4, 0.45);
)";

} // namespace

TEST(ConstructorPage, APageBuildsAndShowsARoom) {
    std::string reason;
    // The skip leaves the test before COM is initialised or the class registered, so there is
    // nothing to undo on that path.
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
    platform::d3d9::gl::UseOpenGlBackend();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Static, so the factory still exists when the test has returned; its registration is taken
    // back through the cookie further down.
    static playertest::ControlFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(factory.Register(&cookie), S_OK);
    // These and the values below are declared outside the block because the checks read them after
    // the host is gone.
    std::ostringstream out, errors;
    platform::testing::Image picture;
    std::string floorDe, wallsDe, frameEn;
    {
        pagehost::PageHost host(pagehost::HostSettings{}, out, errors);
        pagehost::Page page;
        std::string error;
        const std::string text = "<html><body>\n<object id=\"p\" classid=\"clsid:B1953AD6-C50E-11D3-B020-"
                                 "00A0C9251384\" width=\"480\" height=\"320\"></object>\n<script>" +
                                 std::string(kRoomScript) + "</script></body></html>";
        ASSERT_TRUE(pagehost::ParsePage(text, &page, &error)) << error;
        // Cleared first, so that a pointer found after Run proves that this page created a
        // control.
        factory.last = nullptr;
        ASSERT_TRUE(host.Run(page)) << errors.str();
        ASSERT_NE(factory.last, nullptr);
        for (int i = 0; i < 20; ++i)
            host.Pump();
        picture = platform::testing::Snapshot(host.Window());
        // The names went with the room's model.
        const player::ObjectEntry* room = factory.last->Objects().Find(0);
        ASSERT_NE(room, nullptr);
        ASSERT_NE(room->object, nullptr);
        EXPECT_EQ(room->url, "Room");
        // The checks up to the release are EXPECTs: a wrong name is reported and the model is
        // still released.
        Model_* model = nullptr;
        ASSERT_EQ(ObjectGetModel(room->object, &model), S_OK);
        EXPECT_EQ(ModelGetPartName(model, 0, "DE", &floorDe), S_OK);
        EXPECT_EQ(ModelGetPartName(model, 1, "DE", &wallsDe), S_OK);
        // The script stored this name under "en" and it is asked for as "EN", so the lookup must
        // not depend on the case of the language code.
        EXPECT_EQ(ModelGetPartName(model, 4, "EN", &frameEn), S_OK);
        QVReleaseModel(&model);
        host.Close();
    }
    platform::testing::SaveImage(picture, "player_constructor_room");
    // Shutting down runs backwards: first no new control can be created, then the module's engine
    // goes, and COM is left last.
    CoRevokeClassObject(cookie);
    player::ReleaseModuleEngine();
    CoUninitialize();

    EXPECT_EQ(out.str(), "subobjects 0,1,2,3,4\nroom 0\n");
    EXPECT_EQ(floorDe, "Boden");
    EXPECT_EQ(wallsDe, "W\xC3\xA4nde");
    EXPECT_EQ(frameEn, "Frame");
    // The room fills most of the view, and the red table top, the blue vase and the green ring
    // and frame all show.
    size_t background = 0, reddish = 0, bluish = 0, greenish = 0;
    for (uint32_t pixel : picture.pixels) {
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        // The mask drops the top byte, so its value does not matter to the comparison.
        if ((pixel & 0xFFFFFF) == 0xC0C0C0) ++background;
        // The red material at full brightness is about 217, 38, 26 and counts. Wood, about 140,
        // 92, 51, does not, since 140 is less than twice 92. The floor of 60 keeps out nearly
        // black pixels such as 3, 1, 1.
        if (r > 2 * g && r > 2 * b && r > 60) ++reddish;
        if (b > 2 * r && b > g + 30) ++bluish;
        // The green material is about 38, 166, 64, so it leads by 128 and 102; greys, with equal
        // channels, never count.
        if (g > r + 40 && g > b + 40) ++greenish;
    }
    ASSERT_FALSE(picture.pixels.empty());
    EXPECT_LT(background, picture.pixels.size() / 2);
    EXPECT_GT(reddish, 200u);
    EXPECT_GT(bluish, 50u);
    EXPECT_GT(greenish, 200u);
}
