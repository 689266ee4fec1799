#pragma once
// Draws a mesh (its own, or the MeshFilter's on the same object) at its object's
// placement with a list of shared materials, one per sub-mesh (the last one repeats
// when the list is shorter). Disabling the renderer hides the object.
// Renderers that share a mesh are drawn together in one instanced batch whatever
// their material colours, so a course of hundreds of boxes costs a few draw calls.
#include <memory>
#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Behaviour {
public:
    ENGINE_COMPONENT(MeshRenderer)

    bool castShadows = true;
    bool receiveShadows = true;
    /// A mesh of the renderer's own; null: the MeshFilter's.
    std::shared_ptr<const Mesh> mesh;
    /// The bone a body-part renderer belongs to (recolouring finds renderers by it);
    /// null: its own transform.
    Ref<Transform> rootBone;
    Transform* RootBone() const { return rootBone ? rootBone.Get() : transform(); }

    /// The material slots (may be empty: drawn white). Shared: swap the list to recolour.
    std::vector<std::shared_ptr<const Material>> sharedMaterials;

    const std::vector<std::shared_ptr<const Material>>& SharedMaterials() const { return sharedMaterials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<const Material>> materials) { sharedMaterials = std::move(materials); }
    /// The first slot, or null.
    std::shared_ptr<const Material> SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    /// Makes the list one slot holding material.
    void SetSharedMaterial(std::shared_ptr<const Material> material);
    /// The material of a sub-mesh (the last slot repeats); null without slots.
    const Material* MaterialFor(int subMesh) const;

    /// Colour of the first slot (white without one).
    Color GetColor() const;
    /// Gives the first slot a new material of this colour of its own (other renderers
    /// sharing the old material keep it); nothing when the colour is already that.
    void SetColor(const Color& color);

    /// The mesh drawn: own mesh, else the MeshFilter's; null when neither has one.
    const Mesh* ResolvedMesh() const;
    std::shared_ptr<const Mesh> ResolvedMeshShared() const;
    /// World-space bounds of the drawn mesh (a point at the object without a mesh).
    Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    mutable Ref<MeshFilter> _filter;
};

}  // namespace engine
