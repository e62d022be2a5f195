/*
 * Runs the installer end to end on a SilentMachine, a home with its own download server, registry
 * folder and temporary folder, and judges each run by its exit status and the tab-separated event
 * lines it prints. The tests expect status 0 for a completed run and 2 for a failed one. codes()
 * reduces the output to event codes and MESSAGE texts, and place() and contains() let a test check
 * order and presence. Each test or case makes a fresh machine, and successive install() calls on
 * one machine act as successive runs, each finding what the earlier one left.
 */
#include "tests/support/ProxyServer.h"
#include "tests/support/SilentMachine.h"
#include "tests/support/TestSupport.h"

#include "platform/ProfileFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The event codes a run printed, in order, without progress lines.
std::vector<std::string> codes(const std::string& output) {
    std::vector<std::string> result;
    // An event line is a numeric code or MESSAGE, then two fields; PROGRESS lines and any line of
    // another shape do not match and are skipped.
    std::regex line("^([0-9]+|MESSAGE)\t([^\t]*)\t(.*)$");
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        // Since 1002, 2002 and 5002 are dropped here, checks on them search the raw output for a
        // line start instead. A MESSAGE keeps only its third field, so "MESSAGE\t温馨提示\t无效路径"
        // becomes "MESSAGE 无效路径" and the second field never takes part in a comparison.
        if (std::regex_match(text, m, line) && m[1] != "1002" && m[1] != "2002" && m[1] != "5002")
            result.push_back(m[1] == "MESSAGE" ? "MESSAGE " + m[3].str() : m[1].str());
    }
    return result;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Where in the list `item` first stands; the list's size when it is not there.
size_t place(const std::vector<std::string>& list, const std::string& item) {
    // The distance from begin() to find's result; for {"1001","2003"} and "5003", find gives
    // end(), so the result is 2.
    return static_cast<size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

// The installer's private temporary folder on the machine.
fs::path privateTemp(const TestSupport::SilentMachine& machine) {
    // The same fixed name serves both to check what the installer left behind and, in the last
    // test, to plant a folder there before the installer runs.
    return machine.tempDir() / "~QuXinTemp.92482B06FB471E17";
}

} // namespace

TEST(SilentInstall, FreshInstallationThenUpdate) {
    TestSupport::SilentMachine machine;
    // The first run on an empty machine has no earlier installation to find.
    auto first = machine.install();
    ASSERT_EQ(first.status, 0) << first.output;
    auto events = codes(first.output);
    EXPECT_EQ(events.front(), "1001");
    EXPECT_TRUE(contains(events, "2003"));
    EXPECT_FALSE(contains(events, "5003")); // nothing to uninstall yet
    EXPECT_TRUE(fs::exists(machine.installDir() / "Tovaclip.exe"));
    // The downloaded package is kept neither in the installation folder nor in the private
    // temporary folder.
    EXPECT_FALSE(fs::exists(machine.installDir() / "__Package_Tovaclip.exe"));
    EXPECT_FALSE(fs::exists(privateTemp(machine) / "__Package_Tovaclip.exe"));
    // The registry records the installation folder and the uninstaller inside it; the hand-over
    // file gets the app name and the installer's file name.
    EXPECT_EQ(machine.registryValue(L"InstallPath"), machine.installDir().string());
    EXPECT_EQ(machine.registryValue(L"UnInstallEp"), (machine.installDir() / "uninst.ep").string());
    EXPECT_EQ(machine.handOver(L"Install", L"AppName"), "Tovaclip");
    EXPECT_EQ(machine.handOver(L"Install", L"APPStore"), "TovaclipSetup");
    // A 32-character device id; the update below must write a different one.
    std::string firstDevice = machine.handOver(L"Install", L"DeviceID");
    EXPECT_EQ(firstDevice.size(), 32u);

    // An update: the package is downloaded and checked first, then the earlier installation's
    // uninstaller runs (from a copy that is gone afterwards), then the package.
    auto second = machine.install();
    ASSERT_EQ(second.status, 0) << second.output;
    events = codes(second.output);
    EXPECT_EQ(events.front(), "1001");
    // Each EXPECT_LT fails if its left-hand code is missing, because place() then returns the
    // list's size, which no place is below.
    EXPECT_LT(place(events, "1003"), place(events, "5003"));
    EXPECT_LT(place(events, "5003"), place(events, "2001"));
    EXPECT_LT(place(events, "2001"), place(events, "2003"));
    EXPECT_TRUE(fs::exists(machine.installDir() / "Tovaclip.exe"));
    // The uninstaller's copy in the private temporary folder is removed after it ran.
    EXPECT_FALSE(fs::exists(privateTemp(machine) / "Tovaclip_un_asa.exe"));
    EXPECT_EQ(machine.registryValue(L"InstallPath"), machine.installDir().string());
    EXPECT_NE(machine.handOver(L"Install", L"DeviceID"), firstDevice);
}

