#pragma once
// Asks whether to withdraw consent. Yes opens a new consent popup and stores "not given"; no changes
// nothing. Like the consent popup it has no game state and destroys its own object when it closes.
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

using OnConsentWithdrawPopupShow = engine::Delegate<>;
using OnConsentWithdrawAcceptPressed = engine::Delegate<>;
using OnConsentWithdrawRejectPressed = engine::Delegate<>;
using OnConsentWithdrawPopupClosed = engine::Delegate<>;

class ConsentWithdrawPopup : public engine::Component {
public:
    static inline engine::Event<> onConsentWithdrawPopupShowEvent;
    static inline engine::Event<> onConsentWithdrawAcceptPressedEvent;
    static inline engine::Event<> onConsentWithdrawRejectPressedEvent;
    static inline engine::Event<> onConsentWithdrawPopupClosedEvent;

    void start() override;

    void YesBtnClicked();
    void NoBtnClicked();

    static void reflect(engine::TypeBuilder<ConsentWithdrawPopup>& t);
    static void resetToLaunchDefaults();

private:
    void Close();
};
