#pragma once
// The consent popup. Its only way out is accept; the privacy and terms buttons open their links and
// leave it open. It has no game state: the consent handler opens it directly, and it destroys its own
// object when it closes.
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

using OnGDPRPopupShow = engine::Delegate<>;
using OnGDPRAcceptClicked = engine::Delegate<>;
using OnGDPRPrivacyPolicyClicked = engine::Delegate<>;
using OnGDPRTermsOfServiceClicked = engine::Delegate<>;
using OnGDPRPopupClosed = engine::Delegate<>;

class GDPRPopup : public engine::Component {
public:
    static inline engine::Event<> onGDPRPopupShowEvent;
    static inline engine::Event<> onGDPRAcceptClickedEvent;
    static inline engine::Event<> onGDPRPrivacyPolicyClickedEvent;
    static inline engine::Event<> onGDPRTermsOfServiceClickedEvent;
    static inline engine::Event<> onGDPRPopupClosedEvent;

    void start() override;

    void AcceptBtnClicked();
    void PrivacyBtnClicked();
    void TermsBtnClicked();

    static void reflect(engine::TypeBuilder<GDPRPopup>& t);
    static void resetToLaunchDefaults();

private:
    void Close();
};
