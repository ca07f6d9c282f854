#include "UrlOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"

extern char** environ;

namespace desktop {

namespace {
void openInBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::Log::warningf("cannot open ", url, ": xdg-open did not start (", std::strerror(error), ")");
        return;
    }
    // xdg-open hands over to the browser and ends; reap it so no zombie is left behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}
} // namespace

void installUrlOpener() { engine::Application::setOpenURLHandler(openInBrowser); }

} // namespace desktop
