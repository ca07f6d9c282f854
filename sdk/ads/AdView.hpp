#pragma once
// The full-screen ad the stand-in SDK draws over the game: a top-most canvas that takes every touch, the
// ad's panel, a close button and, for a rewarded ad, the countdown to the reward. It runs on unscaled
// time, since a real ad plays in its own activity whatever the game's time scale, and lives across scene
// loads because the game loads its next scene behind an interstitial. The simulated viewer of the
// network's settings closes it; a person taps the close button. While it is up it holds the back key, as an
// ad's own screen does on a phone: the game does not see the key at all.
#include <memory>

#include "engine/scene/Component.hpp"
#include "sdk/ads/AdNetwork.hpp"

namespace engine {
class Text;
}

namespace sdk::ads {

class FullScreenAd;

class AdView : public engine::Component {
public:
    static constexpr const char* ObjectName = "AdView";
    static constexpr const char* CloseButtonName = "AdCloseButton";
    static constexpr const char* CountdownName = "AdCountdown";
    static constexpr int SortingOrder = 32000;

    // Builds the view in the current World; null when there is none.
    static AdView* open(const std::shared_ptr<FullScreenAd>& ad, const AdNetworkSettings& settings);

    void update() override;
    void onDestroy() override;
    // The close button and the simulated viewer end the ad here; a rewarded ad closed before the end of
    // its countdown pays nothing.
    void close();
    // Takes the view down without telling the ad (the ad was destroyed).
    void dismiss();

    float elapsedSeconds() const { return elapsed_; }
    bool reachedEnd() const { return ended_; }

private:
    void build(const std::string& adUnitId);
    void holdBackKey(bool hold);
    void reachEnd();
    void refreshCountdown();
    bool viewerIsDone() const;

    std::weak_ptr<FullScreenAd> ad_;
    AdFormat format_ = AdFormat::None;
    AdViewer viewer_ = AdViewer::Watch;
    float duration_ = 0.0f;
    float closeEarlySeconds_ = 0.0f;
    float elapsed_ = 0.0f;
    bool ended_ = false;
    bool closed_ = false;
    bool holdsBackKey_ = false;
    engine::Ref<engine::Text> countdown_;
};

} // namespace sdk::ads