TEST(SilentInstall, AFailedUpdateDownloadLeavesTheEarlierInstallationAsItWas) {
    TestSupport::SilentMachine machine;
    ASSERT_EQ(machine.install().status, 0);
    // The fault is set only after the first installation succeeded, so only the update's download
    // meets the 404.
    machine.server().setFault("/redirect/1/setup.exe", "status=404");
    auto run = machine.install();
    EXPECT_EQ(run.status, 2) << run.output;
    auto events = codes(run.output);
    EXPECT_TRUE(contains(events, "1004")) << run.output;
    // The raw output is searched because codes() drops 5002.
    EXPECT_EQ(run.output.find("\n5002\t"), std::string::npos) << "the uninstaller never started";
    EXPECT_TRUE(fs::exists(machine.installDir() / "Tovaclip.exe"));
    EXPECT_TRUE(fs::exists(machine.installDir() / "uninst.ep"));
    EXPECT_EQ(machine.registryValue(L"InstallPath"), machine.installDir().string());
    EXPECT_EQ(machine.registryValue(L"UnInstallEp"), (machine.installDir() / "uninst.ep").string());
}

TEST(SilentInstall, AFailedInstallAfterTheUninstallLeavesNoRecordOfTheGoneProduct) {
    TestSupport::SilentMachine machine;
    ASSERT_EQ(machine.install().status, 0);
    // The scenario makes the package fail, and 5003 coming before 2004 shows the earlier
    // installation was already uninstalled, so its registry values must be emptied too.
    auto run = machine.install("TOVACLIP_SAMPLE_SCENARIO=fail");
    EXPECT_EQ(run.status, 2) << run.output;
    auto events = codes(run.output);
    EXPECT_LT(place(events, "5003"), place(events, "2004")) << run.output;
    EXPECT_FALSE(fs::exists(machine.installDir() / "uninst.ep"));
    EXPECT_EQ(machine.registryValue(L"InstallPath"), "");
    EXPECT_EQ(machine.registryValue(L"UnInstallEp"), "");
    // The next run finds nothing to offer and installs afresh.
    auto next = machine.install();
    ASSERT_EQ(next.status, 0) << next.output;
    // With the values emptied there is nothing to uninstall, so no 5003.
    EXPECT_FALSE(contains(codes(next.output), "5003"));
    EXPECT_EQ(machine.registryValue(L"InstallPath"), machine.installDir().string());
}

TEST(SilentInstall, EarlierInstallationKeptWhenItAllowsOverride) {
    TestSupport::SilentMachine machine;
    ASSERT_EQ(machine.install().status, 0);
    // IsOverride=false in the installation's set.ini makes the update skip the uninstaller (no
    // 5003) while the package still installs (2003).
    Platform::WriteProfileString(L"Uninstall", L"IsOverride", L"false",
                                 (machine.installDir() / "set.ini").wstring());
    auto run = machine.install();
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(contains(codes(run.output), "5003"));
    EXPECT_TRUE(contains(codes(run.output), "2003"));
}

