#pragma once
// Child processes and polling, for the demo and the end-to-end tests.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Starts a program whose death follows ours, so a crashed test leaves nothing behind. With a
// display name the child runs on that display; `quiet` sends its output to /dev/null.
pid_t startChildProcess(const std::vector<std::string>& argv, const std::string& display, bool quiet);
// The same with the child's standard output and error written to `outputFile`.
pid_t startChildProcess(const std::vector<std::string>& argv, const std::string& display,
                        const std::string& outputFile);
bool childExited(pid_t pid);
// SIGTERM, then SIGKILL after 2 s; sets `pid` to -1.
void stopChildProcess(pid_t& pid);

// Polls `condition` every 20 ms until it holds or `milliseconds` have passed.
template <typename F>
bool waitFor(F&& condition, int milliseconds = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}
