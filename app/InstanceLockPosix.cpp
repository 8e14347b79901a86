// The instance lock on Linux: flock on a descriptor that is not inherited.
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

InstanceLock::InstanceLock(const std::filesystem::path& file) : file_(file) {
    // Without a settings folder there is nothing to share, and a relative path would depend on
    // the current folder.
    if (!file.is_absolute()) return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // Not inherited: a page opener or sound player outliving the program must not keep the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    handle_ = fd;
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::Held;
    } else {
        state_ = errno == EWOULDBLOCK ? State::HeldByOther : State::Unavailable;
        ::close(fd);
        handle_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool InstanceLock::publishWindow(const PublishedWindow& window) {
    if (state_ != State::Held) return false;
    const std::string line = window.display + " " + std::to_string(window.window) + "\n";
    const int fd = static_cast<int>(handle_);
    if (::ftruncate(fd, 0) != 0) return false;
    return ::pwrite(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size());
}
