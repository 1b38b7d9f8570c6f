// SPDX-License-Identifier: MIT
#include "support/wayland_desktop.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "support/child_process.h"
#include "support/wait.h"

namespace {

// sway refuses to run as root: as root the tests run it as nobody.
constexpr uid_t SWAY_USER = 65534;

bool executable(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

void writeFile(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The command line of a process, one word an entry.
std::vector<std::string> commandLine(pid_t pid)
{
    std::vector<std::string> words;
    std::string word;
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    while (std::getline(file, word, '\0')) {
        words.push_back(word);
    }
    return words;
}

std::vector<pid_t> descendantsOf(pid_t pid)
{
    std::vector<pid_t> found = childProcessesOf(pid);
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (const pid_t child : childProcessesOf(found[i])) {
            found.push_back(child);
        }
    }
    return found;
}

// Finds the compositor's Xwayland and notes its display and authority file.
bool findXwayland(WaylandDesktop& desktop)
{
    for (const pid_t process : descendantsOf(desktop.pid)) {
        const std::vector<std::string> words = commandLine(process);
        if (words.empty() || std::filesystem::path(words[0]).filename() != "Xwayland") {
            continue;
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i].starts_with(':')) {
                desktop.xDisplay = words[i];
            } else if (words[i] == "-auth" && i + 1 < words.size()) {
                desktop.xAuthority = words[i + 1];
            }
        }
        return !desktop.xDisplay.empty();
    }
    return false;
}

// weston starts its Xwayland at the first X client, and says where it waits.
bool readWestonDisplay(WaylandDesktop& desktop)
{
    const std::string log = readFile(desktop.directory + "/weston.log");
    const std::string said = "xserver listening on display ";
    const std::size_t at = log.find(said);
    if (at == std::string::npos) {
        return false;
    }
    const std::size_t end = log.find_first_of(" \n", at + said.size());
    desktop.xDisplay = log.substr(at + said.size(), end - at - said.size());
    return true;
}

// Whether the Xwayland takes clients now.
bool xwaylandAnswers(const WaylandDesktop& desktop)
{
    Display* display = XOpenDisplay(desktop.xDisplay.c_str());
    if (display != nullptr) {
        XCloseDisplay(display);
    }
    return display != nullptr;
}

// The descriptors from which the compositor's Xwayland finds the held
// display's sockets.
constexpr int HELD_SOCKETS_FD = 3;

