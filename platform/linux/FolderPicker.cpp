/*
 * Asks the user for a folder on a background thread and hands the answer to a callback. The
 * constructor starts the thread. It asks the desktop portal first and, only when no portal
 * answered, runs external dialog programs in turn, reading the chosen path from their standard
 * output. The destructor writes to an eventfd that the thread polls, which ends any open dialog,
 * then joins the thread, so the callback has returned before the picker is gone.
 */
#include "platform/FolderPicker.h"

#include "platform/TextCodec.h"
#include "platform/linux/FolderPortal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Platform {

namespace {

constexpr const char* kX11Parent = "x11:";

struct DialogRun {
    bool started = false;
    bool accepted = false; // ended with status 0 (a cancelled dialog ends with 1)
    std::string output;
};

// Runs a dialog program and collects what it prints; the program is ended early when
// `stopDescriptor` becomes readable.
DialogRun RunDialog(const std::vector<std::string>& arguments, int stopDescriptor) {
    DialogRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]; a program that is not installed leaves run.started
    // false, so the caller moves on to the next dialog.
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must close, or the read loop would never see end-of-file
    // after the child exits.
    close(out[1]);
    if (started != 0) {
        close(out[0]);
        return run;
    }
    run.started = true;
    bool stopped = false;
    while (true) {
        // Both descriptors are polled together so a stop request is seen even while the dialog
        // prints nothing.
        pollfd descriptors[2] = {{out[0], POLLIN, 0}, {stopDescriptor, POLLIN, 0}};
        if (poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (descriptors[1].revents & POLLIN) {
            stopped = true;
            kill(pid, SIGTERM);
            break;
        }
        char buffer[512];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is end-of-file: the child closed its standard output, normally by exiting.
        if (got <= 0)
            break;
        run.output.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    // The child is reaped in every case so that none is left behind; after SIGTERM this waits
    // until it has ended.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A stopped dialog never counts as accepted, whatever status it exits with.
    run.accepted = !stopped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The portal first; a dialog program only where no portal answered.
std::optional<std::wstring> AskForFolder(const std::string& title, const std::string& parentWindow,
                                         int stopDescriptor) {
    const PortalFolderAnswer portal = AskPortalForFolder(title, parentWindow, stopDescriptor);
    if (portal.outcome == PortalFolderAnswer::Outcome::Chosen && !portal.folder.empty())
        return FromUtf8(portal.folder);
    if (portal.outcome != PortalFolderAnswer::Outcome::NoPortal)
        return std::nullopt;
    std::vector<std::vector<std::string>> dialogs = {
        {"zenity", "--file-selection", "--directory", "--modal", "--title=" + title},
        {"kdialog", "--getexistingdirectory", ".", "--title", title},
    };
    // Over its owner, as the owner's own dialog.
    if (parentWindow.starts_with(kX11Parent))
        dialogs[0].push_back("--attach=0x" + parentWindow.substr(std::string_view(kX11Parent).size()));
    for (const auto& dialog : dialogs) {
        DialogRun run = RunDialog(dialog, stopDescriptor);
        if (!run.started)
            continue;
        // The path arrives with a line ending, e.g. "/home/a\n" becomes "/home/a".
        while (!run.output.empty() && (run.output.back() == '\n' || run.output.back() == '\r'))
            run.output.pop_back();
        // The first dialog that started decides; a cancel there is not retried with the next
        // program.
        if (!run.accepted || run.output.empty())
            return std::nullopt;
        return FromUtf8(run.output);
    }
    return std::nullopt;
}

} // namespace

struct FolderPicker::Asking {
    // Readable once the picker is being destroyed: the dialog still open is ended.
    int stopDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread thread;
};

FolderPicker::FolderPicker(const std::wstring& title, const std::string& parentWindow, Answer answered)
    : m_Asking(std::make_unique<Asking>()) {
    // The lambda captures copies of the title, the parent and the descriptor, so of the picker the
    // thread needs only the eventfd, kept open until after join.
    m_Asking->thread = std::thread(
        [stopDescriptor = m_Asking->stopDescriptor, title = ToUtf8(title), parentWindow,
         answered = std::move(answered)] { answered(AskForFolder(title, parentWindow, stopDescriptor)); });
}

FolderPicker::~FolderPicker() {
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd counter makes it readable for whichever poll loop, portal or dialog,
    // is waiting.
    [[maybe_unused]] const ssize_t written = write(m_Asking->stopDescriptor, &one, sizeof one);
    m_Asking->thread.join();
    close(m_Asking->stopDescriptor);
}

} // namespace Platform
