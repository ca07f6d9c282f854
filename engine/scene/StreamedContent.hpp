#pragma once
// Content that a front end delivers after the start (the web page fetches the house's art once the menu is
// up). Scenes that use it must not be read before it is in: whatever starts such a load waits on ready().
// By default nothing is streamed and ready() is true (the desktop and headless builds read content/ as it
// is); a front end that streams calls expect() before the first scene, then arrived() or failed().
#include <string>

namespace engine {

class StreamedContent {
public:
    static void expect();
    static void arrived();
    // The content cannot be had (the fetch gave up); `why` is shown to the player. A later arrived() clears it.
    static void failed(std::string why);
    static bool ready();
    static bool hasFailed();
    static const std::string& failure();
};

} // namespace engine
