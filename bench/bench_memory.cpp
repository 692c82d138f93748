// The peak memory (resident set) of a compile against the size of the compiler's output, each case
// in a fresh process of its own:
//   box [MiB]     a compile job writing MiB (8) into a shown console box with its marks, as
//                 bench_runner runs it
//   window [MiB]  the main window's "Run default UCC Make" with MiB (8, then 1024) of output
//   cli [MiB]     "brevlon make --game DIR" with MiB (1024) of output, its output to /dev/null
// Without arguments it runs the three with their default sizes. The peak is the process's maximum
// resident set as the system counts it (wait4), so this runs on Linux only.
#include "app/ConsoleFeed.h"
#include "app/ConsoleView.h"
#include "app/MainWindow.h"
#include "compile/CompileHost.h"
#include "compile/CompileJob.h"
#include "compile/CompilePlan.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 Mebibyte = 1024 * 1024;
// The first argument of the fresh process that runs one case in the window system.
constexpr char RunHere[] = "--run-here";

// A game folder whose System/ucc.exe is the stand-in writing that many bytes of compiler lines, to
// its output and to its log.
class StandInGame {
public:
    // The stand-in writes its lines into UCC.log too, as the compiler does.
    explicit StandInGame(qint64 bytes) {
        QDir().mkpath(system());
        QFile::copy(QStringLiteral(FAKEUCC_PATH), system() + QStringLiteral("/ucc.exe"));
        QFile script(system() + QStringLiteral("/fakeucc-script.txt"));
        if (!script.open(QIODevice::WriteOnly) ||
            script.write("loglines " + QByteArray::number(bytes) +
                         "\nlog \\r\\nLog: Success - 0 error(s)\\r\\n\n") < 0)
            qFatal("cannot write the script");
    }
    QString folder() const { return m_root.path() + QStringLiteral("/UT2004"); }
    QString system() const { return folder() + QStringLiteral("/System"); }
    // A folder of the run's own for the settings and the temporary files.
    QString home() const { return m_root.path() + QStringLiteral("/home"); }

private:
    QTemporaryDir m_root;
};

class BoxHost : public CompileHost {
public:
    explicit BoxHost(ConsoleView* box) : m_box(box) {}
    bool confirm(const Message&) override { return true; }
    std::unique_ptr<OutputSink> openOutput() override { return std::make_unique<ConsoleFeed>(m_box); }

private:
    ConsoleView* m_box;
};

class SilentBoxes : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const platform::MessageRequest&) override {
        return platform::MessageAnswer::Ok;
    }
};

void describe(const ConsoleView& box) {
    std::printf("  the box keeps %lld lines; its first: \"%s\"\n",
                static_cast<long long>(box.lines().count()), qPrintable(box.lines().text(0).left(90)));
}

int boxCase(qint64 mebibytes) {
    const StandInGame game(mebibytes * Mebibyte);
    ConsoleView box;
    box.resize(800, 600);
    // Marked by the run's problems, as the window marks its console
    box.show();
    CompilePlan plan;
    plan.command = CompileCommand::DefaultMake;
    plan.directory = game.folder();
    plan.systemFolder = game.system() + QLatin1Char('/');
    plan.program = plan.systemFolder + QStringLiteral("ucc.exe");
    plan.arguments = QStringList{QStringLiteral("make")};
    BoxHost host(&box);
    CompileJob job(plan, host);
    QEventLoop loop;
    QObject::connect(&job, &CompileJob::finished, &loop, &QEventLoop::quit);
    job.start();
    if (job.isRunning())
        loop.exec();
    if (box.lines().characterCount() < mebibytes * Mebibyte / 2)
        qFatal("the console box did not receive the output");
    describe(box);
    return 0;
}

int windowCase(qint64 mebibytes) {
    const StandInGame game(mebibytes * Mebibyte);
    SilentBoxes boxes;
    platform::installMessageBoxes(&boxes);
    {
        MainWindow window;
        window.show();
        window.findChild<QLineEdit*>(QStringLiteral("TxtDirectory"))
            ->setText(game.folder() + QLatin1Char('/'));
        window.runCompileCommand(CompileCommand::DefaultMake);
        while (window.compileRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        describe(*window.findChild<ConsoleView*>(QStringLiteral("TxtOutput")));
    }
    platform::installMessageBoxes(nullptr);
    return 0;
}

#ifdef Q_OS_LINUX
// Runs the program with the arguments, its output to /dev/null where asked; its peak memory in MB.
double peakOfChild(const QByteArray& program, const QList<QByteArray>& arguments, bool quiet, int* exitCode) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        std::vector<char*> argv{const_cast<char*>(program.constData())};
        for (const QByteArray& argument : arguments)
            argv.push_back(const_cast<char*>(argument.constData()));
        argv.push_back(nullptr);
        ::execv(program.constData(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        qFatal("cannot run %s", program.constData());
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return double(usage.ru_maxrss) * 1024.0 / 1e6; // kilobytes
}

void measure(const char* what, qint64 mebibytes, const QByteArray& program,
             const QList<QByteArray>& arguments, bool quiet) {
    QElapsedTimer timer;
    timer.start();
    int exitCode = 0;
    const double peak = peakOfChild(program, arguments, quiet, &exitCode);
    std::printf("%s, %lld MiB of output: peak %.0f MB, %.1f s, exit %d\n", what,
                static_cast<long long>(mebibytes), peak, double(timer.elapsed()) / 1000.0, exitCode);
    std::fflush(stdout);
}
#endif

} // namespace

int main(int argc, char** argv) {
#ifndef Q_OS_LINUX
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    std::printf("bench_memory: Linux only\n");
    return 0;
#else
    const bool inHere = argc > 1 && QByteArray(argv[1]) == RunHere;
    const QByteArray mode = argc > 1 + inHere ? QByteArray(argv[1 + inHere]) : QByteArray();
    const qint64 given = argc > 2 + inHere ? QByteArray(argv[2 + inHere]).toLongLong() : 0;
    const auto size = [&](qint64 fallback) { return given > 0 ? given : fallback; };
    if (inHere) {
        qputenv("QT_QPA_PLATFORM",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        // The window's settings and temporary files stay in a folder of this run's own
        QTemporaryDir home;
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "TMPDIR", "TMP", "TEMP"})
            qputenv(variable, QFile::encodeName(home.path()));
        QApplication app(argc, argv);
        return mode == "box" ? boxCase(size(8)) : windowCase(size(1024));
    }
    // Each case in a fresh process, so that each peak is its own
    const QByteArray self = QFile::encodeName(QString::fromLocal8Bit(argv[0]));
    if (mode.isEmpty() || mode == "box") {
        const QByteArray mebibytes = QByteArray::number(size(8));
        measure("console box (compile job, feed, marks)", size(8), self, {RunHere, "box", mebibytes}, false);
    }
    if (mode.isEmpty() || mode == "window") {
        // Without a size: as much as the box holds whole, and far more than it keeps
        for (const qint64 mebibytes : given > 0 ? QList<qint64>{given} : QList<qint64>{8, 1024})
            measure("window (Run default UCC Make)", mebibytes, self,
                    {RunHere, "window", QByteArray::number(mebibytes)}, false);
    }
    if (mode.isEmpty() || mode == "cli") {
        const qint64 mebibytes = size(1024);
        const StandInGame game(mebibytes * Mebibyte);
        measure("command line (brevlon make)", mebibytes, BREVLON_PATH,
                {"make", "--game", QFile::encodeName(game.folder())}, true);
    }
    return 0;
#endif
}