pid_t startCompositor(const WaylandDesktop& desktop, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment)
{
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
        const int log = open((desktop.directory + "/compositor.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        int keptFds = 3;
        if (!desktop.held.display.empty()) {
            if (!isolateDisplays()) {
                std::perror("cannot isolate the compositor");
                _exit(127);
            }
            // Above every descriptor that they could overwrite.
            const int first = fcntl(desktop.held.sockets[0], F_DUPFD, 10);
            const int second = fcntl(desktop.held.sockets[1], F_DUPFD, 10);
            dup2(first, HELD_SOCKETS_FD);
            dup2(second, HELD_SOCKETS_FD + 1);
            keptFds = HELD_SOCKETS_FD + 2;
        }
        closefrom(keptFds);
        // Nested in no other desktop, unless told.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execCommand(argv, environment);
    }
    return pid;
}

// Starts a process that kills the compositor's process group once this
// process dies, however it dies: the parent-death signal reaches none of
// the compositor's own children, and none that changed its user (sway).
pid_t watchOverCompositor(pid_t compositor)
{
    const pid_t parent = getpid();
    const pid_t watcher = fork();
    if (watcher == 0) {
        closefrom(3);
        sigset_t ending;
        sigemptyset(&ending);
        sigaddset(&ending, SIGTERM);
        sigprocmask(SIG_BLOCK, &ending, nullptr);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int signalNumber = 0;
        if (getppid() == parent) {
            sigwait(&ending, &signalNumber);
        }
        kill(-compositor, SIGKILL);
        _exit(0);
    }
    return watcher;
}

// Removes what an X server that was killed leaves of its display: its lock
// file and socket, which would keep later servers from the number (one run
// as another user could not remove them).
void removeStaleLock(const std::string& display)
{
    if (display.size() < 2) {
        return;
    }
    const std::string number = display.substr(1);
    const std::string lock = "/tmp/.X" + number + "-lock";
    const std::string text = readFile(lock);
    const pid_t owner = static_cast<pid_t>(std::atoi(text.c_str()));
    if (!text.empty() && owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) {
        std::error_code ignored;
        std::filesystem::remove(lock, ignored);
        std::filesystem::remove("/tmp/.X11-unix/X" + number, ignored);
    }
}

// The command and environment that start each compositor headless.
void startMutter(WaylandDesktop& desktop, const std::string& runtime)
{
    desktop.pid = startCompositor(desktop,
                                  {"dbus-run-session", "--", "mutter", "--headless", "--wayland", "--virtual-monitor",
                                   std::to_string(desktop.width) + "x" + std::to_string(desktop.height),
                                   "--wayland-display", "kestrabel-mutter"},
                                  {"XDG_RUNTIME_DIR=" + runtime});
}

void startSway(WaylandDesktop& desktop, const std::string& runtime)
{
    // Xwayland lets in only the clients of its own user unless told to let
    // in any: the program and the test run as root.
    std::string xwayland = "#!/bin/sh\nexec Xwayland \"$@\" -ac";
    std::vector<std::string> argv{"sway", "-c", desktop.directory + "/config"};
    if (geteuid() == 0 && chown(runtime.c_str(), SWAY_USER, SWAY_USER) == 0) {
        // sway offers Xwayland the displays :0 to :32 only, which other X
        // servers on the machine may all hold: it runs where every number
        // is free (isolateDisplays), and its Xwayland also listens on a
        // display held for it here.
        desktop.held = holdDisplay();
        if (desktop.held.display.empty()) {
            return;
        }
        xwayland +=
            " -listenfd " + std::to_string(HELD_SOCKETS_FD) + " -listenfd " + std::to_string(HELD_SOCKETS_FD + 1);
        const std::string user = std::to_string(SWAY_USER);
        argv.insert(argv.begin(), {"setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups"});
    }
    writeFile(desktop.directory + "/xwayland", xwayland + "\n", 0755);
    writeFile(desktop.directory + "/config", "xwayland force\noutput HEADLESS-1 resolution " +
                                                 std::to_string(desktop.width) + "x" + std::to_string(desktop.height) +
                                                 "\n");
    desktop.pid = startCompositor(desktop, argv,
                                  {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + desktop.directory, "WLR_BACKENDS=headless",
                                   "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                                   "WLR_XWAYLAND=" + desktop.directory + "/xwayland"});
}

void startWeston(WaylandDesktop& desktop, const std::string& runtime)
{
    // Its X11 backend gives it a seat, which its headless one lacks: its
    // output is a window on an X server of the test's.
    desktop.host = startXServer({"Xvfb", "-screen", "0",
                                 std::to_string(desktop.width) + "x" + std::to_string(desktop.height) + "x24",
                                 "-nolisten", "tcp", "-noreset"});
    if (desktop.host.display.empty()) {
        return;
    }
    desktop.pid =
        startCompositor(desktop,
                        {"weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                         "--socket=kestrabel-weston", "--width=" + std::to_string(desktop.width),
                         "--height=" + std::to_string(desktop.height), "--log=" + desktop.directory + "/weston.log"},
                        {"XDG_RUNTIME_DIR=" + runtime, "DISPLAY=" + desktop.host.display});
}

void startKwin(WaylandDesktop& desktop, const std::string& runtime)
{
    // The installed binary carries file capabilities, which keep it from
    // starting here; a copy has none.
    const std::string kwin = desktop.directory + "/kwin_wayland";
    std::filesystem::copy_file("/usr/bin/kwin_wayland", kwin);
    desktop.pid =
        startCompositor(desktop,
                        {"dbus-run-session", "--", kwin, "--virtual", "--xwayland", "--socket", "kestrabel-kwin",
                         "--width", std::to_string(desktop.width), "--height", std::to_string(desktop.height)},
                        {"XDG_RUNTIME_DIR=" + runtime, "QT_QPA_PLATFORM=offscreen"});
}

// A picture in the PPM format that grim writes.
std::optional<Image> readPpm(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    Image image;
    int maximum = 0;
    if (!(in >> magic >> image.width >> image.height >> maximum) || magic != "P6" || maximum != 255) {
        return std::nullopt;
    }
    in.get();
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    const std::size_t count = static_cast<std::size_t>(image.width * image.height);
    if (bytes.size() < start + 3 * count) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
        };
        image.pixels.push_back(byte(start + 3 * i) << 16 | byte(start + 3 * i + 1) << 8 | byte(start + 3 * i + 2));
    }
    return image;
}

std::optional<Image> grimPicture(const WaylandDesktop& desktop)
{
    std::vector<std::string> argv{"/usr/bin/grim", "-t", "ppm", "-"};
    if (geteuid() == 0) {
        const std::string user = std::to_string(SWAY_USER);
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups"});
    }
    // sway names its socket itself, in its runtime directory.
    const std::string runtime = desktop.directory + "/runtime";
    std::string socket;
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
        const std::string name = entry.path().filename();
        if (name.starts_with("wayland-") && !name.ends_with(".lock")) {
            socket = name;
        }
    }
    ChildProcess grim = startChild(argv, {"XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=" + socket});
    if (waitChild(grim) == -1) {
        stopChild(grim);
        return std::nullopt;
    }
    return readPpm(grim.out);
}