TEST(SilentInstall, UninstallerFailuresStopThePipelineBeforeThePackageRuns) {
    // The expected text holds backslash-r backslash-n as characters, the way the message's line
    // break appears in the output.
    const std::string running = "MESSAGE 安装程序检测到Tovaclip\\r\\n正在运行，请退出程序后再安装";
    const std::string untrusted = "MESSAGE 旧版本的卸载程序可被其他用户修改，为安全起见未运行";
    // How each case alters the first installation before the update runs.
    enum class Setup { None, CopyBlocked, FolderOpenToAll };
    struct Case {
        const char* name;
        std::string environment;
        Setup setup;
        // The code that must come after 1003 when the step fails.
        std::string failure;
        std::string message;
    } cases[] = {
        {"uninstaller reports failure", "TOVACLIP_SAMPLE_UNINSTALL_SCENARIO=fail", Setup::None, "5005",
         running},
        // A folder where the copy goes: the step fails, no older copy runs.
        {"uninstaller cannot be copied", "", Setup::CopyBlocked, "5004", running},
        // Anyone could have put a program of their own in its place: it is never run.
        {"uninstaller others could change", "", Setup::FolderOpenToAll, "5004", untrusted},
    };
    for (const auto& c : cases) {
        TestSupport::SilentMachine machine;
        ASSERT_EQ(machine.install().status, 0);
        // A folder at the copy's path, so no file can be written there.
        if (c.setup == Setup::CopyBlocked)
            fs::create_directory(privateTemp(machine) / "Tovaclip_un_asa.exe");
        // others_write on the installation folder makes the uninstaller there changeable by other
        // users.
        if (c.setup == Setup::FolderOpenToAll)
            fs::permissions(machine.installDir(), fs::perms::others_write, fs::perm_options::add);
        auto run = machine.install(c.environment);
        EXPECT_EQ(run.status, 2) << c.name;
        auto events = codes(run.output);
        EXPECT_LT(place(events, "1003"), place(events, c.failure)) << c.name << "\n" << run.output;
        EXPECT_TRUE(contains(events, c.message)) << c.name << "\n" << run.output;
        // No 2001: the package step never starts after the uninstaller step fails.
        EXPECT_FALSE(contains(events, "2001")) << c.name;
        EXPECT_FALSE(fs::exists(privateTemp(machine) / "__Package_Tovaclip.exe")) << c.name;
        // In these two setups the uninstaller never ran, so the earlier installation must still be
        // whole; the reported-failure case is left out because its uninstaller did run.
        if (c.setup != Setup::None) {
            EXPECT_TRUE(fs::exists(machine.installDir() / "uninst.ep")) << c.name << ": it never ran";
            EXPECT_EQ(machine.registryValue(L"InstallPath"), machine.installDir().string()) << c.name;
        }
    }
}

TEST(SilentInstall, AnInstallationThatCannotBeRecordedFailsAndLeavesNoHalfRecord) {
    const fs::path key = "home/.config/registry/HKEY_CURRENT_USER/Software/QuXinSoft/Tovaclip";
    struct Case {
        const char* name;
        fs::path unwritable; // made a folder, so that no file can be written in its place
        bool namesTheKey;    // else the message names the file
    } cases[] = {
        {"the registry", key / "values.ini", true},
        {"the hand-over file", "programs/Tovaclip/set.ini", false},
    };
    for (const auto& c : cases) {
        TestSupport::SilentMachine machine;
        // The cases' paths are relative to the parent of homeDir, so "programs/Tovaclip/set.ini"
        // sits beside the home folder rather than inside it.
        const fs::path unwritable = machine.homeDir().parent_path() / c.unwritable;
        fs::create_directories(unwritable);
        auto run = machine.install();
        EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output;
        // The key's backslashes are expected doubled, since the output escapes backslashes; the
        // Linux file path has none.
        const std::string named =
            c.namesTheKey ? "HKEY_CURRENT_USER\\\\Software\\\\QuXinSoft\\\\Tovaclip" : unwritable.string();
        EXPECT_NE(run.output.find("MESSAGE\t温馨提示\t安装失败：无法写入 " + named + "\n"), std::string::npos)
            << c.name << "\n"
            << run.output;
        // Nothing claims the installation, so the next run installs it again, and records it.
        EXPECT_EQ(machine.registryValue(L"InstallPath"), "") << c.name;
        // The folder is empty, so remove() deletes it and the next run can write the file in its
        // place.
        fs::remove(unwritable);
        auto next = machine.install();
        EXPECT_EQ(next.status, 0) << c.name << "\n" << next.output;
        EXPECT_EQ(machine.registryValue(L"InstallPath"), machine.installDir().string()) << c.name;
    }
}

