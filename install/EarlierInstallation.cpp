#include "install/EarlierInstallation.h"

#include "install/InstallCodes.h"
#include "install/InstallDirectory.h"
#include "platform/PathRule.h"
#include "platform/Registry.h"
#include "utils/DebugLog.h"
#include "utils/Privileges.h"

EarlierInstallation EarlierInstallation::Read() {
    EarlierInstallation earlier;
    if (auto key = Platform::RegistryKey::OpenCurrentUser(kProductRegistryKey, false)) {
        earlier.InstallPath = key->GetString(kInstallPathValue).value_or(L"");
        earlier.UnInstallEp = key->GetString(kUnInstallEpValue).value_or(L"");
    }
    // Anyone who can write the user's registry can write these: a value that is not an absolute path
    // without ".." steps makes the whole record unusable, and there is then no earlier installation
    // to update or uninstall.
    for (const std::wstring* value : {&earlier.InstallPath, &earlier.UnInstallEp}) {
        if (!value->empty() && !Platform::IsAcceptedPath(*value)) {
            UTILS_LOG(L"the registered path %ls is refused\r\n", value->c_str());
            return {};
        }
    }
    if (earlier.UnInstallEp.empty() && !earlier.InstallPath.empty())
        earlier.UnInstallEp = JoinPath(earlier.InstallPath, kUninstallerFileName);
    return earlier;
}

AdminFacts AdminFacts::Read() {
    AdminFacts facts;
    std::wstring consoleUser;
    facts.AdminAct = Utils::GetConsoleUserName(consoleUser) && Utils::IsAdminAccount(consoleUser);
    facts.AuthorizationAct = Utils::IsAdministrator();
    return facts;
}
