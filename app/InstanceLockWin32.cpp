// The instance lock on Windows: LockFileEx on a byte far beyond the file's end, so that the
// holder's record stays readable by a second start (locked ranges refuse reads on Windows), on a
// handle that is not inherited.
#include <windows.h>

#include "app/InstanceLock.h"

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The locked byte: 2^62, never part of the record.
OVERLAPPED lockedRange() {
    OVERLAPPED range{};
    range.Offset = 0;
    range.OffsetHigh = 0x40000000;
    return range;
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& file) : file_(file) {
    // Without a settings folder there is nothing to share, and a relative path would depend on
    // the current folder.
    if (!file.is_absolute()) return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const HANDLE opened = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return;
    OVERLAPPED range = lockedRange();
    if (LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        handle_ = reinterpret_cast<std::intptr_t>(opened);
        state_ = State::Held;
        return;
    }
    state_ = GetLastError() == ERROR_LOCK_VIOLATION ? State::HeldByOther : State::Unavailable;
    CloseHandle(opened);
}

InstanceLock::~InstanceLock() {
    if (handle_ != -1) CloseHandle(handleOf(handle_));
}

bool InstanceLock::publishWindow(const PublishedWindow& window) {
    if (state_ != State::Held) return false;
    const std::string line = window.display + " " + std::to_string(window.window) + "\n";
    const HANDLE file = handleOf(handle_);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return false;
    DWORD written = 0;
    return WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
}
