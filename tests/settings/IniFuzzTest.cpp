// Deterministic fuzzing of load and save: random bytes and random ini-shaped text.

#include <cctype>
#include <random>

#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "tests/settings/TempDir.h"

namespace {

// Compares a section name from the settings with one as written in a generated file: spaces are
// trimmed from the second only, then bytes compare without case, so "BADGE" matches " badge " but
// not "BADGE2".
bool sameName(std::string_view a, std::string_view b) {
    while (!b.empty() && b.front() == ' ') b.remove_prefix(1);
    while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Every draw comes from one seeded mt19937, so a given seed yields the same sequence of cases on
// each run and a failing case number can be replayed.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    // Uniform in 0..n-1, so n must be at least 1; coin() is below(2), and pick indexes an array of
    // N items with below(N).
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool coin() { return below(2) == 0; }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(static_cast<int>(N))]; }

    // 0 to 399 bytes; each is, by a coin toss, either one of the characters the ini syntax cares
    // about (NUL, CR and LF among them) or any byte value.
    std::string randomBytes() {
        static const char kInteresting[] = {'[', ']', '=', ';', '#', ' ', '\t', '\r', '\n', '\0', '"', ':'};
        std::string out(static_cast<std::size_t>(below(400)), '\0');
        for (char& c : out) c = coin() ? pick(kInteresting) : static_cast<char>(below(256));
        return out;
    }

    std::string iniShaped() {
        static const char* const kSections[] = {"SPEED", "GENERAL", "AUTO-PLAY", "SOUND", "GAME", "BADGE",
                                                "speed", "General", "OTHER", "", " BADGE "};
        static const char* const kKeys[] = {"PLAYSPEED:", "PlaySpeed", "playtime:", "x", "", "Avail:"};
        static const std::string kValues[] = {
            "0", "1", "2", "6", "10", "11", "-1", "3", "7", "  5  ", "", "abc", "12abc", "\"4\"",
            "'x'", "99999999999", "-2147483649", "+8", "C:\\a b\\c.wav", "\"", "= =", std::string(300, '9')};
        static const char* const kEndings[] = {"\n", "\r\n", "\r\n", "", "\r"};
        static const char* const kPads[] = {"", " ", "\t", "  "};
        // Only the section and key names of this list are used, so generated key lines name keys
        // that loading really reads.
        const std::vector<IniEntry> real = settingsEntries(Settings{});
        std::string out;
        std::string section;
        const int lines = below(40);
        for (int i = 0; i < lines; ++i) {
            // below(10) chooses the line: 0-1 a section header (20%), 2 a comment, 3 a blank line,
            // 4 a short run of random bytes, 5-9 a key line (50%).
            switch (below(10)) {
                case 0:
                case 1:
                    section = pick(kSections);
                    // One header in four lacks its ']'; the chosen name becomes the current
                    // section even then, so the following keys are drawn for it.
                    out += std::string(pick(kPads)) + "[" + section + (below(4) ? "]" : "") + pick(kPads);
                    break;
                case 2: out += std::string(coin() ? ";" : "#") + " comment = " + pick(kValues); break;
                case 3: break;  // blank line
                case 4: out += randomBytes().substr(0, static_cast<std::size_t>(below(20))); break;
                default: {
                    // Mostly a key of the current section, sometimes in another case or a stray key.
                    std::vector<std::string> keys;
                    for (const IniEntry& entry : real) {
                        if (sameName(entry.section, section)) keys.push_back(entry.key);
                    }
                    // Also covers a section with no known keys, such as an empty or unknown name:
                    // the list then takes every real key plus the stray ones, so it is never empty
                    // when indexed below.
                    if (keys.empty() || below(5) == 0) {
                        for (const IniEntry& entry : real) keys.push_back(entry.key);
                        for (const char* stray : kKeys) keys.push_back(stray);
                    }
                    std::string key = keys[static_cast<std::size_t>(below(static_cast<int>(keys.size())))];
                    // One key in four gets each letter's case chosen at random, to exercise
                    // matching without case.
                    if (below(4) == 0) {
                        for (char& c : key) {
                            const auto u = static_cast<unsigned char>(c);
                            c = static_cast<char>(coin() ? std::toupper(u) : std::tolower(u));
                        }
                    }
                    // One key line in ten has no '=', making it a line the store must keep as it
                    // is.
                    out += std::string(pick(kPads)) + key + pick(kPads) + (below(10) ? "=" : "") + pick(kPads) +
                           pick(kValues) + pick(kPads);
                }
            }
            // An empty ending runs this line into the next one.
            out += pick(kEndings);
        }
        return out;
    }

    Settings randomValues() {
        static const char* const kSounds[] = {"Kestavo.wav", "", "C:\\Music\\a b.wav", "/usr/share/x.wav",
                                              "sounds/y.wav", "odd=name;#[x].wav"};
        Settings v;
        // The ranges reach past the valid ones: speed -3..13, play time -1..8, season -1..9, so
        // many cases need a correction on reload.
        v.playSpeed = below(17) - 3;
        v.alwaysHint = coin();
        v.minimizeToTray = coin();
        v.alwaysOnTop = coin();
        v.alwaysPlayAgain = coin();
        v.playTime = below(10) - 1;
        v.playSoundOnStart = coin();
        v.soundFile = pick(kSounds);
        v.endOnSeason = below(11) - 1;
        v.matchSeasons = coin();
        v.matchFlowers = coin();
        v.showAllMatches = coin();
        v.showHighlightedMatches = coin();
        return v;
    }

