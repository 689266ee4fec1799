// Templates create render, audio and UI components by name with these fields; a field
// missing here is a template that fails to load.
#include <gtest/gtest.h>

#include "engine/assets/Reflect.h"
#include "engine/scene/Component.h"

using namespace engine;

// Checks the table against the registry in one direction: each listed field has to exist, while a
// type may declare more than is listed. An empty field list still checks that the type is
// registered and of the right kind.
TEST(RenderUiAudioRegistrationTest, ComponentsAndRecordsDeclareTheirFields) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
        // True for components; false for plain records such as Material, which are registered but
        // are not components.
        bool component;
    };
    const std::vector<Case> cases = {
        {"Camera", {"fieldOfView", "nearClipPlane", "farClipPlane", "depth", "clearFlags", "backgroundColor", "cullingMask"}, true},
        {"Light", {"color", "intensity", "shadows", "shadowStrength"}, true},
        {"MeshFilter", {"mesh"}, true},
        {"MeshRenderer", {"color", "castShadows", "receiveShadows"}, true},
        {"TrailRenderer", {"time", "minVertexDistance", "widthMultiplier", "widthCurve", "colorGradient", "emitting"}, true},
        {"ParticleSystem", {"duration", "looping", "rateOverTime", "shape", "startColor", "gravityModifier"}, true},
        {"RenderEnvironment", {"skyZenithColor", "skyHorizonColor", "fog", "fogStart", "fogEnd"}, true},
        {"AudioSource", {"loop", "volume", "pitch", "playOnAwake", "spatialBlend"}, true},
        {"AudioListener", {}, true},
        {"Canvas", {"sortingOrder", "referenceResolution", "matchWidthOrHeight"}, true},
        {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts"}, true},
        {"RectTransform", {"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"}, true},
        {"Image", {"color", "raycastTarget"}, true},
        {"RawImage", {"color"}, true},
        {"Text", {"text", "fontSize", "alignment", "color"}, true},
        {"Button", {"interactable"}, true},
        {"Toggle", {"isOn", "interactable"}, true},
        {"GraphicRaycaster", {}, true},
        {"EventSystem", {}, true},
        {"Material", {"color", "emission", "transparent"}, false},
        {"RenderPipelineSettings", {"renderScale", "msaaSampleCount", "shadowDistance", "shadowCascadeCount",
                                    "mainLightShadowmapResolution"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* info = TypeRegistry::Instance().Find(c.type);
        // Ends the whole test at the first unknown type, since info is dereferenced next. The
        // field checks below only record failures, so several missing fields show up in one run.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->isComponent, c.component);
        for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << f;
    }
}

TEST(RenderUiAudioRegistrationTest, FieldsWriteTheirDefaults) {
    const TypeInfo* cam = TypeRegistry::Instance().Find("Camera");
    ASSERT_NE(cam, nullptr);
    // create hands back an untyped pointer that the test owns, and write reads the fresh object
    // through it, so the values seen are the defaults.
    void* obj = cam->create();
    EXPECT_EQ(cam->FindField("fieldOfView")->write(obj), nlohmann::json(60.0f));
    // Enums are written by name.
    EXPECT_EQ(cam->FindField("clearFlags")->write(obj), nlohmann::json("Skybox"));
    // A void pointer can't be deleted properly, so it goes back to Component first.
    delete static_cast<Component*>(obj);
}
