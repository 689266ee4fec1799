// Render, audio and UI components built from templates and copied from live objects.
#include <gtest/gtest.h>

#include "engine/assets/AssetError.h"
#include "engine/assets/ObjectCloner.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Build compiles JSON text into a template and instantiates it in the fixture's scene. Errors from
// either step reach the test as exceptions.
class RenderTemplateTest : public ::testing::Test {
protected:
    GameObject* Build(const std::string& json) {
        auto t = TemplateCompiler::CompileText(json, "Test", "Test.json");
        return Instantiate(*t, nullptr, &scene);
    }
    Scene scene;
};

TEST_F(RenderTemplateTest, ComponentsReadTheirFieldsFromATemplate) {
    GameObject* go = Build(R"({"name": "Cam", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 45, "clearFlags": "SolidColor", "backgroundColor": "#102030"}},
        {"type": "Light", "fields": {"shadows": "Hard", "intensity": 0.8}},
        {"type": "MeshFilter", "fields": {"mesh": "Sphere"}},
        {"type": "MeshRenderer", "fields": {"color": [1, 0, 0], "castShadows": false}},
        {"type": "ParticleSystem", "fields": {"shape": "Hemisphere", "bursts": [{"time": 0.5, "count": 3}]}},
        {"type": "Text", "fields": {"text": "スタート", "alignment": "MiddleCenter"}}
    ]})");
    // Stops here on null, since every line below dereferences the object.
    ASSERT_NE(go, nullptr);
    const Camera* cam = go->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45.0f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(go->GetComponent<Light>()->shadows, LightShadows::Hard);
    // Compares mesh pointers: the name in the template resolves to the same shared primitive that
    // code gets from Mesh::Primitive.
    EXPECT_EQ(go->GetComponent<MeshFilter>()->mesh, Mesh::Primitive(PrimitiveType::Sphere));
    // The template gives three numbers, so the alpha left out must come out equal to that of
    // Color::Red().
    EXPECT_EQ(go->GetComponent<MeshRenderer>()->GetColor(), Color::Red());
    EXPECT_FALSE(go->GetComponent<MeshRenderer>()->castShadows);
    const ParticleSystem* p = go->GetComponent<ParticleSystem>();
    EXPECT_EQ(p->shape, ParticleShape::Hemisphere);
    // Must hold before element 0 is read.
    ASSERT_EQ(p->bursts.size(), 1u);
    EXPECT_EQ(p->bursts[0].count, 3);
    EXPECT_EQ(go->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
}

TEST_F(RenderTemplateTest, BadValuesFailWithTheFieldInTheMessage) {
    // Pairs a template that must be refused with a piece of text its error message must contain.
    struct Case {
        const char* json;
        const char* expected;
    };
    // The cases cover an unknown mesh name, an unknown enum name and a clip that can't be found.
    // The first and last look for the bad value in the message, the middle one for the field's
    // name.
    for (const Case& c : std::vector<Case>{
             {R"({"name": "A", "components": [{"type": "MeshFilter", "fields": {"mesh": "Teapot"}}]})", "Teapot"},
             {R"({"name": "B", "components": [{"type": "Camera", "fields": {"clearFlags": "Sky"}}]})", "clearFlags"},
             {R"({"name": "C", "components": [{"type": "AudioSource", "fields": {"clip": "NoSuchClip"}}]})", "NoSuchClip"}}) {
        try {
            Build(c.json);
            // Reached only if Build did not throw. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const AssetError& e) {
            // Only an AssetError counts as a proper refusal; another exception type would escape
            // the loop and fail the test.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(RenderTemplateTest, CopiesKeepMeshesAndSharedMaterials) {
    GameObject* go = scene.CreateGameObject("Course");
    auto mesh = Mesh::FromTriangles("strip", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    go->AddComponent<MeshFilter>()->mesh = mesh;
    auto mat = Material::Create(Color::Blue());
    mat->emission = Color(0.2f, 0.2f, 0.2f);
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(mat);
    // This overload copies a live object, with no template involved.
    GameObject* copy = Instantiate(go);
    ASSERT_NE(copy, nullptr);
    // Pointer equality: the copy refers to the same mesh rather than a duplicate of its triangles.
    // The material below is shared in the same way, so a change to it would show on both objects.
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->mesh, mesh);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->SharedMaterial(), mat);
}

}  // namespace
