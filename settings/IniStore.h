#pragma once
// A small ini store with the observable behaviour of a Windows profile-file service.
//
// Text is split into lines at '\n'; each line keeps its own ending ("\r\n", "\n" or none
// for a last line without one), so a document written back reproduces every line it did
// not change byte for byte.
//
// Reading:
// - "[name]" (after optional whitespace) starts a section named by the trimmed text up to
//   the first ']'; a '[' line without ']' is an ordinary line of the current section.
// - A line with '=' is a key line: the key is the trimmed text before the first '=', the
//   value the trimmed text after it, up to a carriage return inside the line if there is one. Other lines (comments, blank lines, text without '=')
//   are kept but never match a lookup.
// - Section and key names compare without regard to ASCII case. Only the first section of
//   a name is searched, and in it the first key of a name.
// - A value enclosed in one pair of matching quotes ("..." or '...') is returned without them.
// - A UTF-8 byte-order mark at the start of the text (editors write one) is not part of the
//   first line: that line is read as what it is, and the mark is written back in front.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One key to write.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    // The key's value, or nothing when the section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Sets the key's value. An existing key keeps its line, spacing and ending; only the
    // value text between them changes. A value that would not read back as itself (with
    // whitespace at either end, or enclosed in a pair of matching quotes) is written in quotes. A missing key is added after the last line of its
    // section that is neither blank nor a comment; a missing section is added at the end.
    // Refuses (false, document unchanged) names or values that cannot be stored as one line:
    // empty names, line breaks or NUL anywhere, '=' in a key, ']' in a section, or names
    // with surrounding whitespace.
    bool set(std::string_view section, std::string_view key, std::string_view value);

    // A value that set() accepts: one without line breaks and NUL.
    static bool storableValue(std::string_view value);

    // The document as text: the parsed lines, changed or added ones included.
    std::string text() const;

private:
    struct Line {
        std::string body;    // without its line ending
        std::string ending;  // "\r\n", "\n" or "" (last line only)
    };

    // Line ending for added lines: the file's first line ending, "\n" for a file without one.
    std::string newline() const;

    bool byteOrderMark_ = false;
    std::vector<Line> lines_;
};

// A profile integer: optional leading whitespace, an optional sign, then the leading decimal
// digits; whatever follows them is ignored. An empty text gives the default; text without
// leading digits ("abc", "-", "0x1F" reads as 0) gives 0. Digits beyond 32 bits wrap
// modulo 2^32 as the Windows profile service does ("4294967298" is 2, "2147483648" is
// -2147483648), never undefined behaviour.
std::int32_t parseProfileInt(std::string_view text, std::int32_t defaultValue);

// The most of an ini file that is read: a settings file is a few hundred bytes, so anything
// beyond 1 MiB is not a file this program wrote.
inline constexpr std::size_t kIniReadLimit = std::size_t{1} << 20;

enum class IniFileState {
    Read,        // the whole file was read
    Missing,     // no file (or no directory) at the path
    Folder,      // a folder stands at the path
    Unreadable,  // exists but cannot be read, or is neither a regular file nor a folder
    TooLarge,    // longer than the read limit: text holds the complete lines of its first part
};

struct IniFileText {
    IniFileState state = IniFileState::Missing;
    std::string text;
};

// Reads at most limit + 1 bytes of the file; never blocks on special files.
IniFileText readIniFile(const std::filesystem::path& path, std::size_t limit = kIniReadLimit);

// Writes text to a new file in the same directory, flushes it to disk and renames it over
// path, so a reader sees the old file or the new one, never a partial one. Temporary files that
// earlier writers of the same file left behind when they were killed mid-write are removed
// first (those of processes that no longer run). When path is a
// symbolic link (or a chain of them), the file it points to is replaced and the link stays.
// An existing file keeps its permission bits; a read-only existing file is not replaced. On
// any failure (a loop of links among them) the temporary file is removed, the old file is
// untouched and the result is false.
bool replaceFileAtomically(const std::filesystem::path& path, std::string_view text);

// Applies the entries in order to the file's document and replaces the file once. Refused
// (false, file untouched) when the path is a folder, or the file exists but is unreadable or
// longer than the read limit, since writing back would lose its contents, or when an entry is refused.
bool writeIniEntries(const std::filesystem::path& path, std::span<const IniEntry> entries);
