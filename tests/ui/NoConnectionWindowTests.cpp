// The no-connection window: the tolerance before it shows, the fade once the network is
// back, its message per language, and the animation.
#include <gtest/gtest.h>

#include "engine/SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/NoConnectionWindow.h"

using engine::NetworkReachability;
using engine::SystemLanguage;
using Ovelto::NoConnectionWindow;

namespace {

// The window moves only when a test calls ManualUpdate, so elapsed time is exactly what Run feeds
// it. The device's reachability is static state, hence the reset both before and after each test.
class NoConnectionWindowTest : public SceneFixture {
protected:
    void SetUp() override {
        engine::DeviceInfo::ResetToDefaults();
        window = NoConnectionWindow::Instantiate(nullptr);
        // A fatal failure here also keeps the test body from running with a null window.
        ASSERT_NE(window, nullptr);
        window->ManualStart(5.0f);
    }
    void TearDown() override { engine::DeviceInfo::ResetToDefaults(); }
    /// Seconds of the hub's updates at 60 frames a second.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just under an integer doesn't
        // lose one: Run(3.0f) makes 180 updates.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) window->ManualUpdate(1.0f / 60.0f);
    }
    NoConnectionWindow* window = nullptr;
};

}  // namespace

TEST_F(NoConnectionWindowTest, StartsHidden) {
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->blackScreen->IsEnabledSelf());
    EXPECT_FALSE(window->TryShow()) << "the network is there";
}

TEST_F(NoConnectionWindowTest, ShowsAfterTheToleranceAndFadesOnceTheNetworkIsBack) {
    engine::DeviceInfo::SetInternetReachability(NetworkReachability::NotReachable);
    Run(3.0f);
    engine::LogCapture logs;
    EXPECT_FALSE(window->TryShow()) << "3 s without network is within the 5 s tolerance";
    EXPECT_TRUE(logs.Contains(engine::LogType::Info, "CheckConnection : "));
    EXPECT_TRUE(logs.Contains(engine::LogType::Info, " <> 5"));
    // Brings the time without network to 3 + 7 = 10 s, past the 5 s tolerance.
    Run(7.0f);
    EXPECT_TRUE(window->TryShow());
    EXPECT_TRUE(window->Visible());
    // TryShow only starts the fade; a second of updates carries animCurrent to its end value of 1,
    // where the black screen is half opaque and the frame is at scale 0.75.
    Run(1.0f);
    EXPECT_NEAR(window->animCurrent, 1.0f, 1e-3f);
    EXPECT_NEAR(window->blackScreen->color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(window->frameTransform->transform()->LocalScale().x, 0.75f, 1e-3f);
    const engine::Color icon = window->icon->color;
    // Red is checked as a range and green as an exact value, so the test doesn't depend on the
    // moment at which the icon's colour is sampled.
    EXPECT_GE(icon.r, 0.5f);
    EXPECT_LE(icon.r, 1.0f);
    EXPECT_EQ(icon.g, 0.25f);

    // Still no network: it stays up.
    Run(5.0f);
    EXPECT_TRUE(window->Visible());
    engine::DeviceInfo::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Run(1.0f);  // the next check finds it
    EXPECT_EQ(window->disconnection, 0.0f);
    // Finding the network resets the disconnection time first; the fade out needs further updates
    // before the window counts as hidden.
    Run(1.0f);
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->blackScreen->IsEnabledSelf());
}

TEST_F(NoConnectionWindowTest, ARoutineTriesToShowAndEndsWhenHidden) {
    engine::GameObject* owner = scene.CreateGameObject("Owner");
    auto* component = owner->AddComponent<engine::Image>();
    engine::DeviceInfo::SetInternetReachability(NetworkReachability::NotReachable);
    // The outage has to exceed the tolerance before the routine starts, so that its attempt to
    // show succeeds and it stays alive over the next frames.
    Run(10.0f);
    engine::RoutineHandle handle = component->StartRoutine(window->CoTryShow());
    Frames(3);
    EXPECT_FALSE(handle.IsDone());
    engine::DeviceInfo::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // ManualUpdate advances the window's check and fade, while Frame advances the routine that
    // waits for it, so both are needed. The limit of 120 rounds, 2 s, makes a routine that doesn't
    // end fail the test instead of hanging it.
    for (int i = 0; i < 120 && !handle.IsDone(); ++i) {
        window->ManualUpdate(1.0f / 60.0f);
        Frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(handle.IsDone());
}

TEST_F(NoConnectionWindowTest, MessagePerLanguage) {
    EXPECT_STREQ(NoConnectionWindow::MessageFor(SystemLanguage::Japanese), "データを読み込めません\n接続を確認してください");
    EXPECT_STREQ(NoConnectionWindow::MessageFor(SystemLanguage::Chinese), "读取数据失败\n请检查您的网络连接状态");
    EXPECT_STREQ(NoConnectionWindow::MessageFor(SystemLanguage::ChineseSimplified), "读取数据失败\n请检查您的网络连接状态");
    // Traditional Chinese has no text of its own here and gets the English one, unlike plain
    // Chinese, which shares the simplified text.
    EXPECT_STREQ(NoConnectionWindow::MessageFor(SystemLanguage::ChineseTraditional), "Can't load data\nCheck your connection");
    EXPECT_STREQ(NoConnectionWindow::MessageFor(SystemLanguage::English), "Can't load data\nCheck your connection");
    window->Show();
    EXPECT_EQ(window->text->text, NoConnectionWindow::MessageFor(engine::DeviceInfo::Language()));
}

TEST_F(NoConnectionWindowTest, ALongFrameDoesNotOvershootTheFade) {
    window->Show();
    // One step this long may pass the end of the fade, so the value has to be limited to 1 on the
    // way in and to 0 on the way out.
    window->ManualUpdate(0.3333f);  // the largest frame time the hub passes
    EXPECT_LE(window->animCurrent, 1.0f);
    window->Hide();
    window->ManualUpdate(0.3333f);
    EXPECT_GE(window->animCurrent, 0.0f);
}
