/*
 * Puts a simulated full-screen ad over the game and reports back to the ad object what its viewer
 * did. AdView::open creates a root object that outlives scene changes, copies the settings, builds
 * the layout and captures Escape; update then counts the time, reports the end and closes for a
 * simulated viewer. Closing goes through dismiss, which gives the key back, clears the showing
 * format and destroys the root. The ad is held weakly, so the view does not keep it alive, and the
 * closed_ and ended_ flags keep a report from going out twice.
 */
#include "sdk/ads/AdView.hpp"

#include <cmath>
#include <string>

#include "engine/input/InputSystem.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SafeArea.hpp"
#include "engine/ui/Text.hpp"
#include "sdk/ads/FullScreenAd.hpp"

namespace sdk::ads {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color backdrop{0x0B / 255.0f, 0x0B / 255.0f, 0x0F / 255.0f, 0.92f};
constexpr Color panel{0x16 / 255.0f, 0x16 / 255.0f, 0x1D / 255.0f, 1.0f};
constexpr Color panelBorder{0x3A / 255.0f, 0x2E / 255.0f, 0x2E / 255.0f, 1.0f};
constexpr Color accent{0x8E / 255.0f, 0x1B / 255.0f, 0x1B / 255.0f, 1.0f};
// A tint for the pressed state, not a colour of its own; the other states use white, which leaves
// the image's accent as it is.
constexpr Color pressedShade{0.75f, 0.75f, 0.75f, 1.0f};
constexpr Color boneWhite{0xE8 / 255.0f, 0xE2 / 255.0f, 0xD6 / 255.0f, 1.0f};
constexpr Color secondary{0x9A / 255.0f, 0x94 / 255.0f, 0x89 / 255.0f, 1.0f};

GameObject* child(GameObject& parent, const std::string& name) {
    return parent.world().createGameObject(name, &parent.transform());
}

GameObject* stretched(GameObject& parent, const std::string& name) {
    GameObject* g = child(parent, name);
    // Anchors at opposite corners with zero position and size make the child cover its parent at
    // any resolution.
    g->addComponent<engine::RectTransform>()->setAll({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    return g;
}

GameObject* placed(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* g = child(parent, name);
    // One point serves as both anchors and the pivot, so the size is absolute and the position is
    // an offset from that point. The close button, with {1, 1} and {-40, -40}, has its top right
    // corner 40 units in from that of the safe area.
    g->addComponent<engine::RectTransform>()->setAll(anchor, anchor, anchor, position, size);
    return g;
}

engine::Image* fill(GameObject& g, Color color, bool touchTarget) {
    auto* image = g.addComponent<engine::Image>();
    image->setColor(color);
    image->raycastTarget = touchTarget;
    return image;
}

engine::Text* label(GameObject& g, const std::string& text, int size, Color color, engine::TextAnchor alignment) {
    auto* t = g.addComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->setColor(color);
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

const char* titleOf(AdFormat format) {
    return format == AdFormat::Rewarded ? "Rewarded test ad" : "Interstitial test ad";
}

} // namespace

AdView* AdView::open(const std::shared_ptr<FullScreenAd>& ad, const AdNetworkSettings& settings) {
    engine::World* world = engine::World::current();
    // Callers must expect null when there is no current world or no ad; nothing has been created
    // by then.
    if (!world || !ad) return nullptr;
    GameObject* root = world->createGameObject(ObjectName);
    world->dontDestroyOnLoad(root);
    auto* view = root->addComponent<AdView>();
    // These fields have to be set before build, which picks the title and countdown by format_ and
    // writes the first countdown text from duration_.
    view->ad_ = ad;
    view->format_ = ad->format();
    view->viewer_ = settings.viewer;
    view->duration_ = ad->format() == AdFormat::Rewarded ? settings.rewardedSeconds : settings.interstitialSeconds;
    view->closeEarlySeconds_ = settings.closeEarlySeconds;
    view->build(ad->adUnitId());
    view->holdBackKey(true);
    return view;
}

void AdView::build(const std::string& adUnitId) {
    GameObject& root = gameObject();
    root.addComponent<engine::Canvas>()->sortingOrder = SortingOrder;
    root.addComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1.0f; // a landscape screen: the height holds the layout
    // The backdrop is a touch target so no tap reaches the game while the ad is up.
    fill(*stretched(root, "AdBackdrop"), backdrop, true);
    GameObject* safe = stretched(root, "AdSafeArea");
    safe->addComponent<engine::SafeArea>();

    // The border is 4 units larger than the panel centred on it, which leaves a 2-unit frame on
    // each side.
    GameObject* border = placed(*safe, "AdPanelBorder", {.5f, .5f}, {0, 0}, {1204, 644});
    fill(*border, panelBorder, false);
    GameObject* body = placed(*border, "AdPanel", {.5f, .5f}, {0, 0}, {1200, 640});
    fill(*body, panel, false);
    label(*placed(*body, "AdLabel", {0, 1}, {40, -30}, {600, 60}), "Advertisement", 36, secondary,
          engine::TextAnchor::UpperLeft);
    label(*placed(*body, "AdTitle", {.5f, .5f}, {0, 60}, {1100, 120}), titleOf(format_), 72, boneWhite,
          engine::TextAnchor::MiddleCenter);
    label(*placed(*body, "AdUnit", {.5f, .5f}, {0, -80}, {1100, 60}), "Ad unit " + adUnitId, 36, secondary,
          engine::TextAnchor::MiddleCenter);

    if (format_ == AdFormat::Rewarded) {
        // Other formats leave countdown_ null, and refreshCountdown then returns at once.
        countdown_ = label(*placed(*safe, CountdownName, {0, 1}, {60, -60}, {900, 120}), "", 40, boneWhite,
                           engine::TextAnchor::MiddleLeft);
        refreshCountdown();
    }

    GameObject* close = placed(*safe, CloseButtonName, {1, 1}, {-40, -40}, {120, 120});
    // The button's own colour is the accent, so the white X reads on it from the first frame whatever
    // state tint the button has reached; pressing darkens it.
    fill(*close, accent, true);
    auto* button = close->addComponent<engine::Button>();
    button->colors.normalColor = Color::white();
    button->colors.highlightedColor = Color::white();
    button->colors.selectedColor = Color::white();
    button->colors.pressedColor = pressedShade;
    button->onClick.addListener([this] { this->close(); });
    label(*stretched(*close, "AdCloseLabel"), "X", 48, boneWhite, engine::TextAnchor::MiddleCenter);
}

void AdView::update() {
    if (closed_) return;
    // The ad object has gone, so there is nobody to report to and the view just removes itself.
    if (ad_.expired()) return dismiss();
    elapsed_ += world().time().unscaledDeltaTime;
    // The end is handled before the viewer's decision, so an ad that ends and closes in one frame
    // reports its end first.
    if (!ended_ && elapsed_ >= duration_) reachEnd();
    refreshCountdown();
    if (viewerIsDone()) close();
}

bool AdView::viewerIsDone() const {
    switch (viewer_) {
    case AdViewer::Watch: return ended_;
    // With the default settings a rewarded ad closes after 2 of its 15 seconds, before its end is
    // reported; an ad shorter than closeEarlySeconds_ closes at its end.
    case AdViewer::CloseEarly: return ended_ || elapsed_ >= closeEarlySeconds_;
    case AdViewer::Person: break;
    }
    return false;
}

void AdView::reachEnd() {
    ended_ = true;
    if (auto ad = ad_.lock()) ad->viewerReachedEnd();
}

void AdView::refreshCountdown() {
    if (!countdown_) return;
    if (ended_) {
        countdown_->text = "Reward earned";
        return;
    }
    // Rounded up, so 14.2 seconds left reads as 15 and the text does not show 0 while time
    // remains.
    int left = static_cast<int>(std::ceil(duration_ - elapsed_));
    countdown_->text = "Reward in " + std::to_string(left < 0 ? 0 : left) + " s";
}

void AdView::close() {
    if (closed_) return;
    // Dismissed before the ad is told, so code run from viewerClosed finds the key released and no
    // ad marked as showing. ad_ is read afterwards, which relies on destroy leaving this component
    // alive until the call returns.
    dismiss();
    if (auto ad = ad_.lock()) ad->viewerClosed();
}

void AdView::holdBackKey(bool hold) {
    // Repeating the current state does nothing, so dismiss and onDestroy can both release the key.
    if (hold == holdsBackKey_) return;
    holdsBackKey_ = hold;
    if (hold) {
        world().system<engine::InputSystem>().captureKey(engine::Key::Escape, this);
    } else if (auto* input = world().findSystem<engine::InputSystem>()) {
        // During the World's own tear-down the input service may be gone already.
        input->releaseCapture(engine::Key::Escape, this);
    }
}

void AdView::onDestroy() {
    // Covers a view destroyed without dismiss, which would otherwise leave Escape captured for an
    // object that is gone.
    holdBackKey(false);
}

void AdView::dismiss() {
    if (closed_) return;
    // Set before the rest, so a further close or update returns early while the object awaits
    // destruction.
    closed_ = true;
    holdBackKey(false);
    AdNetwork::setShowing(AdFormat::None);
    world().destroy(&gameObject());
}

} // namespace sdk::ads