TEST(SilentInstall, RegistryValuesNamingTheWrongKindOfThing) {
    struct Case {
        const char* name;
        bool installPathIsAFile; // else the uninstaller's value names a folder
        int status;
        bool invalidPath;
    } cases[] = {
        {"the installation folder is a file", true, 2, true},
        {"the uninstaller is a folder", false, 0, false},
    };
    for (const auto& c : cases) {
        TestSupport::SilentMachine machine;
        const fs::path earlier = machine.homeDir() / "earlier";
        // In both cases the earlier uninst.ep is a folder, and in the first case the folder
        // registered as the installation is also a plain file.
        fs::create_directories(earlier / "uninst.ep");
        if (c.installPathIsAFile)
            TestSupport::WriteFile(earlier / "file", "not a folder\n");
        const fs::path values =
            machine.homeDir() / ".config/registry/HKEY_CURRENT_USER/Software/QuXinSoft/Tovaclip/values.ini";
        fs::create_directories(values.parent_path());
        const fs::path installPath = c.installPathIsAFile ? earlier / "file" : earlier;
        // Written straight into the registry's values.ini, as if an earlier installation had
        // recorded them.
        ASSERT_TRUE(
            Platform::WriteProfileString(L"values", L"InstallPath", installPath.wstring(), values.wstring()));
        ASSERT_TRUE(Platform::WriteProfileString(L"values", L"UnInstallEp", (earlier / "uninst.ep").wstring(),
                                                 values.wstring()));
        auto run = machine.install();
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        // Neither case starts an uninstaller, since a file as the installation folder or a folder
        // as the uninstaller gives nothing to run.
        EXPECT_EQ(run.output.find("\n5002\t"), std::string::npos) << c.name << ": nothing to uninstall";
        EXPECT_EQ(run.output.find("MESSAGE\t温馨提示\t无效路径\n") != std::string::npos, c.invalidPath)
            << c.name << "\n"
            << run.output;
        // A failed run must leave the file and the folder exactly as they were.
        if (c.installPathIsAFile) {
            EXPECT_EQ(TestSupport::ReadFile(earlier / "file"), "not a folder\n") << c.name;
            EXPECT_TRUE(fs::is_directory(earlier / "uninst.ep")) << c.name;
        } else {
            // Installed into the registered folder, whose package put its own uninstaller there.
            EXPECT_TRUE(fs::exists(earlier / "Tovaclip.exe")) << c.name;
            EXPECT_EQ(machine.registryValue(L"UnInstallEp"), (earlier / "uninst.ep").string()) << c.name;
        }
    }
}

TEST(SilentInstall, PackageOutcomes) {
    struct Case {
        std::string scenario;
        int status;
        // The whole event line: code, number and text, separated by tabs.
        std::string finalLine;
    } cases[] = {
        {"fail", 2, "2004\t0\t安装包安装失败"},
        {"error=disk full", 2, "2004\t1000\tdisk full"},
        {"nofinal", 0, "2003\t1\t"},
        // A tab and a backslash inside a text are escaped, so the record keeps its three fields.
        {"error=disk\\full\tnow", 2, "2004\t1000\tdisk\\\\full\\tnow"},
    };
    for (const auto& c : cases) {
        TestSupport::SilentMachine machine;
        // Single quotes keep the scenario's space, tab and backslash in one word of the command
        // line.
        auto run = machine.install("'TOVACLIP_SAMPLE_SCENARIO=" + c.scenario + "'");
        EXPECT_EQ(run.status, c.status) << c.scenario << "\n" << run.output;
        // The newlines on both sides make the match a whole line, not the start of a longer one.
        EXPECT_NE(run.output.find("\n" + c.finalLine + "\n"), std::string::npos) << c.scenario << "\n"
                                                                                 << run.output;
        EXPECT_FALSE(fs::exists(privateTemp(machine) / "__Package_Tovaclip.exe")) << c.scenario;
    }
}

