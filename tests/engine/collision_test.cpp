// Collision queries against hand-made triangles: static and placed objects.
#include "engine/collision.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

namespace zr::engine {
namespace {

// A square of two triangles in the plane y = height, x and z in [-size, size].
Geometry floorAt(float height, float size) {
    // Corners are listed around the square, and indices 0-1-2 and 0-2-3 split it into two
    // triangles.
    Geometry geometry;
    geometry.positions = {{-size, height, -size}, {size, height, -size}, {size, height, size}, {-size, height, size}};
    geometry.meshes.push_back(Mesh{0, {0, 1, 2, 0, 2, 3}});
    return geometry;
}

TEST(Collision, SegmentFindsTheNearestStaticCrossing) {
    const Geometry low = floorAt(0.0f, 10.0f);
    const Geometry high = floorAt(5.0f, 10.0f);
    CollisionScene scene;
    scene.setStatic({&low, &high});
    // Two floors of two triangles each give four static triangles.
    EXPECT_EQ(scene.staticTriangleCount(), 4u);
    SegmentHit hit;
    // The segment runs from y 20 down to -20 and crosses both floors; the hit reported is the
    // nearer one, at y 5.
    ASSERT_TRUE(scene.segmentStatic({1, 20, 1}, {1, -20, 1}, &hit));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-4f) << "the upper floor is met first";
    ASSERT_TRUE(scene.segmentStatic({1, 2, 1}, {1, -20, 1}, &hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    // From y 4 to y 1 lies wholly between the floors, touching neither.
    EXPECT_FALSE(scene.segmentStatic({1, 4, 1}, {1, 1, 1}, &hit)) << "between the floors";
    EXPECT_FALSE(scene.segmentStatic({20, 10, 0}, {20, -10, 0}, &hit)) << "beside them";
}

TEST(Collision, SphereTouchesWithinItsRadius) {
    const Geometry floor = floorAt(0.0f, 10.0f);
    CollisionScene scene;
    scene.setStatic({&floor});
    // A centre 0.9 above the plane is within radius 1; one at 1.1 is not.
    EXPECT_TRUE(scene.sphereStatic({0, 0.9f, 0}, 1.0f));
    EXPECT_FALSE(scene.sphereStatic({0, 1.1f, 0}, 1.0f));
    // At x 10.5 the centre is 0.5 past the edge at x 10, within the radius; at 11.5 it is 1.5
    // away.
    EXPECT_TRUE(scene.sphereStatic({10.5f, 0.0f, 0}, 1.0f)) << "near the edge";
    EXPECT_FALSE(scene.sphereStatic({11.5f, 0.0f, 0}, 1.0f));
    CollisionScene empty;
    EXPECT_FALSE(empty.sphereStatic({0, 0, 0}, 1.0f));
}

// Objects placed once and moving objects (kept apart) follow their
// transforms alike.
class CollisionObjects : public ::testing::TestWithParam<bool> {};

TEST_P(CollisionObjects, FollowTheirTransforms) {
    // The parameter adds both plates as moving or as placed; every expectation below holds for
    // both.
    const bool moving = GetParam();
    const Geometry plate = floorAt(0.0f, 1.0f);
    CollisionScene scene;
    const CollisionObjectId first = scene.addObject(plate, glm::translate(glm::mat4(1.0f), {0, 0, 0}), moving);
    const CollisionObjectId second = scene.addObject(plate, glm::translate(glm::mat4(1.0f), {10, 0, 0}), moving);
    CollisionObjectId which = 0;
    ASSERT_TRUE(scene.sphereObjects({10, 0.5f, 0}, 0.6f, &which));
    EXPECT_EQ(which, second);
    SegmentHit hit;
    // Down from y 3 to y -3, the plate at y 0 sits halfway, so the fraction is 0.5.
    ASSERT_TRUE(scene.segmentObjects({0.5f, 3, 0}, {0.5f, -3, 0}, &hit));
    EXPECT_EQ(hit.object, first);
    EXPECT_NEAR(hit.fraction, 0.5f, 1e-4f);
    // Turned on its side and lifted: the plate is now the plane x = 0 at y 5.
    scene.moveObject(first, glm::translate(glm::mat4(1.0f), {0, 5, 0}) *
                                glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)));
    EXPECT_FALSE(scene.sphereObjects({0.5f, 0.5f, 0}, 0.6f));
    // The centre is 0.4 from the plane x = 0 at a height inside the plate, within radius 0.5.
    EXPECT_TRUE(scene.sphereObjects({0.4f, 5.0f, 0}, 0.5f, &which));
    EXPECT_EQ(which, first);
    scene.removeObject(second);
    EXPECT_FALSE(scene.sphereObjects({10, 0.5f, 0}, 0.6f));
    EXPECT_EQ(scene.objectCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PlacedAndMoving, CollisionObjects, ::testing::Bool());

TEST(Collision, IgnoredObjectsAreLeftOutAndSegmentsMeetTheNearestOfEither) {
    const Geometry plate = floorAt(0.0f, 1.0f);
    CollisionScene scene;
    // The third argument is left out for the placed plate and set to true for the car.
    const CollisionObjectId placed = scene.addObject(plate, glm::translate(glm::mat4(1.0f), {0, 0, 0}));
    const CollisionObjectId car = scene.addObject(plate, glm::translate(glm::mat4(1.0f), {0, 2, 0}), true);
    const std::vector<CollisionObjectId> ownCar{car};
    CollisionObjectId which = 0;
    ASSERT_TRUE(scene.sphereObjects({0, 2.3f, 0}, 0.5f, &which));
    EXPECT_EQ(which, car);
    // The fourth argument lists ids to skip, and the out-parameter for the hit id may be null.
    EXPECT_FALSE(scene.sphereObjects({0, 2.3f, 0}, 0.5f, nullptr, &ownCar)) << "a car does not hit itself";
    const std::vector<CollisionObjectId> ownPlate{placed};
    EXPECT_FALSE(scene.sphereObjects({0, 0.3f, 0}, 0.5f, nullptr, &ownPlate));
    EXPECT_TRUE(scene.sphereObjects({0, 0.3f, 0}, 0.5f, nullptr, &ownCar)) << "only what is named is left out";
    SegmentHit hit;
    ASSERT_TRUE(scene.segmentObjects({0.5f, 5, 0}, {0.5f, -5, 0}, &hit));
    EXPECT_EQ(hit.object, car) << "the moving plate above is met first";
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    // Starting at y 1, below the car's plate at y 2, the segment can only meet the placed plate.
    ASSERT_TRUE(scene.segmentObjects({0.5f, 1, 0}, {0.5f, -5, 0}, &hit));
    EXPECT_EQ(hit.object, placed);
}

// Objects come and go in batches (the editor adds and removes the last
// block at every click): whatever the batching, a query sees exactly the
// objects that are there, by their own ids.
TEST(Collision, ObjectsAddedAndRemovedInAnyNumberAreSeenExactlyWhileThere) {
    // Tiles 0.8 wide set 2 apart never touch. Each probe (a sphere of 0.2 at 0.1 above, and a
    // segment from 1 above to 1 below) can only meet its own tile.
    const Geometry tile = floorAt(0.0f, 0.4f);
    CollisionScene scene;
    std::vector<CollisionObjectId> ids;
    auto at = [](int i) { return glm::vec3(2.0f * static_cast<float>(i), 0.0f, 0.0f); };
    for (int i = 0; i < 100; ++i) ids.push_back(scene.addObject(tile, glm::translate(glm::mat4(1.0f), at(i))));
    auto seen = [&](int i) {
        CollisionObjectId found = 0;
        const bool sphere = scene.sphereObjects(at(i) + glm::vec3(0, 0.1f, 0), 0.2f, &found);
        SegmentHit hit;
        const bool segment = scene.segmentObjects(at(i) + glm::vec3(0, 1, 0), at(i) - glm::vec3(0, 1, 0), &hit);
        EXPECT_EQ(sphere, segment) << i;
        if (sphere) {
            EXPECT_EQ(found, ids[static_cast<size_t>(i)]);
            EXPECT_EQ(hit.object, ids[static_cast<size_t>(i)]);
        }
        return sphere;
    };
    for (int i = 0; i < 100; i += 7) EXPECT_TRUE(seen(i)) << i;
    // Remove the newest one by one (as Delete does), then every other one.
    for (int i = 99; i >= 90; --i) scene.removeObject(ids[static_cast<size_t>(i)]);
    for (int i = 0; i < 90; i += 2) scene.removeObject(ids[static_cast<size_t>(i)]);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen(i), i < 90 && i % 2 == 1) << i;
    // Added again where they were: seen again.
    for (int i = 0; i < 20; i += 2) {
        // Re-added tiles get new ids, which replace the old ones so seen() checks against the
        // current id.
        ids[static_cast<size_t>(i)] = scene.addObject(tile, glm::translate(glm::mat4(1.0f), at(i)));
    }
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(seen(i)) << i;
    // 100 added, 10 then 45 removed, 10 added again: 55.
    EXPECT_EQ(scene.objectCount(), 55u);
}

TEST(Collision, ClosestPointOnTriangleRegions) {
    const glm::vec3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    // (-1, -1) lies beyond a on both sides, so a is closest; (3, -1) lies beyond b. The third
    // point is above the inside and drops straight onto the plane. (1, -3) lies below edge ab and
    // projects onto it at (1, 0, 0).
    EXPECT_EQ(closestPointOnTriangle({-1, -1, 0}, a, b, c), a);
    EXPECT_EQ(closestPointOnTriangle({3, -1, 0}, a, b, c), b);
    EXPECT_EQ(closestPointOnTriangle({0.5f, 0.5f, 4}, a, b, c), glm::vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(closestPointOnTriangle({1, -3, 0}, a, b, c), glm::vec3(1, 0, 0));
}

}  // namespace
}  // namespace zr::engine
