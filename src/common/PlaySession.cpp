/*
 * Resets the process-wide switches and clocks first, then settles on a data folder, and last makes
 * its own folder, stored settings and input the current ones, keeping what they replaced. The
 * destructor puts those three back in reverse order and repeats the resets. Sessions that overlap
 * must therefore end in the opposite order to their start.
 */
#include "common/PlaySession.h"

#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <system_error>

#include "common/DebugGamePause.h"
#include "common/GameInput.h"
#include "common/GameTimeScale.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/RunReport.h"
#include "engine/platform/StoredSettings.h"

namespace {

// A folder of its own for each fresh session in this process.
std::filesystem::path FreshFolder(const std::string& tag) {
    // With tag "run" and process 1234 the names run wobble-run-1234-0, wobble-run-1234-1 and so
    // on.
    static std::atomic<int> counter{0};
    return std::filesystem::temp_directory_path() /
           ("wobble-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

}  // namespace

PlaySession::PlaySession(Options options) : _options(std::move(options)) {
    engine::Log::SetEcho(true, _options.echoInfos);
    engine::TimeControl::Reset();
    GameTimeScale::Reset();
    if (_options.seed) engine::Random::InitState(*_options.seed);
    engine::DeviceInfo::ResetToDefaults();
    // Process-wide switches start cleared, before the first scene exists.
    DebugGamePause::Resume();
    GameInput::ResetOnPlayModeEnter();
    if (_options.report) engine::RunReport::Enable();
    // The physics settings name the layers that templates refer to: load them before any.
    engine::Physics::ResetToProjectSettings();

    // Saved data lives in one stored-settings file in the data folder.
    _folder = _options.dataFolder;
    if (_folder.empty()) {
        _folder = FreshFolder(_options.tag);
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);  // a folder left by an earlier process of this id
        // Only a folder named here is deleted at the end; one given by the caller stays.
        _removeFolder = true;
    }
    auto folder = std::make_shared<engine::DataFolder>(_folder);
    // Thrown before any default is replaced: a constructor that throws gets no destructor call, so
    // nothing would put the defaults back.
    if (!folder->EnsureCreated()) throw std::runtime_error("cannot use the data folder '" + _folder.string() + "'");
    _previousFolder = engine::DataFolder::SetDefault(folder);
    _previousStore = engine::StoredSettings::SetDefault(std::make_shared<engine::StoredSettings>(StoreFile()));

    _input = std::make_shared<engine::InputState>();
    // Fed before the input becomes current, so its readers find the size set.
    _input->FeedScreenSize(_options.screenWidth, _options.screenHeight);
    _previousInput = engine::Input::SetCurrent(_input);
}

PlaySession::~PlaySession() {
    engine::Input::SetCurrent(_previousInput);
    engine::StoredSettings::SetDefault(_previousStore);
    engine::DataFolder::SetDefault(_previousFolder);
    if (_options.report) engine::RunReport::Reset();
    engine::Physics::ResetToProjectSettings();
    DebugGamePause::Resume();
    GameInput::ResetOnPlayModeEnter();
    engine::TimeControl::Reset();
    GameTimeScale::Reset();
    engine::Log::SetEcho(true, true);
    if (_removeFolder) {
        // With an error code a failed removal does not throw, which would end the program from a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
}

std::filesystem::path PlaySession::StoreFile() const { return _folder / engine::StoredSettings::FileName; }

void PlaySession::ReopenStore() {
    // _previousStore is left alone, so the destructor still restores the store from before the
    // session.
    engine::StoredSettings::SetDefault(std::make_shared<engine::StoredSettings>(StoreFile()));
}
