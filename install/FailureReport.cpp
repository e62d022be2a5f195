#include "install/FailureReport.h"

#include "platform/KnownFolders.h"
#include "platform/RegularFile.h"
#include "utils/Folders.h"
#include "utils/HardDiskManager.h"
#include "utils/Network.h"

#include <cwchar>
#include <iterator>
#include <string_view>

namespace {

constexpr size_t kReportBuffer = 200;

// True when the package file can be created (and is deleted again). Created afresh, never opened
// through whatever may stand at its name.
bool packageWritable(const std::wstring& packagePath) {
    Utils::RemoveFile(packagePath);
    Platform::RegularFile file(packagePath, Platform::FileOpening::CreateNew);
    if (!file.IsOpen())
        return false;
    file.Close();
    Utils::RemoveFile(packagePath);
    return true;
}

// The longest prefix of `text` that fits `limit` UTF-16 units without splitting a character, whatever
// the width of wchar_t: the same text on every system.
std::wstring_view cutAtCharacter(std::wstring_view text, size_t limit) {
    size_t units = 0;
    size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<char32_t>(text[at]);
        const bool pair = c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() &&
                          static_cast<char32_t>(text[at + 1]) >= 0xDC00 &&
                          static_cast<char32_t>(text[at + 1]) <= 0xDFFF;
        const size_t cost = pair || c > 0xFFFF ? 2 : 1;
        if (units + cost > limit)
            break;
        units += cost;
        at += pair ? 2 : 1;
    }
    return text.substr(0, at);
}

// A package's error text can be any length; the report never needs more of it than fits the buffer.
std::wstring bounded(const std::wstring& message) {
    return std::wstring(cutAtCharacter(message, kReportBuffer));
}

// The report as it fits the buffer, terminator included. With a bounded message the formatted text
// always fits the working buffer, and is then cut as a whole.
template <typename... Args> std::wstring format(const wchar_t* pattern, Args... args) {
    wchar_t buffer[4 * kReportBuffer] = {};
    if (std::swprintf(buffer, std::size(buffer), pattern, args...) < 0)
        return {};
    return std::wstring(cutAtCharacter(buffer, kReportBuffer - 1));
}

} // namespace

std::wstring ShortFailureText(double code, const std::wstring& message) {
    return format(L":1.code=%ld；2.msg=%ls", static_cast<long>(code), bounded(message).c_str());
}

std::wstring DownloadFailureText(double code, const std::wstring& message, const std::wstring& packagePath) {
    Utils::HardDiskManager disk;
    disk.CheckFreeSpace(Platform::DirectoryOf(packagePath));
    const wchar_t* access = packageWritable(packagePath) ? L"可读" : L"无权限";
    return format(L"1.code=%ld；2.msg=%ls；3.缓存磁盘容量=%.2fG；4.缓存读写权限=%ls；5.服务器连接状态code=%d",
                  static_cast<long>(code), bounded(message).c_str(),
                  static_cast<double>(disk.m_FreeBytesAvailable) / Utils::kGiB, access,
                  static_cast<int>(Utils::CheckNetwork()));
}