std::optional<Image> hostPicture(const WaylandDesktop& desktop)
{
    Display* host = XOpenDisplay(desktop.host.display.c_str());
    if (host == nullptr) {
        return std::nullopt;
    }
    Image picture = captureWindow(host, DefaultRootWindow(host));
    XCloseDisplay(host);
    // weston draws its pointer where it last saw it, and nothing here moves
    // it from the top-left corner: that corner is left out.
    constexpr int POINTER_SIZE = 32;
    for (int y = 0; y < POINTER_SIZE; ++y) {
        for (int x = 0; x < POINTER_SIZE; ++x) {
            picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = 0;
        }
    }
    return picture;
}

} // namespace

bool isolateDisplays()
{
    if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    // Opened in the new namespace, whose mounts it can be bound from.
    const int oldTmp = open("/tmp", O_PATH | O_DIRECTORY);
    DIR* listing = opendir("/tmp");
    if (oldTmp < 0 || listing == nullptr) {
        return false;
    }
    std::vector<std::pair<std::string, bool>> entries; // each name, and whether it is a folder
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const bool xServers = name == ".X11-unix" || (name.starts_with(".X") && name.ends_with("-lock"));
        struct stat information {};
        if (name != "." && name != ".." && !xServers && lstat(("/tmp/" + name).c_str(), &information) == 0) {
            entries.emplace_back(name, S_ISDIR(information.st_mode));
        }
    }
    closedir(listing);
    if (mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) {
        return false;
    }
    // X servers compile their keymaps into /var/lib/xkb/server-<display>.xkm:
    // a server of the same number in another such namespace would overwrite
    // it as this one reads it ("XKB: Failed to compile keymap").
    if (mount("tmpfs", "/var/lib/xkb", "tmpfs", 0, "mode=0755") != 0 && errno != ENOENT) {
        return false;
    }
    // All else in /tmp is seen as before: a build tree there, what the
    // tests have made. Sockets and links may stay behind, and what others
    // removed meanwhile; other folders may not.
    bool foldersKept = true;
    for (const auto& [name, folder] : entries) {
        const std::string place = "/tmp/" + name;
        const std::string from = "/proc/self/fd/" + std::to_string(oldTmp) + "/" + name;
        const bool made =
            folder ? mkdir(place.c_str(), 0700) == 0 : close(open(place.c_str(), O_CREAT | O_WRONLY, 0600)) == 0;
        const bool bound = made && mount(from.c_str(), place.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
        foldersKept = foldersKept && (bound || !folder || errno == ENOENT);
    }
    close(oldTmp);
    return foldersKept;
}

const char* compositorName(Compositor compositor)
{
    constexpr const char* NAMES[] = {"Mutter", "Sway", "Weston", "KWin"}; // in the order of Compositor
    return NAMES[static_cast<int>(compositor)];
}

