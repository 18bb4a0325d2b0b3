// Benchmark of the tool's start-up, side by side with a plain Qt window that holds the same
// texts (plain_window/plain_window.cpp), on an X display of the benchmark's own (Xvfb, no
// window manager). Both sides are whole processes started by the benchmark:
//   tool          the built program (or the one named on the command line) with a test
//                 installation: a registry file naming an installation directory whose
//                 server list holds the servers below;
//   plain window  the texts the tool's window shows when it opens (title, description,
//                 group titles, labels, the servers, the two dates, the button captions,
//                 the revision) in standard widgets of the same kinds (QLabel, QGroupBox,
//                 QLineEdit, QComboBox, QDateEdit without a calendar pop-up, QPushButton),
//                 at the tool's places and in the faces the tool's fonts come out as.
// That baseline is fair because it is what any Qt program must do to put these texts on
// screen: load the platform plugin and the style, start the font system, open the same
// font files and draw the same glyphs, make one widget per control. What only the tool
// does counts against it: its pictures and icon, the installation files it reads, its data
// components, the panels it keeps hidden, the date pickers' calendars, and naming its
// fonts as the design names them ("MS Sans Serif", "Arial Narrow", which the system lacks
// and substitutes) where the baseline names the installed faces.
//
// Each round starts each side once, the two taking turns in which goes first, and measures
// from outside the process:
//   map    the elapsed time from just before the process is spawned to the moment the X
//          server reports its window mapped (MapNotify on the root window; the window's
//          _NET_WM_PID names the process);
//   work   the processor time all the process's threads used from their start until the
//          process was idle (no processor time used for 300 ms after the map): the window
//          built, mapped and painted; less sensitive than the elapsed time to other load
//          on the machine;
//   idle   the resident set (VmRSS) at that point. (Not the proportional set: on a machine
//          where other programs run Qt it falls with every library page they share,
//          whichever side it is.)
// The process is then ended with SIGTERM. One start of each side before the rounds puts the
// files both read in the system's cache. Shown: the least and the median over BENCH_ROUNDS
// rounds (21 unless set), and the tool / plain window ratios, marked "!" past the target 1.1.
//
// Usage: bench_startup [program]

#include "support/TestInstallation.h"
#include "support/XDisplay.h"

#include "PeakMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

