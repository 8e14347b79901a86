#pragma once
// What the bug-report window shows and saves: a diagnostic text about the program's state that
// the user can copy, and a report folder with that text and a picture of the game window, captured
// whole when the report was asked for. Nothing is sent anywhere.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "imaging/PixelBitmap.h"
#include "imaging/WindowHandle.h"
#include "settings/Settings.h"
#include "ui/SkinLayout.h"
#include "util/Geometry.h"

struct BugReportFacts {
    std::string program;        // name and version, as the main window's title shows them
    std::string requestedFrom;  // the text the report was asked for with
    std::string localTime;      // when the window was opened
    WindowHandle gameWindow = kNoWindow;
    std::string gameWindowTitle;
    std::int32_t gameAreaVariant = 0;  // 0 while no game area was ever located
    Point gameAreaOrigin;
    std::string screenState;  // the last screen-state string
    std::array<std::string, skin::kTextSlotCount> texts;  // the main window's text slots
    Settings settings;
};

std::string bugReportText(const BugReportFacts& facts);

inline constexpr std::string_view kReportTextFile = "report.txt";
inline constexpr std::string_view kReportPictureFile = "game-window.png";

// Creates `folder`, which must not exist yet, and writes the text and (unless `picture` is
// empty) the picture into it. Nothing on success; otherwise what went wrong, and no folder is
// left behind.
std::optional<std::string> saveBugReportFolder(const std::filesystem::path& folder, std::string_view text,
                                               const PixelBitmap& picture);
