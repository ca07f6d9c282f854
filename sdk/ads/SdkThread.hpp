#pragma once
// How the ads stand-in raises its notifications: on a thread of its own, as a real SDK's callbacks arrive,
// while the main thread waits for it. The wait keeps the game's state consistent for handlers that read
// it, and makes the moment a notification lands depend on game time only.
#include <functional>

namespace sdk::ads {

// Runs notify on an SDK thread and waits for it (inline where the platform has no threads).
void raiseOnSdkThread(std::function<void()> notify);
// After delaySeconds of unscaled game time, on the main thread's next frame, raises notify on an SDK thread.
// Call from the main thread.
void raiseLater(float delaySeconds, std::function<void()> notify);

} // namespace sdk::ads
