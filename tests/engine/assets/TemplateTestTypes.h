/*
 * Gives templates something observable to fill: records with defaults, references to objects and
 * components, shared assets and properties with setters. Bodies and joints append to one shared
 * log as they awake, so a test can check the order but must clear the log first.
 */
#pragma once
// Components and records the asset tests build templates from (registered in
// TemplateTestTypes.cpp; the files under tests/data/resources/AssetsTest use them).
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"

namespace assets_test {

/// Awake calls in order, "Type:ObjectName".
inline std::vector<std::string>& AwakeLog() {
    // One object for the whole program, even with several files including this header, so entries
    // outlive a test until they are cleared.
    static std::vector<std::string> log;
    return log;
}

struct TplSettings {
    ENGINE_RECORD(TplSettings)
    float speed = 1.0f;
    int lives = 3;
    std::string title = "default";
};

struct TplLimit {
    ENGINE_RECORD(TplLimit)
    float low = -10.0f;
    float high = 10.0f;
    engine::Ref<engine::GameObject> anchor;
};

class TplBody : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TplBody)
    float mass = 1.0f;
    void Awake() override { AwakeLog().push_back("TplBody:" + Name()); }
};

class TplJoint : public engine::Component {
public:
    ENGINE_COMPONENT(TplJoint)
    engine::Ref<TplBody> connected;
    engine::Ref<engine::Transform> anchor;
    // These differ from TplLimit's own -10 and 10. A file that sets only low must leave high at
    // 20; a 10 there would mean the record was rebuilt instead of patched.
    TplLimit limit{-20.0f, 20.0f, {}};
    std::vector<engine::Ref<TplBody>> chain;
    // What Awake saw: references and their targets' fields are set before it runs.
    bool connectedAtAwake = false;
    float connectedMassAtAwake = 0.0f;
    void Awake() override {
        AwakeLog().push_back("TplJoint:" + Name());
        connectedAtAwake = static_cast<bool>(connected);
        if (connected) connectedMassAtAwake = connected->mass;
    }
};

class TplRider : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TplRider)
    std::shared_ptr<const TplSettings> settings;
    std::shared_ptr<const engine::Template> spawn;
    engine::Ref<engine::GameObject> board;
    std::string label;
    engine::Color tint;
    float Scale() const { return _scale; }
    void SetScale(float s) {
        _scale = s;
        ++scaleSets;
    }
    int scaleSets = 0;

private:
    float _scale = 1.0f;
};

class TplThrowing : public engine::Component {
public:
    ENGINE_COMPONENT(TplThrowing)
    bool Explode() const { return false; }
    void SetExplode(bool explode) {
        // Only true throws, which makes instantiating a template with that value fail partway.
        if (explode) throw std::runtime_error("boom");
    }
};

}  // namespace assets_test
