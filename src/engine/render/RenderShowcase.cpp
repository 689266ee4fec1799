/*
 * Fills a scene with a repeatable test view: environment, sun and camera first, then a downhill
 * course of boxes, then decor and a rider with a trail. Boxes are spent from a budget in a fixed
 * order of ground, course rows, tower and scattered blocks, so a small boxCount cuts off the later
 * ones. Build places the tiles and CoursePoint answers where the course runs; they share
 * CourseHeight but each has its own copy of the sideways curve. Pointers in the result refer to
 * objects created in the scene.
 */
#include "engine/render/RenderShowcase.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Flat, friendly colours that read well at phone size.
const Color kPalette[] = {Color::FromBytes(242, 109, 91), Color::FromBytes(255, 196, 87), Color::FromBytes(96, 190, 158),
                          Color::FromBytes(86, 156, 214), Color::FromBytes(172, 128, 210), Color::FromBytes(250, 240, 225)};

// The course falls this far (m) from the camera end to the far end.
constexpr float kCourseDrop = 7.0f;
// Linear in z: 7.5 at z = -4 and 0.5 at z = 116, so the far end stays above the ground at 0.
float CourseHeight(float z) { return 7.5f - kCourseDrop * (z + 4.0f) / 120.0f; }

GameObject* Shape(Scene& scene, Transform* parent, const char* name, PrimitiveType type, const Vector3& pos,
                  const Vector3& scale, const Color& color, const Quaternion& rot = Quaternion::Identity()) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalRotation(rot);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetPrimitive(type);
    go->AddComponent<MeshRenderer>()->SetColor(color);
    return go;
}

}  // namespace

// Undoes Build's z = 2i - 4 to get a fractional row, then applies the same sine. At z = 16 the row
// is 10, so x is 2.5 · sin(1), about 2.10, and the height about 6.33. Change the row spacing or
// the curve in both places.
Vector3 RenderShowcase::CoursePoint(float z) {
    const float i = (z + 4.0f) / 2.0f;
    return {2.5f * std::sin(i * 0.1f), CourseHeight(z), z};
}

