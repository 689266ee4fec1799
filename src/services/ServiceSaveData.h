#pragma once
// Everything the services remember between runs (SystemService::SaveData). Stored as
// one JSON object whose keys are the field names, in this order.
#include <optional>
#include <string>
#include <vector>

namespace Ovelto::HyperCasual {

class ServiceSaveData {
public:
    double totalPlayTime = 0.0;               ///< s of play, ad time excluded
    bool vibrationEnabled = true;             ///< the player allows vibration
    bool soundEnabled = true;                 ///< sound switch (stored with its default)
    bool testGroupAssigned = false;           ///< AB-test groups have been drawn
    bool reviewRequested = false;             ///< the store review has been asked for
    std::vector<std::string> testGroupValues; ///< per test index: prefix + "_" + value
    float urpDpi = 0.0f;                      ///< rendering resolution, dots per inch
    int msaa = 1;                             ///< multisample count (1, 2 or 4)
    bool shadowCascadeEnabled = false;        ///< two shadow cascades instead of one
    std::string firstOpenTime;                ///< UTC date and time of the first start
    std::string userData;                     ///< JSON text of the game's own record
    float prevFps = 0.0f;                     ///< frame rate at the previous resolution decision
    float prevUrpDpi = 0.0f;                  ///< dots per inch at the previous decision
    int prevMsaa = 0;                         ///< multisample count at the previous decision
    bool prevShadowCascadeEnabled = false;    ///< cascade flag at the previous decision
    float dFpsPerReso = 0.0f;                 ///< smoothed fps change per resolution-score unit

    /// The record as read from JSON before any key is applied.
    ServiceSaveData() = default;
    /// A fresh record: the defaults, then Verify(urpDpi) and the cascade flag.
    ServiceSaveData(float urpDpi, bool shadowCascadeEnabled);
    /// msaa 0 becomes 1; urpDpi 0 becomes the given value.
    void Verify(float defaultUrpDpi);

    /// The JSON text of the record, keys in field order.
    std::string ToJson() const;
    /// Reads a record from JSON text. Empty text gives none; text that is no JSON
    /// object throws (nlohmann::json::exception or std::invalid_argument). Missing
    /// keys keep their defaults, unknown keys are ignored, and a key whose value
    /// has the wrong type keeps its default with a warning.
    static std::optional<ServiceSaveData> FromJson(const std::string& text);
};

}  // namespace Ovelto::HyperCasual
