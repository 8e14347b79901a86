/*
 * Parses and edits ini text as a list of lines, each with its body and its own line ending. text()
 * gives the file back byte for byte except for the lines set() changed or added. value() and set()
 * re-parse every line with parseLine, match names without regard to ASCII case, and use only the
 * first section of a name. writeIniEntries reads the file, applies every entry to one IniDocument
 * and hands the result to replaceFileAtomically; it writes nothing if any entry is refused. The
 * helpers below name, find and remove the temporary files of that replacement and resolve symbolic
 * links.
 */
#include "settings/IniStore.h"

#include <atomic>
#include <charconv>

#include "settings/IniFileSystem.h"
#include "util/Utf8Path.h"

namespace {

bool isSpace(char c) {
    // '\n' is missing on purpose because lines are already split at it; '\r' counts as space, so a
    // stray carriage return is trimmed away.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::size_t firstNonSpace(std::string_view s, std::size_t from) {
    while (from < s.size() && isSpace(s[from])) ++from;
    return from;
}

// The end never drops below `from`, so trim cannot produce a negative length.
std::size_t endWithoutSpace(std::string_view s, std::size_t from) {
    std::size_t end = s.size();
    while (end > from && isSpace(s[end - 1])) --end;
    return end;
}

std::string_view trim(std::string_view s) {
    const std::size_t begin = firstNonSpace(s, 0);
    return s.substr(begin, endWithoutSpace(s, begin) - begin);
}

char lowerAscii(char c) {
    // Only ASCII letters are folded; bytes of UTF-8 multibyte characters compare exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

enum class LineKind { Blank, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string_view name;       // section name or key
    std::size_t valueBegin = 0;  // value span within the line body
    std::size_t valueEnd = 0;
    // The comment flag is used only by set(), to choose where a new key goes.
    bool comment = false;        // first visible character is ';' or '#'
};

ParsedLine parseLine(std::string_view body) {
    ParsedLine parsed;
    const std::string_view visible = trim(body);
    if (visible.empty()) return parsed;
    parsed.comment = visible.front() == ';' || visible.front() == '#';
    // A line counts as a section only when it starts with '[' and holds a ']'. The name is the
    // trimmed text before the first ']', and anything after it is ignored. A '[' without ']' falls
    // through to the key test.
    if (visible.front() == '[') {
        const std::size_t close = visible.find(']');
        if (close != std::string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = trim(visible.substr(1, close - 1));
            return parsed;
        }
    }
    // The '=' is searched in the untrimmed body, so valueBegin and valueEnd are offsets into
    // line.body, as set() needs them.
    const std::size_t equals = body.find('=');
    if (equals == std::string_view::npos) {
        parsed.kind = LineKind::Other;
        return parsed;
    }
    parsed.kind = LineKind::Key;
    parsed.name = trim(body.substr(0, equals));
    // A carriage return inside the line ends the value: a value is one line of text, and a value
    // with a line break in it could not be written back.
    const std::string_view line = body.substr(0, body.find('\r', equals + 1));
    const std::size_t begin = firstNonSpace(line, equals + 1);
    const std::size_t end = endWithoutSpace(line, begin);
    // An empty value gets an empty span just after '=', so set() inserts the new value there. For
    // "key =   " the trailing spaces stay after the new value.
    if (begin < end) {
        parsed.valueBegin = begin;
        parsed.valueEnd = end;
    } else {
        parsed.valueBegin = parsed.valueEnd = equals + 1;
    }
    return parsed;
}

bool hasLineBreakOrNul(std::string_view s) {
    // The explicit length 3 keeps the NUL in the set; the bare literal would end before it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool validName(std::string_view name) {
    // Reading trims names, so a name with outer spaces could never be found again and is refused.
    return !name.empty() && !hasLineBreakOrNul(name) && trim(name).size() == name.size();
}

std::string_view unquote(std::string_view value) {
    // Only one pair of matching quotes comes off: "'a'" gives a, while "\"a'" stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text to write for a value so that reading it gives the value again: reading trims the
// value and takes one pair of matching quotes off, so such values go between quotes.
std::string storedValue(std::string_view value) {
    // " x" is stored as "\" x\"", and "\"q\"" is stored as "\"\"q\"\"", so that reading takes one
    // pair off and gives "\"q\"" back. A lone "\"" needs no quotes because unquote leaves it
    // alone.
    const bool trimmed = !value.empty() && (isSpace(value.front()) || isSpace(value.back()));
    if (!trimmed && unquote(value).size() == value.size()) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
    // The mark is kept out of the lines and put back by text(), so it never becomes part of the
    // first section or key name.
    if (text.starts_with(kUtf8ByteOrderMark)) {
        byteOrderMark_ = true;
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t newlineAt = text.find('\n', pos);
        if (newlineAt == std::string_view::npos) {
            // A last line without a newline gets an empty ending, so text() adds none.
            lines_.push_back({std::string(text.substr(pos)), ""});
            break;
        }
        Line line{std::string(text.substr(pos, newlineAt - pos)), "\n"};
        // Each line keeps its own ending, so files that mix "\r\n" and "\n" are written back
        // unchanged.
        if (!line.body.empty() && line.body.back() == '\r') {
            line.body.pop_back();
            line.ending = "\r\n";
        }
        lines_.push_back(std::move(line));
        pos = newlineAt + 1;
    }
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    // An empty section or key is never found, matching set(), which refuses them.
    if (section.empty() || key.empty()) return std::nullopt;
    bool inSection = false;
    for (const Line& line : lines_) {
        const ParsedLine parsed = parseLine(line.body);
        if (parsed.kind == LineKind::Section) {
            if (inSection) return std::nullopt;  // only the first section of that name counts
            inSection = equalNoCase(parsed.name, section);
        } else if (inSection && parsed.kind == LineKind::Key && equalNoCase(parsed.name, key)) {
            const std::string_view body = line.body;
            return std::string(
                unquote(body.substr(parsed.valueBegin, parsed.valueEnd - parsed.valueBegin)));
        }
    }
    return std::nullopt;
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // A ']' in a section name would end the name early when read back, and a key with '=' or a
    // leading '[' would read as a different key or as a section.
    if (!validName(section) || section.find(']') != std::string_view::npos) return false;
    if (!validName(key) || key.find('=') != std::string_view::npos || key.front() == '[') {
        return false;
    }
    if (!storableValue(value)) return false;
    const std::string stored = storedValue(value);

    // The first ending found in the file is used for new lines, or "\n" for a file without one.
    const std::string newLine = newline();
    // sectionLine equal to lines_.size() means the section has not been found yet.
    std::size_t sectionLine = lines_.size();
    std::size_t lastContent = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine parsed = parseLine(lines_[i].body);
        if (parsed.kind == LineKind::Section) {
            // The next section header after the found one ends the search, so later sections of
            // the same name are never edited, just as value() never reads them.
            if (sectionLine != lines_.size()) break;
            if (equalNoCase(parsed.name, section)) sectionLine = lastContent = i;
            continue;
        }
        if (sectionLine == lines_.size()) continue;
        if (parsed.kind == LineKind::Key && equalNoCase(parsed.name, key)) {
            // Only the value span is replaced; the key's spelling, the spaces around '=' and any
            // text after a '\r' stay as they were.
            lines_[i].body.replace(parsed.valueBegin, parsed.valueEnd - parsed.valueBegin, stored);
            return true;
        }
        // New keys go after the section's last real line, before trailing blank and comment lines.
        // In "[a]\nx=1\n\n;c\n[b]" a new key lands right after "x=1".
        if (parsed.kind != LineKind::Blank && !parsed.comment) lastContent = i;
    }

    std::string keyLine = std::string(key) + "=" + stored;
    if (sectionLine != lines_.size()) {
        // The line the key goes after may be the file's last line without an ending; giving it one
        // keeps the key from joining it.
        if (lines_[lastContent].ending.empty()) lines_[lastContent].ending = newLine;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                      Line{std::move(keyLine), newLine});
        return true;
    }
    // The last line gets an ending first for the same reason before the new section is appended.
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = newLine;
    lines_.push_back({"[" + std::string(section) + "]", newLine});
    lines_.push_back({std::move(keyLine), newLine});
    return true;
}

bool IniDocument::storableValue(std::string_view value) { return !hasLineBreakOrNul(value); }

std::string IniDocument::text() const {
    std::string out(byteOrderMark_ ? kUtf8ByteOrderMark : std::string_view());
    for (const Line& line : lines_) {
        out += line.body;
        out += line.ending;
    }
    return out;
}

std::string IniDocument::newline() const {
    for (const Line& line : lines_) {
        if (!line.ending.empty()) return line.ending;
    }
    return "\n";
}

// Leading spaces and one sign are taken, then digits up to the first non-digit. "  -12abc" gives
// -12, while "abc" and "+" give 0, not the default; only empty text gives the default. Overflow
// wraps, so "4294967297" gives 1.
std::int32_t parseProfileInt(std::string_view text, std::int32_t defaultValue) {
    if (text.empty()) return defaultValue;
    std::size_t i = firstNonSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t magnitude = 0;  // unsigned, so that overflow wraps instead of being undefined
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    // The negation happens in unsigned arithmetic before the cast, so "-2147483648" gives
    // INT32_MIN.
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

namespace {

// For "Kestavo.ini" the prefix is ".Kestavo.ini.tmp.".
std::string temporaryPrefix(const std::filesystem::path& file) { return "." + utf8FromPath(file.filename()) + ".tmp."; }

// The writer's process id in a temporary file's name, or nothing when the name is not one.
std::optional<std::uint64_t> temporaryWriter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    std::uint64_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The id must be nonzero and followed by '.', and the counter must be a nonempty run of
    // digits. ".Kestavo.ini.tmp.412.7" gives 412, while ".Kestavo.ini.tmp.412" and
    // ".Kestavo.ini.tmp.412.x" give nothing.
    if (error != std::errc() || pid == 0 || end == name.data() + name.size() || *end != '.') return std::nullopt;
    const std::string_view counter = name.substr(static_cast<std::size_t>(end - name.data()) + 1);
    if (counter.empty() || counter.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return pid;
}

}  // namespace

std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& path) {
    constexpr int kMaxLinks = 40;  // as the kernel allows when it resolves a path
    std::filesystem::path target = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        std::error_code error;
        // is_symlink is also false on error, so a missing path is returned as its own target and a
        // new file can be created there.
        if (!std::filesystem::is_symlink(target, error)) return target;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) return std::nullopt;
        // A relative link target is resolved against the directory of the link, not against the
        // current directory.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return std::nullopt;
}

