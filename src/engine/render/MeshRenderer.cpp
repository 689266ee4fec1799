/*
 * Answers what drawing a scene object needs to know: which mesh, which material per sub-mesh and
 * which world box. The renderer's own mesh wins over the one in a MeshFilter beside it, and
 * WorldBounds measures whichever was resolved. Enabling adds the renderer to the scene's
 * RenderWorld, and disabling takes it out again.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> material) { sharedMaterials = {std::move(material)}; }

const Material* MeshRenderer::MaterialFor(int subMesh) const {
    if (sharedMaterials.empty()) return nullptr;
    // Clamps at both ends: with two slots, sub-mesh 5 gets slot 1 and sub-mesh -1 gets slot 0.
    const size_t i = std::min(static_cast<size_t>(std::max(subMesh, 0)), sharedMaterials.size() - 1);
    return sharedMaterials[i].get();
}

Color MeshRenderer::GetColor() const {
    return sharedMaterials.empty() || !sharedMaterials[0] ? Color::White() : sharedMaterials[0]->color;
}

void MeshRenderer::SetColor(const Color& color) {
    const bool has = !sharedMaterials.empty() && sharedMaterials[0];
    if (has && sharedMaterials[0]->color == color) return;  // a copy keeps sharing the same material
    // Materials are shared and const, so the colour goes on a copy that keeps the other settings.
    auto m = has ? std::make_shared<Material>(*sharedMaterials[0]) : std::make_shared<Material>();
    m->color = color;
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
}

std::shared_ptr<const Mesh> MeshRenderer::ResolvedMeshShared() const {
    if (mesh) return mesh;
    // The filter is looked up again while the cached reference yields null; its mesh is read on
    // each call, so a swapped mesh shows at once.
    MeshFilter* f = _filter.Get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        _filter = f;
    }
    return f ? f->mesh : nullptr;
}

const Mesh* MeshRenderer::ResolvedMesh() const {
    if (mesh) return mesh.get();
    MeshFilter* f = _filter.Get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        _filter = f;
    }
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* m = ResolvedMesh();
    const Matrix4x4 M = transform()->LocalToWorldMatrix();
    if (!m) return Bounds{M.MultiplyPoint3x4(Vector3::Zero()), Vector3::Zero()};
    // Transformed box: centre moves with the matrix, extents grow by |M| (Arvo).
    const Bounds& b = m->LocalBounds();
    Bounds out{M.MultiplyPoint3x4(b.center), Vector3::Zero()};
    for (int r = 0; r < 3; ++r) {
        float e = 0.0f;
        // Absolute values keep opposite signs from cancelling and shrinking the box. A unit box
        // turned 45 degrees about Y gets 0.707 * 0.5 + 0.707 * 0.5 = 0.707 as its X half extent.
        for (int c = 0; c < 3; ++c) e += std::fabs(M.Get(r, c)) * b.extents[c];
        out.extents[r] = e;
    }
    return out;
}

void MeshRenderer::OnEnable() { scene()->GetSystem<RenderWorld>().Add(this); }

void MeshRenderer::OnDisable() { scene()->GetSystem<RenderWorld>().Remove(this); }

}  // namespace engine

using engine::MeshRenderer;
ENGINE_REGISTER_COMPONENT(MeshRenderer) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("materials", &MeshRenderer::sharedMaterials);
    // Setting this goes through SetColor, so it can replace the first slot's material.
    t.Property("color", &MeshRenderer::GetColor, &MeshRenderer::SetColor);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
    t.Field("rootBone", &MeshRenderer::rootBone);
}
