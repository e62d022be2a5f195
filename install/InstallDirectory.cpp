#include "install/InstallDirectory.h"

#include "platform/KnownFolders.h"
#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"
#include "utils/Folders.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

constexpr wchar_t kParentFolderName[] = L"parvo";
constexpr wchar_t kUninstallSection[] = L"Uninstall";
constexpr wchar_t kIsOverrideKey[] = L"IsOverride";
constexpr size_t kIsOverrideBuffer = 20;

std::wstring cut(std::wstring path) {
    if (path.size() > kMaxDirectoryLength)
        path.resize(kMaxDirectoryLength);
    return path;
}

std::wstring withSlashes(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\\', L'/');
    return text;
}

// Absolute and lexically normal with '/' separators, without a trailing one; nullopt for an empty
// text, which names no directory. Built from UTF-8 so that no name is lost to a narrower code page.
std::optional<std::u8string> comparable(const std::wstring& directory) {
    if (directory.empty())
        return std::nullopt;
    const std::string utf8 = Platform::ToUtf8(withSlashes(directory));
    std::error_code error;
    std::filesystem::path path =
        std::filesystem::absolute(std::u8string(utf8.begin(), utf8.end()), error).lexically_normal();
    if (error)
        return std::nullopt;
    std::u8string text = path.generic_u8string();
    while (text.size() > 1 && text.back() == u8'/')
        text.pop_back();
    return text;
}

} // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || Platform::IsPathSeparator(folder.back()))
        return folder + name;
    return folder + Platform::kPathSeparator + name;
}

std::wstring PerUserDataFolder() {
    std::wstring folder = Platform::AppDataDir();
    return folder.size() <= kMaxDirectoryLength ? folder : std::wstring();
}

std::wstring DefaultInstallDirectory(const EarlierInstallation& earlier, const AdminFacts& facts) {
    if (!earlier.InstallPath.empty() && Utils::FileExists(earlier.UnInstallEp))
        return cut(earlier.InstallPath);
    if (facts.AdminAct && facts.AuthorizationAct) {
        std::wstring appData = PerUserDataFolder();
        if (!appData.empty())
            return cut(JoinPath(JoinPath(appData, kParentFolderName), kProductFolderName));
    }
    return cut(JoinPath(Platform::ProgramFilesDir(), kProductFolderName));
}

bool NamesSameDirectory(const std::wstring& directory, const std::wstring& defaultDirectory) {
    auto one = comparable(directory);
    auto other = comparable(defaultDirectory);
    return one && other && *one == *other;
}

bool IsDefaultInstallDirectory(const std::wstring& directory, const EarlierInstallation& earlier,
                               const AdminFacts& facts) {
    return NamesSameDirectory(directory, DefaultInstallDirectory(earlier, facts));
}

std::wstring CustomInstallDirectory(const std::wstring& fieldText, const EarlierInstallation& earlier,
                                    const AdminFacts& facts) {
    std::wstring defaultDirectory = DefaultInstallDirectory(earlier, facts);
    if (NamesSameDirectory(fieldText, defaultDirectory))
        return defaultDirectory;
    return cut(JoinPath(withSlashes(fieldText), kProductFolderName));
}

bool KeepsEarlierInstallation(const std::wstring& chosenDirectory, const EarlierInstallation& earlier) {
    if (!NamesSameDirectory(chosenDirectory, earlier.InstallPath))
        return false;
    std::wstring isOverride =
        Platform::GetProfileString(kUninstallSection, kIsOverrideKey, L"true",
                                   JoinPath(chosenDirectory, kHandOverFileName), kIsOverrideBuffer);
    return isOverride == L"false";
}
