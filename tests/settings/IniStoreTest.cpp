/*
 * Tests the ini store in layers, from parsing one integer through an in-memory document to files
 * on disk. parseProfileInt and IniDocument are checked on text alone: how values are read, that
 * unchanged text comes back byte for byte, and how set() edits one line or adds the fewest lines.
 * readIniFile is checked for the state it reports, and replaceFileAtomically and writeIniEntries
 * for failing without changing what is on disk. Each file test works inside its own TempDir.
 */
#include "settings/IniStore.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/settings/TempDir.h"

namespace {

// Beyond 32 bits the digits wrap modulo 2^32 rather than clamp: 4294967298 is 2^32+2, giving 2,
// and 99999999999 less 23 times 2^32 leaves 1215752191. An empty text gives the default 77, but
// text with no digits gives 0.
TEST(ParseProfileInt, ReadsLeadingDecimalIntegerLikeTheProfileService) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"", 77},                 // empty value: the default
        {"5", 5},
        {"  42", 42},
        {"\t-7", -7},
        {"+3", 3},
        {"12abc", 12},            // digits up to the first non-digit
        {"1 2", 1},
        {"abc", 0},               // no digits at all: 0, not the default
        {"-", 0},
        {" ", 0},
        {"0x1F", 0},              // no hexadecimal
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},     // beyond 32 bits: wraps modulo 2^32
        {"4294967298", 2},
        {"99999999999", 1215752191},
        {"-4294967297", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseProfileInt(c.text, 77), c.expected) << '"' << c.text << '"';
    }
}

// Keys are matched trimmed and without case, the ':' being part of the key: "playspeed:" answers
// PlaySpeed: with 7 while "PlaySpeed" answers PLAYSPEED with 3. Values are trimmed and lose a pair
// of enclosing quotes, single or double.
TEST(IniDocument, LooksUpSectionsAndKeysIgnoringCaseAndSpacing) {
    const IniDocument doc(
        "top=before any section\r\n"
        "[Speed]\r\n"
        "  playspeed:   =   7  \r\n"
        "PlaySpeed=3\r\n"
        "; AlwaysHint:=0\r\n"
        "[ GENERAL ]\n"
        "AlwaysHint:\n"                  // no '=': not a key
        "alwayshint:=\"quoted value\"\n"
        "AlwaysOnTop:=  \n"
        "[broken header\n"               // no ']': stays in GENERAL
        "MinimizeToTray:='x'\n"
        "[general]\n"                    // a second GENERAL is never searched
        "Extra:=1\n"
        "[SOUND]\n"
        "SoundFile:=C:\\a b\\c.wav\n"
        "Cut:= \"a\\b \r\vtail\n");
    EXPECT_EQ(doc.value("SPEED", "PlaySpeed:"), "7");
    EXPECT_EQ(doc.value("speed", "PLAYSPEED"), "3");
    EXPECT_EQ(doc.value("general", "alwayshint:"), "quoted value");
    EXPECT_EQ(doc.value("GENERAL", "AlwaysOnTop:"), "");
    EXPECT_EQ(doc.value("GENERAL", "MinimizeToTray:"), "x");
    EXPECT_EQ(doc.value("SOUND", "SoundFile:"), "C:\\a b\\c.wav");
    EXPECT_EQ(doc.value("GENERAL", "Extra:"), std::nullopt);
    // The lone opening quote stays, since only a matching pair at both ends is removed.
    EXPECT_EQ(doc.value("SOUND", "Cut:"), "\"a\\b");  // up to the carriage return, trimmed
    EXPECT_EQ(doc.value("SPEED", "; AlwaysHint:"), "0");  // a comment line is just another key
    EXPECT_EQ(doc.value("SPEED", "AlwaysHint:"), std::nullopt);
    // Lines before the first header belong to no section, so "top" is found under none.
    EXPECT_EQ(doc.value("SPEED", "top"), std::nullopt);
    EXPECT_EQ(doc.value("MISSING", "PlaySpeed:"), std::nullopt);
    // Empty names find nothing.
    EXPECT_EQ(doc.value("", ""), std::nullopt);
}