const double kTarget = 1.1;
// The servers of the test installation's list, shown by both sides' server box.
const QStringList kServers = {QStringLiteral("servidor1:/datos"), QStringLiteral("caja2:/srv/orbelon"),
                              QStringLiteral("/var/lib/orbelon")};

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Processor time the threads of the process have used so far, in nanoseconds (the first
// figure of each thread's schedstat); -1 when it is gone.
long long cpuNanoseconds(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return -1;
    long long sum = 0;
    for (const QString& thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            sum += stat.readAll().split(' ').value(0).toLongLong();
    }
    return sum;
}

// The X connection that watches for the windows mapped on the display's screen.
class MapWatch {
public:
    explicit MapWatch(const QString& display)
    {
        connection_ = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("cannot connect to the display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            throw std::runtime_error("cannot look up _NET_WM_PID");
        pidAtom_ = atom->atom;
        free(atom);
        xcb_flush(connection_);
    }
    ~MapWatch() { xcb_disconnect(connection_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Drops the events of earlier rounds.
    void Drain()
    {
        sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            free(event);
    }

    // The moment (now()) a top-level window of process pid was mapped; throws when none
    // came within timeoutSeconds or the process ended first.
    double WaitForMap(pid_t pid, double timeoutSeconds)
    {
        const double deadline = now() + timeoutSeconds;
        pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const double at = now();
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                free(event);
                if (mapped && windowPid(window) == pid)
                    return at;
            }
            if (xcb_connection_has_error(connection_))
                throw std::runtime_error("the display connection broke");
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                throw std::runtime_error("the program ended before its window was mapped");
            const double left = deadline - now();
            if (left <= 0)
                throw std::runtime_error("no window was mapped in time");
            poll(&wait, 1, std::min(50, int(left * 1000) + 1));
        }
    }

private:
    // A round trip: every event the server sent before it has arrived.
    void sync()
    {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    pid_t windowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        return pid;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

struct Run {
    double mapSeconds = 0;
    double cpuSeconds = 0;
    double residentMb = 0;
};

// Starts the program with its arguments (its output dropped), measures it and ends it.
Run measure(MapWatch& watch, const QString& program, const QStringList& arguments)
{
    std::vector<std::string> strings{program.toStdString()};
    for (const QString& argument : arguments)
        strings.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    watch.Drain();
    pid_t pid = -1;
    const double start = now();
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + strings[0]);

    Run run;
    try {
        run.mapSeconds = watch.WaitForMap(pid, 30) - start;
        // Idle: no processor time used over 300 ms (at most 10 s).
        long long used = cpuNanoseconds(pid);
        int still = 0;
        for (const double deadline = now() + 10; still < 6 && now() < deadline;) {
            usleep(50000);
            const long long later = cpuNanoseconds(pid);
            still = later == used ? still + 1 : 0;
            used = later;
        }
        run.cpuSeconds = double(used) / 1e9;
        run.residentMb = PeakMemory::FigureKb(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:") / 1024.0;
    } catch (...) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw;
    }
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return run;
}

double least(std::vector<double> values)
{
    return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString ratio(double tool, double plain, bool& within)
{
    const double r = tool / plain;
    const bool over = r > kTarget;
    within = within && !over;
    return QStringLiteral("%1%2").arg(r, 7, 'f', 2).arg(over ? QLatin1Char('!') : QLatin1Char(' '));
}

} // namespace

int main(int argc, char** argv)
{
    // The display first: the children take it from the environment.
    XDisplay display;
    if (display.Name().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(display.Error()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    const QString tool =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUELMIRA_BINARY_DIR "/src/quelmirapv");
    const QString plain = QCoreApplication::applicationDirPath() + QStringLiteral("/plain_window");
    for (const QString& program : {tool, plain})
        if (!QFileInfo(program).isExecutable()) {
            std::fprintf(stderr, "No program %s: build it first\n", qPrintable(program));
            return 2;
        }
    const int rounds =
        qEnvironmentVariableIsSet("BENCH_ROUNDS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS")) : 21;

    // The installation the tool reads (XDG_CONFIG_DIRS, set while it lives), and the
    // environment both sides start in.
    TestInstallation installation;
    installation.WriteFile(QStringLiteral("SERVIDORES.cfg"), kServers.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("DISPLAY", display.Name().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    struct Side {
        const char* label;
        QString program;
        QStringList arguments;
        std::vector<double> map, cpu, resident;
    };
    Side sides[] = {{"tool", tool, {}, {}, {}, {}}, {"plain Qt window", plain, kServers, {}, {}, {}}};
    try {
        MapWatch watch(display.Name());
        // One start of each, unmeasured, so that both find the files they read in the cache.
        for (const Side& side : sides)
            measure(watch, side.program, side.arguments);
        for (int round = 0; round < rounds; ++round)
            for (int i = 0; i < 2; ++i) {
                Side& side = sides[round % 2 ? 1 - i : i];
                const Run run = measure(watch, side.program, side.arguments);
                side.map.push_back(run.mapSeconds);
                side.cpu.push_back(run.cpuSeconds);
                side.resident.push_back(run.residentMb);
            }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    bool within = true;
    std::printf("\nStart-up of the window (%d rounds, each side a process of its own; least and median)\n", rounds);
    std::printf("%-18s %22s %22s %22s\n", "", "to the map s", "processor s to idle", "idle resident MB");
    std::printf("%-18s %10s %10s  %10s %10s  %10s %10s\n", "", "least", "median", "least", "median", "least", "median");
    for (const Side& side : sides)
        std::printf("%-18s %10.4f %10.4f  %10.4f %10.4f  %10.1f %10.1f\n", side.label, least(side.map),
                    median(side.map), least(side.cpu), median(side.cpu), least(side.resident), median(side.resident));
    const Side& t = sides[0];
    const Side& p = sides[1];
    std::printf("%-18s %10s %10s  %10s %10s  %10s %10s\n", "tool / plain",
                qPrintable(ratio(least(t.map), least(p.map), within)),
                qPrintable(ratio(median(t.map), median(p.map), within)),
                qPrintable(ratio(least(t.cpu), least(p.cpu), within)),
                qPrintable(ratio(median(t.cpu), median(p.cpu), within)),
                qPrintable(ratio(least(t.resident), least(p.resident), within)),
                qPrintable(ratio(median(t.resident), median(p.resident), within)));
    std::printf("\n%s\n", within ? "Every ratio within target (1.1)." : "Ratios marked ! are past their target (1.1).");
    return 0;
}
