/*
 * Creates and checks files and folders on Windows. Existence tests read file attributes, and
 * RemoveFile counts a missing file as removed. CreateDirectories makes each level of a path in
 * turn. PrivateFolder makes a folder under a parent with a protected descriptor, then reuses it
 * only if it is a real directory owned by this user or by an Administrators group this process
 * belongs to. If the named folder fails that check, a sibling with a process-id and tick suffix is
 * made instead. GetTempDir applies this to the user's temporary path.
 */
#include "utils/Folders.h"

#include "platform/KnownFolders.h"
#include "utils/DebugLog.h"
#include "utils/windows/ThisUser.h"

#include <windows.h>

#include <aclapi.h>
#include <memory>
#include <sddl.h>

namespace Utils {
namespace {

// A parent or path longer than this is refused before any folder is touched.
constexpr size_t kMaxPath = 260;
constexpr wchar_t kTempFolderName[] = L"~QuXinTemp.92482B06FB471E17";

DWORD attributesOf(const std::wstring& path) {
    return GetFileAttributesW(path.c_str());
}

std::wstring withSeparator(std::wstring path) {
    // "C:\tmp" becomes "C:\tmp\", a path already ending in the separator is kept, and an empty
    // path becomes a lone separator.
    if (path.empty() || path.back() != Platform::kPathSeparator)
        path += Platform::kPathSeparator;
    return path;
}

bool makeDirectory(const std::wstring& path) {
    // The second check counts a directory made by someone else between the first check and the
    // create as success.
    return DirectoryExists(path) || CreateDirectoryW(path.c_str(), nullptr) || DirectoryExists(path);
}

// Full control for this user, the system and administrators only, not inherited from the parent: a
// shared parent (the temporary path) may let others in.
struct PrivateSecurity {
    // The handle is not inheritable; lpSecurityDescriptor stays null if the conversion fails, and
    // CreateDirectoryW then applies default security.
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    std::unique_ptr<void, decltype(&LocalFree)> descriptor{nullptr, &LocalFree};

    PrivateSecurity() {
        PSECURITY_DESCRIPTOR made = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", SDDL_REVISION_1, &made, nullptr)) {
            descriptor.reset(made);
            attributes.lpSecurityDescriptor = made;
        }
    }
};

// A real directory (not a link or junction) owned by this user.
bool isPrivateDirectory(const std::wstring& path) {
    // Reparse points are rejected, so a link at the path is never followed to a folder elsewhere.
    DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    std::unique_ptr<void, decltype(&LocalFree)> ownedDescriptor(descriptor, &LocalFree);
    const ThisUser user;
    // Without this user's id, ownership cannot be shown, so the answer is false.
    if (!user.Valid())
        return false;
    PSID self = user.Sid();
    // Files an administrator makes belong to the Administrators group: ours as well.
    PSID administrators = nullptr;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    bool ours = EqualSid(owner, self);
    if (!ours && AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                          0, 0, 0, 0, 0, 0, &administrators)) {
        BOOL member = FALSE;
        // An Administrators-owned folder counts only when this process's token is a member, so
        // another account's administrator folder is not taken.
        ours = EqualSid(owner, administrators) && CheckTokenMembership(nullptr, administrators, &member) &&
               member;
        FreeSid(administrators);
    }
    return ours;
}

} // namespace

bool RemoveFile(const std::wstring& path) {
    // Either not-found code counts as success, so removing the same file twice returns true both
    // times.
    return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
           GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool DirectoryExists(const std::wstring& path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring PrivateFolder(const std::wstring& parent, const std::wstring& name) {
    // An empty parent gives an empty result, which callers must treat as failure.
    if (parent.empty() || parent.size() > kMaxPath)
        return {};
    const std::wstring folder = withSeparator(parent) + name;
    PrivateSecurity security;
    // An existing folder is reused only if it passes the check; the descriptor applies only to a
    // folder made by this call.
    if ((CreateDirectoryW(folder.c_str(), &security.attributes) || GetLastError() == ERROR_ALREADY_EXISTS) &&
        isPrivateDirectory(folder))
        return withSeparator(folder);
    UTILS_LOG(L"%ls is not a private folder of this user; a fresh one is used\r\n", folder.c_str());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // For process 1234 at tick 5000, attempt 0 makes "name.1234.5000"; if that exists, attempt
        // 1 tries "name.1234.5001".
        const std::wstring fresh = folder + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                   std::to_wstring(GetTickCount() + attempt);
        if (CreateDirectoryW(fresh.c_str(), &security.attributes))
            return isPrivateDirectory(fresh) ? withSeparator(fresh) : std::wstring();
        // Any failure other than a name collision ends the search with an empty result.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    // A hundred collisions in a row give an empty result.
    return {};
}

std::wstring GetTempDir() {
    return PrivateFolder(Platform::UserTempDir(), kTempFolderName);
}

bool CreateDirectories(const std::wstring& path) {
    if (path.size() > kMaxPath)
        return false;
    // A drive ("C:/") or a share's root is there already; the levels below it are made in turn.
    for (size_t slash = path.find_first_of(L"/\\"); slash != std::wstring::npos;
         slash = path.find_first_of(L"/\\", slash + 1)) {
        const std::wstring level = path.substr(0, slash + 1);
        if (level.size() <= 3 && level.find(L':') != std::wstring::npos)
            continue;
        if (!makeDirectory(level))
            return false;
    }
    // With a trailing separator, the last level was already made in the loop.
    if (!path.empty() && !Platform::IsPathSeparator(path.back()))
        return makeDirectory(path);
    return true;
}

} // namespace Utils