RenderShowcase::Result RenderShowcase::Build(Scene& scene, int boxCount) {
    Result out;
    GameObject* root = scene.CreateGameObject("Showcase");
    Transform* r = root->transform();

    GameObject* env = scene.CreateGameObject("Environment", r);
    env->AddComponent<RenderEnvironment>();

    GameObject* sunGo = scene.CreateGameObject("Sun", r);
    sunGo->transform()->SetRotation(Quaternion::Euler(50.0f, -70.0f, 0.0f));
    out.sun = sunGo->AddComponent<Light>();

    GameObject* camGo = scene.CreateGameObject("Main Camera", r);
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({1.5f, CourseHeight(-8.0f) + 4.0f, -8.0f});
    // The aim is worked out from the current position, so the camera must be placed first.
    camGo->transform()->LookAt({0.0f, CourseHeight(10.0f), 10.0f});
    out.camera = camGo->AddComponent<Camera>();
    out.camera->fieldOfView = 55.0f;

    // The course: a strip of tiles running downhill away from the camera, high above
    // the meadow, with walls, bumps and ramps.
    GameObject* course = scene.CreateGameObject("Course", r);
    Transform* c = course->transform();
    int made = 0;
    auto box = [&](const Vector3& pos, const Vector3& scale, const Color& color, const Quaternion& rot = Quaternion::Identity()) {
        // Once the budget is spent this returns null and creates nothing, so a caller that keeps
        // the pointer must expect null.
        if (made >= boxCount) return static_cast<GameObject*>(nullptr);
        ++made;
        return Shape(scene, c, "Box", PrimitiveType::Box, pos, scale, color, rot);
    };
    const Color tileA = Color::FromBytes(238, 234, 226), tileB = Color::FromBytes(214, 208, 198);
    const Color wall = Color::FromBytes(92, 112, 150);
    // Ground first so a small count still shows a floor.
    box({0.0f, -0.5f, 40.0f}, {120.0f, 1.0f, 160.0f}, Color::FromBytes(150, 196, 120));
    const int rows = 60;
    // The same 7 m drop over 120 m that CourseHeight uses, about 3.3 degrees, so tilted tiles
    // follow the line of their centres.
    const float slope = std::atan2(kCourseDrop, static_cast<float>(rows) * 2.0f) * Mathf::Rad2Deg;
    for (int i = 0; i < rows; ++i) {
        const float z = static_cast<float>(i) * 2.0f - 4.0f;
        const float y = CourseHeight(z);
        const float x = 2.5f * std::sin(static_cast<float>(i) * 0.1f);
        const Quaternion tilt = Quaternion::Euler(slope, 0.0f, 0.0f);
        // The centre sits half a thickness below y, which puts the top at course height. Tiles are
        // 2.05 long on a 2 m spacing, so neighbours overlap slightly and leave no gaps.
        box({x - 2.0f, y - 0.3f, z}, {2.0f, 0.6f, 2.05f}, (i % 2) ? tileA : tileB, tilt);
        // The middle tile takes the opposite colour, which with the swap on every row makes a
        // checkerboard.
        box({x, y - 0.3f, z}, {2.0f, 0.6f, 2.05f}, (i % 2) ? tileB : tileA, tilt);
        box({x + 2.0f, y - 0.3f, z}, {2.0f, 0.6f, 2.05f}, (i % 2) ? tileA : tileB, tilt);
        // Three 2 m tiles reach 3 m from the centre line; a wall 0.6 wide centred at 3.3 starts
        // exactly there.
        box({x - 3.3f, y + 0.1f, z}, {0.6f, 1.4f, 2.05f}, wall, tilt);
        box({x + 3.3f, y + 0.1f, z}, {0.6f, 1.4f, 2.05f}, wall, tilt);
        // Obstacles come every fifth row and switch sides: row 3 at -1.2, row 8 at +1.2.
        if (i % 5 == 3)
            box({x + (i % 10 == 3 ? -1.2f : 1.2f), y + 0.4f, z}, {0.8f, 0.8f, 0.8f}, kPalette[i % 6],
                Quaternion::Euler(0.0f, 20.0f * static_cast<float>(i), 0.0f));
        // The pitch is about 3.3 - 14 = -10.7 degrees, opposite to the tiles, so the ramp rises
        // where the course falls.
        if (i % 9 == 5) box({x, y + 0.2f, z}, {2.4f, 0.4f, 1.6f}, kPalette[(i + 2) % 6], Quaternion::Euler(slope - 14.0f, 0.0f, 0.0f));
    }
    // A tower beside the course whose shadow falls across it.
    out.tallBox = box({6.5f, 6.0f, 9.0f}, {1.6f, 12.0f, 1.6f}, kPalette[0]);
    // Scattered blocks off the course, filling up to the asked count.
    uint32_t seed = 12345;
    auto rnd = [&seed]() {
        // The fixed starting seed repeats the same sequence on every call; unsigned overflow wraps
        // by definition, and the generator relies on it.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 give a value from 0 up to but not including 1, and 24 bits
        // fit a float exactly.
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Ground, rows, obstacles and ramps take 320 boxes and the tower is number 321, so the default
    // 500 leaves 179 for this loop. Below 321 it does not run and tallBox is null.
    while (made < boxCount) {
        const float side = rnd() < 0.5f ? -1.0f : 1.0f;
        const float x = side * (7.0f + rnd() * 40.0f);
        const float z = -6.0f + rnd() * 110.0f;
        const float s = 0.5f + rnd() * 1.6f;
        const float h = s * (0.6f + rnd() * 1.8f);
        // Lifting the centre by half the height stands the block on the ground at y = 0.
        box({x, h * 0.5f, z + 10.0f}, {s, h, s}, kPalette[static_cast<int>(rnd() * 6.0f) % 6],
            Quaternion::Euler(0.0f, rnd() * 90.0f, 0.0f));
    }
    // Counts budgeted boxes only; the rider's board is a box too but is not included.
    out.boxes = made;

    // Trees and a rider on a board (spheres, capsules, cylinders) near the camera.
    GameObject* deco = scene.CreateGameObject("Decor", r);
    for (int i = 0; i < 6; ++i) {
        const float z = 4.0f + static_cast<float>(i) * 9.0f;
        // Trees alternate sides, 8 to 10 m out: i = 1 stands at x = -9, z = 13.
        const float x = (i % 2 ? -1.0f : 1.0f) * (8.0f + static_cast<float>(i % 3));
        Shape(scene, deco->transform(), "Trunk", PrimitiveType::Cylinder, {x, 0.7f, z}, {0.35f, 0.7f, 0.35f},
              Color::FromBytes(140, 98, 70));
        Shape(scene, deco->transform(), "Crown", PrimitiveType::Sphere, {x, 2.1f, z}, {2.0f, 2.0f, 2.0f},
              Color::FromBytes(88, 168, 96));
    }
    GameObject* rider = scene.CreateGameObject("Rider", deco->transform());
    rider->transform()->SetPosition({0.3f, CourseHeight(1.5f), 1.5f});
    rider->transform()->SetRotation(Quaternion::Euler(0.0f, 25.0f, 0.0f));
    // The body parts are children of this transform with local offsets, so moving or turning the
    // rider carries the whole figure.
    Transform* rt = rider->transform();
    out.rider = rider;
    GameObject* board = Shape(scene, rt, "Board", PrimitiveType::Box, {0.0f, 0.12f, 0.0f}, {0.25f, 0.05f, 0.85f},
                              Color::FromBytes(60, 60, 70));
    Shape(scene, rt, "LegL", PrimitiveType::Capsule, {-0.12f, 0.55f, 0.15f}, {0.14f, 0.38f, 0.14f}, kPalette[3],
          Quaternion::Euler(12.0f, 0.0f, 4.0f));
    Shape(scene, rt, "LegR", PrimitiveType::Capsule, {0.12f, 0.55f, -0.15f}, {0.14f, 0.38f, 0.14f}, kPalette[3],
          Quaternion::Euler(-12.0f, 0.0f, -4.0f));
    Shape(scene, rt, "Body", PrimitiveType::Capsule, {0.0f, 1.2f, 0.0f}, {0.34f, 0.36f, 0.26f}, kPalette[0]);
    Shape(scene, rt, "Head", PrimitiveType::Sphere, {0.0f, 1.72f, 0.02f}, {0.26f, 0.28f, 0.26f},
          Color::FromBytes(255, 214, 180));
    Shape(scene, rt, "ArmL", PrimitiveType::Capsule, {-0.32f, 1.2f, 0.05f}, {0.1f, 0.3f, 0.1f}, kPalette[1],
          Quaternion::Euler(0.0f, 0.0f, -35.0f));
    Shape(scene, rt, "ArmR", PrimitiveType::Capsule, {0.32f, 1.2f, -0.05f}, {0.1f, 0.3f, 0.1f}, kPalette[1],
          Quaternion::Euler(0.0f, 0.0f, 35.0f));
    TrailRenderer* trail = board->AddComponent<TrailRenderer>();
    trail->time = 2.0f;
    trail->widthMultiplier = 0.3f;
    trail->colorGradient = Gradient({{Color::FromBytes(90, 210, 255), 0.0f}, {Color::FromBytes(190, 120, 255), 1.0f}},
                                    {{0.8f, 0.0f}, {0.0f, 1.0f}});

    // Ground points for shadow checks: the tower's shadow falls away from the sun.
    const Vector3 toSun = -out.sun->transform()->Forward();
    // Repeats the tower's x and z from its box call; move both together.
    const Vector3 towerBase{6.5f, 0.0f, 9.0f};
    // Follows the sun ray through the tower's axis 3 m up down to the ground: toSun.y = 0.75 gives
    // a factor of -4. The tower is 12 m tall, so the point lies well within its shadow's length.
    // The 0.1 floor limits the factor to -30 for a low sun.
    out.shadowedGroundPoint = towerBase + Vector3{toSun.x, 0.0f, toSun.z} * (-3.0f / std::max(0.1f, toSun.y));
    out.litGroundPoint = {-20.0f, 0.0f, 30.0f};
    return out;
}

}  // namespace engine
