#pragma once
// Render-only copies of a level's bodies that something else poses: the ghost rider, the
// instant replay's rider. For each body it copies the mesh renderers of the body's object
// and of the objects below it that are no bodies themselves, as they look when it is
// built, under a root object of its own. A puppet has no collider, no body and no game
// component: it never touches the ride, whatever it shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "replay/PoseTrack.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

class PosePuppet {
public:
    PosePuppet() = default;
    ~PosePuppet() { Destroy(); }
    PosePuppet(const PosePuppet&) = delete;
    PosePuppet& operator=(const PosePuppet&) = delete;

    /// Builds, under a new object named rootName below parent, copies of the bodies found
    /// at paths under levelRoot (a path not found gets an empty body). With material set,
    /// every copy draws with it and casts no shadow; otherwise each keeps its materials.
    void Build(engine::Transform& parent, const std::string& rootName, const engine::Transform& levelRoot,
               const std::vector<std::string>& paths, std::shared_ptr<const engine::Material> material = nullptr);
    /// Takes the copies away (also when they were destroyed from outside).
    void Destroy();
    bool Built() const { return static_cast<bool>(_root); }
    void SetVisible(bool visible);
    bool Visible() const { return _visible; }

    /// Body i at a world pose.
    void Place(int i, const PoseTrack::Pose& pose);
    /// Every body as the track has it at a fractional step (PoseTrack::Between).
    void PoseFrom(const PoseTrack& track, double step);
    /// The copy of body i (null when out of range or gone), and the index of the first
    /// body whose path ends in name (-1 when none).
    engine::Transform* Body(int i) const;
    int IndexOf(const std::string& name) const;
    engine::GameObject* Root() const;
    /// How many mesh renderers it copied.
    int RendererCount() const { return static_cast<int>(_renderers.size()); }

private:
    engine::Ref<engine::GameObject> _root;
    std::vector<engine::Ref<engine::Transform>> _bodies;
    std::vector<std::string> _paths;
    std::vector<engine::Ref<engine::MeshRenderer>> _renderers;
    bool _visible = true;
};
