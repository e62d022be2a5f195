#include "platform/ProfileFile.h"

#include "platform/AtomicFile.h"
#include "platform/ProfileEntry.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

namespace Platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A file replaced by another writer between our open and our lock is opened again; this bound only
// keeps a pathological race from spinning forever.
constexpr int kLockAttempts = 1000;

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}
bool isQuote(wchar_t c) {
    return c == L'"' || c == L'\'';
}

wchar_t asciiLower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool sameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// One line as stored: its text and the line break after it (empty for a last line without one, "\r"
// for a last line cut inside its CRLF).
struct Line {
    std::string text;
    std::string_view ending;
};

std::vector<Line> splitLines(std::string_view content) {
    std::vector<Line> lines;
    while (!content.empty()) {
        size_t newline = content.find('\n');
        if (newline == std::string_view::npos) {
            // A file cut between the two characters of a CRLF: the carriage return still ends the line,
            // so the line's value does not change once something is written after it.
            const bool cutCrlf = content.back() == '\r';
            content.remove_suffix(cutCrlf ? 1 : 0);
            lines.push_back({std::string(content), cutCrlf ? "\r" : ""});
            break;
        }
        std::string_view text = content.substr(0, newline);
        bool crlf = !text.empty() && text.back() == '\r';
        if (crlf)
            text.remove_suffix(1);
        lines.push_back({std::string(text), crlf ? "\r\n" : "\n"});
        content.remove_prefix(newline + 1);
    }
    return lines;
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::wstring name;
    std::wstring value; // raw text after '=', not yet trimmed
};

ParsedLine parseLine(std::string_view raw) {
    const std::wstring decoded = FromUtf8(raw);
    const std::wstring_view text = TrimProfileBlanks(decoded);
    ParsedLine line;
    if (text.empty() || text.front() == L';' || text.front() == L'#')
        return line;
    if (text.front() == L'[') {
        line.kind = LineKind::Section;
        line.name = TrimProfileBlanks(text.substr(1, text.find(L']') - 1));
        return line;
    }
    size_t equals = text.find(L'=');
    if (equals == std::wstring_view::npos)
        return line;
    line.kind = LineKind::Entry;
    line.name = TrimProfileBlanks(text.substr(0, equals));
    line.value = text.substr(equals + 1);
    return line;
}

std::wstring unquote(std::wstring_view value) {
    value = TrimProfileBlanks(value);
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::wstring(value);
}

// What goes after "key=" so that the value reads back exactly as given.
std::wstring storedForm(const std::wstring& value) {
    if (value.empty())
        return value;
    bool wouldBeTrimmed = isBlank(value.front()) || isBlank(value.back()) ||
                          (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front());
    return wouldBeTrimmed ? L"\"" + value + L"\"" : value;
}

std::string_view withoutByteOrderMark(std::string_view content) {
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        content.remove_prefix(kByteOrderMark.size());
    return content;
}

std::optional<std::string> readFile(const std::wstring& path) {
    RegularFile file(path, FileOpening::Read);
    std::string content;
    if (!file.IsOpen() || !file.ReadRest(content))
        return std::nullopt;
    return content;
}

// Writers replace the file by rename, so a lock on the file we opened only counts while it still is
// the file at the path; otherwise another writer got there first and we open the new file. The lock
// lives as long as the returned file.
bool lockCurrentFile(const std::wstring& path, RegularFile& file) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        file = RegularFile(path, FileOpening::ReadWrite);
        if (!file.IsOpen())
            return false;
        const int fd = static_cast<int>(file.NativeHandle());
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat held, current;
        if (locked != 0 || ::fstat(fd, &held) != 0)
            return false;
        if (::lstat(NativeText(path).c_str(), &current) == 0 && current.st_dev == held.st_dev &&
            current.st_ino == held.st_ino)
            return true;
    }
    file.Close();
    return false;
}

// Gives the last line a whole line break before another line follows it.
void completeLineBreak(Line& line, std::string_view ending) {
    if (line.ending.empty())
        line.ending = ending;
    else if (line.ending == "\r")
        line.ending = "\r\n";
}