TEST(SilentInstall, DownloadFailureEndsTheRun) {
    TestSupport::SilentMachine machine;
    machine.server().setFault("/redirect/1/setup.exe", "status=404");
    auto run = machine.install("", "-downloadtype=2");
    EXPECT_EQ(run.status, 2);
    // The system downloader's HRESULT (INET_E_RESOURCE_NOT_FOUND) as the integer it is, then the
    // message the window shows.
    size_t failure = run.output.find("\n1004\t-2146697211\t");
    size_t message = run.output.find("\nMESSAGE\t温馨提示\t当前网络环境较差，请在网络通畅时进行重试\n");
    EXPECT_NE(failure, std::string::npos) << run.output;
    EXPECT_NE(message, std::string::npos) << run.output;
    // The failure event is printed before the message.
    EXPECT_LT(failure, message);
    EXPECT_FALSE(fs::exists(privateTemp(machine) / "__Package_Tovaclip.exe"));
}

TEST(SilentInstall, AnUpdateHandsThePackageTheAdministratorFactsOfThisProcess) {
    TestSupport::SilentMachine machine;
    ASSERT_EQ(machine.install().status, 0);
    auto update = machine.install("TOVACLIP_SAMPLE_SCENARIO=echoargs");
    ASSERT_EQ(update.status, 0) << update.output;
    EXPECT_TRUE(contains(codes(update.output), "5003"));
    // Root or not decides the value the package must report receiving through -authorizationact,
    // which the echoargs scenario prints as a MESSAGE.
    const std::string elevated = geteuid() == 0 ? "true" : "false";
    EXPECT_TRUE(contains(codes(update.output), "MESSAGE -authorizationact=" + elevated)) << update.output;
}

TEST(SilentInstall, AForeignTemporaryFolderIsNeitherUsedNorWrittenInto) {
    TestSupport::SilentMachine machine;
    TestSupport::TempDir mine;
    const fs::path victim = mine.path() / "victim";
    TestSupport::WriteFile(victim, "the test's own file\n");
    // Another user was first: the installer's temporary folder, open to all, with a link named like
    // the uninstaller copy (and given away to that user when the test may do so).
    const fs::path planted = machine.tempDir() / "~QuXinTemp.92482B06FB471E17";
    fs::create_directory(planted);
    // 0777 makes the planted folder writable by every user.
    fs::permissions(planted, fs::perms(0777));
    // A link named like the uninstaller's copy, pointing at the test's own file; writing the copy
    // through it would change that file.
    fs::create_symlink(victim, planted / "Tovaclip_un_asa.exe");
    // Only root may give the folder to another owner; the same number is passed for owner and
    // group.
    if (geteuid() == 0) {
        ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);
    }

    auto first = machine.install();
    ASSERT_EQ(first.status, 0) << first.output;
    auto update = machine.install();
    ASSERT_EQ(update.status, 0) << update.output;
    EXPECT_TRUE(contains(codes(update.output), "5003")) << "the update ran the uninstaller";
    EXPECT_TRUE(fs::exists(machine.installDir() / "Tovaclip.exe"));

    // The file's contents stay as written and it never gains owner execute, so nothing was copied
    // through the link or made runnable.
    EXPECT_EQ(TestSupport::ReadFile(victim), "the test's own file\n");
    EXPECT_EQ(fs::status(victim).permissions() & fs::perms::owner_exec, fs::perms::none);
    std::vector<fs::path> inside;
    // The planted folder holds only the link, still a link, so the installer wrote none of its
    // files there.
    for (const auto& entry : fs::directory_iterator(planted))
        inside.push_back(entry.path());
    EXPECT_EQ(inside, std::vector<fs::path>{planted / "Tovaclip_un_asa.exe"});
    EXPECT_TRUE(fs::is_symlink(planted / "Tovaclip_un_asa.exe"));
}