private:
    std::mt19937 rng_;
};

// The loaded record of saved values: the two corrections applied.
Settings corrected(Settings v) {
    // Example: speed 13, play time 3 and play again false reload as speed 2, play time 3 and play
    // again true.
    if (v.playSpeed < 1 || v.playSpeed > 10) v.playSpeed = 2;
    if (v.playTime < 6) v.alwaysPlayAgain = true;
    return v;
}

// Splits into lines that keep their '\n'.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        // A trailing piece without '\n' becomes the last line; empty text gives no lines at all.
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, next - pos));
        pos = next;
    }
    return lines;
}

// Every old line without '=' (comments, headers, blank and unknown lines) is still there,
// in the same order; a last line without ending may have gained one.
bool keepsLinesWithoutEquals(const std::string& before, const std::string& after) {
    const std::vector<std::string> newLines = lines(after);
    std::size_t j = 0;
    for (const std::string& line : lines(before)) {
        if (line.find('=') != std::string::npos) continue;
        while (j < newLines.size() && newLines[j] != line && newLines[j].rfind(line, 0) != 0) ++j;
        // Lines are matched in order and each new line is used at most once; an equal line, or one
        // starting with the old line (an old last line that gained its ending), counts. Running
        // out means an old line was dropped or moved.
        if (j == newLines.size()) return false;
        ++j;
    }
    return true;
}

// Even cases feed random bytes, odd ones ini-shaped text; each case loads, saves random values,
// reloads and saves again on the same file.
TEST(SettingsFuzz, RandomFilesLoadAndSaveWithoutFault) {
    TempDir dir;
    const auto path = dir / "Kestavo.ini";
    Generator gen(20261212u);
    for (int i = 0; i < 3000; ++i) {
        const std::string before = (i % 2 == 0) ? gen.randomBytes() : gen.iniShaped();
        writeFile(path, before);
        CConfig config(path);

        Settings loaded;
        loadSettings(loaded, config);
        // Whatever the file held, loading yields a speed in 1..10 and never a play time below 6
        // without playing again.
        ASSERT_GE(loaded.playSpeed, 1) << "case " << i;
        ASSERT_LE(loaded.playSpeed, 10) << "case " << i;
        ASSERT_TRUE(loaded.playTime >= 6 || loaded.alwaysPlayAgain) << "case " << i;

        const Settings values = gen.randomValues();
        ASSERT_TRUE(saveSettings(values, config)) << "case " << i;
        const std::string saved = readFile(path);
        ASSERT_TRUE(keepsLinesWithoutEquals(before, saved)) << "case " << i;

        Settings reloaded;
        loadSettings(reloaded, config);
        // The reload must give exactly the saved values after the same two corrections loading
        // applies.
        ASSERT_EQ(reloaded, corrected(values)) << "case " << i;

        // Saving the same values again must not change a single byte.
        ASSERT_TRUE(saveSettings(values, config)) << "case " << i;
        ASSERT_EQ(readFile(path), saved) << "a second save changed the file, case " << i;
    }
}

}  // namespace
