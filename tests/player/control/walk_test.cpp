// Walk-through navigation on a view description: steering zones, speeds, sidestepping, turning,
// a camera that looks straight down, and the clipping distances.
#include "player/control/walk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using player::ViewDescription;

// A 10 x 10 x 10 room around the origin (diagonal 17.3), the camera inside looking along +x.
ViewDescription Room() {
    // The target lies 3 units ahead on +x, which makes the turning results easy to read: a quarter
    // turn clockwise brings it to (0, -3). Looking along +x, left is +y and right is -y.
    ViewDescription view;
    view.sceneMin = {-5, -5, -5};
    view.sceneMax = {5, 5, 5};
    view.camera = {0, 0, 0};
    view.target = {3, 0, 0};
    return view;
}

// Distance in the ground plane only and without a sign, so the tests check height and direction
// separately.
float Travelled(const ViewDescription& before, const ViewDescription& after) {
    return std::hypot(after.camera.x - before.camera.x, after.camera.y - before.camera.y);
}

TEST(WalkZones, APointersPlaceInAFourHundredByThreeHundredClient) {
    struct Case {
        int x, y;
        bool shift;
        int zone;
    };
    // Without Shift the zones are numbered row by row from the upper left: row * 3 + column, so
    // (390, 290) gives 2 * 3 + 2 = 8. With Shift the top band becomes 9 and the bottom band 10,
    // while the middle stays 4. The rows at 150 and 151 pin the borders: x = 150 still belongs to
    // the left column, but y = 150 already to the middle row.
    const Case cases[] = {
        {200, 160, false, 4}, {10, 10, false, 0},   {200, 10, false, 1},  {390, 10, false, 2},
        {10, 160, false, 3},  {390, 160, false, 5}, {10, 290, false, 6},  {200, 290, false, 7},
        {390, 290, false, 8}, {150, 150, false, 3}, {151, 150, false, 4}, {150, 149, false, 0},
        {200, 10, true, 9},   {200, 150, true, 4},  {200, 290, true, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(player::WalkZone(c.x, c.y, 400, 300, c.shift), c.zone)
            << c.x << "," << c.y << " " << c.shift;
}

TEST(WalkSteering, TheMiddleDoesNothingAndTheUpperLeftWalksAndTurnsAtOnce) {
    ViewDescription view = Room();
    const ViewDescription start = view;
    // The pointer is in zone 4, so the view must stay exactly as it was. The next call goes on
    // with the same view and can therefore still be compared with the same start.
    player::SteerWalkStep(view, 200, 160, 400, 300, false, false, 150);
    EXPECT_EQ(view.camera, start.camera);
    EXPECT_EQ(view.target, start.target);

    player::SteerWalkStep(view, 10, 10, 400, 300, false, false, 150);
    EXPECT_GT(view.camera.x, start.camera.x); // forward
    EXPECT_GT(view.target.y, view.camera.y);  // and turned left (counter-clockwise from above)
    // With Shift the top band rises, camera and target alike.
    ViewDescription rising = Room();
    // An elapsed time of 0 does not stop the movement: the view still rises by a small step of
    // 0.004.
    player::SteerWalkStep(rising, 200, 0, 400, 300, true, false, 0);
    EXPECT_NEAR(rising.camera.z, 0.004f, 1e-6f);
    EXPECT_NEAR(rising.target.z, 0.004f, 1e-6f);
}

TEST(WalkSpeeds, FullDeflectionPerOneHundredFiftyMilliseconds) {
    struct Case {
        const char* what;
        D3DXVECTOR3 sceneMin, sceneMax, camera;
        float distance;
    };
    // A scene of diagonal 100: a cube of edge 100 / sqrt(3).
    const float edge = 100.0f / std::sqrt(3.0f);
    // Inside the scene a full step is 0.5. From outside it depends on the diagonal: 100 gives (100
    // - 50) * 0.03333 + 0.5 = 2.1665, and 1 gives 1 * 0.03333.
    const Case cases[] = {
        {"inside the scene", {-5, -5, -5}, {5, 5, 5}, {0, 0, 0}, 0.5f},
        {"outside a scene of diagonal 100", {0, 0, 0}, {edge, edge, edge}, {-10, 0, 0}, 2.1665f},
        {"outside a scene of diagonal 1",
         {0, 0, 0},
         {1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f)},
         {-10, 0, 0},
         0.03333f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewDescription view;
        view.sceneMin = c.sceneMin;
        view.sceneMax = c.sceneMax;
        view.camera = c.camera;
        view.target = c.camera + D3DXVECTOR3{1, 0, 0};
        const ViewDescription before = view;
        // A diagonal of 0 means that the size of the scene sets no limit, which is the case for a
        // camera inside it.
        const float diagonal = player::CameraInsideScene(view) ? 0 : player::SceneDiagonal(view);
        player::WalkForward(view, 1, diagonal, 150);
        EXPECT_NEAR(Travelled(before, view), c.distance, 1e-3f);
        EXPECT_NEAR(view.target.x - view.camera.x, 1, 1e-5f); // the target travels along
    }
}

TEST(WalkSpeeds, SidestepsAreTwiceAStepAndGrowWithTheSquareOfThePause) {
    struct Case {
        uint32_t elapsed;
        float factor; // of the single forward step
    };
    // A pause of 0 counts like one of 300 ms, with the plain factor of 2. Ten times that pause
    // gives a hundred times the distance: 2 * 10 * 10 = 200.
    for (const Case& c : {Case{0, 2}, Case{300, 2}, Case{3000, 200}, Case{1, 2 * 0.0001f}}) {
        // Both walks start from a fresh room, so the forward step is a steady yardstick for the
        // sidestep.
        ViewDescription forward = Room(), sideways = Room();
        player::WalkForward(forward, 1, 0, 0);
        player::WalkSideways(sideways, 1, 0, c.elapsed);
        EXPECT_NEAR(Travelled(Room(), sideways), c.factor * Travelled(Room(), forward), 1e-4f) << c.elapsed;
        EXPECT_LT(sideways.camera.y, 0) << "looking along +x, right is -y";
    }
}

TEST(WalkSpeeds, ACameraLookingStraightDownNeitherWalksNorSidesteps) {
    ViewDescription view = Room();
    // Straight down, the line of sight has no part in the ground plane, so there is no heading to
    // walk along or step aside from. The up vector is laid on +x because +z would be parallel to
    // the line of sight.
    view.target = {0, 0, -3};
    view.up = {1, 0, 0};
    const ViewDescription before = view;
    player::WalkForward(view, 1, 0, 150);
    player::WalkSideways(view, 1, 0, 150);
    EXPECT_EQ(view.camera, before.camera);
    EXPECT_EQ(view.target, before.target);
}

TEST(WalkTurning, PositiveDegreesTurnClockwiseAndTheUpVectorFollows) {
    ViewDescription view = Room();
    view.up = {0, 0, 1};
    // With an elapsed time of 0 the angle applies as given, and (3, 0) turns to (0, -3). The turn
    // is about the vertical, so z must stay exactly 0.
    player::TurnAround(view, 90, 0);
    EXPECT_NEAR(view.target.x, 0, 1e-5f);
    EXPECT_NEAR(view.target.y, -3, 1e-5f);
    EXPECT_EQ(view.target.z, 0);
    ViewDescription timed = Room();
    player::TurnAround(timed, 45, 300); // twice the angle for twice the step time
    EXPECT_NEAR(timed.target.y, -3, 1e-4f);
    ViewDescription tilted = Room();
    // The two start out perpendicular: 3 * 0.6 - 2.25 * 0.8 = 0. If only the target were turned,
    // the product checked below would move away from 0.
    tilted.up = {0.6f, 0, 0.8f}; // perpendicular to a line of sight along +x tilted down
    tilted.target = {3, 0, -2.25f};
    player::TurnAround(tilted, 30, 0);
    const D3DXVECTOR3 sight = tilted.target - tilted.camera;
    EXPECT_NEAR(sight.x * tilted.up.x + sight.y * tilted.up.y + sight.z * tilted.up.z, 0, 1e-5f);
}

TEST(WalkClipping, InsideTheBoxTheNearDistanceIsOnePercentOfItsDepth) {
    struct Case {
        const char* what;
        D3DXVECTOR3 camera, target;
        float nearDistance, farDistance;
    };
    // Along x the room is 10 deep. From its centre that gives a near distance of 10 * 0.01 = 0.1
    // and a far one of 5 * 1.01 = 5.05. From x = -10 it reaches from 5 to 15, giving 5 * 0.99 =
    // 4.95 and 15 * 1.01 = 15.15. With the room behind the camera both distances must still be
    // positive and in order.
    const Case cases[] = {
        {"inside, along x", {0, 0, 0}, {1, 0, 0}, 0.1f, 5.05f},
        {"outside, in front of the box", {-10, 0, 0}, {0, 0, 0}, 4.95f, 15.15f},
        {"behind the camera: the box is out of sight", {10, 0, 0}, {20, 0, 0}, 0.16f, 1.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewDescription view = Room();
        view.camera = c.camera;
        view.target = c.target;
        const player::ClipDistances clip = player::ComputeClipDistances(view);
        EXPECT_NEAR(clip.nearDistance, c.nearDistance, 1e-4f);
        EXPECT_NEAR(clip.farDistance, c.farDistance, 1e-4f);
    }
}

} // namespace
