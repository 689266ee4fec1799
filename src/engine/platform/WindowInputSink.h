#pragma once
// Feeds the window's events into an InputState: mouse moves and buttons, touches (SDL's
// finger ids become small ids 0, 1, ... in the order fingers touch, reused once lifted),
// keys (repeats are not new presses) and the screen size. A quit request is remembered.
// The window's life events become the app's notifications (AppEvents): focus changes
// raise the focus notification, minimising or hiding it raises the pause notification
// (and showing it again the resume). A lost focus also lets go of held mouse buttons,
// whose release the window would never see.
//
//   engine::InputState& input = ...;  engine::WindowInputSink sink(input);
//   per frame: input.BeginFrame(); window.PollEvents(&sink);
#include <map>

#include "engine/platform/Window.h"

namespace engine {

class InputState;

class WindowInputSink : public IWindowEventSink {
public:
    explicit WindowInputSink(InputState& input);

    void OnPointerDown(int button, Vector2 position) override;
    void OnPointerMove(Vector2 position) override;
    void OnPointerUp(int button, Vector2 position) override;
    void OnTouch(int64_t fingerId, TouchEventPhase phase, Vector2 position) override;
    void OnKey(KeyCode key, const char* keyName, bool down, bool repeat) override;
    void OnResize(int width, int height) override;
    void OnFocus(bool focused) override;
    void OnMinimized(bool minimized) override;
    void OnQuit() override { _quit = true; }

    bool QuitRequested() const { return _quit; }

private:
    int FingerFor(int64_t sdlFinger, bool allocate);

    InputState& _input;
    std::map<int64_t, int> _fingers;
    bool _quit = false;
};

}  // namespace engine
