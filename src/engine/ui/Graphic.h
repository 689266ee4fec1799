#pragma once
// Base of the drawn UI elements (Image, RawImage, Text): a colour and whether pointers
// hit it. A selectable control tints its target graphic (pressed, disabled) on top of
// the colour.
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Canvas;
class UIPainter;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    /// Draws into rect (screen pixels, origin top-left) at the given opacity; scale is the
    /// canvas's pixels per unit.
    virtual void Paint(UIPainter& painter, const Rect& topLeftRect, float alpha, float scale) const = 0;
    /// The colour with the control tint, as drawn.
    Color DrawColor() const { return color * _tint; }
    /// Set by the selectable control that targets this graphic.
    void SetTint(const Color& tint) { _tint = tint; }
    /// The nearest canvas above (or on) this object, or null.
    Canvas* GetCanvas() const;

private:
    Color _tint = Color::White();
};

}  // namespace engine
