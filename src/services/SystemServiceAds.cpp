// The hub's advertising and attribution calls: the ad service's ads, the interstitial
// pacing after clears with the no-connection window and the one-time store review,
// muting the game around full-screen ads, and purchases. Kept apart from the hub's
// other services so that each reads on its own.
#include "engine/core/Log.h"
#include "services/AdService.h"
#include "services/AttributionWrapper.h"
#include "services/ServiceText.h"
#include "services/SystemService.h"
#include "ui/NoConnectionWindow.h"

namespace Ovelto::HyperCasual {

// ---- advertising and pacing ------------------------------------------------------

AdService* SystemService::GetAdService() const {
    if (AdService* a = adService.Get()) return a;
    return gameObject() ? gameObject()->GetComponent<AdService>() : nullptr;
}

AttributionWrapper* SystemService::GetAttributionWrapper() const {
    if (AttributionWrapper* a = attributionWrapper.Get()) return a;
    return gameObject() ? gameObject()->GetComponent<AttributionWrapper>() : nullptr;
}

bool SystemService::AdPlaying() const {
    const AdService* a = GetAdService();
    return a && a->Playing();
}

bool SystemService::LastRewardedReceived() const {
    const AdService* a = GetAdService();
    return a && a->LastRewardedReceived();
}

bool SystemService::RewardedReady() const {
    const AdService* a = GetAdService();
    return a && a->RewardedReady();
}

bool SystemService::InterstitialReady() const {
    const AdService* a = GetAdService();
    return a && a->InterstitialReady();
}

bool SystemService::WillShowInterstitial(float interval, float additionalTime) const {
    return _pacing.WillShow(interval, additionalTime);
}

void SystemService::MuteForFullScreenAd(float& savedVolume) {
    if (adSound.stopAllSe) adSound.stopAllSe();
    savedVolume = adSound.masterVolume ? adSound.masterVolume() : 0.0f;
    if (adSound.fadeMasterVolume) adSound.fadeMasterVolume(adSound.silenceDb ? adSound.silenceDb() : -80.0f, 0.5f);
}

void SystemService::RestoreAfterFullScreenAd(float savedVolume) {
    if (adSound.fadeMasterVolume) adSound.fadeMasterVolume(savedVolume, 0.5f);
}

engine::Routine SystemService::CoTryShowInterstitial(float interval, std::string placement) {
    _pacing.SetLastShown(false);
    // With a no-connection window (only InitNoConnectionWindow makes one), the player is
    // first told when the network has been gone for longer than its tolerance, and the
    // attempt waits while the window is up. Its routine runs under the window, so that
    // a window destroyed meanwhile ends the wait instead of being read after it is gone.
    if (Ovelto::NoConnectionWindow* window = noConnectionWindow.Get()) {
        const engine::RoutineHandle shown = window->StartRoutine(window->CoTryShow());
        while (!shown.IsDone()) co_await engine::NextFrame{};
    }
    if (Data() && InterstitialPacing::ReviewDue(*Data(), reviewRequestTimeInSeconds)) {
        engine::Log::Info("StoreReview: " + DoubleText(Data()->totalPlayTime) + " >= " +
                              std::to_string(reviewRequestTimeInSeconds),
                          this);
        if (requestStoreReview) co_await requestStoreReview();
        else engine::Log::Info("StoreReview: no in-app review service in this build", this);
        if (_analytics) _analytics->AddEvent("ov_store_review");
        Data()->reviewRequested = true;
        Save();
        co_return;
    }
    if (_pacing.Timer() < interval) co_return;
    AdService* ads = GetAdService();
    if (!ads) co_return;
    float volume = 0.0f;
    MuteForFullScreenAd(volume);
    co_await ads->CoShowInterstitial(std::move(placement));
    RestoreAfterFullScreenAd(volume);
    if (ads->LastAdShown()) _pacing.OnShown();
}

engine::Routine SystemService::CoShowRewarded() {
    AdService* ads = GetAdService();
    if (!ads) co_return;
    float volume = 0.0f;
    MuteForFullScreenAd(volume);
    co_await ads->CoShowRewarded();
    RestoreAfterFullScreenAd(volume);
}

void SystemService::LoadRewarded() {
    if (AdService* a = GetAdService()) a->LoadRewarded();
}

void SystemService::HideBanner() {
    if (AdService* a = GetAdService()) a->HideBanner();
}

void SystemService::ShowMediationDebugger() {
    if (AdService* a = GetAdService()) a->ShowMediationDebugger();
}

void SystemService::ShowCreativeDebugger() {
    if (AdService* a = GetAdService()) a->ShowCreativeDebugger();
}

void SystemService::CheckAttStatus() {
    if (AttributionWrapper* a = GetAttributionWrapper()) a->CheckNewAttStatus();
}

void SystemService::OnPurchase(const PurchasedItem& item) {
    if (_analytics) _analytics->AddPurchaseEvent(item);
}

}  // namespace Ovelto::HyperCasual
