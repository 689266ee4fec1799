#pragma once
// A text label: UTF-8 (Japanese included), size in canvas units, aligned in its rect,
// wrapped at the rect's width unless wrap is off, optionally bold.
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIPainter.h"

namespace engine {

class Text : public Graphic {
public:
    ENGINE_COMPONENT(Text)

    std::string text;
    float fontSize = 40.0f;     ///< canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1.15f;  ///< line height / font size

    void Paint(UIPainter& painter, const Rect& r, float alpha, float scale) const override;
};

}  // namespace engine
