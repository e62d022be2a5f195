/*
 * Answers requests for well-known folders, the executable's own path and the command line. Each
 * folder comes from an environment variable when that holds an accepted absolute path. Otherwise
 * it falls back to a fixed place under HOME or on the system, and HOME itself falls back to "/".
 */
#include "platform/KnownFolders.h"

#include "platform/PathRule.h"
#include "platform/TextCodec.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace Platform {
namespace {

// A folder variable counts only when it holds an absolute path without ".." steps; anything else is
// as if it were not set, so that the working directory never decides where files go.
std::wstring environment(const char* name) {
    const char* value = std::getenv(name);
    std::wstring folder = value ? FromNativeText(value) : std::wstring();
    return IsAcceptedPath(folder) ? folder : std::wstring();
}

std::wstring home() {
    std::wstring value = environment("HOME");
    // When HOME is unset or rejected, "/" keeps every derived folder absolute; for example, the
    // config folder becomes "//.config".
    return value.empty() ? L"/" : value;
}

std::wstring xdgDataHome() {
    std::wstring value = environment("XDG_DATA_HOME");
    return value.empty() ? home() + L"/.local/share" : value;
}

} // namespace

std::wstring AppDataDir() {
    std::wstring value = environment("APPDATA");
    return value.empty() ? xdgDataHome() : value;
}

std::wstring LocalAppDataDir() {
    return xdgDataHome();
}

std::wstring CommonDocumentsDir() {
    std::wstring publicDir = environment("PUBLIC");
    return publicDir.empty() ? L"/var/tmp" : publicDir + L"/Documents";
}

std::wstring ProgramFilesDir() {
    std::wstring value = environment("PROGRAMFILES");
    if (!value.empty())
        return value;
    // Root gets the shared "/opt", and any other user gets a folder under their home.
    return geteuid() == 0 ? L"/opt" : home() + L"/.local/opt";
}

std::wstring UserTempDir() {
    std::wstring value = environment("TMPDIR");
    // Trailing separators are dropped only while more than one character remains, so a lone
    // separator survives as the whole value.
    while (value.size() > 1 && value.back() == kPathSeparator)
        value.pop_back();
    return value.empty() ? L"/tmp" : value;
}

std::wstring UserConfigDir() {
    std::wstring value = environment("XDG_CONFIG_HOME");
    return value.empty() ? home() + L"/.config" : value;
}

std::wstring ExecutablePath() {
    std::string buffer(4096, '\0');
    // readlink returns a byte count and writes no terminator; the resize keeps exactly those
    // bytes, and a failure or empty answer gives an empty path.
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0)
        return {};
    buffer.resize(static_cast<size_t>(length));
    return FromNativeText(buffer);
}

std::vector<std::wstring> ProcessArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::wstring> arguments;
    size_t start = 0;
    // Each argument in /proc/self/cmdline ends with a NUL, and a last one without a NUL still
    // counts. The loop stops at the end of the text, so no empty argument follows the final NUL.
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        arguments.push_back(FromNativeText(std::string_view(all).substr(start, end - start)));
        start = end + 1;
    }
    return arguments;
}

bool IsPathSeparator(wchar_t c) {
    return c == kPathSeparator;
}

} // namespace Platform
