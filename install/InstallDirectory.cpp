/*
 * Picks the installation directory and decides whether the earlier installation survives.
 * DefaultInstallDirectory chooses, in order, the earlier installation's directory, a per-user data
 * location or the program-files folder. CustomInstallDirectory turns the directory field's text
 * into a directory. NamesSameDirectory compares two texts through comparable(), which accepts only
 * absolute paths without ".." steps and normalises them lexically. Every directory proposed or
 * derived here passes through cut(), and KeepsEarlierInstallation also reads the chosen
 * directory's hand-over file.
 */
#include "install/InstallDirectory.h"

#include "platform/KnownFolders.h"
#include "platform/PathRule.h"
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
// Room for the IsOverride value read from the hand-over file; only a value reading exactly "false"
// changes the outcome.
constexpr size_t kIsOverrideBuffer = 20;

// Keeps the first kMaxDirectoryLength units of a longer path, so a 300-unit path comes back with
// 259 units; shorter paths are returned unchanged.
std::wstring cut(std::wstring path) {
    if (path.size() > kMaxDirectoryLength)
        path.resize(kMaxDirectoryLength);
    return path;
}

std::wstring withSlashes(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\\', L'/');
    return text;
}

// Lexically normal with '/' separators, without a trailing one; nullopt for a text that is no
// accepted path (empty, relative, or climbing with ".."), which names no directory: the working
// directory never completes one. Built from UTF-8 so that no name is lost to a narrower code page.
std::optional<std::u8string> comparable(const std::wstring& directory) {
    const std::wstring slashed = withSlashes(directory);
    if (!Platform::IsAcceptedPath(slashed))
        return std::nullopt;
    // The accepted path goes through UTF-8 into a u8string, so std::filesystem sees every
    // character whatever the narrow code page is.
    const std::string utf8 = Platform::ToUtf8(slashed);
    std::u8string text =
        std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).lexically_normal().generic_u8string();
    // lexically_normal keeps a trailing separator, so "C:/A/B/" would not equal "C:/A/B" without
    // this loop; a lone "/" root is kept.
    while (text.size() > 1 && text.back() == u8'/')
        text.pop_back();
    return text;
}

} // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    // An empty folder yields `name` alone, and a folder already ending in a separator gets none
    // added: "C:\X\" and "a" give "C:\X\a".
    if (folder.empty() || Platform::IsPathSeparator(folder.back()))
        return folder + name;
    return folder + Platform::kPathSeparator + name;
}

std::wstring PerUserDataFolder() {
    std::wstring folder = Platform::AppDataDir();
    // Too long reads as empty, which sends DefaultInstallDirectory on to the program-files folder.
    return folder.size() <= kMaxDirectoryLength ? folder : std::wstring();
}

std::wstring DefaultInstallDirectory(const EarlierInstallation& earlier, const AdminFacts& facts) {
    // The earlier directory is proposed only while its uninstaller file still exists. When none
    // was registered, Read() makes UnInstallEp InstallPath's "uninst.ep".
    if (!earlier.InstallPath.empty() && Utils::FileExists(earlier.UnInstallEp))
        return cut(earlier.InstallPath);
    // Both facts must hold. An unusable data folder falls through to program files.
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
    // A side that is no accepted path makes the answer false, so two invalid texts never match
    // each other.
    return one && other && *one == *other;
}

bool IsDefaultInstallDirectory(const std::wstring& directory, const EarlierInstallation& earlier,
                               const AdminFacts& facts) {
    return NamesSameDirectory(directory, DefaultInstallDirectory(earlier, facts));
}

std::wstring CustomInstallDirectory(const std::wstring& fieldText, const EarlierInstallation& earlier,
                                    const AdminFacts& facts) {
    std::wstring defaultDirectory = DefaultInstallDirectory(earlier, facts);
    // Returned as it is, without appending the product folder, so choosing the default folder does
    // not nest a second "Tovaclip" inside it.
    if (NamesSameDirectory(fieldText, defaultDirectory))
        return defaultDirectory;
    // Backslashes become '/' before the check and the join, so the result keeps the field's
    // forward slashes.
    const std::wstring folder = withSlashes(fieldText);
    if (!Platform::IsAcceptedPath(folder))
        return {};
    return cut(JoinPath(folder, kProductFolderName));
}

bool KeepsEarlierInstallation(const std::wstring& chosenDirectory, const EarlierInstallation& earlier) {
    // With no earlier installation, InstallPath is empty and compares as no path, so the answer is
    // false.
    if (!NamesSameDirectory(chosenDirectory, earlier.InstallPath))
        return false;
    // A missing hand-over file or key reads as "true", which means the earlier installation is
    // uninstalled.
    std::wstring isOverride =
        Platform::GetProfileString(kUninstallSection, kIsOverrideKey, L"true",
                                   JoinPath(chosenDirectory, kHandOverFileName), kIsOverrideBuffer);
    return isOverride == L"false";
}
