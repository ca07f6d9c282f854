#pragma once
// The simulated ad network's part of the game's settings file ("/ads/..."), as the ads SDK takes it.
// Bad values are logged with the file and the pointer, and the default is used instead.
#include <string>

#include "sdk/ads/AdNetwork.hpp"

sdk::ads::AdNetworkSettings adNetworkSettings();
// Where each setting lives: "/ads/" followed by the key.
std::string adSettingPointer(const std::string& key);
