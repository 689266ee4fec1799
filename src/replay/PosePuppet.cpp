/*
 * Shows a set of bodies as plain scene objects that are moved by world poses. Build reads the
 * level once and makes one object per path, with the body's visible meshes as children; from then
 * on Place and PoseFrom move only these copies. Copy, path and track body share one index, so
 * poses must come in the order of the paths given to Build. Objects are held through Refs, so one
 * destroyed elsewhere is skipped.
 */
#include "replay/PosePuppet.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// The body a renderer moves with: the nearest rigid body on its object or above.
const engine::Rigidbody* OwningBody(const Transform* t) {
    // The walk starts at t itself, so a renderer on a body's own object belongs to that body, and
    // one below a nested body belongs to the nested one.
    for (; t; t = t->Parent())
        if (const auto* rb = t->gameObject()->GetComponent<engine::Rigidbody>()) return rb;
    return nullptr;
}

}  // namespace

void PosePuppet::Build(Transform& parent, const std::string& rootName, const Transform& levelRoot,
                       const std::vector<std::string>& paths, std::shared_ptr<const engine::Material> material) {
    // A second Build replaces the first copies instead of adding to them; _visible is kept.
    Destroy();
    engine::Scene* scene = parent.gameObject()->scene();
    if (!scene) return;
    engine::GameObject* root = scene->CreateGameObject(rootName, &parent);
    _root = root;
    _paths = paths;
    for (const std::string& path : paths) {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
        // name; "A/Hips" gives "Hips".
        engine::GameObject* copy = scene->CreateGameObject(path.substr(path.rfind('/') + 1), root->transform());
        // Stored before the lookup, so that a path not found still takes its index and later
        // bodies stay aligned with the track.
        _bodies.emplace_back(copy->transform());
        const Transform* body = levelRoot.Find(path);
        if (!body) continue;
        const Quaternion toBody = Quaternion::Inverse(body->Rotation());
        const engine::Rigidbody* bodyRb = body->gameObject()->GetComponent<engine::Rigidbody>();
        for (const engine::MeshRenderer* r : body->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            // Renderers owned by a nested body are left out here: they move with that body, and
            // would be drawn twice if its path is listed too.
            if (!r->Enabled() || !r->ResolvedMesh() || OwningBody(r->transform()) != bodyRb) continue;
            // Where the renderer sits on its body, unscaled: the copy's body carries no scale.
            engine::GameObject* visual = scene->CreateGameObject(r->gameObject()->Name(), copy->transform());
            // The world offset is turned back into the body's frame, so that placing the copy at
            // any body pose carries the mesh along.
            visual->transform()->SetLocalPosition(toBody * (r->transform()->Position() - body->Position()));
            visual->transform()->SetLocalRotation(toBody * r->transform()->Rotation());
            visual->transform()->SetLocalScale(r->transform()->LossyScale());
            auto* drawn = visual->AddComponent<engine::MeshRenderer>();
            drawn->mesh = r->ResolvedMeshShared();
            if (material) {
                drawn->SetSharedMaterial(material);
                drawn->castShadows = false;
            } else {
                drawn->SetSharedMaterials(r->SharedMaterials());
                drawn->castShadows = r->castShadows;
                drawn->receiveShadows = r->receiveShadows;
            }
            // A SetVisible made before Build, or between two builds, holds for the new renderers
            // too.
            drawn->SetEnabled(_visible);
            _renderers.emplace_back(drawn);
        }
    }
}

void PosePuppet::Destroy() {
    if (engine::GameObject* root = _root.Get()) engine::GameObject::Destroy(root);
    _root.Reset();
    _bodies.clear();
    _paths.clear();
    _renderers.clear();
}

void PosePuppet::SetVisible(bool visible) {
    _visible = visible;
    for (const auto& r : _renderers)
        if (engine::MeshRenderer* m = r.Get()) m->SetEnabled(visible);
}

void PosePuppet::Place(int i, const PoseTrack::Pose& pose) {
    if (Transform* t = Body(i)) t->SetPositionAndRotation(pose.position, pose.rotation);
}

void PosePuppet::PoseFrom(const PoseTrack& track, double step) {
    // When the counts differ only the shared indices are posed; further copies stay where they
    // were.
    const int n = std::min(track.BodyCount(), static_cast<int>(_bodies.size()));
    for (int i = 0; i < n; ++i) Place(i, track.Between(step, i));
}

Transform* PosePuppet::Body(int i) const {
    return i >= 0 && i < static_cast<int>(_bodies.size()) ? _bodies[static_cast<size_t>(i)].Get() : nullptr;
}

int PosePuppet::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < _paths.size(); ++i) {
        const std::string& p = _paths[i];
        // Matches the whole path or whole trailing names: "Hips" finds "A/Hips" but not
        // "A/LeftHips". The size test keeps the start offset from going below zero.
        if (p == name || (p.size() > name.size() && p.compare(p.size() - name.size() - 1, std::string::npos, "/" + name) == 0))
            return static_cast<int>(i);
    }
    return -1;
}

engine::GameObject* PosePuppet::Root() const { return _root.Get(); }
