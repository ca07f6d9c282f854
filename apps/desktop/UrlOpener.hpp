#pragma once
namespace desktop {
// Hands the addresses the game opens (privacy policy, terms, store listing) to the desktop's browser
// through xdg-open, started directly (no shell reads the address). Application::openURL has already
// refused anything but http(s) and store addresses.
void installUrlOpener();
} // namespace desktop