std::string compositorUnavailable(Compositor compositor)
{
    // In the order of Compositor.
    const std::vector<std::pair<std::string, std::string>> needed[] = {
        {{"/usr/bin/mutter", "mutter"}, {"/usr/bin/dbus-run-session", "dbus-daemon"}},
        {{"/usr/bin/sway", "sway"}, {"/usr/bin/grim", "grim"}},
        {{"/usr/bin/weston", "weston"}, {"/usr/bin/Xvfb", "xvfb"}},
        {{"/usr/bin/kwin_wayland", "kwin-wayland"}, {"/usr/bin/dbus-run-session", "dbus-daemon"}},
    };
    std::vector<std::pair<std::string, std::string>> all = needed[static_cast<int>(compositor)];
    all.emplace_back("/usr/bin/Xwayland", "xwayland");
    for (const auto& [path, package] : all) {
        if (!executable(path)) {
            return path + " is not installed (package " + package + ")";
        }
    }
    return {};
}

WaylandDesktop startWaylandDesktop(Compositor compositor, int width, int height)
{
    WaylandDesktop desktop;
    desktop.compositor = compositor;
    desktop.width = width;
    desktop.height = height;
    // Its processes that outlive their parents come to this process.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    char directory[] = "/tmp/kestrabel-wayland-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        return desktop;
    }
    desktop.directory = directory;
    chmod(directory, 0755);
    const std::string runtime = desktop.directory + "/runtime";
    mkdir(runtime.c_str(), 0700);
    // In the order of Compositor.
    using Start = void (*)(WaylandDesktop&, const std::string&);
    constexpr Start START[] = {startMutter, startSway, startWeston, startKwin};
    START[static_cast<int>(compositor)](desktop, runtime);
    if (desktop.pid > 0) {
        desktop.watcher = watchOverCompositor(desktop.pid);
    }
    const bool found =
        desktop.pid > 0 &&
        waitUntil([&] { return compositor == Compositor::WESTON ? readWestonDisplay(desktop) : findXwayland(desktop); },
                  30000);
    if (found) {
        if (!desktop.held.display.empty()) {
            desktop.xDisplay = desktop.held.display;
        }
        if (!desktop.xAuthority.empty()) {
            setenv("XAUTHORITY", desktop.xAuthority.c_str(), 1);
        } else {
            unsetenv("XAUTHORITY");
        }
    }
    if (!found || !waitUntil([&] { return xwaylandAnswers(desktop); }, 30000)) {
        desktop.xDisplay.clear();
    }
    return desktop;
}

bool compositorRuns(const WaylandDesktop& desktop)
{
    return desktop.pid > 0 && waitpid(desktop.pid, nullptr, WNOHANG) == 0;
}

std::optional<Image> outputPicture(const WaylandDesktop& desktop)
{
    switch (desktop.compositor) {
    case Compositor::SWAY:
        return grimPicture(desktop);
    case Compositor::WESTON:
        return hostPicture(desktop);
    default:
        return std::nullopt;
    }
}

std::string compositorLog(const WaylandDesktop& desktop)
{
    return readFile(desktop.directory + "/compositor.log");
}

void stopWaylandDesktop(WaylandDesktop& desktop)
{
    if (desktop.pid > 0) {
        std::vector<pid_t> started = descendantsOf(desktop.pid);
        started.push_back(desktop.pid);
        // Each process reaped as it ends, the compositor's orphans among
        // them, which come to this process.
        const auto allEnded = [&] {
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            return std::none_of(started.begin(), started.end(), [](pid_t process) { return kill(process, 0) == 0; });
        };
        // Asked first, so that Xwayland removes its lock file and socket.
        const auto signalAll = [&](int signalNumber) {
            kill(-desktop.pid, signalNumber);
            for (const pid_t process : started) {
                kill(process, signalNumber);
            }
        };
        signalAll(SIGTERM);
        waitUntil(allEnded, 5000);
        // Killed in any case: a process may have joined the group since it
        // was looked at, as sway restarts Xwayland once its last client has
        // gone, through a child that ignores SIGTERM.
        signalAll(SIGKILL);
        waitUntil(allEnded);
        if (desktop.held.display.empty()) {
            removeStaleLock(desktop.xDisplay);
        }
    }
    releaseDisplay(desktop.held);
    if (desktop.watcher > 0) {
        kill(desktop.watcher, SIGKILL);
        waitpid(desktop.watcher, nullptr, 0);
    }
    stopXServer(desktop.host);
    if (!desktop.directory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(desktop.directory, ignored);
    }
    desktop = {};
}
