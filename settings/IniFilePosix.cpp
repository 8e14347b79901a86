// The ini file on a POSIX system: read without blocking on special files, replaced by a renamed
// temporary file after fsync.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "settings/IniFileSystem.h"
#include "settings/IniStore.h"

IniFileText readIniFile(const std::filesystem::path& path, std::size_t limit) {
    IniFileText result;
    if (path.empty()) return result;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
    // stops a terminal device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.state = (errno == ENOENT || errno == ENOTDIR) ? IniFileState::Missing
                                                             : IniFileState::Unreadable;
        return result;
    }
    struct stat info {};
    // When fstat fails, `info` stays zeroed, so S_ISDIR is false and the state becomes Unreadable.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.state = S_ISDIR(info.st_mode) ? IniFileState::Folder : IniFileState::Unreadable;
        return result;
    }
    const std::size_t wanted = limit + 1;  // one byte more tells a file at the limit from a longer one
    std::string text;
    // The buffer starts at the reported size, capped at `wanted`. Files that report size 0, as
    // some special files do, start at 4096 bytes. The buffer then doubles as needed: a 10-byte
    // file with limit 1000 fills 10 bytes, grows to 20 and stops on the end-of-file read.
    text.resize(info.st_size > 0 ? std::min<std::size_t>(static_cast<std::size_t>(info.st_size), wanted)
                                 : std::size_t{4096});
    std::size_t got = 0;
    bool failed = false;
    while (got < wanted) {
        if (got == text.size()) text.resize(std::min(wanted, text.size() * 2));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            // An interrupted read is retried, not reported as a failure.
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) {
        result.state = IniFileState::Unreadable;
        return result;
    }
    // The buffer may hold more than `got` bytes; iniFileTextRead cuts it to the bytes read.
    return iniFileTextRead(std::move(text), got, limit);
}

namespace {

bool writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may store only part of the text, so the loop goes on from where it stopped until
        // every byte is written.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // best effort: the rename is already done
    ::close(fd);
}

}  // namespace

bool replaceFileAtomically(const std::filesystem::path& linkOrFile, std::string_view text) {
    if (linkOrFile.empty() || !linkOrFile.has_filename()) return false;
    // Renaming over a link would replace the link: the file it points to is the one to replace.
    const std::optional<std::filesystem::path> target = linkTarget(linkOrFile);
    if (!target || !target->has_filename()) return false;
    const std::filesystem::path& path = *target;
    // The directory is the one whose entry the rename changes, and syncDirectory later flushes it.
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";

    struct stat old {};
    const bool hadOld = ::stat(path.c_str(), &old) == 0;
    // The check must be explicit because a rename needs only write access to the directory;
    // without it, a file the user may not write, or a non-regular file, would still be replaced.
    if (hadOld && (!S_ISREG(old.st_mode) || ::access(path.c_str(), W_OK) != 0)) return false;

    const auto processId = static_cast<std::uint64_t>(::getpid());
    removeStaleTemporaries(path, processId, [](std::uint64_t writer) {
        // Signal 0 only probes the process. Only ESRCH means the writer is gone; EPERM means a
        // process of another user exists, and its file is kept.
        return !(::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH);
    });
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = nextTemporaryFile(path, processId);
        // O_EXCL makes the open fail with EEXIST when the name is taken, and the loop then tries
        // the next counter value, up to 100 names. Any other error ends the write.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = writeAll(fd, text);
    // The new file takes the old file's permission bits, including the setuid, setgid and sticky
    // bits, in place of 0666 reduced by the umask.
    if (ok && hadOld) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // Data reaches the disk before the rename, so the renamed file never appears without its
    // contents.
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    // rename swaps the directory entry in one step, so readers see the whole old file or the whole
    // new one.
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(directory);
    return true;
}
