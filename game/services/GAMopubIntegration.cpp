/*
 * Ignores the callback, which is neither stored nor called.
 */
#include "game/services/GAMopubIntegration.hpp"

void GAMopubIntegration::ListenForImpressions(const std::function<void(const std::string&)>& /*callback*/) {}
