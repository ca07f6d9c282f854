#pragma once
// An impression-listener hook kept for the mediation layer; it listens to nothing.
#include <functional>
#include <string>

class GAMopubIntegration {
public:
    GAMopubIntegration() = delete;
    static void ListenForImpressions(const std::function<void(const std::string&)>& callback);
};
