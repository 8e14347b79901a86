#pragma once
// The desktop's default browser for the programs an end-to-end test starts: a script that writes
// each page it is asked to open into a file. It is chosen through XDG_DATA_HOME and
// XDG_CONFIG_HOME, which stay set while the recorder lives.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace program_e2e {

class BrowserRecorder {
public:
    explicit BrowserRecorder(const std::filesystem::path& dir) : log_(dir / "opened.txt") {
        const std::filesystem::path script = dir / "browser.sh";
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << log_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(dir / "data" / "applications");
        std::ofstream(dir / "data" / "applications" / "wendrel-test-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << script.string()
            << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\nNoDisplay=true\n";
        std::filesystem::create_directories(dir / "config");
        std::ofstream(dir / "config" / "mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/https=wendrel-test-browser.desktop\n"
               "x-scheme-handler/http=wendrel-test-browser.desktop\ntext/html=wendrel-test-browser.desktop\n";
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    ~BrowserRecorder() {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    std::vector<std::string> opened() const {
        std::vector<std::string> pages;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) pages.push_back(line);
        return pages;
    }

private:
    std::filesystem::path log_;
};

}  // namespace program_e2e
