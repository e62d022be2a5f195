/*
 * Runs the sample product. With notefolder it writes its working folder's UTF-8 path and a line
 * end to "started" in that folder, then blocks until stopped.
 */
#include "tools/sample-package/Roles.h"
#include "tools/sample-package/Scenario.h"
#include "tools/sample-package/System.h"

#include <filesystem>
#include <fstream>

int RunProduct() {
    if (Scenario::FromEnvironment("TOVACLIP_SAMPLE_PRODUCT_SCENARIO").Has("notefolder")) {
        const std::u8string folder = std::filesystem::current_path().u8string();
        std::ofstream("started", std::ios::binary) << std::string(folder.begin(), folder.end()) << '\n';
    }
    WaitUntilStopped();
    return 0;
}