// Parsing and text() keep every byte: a byte-order mark, NUL, lone and doubled CR, a 0xFF byte, a
// header without ']'. The last string is built with its length so its embedded NUL is not cut off.
TEST(IniDocument, TextRoundTripsByteForByte) {
    const std::string texts[] = {
        "",
        "\n",
        "[A]\r\nk = v \r\n\r\n; c\n",
        "no newline at end",
        "\xEF\xBB\xBF[A]\r\nk=v\r\n",
        "\xEF\xBB\xBF",
        std::string("bin\0ary\r\r\n\xff[\n=", sizeof("bin\0ary\r\r\n\xff[\n=") - 1),
    };
    for (const std::string& text : texts) EXPECT_EQ(IniDocument(text).text(), text);
}

// After each edit value() must return the exact value set, so values with blanks at the ends or
// wrapped in quotes get an extra pair of double quotes that reading strips again. A new key goes
// after the section's last entry line, before blank and comment lines; a new section goes at the
// end with the file's first line ending, or '\n' in a file without one.
TEST(IniDocument, SetChangesOnlyTheValueOrAddsOneLine) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {"value replaced, spacing and CRLF kept", "[A]\r\nk =  old  \r\nz=1\r\n", "A", "k", "new",
         "[A]\r\nk =  new  \r\nz=1\r\n"},
        {"empty value filled", "[A]\nk=\n", "A", "k", "v", "[A]\nk=v\n"},
        {"key spelling of the file kept", "[speed]\nplayspeed:=3\n", "SPEED", "PlaySpeed:", "5",
         "[speed]\nplayspeed:=5\n"},
        {"missing key after the last entry, before blank and next section",
         "[A]\nx=1\n\n[B]\ny=2\n", "A", "k", "v", "[A]\nx=1\nk=v\n\n[B]\ny=2\n"},
        {"missing key before trailing comments", "[A]\nx=1\n; about B\n[B]\n", "A", "k", "v",
         "[A]\nx=1\nk=v\n; about B\n[B]\n"},
        {"unknown lines count as entries", "[A]\nnot a key line\n", "A", "k", "v",
         "[A]\nnot a key line\nk=v\n"},
        {"header only, no final newline", "[A]", "A", "k", "v", "[A]\nk=v\n"},
        {"missing section at the end with the file's line ending", "[A]\r\nx=1", "B", "k", "v",
         "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"first line ending decides", "; c\n[A]\r\n", "B", "k", "v", "; c\n[A]\r\n[B]\nk=v\n"},
        {"empty file", "", "B", "k", "v", "[B]\nk=v\n"},
        {"only the first of two sections", "[A]\nk=1\n[A]\nk=2\n", "a", "K", "9",
         "[A]\nk=9\n[A]\nk=2\n"},
        {"key missing from the first of two sections", "[A]\n[A]\nk=2\n", "A", "k", "9",
         "[A]\nk=9\n[A]\nk=2\n"},
        {"lines before any section are not a section", "k=1\n", "A", "k", "2", "k=1\n[A]\nk=2\n"},
        {"byte-order mark: the first section is found, the mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2",
         "\xEF\xBB\xBF[A]\nk=2\n"},
        {"byte-order mark alone", "\xEF\xBB\xBF", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
        {"whitespace at the ends: in quotes", "[A]\nk=1\n", "A", "k", " a b\t", "[A]\nk=\" a b\t\"\n"},
        {"enclosed in quotes: in quotes again", "[A]\nk=1\n", "A", "k", "'x'", "[A]\nk=\"'x'\"\n"},
        {"a quote at one end only: as it is", "[A]\n", "A", "k", "\"x", "[A]\nk=\"x\n"},
        {"a carriage return in the line ends the value", "[A]\nk= old \rrest\r\n", "A", "k", "new",
         "[A]\nk= new \rrest\r\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc(c.before);
        EXPECT_TRUE(doc.set(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(doc.text(), c.after) << c.name;
        EXPECT_EQ(doc.value(c.section, c.key), c.value) << c.name;
    }
}

// Anything that would break the line structure or not read back as given is refused: a line break,
// CR or NUL in the value; a key that is empty or has '=', a leading space or a leading '['; a
// section that is empty or holds ']' or a line break.
TEST(IniDocument, SetRefusesWhatCannotBeStoredAsOneLine) {
    struct Case {
        std::string section, key, value;
    };
    const Case cases[] = {
        {"A", "k", "two\nlines"},
        {"A", "k", "cr\rhere"},
        {"A", "k", std::string("nul\0", 4)},
        {"A", "k=", "v"},
        {"A", "", "v"},
        {"A", " k", "v"},
        {"A", "[k", "v"},
        {"A]", "k", "v"},
        {"", "k", "v"},
        {"A\n[B", "k", "v"},
    };
    const std::string before = "[A]\nk=1\n";
    for (const Case& c : cases) {
        IniDocument doc(before);
        EXPECT_FALSE(doc.set(c.section, c.key, c.value)) << c.section << '/' << c.key;
        // A refused set leaves the text untouched.
        EXPECT_EQ(doc.text(), before);
    }
}

// An absent file, an absent folder and an empty path all report Missing; a folder in the file's
// place reports Folder.
TEST(IniFile, ReadReportsMissingUnreadableAndOversizedFiles) {
    TempDir dir;
    EXPECT_EQ(readIniFile(dir / "none.ini").state, IniFileState::Missing);
    EXPECT_EQ(readIniFile(dir / "no-dir" / "none.ini").state, IniFileState::Missing);
    EXPECT_EQ(readIniFile({}).state, IniFileState::Missing);

    std::filesystem::create_directory(dir / "a-directory.ini");
    EXPECT_EQ(readIniFile(dir / "a-directory.ini").state, IniFileState::Folder);

    writeFile(dir / "small.ini", "[A]\nk=1\n");
    // A file of exactly the limit, 8 bytes here, is still Read in full.
    const IniFileText exact = readIniFile(dir / "small.ini", 8);
    EXPECT_EQ(exact.state, IniFileState::Read);
    EXPECT_EQ(exact.text, "[A]\nk=1\n");

    // Over the limit: the complete lines of the first part only.
    writeFile(dir / "long.ini", "[A]\nk=1\nk2=22\n");
    // The file is 14 bytes; its first 10 are "[A]\nk=1\nk2", cut back to the last '\n' after byte
    // 8.
    const IniFileText cut = readIniFile(dir / "long.ini", 10);
    EXPECT_EQ(cut.state, IniFileState::TooLarge);
    EXPECT_EQ(cut.text, "[A]\nk=1\n");
}

// Covers a parent that is a file, a missing parent, an empty path and a target that is a folder,
// through both write functions.
TEST(IniFile, WritesThatCannotSucceedFailWithoutTouchingAnything) {
    TempDir dir;
    writeFile(dir / "plain-file", "x");
    EXPECT_FALSE(replaceFileAtomically(dir / "plain-file" / "x.ini", "text"));  // parent is a file
    EXPECT_FALSE(replaceFileAtomically(dir / "missing-dir" / "x.ini", "text"));
    EXPECT_FALSE(replaceFileAtomically({}, "text"));
    std::filesystem::create_directory(dir / "a-directory.ini");
    EXPECT_FALSE(replaceFileAtomically(dir / "a-directory.ini", "text"));
    const IniEntry entry{"A", "k", "1"};
    EXPECT_FALSE(writeIniEntries(dir / "a-directory.ini", std::span(&entry, 1)));
    // The failed writes left the folder a folder and the unrelated file's content unchanged.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a-directory.ini"));
    EXPECT_EQ(readFile(dir / "plain-file"), "x");
}

}  // namespace
