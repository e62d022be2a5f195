/*
 * Plays the sample setup package. It reads its install arguments and reports on the console
 * protocol through ConsoleWriter. Unless the scenario ends it first, it copies its own executable
 * into the install folder as both the product and the uninstaller and writes config.ini.
 * RunPackage checks the scenario switches in a fixed order; scenario failures return the
 * scenario's exit code, while a missing folder or a failed install returns 1. Only after a
 * successful install does it report the paths, startup style and window delays, then the last
 * Progress and the State line.
 */
#include "tools/sample-package/ConsoleWriter.h"
#include "tools/sample-package/Roles.h"
#include "tools/sample-package/Scenario.h"
#include "tools/sample-package/System.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string language;
    std::string directory;
};

Options readOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::string instdir;
    for (const std::string& argument : arguments) {
        // rfind at 0 is a prefix test; 9 is the length of both "-inslang=" and "-instdir=".
        if (argument.rfind("-inslang=", 0) == 0)
            options.language = argument.substr(9);
        else if (argument.rfind("-instdir=", 0) == 0)
            instdir = argument.substr(9);
        else if (argument.rfind("/D=", 0) == 0)
            options.directory = argument.substr(3);
    }
    // /D= wins over -instdir= in either order; when both are missing, RunPackage reports that no
    // folder was given.
    if (options.directory.empty())
        options.directory = instdir;
    return options;
}

// More than a pipe holds, on standard error: a runner that never reads it leaves the package blocked.
void chatter() {
    for (int i = 0; i < 2000; ++i)
        std::fprintf(stderr, "setup: unpacking part %d of 2000 (diagnostics the runner must drain)\n", i + 1);
}

class Package {
public:
    Package(const Scenario& scenario, ConsoleWriter& out) : m_Scenario(scenario), m_Out(out) {}

    void Progress(double fraction) {
        char text[64];
        // %.4g keeps four significant digits: flood's 0.1 + 0.2*1/20000 = 0.10001 prints as
        // "Progress=0.1".
        std::snprintf(text, sizeof text, "Progress=%.4g", fraction);
        m_Out.Line(text);
        if (m_Scenario.Has("slow"))
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // False, after an "Error=" line, when the product could not be put in place.
    bool Install(const Options& options) {
        std::error_code error;
        fs::path directory = PathFromUtf8(options.directory);
        fs::create_directories(directory, error);
        // Checked together with the error code, so the install goes on only into a folder that is
        // a directory.
        if (error || !fs::is_directory(directory)) {
            m_Out.Line("Error=无法创建安装目录 " + options.directory);
            return false;
        }
        // 0.4, 0.7 and 0.9 follow the folder, the copies and config.ini; RunPackage sends 0.1
        // before them and 1.0 after.
        Progress(0.4);
        fs::path self = OwnExecutable();
        for (const char* name : {"Tovaclip.exe", "uninst.ep"}) {
            // Removed first: the C++ library cannot overwrite on Windows, where every file looks
            // like the same file to its check.
            fs::remove(directory / name, error);
            // One executable becomes both product and uninstaller; main picks the role by the
            // file's name.
            fs::copy_file(self, directory / name, error);
            // Permissions are set only after a good copy, so a copy failure is not overwritten in
            // error.
            if (!error)
                fs::permissions(directory / name, fs::perms(0755), error);
            if (error) {
                m_Out.Line("Error=无法复制文件 " + Utf8Path(directory / name));
                return false;
            }
        }
        Progress(0.7);
        std::ofstream config(directory / "config.ini", std::ios::binary | std::ios::trunc);
        config << "[Install]\nLanguage=" << options.language << "\n";
        config.close();
        // close sets failbit when flushing fails, so a failed write is caught here and not only a
        // failed open.
        if (!config) {
            m_Out.Line("Error=无法写入 config.ini");
            return false;
        }
        Progress(0.9);
        return true;
    }

private:
    const Scenario& m_Scenario;
    ConsoleWriter& m_Out;
};

} // namespace

int RunPackage(int argc, char** argv) {
    Scenario scenario = Scenario::FromEnvironment("TOVACLIP_SAMPLE_SCENARIO");
    ConsoleWriter out({scenario.Has("crlf"), scenario.Has("split"), scenario.Has("cp936")});
    Package package(scenario, out);
    const std::vector<std::string> arguments = ProgramArguments(argc, argv, "/D=");
    Options options = readOptions(arguments);

    // Always the first line; with cp936 the writer encodes every later line in 936.
    out.Line(scenario.Has("cp936") ? "Encode=936" : "Encode=UTF8");
    if (scenario.Has("echoargs"))
        for (const std::string& argument : arguments)
            out.Line("Message=" + argument);
    package.Progress(0.1);
    if (scenario.Has("wildprogress"))
        for (const char* figure : {"1e300", "nan", "-5", "4.3", "-inf"})
            out.Line(std::string("Progress=") + figure);
    if (scenario.Has("chatter"))
        chatter();
    if (scenario.Has("crash")) {
        package.Progress(0.2);
        // One progress line goes out first, so the reader has output before the abnormal end.
        CrashHard();
    }
    if (scenario.Has("flood"))
        for (int i = 0; i < 20000; ++i)
            package.Progress(0.1 + 0.2 * i / 20000);
    // error is checked before fail, so with both only the Error line goes out.
    if (auto error = scenario.Value("error")) {
        out.Line("Error=" + *error);
        return scenario.ExitCode();
    }
    if (scenario.Has("fail")) {
        out.Line("State=Fail");
        return scenario.ExitCode();
    }
    if (options.directory.empty()) {
        out.Line("Error=没有指定安装目录");
        return 1;
    }
    if (!package.Install(options))
        return 1;

    out.Line("InstPath=" + options.directory);
    // Joined as the system's own packages report them: the folder as given, kJoinSeparator, then
    // the name, with no path normalisation.
    out.Line("ExePath=" + options.directory + kJoinSeparator + "Tovaclip.exe");
    out.Line("UninstEp=" + options.directory + kJoinSeparator + "uninst.ep");
    out.Line(scenario.Has("autostart") ? "StartupStyle=AutoStartup" : "StartupStyle=UserStartup");
    out.Line("TopShowDetention=" + scenario.Value("topshow").value_or("3000"));
    // 0: the finished page closes only when the user closes it.
    out.Line("FinsihCloseDetention=" + scenario.Value("finishclose").value_or("0"));
    package.Progress(1.0);
    // Ends after the last progress with no State line.
    if (scenario.Has("nofinal"))
        return scenario.ExitCode();
    out.Line("State=Success");
    if (scenario.Has("afterfinal")) {
        // Far more than a pipe holds: the package cannot exit unless its reader keeps reading.
        std::string filler(1023, 'x');
        // 1024 lines of 1024 bytes: 1 MiB after the State line.
        filler += '\n';
        for (int i = 0; i < 1024; ++i)
            out.Raw(filler);
    }
    return scenario.ExitCode();
}
