// The ini file on Windows: read through a handle that shares writing and deleting, replaced by a
// temporary file flushed with FlushFileBuffers and moved over the old one with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), which on NTFS is one atomic rename.
#include <windows.h>

#include <algorithm>

#include "settings/IniFileSystem.h"
#include "settings/IniStore.h"

namespace {

// Owns one Win32 handle and closes it on destruction; INVALID_HANDLE_VALUE marks that it holds
// none. Copying is deleted so that a handle is never closed twice.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now; false when closing failed.
    bool close() {
        const bool closed = CloseHandle(handle_) != 0;
        // Marking the handle invalid keeps the destructor from closing it again.
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

bool missingError(DWORD error) {
    // An invalid name counts as a missing file, so readIniFile reports Missing for it and lookups
    // give their defaults.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

bool writeAll(HANDLE file, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // Each WriteFile takes at most 1 GiB, so the count fits a DWORD.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
        DWORD written = 0;
        // A call that writes zero bytes counts as a failure, because the loop would otherwise
        // never end.
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

bool processRunning(std::uint64_t processId) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    // ERROR_INVALID_PARAMETER means no process has this id. Any other failure, such as access
    // denied, counts as running, so that writer's temporary is kept.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
    DWORD code = 0;
    // A process that has exited but still has open handles no longer reports STILL_ACTIVE, so it
    // counts as not running.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

}  // namespace

IniFileText readIniFile(const std::filesystem::path& path, std::size_t limit) {
    IniFileText result;
    if (path.empty()) return result;
    // Attributes are read before opening so that a folder is reported as Folder, not as a failed
    // open.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        result.state = missingError(GetLastError()) ? IniFileState::Missing : IniFileState::Unreadable;
        return result;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        result.state = IniFileState::Folder;
        return result;
    }
    // Sharing write and delete keeps this read from blocking other writers, including the
    // MoveFileExW that replaces the file.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        result.state = missingError(GetLastError()) ? IniFileState::Missing : IniFileState::Unreadable;
        return result;
    }
    // Only disk files are read; pipes and consoles count as unreadable, and the Handle closes on
    // return.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        result.state = IniFileState::Unreadable;
        return result;
    }
    const std::size_t wanted = limit + 1;  // one byte more tells a file at the limit from a longer one
    // The buffer starts at 4096 bytes, or at `wanted` when that is smaller, and doubles up to
    // `wanted`.
    std::string text(std::min<std::size_t>(wanted, 4096), '\0');
    std::size_t got = 0;
    while (got < wanted) {
        if (got == text.size()) text.resize(std::min(wanted, text.size() * 2));
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(file.get(), text.data() + got, chunk, &n, nullptr)) {
            result.state = IniFileState::Unreadable;
            return result;
        }
        if (n == 0) break;
        got += n;
    }
    // The string may hold more than `got` bytes; iniFileTextRead cuts it to the bytes read.
    return iniFileTextRead(std::move(text), got, limit);
}

bool replaceFileAtomically(const std::filesystem::path& linkOrFile, std::string_view text) {
    if (linkOrFile.empty() || !linkOrFile.has_filename()) return false;
    // Moving over a link would replace the link: the file it points to is the one to replace.
    const std::optional<std::filesystem::path> target = linkTarget(linkOrFile);
    if (!target || !target->has_filename()) return false;
    const std::filesystem::path& path = *target;

    const DWORD old = GetFileAttributesW(path.c_str());
    const bool hadOld = old != INVALID_FILE_ATTRIBUTES;
    // An existing file that is a folder, is read-only or is a device is not replaced. The
    // read-only case matters because the move would otherwise replace it.
    if (hadOld && (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))) return false;

    const std::uint64_t processId = GetCurrentProcessId();
    removeStaleTemporaries(path, processId, processRunning);
    std::filesystem::path temp;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temp = nextTemporaryFile(path, processId);
        // CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken, and the loop then tries
        // the next name, up to 100 times. Share mode 0 gives this process sole access while it
        // writes.
        created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (created == INVALID_HANDLE_VALUE) return false;
    Handle file(created);

    bool ok = writeAll(file.get(), text);
    // FlushFileBuffers puts the data on disk before the move, so the new name never shows a file
    // without its contents.
    if (ok) ok = FlushFileBuffers(file.get()) != 0;
    // The handle was opened without sharing, so it is closed before the attributes are set and the
    // file is moved.
    if (!file.close()) ok = false;
    // An existing file keeps its attributes (hidden, archive and the like).
    if (ok && hadOld) ok = SetFileAttributesW(temp.c_str(), old) != 0;
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move itself is flushed to disk.
    if (ok) ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        // The Handle is already closed here, so only the temporary file is left to delete.
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}
