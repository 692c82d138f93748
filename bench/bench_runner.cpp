// How fast output like a real build's reaches the user: the stand-in compiler writes so many MiB of
// varied lines (CR LF, one in 50 a warning of its own, the same lines in UCC.log with the log's
// prefixes). Two ways, interleaved, medians:
//   pipe    the floor: the output read from the compiler's pipe and decoded, nothing else
//   window  the main window's "Compile File": from Yes to the question to the summary box, with
//           the output in the console box, its marks, and the log read
#include "StandInBuild.h"
#include "WindowCompile.h"
#include "compile/ConsoleDecoder.h"
#include "platform/ChildProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 Mebibyte = 1024 * 1024;

// Milliseconds from the start of the stand-in to the end of its output, all of it decoded.
double readPipe(const StandInBuild& build, qint64 bytes) {
    platform::ChildProcess child;
    ConsoleDecoder decoder;
    qint64 characters = 0;
    QEventLoop loop;
    QObject::connect(&child, &platform::ChildProcess::outputReady,
                     [&] { characters += decoder.decode(child.readAll()).size(); });
    bool started = false;
    bool ended = false;
    QObject::connect(&child, &platform::ChildProcess::done, [&](const platform::ChildEnd& end) {
        started = end.started;
        ended = true;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    child.start(build.program(), {QStringLiteral("make")}, build.system());
    if (!ended)
        loop.exec();
    if (!started)
        qFatal("the stand-in did not start");
    characters += decoder.decode(child.readAll()).size() + decoder.finish().size();
    if (characters < bytes * 9 / 10)
        qFatal("the pipe did not bring the output");
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's settings and temporary files stay in a folder of this run's own
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "TMPDIR", "TMP", "TEMP"})
        qputenv(variable, QFile::encodeName(home.path()));
    QApplication app(argc, argv);

    const int repetitions = 7;
    for (const qint64 mebibytes : {qint64(1), qint64(8)}) {
        const qint64 bytes = mebibytes * Mebibyte;
        const StandInBuild build(bytes);
        // Warm-up: fonts, the first layout and the page cache
        readPipe(build, bytes);
        compileInWindow(build.folder(), bytes / 2);
        std::vector<double> pipe;
        std::vector<double> window;
        for (int i = 0; i < repetitions; ++i) {
            pipe.push_back(readPipe(build, bytes));
            window.push_back(compileInWindow(build.folder(), bytes / 2));
        }
        const double floor = median(pipe);
        const double shown = median(window);
        std::printf("%lld MiB of varied output: pipe read and decoded %.0f ms; window, Yes to the summary "
                    "box %.0f ms (%.1f times the pipe)\n",
                    static_cast<long long>(mebibytes), floor, shown, shown / floor);
        std::fflush(stdout);
    }
    return 0;
}
