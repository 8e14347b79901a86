// The bug report's diagnostic text and its report folder.

#include "app/BugReportContent.h"

#include <gtest/gtest.h>

#include "imaging/PngCodec.h"
#include "tests/settings/TempDir.h"

namespace {

// Fills every field the report prints. The screen state is 40 characters with one X at position
// 22.
BugReportFacts someFacts() {
    BugReportFacts f;
    f.program = "Orvane Wendrel 4.4 - Lumora version";
    f.requestedFrom = "hlpmenu";
    f.localTime = "2024-05-01 10:11:12";
    f.gameWindow = 0x2a00007;
    f.gameWindowTitle = "Mahjong Orchal";
    f.gameAreaVariant = 3;
    f.gameAreaOrigin = {25, 605};
    f.screenState = std::string(22, '.') + "X" + std::string(17, '.');
    f.texts = {"Playing...", "00:01:02", "Games: 4", "Screen: 3:25,605", ""};
    f.settings.playSpeed = 7;
    f.settings.soundFile = "ding.wav";
    return f;
}

// Each listed fragment must appear somewhere in the text. The window shows as hex with its title
// quoted, the texts are numbered from 0, and the settings print as "[SECTION] key:=value",
// including ones not set here.
TEST(BugReportText, NamesTheProgramItsStateAndItsSettings) {
    const std::string text = bugReportText(someFacts());
    for (const char* part : {"Orvane Wendrel 4.4 - Lumora version", "hlpmenu", "2024-05-01 10:11:12",
                             "0x2a00007 \"Mahjong Orchal\"", "variant 3, origin 25,605",
                             "......................X.................", "0: Playing...", "1: 00:01:02",
                             "2: Games: 4", "3: Screen: 3:25,605", "[SPEED] PlaySpeed:=7",
                             "[SOUND] SoundFile:=ding.wav", "[BADGE] highlite:=0"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    }

    // A missing window, area variant 0 and an empty screen state each get their own explicit line
    // instead of a value.
    BugReportFacts none = someFacts();
    none.gameWindow = kNoWindow;
    none.gameAreaVariant = 0;
    none.screenState.clear();
    const std::string empty = bugReportText(none);
    for (const char* part : {"Game window: none", "Game area: not located yet", "Screen state: none"}) {
        EXPECT_NE(empty.find(part), std::string::npos) << part << " in\n" << empty;
    }
}

TEST(BugReportFolder, HoldsTheTextAndThePictureOfTheGameWindow) {
    TempDir dir;
    PixelBitmap snapshot(30, 20, Bgr{10, 200, 30});
    snapshot.set(3, 4, Bgr{1, 2, 3});
    const auto folder = dir / "report-1";
    // nullopt means success. A string would describe the failure.
    ASSERT_EQ(saveBugReportFolder(folder, "the text\n", snapshot), std::nullopt);
    EXPECT_EQ(readFile(folder / "report.txt"), "the text\n");
    const std::optional<PixelBitmap> picture = readPngFile((folder / "game-window.png").string());
    ASSERT_TRUE(picture.has_value());
    // The PNG read back must equal the snapshot pixel for pixel, including the one pixel changed
    // at (3, 4).
    EXPECT_TRUE(*picture == snapshot);

    // Without a snapshot only the text is saved.
    const auto textOnly = dir / "report-2";
    // A default-constructed PixelBitmap counts as no snapshot.
    ASSERT_EQ(saveBugReportFolder(textOnly, "t", PixelBitmap()), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(textOnly / "report.txt"));
    EXPECT_FALSE(std::filesystem::exists(textOnly / "game-window.png"));
}

TEST(BugReportFolder, FailureSaysWhatWentWrongAndLeavesNothing) {
    TempDir dir;
    std::filesystem::create_directory(dir / "taken");
    writeFile(dir / "taken" / "keep.txt", "mine");
    // A folder that already exists is refused with a message, and its contents stay as they were.
    const auto taken = saveBugReportFolder(dir / "taken", "t", PixelBitmap());
    ASSERT_TRUE(taken.has_value());
    EXPECT_NE(taken->find("exists already"), std::string::npos) << *taken;
    EXPECT_EQ(readFile(dir / "taken" / "keep.txt"), "mine");  // an existing folder is not touched

    // The parent folder is not created either, so a failed save leaves nothing behind.
    const auto missingParent = saveBugReportFolder(dir / "no" / "such", "t", PixelBitmap());
    ASSERT_TRUE(missingParent.has_value());
    EXPECT_NE(missingParent->find("could not be created"), std::string::npos) << *missingParent;
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

}  // namespace
