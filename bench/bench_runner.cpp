// Streams 1 MiB and 8 MiB of compiler output through a compile job into a shown console box and
// reports the median times: the cost should grow linearly with the output. One line in six is a
// warning, marked as the window marks it.
#include "app/ConsoleFeed.h"
#include "app/ConsoleView.h"
#include "compile/CompileHost.h"
#include "compile/CompileJob.h"
#include "compile/CompilePlan.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class BenchHost : public CompileHost {
public:
    BenchHost() {
        m_box.resize(800, 600);
        m_box.show();
    }
    bool confirm(const Message&) override { return true; }
    std::unique_ptr<OutputSink> openOutput() override { return std::make_unique<ConsoleFeed>(&m_box); }
    ConsoleView* consoleBox() { return &m_box; }

private:
    ConsoleView m_box;
};

// Milliseconds for one run of the stand-in compiler writing the given number of bytes.
double timeRun(qint64 bytes) {
    QTemporaryDir root;
    const QString system = root.path() + QStringLiteral("/UT2004/System");
    QDir().mkpath(system);
    QFile::copy(QStringLiteral(FAKEUCC_PATH), system + QStringLiteral("/ucc.exe"));
    QFile script(system + QStringLiteral("/fakeucc-script.txt"));
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write the script");
    script.write("lines " + QByteArray::number(bytes) + "\n");
    script.close();

    CompilePlan plan;
    plan.command = CompileCommand::DefaultMake;
    plan.directory = QDir::toNativeSeparators(root.path() + QStringLiteral("/UT2004"));
    plan.systemFolder = plan.directory + QStringLiteral("\\System\\");
    plan.program = plan.systemFolder + QStringLiteral("ucc.exe");
    plan.arguments = QStringList{QStringLiteral("make")};
    BenchHost host;
    CompileJob job(plan, host);
    bool started = false;
    QEventLoop loop;
    QObject::connect(&job, &CompileJob::finished, [&](const CommandResult& result) {
        started = result.compilerRan;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    job.start();
    if (job.isRunning())
        loop.exec();
    const double msecs = double(timer.nsecsElapsed()) / 1e6;
    if (!started)
        qFatal("the stand-in compiler did not start");
    if (host.consoleBox()->lines().characterCount() < bytes / 2)
        qFatal("the console box did not receive the output");
    return msecs;
}

double medianRun(qint64 bytes, int repetitions) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i)
        times.push_back(timeRun(bytes));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const qint64 mebibyte = 1024 * 1024;
    timeRun(mebibyte); // warm-up: fonts, the first layout and the page cache
    const double small = medianRun(mebibyte, 7);
    const double large = medianRun(8 * mebibyte, 5);
    std::printf("runner 1 MiB: %.0f ms (%.1f MiB/s)\n", small, 1.0 / (small / 1000.0));
    std::printf("runner 8 MiB: %.0f ms (%.1f MiB/s)\n", large, 8.0 / (large / 1000.0));
    std::printf("8 MiB / 1 MiB time ratio: %.2f (linear: about 8)\n", large / small);
    return 0;
}
