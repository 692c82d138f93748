// Cost of the up-to-date check on a package of 500 source files, side by side with the start of
// `brevlon --version`, which a command line run pays anyway.
// Expected: the check costs at most 2x the start (in practice a small part of it).
#include "MedianTime.h"
#include "gamefiles/UpToDate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

// Must stay at 1000 or below for the three-digit file names to keep one width.
constexpr int SourceFiles = 500;
constexpr int Repetitions = 21;

// A short write counts as failure. The file closes on return, so a caller can set its time
// afterwards without a late flush renewing it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Last written that many minutes ago.
void age(const QString& path, int minutes) {
    // This overload throws when the time cannot be set, so a missing path ends the program instead
    // of leaving a wrong age.
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::minutes(minutes));
}

// A game with its configuration and MyPkg.u, built after the 500 scripts of ~/src/MyPkg/Classes.
bool layOut(const QString& root) {
    const QString classes = root + "/src/MyPkg/Classes";
    if (!QDir().mkpath(classes) || !QDir().mkpath(root + "/game/System"))
        return false;
    QByteArray script = "class C extends Actor;\r\n\r\n";
    // Stops at the first whole line that reaches 2048 bytes: 26 bytes of header and 37 lines of 56
    // make 2098 per script.
    while (script.size() < 2048)
        script += "var() int Value; // a property the level designer sets\r\n";
    for (int i = 0; i < SourceFiles; ++i) {
        const QString file = classes + QStringLiteral("/C%1.uc").arg(i, 3, 10, QLatin1Char('0'));
        if (!writeFile(file, script))
            return false;
        age(file, 60);
    }
    // Creating files in the folder renews its own time, so it is aged only after the loop.
    age(classes, 60);
    if (!writeFile(root + "/game/System/Game.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n") ||
        !writeFile(root + "/game/System/MyPkg.u", "package"))
        return false;
    age(root + "/game/System/Game.ini", 50);
    age(root + "/game/System/MyPkg.u", 40);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !layOut(dir.path())) {
        std::fprintf(stderr, "cannot lay out the package\n");
        return 1;
    }
    // Each element pairs a built package file with the folder of its sources, which holds Classes.
    const QList<modUCC::PackageSources> packages = {
        {QDir::toNativeSeparators(dir.path() + "/game/System/MyPkg.u"),
         QDir::toNativeSeparators(dir.path() + "/src/MyPkg")}};
    const QString configuration = QDir::toNativeSeparators(dir.path() + "/game/System/Game.ini");
    // -1 means that no package is outdated. This guards the measurement against a layout that
    // gives another answer, and it also touches the files once before timing begins.
    if (modUCC::FirstOutdatedPackage(packages, configuration) != -1) {
        std::fprintf(stderr, "the package should be up to date\n");
        return 1;
    }

    bool started = true;
    const double version = medianMilliseconds(Repetitions, [&] {
        QProcess brevlon;
        brevlon.start(QStringLiteral(BREVLON_PATH), {QStringLiteral("--version")});
        // A failed start, a run over 30 seconds or a nonzero exit code clears started for good;
        // the repetitions after that no longer wait.
        started = started && brevlon.waitForFinished(30000) && brevlon.exitCode() == 0;
    });
    const double check =
        medianMilliseconds(Repetitions, [&] { modUCC::FirstOutdatedPackage(packages, configuration); });
    // Tested before printing, because the times of failed starts would make the ratio meaningless.
    if (!started) {
        std::fprintf(stderr, "brevlon --version did not run\n");
        return 1;
    }
    std::printf("median of %d\n", Repetitions);
    std::printf("brevlon --version                    %8.3f ms\n", version);
    std::printf("up-to-date check, %d source files   %8.3f ms\n", SourceFiles, check);
    std::printf("check / --version                    %8.3f (at most 2)\n", check / version);
    // The exit code carries the verdict: with a start of 10 ms, a check of 15 ms gives 0 and one
    // of 25 ms gives 1.
    return check <= 2 * version ? 0 : 1;
}
