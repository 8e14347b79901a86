// The settings folder on Windows: the executable from GetModuleFileNameW, a file created and
// deleted for the right to write, %APPDATA%\Orvane Wendrel for the user's folder. Paths are
// wide at the system's calls and UTF-8 inside.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "settings/Config.h"
#include "settings/SettingsLocation.h"
#include "util/Utf8Path.h"

namespace {

constexpr const char* kSettingsFolderName = "Orvane Wendrel";

std::string environmentVariable(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? utf8FromPath(std::filesystem::path(value)) : "";
}

}  // namespace

std::string executableDirectory() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const std::filesystem::path executable(name);
    if (!executable.is_absolute()) return {};
    return utf8FromPath(executable.parent_path());
}

SettingsEnvironment currentSettingsEnvironment() { return {{}, {}, environmentVariable(L"APPDATA")}; }

bool folderWritable(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    // Access rights on Windows are ACLs that no flag shows: the answer is a file created there.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path probe =
            folder / (L".write-check." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(attempt));
        const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

std::filesystem::path userSettingsDirectory(const SettingsEnvironment& environment) {
    const std::filesystem::path appData = pathFromUtf8(environment.appData);
    if (!appData.is_absolute()) return {};
    return appData / kSettingsFolderName;
}
