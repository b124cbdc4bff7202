#include "settings/IniFile.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/Exception.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace settings {
namespace {

constexpr std::string_view crlf = "\r\n";

struct Line {
    std::string_view content; // without its line end
    std::string_view ending;  // "\r\n", "\n" or empty for a last line without one
};

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back({text, {}});
            break;
        }
        const std::size_t contentEnd = (lf > 0 && text[lf - 1] == '\r') ? lf - 1 : lf;
        lines.push_back({text.substr(0, contentEnd), text.substr(contentEnd, lf + 1 - contentEnd)});
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// "[name]" with blanks allowed around the brackets and the name.
std::optional<std::string_view> sectionNameOf(std::string_view content)
{
    const std::string_view trimmed = trimBlanks(content);
    if (trimmed.empty() || trimmed.front() != '[')
        return std::nullopt;
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimBlanks(trimmed.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::size_t valueStart; // offset of the value in the line's content
};

std::optional<Entry> entryOf(std::string_view content)
{
    const std::string_view trimmed = trimBlanks(content);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' ||
        trimmed.front() == '[')
        return std::nullopt;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = trimBlanks(content.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return Entry{key, equals + 1};
}

// Where a section and a key sit among the lines; indexes into the line list.
struct Location {
    std::optional<std::size_t> section;
    std::optional<std::size_t> key;
    std::size_t lastEntry = 0; // the section's last key line, or its header
};

Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Location where;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionNameOf(lines[i].content)) {
            if (where.section)
                break; // only the first section of that name counts
            if (platform::equalsIgnoringAsciiCase(*name, section)) {
                where.section = i;
                where.lastEntry = i;
            }
            continue;
        }
        if (!where.section)
            continue;
        if (const auto entry = entryOf(lines[i].content)) {
            where.lastEntry = i;
            if (!where.key && platform::equalsIgnoringAsciiCase(entry->key, key))
                where.key = i;
        }
    }
    return where;
}

enum class ReadResult { ok, missing, failed };

ReadResult readWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    // Non-blocking, so that a FIFO in the file's place cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::missing : ReadResult::failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return ReadResult::failed;
        }
    }
    ::close(fd);
    return ReadResult::ok;
}

[[noreturn]] void failWrite(const std::string& path)
{
    throw platform::Exception(QStringLiteral("Unable to write to %1")
                                  .arg(QFile::decodeName(QByteArray::fromStdString(path))));
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A symbolic link stays a link: the file it points to is the one replaced.
std::string replacedFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

bool writeAndFlush(int fd, std::string_view content, mode_t mode)
{
    return ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
}

// The content in a file of the folder that gets its temporary name only once it is complete:
// an unnamed file (O_TMPFILE) linked to a fresh name after the flush, so that a process killed
// while writing leaves nothing behind. False where the file system has no unnamed files, /proc
// is missing or the write fails.
bool writeUnnamedThenLink(const std::filesystem::path& folder, const std::string& pattern,
                          std::string& temp, std::string_view content, mode_t mode)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool linked = false;
    if (writeAndFlush(fd, content, mode)) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        std::random_device random;
        for (int attempt = 0; attempt < 16 && !linked; ++attempt) {
            temp = pattern.substr(0, pattern.size() - 6) + std::to_string(random() % 1000000);
            linked =
                ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!linked && errno != EEXIST)
                break;
        }
    }
    return ::close(fd) == 0 && linked;
}

// The content in a named temporary file of the folder, left behind if the process dies.
bool writeNamed(std::string& temp, std::string_view content, mode_t mode)
{
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = writeAndFlush(fd, content, mode);
    if (::close(fd) == 0 && written)
        return true;
    ::unlink(temp.c_str());
    return false;
}

// Temporary file in the same folder, flushed to disk, then renamed over the old one: a crash
// or a full disk leaves either the old file or the new one, never half of one.
void replaceFile(const std::string& path, const std::string& target, std::string_view content,
                 std::optional<mode_t> mode)
{
    const std::filesystem::path targetPath(target);
    const std::filesystem::path folder =
        targetPath.has_parent_path() ? targetPath.parent_path() : std::filesystem::path(".");
    const std::string pattern =
        (folder / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    std::string temp = pattern;
    const mode_t fileMode = mode.value_or(newFileMode());
    if (!writeUnnamedThenLink(folder, pattern, temp, content, fileMode)) {
        temp = pattern;
        if (!writeNamed(temp, content, fileMode))
            failWrite(path);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        failWrite(path);
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

bool storableOnOneLine(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool storableName(std::string_view name)
{
    return !name.empty() && storableOnOneLine(name) && trimBlanks(name) == name;
}

} // namespace

std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<int> parseDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> parseProfileInt(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.size() < 3 || digits[0] != '0' || (digits[1] != 'x' && digits[1] != 'X'))
        return parseDecimal(text);
    digits.remove_prefix(2);
    std::uint32_t word = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), word, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative)
        word = 0u - word;
    return static_cast<int>(word);
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path))
{
    unreadable_ = readWholeFile(path_, text_) == ReadResult::failed;
    if (unreadable_)
        text_.clear();
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const
{
    const std::vector<Line> lines = splitLines(text_);
    const Location where = locate(lines, section, key);
    if (!where.key)
        return std::string(defaultValue);
    const Line& line = lines[*where.key];
    return std::string(trimBlanks(line.content.substr(entryOf(line.content)->valueStart)));
}

int ProfileFile::readInt(std::string_view section, std::string_view key, int defaultValue) const
{
    return parseProfileInt(readString(section, key, {})).value_or(defaultValue);
}

void ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value)
{
    const bool storable = storableName(section) && section.find(']') == std::string_view::npos &&
                          storableName(key) && key.find('=') == std::string_view::npos &&
                          entryOf(std::string(key) + "=") && storableOnOneLine(value);
    if (!storable)
        failWrite(path_);

    const std::vector<Line> lines = splitLines(text_);
    const Location where = locate(lines, section, key);
    const std::string entryLine = std::string(key) + "=" + std::string(value);

    std::string content;
    content.reserve(text_.size() + entryLine.size() + section.size() + 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (where.key && i == *where.key) {
            content += line.content.substr(0, entryOf(line.content)->valueStart);
            content += value;
            content += line.ending.empty() ? crlf : line.ending;
            continue;
        }
        const bool insertHere = !where.key && where.section && i == where.lastEntry;
        const bool needsEnd = insertHere || (!where.section && i + 1 == lines.size());
        content += line.content;
        content += (line.ending.empty() && needsEnd) ? crlf : line.ending;
        if (insertHere) {
            content += entryLine;
            content += crlf;
        }
    }
    if (!where.section) {
        content += "[";
        content += section;
        content += "]";
        content += crlf;
        content += entryLine;
        content += crlf;
    }
    text_ = std::move(content);
    changed_ = true;
}

void ProfileFile::commit()
{
    if (!changed_)
        return;
    const std::string target = replacedFile(path_);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // A rename would replace a read-only file too; it stays as it is.
    if (unreadable_ || (exists && ::access(target.c_str(), W_OK) != 0))
        failWrite(path_);
    replaceFile(path_, target, text_,
                exists ? std::optional<mode_t>(info.st_mode & 07777) : std::nullopt);
    changed_ = false;
}

std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue)
{
    return ProfileFile(path).readString(section, key, defaultValue);
}

int readProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   int defaultValue)
{
    return ProfileFile(path).readInt(section, key, defaultValue);
}

void writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value)
{
    ProfileFile file(path);
    file.writeString(section, key, value);
    file.commit();
}

} // namespace settings
