#pragma once
// The desktop stand-in for the store's review dialog: a box in the middle of the screen
// that asks for a rating, with an "OK" button. It closes itself on the button or after
// its time (unscaled seconds) and destroys its object. Made by InAppReview.
#include <functional>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class ReviewNotice : public Behaviour {
public:
    ENGINE_COMPONENT(ReviewNotice)

    /// Title and lines of the notice.
    static constexpr const char* Title = "Rate Wobble";
    static constexpr const char* Message = "Enjoying the ride? A rating in the store helps us a lot.";
    static constexpr const char* DesktopNote = "(desktop build: there is no app store here)";

    /// Unscaled seconds before it closes by itself.
    float seconds = 6.0f;
    /// Called once when it closes (button or time).
    std::function<void()> onClosed;

    /// Closes now: calls onClosed once and destroys the object at the end of the frame.
    void Close();
    bool IsClosed() const { return _closed; }

    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    float _elapsed = 0.0f;
    bool _closed = false;
};

}  // namespace engine
