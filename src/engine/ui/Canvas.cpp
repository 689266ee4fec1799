/*
 * Lays out a UI tree over the whole screen and paints it. CollectElements walks the objects depth
 * first, handing rectangle, opacity and group flags down, and lists the enabled graphics in draw
 * order. Draw paints that list, and GraphicRaycaster tests pointers against one built the same
 * way, so what is hit matches what is seen. RectOf repeats the layout for a single object.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPainter.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::ScaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // Blending logarithms lets doubling and halving cancel: with a 1080 x 1920 reference, a 2160 x
    // 960 screen gives lw = 1 and lh = -1, so a match of 0.5 yields 2^0 = 1, where a plain average
    // would give 1.25.
    const float lw = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
    return std::exp2(Mathf::Lerp(lw, lh, matchWidthOrHeight));
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = transform()->Parent(); t; t = t->Parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->Enabled()) return false;
    return true;
}

namespace {

struct Walk {
    const Canvas* canvas;
    float scale;
    std::vector<Canvas::Element>* out;
    int depth = 0;

    void Visit(const GameObject* go, Rect parentRect, float alpha, bool interactable, bool blocks, bool isRoot) {
        if (!go->ActiveInHierarchy()) return;
        // A disabled nested canvas drops its whole subtree; an enabled one is walked as part of
        // this canvas.
        if (!isRoot)
            if (const Canvas* nested = go->GetComponent<Canvas>(); nested && !nested->Enabled()) return;
        Rect rect = parentRect;
        // The canvas's own object keeps the full screen, and an object without a RectTransform
        // passes its parent's rectangle on.
        if (!isRoot)
            if (const RectTransform* rt = go->GetComponent<RectTransform>()) rect = rt->Layout(parentRect, scale);
        // The parameters are copies, so a group affects its own object and those below, not
        // siblings. Alpha 0.5 under alpha 0.5 gives 0.25.
        for (const CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            alpha *= Mathf::Clamp01(g->alpha);
            interactable = interactable && g->interactable;
            blocks = blocks && g->blocksRaycasts;
        }
        for (Graphic* gr : go->GetComponents<Graphic>())
            if (gr->Enabled()) out->push_back({gr, rect, alpha, interactable, blocks, depth++});
        const Transform* t = go->transform();
        for (int i = 0; i < t->ChildCount(); ++i) Visit(t->GetChild(i)->gameObject(), rect, alpha, interactable, blocks, false);
    }
};

}  // namespace

void Canvas::CollectElements(std::vector<Element>& out) const {
    const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    Walk w{this, ScaleFactor(), &out};
    w.Visit(gameObject(), screen, 1.0f, true, true, true);
}

Rect Canvas::RectOf(const GameObject* go) const {
    std::vector<const GameObject*> path;
    // Gathered upward but laid out in reverse, because each rectangle is computed from its
    // parent's.
    for (const GameObject* g = go; g && g != gameObject(); g = g->Parent()) path.push_back(g);
    Rect r{0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    const float s = ScaleFactor();
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (const RectTransform* rt = (*it)->GetComponent<RectTransform>()) r = rt->Layout(r, s);
    return r;
}

void Canvas::Draw(UIPainter& painter) const {
    thread_local std::vector<Element> elements;
    elements.clear();
    CollectElements(elements);
    const float h = static_cast<float>(Screen::Height());
    const float s = ScaleFactor();
    for (const Element& e : elements) {
        // Layout counts y from the bottom and Paint from the top: on a 1920 high screen, y 100
        // with height 50 becomes 1920 - 150 = 1770.
        const Rect topLeft{e.rect.x, h - e.rect.yMax(), e.rect.width, e.rect.height};
        e.graphic->Paint(painter, topLeft, e.alpha, s);
    }
}

void Canvas::OnEnable() { scene()->GetSystem<UISystem>().Add(this); }

void Canvas::OnDisable() { scene()->GetSystem<UISystem>().Remove(this); }

}  // namespace engine

using engine::Canvas;
ENGINE_REGISTER_COMPONENT(Canvas) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("worldCamera", &Canvas::worldCamera);
}
