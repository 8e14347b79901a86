#pragma once
// A private X server (Xvfb) with a window manager (openbox) for the demo and the tests, started on
// the first free display number from :90 upward and stopped again by stop().

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

class XServerEnvironment {
public:
    XServerEnvironment() = default;
    ~XServerEnvironment() { stop(); }
    XServerEnvironment(const XServerEnvironment&) = delete;
    XServerEnvironment& operator=(const XServerEnvironment&) = delete;

    // Starts Xvfb with the given extra options (e.g. "-extension", "XTEST" to leave one out) and
    // openbox when asked; false with failure() set when that did not work.
    bool start(bool withWindowManager = true, const std::vector<std::string>& serverOptions = {});
    void stop();
    bool ready() const { return ready_; }
    const std::string& displayName() const { return display_; }
    const std::string& failure() const { return failure_; }
    // Runs before the server stops (to close connections that would otherwise outlive it).
    void atStop(std::function<void()> action) { atStop_.push_back(std::move(action)); }

private:
    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
    bool ready_ = false;
    std::string display_;
    std::string failure_;
    std::vector<std::function<void()>> atStop_;
};
