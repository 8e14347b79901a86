#include "app/gui/RunningCopy.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/SessionNotices.h"
#include "platform/x11/X11Desktop.h"

namespace {

// A first copy publishes its window about a second after its start.
constexpr auto kPublishWait = std::chrono::seconds(3);
constexpr auto kPublishPoll = std::chrono::milliseconds(50);

}  // namespace

int handOverToRunningCopy(const InstanceLock& lock, const std::string& display,
                          const std::filesystem::path& settingsFolder) {
    std::optional<PublishedWindow> published = lock.publishedWindow();
    for (auto waitUntil = std::chrono::steady_clock::now() + kPublishWait;
         !published && std::chrono::steady_clock::now() < waitUntil; published = lock.publishedWindow()) {
        std::this_thread::sleep_for(kPublishPoll);
    }
    bool raised = false;
    // A copy on another display shares the settings but not the screen: its window stays where it is.
    if (published && published->display == display) {
        X11Desktop desktop(display);
        raised = desktop.connected() && desktop.setForegroundWindow(published->window);
    }
    std::fprintf(stderr, "%s\n", secondCopyNotice(settingsFolder, raised).c_str());
    return 0;
}
