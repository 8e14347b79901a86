#include "settings/IniStore.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::size_t firstNonSpace(std::string_view s, std::size_t from) {
    while (from < s.size() && isSpace(s[from])) ++from;
    return from;
}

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
    bool comment = false;        // first visible character is ';' or '#'
};

ParsedLine parseLine(std::string_view body) {
    ParsedLine parsed;
    const std::string_view visible = trim(body);
    if (visible.empty()) return parsed;
    parsed.comment = visible.front() == ';' || visible.front() == '#';
    if (visible.front() == '[') {
        const std::size_t close = visible.find(']');
        if (close != std::string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = trim(visible.substr(1, close - 1));
            return parsed;
        }
    }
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
    if (begin < end) {
        parsed.valueBegin = begin;
        parsed.valueEnd = end;
    } else {
        parsed.valueBegin = parsed.valueEnd = equals + 1;
    }
    return parsed;
}

bool hasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool validName(std::string_view name) {
    return !name.empty() && !hasLineBreakOrNul(name) && trim(name).size() == name.size();
}

std::string_view unquote(std::string_view value) {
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
    const bool trimmed = !value.empty() && (isSpace(value.front()) || isSpace(value.back()));
    if (!trimmed && unquote(value).size() == value.size()) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
    if (text.starts_with(kUtf8ByteOrderMark)) {
        byteOrderMark_ = true;
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t newlineAt = text.find('\n', pos);
        if (newlineAt == std::string_view::npos) {
            lines_.push_back({std::string(text.substr(pos)), ""});
            break;
        }
        Line line{std::string(text.substr(pos, newlineAt - pos)), "\n"};
        if (!line.body.empty() && line.body.back() == '\r') {
            line.body.pop_back();
            line.ending = "\r\n";
        }
        lines_.push_back(std::move(line));
        pos = newlineAt + 1;
    }
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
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
    if (!validName(section) || section.find(']') != std::string_view::npos) return false;
    if (!validName(key) || key.find('=') != std::string_view::npos || key.front() == '[') {
        return false;
    }
    if (!storableValue(value)) return false;
    const std::string stored = storedValue(value);

    const std::string newLine = newline();
    std::size_t sectionLine = lines_.size();
    std::size_t lastContent = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine parsed = parseLine(lines_[i].body);
        if (parsed.kind == LineKind::Section) {
            if (sectionLine != lines_.size()) break;
            if (equalNoCase(parsed.name, section)) sectionLine = lastContent = i;
            continue;
        }
        if (sectionLine == lines_.size()) continue;
        if (parsed.kind == LineKind::Key && equalNoCase(parsed.name, key)) {
            lines_[i].body.replace(parsed.valueBegin, parsed.valueEnd - parsed.valueBegin, stored);
            return true;
        }
        if (parsed.kind != LineKind::Blank && !parsed.comment) lastContent = i;
    }

    std::string keyLine = std::string(key) + "=" + stored;
    if (sectionLine != lines_.size()) {
        if (lines_[lastContent].ending.empty()) lines_[lastContent].ending = newLine;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                      Line{std::move(keyLine), newLine});
        return true;
    }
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
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

IniFileText readIniFile(const std::filesystem::path& path, std::size_t limit) {
    IniFileText result;
    if (path.empty()) return result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.state = (errno == ENOENT || errno == ENOTDIR) ? IniFileState::Missing
                                                             : IniFileState::Unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.state = S_ISDIR(info.st_mode) ? IniFileState::Folder : IniFileState::Unreadable;
        return result;
    }
    const std::size_t wanted = limit + 1;  // one byte more tells a file at the limit from a longer one
    std::string text;
    text.resize(info.st_size > 0 ? std::min<std::size_t>(static_cast<std::size_t>(info.st_size), wanted)
                                 : std::size_t{4096});
    std::size_t got = 0;
    bool failed = false;
    while (got < wanted) {
        if (got == text.size()) text.resize(std::min(wanted, text.size() * 2));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) {
        result.state = IniFileState::Unreadable;
        return result;
    }
    text.resize(got);
    if (got > limit) {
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

namespace {

bool writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // best effort: the rename is already done
    ::close(fd);
}

// The file that path names after following symbolic links; nothing for a loop of links.
std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& path) {
    constexpr int kMaxLinks = 40;  // as the kernel allows when it resolves a path
    std::filesystem::path target = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(target, error)) return target;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) return std::nullopt;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return std::nullopt;
}

// Temporary files of a replacement are named ".<file name>.tmp.<process id>.<counter>".
std::string temporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".tmp.";
}

// The writer's process id in a temporary file's name, or nothing when the name is not one.
std::optional<pid_t> temporaryWriter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '.') return std::nullopt;
    const std::string_view counter = name.substr(static_cast<std::size_t>(end - name.data()) + 1);
    if (counter.empty() || counter.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return pid;
}

// Removes the temporary files of writers killed mid-write: a writer that still runs keeps its
// file, and this process's own files are never touched here.
void removeStaleTemporaries(const std::filesystem::path& directory, const std::filesystem::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::optional<pid_t> writer = temporaryWriter(it->path().filename().string(), prefix);
        if (!writer || *writer == ::getpid()) continue;
        if (::kill(*writer, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

}  // namespace

bool replaceFileAtomically(const std::filesystem::path& linkOrFile, std::string_view text) {
    if (linkOrFile.empty() || !linkOrFile.has_filename()) return false;
    // Renaming over a link would replace the link: the file it points to is the one to replace.
    const std::optional<std::filesystem::path> target = linkTarget(linkOrFile);
    if (!target || !target->has_filename()) return false;
    const std::filesystem::path& path = *target;
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";

    struct stat old {};
    const bool hadOld = ::stat(path.c_str(), &old) == 0;
    if (hadOld && (!S_ISREG(old.st_mode) || ::access(path.c_str(), W_OK) != 0)) return false;

    removeStaleTemporaries(directory, path);
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = directory / (temporaryPrefix(path) + std::to_string(::getpid()) + "." + std::to_string(counter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = writeAll(fd, text);
    if (ok && hadOld) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(directory);
    return true;
}

bool writeIniEntries(const std::filesystem::path& path, std::span<const IniEntry> entries) {
    const IniFileText file = readIniFile(path);
    if (file.state != IniFileState::Read && file.state != IniFileState::Missing) return false;
    IniDocument document(file.text);
    for (const IniEntry& entry : entries) {
        if (!document.set(entry.section, entry.key, entry.value)) return false;
    }
    return replaceFileAtomically(path, document.text());
}
