// The ini store as users meet it: any file beside the program is loaded, the options are saved
// (unchanged, or set to other values), loaded again and saved again. The second load gives the
// saved options and the second save writes the very bytes of the first.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/Settings.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/settings/TempDir.h"

namespace {

// One directory per process, removed at exit (in memory when /dev/shm exists: a save flushes to disk).
const std::filesystem::path& iniPath() {
    static const TempDir directory;
    static const std::filesystem::path path = directory / "Kestavo.ini";
    FUZZ_CHECK(!directory.path().empty(), "a temporary directory");
    return path;
}

// Values the options dialog could hand over, chosen by the input.
Settings chosenValues(FuzzInput& in) {
    Settings v;
    v.playSpeed = in.integral<std::int32_t>(-3, 13);
    v.alwaysHint = in.flag();
    v.minimizeToTray = in.flag();
    v.alwaysOnTop = in.flag();
    v.alwaysPlayAgain = in.flag();
    v.playTime = in.integral<std::int32_t>(-1, 6);
    v.playSoundOnStart = in.flag();
    v.endOnSeason = in.integral<std::int32_t>(-1, 4);
    v.matchSeasons = in.flag();
    v.matchFlowers = in.flag();
    v.showAllMatches = in.flag();
    v.showHighlightedMatches = in.flag();
    // A file name as a file dialog gives it: one line of text.
    v.soundFile.clear();
    for (char c : in.bytes(in.integral<std::size_t>(0, 300)))
        if (c != '\r' && c != '\n' && c != '\0') v.soundFile += c;
    return v;
}

Settings corrected(Settings v) {
    if (v.playSpeed < 1 || v.playSpeed > 10) v.playSpeed = 2;
    if (v.playTime < 6) v.alwaysPlayAgain = true;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte: odd saves the options as loaded, even saves the values that follow it;
    // the rest of the input is the file.
    FuzzInput in(data, size);
    const bool saveLoaded = in.flag();
    const Settings chosen = saveLoaded ? Settings{} : chosenValues(in);
    const std::string file = in.bytes(size);
    const std::filesystem::path& path = iniPath();
    writeFile(path, file);

    Settings loaded;
    {
        const CConfig config(path);
        loadSettings(loaded, config);
    }
    FUZZ_CHECK(loaded.playSpeed >= 1 && loaded.playSpeed <= 10, "a loaded speed lies in 1..10");
    FUZZ_CHECK(loaded.playTime >= 6 || loaded.alwaysPlayAgain, "a time limit plays on");

    const Settings values = saveLoaded ? loaded : chosen;
    CConfig config(path);
    FUZZ_CHECK(saveSettings(values, config), "the options are saved");
    const std::string saved = readFile(path);

    Settings reloaded;
    loadSettings(reloaded, CConfig(path));
    FUZZ_CHECK(reloaded == corrected(values), "the saved options load again");

    FUZZ_CHECK(saveSettings(values, config), "the options are saved again");
    FUZZ_CHECK(readFile(path) == saved, "a second save writes the same bytes");
    return 0;
}
