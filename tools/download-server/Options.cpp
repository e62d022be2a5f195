/*
 * Turns the download server's command line into Options. ToolCommon::ReadValueOptions hands each
 * value option to one lambda, and the checks that need the whole line run afterwards: a root is
 * given, and the certificate and key come as a pair. The fault specification of each --fault is
 * parsed as soon as it is read, so a bad fault stops the start instead of failing a request later.
 */
#include "tools/download-server/Options.h"

#include "tools/common/CommandLine.h"

#include <string_view>

namespace DownloadServer {

const char* const kUsage =
    "usage: download-server --root DIR [--port N] [--fault PATH=FAULTS ...] [--cert PEM --key PEM]\n"
    "  Serves the files of DIR on 127.0.0.1 and prints \"PORT <n>\" once listening.\n"
    "  --port N             port to listen on; 0 (the default) takes any free port\n"
    "  --fault PATH=FAULTS  misbehave for requests to PATH, e.g. /setup.exe=cut=1000,times=1\n"
    "  --cert PEM --key PEM serve HTTPS with this certificate and private key\n"
    "  FAULTS, comma-separated: cut=N reset stall status=CODE nolength norange overrange=N\n"
    "                           gzip delay=MS head=ok get times=K\n"
    "  FAULTS;FAULTS...     one after the other: each holds for its times=K requests\n"
    "  At run time: POST /_control/fault?path=PATH&faults=FAULTS (empty FAULTS clears),\n"
    "               POST /_control/reset, GET /_control/log\n";

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    bool hasRoot = false;
    auto read = [&](std::string_view option, std::string_view value) -> std::string {
        if (option == "--root") {
            options.root = value;
            // An empty value counts as no root, so the required-root check below still fails.
            hasRoot = !value.empty();
        } else if (option == "--cert") {
            options.certificate = value;
        } else if (option == "--key") {
            options.privateKey = value;
        } else if (option == "--port") {
            if (!ToolCommon::ParsePort(value, options.port))
                return "invalid port '" + std::string(value) + "'";
        } else {
            // Only --fault reaches this branch. The split is at the first '=':
            // "/setup.exe=cut=1000,times=1" gives the path "/setup.exe" and the faults
            // "cut=1000,times=1".
            const size_t equals = value.find('=');
            if (equals == std::string_view::npos || !value.starts_with('/'))
                return "--fault takes PATH=FAULTS with PATH starting with '/'";
            FaultSequenceParse parsed = ParseFaultSequence(value.substr(equals + 1));
            if (!parsed.error.empty())
                return "--fault " + std::string(value) + ": " + parsed.error;
            // Kept in command-line order, repeats of one path included.
            options.faults.emplace_back(std::string(value.substr(0, equals)), std::move(parsed.faults));
        }
        return {};
    };
    if (!ToolCommon::ReadValueOptions(argc, argv, {"--root", "--port", "--fault", "--cert", "--key"}, read,
                                      options.help, error))
        return false;
    // --help alone needs no root, so the usage can still be printed.
    if (!hasRoot && !options.help) {
        error = "--root is required";
        return false;
    }
    // Exactly one of the two is an error; neither means plain HTTP.
    if (options.certificate.empty() != options.privateKey.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    return true;
}

} // namespace DownloadServer