std::string joinLines(bool byteOrderMark, const std::vector<Line>& lines) {
    std::string content(byteOrderMark ? kByteOrderMark : std::string_view());
    for (const Line& line : lines) {
        content += line.text;
        content += line.ending;
    }
    return content;
}

// The content with the key set to `value`, or without the key when `value` is null.
std::string withValue(std::string_view content, const std::wstring& section, const std::wstring& key,
                      const std::wstring* value) {
    const std::string_view body = withoutByteOrderMark(content);
    const bool byteOrderMark = body.size() != content.size();
    std::vector<Line> lines = splitLines(body);
    std::string_view ending = "\n";
    if (!lines.empty() && !lines.front().ending.empty())
        ending = lines.front().ending == "\n" ? "\n" : "\r\n"; // a lone "\r" is a cut CRLF
    const std::string entry = value ? ToUtf8(key) + "=" + ToUtf8(storedForm(*value)) : std::string();

    std::vector<ParsedLine> parsed;
    parsed.reserve(lines.size());
    for (const Line& line : lines)
        parsed.push_back(parseLine(line.text));

    size_t header = std::string::npos;
    size_t end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (parsed[i].kind != LineKind::Section)
            continue;
        if (header != std::string::npos) {
            end = i;
            break;
        }
        if (sameName(parsed[i].name, section))
            header = i;
    }

    if (header == std::string::npos && !value)
        return std::string(content);
    if (header == std::string::npos) {
        if (!lines.empty())
            completeLineBreak(lines.back(), ending);
        lines.push_back({"[" + ToUtf8(section) + "]", ending});
        lines.push_back({entry, ending});
        return joinLines(byteOrderMark, lines);
    }

    size_t last = header;
    for (size_t i = header + 1; i < end; ++i) {
        if (parsed[i].kind == LineKind::Entry && sameName(parsed[i].name, key)) {
            if (value)
                lines[i].text = entry;
            else
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            return joinLines(byteOrderMark, lines);
        }
        if (!TrimProfileBlanks(FromUtf8(lines[i].text)).empty())
            last = i;
    }
    if (!value)
        return std::string(content);
    // Blank lines that close the section stay where they are, between it and the next one.
    completeLineBreak(lines[last], ending);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), Line{entry, ending});
    return joinLines(byteOrderMark, lines);
}

} // namespace

std::optional<std::wstring> FindProfileString(const std::wstring& section, const std::wstring& key,
                                              const std::wstring& path) {
    const std::wstring_view wantedSection = TrimProfileBlanks(section);
    const std::wstring_view wantedKey = TrimProfileBlanks(key);
    if (wantedSection.empty() || wantedKey.empty())
        return std::nullopt;
    const std::optional<std::string> content = readFile(path);
    if (!content)
        return std::nullopt;

    bool inside = false;
    for (const Line& line : splitLines(withoutByteOrderMark(*content))) {
        ParsedLine parsed = parseLine(line.text);
        if (parsed.kind == LineKind::Section) {
            // Windows looks in the first matching section only.
            if (inside)
                return std::nullopt;
            inside = sameName(parsed.name, wantedSection);
        } else if (inside && parsed.kind == LineKind::Entry && sameName(parsed.name, wantedKey)) {
            return unquote(parsed.value);
        }
    }
    return std::nullopt;
}

namespace {

bool changeProfile(const std::wstring& section, const std::wstring& key, const std::wstring* value,
                   const std::wstring& path) {
    RegularFile lock;
    if (!lockCurrentFile(path, lock))
        return false;
    std::string content;
    if (!lock.ReadRest(content))
        return false;
    const std::string updated = withValue(content, std::wstring(TrimProfileBlanks(section)),
                                          std::wstring(TrimProfileBlanks(key)), value);
    if (updated == content)
        return true;
    return ReplaceFileAtomically(path, updated);
}

} // namespace

bool WriteProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                        const std::wstring& path) {
    return IsStorableProfileEntry(section, key, value) && changeProfile(section, key, &value, path);
}

bool RemoveProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& path) {
    return IsStorableProfileEntry(section, key, L"") && changeProfile(section, key, nullptr, path);
}

} // namespace Platform
