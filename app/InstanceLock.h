#pragma once
// One running copy per settings folder. The first copy holds a lock on a lock file in the
// settings folder for its whole life (flock on Linux, LockFileEx on Windows: InstanceLockPosix.cpp,
// InstanceLockWin32.cpp); the system drops the lock when the process ends in any way, so a crash
// or a kill cannot leave it held. The holder writes where its window is into the file,
// so that a second start can bring that window to the front.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

inline constexpr const char* kInstanceLockFileName = "orvane-wendrel.lock";

// The window the running copy published: its X display name and window id.
struct PublishedWindow {
    std::string display;
    std::uint64_t window = 0;
};

class InstanceLock {
public:
    enum class State {
        Held,         // this process holds the lock
        HeldByOther,  // another copy holds it
        Unavailable,  // the file cannot be created or locked (no usable settings folder)
    };

    // Creates the folder and the file when missing and tries to take the lock without waiting.
    explicit InstanceLock(const std::filesystem::path& file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }

    // The holder records its window; false when this process does not hold the lock or the
    // write failed.
    bool publishWindow(const PublishedWindow& window);

    // What the holder recorded; nothing when it has recorded nothing (yet) or the file is unreadable.
    std::optional<PublishedWindow> publishedWindow() const;

private:
    std::filesystem::path file_;
    std::intptr_t handle_ = -1;  // the file descriptor, or the HANDLE; -1 when none
    State state_ = State::Unavailable;
};
