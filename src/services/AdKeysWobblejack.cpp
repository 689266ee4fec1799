/*
 * Registers this game's key set at static initialisation and loads its settings once, in the
 * constructor.
 */
#include "services/AdKeysWobblejack.h"

#include "engine/assets/Resources.h"

OVELTO_REGISTER_DERIVATIVE(Ovelto::AdKeys, AdKeysWobblejack);

AdKeysWobblejack::AdKeysWobblejack() {
    try {
        _settings = engine::Resources::Load<Ovelto::AdKeysSettings>(SettingsName);
        if (!_settings) engine::Log::Warning(std::string("[AdKeysWobblejack] ") + SettingsName +
                                             " が見つかりません。広告とアトリビューションの識別子は未設定です。");
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

// Turns both a settings object that failed to load and an empty field into nullopt, so callers
// have one case for "not set".
std::optional<std::string> AdKeysWobblejack::Text(std::string Ovelto::AdKeysSettings::*field) const {
    if (!_settings || ((*_settings).*field).empty()) return std::nullopt;
    return (*_settings).*field;
}
