#pragma once
// A scene that shows what the renderer does, shared by the screenshot tests, the render
// benchmark and the README pictures: a course of box tiles running downhill with walls,
// ramps and obstacles, a rider figure on a board, trees, a sun with soft shadows, sky
// and fog. boxCount sets how many boxes the course has (the ground tiles included).
#include "engine/core/Vector3.h"

namespace engine {

class Scene;
class Camera;
class Light;
class GameObject;

class RenderShowcase {
public:
    struct Result {
        Camera* camera = nullptr;
        Light* sun = nullptr;
        GameObject* tallBox = nullptr;      ///< a tower that throws a long shadow
        GameObject* rider = nullptr;        ///< the rider figure (its board has a trail)
        Vector3 shadowedGroundPoint;        ///< on the ground inside the tower's shadow
        Vector3 litGroundPoint;             ///< on open ground in sunlight
        int boxes = 0;                      ///< boxes created
    };

    /// Builds the scene into scene (its objects go under one root named "Showcase").
    static Result Build(Scene& scene, int boxCount = 500);
    /// The course's surface at distance z along it: the centre line's x and the height.
    static Vector3 CoursePoint(float z);
};

}  // namespace engine
