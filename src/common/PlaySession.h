#pragma once
// One run of the game in this process: the process-wide state that a run starts from,
// installed for the session's life and put back when it ends. The app starts one before it
// builds the game scene; the headless game, the tests and the benchmarks start the same one.
//
//   - the clocks from zero (the game time scale back to 1), the shared random source seeded,
//     the device readings at defaults
//   - the debug pause off and the game-input switches cleared
//   - the project's physics settings, with the layer names that templates refer to
//   - the saved data: a data folder and the stored-settings file in it
//   - an input state that knows the screen size, installed as the current input
//   - the log's echo and, when asked, a run report
//
// End the session after the scene it served: a scene's teardown may still save, write
// analytics into the data folder or log.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class DataFolder;
class InputState;
class StoredSettings;
}  // namespace engine

class PlaySession {
public:
    struct Options {
        /// The saved data folder, made when missing. Empty: a fresh folder under the system's
        /// temporary folder ("wobble-<tag>-<pid>-<n>"), removed with all in it when the session ends.
        std::filesystem::path dataFolder;
        std::string tag = "run";       ///< names the fresh folder
        std::optional<uint32_t> seed;  ///< seeds the shared random source; none leaves it as it is
        int screenWidth = 540;         ///< px, the input's screen (portrait)
        int screenHeight = 960;        ///< px
        bool echoInfos = false;        ///< info lines to stderr too (warnings and errors always go)
        bool report = false;           ///< collect a run report (engine::RunReport)
    };

    /// Installs everything. Throws std::runtime_error naming the folder when the data folder
    /// cannot be made.
    explicit PlaySession(Options options);
    /// Puts back the data folder, stored settings and input that were current before, clears
    /// the switches, the clocks and the report, and removes a fresh data folder.
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    const std::filesystem::path& DataFolder() const { return _folder; }
    /// The stored-settings file in the data folder, as another process would read it.
    std::filesystem::path StoreFile() const;
    /// The session's input state (the current input while the session lives).
    engine::InputState& Input() { return *_input; }
    /// Opens the stored settings again from their file, as a restarted app would.
    void ReopenStore();

private:
    Options _options;
    std::filesystem::path _folder;
    bool _removeFolder = false;
    std::shared_ptr<engine::InputState> _input;
    std::shared_ptr<engine::InputState> _previousInput;
    std::shared_ptr<const engine::DataFolder> _previousFolder;
    std::shared_ptr<engine::StoredSettings> _previousStore;
};
