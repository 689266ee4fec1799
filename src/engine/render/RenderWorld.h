#pragma once
// The render side of one scene: the cameras, lights, mesh renderers, trails, particle
// systems and environments that are enabled in it. Components add themselves when
// enabled and leave when disabled, so the renderer never walks the hierarchy. After
// all LateUpdates (cameras have moved) it advances trails and particles by the frame's
// game time, headless too, so effects behave the same with or without a window.
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class TrailRenderer;
class ParticleSystem;
class RenderEnvironment;

class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene& scene) : _scene(&scene) {}

    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(TrailRenderer* t);
    void Remove(TrailRenderer* t);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(RenderEnvironment* e);
    void Remove(RenderEnvironment* e);

    /// Enabled cameras, ordered by depth (ties: the order they were enabled).
    const std::vector<Camera*>& Cameras() const;
    /// The light the scene is lit by (the first enabled), or null.
    Light* Sun() const { return _lights.empty() ? nullptr : _lights.front(); }
    const std::vector<MeshRenderer*>& MeshRenderers() const { return _meshRenderers; }
    const std::vector<TrailRenderer*>& Trails() const { return _trails; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particles; }
    /// The environment in use (the first enabled), or null for the defaults.
    RenderEnvironment* Environment() const { return _environments.empty() ? nullptr : _environments.front(); }
    Scene& OwnerScene() const { return *_scene; }

    /// Advances trails and particle systems by this frame's game time.
    void AfterLateUpdate(Scene& scene) override;

private:
    Scene* _scene;
    mutable std::vector<Camera*> _cameras;
    mutable bool _camerasSorted = true;
    std::vector<Light*> _lights;
    std::vector<MeshRenderer*> _meshRenderers;
    std::vector<TrailRenderer*> _trails;
    std::vector<ParticleSystem*> _particles;
    std::vector<RenderEnvironment*> _environments;
};

}  // namespace engine
