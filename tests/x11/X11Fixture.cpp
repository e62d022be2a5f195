/*
 * Starts one X server per run and connects to it twice: once through the platform's X11 display,
 * and once through a plain Xlib observer connection that tests use to see what the server itself
 * reports. The observer supplies mapping state, geometry and pixels. Child runs a shell command in
 * its own process group and reads its stdout. FindWindow and ControlRect wrap xdotool and
 * skin-preview's dump, and WaitForPaintedControl compares the screen with skin-preview's picture
 * of the same layout.
 */
#include "tests/x11/X11Fixture.h"

#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/TestSupport.h"
#include "uilib/ImageLoader.h"

#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace X11Fixture {

namespace {

// The server is owned here, the backend pointer is not, and the observer connection is opened in
// SetUp and closed in TearDown.
struct State {
    std::unique_ptr<XServer> server;
    Platform::X11Display* backend = nullptr;
    ::Display* observer = nullptr;
};

State& Current() {
    static State state;
    return state;
}

// The server and the display for the whole program: one Xvfb per run.
class Environment : public testing::Environment {
public:
    void SetUp() override {
        State& state = Current();
        // The server starts before anything connects to it.
        state.server = std::make_unique<XServer>(XServer::Requested());
        auto backend = Platform::X11Display::Open();
        ASSERT_NE(backend, nullptr) << "cannot connect to " << state.server->displayName();
        // The pointer is taken before ownership moves to the platform.
        state.backend = backend.get();
        Platform::SetDisplayBackend(std::move(backend));
        state.observer = XOpenDisplay(state.server->displayName().c_str());
        ASSERT_NE(state.observer, nullptr);
    }
    // Teardown runs in reverse order: both connections go away before the server is reset.
    void TearDown() override {
        State& state = Current();
        if (state.observer)
            XCloseDisplay(state.observer);
        Platform::SetDisplayBackend(std::make_unique<Platform::HeadlessDisplay>());
        state.backend = nullptr;
        state.server.reset();
    }
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new Environment);

} // namespace

Platform::X11Display& Backend() {
    return *Current().backend;
}

XServer& Server() {
    return *Current().server;
}

::Display* Observer() {
    return Current().observer;
}

Window Native(Platform::WindowHandle window) {
    return Backend().nativeWindow(window);
}

// The command runs on another thread while this one keeps handling window events, so a command
// that waits on the window can finish. After up to 60 s of pumping, join still waits for the
// command to end. PumpReady then runs whatever is left. The result is std::system's wait status,
// which is 0 only on a normal exit with code 0.
int RunWhilePumping(const std::string& command) {
    std::atomic<bool> done{false};
    int status = -1;
    std::thread runner([&] {
        status = std::system(command.c_str());
        done = true;
    });
    EXPECT_TRUE(LayoutWindow::PumpUntil([&] { return done.load(); }, 60000)) << command << " did not end";
    runner.join();
    LayoutWindow::PumpReady();
    return status;
}

bool IsShown(Platform::WindowHandle window) {
    XWindowAttributes attributes{};
    // XGetWindowAttributes returns 0 when it fails, which makes the result false.
    return XGetWindowAttributes(Observer(), Native(window), &attributes) &&
           attributes.map_state == IsViewable;
}

Platform::Rect ServerRect(Platform::WindowHandle window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(Observer(), Native(window), &attributes);
    int left = 0, top = 0;
    Window child = 0;
    // Translating the window's 0,0 to root coordinates gives its place on the screen; the size is
    // the window's inner width and height.
    XTranslateCoordinates(Observer(), Native(window), DefaultRootWindow(Observer()), 0, 0, &left, &top,
                          &child);
    return {left, top, left + attributes.width, top + attributes.height};
}

std::vector<std::uint32_t> Screenshot(const Platform::Rect& rect) {
    std::vector<std::uint32_t> pixels;
    // Reads from the root window, so the pixels are what the screen shows, other windows on top
    // included.
    XImage* image = XGetImage(Observer(), DefaultRootWindow(Observer()), rect.left, rect.top,
                              static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()),
                              AllPlanes, ZPixmap);
    // No image gives an empty vector, which never equals a non-empty expectation.
    if (!image)
        return pixels;
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

