#pragma once
// Every pointer event of an X display in the server's order, whoever caused it (XRECORD): the
// moves, presses and releases of the session's "user" and of the program alike, so that a test
// can tell what the program did after the user's move.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/Geometry.h"

struct PointerEvent {
    enum class Kind { kMove, kPress, kRelease };
    Kind kind;
    Point at;  // root coordinates
};

class PointerRecorder {
public:
    // Records from now on; ready() tells whether the recording runs.
    explicit PointerRecorder(const std::string& display);
    ~PointerRecorder();
    PointerRecorder(const PointerRecorder&) = delete;
    PointerRecorder& operator=(const PointerRecorder&) = delete;

    bool ready();
    std::vector<PointerEvent> events();
    std::size_t count();
    // Waits until `holds` is true of the events so far; false after `ms` without.
    bool waitUntil(const std::function<bool(const std::vector<PointerEvent>&)>& holds, int ms);
    // Runs on the recording thread right after each press is stored (a signal to send at once).
    void onPress(std::function<void()> action);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
