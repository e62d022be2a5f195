/*
 * Names the operating system for reports and the user agent: the distribution name and version
 * from /etc/os-release, else the kernel release, with the machine type from uname.
 */
#include "utils/SystemIdentity.h"

#include "platform/TextCodec.h"

#include <fstream>
#include <map>
#include <string_view>
#include <sys/utsname.h>

namespace Utils {
namespace {

// NAME and VERSION_ID of /etc/os-release (values may be quoted).
std::map<std::string, std::string> readOsRelease() {
    // Every KEY=value line is stored, not only the two keys used.
    std::map<std::string, std::string> values;
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line)) {
        size_t equals = line.find('=');
        // Lines with no '=' and comment lines are skipped; a line that has '=' cannot be empty, so
        // line[0] is always valid.
        if (equals == std::string::npos || line[0] == '#')
            continue;
        std::string value = line.substr(equals + 1);
        // Only a value wrapped in a matching pair of quotes is unquoted: "Example" becomes
        // Example, while "Example' is kept as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, equals)] = value;
    }
    return values;
}

} // namespace

void GetOsVersionName(std::wstring& family, std::wstring& name) {
    family = L"Linux";
    auto release = readOsRelease();
    std::string text = release["NAME"];
    // NAME "Example" with VERSION_ID "1.2" gives "Example 1.2"; a version without a name is
    // dropped.
    if (!text.empty() && !release["VERSION_ID"].empty())
        text += " " + release["VERSION_ID"];
    if (text.empty()) {
        utsname info{};
        // The kernel release is the fallback when os-release yields no name.
        if (uname(&info) == 0)
            text = info.release;
    }
    name = Platform::FromUtf8(text);
}

void GetReportedOsVersion(std::wstring& family, std::wstring& version) {
    // On Linux the reported version is the same text as the name.
    GetOsVersionName(family, version);
}

bool Is64BitSystem() {
    utsname info{};
    // When uname fails, the width of this build is the answer.
    if (uname(&info) != 0)
        return sizeof(void*) == 8;
    // Machine types such as x86_64 and aarch64 contain "64".
    return std::string_view(info.machine).find("64") != std::string_view::npos;
}

std::wstring UserAgentSystemPart() {
    // For example "X11; x86_64".
    return L"X11; " + MachineName();
}

std::wstring MachineName() {
    utsname info{};
    if (uname(&info) != 0)
        return {};
    return Platform::FromUtf8(info.machine);
}

} // namespace Utils
