// `brevlon watch` on packages of 5,000 and 50,000 source files (50 folders of them), against the
// stand-in compiler: the median time from a save (a new file renamed over a script, as editors
// save) to the compiler's start, quiet time included, and how long the watch takes to begin.
// Expected: save to start within 1 s at 50,000 files.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Lays out a package and a game in a temporary folder, starts the watch on them as a child process
// and follows it through the text it prints. For each file count, measure first waits for the
// watch to begin, then repeats a cycle of saving one script, waiting for the compiler's start and
// waiting for that run's end. Watch gathers all output in one growing buffer, so progress is told
// by how often a text has appeared since the process started. main judges the result by the larger
// package alone.
constexpr int Folders = 50;
constexpr int Saves = 9;
// The limit for one waitFor call, not for the whole measurement.
constexpr int Generous = 120000; // ms

// The file is closed on return, so its content is complete before a caller renames it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// MyPkg/Classes and 49 folders beside it, each with its share of the files.
bool layOutSources(const QString& package, int files) {
    const QByteArray script = "class C extends Actor;\r\n\r\nvar() int Value;\r\n";
    for (int folder = 0; folder < Folders; ++folder) {
        const QString path =
            package + (folder == 0 ? QStringLiteral("/Classes")
                                   : QStringLiteral("/Assets/Set%1").arg(folder, 2, 10, QLatin1Char('0')));
        if (!QDir().mkpath(path))
            return false;
        // The division drops a remainder, so files should be a multiple of 50: 5,000 gives 100
        // files a folder, 50,000 gives 1,000.
        for (int i = 0; i < files / Folders; ++i) {
            if (!writeFile(path + QStringLiteral("/C%1.uc").arg(i, 5, 10, QLatin1Char('0')), script))
                return false;
        }
    }
    return true;
}

bool layOutGame(const QString& game) {
    const QString system = game + QStringLiteral("/System");
    // The order matters: System must exist before anything is put in it. The script's "out
    // started" line is the text by which measure recognizes the compiler's start.
    return QDir().mkpath(system) &&
           writeFile(system + QStringLiteral("/UT2004.ini"),
                     "[Editor.EditorEngine]\r\nEditPackages=Core\r\n") &&
           QFile::copy(QStringLiteral(FAKEUCC_PATH), system + QStringLiteral("/ucc.exe")) &&
           writeFile(system + QStringLiteral("/fakeucc-script.txt"),
                     "out started\\n\nbuild MyPkg.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
}

// A running watch and what it has written so far.
class Watch {
public:
    Watch(const QString& root, const QString& package) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the child at a home inside the temporary root, which keeps the user's own
        // settings out of the measurement.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TMPDIR"})
            environment.insert(QString::fromLatin1(name), root + QStringLiteral("/home"));
        QDir().mkpath(root + QStringLiteral("/home"));
        m_process.setProcessEnvironment(environment);
        // With both channels merged, waitFor finds a text whichever one it was written to, and
        // failure messages show everything.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(
            QStringLiteral(BREVLON_PATH),
            {QStringLiteral("watch"), package, QStringLiteral("--game"), root + QStringLiteral("/game")});
    }
    ~Watch() {
        // Waits for the killed process to be gone, because the temporary folder it works in is
        // removed after this object.
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits until the output holds the text that many times, or the watch has ended.
    bool waitFor(const QByteArray& text, qsizetype times) {
        const QDeadlineTimer deadline(Generous);
        while (m_output.count(text) < times && !deadline.hasExpired() &&
               m_process.state() != QProcess::NotRunning) {
            // Returns as soon as output arrives; the 20 ms only bound how long a silent watch goes
            // unchecked for its end or the deadline.
            m_process.waitForReadyRead(20);
            m_output += m_process.readAll();
        }
        // Picks up what a process wrote just before it ended, which the loop may have left unread.
        m_output += m_process.readAll();
        return m_output.count(text) >= times;
    }
    QByteArray state() const {
        return m_process.state() != QProcess::NotRunning
                   ? QByteArray("still running")
                   : "ended with exit code " + QByteArray::number(m_process.exitCode());
    }
    const QByteArray& output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

struct Figures {
    double beginMsecs = 0; // start of the watch to its first run's end
    double saveToStartMsecs = 0;
};

// Returns false when the layout, the watch or a save fails; the figures are complete only on true.
bool measure(int files, Figures* figures) {
    QTemporaryDir root;
    const QString package = root.path() + QStringLiteral("/src/MyPkg");
    if (!root.isValid() || !layOutSources(package, files) ||
        !layOutGame(root.path() + QStringLiteral("/game")))
        return false;
    QElapsedTimer clock;
    clock.start();
    // Declared after root, so it is destroyed first and the process ends before its folder is
    // deleted.
    Watch watch(root.path(), package);
    if (!watch.waitFor("watching ", 1)) {
        std::fprintf(stderr, "the watch did not begin, %s:\n%s\n", watch.state().constData(),
                     watch.output().constData());
        return false;
    }
    figures->beginMsecs = double(clock.nsecsElapsed()) / 1e6;
    std::vector<double> times;
    const QString saved = package + QStringLiteral("/Classes/C00000.uc");
    for (int save = 0; save < Saves; ++save) {
        QThread::msleep(500);
        // The time counts from before the new file is written, so it includes the write, the
        // removal and the rename.
        clock.restart();
        if (!writeFile(package + QStringLiteral("/Classes/.C00000.uc.new"),
                       "class C extends Actor;\r\n// save " + QByteArray::number(save) + "\r\n"))
            return false;
        // QFile::rename does not overwrite an existing file, so the old script has to be removed
        // first.
        if (!QFile::remove(saved) ||
            !QFile::rename(package + QStringLiteral("/Classes/.C00000.uc.new"), saved))
            return false;
        // The counts run from the start of the watch and its first run accounts for one, so save 0
        // waits for the second "started" and save 8 for the tenth.
        const bool started = watch.waitFor("started\n", save + 2);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Waits for the run to finish before the next save, so that each save gets a run of its
        // own and the counts stay in step.
        if (!started || !watch.waitFor("compiled: ", save + 2)) {
            std::fprintf(stderr, "no run after save %d, the watch %s:\n%s\n", save, watch.state().constData(),
                         watch.output().constData());
            return false;
        }
    }
    std::sort(times.begin(), times.end());
    figures->saveToStartMsecs = times[times.size() / 2];
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("median of %d saves; quiet time 300 ms\n", Saves);
    Figures large;
    for (const int files : {5000, 50000}) {
        Figures figures;
        if (!measure(files, &figures)) {
            std::fprintf(stderr, "the watch of %d files failed\n", files);
            return 1;
        }
        std::printf("%6d files: watch to first run's end %9.1f ms, save to compiler start %8.1f ms\n", files,
                    figures.beginMsecs, figures.saveToStartMsecs);
        // The last pass wins, so 50000 must stay last in the list for the limit below to apply to
        // it.
        large = figures;
    }
    std::printf("save to start at 50,000 files                      %8.1f ms (at most 1000)\n",
                large.saveToStartMsecs);
    return large.saveToStartMsecs <= 1000 ? 0 : 1;
}
