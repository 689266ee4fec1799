#pragma once
// The game's time scale as the product of what its parts ask for: the pause menu stops
// it (0), a crash slows it (a quarter), the instant replay stops it while it plays (0).
// Each part sets and clears a factor of its own under its own name; none overwrites
// another's, so a pause during a crash's slow motion resumes into what is left of the
// slow motion, and a replay ending during a pause leaves the game paused. Every change
// writes the product to engine::Time (which applies it from the next frame).
// Process-wide, as the engine's time scale it drives.
#include <map>
#include <string>

class GameTimeScale {
public:
    /// Sets who's factor (negative or not a number counts as 0).
    static void Set(const std::string& who, float factor);
    /// Takes who's factor away (nothing when it had none).
    static void Clear(const std::string& who);
    /// who's factor; 1 when it has none.
    static float Factor(const std::string& who);
    /// The product of every factor (1 with none).
    static float Effective();
    /// Clears every factor and puts the engine's time scale back to 1 (at the program's
    /// start and between tests).
    static void Reset();

    /// The names the game's parts use.
    static constexpr const char* Pause = "pause";
    static constexpr const char* Crash = "crash";
    static constexpr const char* Replay = "replay";

private:
    static void Apply();
    static inline std::map<std::string, float> _factors;
};