std::filesystem::path nextTemporaryFile(const std::filesystem::path& file, std::uint64_t processId) {
    // One atomic counter for the whole process keeps names unique across threads, and the process
    // id keeps them unique across processes.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
    return directory / pathFromUtf8(temporaryPrefix(file) + std::to_string(processId) + "." + std::to_string(counter++));
}

void removeStaleTemporaries(const std::filesystem::path& file, std::uint64_t ownProcessId,
                            const std::function<bool(std::uint64_t)>& running) {
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    // A directory that cannot be listed ends the cleanup silently; it never makes the write fail.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::optional<std::uint64_t> writer = temporaryWriter(utf8FromPath(it->path().filename()), prefix);
        // The process's own temporaries are skipped because another thread may be writing one at
        // this moment.
        if (!writer || *writer == ownProcessId || running(*writer)) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

bool writeIniEntries(const std::filesystem::path& path, std::span<const IniEntry> entries) {
    const IniFileText file = readIniFile(path);
    // A file that was too large is not rewritten, because writing the cut text back would drop the
    // lines past the limit. Unreadable files and folders fail too, while a missing file starts
    // empty.
    if (file.state != IniFileState::Read && file.state != IniFileState::Missing) return false;
    IniDocument document(file.text);
    for (const IniEntry& entry : entries) {
        // A refused entry returns before replaceFileAtomically, so either all entries reach the
        // file or none does.
        if (!document.set(entry.section, entry.key, entry.value)) return false;
    }
    return replaceFileAtomically(path, document.text());
}

IniFileText iniFileTextRead(std::string text, std::size_t got, std::size_t limit) {
    IniFileText result;
    text.resize(got);
    if (got > limit) {
        // With limit 8 and "a=1\nbb=22\n" read, the text is cut to "a=1\nbb=2", then back to its
        // last newline, leaving "a=1\n". Text without any newline becomes empty.
        text.resize(limit);
        const std::size_t lastNewline = text.rfind('\n');
        text.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
        result.state = IniFileState::TooLarge;
    } else {
        result.state = IniFileState::Read;
    }
    result.text = std::move(text);
    return result;
}
