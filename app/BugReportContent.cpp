/*
 * Builds the plain diagnostic text of a bug report from a BugReportFacts snapshot, and saves that
 * text, plus an optional picture, into a new folder. bugReportText appends fixed sections in
 * order: program, request and time; game window, game area and screen state; every text slot; then
 * every settings entry. saveBugReportFolder refuses a folder that already exists, writes the text,
 * then the PNG, and removes the folder again when either write fails.
 */
#include "app/BugReportContent.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "imaging/PngCodec.h"

namespace {

// Formats the handle as lowercase hex with a 0x prefix, for example 4194305 gives "0x400001"; 32
// bytes hold any 64-bit value.
std::string hex(WindowHandle window) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(window));
    return buffer;
}

}  // namespace

std::string bugReportText(const BugReportFacts& f) {
    std::string text = "Bug report of " + f.program + "\n";
    text += "Asked for from: " + f.requestedFrom + "\n";
    text += "Time: " + f.localTime + "\n\n";

    text += "Game window: ";
    // Without a game window the title is left out, since there is none to quote.
    text += f.gameWindow == kNoWindow ? "none" : hex(f.gameWindow) + " \"" + f.gameWindowTitle + "\"";
    text += "\nGame area: ";
    // Variant 0 means no area was ever located, so the origin is not printed.
    if (f.gameAreaVariant == 0) {
        text += "not located yet";
    } else {
        text += "variant " + std::to_string(f.gameAreaVariant) + ", origin " + std::to_string(f.gameAreaOrigin.x) +
                "," + std::to_string(f.gameAreaOrigin.y);
    }
    text += "\nScreen state: " + (f.screenState.empty() ? std::string("none") : f.screenState) + "\n\n";

    text += "Texts of the main window:\n";
    // Slots are numbered from 0 and printed even when empty, so positions stay recognisable.
    for (std::size_t slot = 0; slot < f.texts.size(); ++slot) {
        text += "  " + std::to_string(slot) + ": " + f.texts[slot] + "\n";
    }
    text += "\nSettings:\n";
    for (const IniEntry& entry : settingsEntries(f.settings)) {
        text += "  [" + entry.section + "] " + entry.key + "=" + entry.value + "\n";
    }
    return text;
}

std::optional<std::string> saveBugReportFolder(const std::filesystem::path& folder, std::string_view text,
                                               const PixelBitmap& picture) {
    std::error_code error;
    // create_directory returns false both on an error and when the folder exists, and only an
    // error sets `error`, which is how the message tells the two apart.
    if (!std::filesystem::create_directory(folder, error)) {
        return "The folder " + folder.string() + " could not be created" +
               (error ? ": " + error.message() : std::string(": it exists already")) + ".";
    }
    std::optional<std::string> failure;
    {
        // Binary mode writes the text bytes unchanged; the inner scope ends the stream before any
        // removal.
        std::ofstream out(folder / kReportTextFile, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        // Checking after close catches a failed open, write or flush alike.
        if (!out) failure = "The report text could not be written into " + folder.string() + ".";
    }
    if (!failure && !picture.empty() && !writePngFile((folder / kReportPictureFile).string(), picture)) {
        failure = "The picture of the game window could not be written into " + folder.string() + ".";
    }
    // A failed cleanup is ignored, and the write failure is still returned.
    if (failure) std::filesystem::remove_all(folder, error);
    return failure;
}
