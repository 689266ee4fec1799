#pragma once
// Warnings the player must see, not only the log: progress that could not be saved, a
// level that cannot be played. Each line shows for `seconds` of real time in a red
// strip across the top of the screen (the overlay, above every canvas), newest at the
// bottom; the same line shown again restarts its time instead of stacking. Takes no
// input: the game under it plays on.
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace Ovelto {

class WarningBanner : public engine::Behaviour {
public:
    ENGINE_COMPONENT(WarningBanner)

    /// Real seconds a line stays.
    float seconds = 8.0f;
    /// Lines shown at most; older ones give way.
    static constexpr size_t MaxLines = 4;

    /// Shows text (one line; the overlay wraps it to the screen).
    void Show(const std::string& text);
    /// The lines on screen now, oldest first.
    std::vector<std::string> Lines() const;

    void Update() override;
    void OnGUI() override;

private:
    struct Line {
        std::string text;
        float left = 0.0f;  ///< real seconds to go
    };
    std::vector<Line> _lines;
};

}  // namespace Ovelto