Child::Child(const std::string& command) {
    int out[2];
    if (pipe(out) != 0)
        return;
    m_Pid = fork();
    if (m_Pid == 0) {
        // The child leads its own process group, so the destructor's kill reaches every process
        // the command starts.
        setpgid(0, 0);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // The "exec " prefix makes the shell replace itself with the command, so m_Pid is the
        // command's own process. 127 is the exit code if execl fails.
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes the write end, so reading gets end of file once the child's side closes.
    close(out[1]);
    m_Output = fdopen(out[0], "r");
}

Child::~Child() {
    if (m_Pid > 0 && !m_Exited) {
        // A negative pid sends the signal to the whole group; waitpid then reaps the leader.
        kill(-m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
    }
    if (m_Output)
        fclose(m_Output);
}

bool Child::ReadLine(std::string& line) {
    // A line longer than 511 bytes is returned in pieces over several calls.
    char buffer[512];
    if (!m_Output || !std::fgets(buffer, sizeof buffer, m_Output))
        return false;
    line = buffer;
    // Trailing CR and LF are stripped, so a line matches the printed text exactly.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return true;
}

int Child::WaitForExit(int milliseconds) {
    int status = 0;
    // Polls with WNOHANG until the child is reaped or the time runs out.
    const bool ended = TestSupport::WaitUntil([&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; },
                                              std::chrono::milliseconds(milliseconds));
    if (!ended)
        return -1;
    m_Exited = true;
    // A child killed by a signal reports 128 plus the signal number, so SIGKILL gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool FindWindow(const std::string& title, Window& window, Platform::Rect& rect, int milliseconds) {
    auto found = [&] {
        FILE* search =
            popen(("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").c_str(), "r");
        unsigned long id = 0;
        const bool found = search && std::fscanf(search, "%lu", &id) == 1;
        if (search)
            pclose(search);
        XWindowAttributes attributes{};
        // A window counts only if the observer also sees it mapped and viewable; its rectangle is
        // in root coordinates.
        if (found && XGetWindowAttributes(Observer(), id, &attributes) &&
            attributes.map_state == IsViewable) {
            window = id;
            int left = 0, top = 0;
            Window child = 0;
            XTranslateCoordinates(Observer(), window, DefaultRootWindow(Observer()), 0, 0, &left, &top,
                                  &child);
            rect = {left, top, left + attributes.width, top + attributes.height};
            return true;
        }
        return false;
    };
    // Each search is retried every 20 ms within the given time.
    return TestSupport::WaitUntil(found, std::chrono::milliseconds(milliseconds),
                                  std::chrono::milliseconds(20));
}

Platform::Rect ControlRect(const std::string& layout, const std::string& name) {
    Child preview(TestSupport::BinPath("skin-preview").string() + " --skin " +
                  std::string(TOVACLIP_SOURCE_DIR) + "/skin --layout " + layout + " --dump");
    std::string line;
    // A dump line such as name="closebtn" rect=560,0,600,40 yields that rectangle. The first
    // matching line wins, and an empty Rect is returned if none matches.
    const std::string wanted = "name=\"" + name + "\" rect=";
    while (preview.ReadLine(line)) {
        const size_t at = line.find(wanted);
        if (at == std::string::npos)
            continue;
        Platform::Rect rect;
        std::sscanf(line.c_str() + at + wanted.size(), "%d,%d,%d,%d", &rect.left, &rect.top, &rect.right,
                    &rect.bottom);
        return rect;
    }
    return {};
}

namespace {

// The picture skin-preview paints of `layout` of the installer's skin, made once per layout.
const UiLib::ImageEntry& PreviewPicture(const std::string& layout) {
    // One render per layout for the whole run; operator[] inserts a null entry the first time a
    // layout is asked for.
    static std::map<std::string, std::unique_ptr<UiLib::ImageEntry>> pictures;
    std::unique_ptr<UiLib::ImageEntry>& picture = pictures[layout];
    if (!picture) {
        TestSupport::TempDir dir;
        const std::filesystem::path png = dir.path() / "preview.png";
        TestSupport::RunCommand(TestSupport::BinPath("skin-preview").string() + " --skin " +
                                std::string(TOVACLIP_SOURCE_DIR) + "/skin --layout " + layout + " --out " +
                                png.string() + " >/dev/null 2>&1");
        const std::string bytes = TestSupport::ReadFile(png);
        picture = UiLib::DecodeImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        // If decoding fails, a default entry is stored, so the layout is not rendered again.
        if (!picture)
            picture = std::make_unique<UiLib::ImageEntry>();
    }
    return *picture;
}

} // namespace

bool WaitForPaintedControl(const Platform::Rect& window, const std::string& layout, const std::string& name) {
    // The pointer is moved to the corner first, so hovering cannot change how the control is
    // painted.
    TestSupport::RunCommand("xdotool mousemove 0 0 >/dev/null 2>&1");
    const Platform::Rect control = ControlRect(layout, name);
    const UiLib::ImageEntry& preview = PreviewPicture(layout);
    // Fails if the control is missing or lies outside the rendered picture.
    if (control.isEmpty() || control.right > preview.width || control.bottom > preview.height)
        return false;
    std::vector<std::uint32_t> expected;
    for (int y = control.top; y < control.bottom; ++y)
        for (int x = control.left; x < control.right; ++x)
            expected.push_back(preview.pixels[static_cast<size_t>(y * preview.width + x)] & 0xFFFFFF);
    // Polls every 20 ms for up to 10 s until the screen shows exactly the rendered pixels.
    return TestSupport::WaitUntil(
        [&] { return Screenshot(Offset(control, window.left, window.top)) == expected; },
        std::chrono::seconds(10), std::chrono::milliseconds(20));
}

} // namespace X11Fixture
