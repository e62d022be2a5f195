/*
 * Linux versions of the sample package's platform helpers: program arguments, the executable's own
 * path, raw writes to standard output, UTF-8 to code page 936 conversion, a crash that leaves no
 * core file, and a wait for a stop signal.
 */
#include "tools/sample-package/System.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iconv.h>
#include <sys/resource.h>
#include <unistd.h>

// The launcher gives every argument whole, the trailing switch included, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv, const std::string&) {
    // Drops the program name when argc is above zero and keeps the rest as given, so the prefix
    // needs no handling here.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

const char kJoinSeparator = '/';

std::filesystem::path OwnExecutable() {
    std::error_code error;
    // The error_code overload returns an empty path on failure instead of throwing.
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

void WriteOutput(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        // write may take fewer bytes than asked, so the loop resumes at done; an interrupted call
        // is retried, while any other error or a zero count ends the output silently.
        ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

std::string ToCodePage936(const std::string& utf8) {
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return utf8;
    // Room for twice the input plus 8 bytes; if the result does not fit, iconv fails and the UTF-8
    // text comes back unchanged.
    std::string out(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return utf8;
    out.resize(out.size() - outLeft);
    return out;
}

void CrashHard() {
    rlimit none{0, 0};
    // A zero core limit keeps the SIGABRT from abort from leaving a core file.
    setrlimit(RLIMIT_CORE, &none);
    std::abort();
}

// Until SIGTERM or SIGINT.
void WaitUntilStopped() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Blocked first, so the signals stay pending for sigwait instead of running their default
    // action of ending the process.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    int signal = 0;
    sigwait(&stop, &signal);
}
