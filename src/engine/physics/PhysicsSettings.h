#pragma once
// Project-wide physics configuration: the 32 layer names, the layer collision
// matrix, gravity, solver and sleeping tunables. The shipped values live in
// assets/ProjectSettings/Physics.json; the defaults below are the code defaults
// (built-in layers only, every layer pair colliding).
//
//   {
//     "gravity": [0, -9.81, 0],
//     "solverIterations": 20,
//     "jointSolverIterations": 12,                                     // optional; joints' own passes
//     "layers": ["Default", "TransparentFX", "Ignore Raycast", ...],   // index = layer number
//     "ignoredLayerPairs": [["SphereGuard", "Wobblejack"], ...]        // pairs that never collide
//   }
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Vector3.h"

namespace engine {

class PhysicsSettings {
public:
    static constexpr int LayerCount = 32;

    Vector3 gravity{0.0f, -9.81f, 0.0f};  ///< m/s², applied to bodies that use gravity
    int solverIterations = 20;           ///< constraint solver passes per step (ragdolls jitter below ~10)
    /// Passes per step for joints; 0 gives them solverIterations. Joints make most of a
    /// ragdoll's solver rows, so fewer passes for them than for contacts saves the most.
    int jointSolverIterations = 0;
    float sleepThreshold = 0.005f;       ///< J/kg, mass-normalised kinetic energy under which a body may sleep
    float sleepTime = 1.0f;              ///< s a body must stay under the threshold before it sleeps
    float maxAngularVelocity = 50.0f;    ///< rad/s, default cap of a body's spin
    float bounceThreshold = 1.0f;        ///< m/s, contacts closing slower than this do not bounce
    bool queriesHitTriggers = true;      ///< whether queries with UseGlobal report trigger colliders
    std::array<std::string, LayerCount> layerNames;  ///< "" for an unnamed layer
    /// Row i, bit j set: layer i collides with layer j (kept symmetric).
    std::array<uint32_t, LayerCount> collisionMatrix;

    PhysicsSettings();

    /// Whether two layers collide by the matrix (false for layers outside 0..31).
    bool LayersCollide(int a, int b) const;
    /// Switches a pair of layers in both directions.
    void SetLayersCollide(int a, int b, bool collide);

    /// Reads settings from JSON text. Unknown keys, unknown layer names and wrong
    /// value types are reported in *error (prefixed with source) and the offending
    /// entry keeps its default; the result is always usable.
    [[nodiscard]] static PhysicsSettings FromJson(const nlohmann::json& j, const std::string& source,
                                                  std::string* error = nullptr);
    /// Reads a file; a missing or unparsable file gives the defaults and an error text.
    [[nodiscard]] static PhysicsSettings LoadFile(const std::string& path, std::string* error = nullptr);

    /// The project's settings, loaded on first use from the packaged resource
    /// "ProjectSettings/Physics" (.json); problems are logged once. Loading also names the
    /// layers for templates (LayerNames), so call it at start-up before loading templates.
    static const PhysicsSettings& Project();
    /// Reads settings from <path>/ProjectSettings/Physics.json instead of the resources
    /// folder ("" goes back to it). Drops the cached settings so the next Project() reloads.
    static void SetAssetsRoot(const std::string& path);
    static const std::string& AssetsRoot();
    /// Replaces the project settings (tools and tests).
    static void SetProject(const PhysicsSettings& settings);
    /// Writes the project's layer names into LayerNames (templates name layers by them).
    static void PublishLayerNames();
};

}  // namespace engine