TEST(SilentInstall, ProgressStaysAPercentage) {
    struct Case {
        std::string environment;
        std::string options;
    } cases[] = {
        {"TOVACLIP_SAMPLE_SCENARIO=wildprogress", ""},
        {"", "-downloadscale=3.7"},
        {"", "-downloadscale=-1"},
    };
    // Both numbers allow a minus sign, so a negative value still matches the format and then fails
    // the range check.
    std::regex progress("^PROGRESS\t(-?[0-9]+)\t正在安装中:(-?[0-9]+)%，请稍候...$");
    for (const Case& c : cases) {
        TestSupport::SilentMachine machine;
        auto run = machine.install(c.environment, c.options);
        EXPECT_EQ(run.status, 0) << run.output;
        std::istringstream in(run.output);
        int lines = 0;
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("PROGRESS"))
                continue;
            ++lines;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, progress)) << line;
            // The number in the first field and the percentage in the text must be the same
            // string.
            EXPECT_EQ(m[1], m[2]) << "the bar and the text agree: " << line;
            int percent = std::stoi(m[1]);
            EXPECT_TRUE(percent >= 0 && percent <= 100) << c.environment << c.options << ": " << line;
        }
        // At least one progress line, so the range checks above actually ran.
        EXPECT_GT(lines, 0) << c.environment << c.options;
    }
}

// A proxy that asks who we are, with nothing to answer, ends the run with a message that names it.
TEST(SilentInstall, AProxyThatRefusesIsNamedInTheMessage) {
    TestSupport::SilentMachine machine;
    // The proxy asks for credentials, and the run gives none.
    TestSupport::ProxyServer proxy("installer:s3cret");
    // Only the lower-case proxy variable is set; the other three are emptied so that the test's
    // own environment adds no proxy and exempts no host.
    auto result = machine.install("http_proxy=" + proxy.address() + " HTTP_PROXY= no_proxy= NO_PROXY=");
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_TRUE(contains(codes(result.output), "MESSAGE 代理服务器拒绝了连接，请检查代理设置"))
        << result.output;
    EXPECT_FALSE(fs::exists(machine.installDir() / "Tovaclip.exe"));
}

// A fault no retry mends is named in the message and ends the download at once: an address that is no
// web address, and a redirect off the web.
TEST(SilentInstall, ALocalFaultIsNamedInTheMessage) {
    const char* badAddress = "MESSAGE 下载地址无效，请检查下载地址设置";
    struct Case {
        const char* fault;   // of the package's first address
        const char* options; // after the machine's own, so that its address gives way
        const char* message;
        bool tempIsAFile = false; // no private temporary folder can be had
    } cases[] = {
        {"redirect=ftp://127.0.0.1:1/setup.exe", "",
         "MESSAGE 下载地址跳转过多或跳转到不安全的地址，请检查下载地址设置"},
        {"", "-downloadurl=ftp://127.0.0.1:1/setup.exe", badAddress},
        {"", "-downloadurl=file:///etc/hostname", badAddress},
        {"", "-downloadurl=", badAddress},
        {"", "", "MESSAGE 无法在临时文件夹中保存安装包，请检查临时文件夹的权限后重试", true},
    };
    for (const Case& c : cases) {
        TestSupport::SilentMachine machine;
        TestSupport::TempDir elsewhere;
        // A plain file as the temporary folder, so no private folder can be made inside it.
        if (c.tempIsAFile) {
            TestSupport::WriteFile(elsewhere.path() / "file", "x");
            machine.setTempDir(elsewhere.path() / "file");
        }
        // An empty fault string leaves the server's answers as they are.
        if (*c.fault)
            machine.server().setFault("/redirect/1/setup.exe", c.fault);
        auto run = machine.install("", c.options);
        EXPECT_EQ(run.status, 2) << c.options << "\n" << run.output;
        EXPECT_TRUE(contains(codes(run.output), c.message)) << c.options << "\n" << run.output;
        // A failure named in a message leaves no installed program.
        EXPECT_FALSE(fs::exists(machine.installDir() / "Tovaclip.exe"));
    }
}
