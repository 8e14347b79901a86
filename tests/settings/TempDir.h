/*
 * Gives each test a fresh, uniquely named directory that is deleted with everything in it when the
 * TempDir goes out of scope. It also offers helpers that write and read whole files as raw bytes.
 * Paths inside the directory are built with operator/, and the free functions accept any path.
 */
#pragma once
// Test helpers: a temporary directory removed on destruction, whole-file reads and writes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

class TempDir {
public:
    // On /dev/shm when there is one: saves flush to disk, which on a busy disk costs far
    // more than the tests themselves.
    TempDir() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::random_device random;
        // Up to 100 random names are tried. create_directory returns false when the name already
        // exists, so a clash just draws again. If every try fails, path_ stays empty.
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("wendrel-settings-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
        }
    }
    ~TempDir() {
        std::error_code error;
        // Gives the owner full rights on the directory itself first, so remove_all can still list
        // and delete its entries after a test took those rights away.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads in binary mode, so bytes come back exactly as written, with no newline translation.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
