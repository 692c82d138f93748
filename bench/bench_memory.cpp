// The peak memory (resident set) of a compile against the size of the compiler's output, each case
// in a fresh process of its own. The stand-in writes varied lines as a large build does (CR LF, one
// in 50 a warning of its own, the same lines in UCC.log with the log's prefixes):
//   window [MiB]  the main window's "Compile File" with MiB (8, then 256) of output
//   oneline       the same with 100 MB in one line that never ends
//   cli [MiB]     "brevlon compile --game DIR MyPkg.u" with MiB (1024) of output, its output to
//                 /dev/null
// Without arguments it runs the three with their default sizes. The peak is the process's maximum
// resident set as the system counts it (wait4), so this runs on Linux only.
#include "StandInBuild.h"
#include "WindowCompile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The cases exist where their peak can be measured, so that no other build has unused functions.
namespace {

constexpr qint64 Mebibyte = 1024 * 1024;
// The first argument of the fresh process that runs one case in the window system.
constexpr char RunHere[] = "--run-here";
// The line that never ends, in pieces of 100 characters.
constexpr qint64 OneLinePieces = 1000000;

int windowCase(const StandInBuild& build, qint64 characters) {
    const double msecs = compileInWindow(build.folder(), characters);
    std::printf("  Yes to the summary box: %.0f ms\n", msecs);
    return 0;
}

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

void measure(const char* what, const QByteArray& output, const QByteArray& program,
             const QList<QByteArray>& arguments, bool quiet) {
    QElapsedTimer timer;
    timer.start();
    int exitCode = 0;
    const double peak = peakOfChild(program, arguments, quiet, &exitCode);
    std::printf("%s, %s: peak %.0f MB, %.1f s, exit %d\n", what, output.constData(), peak,
                double(timer.elapsed()) / 1000.0, exitCode);
    std::fflush(stdout);
}

} // namespace
#endif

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
    if (inHere) {
        qputenv("QT_QPA_PLATFORM",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        // The window's settings and temporary files stay in a folder of this run's own
        QTemporaryDir home;
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "TMPDIR", "TMP", "TEMP"})
            qputenv(variable, QFile::encodeName(home.path()));
        QApplication app(argc, argv);
        if (mode == "oneline") {
            const StandInBuild build("repeat " + QByteArray::number(OneLinePieces) + " " +
                                     QByteArray(100, 'x') + "\n");
            return windowCase(build, 1000);
        }
        const StandInBuild build(given * Mebibyte);
        return windowCase(build, qMin(given * Mebibyte / 2, qint64(2000000)));
    }
    // Each case in a fresh process, so that each peak is its own
    const QByteArray self = QFile::encodeName(QString::fromLocal8Bit(argv[0]));
    if (mode.isEmpty() || mode == "window") {
        for (const qint64 mebibytes : given > 0 ? QList<qint64>{given} : QList<qint64>{8, 256})
            measure("window (Compile File)", QByteArray::number(mebibytes) + " MiB of varied output", self,
                    {RunHere, "window", QByteArray::number(mebibytes)}, false);
    }
    if (mode.isEmpty() || mode == "oneline")
        measure("window (Compile File)", "100 MB in one line without a line break", self,
                {RunHere, "oneline"}, false);
    if (mode.isEmpty() || mode == "cli") {
        const qint64 mebibytes = given > 0 ? given : 1024;
        const StandInBuild build(mebibytes * Mebibyte);
        measure("command line (brevlon compile)", QByteArray::number(mebibytes) + " MiB of varied output",
                BREVLON_PATH, {"compile", "--game", QFile::encodeName(build.folder()), "MyPkg.u"}, true);
    }
    return 0;
#endif
}
