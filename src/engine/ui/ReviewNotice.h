#pragma once
// The desktop stand-in for the store's review dialog: a box in the middle of the screen
// that asks for a rating, with an "OK" button. It closes itself on the button or after
// its time (unscaled seconds) and destroys its object. Like a system dialog it takes
// the presses on its box, so the game and its UI underneath get none of them. Made by
// InAppReview.
#include <climits>
#include <functional>

#include "engine/assets/Reflect.h"
#include "engine/core/Rect.h"
#include "engine/ui/BaseRaycaster.h"

namespace engine {

class ReviewNotice : public BaseRaycaster {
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

    /// The box on screen (pixels from the top-left corner).
    static Rect Box();
    /// A hit on this object for positions inside the box.
    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    /// Above every canvas.
    int SortOrderPriority() const override { return INT_MAX; }
    int RenderOrderPriority() const override { return INT_MAX; }

    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    float _elapsed = 0.0f;
    bool _closed = false;
};

}  // namespace engine
