/*
 * Adds the analytics and ad components to the type registry under the names given here, after the
 * engine's own types. The once flag makes repeated or concurrent calls run the registrations a
 * single time.
 */
#include "game/services/ServicesTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "game/services/FBInitializer.hpp"
#include "game/services/FirebaseAdmobPaidAdEvents.hpp"
#include "game/services/GAHandler.hpp"

void registerServicesTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::registerEngineTypes();
        engine::TypeRegistry::add<GAHandler>("GAHandler");
        engine::TypeRegistry::add<FirebaseAdmobPaidAdEvents>("FirebaseAdmobPaidAdEvents");
        engine::TypeRegistry::add<FBInitializer>("FBInitializer");
        engine::TypeRegistry::add<AdmobAdManager>("AdmobAdManager");
    });
}
