#pragma once
// The window that tells the player the network is gone, shown only during an
// interstitial attempt and only after the network has been unreachable for longer than
// the tolerance. It checks the network every checkInterval seconds; once a check finds
// it reachable again the window fades out. A dimmer behind it fades to half black, the
// frame grows from nothing, and the icon pulses red every 2 s.
#include <limits>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace Ovelto {

class NoConnectionWindow : public engine::Behaviour {
public:
    ENGINE_COMPONENT(NoConnectionWindow)

    /// Template the window is made from.
    static constexpr const char* TemplateName = "Ovelto/Prefabs/NoConnectionWindow";
    static constexpr const char* JapaneseText = "データを読み込めません\n接続を確認してください";
    static constexpr const char* ChineseText = "读取数据失败\n请检查您的网络连接状态";
    static constexpr const char* EnglishText = "Can't load data\nCheck your connection";

    engine::Ref<engine::Image> blackScreen;          ///< full-screen dimmer
    engine::Ref<engine::Image> icon;                 ///< pulsing icon; may be null
    engine::Ref<engine::GameObject> frameTransform;  ///< the frame; the window is visible while it is active
    engine::Ref<engine::Text> text;                  ///< the message
    float checkInterval = 1.0f;                      ///< s between reachability checks
    float animGoal = 0.0f;                           ///< 1 shown, 0 hidden
    float animCurrent = 0.0f;                        ///< animated towards animGoal
    float disconnection = 0.0f;                      ///< s without network
    float torrelanceSeconds = std::numeric_limits<float>::max();  ///< s without network before it may show
    float checkTimer = 0.0f;                         ///< s since the last check

    /// A window made from TemplateName under parent (may be null); null, with an error
    /// logged, when the template is missing or holds no NoConnectionWindow.
    static NoConnectionWindow* Instantiate(engine::Transform* parent);
    /// The message for a system language: Japanese, Chinese (and Chinese Simplified), or English.
    static const char* MessageFor(engine::SystemLanguage language);

    /// Starts hidden with the tolerance (s).
    void ManualStart(float torrelanceSeconds);
    /// Animation and reachability check; dt is the unscaled frame time (s).
    void ManualUpdate(float dt);
    /// Shows the window when the network has been unreachable for longer than the
    /// tolerance; whether it did.
    bool TryShow();
    /// Shows the window with the message of the system language.
    void Show();
    /// Starts the fade-out.
    void Hide();
    /// frameTransform is active.
    bool Visible() const;
    /// Staged: TryShow, then waits frame by frame while the window is visible.
    engine::Routine CoTryShow();

private:
    void ApplyAnimation();
};

}  // namespace Ovelto
