// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and waits, as an X client beside it, until one of its top-level windows,
// mapped with the given title, is first painted after that (an X Damage report on it).
// Prints the milliseconds from exec to then, the program's peak resident memory (VmHWM, kB)
// and the CPU time of all its threads (ms) at that moment, then ends the program.
//
// usage: bench_xstart TITLE PROGRAM [ARGUMENTS...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string windowTitle(Display *display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<char *>(data), items);
        XFree(data);
        return title;
    }
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

long peakMemoryKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Nanoseconds on a CPU, summed over the process's threads.
double cpuMilliseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *folder = opendir(tasks.c_str());
    if (!folder)
        return -1;
    double total = 0;
    while (const dirent *entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double ns = 0;
        if (stat >> ns)
            total += ns;
    }
    closedir(folder);
    return total / 1e6;
}

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0; // a window may be gone before its title is read
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("exec");
        _exit(127);
    }

    std::set<Window> mapped;
    Window titled = None; // mapped with the title; its next paint ends the wait
    bool found = false;
    while (!found) {
        if (!XPending(display)) {
            pollfd watch{ConnectionNumber(display), POLLIN, 0};
            if (poll(&watch, 1, 30000) <= 0 || waitpid(child, nullptr, WNOHANG) == child)
                break;
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        Window window = None;
        if (event.type == damageEvent + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            XDamageSubtract(display, damage.damage, None, None);
            found = titled != None && damage.drawable == titled;
            continue;
        }
        if (event.type == CreateNotify) {
            // Watched from its creation, so that no paint goes unseen.
            XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify) {
            window = event.xmap.window;
            mapped.insert(window);
        } else if (event.type == UnmapNotify) {
            mapped.erase(event.xunmap.window);
        } else if (event.type == PropertyNotify
                   && (event.xproperty.atom == netName || event.xproperty.atom == XA_WM_NAME)
                   && mapped.count(event.xproperty.window)) {
            window = event.xproperty.window;
        }
        if (window != None && titled == None && windowTitle(display, window) == wanted)
            titled = window;
    }
    const auto shown = std::chrono::steady_clock::now();
    const long memory = peakMemoryKb(child);
    const double cpu = cpuMilliseconds(child);
    // Ended as a logout ends it, so that it leaves no lock behind for the next start.
    kill(child, SIGTERM);
    for (int i = 0; i < 500 && waitpid(child, nullptr, WNOHANG) != child; ++i)
        usleep(10000);
    if (kill(child, 0) == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(display);
    if (!found) {
        std::fprintf(stderr, "no window titled \"%s\" was shown\n", wanted.c_str());
        return 1;
    }
    std::printf("%.2f %ld %.2f\n", std::chrono::duration<double, std::milli>(shown - start).count(),
                memory, cpu);
    // On the same clock as the program's own start trace.
    auto monotonic = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
    };
    std::fprintf(stderr,
                 "exec at monotonic %.3f, first paint of the captioned window seen at %.3f\n",
                 monotonic(start), monotonic(shown));
    return 0;
}
