#pragma once
// The rules the ini file's reading and replacement follow on every system; the system calls are in
// IniFilePosix.cpp and IniFileWin32.cpp.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "settings/IniStore.h"

// The file that path names after following symbolic links; nothing for a loop of links.
std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& path);

// A new name for a temporary file beside `file`: ".<file name>.tmp.<process id>.<counter>", the
// counter counting up within the process.
std::filesystem::path nextTemporaryFile(const std::filesystem::path& file, std::uint64_t processId);

// Removes the temporary files that writers of `file` killed mid-write left behind: a writer for
// which `running` holds keeps its file, and the files of `ownProcessId` are never touched here.
void removeStaleTemporaries(const std::filesystem::path& file, std::uint64_t ownProcessId,
                            const std::function<bool(std::uint64_t)>& running);

// The result of reading `got` bytes into `text` (of at least that size) with a read limit of
// `limit`: longer than the limit, the text keeps the complete lines of its first `limit` bytes.
IniFileText iniFileTextRead(std::string text, std::size_t got, std::size_t limit);
