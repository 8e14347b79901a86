#pragma once
// Paths as UTF-8 text. Inside the program every path held as text is UTF-8; std::filesystem
// stores it natively (bytes on Linux, UTF-16 on Windows), so conversions go through these two
// instead of path(std::string) and path::string(), which use the system's narrow code page on
// Windows.

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);
