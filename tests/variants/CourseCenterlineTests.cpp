/*
 * Checks the nearest-point query on a course whose centre line is split over child sections. The
 * component goes onto the course first and the sections are hung beneath it afterwards, so counts
 * and queries have to reflect children that arrive later. No physics step is run.
 */
#include "variants/CourseCenterline.h"

#include <gtest/gtest.h>

#include "level/CourseTrack.h"
#include "CubeBoardWorld.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class CourseCenterlineTests : public testsupport::CubeBoardWorld {
protected:
    CourseTrack* Section(GameObject* course, const char* name, std::vector<Vector3> points) {
        GameObject* go = scene.CreateGameObject(name, course->transform());
        auto* t = go->AddComponent<CourseTrack>();
        t->centerLine = std::move(points);
        return t;
    }
};

TEST_F(CourseCenterlineTests, TheNearestPointIsOnWhicheverSectionIsClosest) {
    GameObject* course = scene.CreateGameObject("Course");
    course->transform()->SetPosition({100, 0, 0});  // the sections answer in their own space
    auto* line = course->AddComponent<CourseCenterline>();
    Section(course, "Road0", {{0, 0, 0}, {0, 0, 10}, {0, -1, 20}});
    Section(course, "Road1", {{0, -3, 26}, {0, -4, 40}});  // after a gap
    EXPECT_EQ(line->KnotCount(), 5);
    const Vector3 onFirst = line->NearestPoint({103, 0, 5});
    EXPECT_NEAR(onFirst.x, 100.0f, 1e-4f);
    EXPECT_NEAR(onFirst.z, 5.0f, 1e-4f);
    // Past the gap the second section answers, not the end of the first.
    const Vector3 onSecond = line->NearestPoint({98, -4, 33});
    EXPECT_NEAR(onSecond.x, 100.0f, 1e-4f);
    // The section drops 1 m over 14 m and the query lies 0.5 m under it, so projecting onto the
    // straight segment gives z of about 33.04; hence the wider tolerance.
    EXPECT_NEAR(onSecond.z, 33.0f, 0.2f);
}

TEST_F(CourseCenterlineTests, WithoutALineThePointIsItself) {
    GameObject* course = scene.CreateGameObject("Course");
    auto* line = course->AddComponent<CourseCenterline>();
    EXPECT_EQ(line->KnotCount(), 0);
    EXPECT_EQ(line->NearestPoint({1, 2, 3}), Vector3(1, 2, 3));
    Section(course, "Road0", {{0, 0, 0}});  // a single knot is no line either
    // Same component as before: the count has to follow a section added after an earlier query.
    EXPECT_EQ(line->KnotCount(), 1);
    EXPECT_EQ(line->NearestPoint({1, 2, 3}), Vector3(1, 2, 3));
}

}  // namespace
